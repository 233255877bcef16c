/*
 * Reads the selection straight from the dialog's item view on accept, and leaves names typed by
 * hand to QFileDialog.
 */
#include "shell/home/FileAndFolderPicker.h"

#include <QAbstractItemView>
#include <QFileSystemModel>

FileAndFolderPicker::FileAndFolderPicker(QWidget* parent) : QFileDialog(parent)
{
    // selectedItems looks up a child view, which exists only in Qt's own widget dialog.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFiles);
}

QList<QUrl> FileAndFolderPicker::selectedItems() const
{
    // The list and the detail view share one selection.
    const auto* view = findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (!view || !view->selectionModel())
        return {};
    QList<QUrl> urls;
    for (const QModelIndex& index : view->selectionModel()->selectedRows()) {
        const QString path = index.data(QFileSystemModel::FilePathRole).toString();
        if (!path.isEmpty())
            urls.append(QUrl::fromLocalFile(path));
    }
    return urls;
}

void FileAndFolderPicker::accept()
{
    picked_ = selectedItems();
    if (picked_.isEmpty()) {
        // A typed name: the dialog's own handling.
        QFileDialog::accept();
        return;
    }
    // Skips QFileDialog::accept, which would open a selected folder instead of returning it.
    QDialog::accept();
}

// Nothing is stored after a typed name, so the dialog's own result is used.
QList<QUrl> FileAndFolderPicker::pickedURLs() const { return picked_.isEmpty() ? selectedUrls() : picked_; }

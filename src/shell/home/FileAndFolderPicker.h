#pragma once

#include <QFileDialog>
#include <QList>
#include <QUrl>

// An open dialog that takes several items at once, files and folders alike.
// The desktop's own dialog cannot pick both kinds together, so this is Qt's,
// and Open takes the selected folders instead of stepping into them.
class FileAndFolderPicker : public QFileDialog {
    Q_OBJECT
public:
    explicit FileAndFolderPicker(QWidget* parent = nullptr);

    // What was picked, once the dialog was accepted.
    QList<QUrl> pickedURLs() const;

    void accept() override;

private:
    QList<QUrl> selectedItems() const;

    QList<QUrl> picked_;
};

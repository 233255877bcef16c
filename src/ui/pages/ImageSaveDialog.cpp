#include "ui/pages/ImageSaveDialog.h"

#include "framework/jobs/JobEngine.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace ImageSaveDialog {

std::optional<QString> customOutputFolder(const JobEngine& engine)
{
    const OutputDestination& destination = engine.outputPolicy().destination;
    if (destination.kind() != OutputDestination::Kind::customFolder || !destination.folder().isLocalFile())
        return std::nullopt;
    return destination.folder().toLocalFile();
}

std::optional<QString> customOutputFolder() { return customOutputFolder(JobEngine::shared()); }

QString defaultFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return !pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

QString proposedPath(const QString& fileName, const std::optional<QString>& folder)
{
    // A bare name would start the dialog in whatever folder the process was started from.
    return QDir(folder.value_or(defaultFolder())).filePath(fileName);
}

std::optional<QString> choose(QWidget* parent, const QString& proposedPath, bool asJPEG)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(asJPEG ? QStringLiteral("JPEG (*.jpg *.jpeg)") : QStringLiteral("PNG (*.png)"));
    dialog.setDefaultSuffix(asJPEG ? QStringLiteral("jpg") : QStringLiteral("png"));
    dialog.setWindowModality(Qt::ApplicationModal);
    const QFileInfo proposed(proposedPath);
    if (proposed.isAbsolute())
        dialog.setDirectory(proposed.absolutePath());
    dialog.selectFile(proposed.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace ImageSaveDialog

/*
 * Works out where a save should start and asks the user for the final path. A caller can pass the
 * result of customOutputFolder() to proposedPath(), and that path on to choose(). Only a path
 * comes back; writing the file is left to the caller. An empty optional means no custom folder in
 * the first step and no confirmed choice in the last.
 */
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
    // A folder URL that is not a local file has no path the dialog could open, so it counts as no
    // custom folder.
    if (destination.kind() != OutputDestination::Kind::customFolder || !destination.folder().isLocalFile())
        return std::nullopt;
    return destination.folder().toLocalFile();
}

std::optional<QString> customOutputFolder() { return customOutputFolder(JobEngine::shared()); }

QString defaultFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The platform may name a Pictures folder that does not exist, hence the check on disk before
    // it is used.
    return !pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

QString proposedPath(const QString& fileName, const std::optional<QString>& folder)
{
    // A bare name would start the dialog in whatever folder the process was started from.
    return QDir(folder.value_or(defaultFolder())).filePath(fileName);
}

namespace {

struct TypeFilter {
    QString nameFilter;
    QString suffix;
};

TypeFilter filterOf(FileType type)
{
    switch (type) {
    case FileType::png: return {QStringLiteral("PNG (*.png)"), QStringLiteral("png")};
    case FileType::jpeg: return {QStringLiteral("JPEG (*.jpg *.jpeg)"), QStringLiteral("jpg")};
    case FileType::mp4: return {QStringLiteral("MPEG-4 (*.mp4)"), QStringLiteral("mp4")};
    case FileType::quickTime: return {QStringLiteral("QuickTime (*.mov)"), QStringLiteral("mov")};
    case FileType::gif: return {QStringLiteral("GIF (*.gif)"), QStringLiteral("gif")};
    // The empty filter tells choose() to leave both the name filter and the default suffix unset.
    case FileType::anyFile: return {};
    }
    return {};
}

} // namespace

std::optional<QString> choose(QWidget* parent, const QString& proposedPath, bool asJPEG)
{
    return choose(parent, proposedPath, asJPEG ? FileType::jpeg : FileType::png);
}

std::optional<QString> choose(QWidget* parent, const QString& proposedPath, FileType type)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const TypeFilter filter = filterOf(type);
    if (!filter.nameFilter.isEmpty()) {
        dialog.setNameFilter(filter.nameFilter);
        // Added when the user types a name without an extension: "photo" with the JPEG type comes
        // back as "photo.jpg", while a typed "photo.jpeg" keeps its ending.
        dialog.setDefaultSuffix(filter.suffix);
    }
    dialog.setWindowModality(Qt::ApplicationModal);
    // Only an absolute proposal sets the folder; from a relative one just the file name is used.
    const QFileInfo proposed(proposedPath);
    if (proposed.isAbsolute())
        dialog.setDirectory(proposed.absolutePath());
    dialog.selectFile(proposed.fileName());
    // exec() blocks until the dialog closes, so the selection is read only after the user has
    // confirmed it.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace ImageSaveDialog

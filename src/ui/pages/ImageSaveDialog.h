#pragma once

#include <QString>

#include <optional>

class JobEngine;
class QWidget;

// The one save chooser: one format (or none), the proposed name, the user's
// output folder when one is set.
namespace ImageSaveDialog {

// The folder the user chose for outputs, when the output policy names one.
std::optional<QString> customOutputFolder(const JobEngine& engine);
std::optional<QString> customOutputFolder();

// Where a save starts without a custom folder: Pictures, else home.
QString defaultFolder();

// The proposed path: the file name inside the custom folder, else inside the default folder.
QString proposedPath(const QString& fileName, const std::optional<QString>& folder);

// What a save may be written as; anyFile sets no name filter and no suffix.
enum class FileType { png, jpeg, mp4, quickTime, gif, anyFile };

// A modal save dialog with the one name filter of the type, its default suffix,
// the proposed file selected and, for an absolute proposal, its folder. It asks
// before a file is replaced. The confirmed path, none when cancelled.
std::optional<QString> choose(QWidget* parent, const QString& proposedPath, FileType type);
std::optional<QString> choose(QWidget* parent, const QString& proposedPath, bool asJPEG);

} // namespace ImageSaveDialog

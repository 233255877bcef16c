/*
 * Judges disk access, the camera and the speech model by what the file system allows this process.
 * The probes keep no state: what is absent gives notDetermined, and what is there but unusable
 * gives denied. One usable entry is enough for disk access and the camera, while the speech model
 * needs its whole set of files.
 */
#include "framework/PermissionFileProbes.h"

#include <QDir>
#include <QFile>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// access() checks against the real user and group IDs, and a combined mode such as R_OK | W_OK
// passes only if both are allowed.
bool accessible(const QString& path, int mode) { return ::access(QFile::encodeName(path).constData(), mode) == 0; }

// The files the recogniser loads from the model folder and from beside it.
QStringList speechModelFiles(const QString& modelFolder)
{
    const QString folder = QDir::cleanPath(modelFolder);
    const QDir model(folder);
    // For /m/en-us/en-us this is /m/en-us. Cleaning has dropped a trailing slash, which would make
    // dir() name the model folder itself.
    const QDir beside = QFileInfo(folder).dir();
    QStringList files;
    for (const char* name : {"mdef", "means", "variances", "transition_matrices", "noisedict", "feat.params"})
        files.append(model.filePath(QLatin1String(name)));
    // Mixture weights ship either compressed ("sendump") or plain.
    const QString sendump = model.filePath(QStringLiteral("sendump"));
    // When neither form exists the plain name is listed, so the caller finds it missing and
    // denies.
    files.append(QFileInfo::exists(sendump) ? sendump : model.filePath(QStringLiteral("mixture_weights")));
    files.append(beside.filePath(QStringLiteral("cmudict-en-us.dict")));
    files.append(beside.filePath(QStringLiteral("en-us.lm.bin")));
    return files;
}
} // namespace

PermissionStatus fullDiskAccessStatus(const QStringList& protectedPaths)
{
    PermissionStatus result = PermissionStatus::notDetermined;
    for (const QString& path : protectedPaths) {
        const QByteArray native = QFile::encodeName(path);
        struct stat info {};
        // A path that cannot be statted, also because a parent folder may not be searched, leaves
        // the result as it is.
        if (::stat(native.constData(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            if (DIR* listing = ::opendir(native.constData())) {
                ::closedir(listing);
                return PermissionStatus::granted;
            }
        } else if (accessible(path, R_OK)) {
            return PermissionStatus::granted;
        }
        // The search goes on, as a later place may still grant; a missing place after this one
        // does not undo the denial.
        result = PermissionStatus::denied;
    }
    return result;
}

PermissionStatus cameraStatus(const QString& deviceFolder)
{
    // Device nodes are "system" entries to QDir; folders never are cameras.
    const QFileInfoList nodes = QDir(deviceFolder).entryInfoList(
        {QStringLiteral("video*")}, QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    // A device folder that does not exist gives an empty list too.
    if (nodes.isEmpty())
        return PermissionStatus::notDetermined;
    for (const QFileInfo& node : nodes) {
        // Capture needs the node open for reading and writing.
        if (accessible(node.filePath(), R_OK | W_OK))
            return PermissionStatus::granted;
    }
    return PermissionStatus::denied;
}

PermissionStatus speechModelStatus(const QString& modelFolder)
{
    if (modelFolder.isEmpty() || !QFileInfo(modelFolder).isDir())
        return PermissionStatus::notDetermined;
    for (const QString& file : speechModelFiles(modelFolder)) {
        // isFile() is false for a missing file and for a folder of that name.
        if (!QFileInfo(file).isFile() || !accessible(file, R_OK))
            return PermissionStatus::denied;
    }
    return PermissionStatus::granted;
}

/*
 * Chooses the batch actions for a set of stashed files, describes each action for its button from
 * one constant table, and packs the stash into a ZIP archive through libzip. For an export,
 * archiveStashedFiles drops missing items, opens an archive at a pending output path and has
 * addItem register every item, folders recursively. libzip reads and compresses file contents only
 * in zip_close, so the sources must stay in place until then. The finished archive is put in its
 * final place last, and failures and cancellation travel back as JobError values.
 */
#include "tools/dropshelf/FileStash.h"

#include "framework/ContentType.h"
#include "framework/ToolIDs.h"
#include "framework/jobs/JobContext.h"
#include "framework/jobs/PendingOutput.h"
#include "platform/Logging.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "tools/dropshelf/DropShelfAction.h"
#include "tools/dropshelf/DropShelfFiles.h"
#include "tools/pdf/engine/PDFOptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// One button's constant data. The title is read as UTF-8 because "Images → PDF" holds a character
// outside Latin-1; raw and symbol are plain ASCII and read as Latin-1.
struct ActionRow {
    FileStashBatchAction action;
    const char* raw;
    const char* title;
    const char* symbol;
    std::optional<ToolThemeKey> theme; // none: the stash's own theme
};

// rowOf uses the enum value as the index, so the rows must stay in the order of
// FileStashBatchAction: compressZip has the value 7 and must be the eighth row. A case added to
// the enum needs its row at the same position.
constexpr ActionRow actionRows[] = {
    {FileStashBatchAction::mergePDF, "mergePDF", "Merge PDF", "doc.on.doc.fill", ToolThemeKey::pdfStudio},
    {FileStashBatchAction::imagesToPDF, "imagesToPDF", "Images → PDF", "doc.richtext.fill", ToolThemeKey::pdfStudio},
    {FileStashBatchAction::compressPDF, "compressPDF", "Compress PDF", "arrow.down.right.and.arrow.up.left",
     ToolThemeKey::optimizeImages},
    {FileStashBatchAction::optimizeImages, "optimizeImages", "Optimize Images", "wand.and.stars",
     ToolThemeKey::optimizeImages},
    {FileStashBatchAction::convertImages, "convertImages", "Convert Images", "arrow.triangle.2.circlepath",
     ToolThemeKey::convertImages},
    {FileStashBatchAction::removeBackground, "removeBackground", "Remove Background", "person.crop.rectangle",
     ToolThemeKey::removeBackground},
    {FileStashBatchAction::videoStudio, "videoStudio", "Video Studio", "film.stack", ToolThemeKey::convertVideo},
    {FileStashBatchAction::compressZip, "compressZip", "Compress (.zip)", "doc.zipper", std::nullopt},
    {FileStashBatchAction::copyAll, "copyAll", "Copy All", "doc.on.clipboard.fill", ToolThemeKey::clipboardManager},
};

const ActionRow& rowOf(FileStashBatchAction action) { return actionRows[int(action)]; }

// Progress: adding the entries fills the first part, writing the rest; 1 only once the archive is in place.
constexpr double addedShare = 0.45;
// The two shares add up to 0.99, which leaves the last step for the placed archive. Half-way
// through the writing the job shows 0.45 + 0.54 * 0.5 = 0.72.
constexpr double writtenShare = 0.54;

// Turns a bare libzip code into text, for the case where zip_open gave no archive to ask.
QString libzipText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text belongs to the error object, so it is copied into a QString before zip_error_fini
    // releases it.
    const QString text = QString::fromUtf8(zip_error_strerror(&error)).trimmed();
    zip_error_fini(&error);
    return text;
}

// Copies the code and the text out of libzip's error at once, since that error belongs to the
// archive and goes with it when OpenArchive discards it.
JobError writerFailure(zip_error_t* error)
{
    int code = zip_error_code_zip(error);
    const QString text = QString::fromUtf8(zip_error_strerror(error)).trimmed();
    // A failure never reads as success.
    if (code == ZIP_ER_OK)
        code = ZIP_ER_INTERNAL;
    return JobError::failure(FileStashError(code, text));
}

JobError writerFailure(zip_t* archive) { return writerFailure(zip_get_error(archive)); }

// Writing the archive itself: a refusal of the system names the archive and the system's reason.
JobError archiveWriteFailure(zip_t* archive, const PendingOutput& output)
{
    zip_error_t* error = zip_get_error(archive);
    // For ZIP_ET_SYS errors the system part is an errno value, which is what writeFailure gets;
    // other libzip errors keep libzip's own text.
    if (zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0)
        return output.writeFailure(zip_error_code_system(error));
    return writerFailure(error);
}

// The open archive; discarded unless it was closed.
struct OpenArchive {
    zip_t* archive = nullptr;
    // Covers every early return of archiveStashedFiles: zip_discard frees the archive without
    // writing its changes. A failed zip_close leaves the archive allocated, so that path ends here
    // too.
    ~OpenArchive()
    {
        if (archive)
            zip_discard(archive);
    }
};

// ZIP entries made on Unix keep st_mode in the upper 16 bits of the external attributes: a regular
// file with mode 0644 has st_mode 0x81A4 and gets 0x81A40000. The type bits go along, which is how
// an extractor knows a link from a file.
zip_uint32_t unixAttributes(mode_t mode) { return zip_uint32_t(mode) << 16; }

// Formats that are compressed already: deflating them again costs time and saves nothing.
bool isCompressedAlready(const QString& name)
{
    static const QSet<QString> extensions = {
        QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("gif"),
        QStringLiteral("webp"), QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("avif"),
        QStringLiteral("mp4"), QStringLiteral("m4v"), QStringLiteral("mov"), QStringLiteral("mkv"),
        QStringLiteral("webm"), QStringLiteral("m4a"), QStringLiteral("mp3"), QStringLiteral("aac"),
        QStringLiteral("ogg"), QStringLiteral("opus"), QStringLiteral("flac"), QStringLiteral("zip"),
        QStringLiteral("gz"), QStringLiteral("bz2"), QStringLiteral("xz"), QStringLiteral("zst"),
        QStringLiteral("7z"), QStringLiteral("rar"), QStringLiteral("jar")};
    // Only the last extension counts, in any case: "Photo.JPG" and "logs.tar.gz" both match. The
    // content is not looked at.
    return extensions.contains(QFileInfo(name).suffix().toLower());
}

// The names in a folder as the file system holds them, in byte order; the errno
// when the folder cannot be read.
std::expected<std::vector<QByteArray>, int> folderEntries(const QByteArray& path)
{
    DIR* folder = ::opendir(path.constData());
    if (!folder)
        return std::unexpected(errno);
    std::vector<QByteArray> names;
    // readdir returns null both at the end of the folder and on an error, and only errno tells
    // them apart. It is therefore cleared before every call, since the work on the previous name
    // may have changed it.
    errno = 0;
    while (const dirent* entry = ::readdir(folder)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
        errno = 0;
    }
    // Saved before closedir, which may set errno itself.
    const int error = errno;
    ::closedir(folder);
    if (error != 0)
        return std::unexpected(error);
    // readdir gives no fixed order; sorting makes the same folder yield its entries in the same
    // order each time.
    std::sort(names.begin(), names.end());
    return names;
}

// Bytes that are not UTF-8 do not come back the same through a string.
bool isUTF8(const QByteArray& bytes) { return QString::fromUtf8(bytes).toUtf8() == bytes; }

// What could not be read, by its name in the archive, and the system's reason.
JobError unreadable(const QByteArray& entryName, int error)
{
    return JobError::failure(FileStashError(
        ZIP_ER_READ, formatText(LocalizationCenter::localizedNonisolated(QStringLiteral("Could not read %@: %@")),
                                {QFile::decodeName(entryName), QString::fromLocal8Bit(std::strerror(error))})));
}

// Adds one item under entryName: a file, a link as a link, or a folder with its
// contents. Paths and names are the file system's own bytes, so a name in another
// encoding than UTF-8 is kept as it is, without the archive's UTF-8 mark (as zip
// and bsdtar store it). Other kinds (pipes, sockets, devices) would block or mean
// nothing in an archive: they are left out, their names added to leftOut;
// anything that cannot be read fails the archive with its name.
std::expected<void, JobError> addItem(zip_t* archive, const QByteArray& localPath, const QByteArray& entryName,
                                      const JobContext& context, QStringList& leftOut)
{
    // Checked for each entry, as addItem calls itself for folder contents, so a large folder can
    // be cancelled in the middle.
    if (context.isCancelled())
        return std::unexpected(JobError::cancelled());
    struct stat info;
    // lstat describes a link itself; stat would follow it, and the link branch below would never
    // be reached.
    if (::lstat(localPath.constData(), &info) != 0)
        return std::unexpected(unreadable(entryName, errno));
    const zip_flags_t encoding = isUTF8(entryName) ? ZIP_FL_ENC_UTF_8 : ZIP_FL_ENC_CP437;
    // Each branch that goes on sets a valid index; the others return before the attributes are
    // written.
    zip_int64_t index = -1;
    if (S_ISLNK(info.st_mode)) {
        QByteArray target(4096, Qt::Uninitialized);
        const ssize_t length = ::readlink(localPath.constData(), target.data(), size_t(target.size()));
        if (length < 0)
            return std::unexpected(unreadable(entryName, errno));
        // readlink writes no terminating zero, so its return value is the only mark of where the
        // target ends.
        target.truncate(qsizetype(length));
        // libzip releases this buffer with free, so it must come from malloc. It must also outlive
        // this call, because the source is read only in zip_close. At least one byte is requested,
        // as malloc may return null for a size of zero.
        char* copy = static_cast<char*>(::malloc(size_t(std::max<qsizetype>(target.size(), 1))));
        std::copy(target.begin(), target.end(), copy);
        // The last argument hands the buffer to the source. If no source is made, the buffer is
        // still ours and is freed here.
        zip_source_t* source = zip_source_buffer(archive, copy, zip_uint64_t(target.size()), 1);
        if (!source) {
            ::free(copy);
            return std::unexpected(writerFailure(archive));
        }
        index = zip_file_add(archive, entryName.constData(), source, encoding);
        // zip_file_add takes over the source only when it succeeds. After a failure the source is
        // still ours, and freeing it also frees the buffer it owns.
        if (index < 0) {
            zip_source_free(source);
            return std::unexpected(writerFailure(archive));
        }
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    } else if (S_ISDIR(info.st_mode)) {
        // libzip adds the trailing slash that marks a folder entry, so entryName comes without
        // one.
        index = zip_dir_add(archive, entryName.constData(), encoding);
        if (index < 0)
            return std::unexpected(writerFailure(archive));
    } else if (S_ISREG(info.st_mode)) {
        // The archive reads its files only when it is written: one it could not open then would name nothing.
        const int fd = ::open(localPath.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        // O_NOFOLLOW makes the open fail if the file was replaced by a link since the lstat above.
        // The descriptor only proves that the file can be read; libzip opens the path again
        // itself.
        if (fd < 0)
            return std::unexpected(unreadable(entryName, errno));
        ::close(fd);
        // Start 0 and length 0 mean the whole file. Only the path is kept here, and the content is
        // read during zip_close.
        zip_source_t* source = zip_source_file(archive, localPath.constData(), 0, 0);
        if (!source)
            return std::unexpected(writerFailure(archive));
        index = zip_file_add(archive, entryName.constData(), source, encoding);
        if (index < 0) {
            zip_source_free(source);
            return std::unexpected(writerFailure(archive));
        }
        if (isCompressedAlready(QFile::decodeName(entryName)))
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    } else {
        // Leaving an item out is a success, so its siblings are still added; the caller reports
        // the collected names.
        leftOut.append(QFile::decodeName(entryName));
        return {};
    }
    // Reached by files, links and folders alike, with the mode and time lstat gave, so a link
    // keeps its own and not its target's.
    zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, unixAttributes(info.st_mode));
    zip_file_set_mtime(archive, zip_uint64_t(index), info.st_mtime, 0);

    // The folder's own entry is in the archive before its contents, so an empty folder is kept as
    // well.
    if (S_ISDIR(info.st_mode)) {
        const auto children = folderEntries(localPath);
        if (!children)
            return std::unexpected(unreadable(entryName, children.error()));
        for (const QByteArray& child : *children) {
            // Paths and entry names grow in step: "a.jpg" in the stashed folder "Photos" becomes
            // "Photos/a.jpg". The first failure below ends the whole walk and is passed up
            // unchanged.
            const auto added = addItem(archive, localPath + '/' + child, entryName + '/' + child, context, leftOut);
            if (!added)
                return added;
        }
    }
    return {};
}

} // namespace

QString rawValue(FileStashBatchAction action) { return QLatin1String(rowOf(action).raw); }

QString titleKey(FileStashBatchAction action) { return QString::fromUtf8(rowOf(action).title); }

QString symbol(FileStashBatchAction action) { return QLatin1String(rowOf(action).symbol); }

// compressZip is the one row without a key, so it takes the stash's own theme.
ToolTheme theme(FileStashBatchAction action)
{
    const std::optional<ToolThemeKey> key = rowOf(action).theme;
    return key ? ToolTheme::forKey(*key) : dropShelfStashTheme();
}

// The PDF actions, compressZip and copyAll fall to the default and give an empty ID.
QString toolID(FileStashBatchAction action)
{
    using enum FileStashBatchAction;
    switch (action) {
    case optimizeImages:
        return ToolID::optimizeImages;
    case convertImages:
        return ToolID::convertImages;
    case removeBackground:
        return ToolID::removeBackground;
    case videoStudio:
        return ToolID::convertVideo;
    default:
        return {};
    }
}

// The tests run from narrow to broad and the first match wins, so a set of PDFs only never reaches
// the mixed PDF and image case.
QList<FileStashBatchAction> stashBatchActions(const QList<QUrl>& urls)
{
    using enum FileStashBatchAction;
    if (urls.isEmpty())
        return {};
    QList<ContentType> types;
    for (const QUrl& url : urls) {
        const std::optional<ContentType> type = contentType(url);
        // One file of unknown type is enough to rule out the flows for a kind, so the rest need
        // not be looked at.
        if (!type)
            return {compressZip, copyAll};
        types.append(*type);
    }
    const auto all = [&](auto test) { return std::all_of(types.begin(), types.end(), test); };
    const auto isPDF = [](const ContentType& t) { return t.conforms(ContentType::pdf()); };
    const auto isImage = [](const ContentType& t) { return t.conforms(ContentType::image()); };
    // Merging needs at least two PDFs, so a single one starts with compressPDF.
    if (all(isPDF))
        return types.size() == 1 ? QList{compressPDF, compressZip, copyAll}
                                 : QList{mergePDF, compressPDF, compressZip, copyAll};
    if (all(isImage))
        return {imagesToPDF, optimizeImages, convertImages, removeBackground, compressZip, copyAll};
    // One PDF with two images can still be merged into one document, but gets none of the image
    // tools.
    if (std::any_of(types.begin(), types.end(), isPDF)
        && all([&](const ContentType& t) { return isPDF(t) || isImage(t); }))
        return {mergePDF, compressZip, copyAll};
    // Movies and audio files may be mixed: both go to videoStudio.
    if (all([](const ContentType& t) { return t.conforms(ContentType::movie()) || t.conforms(ContentType::audio()); }))
        return {videoStudio, compressZip, copyAll};
    return {compressZip, copyAll};
}

// For "a.txt", "A.txt" and "a.txt" in turn the names are "a.txt", "A 2.txt" and "a 3.txt": the
// case of each name is kept, only the comparison ignores it.
QString uniqueFileName(const QUrl& url, QSet<QString>& usedNames)
{
    const QString name = QFileInfo(url.path()).fileName();
    if (!usedNames.contains(name.toLower())) {
        usedNames.insert(name.toLower());
        return name;
    }
    const QString extension = QFileInfo(name).suffix();
    // The stem ends before the last dot, so a second "b.tar.gz" becomes "b.tar 2.gz"; without an
    // extension, "README" becomes "README 2".
    const QString stem = extension.isEmpty() ? name : name.left(name.size() - extension.size() - 1);
    // Ends because usedNames is finite, so some number is free.
    for (int n = 2;; ++n) {
        const QString candidate = stem + QLatin1Char(' ') + QString::number(n)
            + (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
        if (!usedNames.contains(candidate.toLower())) {
            usedNames.insert(candidate.toLower());
            return candidate;
        }
    }
}

FileStashError::FileStashError(int code, QString description) : code_(code), description_(std::move(description)) {}

QString FileStashError::localizedMessage() const
{
    if (description_.isEmpty())
        return localized(BRIMORA_TEXT("Could not create ZIP archive."));
    // With this code the description is an English key and is looked up only now; the other
    // descriptions are shown as they were made.
    if (code_ == noValidFiles)
        return localized(description_);
    return description_;
}

std::expected<Artifact, JobError> archiveStashedFiles(const QList<QUrl>& urls, const QString& note,
                                                      const JobContext& context)
{
    if (context.isCancelled())
        return std::unexpected(JobError::cancelled());
    // Works on a copy, so urls keeps the full count for the log line below. Some missing items do
    // not fail the job; only an empty rest does.
    QList<QUrl> valid = urls;
    removeMissingFiles(valid);
    if (valid.isEmpty())
        return std::unexpected(
            JobError::failure(FileStashError(FileStashError::noValidFiles, BRIMORA_TEXT("No valid files found to archive."))));

    if (valid.size() < urls.size())
        qCDebug(lcDropShelf, "Stash archive: %lld of %lld files are gone and left out",
                static_cast<long long>(urls.size() - valid.size()), static_cast<long long>(urls.size()));
    const QString first = valid.first().toLocalFile();
    const QUrl base = valid.size() == 1
        ? valid.first()
        : QUrl::fromLocalFile(QFileInfo(first).absolutePath() + QStringLiteral("/Brimora-Stash"));
    std::expected<PendingOutput, JobError> output = context.makeOutput(base, QStringLiteral("-archive"),
                                                                       QStringLiteral("zip"));
    if (!output)
        return std::unexpected(output.error());

    int openError = ZIP_ER_OK;
    // Declared after output, so on every return the archive is discarded before the pending output
    // is destroyed. zip_open reports its failure through openError, as there is no archive to hold
    // it.
    OpenArchive open{zip_open(QFile::encodeName(output->path()).constData(), ZIP_CREATE | ZIP_TRUNCATE, &openError)};
    if (!open.archive)
        return std::unexpected(JobError::failure(FileStashError(openError == ZIP_ER_OK ? ZIP_ER_INTERNAL : openError,
                                                                libzipText(openError))));

    // Covers only the top level, where items from different folders may share a name; within a
    // folder the file system already keeps names apart.
    QSet<QString> usedNames;
    QStringList leftOut;
    for (qsizetype i = 0; i < valid.size(); ++i) {
        // The name comes from the stashed URL, before a link is resolved, so a link keeps its own
        // name in the archive.
        const QString name = uniqueFileName(valid[i], usedNames);
        QString source = valid[i].toLocalFile();
        // A stashed link stands for what it points to.
        const QFileInfo info(source);
        // canonicalFilePath is empty for a link whose target is gone; source then stays the link's
        // path and addItem stores it as a link.
        if (info.isSymLink() && QFileInfo::exists(info.canonicalFilePath()))
            source = info.canonicalFilePath();
        const auto added = addItem(open.archive, QFile::encodeName(source), name.toUtf8(), context, leftOut);
        if (!added)
            return std::unexpected(added.error());
        // With four items the first brings the progress to 0.45 / 4 = 0.1125 and the last to 0.45,
        // where the writing takes over.
        context.reportProgress(std::clamp(addedShare * double(i + 1) / double(valid.size()), 0.0, 1.0));
    }

    // Both callbacks run inside zip_close below, while context is still alive. The const_cast only
    // fits the void pointer; each callback casts it back to const.
    zip_register_progress_callback_with_state(
        open.archive, 0.005,
        [](zip_t*, double done, void* state) {
            static_cast<const JobContext*>(state)->reportProgress(addedShare + writtenShare * std::clamp(done, 0.0, 1.0));
        },
        nullptr, const_cast<JobContext*>(&context));
    // A nonzero answer makes zip_close stop and fail with ZIP_ER_CANCELLED.
    zip_register_cancel_callback_with_state(
        open.archive, [](zip_t*, void* state) { return static_cast<const JobContext*>(state)->isCancelled() ? 1 : 0; },
        nullptr, const_cast<JobContext*>(&context));
    if (zip_close(open.archive) != 0) {
        // Cancellation is tested first, so a cancelled job is not shown as a write error.
        if (context.isCancelled() || zip_error_code_zip(zip_get_error(open.archive)) == ZIP_ER_CANCELLED)
            return std::unexpected(JobError::cancelled());
        return std::unexpected(archiveWriteFailure(open.archive, *output));
    }
    // A successful zip_close has already freed the archive; without this reset the destructor
    // would discard it a second time.
    open.archive = nullptr;
    if (context.isCancelled())
        return std::unexpected(JobError::cancelled());
    qCDebug(lcDropShelf, "Stash archive %s written: %lld items, %lld left out (not a file or folder)",
            qPrintable(output->path()), static_cast<long long>(valid.size()), static_cast<long long>(leftOut.size()));
    // Made before the check for an empty archive because both outcomes use it: if the stash held
    // only a pipe, the failure names that pipe. With nothing left out the text is empty and the
    // error shows its general message.
    const QString leftOutText = leftOut.isEmpty()
        ? QString()
        : formatText(LocalizationCenter::localizedNonisolated(QStringLiteral("Left out (not a file or folder): %@")),
                     {leftOut.join(QStringLiteral(", "))});
    // libzip removes an archive it found empty: no archive is a failure, never a success.
    if (!QFileInfo(output->path()).isFile() || QFileInfo(output->path()).size() == 0)
        return std::unexpected(JobError::failure(FileStashError(ZIP_ER_INTERNAL, leftOutText)));

    const std::expected<QUrl, JobError> placed = output->place();
    if (!placed)
        return std::unexpected(placed.error());
    context.reportProgress(1.0);
    Artifact artifact;
    artifact.kind = ArtifactKind::file;
    artifact.url = *placed;
    artifact.contentType = contentTypeForExtension(*placed);
    // What the archive does not hold is said with the result, by name.
    artifact.note = leftOutText.isEmpty() ? note : note.isEmpty() ? leftOutText : note + u'\n' + leftOutText;
    return artifact;
}

/*
 * Writes an image as WebP, first with the in-process writer and, when that is off or fails,
 * through an external encoder. writeWebP() prepares the pixels once for both routes; the external
 * one saves them as a temporary PNG, then runs cwebp or, when none is found, ffmpeg.
 * runProcessCancellable() starts that program and waits for its end or a stop request, whichever
 * comes first. Helper structs close descriptors and delete the temporary file on every return
 * path.
 */
#include "tools/images/engine/WebPEncoderSupport.h"

#include "imaging/ImageEncoders.h"
#include "imaging/ImageProperties.h"
#include "imaging/NativeImageIOOptimizer.h"
#include "platform/Logging.h"
#include "platform/PrivateFolder.h"
#include "tools/images/engine/ImageToolErrors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

const QString kWebPType = QStringLiteral("image/webp");
const QString kPNGType = QStringLiteral("image/png");

JobError failure(const ImageConversion::Failure& failure)
{
    return ImageConversionError(failure).jobError();
}

// Takes the error number as an argument because posix_spawn() returns its error instead of setting
// errno.
JobError systemError(int error)
{
    return JobError::systemFailure(QString::fromLocal8Bit(std::strerror(error)));
}

// A descriptor closed with its holder.
struct Descriptor {
    // -1 is both the empty state and what a failed system call returns, so the destructor skips
    // either. A copy would close the same descriptor twice.
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Removes a file on every way out.
struct RemovedOnExit {
    QString path;
    ~RemovedOnExit() { QFile::remove(path); }
};

bool isNonEmptyFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0;
}

// Nothing when every byte landed, else the system's reason.
std::optional<QString> writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush()) {
        file.close();
        // Errors that appear only on closing are caught here and fall through to the reason below.
        if (file.error() == QFileDevice::NoError)
            return std::nullopt;
    }
    return file.errorString();
}

// Waits until the child has ended and returns its wait status.
int reap(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Whether fd became readable within timeoutMs (-1: no limit).
bool readable(int fd, int timeoutMs)
{
    pollfd entry{fd, POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, timeoutMs);
        // poll() gives 0 when the time ran out, which counts as not readable.
        if (ready >= 0)
            return ready > 0;
        if (errno != EINTR)
            return false;
    }
}

} // namespace

WebPEncoderSupport::EncoderLocations WebPEncoderSupport::EncoderLocations::system()
{
    EncoderLocations locations;
    // Beside the notices, never from the working folder.
    const QString resources = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/brimora"));
    // Without the resource folder resourceCWebP stays empty, and firstExecutable() passes over
    // empty entries.
    if (QFileInfo(resources).isDir())
        locations.resourceCWebP = QDir::cleanPath(resources + QStringLiteral("/bin/cwebp"));
    locations.packageCWebP = {QStringLiteral("/usr/bin/cwebp"), QStringLiteral("/usr/local/bin/cwebp")};
    locations.ffmpeg = {QStringLiteral("/usr/bin/ffmpeg"), QStringLiteral("/usr/local/bin/ffmpeg")};
    return locations;
}

WebPEncoderSupport::WebPEncoderSupport(bool inProcessWriter, EncoderLocations locations, QString temporaryFolder)
    : inProcessWriter_(inProcessWriter), locations_(std::move(locations)), temporaryFolder_(std::move(temporaryFolder))
{
}

const WebPEncoderSupport& WebPEncoderSupport::shared()
{
    // Built on first use, and the language makes that initialisation thread-safe. The empty folder
    // means that PrivateFolder is asked at each external encoding.
    static const WebPEncoderSupport support(true, EncoderLocations::system(), {});
    return support;
}

bool WebPEncoderSupport::isWebPEncodingAvailable() const
{
    return inProcessWriter_ || !firstExecutable(locations_.ffmpeg).isEmpty();
}

QString WebPEncoderSupport::firstExecutable(const QStringList& candidates)
{
    // List order is preference order. The disk is checked on every call, so an encoder installed
    // while the program runs is found by the next conversion.
    for (const QString& candidate : candidates) {
        const QFileInfo info(candidate);
        if (!candidate.isEmpty() && info.isFile() && info.isExecutable())
            return candidate;
    }
    return {};
}

int WebPEncoderSupport::cwebpQuality(double quality)
{
    // Keeps the value in 1 to 100: 0.8 gives 80, 0.004 rounds to 0 and becomes 1, and 1.2 becomes
    // 100.
    return std::clamp(ffmpegQuality(quality), 1, 100);
}

int WebPEncoderSupport::ffmpegQuality(double quality)
{
    // Rounds because a product can land just below a whole number: 0.29 * 100 is slightly under 29
    // and truncation would give 28. Values outside 0 to 1 are not limited here.
    return int(std::lround(quality * 100));
}

std::expected<void, JobError> WebPEncoderSupport::writeWebP(const QImage& image, bool keepMetadata,
                                                            const QString& output, double quality,
                                                            std::stop_token stopToken) const
{
    const QImage prepared = NativeImageIOOptimizer::preparedImage(image, kWebPType, !keepMetadata, false);
    if (inProcessWriter_) {
        // A failure in this block is not reported; control drops to the external encoder with the
        // same prepared image.
        if (auto bytes = encodeWebP(prepared, ffmpegQuality(quality))) {
            const QColorSpace space = prepared.colorSpace();
            // The profile is added only when the colours differ from the default space. This step
            // can itself come back empty, which is why bytes is tested again below.
            if (space.isValid() && !NativeImageIOOptimizer::isDefaultColorSpace(space))
                bytes = withWebPColorProfile(*bytes, space.iccProfile());
            // writeFile() returns nothing on success, so the negation means that the file landed.
            if (bytes && !writeFile(output, *bytes))
                return {};
        }
    }
    return writeWithExternalEncoder(prepared, keepMetadata, output, quality, stopToken);
}

std::expected<void, JobError> WebPEncoderSupport::writeWithExternalEncoder(const QImage& prepared, bool keepMetadata,
                                                                           const QString& output, double quality,
                                                                           const std::stop_token& stopToken) const
{
    QString folder = temporaryFolder_;
    if (folder.isEmpty()) {
        const auto privateFolder = PrivateFolder::path();
        if (!privateFolder)
            return std::unexpected(JobError::systemFailure(privateFolder.error()));
        folder = *privateFolder;
    }
    // A fresh UUID keeps conversions running at the same time from sharing a file. The guard is
    // set before the write, so a partly written PNG is removed too.
    const RemovedOnExit png{QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                                                  + QStringLiteral(".png"))};
    // PNG is lossless, so the requested quality is applied once only, by the external encoder.
    const auto encoded = NativeImageIOOptimizer::smallestEncoding(prepared, kPNGType, std::nullopt, ImageProperties{},
                                                                  !keepMetadata);
    if (!encoded)
        return std::unexpected(failure(encoded.error()));
    if (const auto problem = writeFile(png.path, *encoded))
        return std::unexpected(JobError::systemFailure(*problem));
    // Encoding the PNG can take a while, so a stop made meanwhile is honoured before a process is
    // started.
    if (stopToken.stop_requested())
        return std::unexpected(JobError::cancelled());

    // The encoder in the resource folder wins over an installed one; ffmpeg is tried only when
    // neither exists, not when cwebp fails.
    QString cwebp = firstExecutable({locations_.resourceCWebP});
    if (cwebp.isEmpty())
        cwebp = firstExecutable(locations_.packageCWebP);
    if (!cwebp.isEmpty()) {
        const QStringList arguments{QStringLiteral("-quiet"),    QStringLiteral("-q"),
                                    QString::number(cwebpQuality(quality)), QStringLiteral("-metadata"),
                                    keepMetadata ? QStringLiteral("all") : QStringLiteral("none"),
                                    png.path,                    QStringLiteral("-o"),
                                    output};
        qCDebug(lcImages, "WebP encoding with %s", qPrintable(cwebp));
        const auto status = runProcessCancellable(cwebp, arguments, true, stopToken);
        if (!status)
            return std::unexpected(status.error());
        // The output exists, empty, from the start: success is a file with something in it.
        if (*status == 0 && isNonEmptyFile(output))
            return {};
        return std::unexpected(failure(ImageConversion::Failure::encodingFailed(
            QStringLiteral("WebP conversion failed (cwebp exit %1).").arg(*status))));
    }

    const QString ffmpeg = firstExecutable(locations_.ffmpeg);
    if (ffmpeg.isEmpty())
        return std::unexpected(failure(ImageConversion::Failure::encodingFailed(
            QStringLiteral("WebP encoding requires the bundled cwebp encoder."))));
    qCDebug(lcImages, "WebP encoding with %s: no cwebp found", qPrintable(ffmpeg));
    // The output file already exists, so -y is needed for ffmpeg to overwrite it without asking.
    const QStringList arguments{QStringLiteral("-y"), QStringLiteral("-i"), png.path, QStringLiteral("-quality"),
                                QString::number(ffmpegQuality(quality)), output};
    const auto status = runProcessCancellable(ffmpeg, arguments, false, stopToken);
    if (!status)
        return std::unexpected(status.error());
    if (*status == 0 && isNonEmptyFile(output))
        return {};
    return std::unexpected(
        failure(ImageConversion::Failure::encodingFailed(QStringLiteral("WebP conversion failed."))));
}

// Returns the exit code of a program that ran, whatever it is; the error side is for a failed
// start, a failed setup of the wait, or a cancellation.
std::expected<int, JobError> WebPEncoderSupport::runProcessCancellable(const QString& executable,
                                                                      const QStringList& arguments,
                                                                      bool clearEnvironment, std::stop_token stopToken)
{
    // Owns the bytes that argv points into, so it is filled completely before pointers are taken
    // and must live until the spawn has returned.
    std::vector<QByteArray> words{QFile::encodeName(executable)};
    for (const QString& argument : arguments)
        words.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    // The argument array has to end with a null pointer, as for exec.
    argv.push_back(nullptr);
    char* noEnvironment[] = {nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Output is discarded instead of piped, so the child cannot block on a full pipe that nobody
    // reads.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // The path is used as given, without a PATH search. With clearEnvironment the child gets an
    // empty environment, otherwise a copy of this process's.
    const int spawned =
        ::posix_spawn(&pid, argv.front(), &actions, nullptr, argv.data(), clearEnvironment ? noEnvironment : environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return std::unexpected(systemError(spawned));

    // The child is ours and not yet reaped, so its pid cannot have been reused.
    Descriptor child{int(::syscall(SYS_pidfd_open, pid, 0))};
    // Non-blocking, so the stop callback cannot hang in the thread that requests the stop.
    Descriptor wake{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
    if (child.fd < 0 || wake.fd < 0) {
        ::kill(pid, SIGTERM);
        reap(pid);
        return std::unexpected(systemError(errno));
    }
    {
        // Whichever comes first, the child's end or the stop, wakes the wait once.
        const std::stop_callback onStop(stopToken, [&] {
            // An eventfd takes writes of a whole 8-byte integer, hence the fixed type.
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = ::write(wake.fd, &one, sizeof one);
        });
        // If the stop came before the callback was registered, the callback has already run in its
        // constructor and this poll returns at once. Leaving the block unregisters it, waiting for
        // a call in progress, so wake is still open whenever it is written to.
        pollfd entries[] = {{child.fd, POLLIN, 0}, {wake.fd, POLLIN, 0}};
        while (::poll(entries, 2, -1) < 0 && errno == EINTR) {
        }
    }
    // The token decides, not the descriptor that woke the wait: when both happen together, the
    // call reports cancellation even if the child had finished.
    if (stopToken.stop_requested()) {
        ::syscall(SYS_pidfd_send_signal, child.fd, SIGTERM, nullptr, 0);
        // An encoder that ignores SIGTERM is not waited for forever.
        if (!readable(child.fd, 5000))
            ::syscall(SYS_pidfd_send_signal, child.fd, SIGKILL, nullptr, 0);
        // Collects the child after either signal, so no zombie stays behind.
        reap(pid);
        return std::unexpected(JobError::cancelled());
    }
    const int status = reap(pid);
    // A child ended by a signal has no exit code, so the shell's convention is used: SIGKILL (9)
    // gives 137. The value is never 0, so callers cannot take it for success.
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

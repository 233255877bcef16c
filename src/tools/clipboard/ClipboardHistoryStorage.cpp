#include "tools/clipboard/ClipboardHistoryStorage.h"

#include "platform/Logging.h"
#include "services/futures/ThenWhileAlive.h"
#include "tools/clipboard/ClipboardFolders.h"
#include "tools/clipboard/ClipboardHistoryFile.h"

#include <QDateTime>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtConcurrent>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Every name of a ".png" file in the set-aside histories, read as text: such a
// file may not even be JSON, and any blob it may name is the user's. None when
// one of them cannot be read now.
std::optional<QSet<QString>> blobsNamedBySetAsideFiles(const QString& historyPath)
{
    static const QRegularExpression name(QStringLiteral(R"re("([^"\\/]+\.[pP][nN][gG])")re"));
    const QDir folder = QFileInfo(historyPath).absoluteDir();
    const QString historyName = QFileInfo(historyPath).fileName();
    QSet<QString> named;
    const QStringList setAside = folder.entryList({QStringLiteral("history-unreadable-*.json"),
                                                   historyName + QStringLiteral(".unreadable")},
                                                  QDir::Files | QDir::Hidden);
    for (const QString& file : setAside) {
        QFile set(folder.filePath(file));
        if (!set.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QString text = QString::fromUtf8(set.readAll());
        for (auto match = name.globalMatch(text); match.hasNext();)
            named.insert(match.next().captured(1));
    }
    return named;
}

// Deletes the blobs no entry names, keeping those a set-aside history names
// while that file is there; nothing while such a file cannot be read.
void pruneBlobs(const QSet<QString>& keeping, const QString& historyPath, const QString& blobs)
{
    if (const auto setAside = blobsNamedBySetAsideFiles(historyPath))
        ClipboardBlobs::removeUnreferencedBlobs(keeping | *setAside, blobs);
}

// Keeps the bytes of a history file that could not be read in full beside it,
// under a name of its own, so the next save loses nothing of it.
void setAside(const QString& historyPath, const QByteArray& bytes)
{
    const QString folder = QFileInfo(historyPath).absolutePath();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 0; n < 100; ++n) {
        const QString name = folder + QStringLiteral("/history-unreadable-") + stamp
                             + (n ? QLatin1Char('-') + QString::number(n) : QString()) + QStringLiteral(".json");
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return;
        }
        qsizetype written = 0;
        while (written < bytes.size()) {
            const ssize_t part = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
            if (part <= 0 && errno != EINTR)
                break;
            written += std::max<ssize_t>(part, 0);
        }
        ::fsync(fd);
        ::close(fd);
        return;
    }
}

} // namespace

ClipboardHistoryStorage::ClipboardHistoryStorage(Services services, QObject* parent)
    : QObject(parent), clipboardFolder_(std::move(services.clipboardFolder)), history_(services.history),
      applyLoadedEntries_(std::move(services.applyLoadedEntries)), loadHold_(std::move(services.loadHold))
{
    saveQueue_.setMaxThreadCount(1);
    saveQueue_.setExpiryTimeout(-1);
    persistTimer_.setSingleShot(true);
    persistTimer_.setInterval(saveDelayMs);
    connect(&persistTimer_, &QTimer::timeout, this, &ClipboardHistoryStorage::persistNow);
}

ClipboardHistoryStorage::~ClipboardHistoryStorage() { saveQueue_.waitForDone(); }

void ClipboardHistoryStorage::saveBeforeQuit()
{
    finishLoad();
    if (persistTimer_.isActive())
        persistNow();
    saveQueue_.waitForDone();
}

QString ClipboardHistoryStorage::blobsFolder() const { return ClipboardFolders::blobsFolder(clipboardFolder_); }

QFuture<std::optional<ClipboardContent>> ClipboardHistoryStorage::makeImageContent(const ClipboardImagePayload& payload)
{
    return QtConcurrent::run(&saveQueue_, [this, payload, blobs = blobsFolder()] {
        auto content = ClipboardBlobs::makeImageContent(payload, ClipboardBlobs::maxSourceBytes,
                                                        ClipboardBlobs::maxPNGBytes, blobs);
        if (content && content->asImageRef()) {
            QMutexLocker lock(&blobsMutex_);
            pendingBlobs_.insert(content->asImageRef()->filename, -1);
        }
        return content;
    });
}

void ClipboardHistoryStorage::schedulePersist() { persistTimer_.start(); }

void ClipboardHistoryStorage::persistNow()
{
    persistTimer_.stop();
    // Until the stored history is in memory a save would drop it: it waits for the merge.
    if (!loaded_) {
        persistAfterLoad_ = true;
        return;
    }
    const ClipboardHistory snapshot = history_;
    const QStringList referenced = snapshot.referencedBlobFilenames();
    const QSet<QString> keeping(referenced.cbegin(), referenced.cend());
    const qint64 number = ++snapshots_;
    const QString path = ClipboardFolders::historyFile(clipboardFolder_);
    const QString blobs = ClipboardFolders::blobsFolder(clipboardFolder_);
    auto write = QtConcurrent::run(&saveQueue_, [this, snapshot, keeping, number, path, blobs] {
        const auto written = ClipboardHistoryFile::write(snapshot, path);
        if (!written)
            qCWarning(lcClipboard, "Clipboard history not saved: %s", qPrintable(written.error()));
        pruneBlobs(keeping | blobsToKeep(number), path, blobs);
    });
    thenWhileAlive(write, this, [this] { Q_EMIT saved(); });
}

QSet<QString> ClipboardHistoryStorage::blobsToKeep(qint64 snapshot)
{
    QMutexLocker lock(&blobsMutex_);
    QSet<QString> keep;
    for (auto it = pendingBlobs_.begin(); it != pendingBlobs_.end();) {
        // A snapshot taken after the entry arrived already lists it (or knows it is gone).
        if (it.value() >= 0 && it.value() <= snapshot) {
            it = pendingBlobs_.erase(it);
        } else {
            keep.insert(it.key());
            ++it;
        }
    }
    return keep;
}

void ClipboardHistoryStorage::blobArrived(const QString& name)
{
    QMutexLocker lock(&blobsMutex_);
    if (pendingBlobs_.value(name, 0) < 0)
        pendingBlobs_[name] = snapshots_ + 1;
}

void ClipboardHistoryStorage::loadHistory()
{
    const QString path = ClipboardFolders::historyFile(clipboardFolder_);
    const QString blobs = ClipboardFolders::blobsFolder(clipboardFolder_);
    load_ = QtConcurrent::run(&saveQueue_, [path, blobs, hold = loadHold_]() -> std::optional<QList<ClipboardEntry>> {
        if (hold)
            hold();
        QFile file(path);
        if (!file.exists())
            return std::nullopt;
        if (!file.open(QIODevice::ReadOnly)) {
            // Unreadable now is not lost: it moves aside so no save replaces it.
            QFile::rename(path, path + QStringLiteral(".unreadable"));
            return std::nullopt;
        }
        const QByteArray bytes = file.readAll();
        auto decoded = ClipboardHistoryFile::decode(bytes);
        if (!decoded || decoded->skipped > 0) {
            // What could not be read stays on disk, and so do the blobs it may name.
            setAside(path, bytes);
            return decoded ? std::optional(decoded->history.entries) : std::nullopt;
        }
        ClipboardHistory history = std::move(decoded->history);
        bool moved = false;
        for (ClipboardEntry& entry : history.entries) {
            const QByteArray* inline_ = entry.content.asImage();
            if (!inline_)
                continue;
            if (auto ref = ClipboardBlobs::storeImageBlob(*inline_, blobs)) {
                entry.content = ClipboardContent::imageRef(*ref);
                moved = true;
            }
        }
        const QStringList referenced = history.referencedBlobFilenames();
        if (moved)
            (void)ClipboardHistoryFile::write(history, path);
        pruneBlobs(QSet<QString>(referenced.cbegin(), referenced.cend()), path, blobs);
        return history.entries;
    });
    thenWhileAlive(load_, this, [this](const std::optional<QList<ClipboardEntry>>&) { finishLoad(); });
}

void ClipboardHistoryStorage::finishLoad()
{
    if (loaded_)
        return;
    load_.waitForFinished();
    loaded_ = true;
    // Let go of the future: it would hold a second copy of the history for the app's life.
    std::optional<QList<ClipboardEntry>> stored = load_.result();
    load_ = {};
    const bool merging = stored && !history_.entries.isEmpty();
    if (stored)
        applyLoadedEntries_(std::move(*stored));
    // What arrived meanwhile and the stored entries it joined are saved together.
    if (persistAfterLoad_ || merging)
        persistNow();
    persistAfterLoad_ = false;
}

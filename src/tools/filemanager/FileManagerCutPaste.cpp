/*
 * Follows the system clipboard for files a file manager has cut and puts a time limit on such a
 * cut. A clipboard change first ends the cut recorded before it, then starts a chain of
 * asynchronous reads that may record a new one. The clipboard's change count ties the steps
 * together: it tells whether an answer is still current and whether a recorded cut is still what
 * the clipboard holds. The timer, a refresh and a clipboard change all run the same expiry check.
 */
#include "tools/filemanager/FileManagerCutPaste.h"

#include "framework/PermissionProbe.h"
#include "platform/Logging.h"
#include "platform/SystemClipboard.h"
#include "platform/SettingsStore.h"
#include "services/futures/ThenWhileAlive.h"
#include "tools/clipboard/ClipboardMimeData.h"
#include "tools/filemanager/FileManagerCut.h"

#include <QTimer>

#include <algorithm>

namespace {

constexpr qint64 markBytes = 16;
constexpr qint64 listBytes = 4 << 20;

// Keeps a type that brought no data apart from one whose data is empty.
std::optional<QByteArray> dataOf(const ClipboardRead& read, const QString& type)
{
    return read.data.contains(type) ? std::optional<QByteArray>(read.data.value(type)) : std::nullopt;
}

} // namespace

FileManagerCutPaste::FileManagerCutPaste(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services))
{
    // Members left null get the shared objects or real functions, so a caller passes only what it
    // wants to replace.
    if (!services_.systemClipboard)
        services_.systemClipboard = &SystemClipboard::shared();
    if (!services_.settings)
        services_.settings = &SettingsStore::shared();
    if (!services_.clock)
        services_.clock = [] { return QDateTime::currentDateTimeUtc(); };
    if (!services_.trusted)
        services_.trusted = [] { return permissionStatus(Permission::accessibility) == PermissionStatus::granted; };
    isEnabled_ = services_.settings->boolValue(enabledKey, true);
    expiry_ = new QTimer(this);
    expiry_->setSingleShot(true);
    connect(expiry_, &QTimer::timeout, this, [this] { expireStaleCut(services_.systemClipboard->changeCount()); });
}

FileManagerCutPaste::~FileManagerCutPaste() = default;

FileManagerCutPaste& FileManagerCutPaste::shared()
{
    // Never deleted, so references to it stay valid until the process ends.
    static FileManagerCutPaste* service = new FileManagerCutPaste(Services{});
    return *service;
}

void FileManagerCutPaste::setEnabled(bool enabled)
{
    isEnabled_ = enabled;
    services_.settings->setBool(enabledKey, enabled);
    // Sent before the tap follows, so listeners may see the new switch with the old tap state; the
    // start or stop below signals again if that changes.
    Q_EMIT changed();
    if (enabled)
        startTap();
    else
        stopTap();
}

void FileManagerCutPaste::setTapActive(bool active)
{
    if (isTapActive_ == active)
        return;
    isTapActive_ = active;
    Q_EMIT changed();
}

void FileManagerCutPaste::startTap()
{
    if (!isEnabled_ || !services_.trusted()) {
        qCDebug(lcFileManager, "Cut and paste watch off: %s", isEnabled_ ? "input access not granted" : "turned off");
        setTapActive(false);
        return;
    }
    // A second call must not connect again, or each clipboard change would be handled twice.
    if (!observer_)
        observer_ = connect(services_.systemClipboard, &SystemClipboard::changed, this, &FileManagerCutPaste::clipboardChanged);
    setTapActive(true);
}

void FileManagerCutPaste::stopTap()
{
    disconnect(observer_);
    observer_ = {};
    // The pending reads are bound to this object; with it gone, a late answer can't record a cut
    // after the stop.
    delete reads_;
    reads_ = nullptr;
    if (cutPending())
        resetCut();
    setTapActive(false);
}

void FileManagerCutPaste::refreshTapState() { refreshTapState(isEnabled_ && services_.trusted()); }

void FileManagerCutPaste::refreshTapState(bool trusted)
{
    // Comes first, while the cut is still known: stopTap below would drop an expired one without
    // turning it into a copy.
    expireStaleCut(services_.systemClipboard->changeCount());
    if (isEnabled_ && trusted) {
        // The first connection goes through startTap, which asks trusted() once more; with the
        // observer in place only the flag needs raising.
        if (!observer_)
            startTap();
        else
            setTapActive(true);
    } else if (observer_ || isTapActive_) {
        stopTap();
    }
}

void FileManagerCutPaste::clipboardChanged()
{
    const qint64 count = services_.systemClipboard->changeCount();
    // Whatever the new contents are, the cut before them is over.
    expireStaleCut(count);
    readCut(count);
}

void FileManagerCutPaste::readCut(qint64 changeCount)
{
    // Drops the chain of the previous change, so at most one chain is under way.
    delete reads_;
    reads_ = nullptr;
    // Emptied (as a file manager does once it has pasted a cut): nothing to ask anyone.
    if (!services_.systemClipboard->hasOwner())
        return;
    reads_ = new QObject(this);
    QObject* reads = reads_;
    // Checked again in each answer: the clipboard may have changed while it was under way, and
    // marks of one owner must not be joined with files of another.
    const auto current = [this, changeCount] { return services_.systemClipboard->changeCount() == changeCount; };
    // The marks first; the URI list, up to 4 MiB, only for a cut.
    thenWhileAlive(services_.systemClipboard->read({{FileManagerCut::kdeCutSelection, markBytes}}), reads,
                   [this, reads, changeCount, current](const ClipboardRead& read) {
        if (!current())
            return;
        const std::optional<QByteArray> kdeMark = dataOf(read, FileManagerCut::kdeCutSelection);
        // Shared by both branches below. It gets no GNOME list when the KDE mark is offered or
        // when neither mark is, and in the latter case marksCut ends the chain here.
        const auto withMarks = [this, reads, changeCount, current, read, kdeMark](const std::optional<QByteArray>& gnomeList) {
            if (!FileManagerCut::marksCut(read.types, kdeMark, gnomeList))
                return;
            thenWhileAlive(services_.systemClipboard->read({{ClipboardMimeTypes::uriList, listBytes}}), reads,
                           [this, changeCount, current, read, kdeMark, gnomeList](const ClipboardRead& list) {
                if (!current())
                    return;
                const auto files = FileManagerCut::cutFiles(read.types, kdeMark, gnomeList,
                                                            dataOf(list, ClipboardMimeTypes::uriList));
                if (files)
                    recordCut(changeCount, *files);
            });
        };
        if (!FileManagerCut::needsGnomeList(read.types)) {
            withMarks(std::nullopt);
            return;
        }
        thenWhileAlive(services_.systemClipboard->read({{ClipboardMimeTypes::gnomeCopiedFiles, listBytes}}), reads,
                       [current, withMarks](const ClipboardRead& list) {
                           if (current())
                               withMarks(dataOf(list, ClipboardMimeTypes::gnomeCopiedFiles));
                       });
    });
}

void FileManagerCutPaste::recordCut(qint64 changeCount, const QList<QUrl>& files)
{
    qCDebug(lcFileManager, "A file manager cut %lld files", static_cast<long long>(files.size()));
    cutChange_ = changeCount;
    cutFiles_ = files;
    // The lifetime counts from the moment the reads are done. It must be set before
    // scheduleExpiry, which does nothing without it.
    cutTimestamp_ = services_.clock();
    scheduleExpiry();
    Q_EMIT changed();
}

void FileManagerCutPaste::scheduleExpiry()
{
    if (!cutTimestamp_)
        return;
    // A fresh cut has 300000 ms left and so arms the timer for 300001. The clamp keeps a clock set
    // back from stretching the wait, and one set forward from giving a negative interval.
    const qint64 left = services_.clock().msecsTo(cutTimestamp_->addMSecs(qint64(cutTTL * 1000)));
    // Just past the lifetime, which ends a cut only once exceeded.
    expiry_->start(int(std::clamp<qint64>(left + 1, 0, qint64(cutTTL * 1000) + 1)));
}

void FileManagerCutPaste::expireStaleCut(qint64 changeCount)
{
    if (!cutPending())
        return;
    const bool expired = cutTimestamp_ && cutTimestamp_->msecsTo(services_.clock()) > qint64(cutTTL * 1000);
    if (!expired) {
        // A timer that fires early lands here and waits for the rest: at 290 s it is armed for
        // another 10001 ms. If the count differs, other contents have replaced the cut, and it is
        // only forgotten, never written back over them.
        if (*cutChange_ == changeCount) {
            scheduleExpiry();
            return;
        }
    } else if (*cutChange_ == changeCount && !cutFiles_.isEmpty()) {
        qCDebug(lcFileManager, "Cut of %lld files expired; they stay on the clipboard as a copy",
                static_cast<long long>(cutFiles_.size()));
        // Still the cut on the clipboard: the same files as a copy, so a later paste copies.
        services_.systemClipboard->writeOwn(makeFilesMimeData(cutFiles_));
    }
    resetCut();
}

void FileManagerCutPaste::resetCut()
{
    expiry_->stop();
    cutChange_.reset();
    cutFiles_.clear();
    cutTimestamp_.reset();
    Q_EMIT changed();
}

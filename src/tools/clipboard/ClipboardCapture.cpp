/*
 * Turns a change of the system clipboard into at most one history entry. A check runs as a chain
 * of asynchronous reads that share one CheckContext: the type list and source marker come first,
 * then file lists and text, and image bytes only once an image has been chosen. The continuation
 * of each clipboard read first asks isCurrent, so a copy replaced in the meantime is dropped. The
 * change count goes into lastChangeCount_ before reading starts, which keeps the same copy from
 * being checked twice. Files and text enter the history directly, while images pass through the
 * storage first.
 */
#include "tools/clipboard/ClipboardManager.h"

#include "platform/Logging.h"
#include "platform/SystemClipboard.h"
#include "platform/Workspace.h"
#include "services/futures/ThenWhileAlive.h"
#include "tools/clipboard/ClipboardMimeData.h"
#include "tools/clipboard/TrackingLinks.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMimeData>

namespace {

const QString sourceMarkerType = QStringLiteral("org.nspasteboard.source");
// Order is preference here, because firstOf takes the first type that is present.
const QStringList stringTypes{QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("UTF8_STRING")};
const QString htmlType = QStringLiteral("text/html");
const QStringList rtfTypes{QStringLiteral("text/rtf"), QStringLiteral("application/rtf")};
const QString uriListType = QStringLiteral("text/uri-list");
const QString pngType = QStringLiteral("image/png");
const QString jpegType = QStringLiteral("image/jpeg");
const QString heicType = QStringLiteral("image/heic");
const QString tiffType = QStringLiteral("image/tiff");
// ClipboardEntryCard compares the stored name with this same literal to translate it, so both must
// change together.
const QString unknownApplication = QStringLiteral("Unknown");

// Presence alone decides: a type that came back with empty bytes still wins over later ones.
std::optional<QByteArray> firstOf(const ClipboardRead& read, const QStringList& types)
{
    for (const QString& type : types)
        if (read.data.contains(type))
            return read.data.value(type);
    return std::nullopt;
}

// Tells a type that was offered but exceeded its byte limit from one that was not offered, so
// callers can give up or treat the format as present without having its bytes.
bool anyOversized(const ClipboardRead& read, const QStringList& types)
{
    for (const QString& type : types)
        if (read.oversized.contains(type))
            return true;
    return false;
}


} // namespace

// A string that travels with an image and only names or links it.
bool looksLikeImageReference(const QString& text)
{
    const QString trimmed = trimmingBlanks(text);
    // Blank text carries nothing worth keeping, so it must not stop the image from being recorded.
    if (trimmed.isEmpty())
        return true;
    // Text of several lines is content in its own right, even when it begins with a link.
    if (trimmed.contains(QLatin1Char('\n')) || trimmed.contains(QLatin1Char('\r')))
        return false;
    const QString lowered = trimmed.toLower();
    if (lowered.startsWith(QStringLiteral("http://")) || lowered.startsWith(QStringLiteral("https://"))
        || lowered.startsWith(QStringLiteral("file://")))
        return true;
    // Built on the first call and shared by later ones.
    static const QSet<QString> extensions = [] {
        QSet<QString> set;
        for (const char* extension : {"png", "jpg", "jpeg", "gif", "webp", "heic", "heif", "tiff", "tif", "bmp", "svg", "pdf"})
            set.insert(QString::fromLatin1(extension));
        return set;
    }();
    // Only the part after the last slash is tested: "pictures/cat.PNG" gives "cat.PNG" and then
    // "png", which matches. The test dot > 0 turns down names without a dot (-1) and a bare ".png"
    // (0).
    const QString name = trimmed.section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 && extensions.contains(name.mid(dot + 1).toLower());
}

// What a check knew when it began. The pending reads hold it through a shared_ptr, so later steps
// judge the copy by the applications and rules of that moment and not by those in force when a
// read returns.
struct ClipboardManager::CheckContext {
    qint64 changeCount = 0;
    std::optional<QString> sourceBundleID;
    std::optional<QString> frontBundleID;
    QString application;
    QSet<QString> customBundleIDs;
    std::optional<QString> recentlyDeactivated;
    // Runs when the last continuation holding the context lets it go: every read is back.
    std::function<void()> whenRead;

    // Early returns need no callback code of their own: a skipped, outdated or recorded copy
    // releases the context alike. The storing of an image does not hold the context, so whenRead
    // may run before that image is in the history.
    ~CheckContext()
    {
        // Queued, so that the callback runs from the event loop and not inside the destructor,
        // amid the continuation that dropped the last reference.
        if (whenRead)
            QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(whenRead), Qt::QueuedConnection);
    }
};

// Any marker type is enough to skip, whoever made the copy. After that the application and the
// source marker are each looked up in the built-in and the custom ignore lists.
bool ClipboardManager::shouldSkipCapture(const QStringList& types, const std::optional<QString>& appBundleID,
                                         const std::optional<QString>& sourceMarker,
                                         const QSet<QString>& customBundleIDs)
{
    for (const QString& type : types)
        if (clipboardMarkerTypes().contains(type))
            return true;
    for (const auto& candidate : {appBundleID, sourceMarker}) {
        // A missing name becomes an empty string and is passed over, so an unknown application
        // never matches a rule.
        const QString name = candidate ? candidate->trimmed() : QString();
        if (!name.isEmpty() && (protectedPasswordManagerBundleIDs().contains(name) || customBundleIDs.contains(name)))
            return true;
    }
    return false;
}

// The first comparison catches a change that no check has noticed yet: with a context of 7 and a
// clipboard at 8 the result is false even while lastChangeCount_ is still 7. The second catches a
// count that a newer check or the manager's own write has moved on.
bool ClipboardManager::isCurrent(const std::shared_ptr<CheckContext>& context)
{
    // A later copy replaced what was being read; its own check records it.
    return systemClipboard_.changeCount() == context->changeCount && context->changeCount == lastChangeCount_;
}

void ClipboardManager::checkClipboard(const std::optional<QString>& sourceBundleID)
{
    const qint64 count = systemClipboard_.changeCount();
    if (count == lastChangeCount_)
        return;
    // Set before the asynchronous read, so a second call during that read finds the count
    // unchanged and starts nothing.
    lastChangeCount_ = count;
    startCheck(count, sourceBundleID, {});
}

void ClipboardManager::checkClipboardThen(std::function<void()> whenRead)
{
    const qint64 count = systemClipboard_.changeCount();
    if (count == lastChangeCount_) {
        // Queued here as well, so the caller gets its callback after this method has returned,
        // whether or not there was something to read.
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(whenRead), Qt::QueuedConnection);
        return;
    }
    lastChangeCount_ = count;
    startCheck(count, std::nullopt, std::move(whenRead));
}

// Everything about the applications is gathered here, synchronously, before the first read gives
// the user time to switch to another one.
void ClipboardManager::startCheck(qint64 count, const std::optional<QString>& sourceBundleID,
                                  std::function<void()> whenRead)
{
    auto context = std::make_shared<CheckContext>();
    context->whenRead = std::move(whenRead);
    context->changeCount = count;
    context->sourceBundleID = sourceBundleID;
    context->application = unknownApplication;
    const std::optional<qint32> front = workspace_.frontmostApplicationPID();
    if (front) {
        if (const auto app = workspace_.runningApplication(*front)) {
            context->frontBundleID = app->bundleIdentifier;
            if (!app->localizedName.isEmpty())
                context->application = app->localizedName;
        }
    }
    // The application in front made the copy only when nothing says otherwise:
    // a program without a window (xclip) copies while another is in front, and
    // is not named after it, least of all after Brimora.
    const std::optional<qint32> owner = workspace_.clipboardOwnerPID();
    // The name follows the clipboard's owner when that differs from the front application, and is
    // "Unknown" if the owner has no name. With the same owner, or no known owner and another
    // program in front, the front name set above stays. Only the name changes: frontBundleID is
    // kept, so the ignore rules still test the application in front.
    if (owner && owner != front) {
        const auto app = workspace_.runningApplication(*owner);
        context->application = app && !app->localizedName.isEmpty() ? app->localizedName : unknownApplication;
    } else if (!owner && front == qint32(QCoreApplication::applicationPid())) {
        context->application = unknownApplication;
    }
    for (const IgnoredAppRule& rule : ignoredApps_.customIgnoredApps())
        context->customBundleIDs.insert(rule.bundleID);
    // An application that lost the front within the window is tested against the ignore rules too,
    // since the copy may be its own although another one is in front by now.
    if (monotonicSeconds_() - lastDeactivatedAt_ < deactivationWindowSeconds)
        context->recentlyDeactivated = lastDeactivatedBundleID_;

    // The targets and the source marker first: a marked copy is never read further.
    thenWhileAlive(systemClipboard_.read({{sourceMarkerType, 4096}}), this,
                   [this, context](const ClipboardRead& read) { gatherAndDecide(context, read); });
}

// Applies the skip rules before any content is requested. A clipboard that lists no types leaves
// no entry.
void ClipboardManager::gatherAndDecide(const std::shared_ptr<CheckContext>& context, const ClipboardRead& read)
{
    if (!isCurrent(context) || read.types.isEmpty())
        return;
    std::optional<QString> marker;
    if (read.data.contains(sourceMarkerType))
        marker = QString::fromUtf8(read.data.value(sourceMarkerType));
    // The leading empty candidate makes the marker types and the source marker count even when no
    // application is known. The loop therefore lets index 0 through and passes over the other
    // empty ones.
    const std::optional<QString> candidates[] = {std::nullopt, context->frontBundleID, context->sourceBundleID,
                                                 context->recentlyDeactivated};
    for (int i = 0; i < 4; ++i) {
        if (i > 0 && !candidates[i])
            continue;
        if (shouldSkipCapture(read.types, candidates[i], marker, context->customBundleIDs)) {
            // Which rule kept it out, never what was copied.
            qCDebug(lcClipboard, "Copy from %s not kept in the history (concealed, marked or from an ignored app %s)",
                    qPrintable(context->application), qPrintable(candidates[i].value_or(QStringLiteral("-"))));
            return;
        }
    }

    // 4 << 20 is 4,194,304 bytes. Images are not requested here; the type list is enough to tell
    // whether there is one.
    QList<SystemClipboard::Wanted> wanted{{uriListType, 4 << 20}};
    for (const QString& type : stringTypes)
        wanted.append({type, ClipboardHistory::maximumEntryBytes});
    wanted.append({htmlType, ClipboardHistory::maximumEntryBytes});
    for (const QString& type : rtfTypes)
        wanted.append({type, ClipboardHistory::maximumEntryBytes});
    const QStringList types = read.types;
    thenWhileAlive(systemClipboard_.read(wanted), this, [this, context, types](ClipboardRead representations) {
        // The later steps look for image types in this list, so it must be the full one from the
        // first read, the same that the skip rules saw.
        representations.types = types;
        decideRepresentation(context, representations);
    });
}

// Picks one representation in a fixed order: files, then an image whose text only refers to it,
// then text with its formats, and last an image left without usable text.
void ClipboardManager::decideRepresentation(const std::shared_ptr<CheckContext>& context, const ClipboardRead& read)
{
    if (!isCurrent(context))
        return;
    if (const auto uriList = firstOf(read, {uriListType})) {
        const QList<QUrl> files = fileURLsOfURIList(*uriList);
        // A list without file URLs, such as a copied web link, falls through to the text below.
        if (!files.isEmpty()) {
            insertAndSave(ClipboardContent::files(files), std::nullopt, context->application);
            return;
        }
    }

    const bool hasImage = read.types.contains(pngType) || read.types.contains(tiffType);
    std::optional<QString> string;
    if (const auto bytes = firstOf(read, stringTypes))
        string = QString::fromUtf8(*bytes);
    else if (anyOversized(read, stringTypes))
        return; // a text too large to record
    const std::optional<QByteArray> html = firstOf(read, {htmlType});
    const std::optional<QByteArray> rtf = firstOf(read, rtfTypes);
    // An oversized format still counts as found. It keeps the copy from being treated as a bare
    // image or a plain link, although its bytes are missing from the entry.
    const bool htmlFound = html || read.oversized.contains(htmlType);
    const bool rtfFound = rtf || anyOversized(read, rtfTypes);

    // With an image and the text "cat.png" the image is recorded; with the text "Total 42" the
    // text is. HTML or RTF beside the image also rules this branch out.
    if (hasImage && !htmlFound && !rtfFound && (!string || looksLikeImageReference(*string))) {
        captureImage(context, read.types);
        return;
    }
    if (string && !string->isEmpty()) {
        // Links are cleaned only in plain text, because the cleaned copy is written back without
        // formats and would lose them.
        if (!htmlFound && !rtfFound && autoCleanTrackingLinks_) {
            if (const auto cleaned = cleanedTrackingLink(*string)) {
                auto* data = new QMimeData;
                data->setText(cleaned->cleaned);
                // Lines of a URI list end in CR LF.
                data->setData(uriListType, cleaned->cleaned.toUtf8() + "\r\n");
                // Taking over the count of our own write keeps the next check from recording the
                // cleaned link a second time.
                lastChangeCount_ = systemClipboard_.writeOwn(data);
                insertAndSave(ClipboardContent::text(cleaned->cleaned), std::nullopt, context->application);
                return;
            }
        }
        // Stays empty for plain text. One format is enough to fill it, and the other field is then
        // empty.
        std::optional<TextFormats> formats;
        if (html || rtf)
            formats = TextFormats{html, rtf};
        insertAndSave(ClipboardContent::text(*string), formats, context->application);
        return;
    }
    // Reached with an image only when HTML or RTF was offered but the text was missing or empty.
    if (hasImage)
        captureImage(context, read.types);
}

void ClipboardManager::captureImage(const std::shared_ptr<CheckContext>& context, const QStringList& types)
{
    // The first non-empty form of PNG, JPEG, HEIC and TIFF wins. A PNG larger
    // than a recorded PNG may be is not even read.
    QList<SystemClipboard::Wanted> wanted;
    for (const QString& type : {pngType, jpegType, heicType, tiffType})
        if (types.contains(type))
            wanted.append({type, type == pngType ? ClipboardBlobs::maxPNGBytes : ClipboardBlobs::maxSourceBytes});
    if (wanted.isEmpty())
        return;
    const QString application = context->application;
    thenWhileAlive(systemClipboard_.read(wanted, true), this, [this, context, application](const ClipboardRead& read) {
        if (!isCurrent(context))
            return;
        ClipboardImagePayload payload;
        for (const QString& type : {pngType, jpegType, heicType}) {
            // The forms are tried in order, and an oversized one ends the capture instead of
            // giving way to the next: a PNG of 3,000,000 bytes exceeds 2,097,152, so nothing is
            // recorded even if a TIFF is there. An empty form is merely passed over.
            if (read.oversized.contains(type))
                return; // listed and present, but too large to record
            const QByteArray data = read.data.value(type);
            if (!data.isEmpty()) {
                payload.encodedData = data;
                payload.isPNG = type == pngType;
                break;
            }
        }
        if (!payload.encodedData && !read.data.value(tiffType).isEmpty())
            payload.tiffData = read.data.value(tiffType);
        if (!payload.isEmpty())
            storeCapturedImage(payload, application, historyLimit);
    });
}

// From here on the clipboard is no longer compared, so an image that was read in time is recorded
// even if another copy follows while it is being stored. Its date is the moment the storage
// answers.
void ClipboardManager::storeCapturedImage(const ClipboardImagePayload& payload, const QString& application, int limit)
{
    thenWhileAlive(storage_.makeImageContent(payload), this,
                   [this, application, limit](const std::optional<ClipboardContent>& content) {
        if (!content)
            return;
        if (history_.insert(*content, std::nullopt, application, QDateTime::currentDateTimeUtc(), limit)) {
            Q_EMIT historyChanged();
            storage_.schedulePersist();
        }
        // Announced after the insert and whatever its result. Content that holds the PNG inline
        // has no file, so there is nothing to announce.
        if (const ClipboardImageRef* ref = content->asImageRef())
            storage_.blobArrived(ref->filename);
    });
}

void ClipboardManager::insertAndSave(const ClipboardContent& content, const std::optional<TextFormats>& formats,
                                     const QString& application)
{
    // Listeners are told and a save is scheduled only if the insert reports a change.
    if (history_.insert(content, formats, application, QDateTime::currentDateTimeUtc(), historyLimit)) {
        Q_EMIT historyChanged();
        storage_.schedulePersist();
    }
}

// What the popup, the page and the smart actions do to history entries.
#include "tools/clipboard/ClipboardManager.h"

#include "navigation/AppNavigation.h"
#include "imaging/BoundedImageLoader.h"
#include "platform/PrivateFolder.h"
#include "screenshot/analysis/ScreenshotAnalyzer.h"
#include "services/futures/ThenWhileAlive.h"
#include "services/futures/WaitingWork.h"
#include "services/localization/LocalizationCenter.h"
#include "tools/clipboard/ClipboardFolders.h"
#include "tools/clipboard/ClipboardThumbnails.h"

#include <QDir>
#include <QtConcurrent>

// An inline image is handed back as it is held, while a reference is read from the blobs folder at
// the time of the call. Text and file entries give none, so callers use a missing value as the
// sign that there is no picture to work on.
std::optional<QByteArray> ClipboardManager::imageBytes(const ClipboardEntry& entry) const
{
    if (const QByteArray* bytes = entry.content.asImage())
        return *bytes;
    if (const ClipboardImageRef* ref = entry.content.asImageRef())
        return ClipboardBlobs::readBlob(ref->filename, storage_.blobsFolder());
    return std::nullopt;
}

void ClipboardManager::togglePin(const QUuid& id)
{
    // The limit goes along because unpinning adds one to the unpinned entries, and trim() may then
    // have to drop the last of them.
    history_.togglePin(id, historyLimit);
    Q_EMIT historyChanged();
    storage_.schedulePersist();
}

void ClipboardManager::remove(const QUuid& id)
{
    // An id that is not in the list removes nothing; the signal and the save still follow.
    history_.entries.removeIf([&id](const ClipboardEntry& entry) { return entry.id == id; });
    Q_EMIT historyChanged();
    clipboardThumbnailCache().removeObject(id);
    // The save removes blobs that no entry refers to any more.
    storage_.schedulePersist();
}

void ClipboardManager::clearHistory()
{
    // The ids are collected first: once removeUnpinned() has run, nothing tells which thumbnails
    // belonged to the removed entries.
    QList<QUuid> removed;
    for (const ClipboardEntry& entry : history_.entries)
        if (!entry.isPinned)
            removed.append(entry.id);
    history_.removeUnpinned();
    Q_EMIT historyChanged();
    for (const QUuid& id : removed)
        clipboardThumbnailCache().removeObject(id);
    // Each call restarts a single-shot timer, so a quick run of changes ends in one save.
    storage_.schedulePersist();
}

std::optional<QUuid> ClipboardManager::copyText(const QString& text, bool pasteAfterCopy)
{
    setClipboard(makeTextMimeData(text, std::nullopt, true));

    const QString label = localized(BRIMORA_TEXT("Brimora Smart"));
    // A text that insert() refuses for its size is on the clipboard all the same; only the signal
    // and the save are left out.
    if (history_.insert(ClipboardContent::text(text), std::nullopt, label, QDateTime::currentDateTimeUtc(),
                        historyLimit)) {
        Q_EMIT historyChanged();
        storage_.schedulePersist();
    }
    // insert() does not return an id, and trim() puts pinned entries in front, so the new entry
    // need not be the first. It is looked up by its text instead.
    std::optional<QUuid> id;
    for (const ClipboardEntry& entry : history_.entries) {
        if (const QString* entryText = entry.content.asText(); entryText && *entryText == text) {
            id = entry.id;
            break;
        }
    }
    if (pasteAfterCopy) {
        popup_.closeVisiblePopup();
        pasteIntoPreviousApp();
    }
    return id;
}

// Works in three steps: decode the image in the background, recognize its lines, then pass the
// text to copyText(). The callback gets none when there are no bytes, no decodable image or no
// text.
void ClipboardManager::recognizeText(const ClipboardEntry& entry, bool pasteAfterCopy,
                                     std::function<void(const RecognitionResult&)> done)
{
    const std::optional<QByteArray> bytes = imageBytes(entry);
    if (!bytes) {
        // This answer comes before the method returns, unlike the later ones, so a caller must be
        // ready for it at once.
        done(std::nullopt);
        return;
    }
    auto decoded = runComputing([data = *bytes]() -> QImage {
        auto image = decodeBoundedImage(data);
        return image ? *image : QImage();
    });
    // Both nested continuations need the same callback, so they share it; each path through them
    // calls it once.
    auto finish = std::make_shared<std::function<void(const RecognitionResult&)>>(std::move(done));
    thenWhileAlive(decoded, this, [this, pasteAfterCopy, finish](const QImage& image) {
        if (image.isNull()) {
            (*finish)(std::nullopt);
            return;
        }
        thenWhileAlive(ScreenshotAnalyzer::shared().recognizeLines(image), this,
                       [this, pasteAfterCopy, finish](const std::expected<RecognizedLines, TextRecognitionError>& lines) {
                           // A failed recognition and a blank result are treated alike, which
                           // keeps an empty text off the clipboard and out of the history.
                           const QString text = lines ? trimmingBlanks(lines->text) : QString();
                           if (text.isEmpty()) {
                               (*finish)(std::nullopt);
                               return;
                           }
                           const std::optional<QUuid> id = copyText(text, pasteAfterCopy);
                           (*finish)(std::pair{text, id});
                       });
    });
}

std::optional<QUrl> ClipboardManager::temporaryImageFileURL(const ClipboardEntry& entry)
{
    const std::optional<QByteArray> bytes = imageBytes(entry);
    if (!bytes)
        return std::nullopt;
    const auto folder = PrivateFolder::path();
    if (!folder)
        return std::nullopt;
    // The name depends only on the entry's id, so opening the same entry again writes to the same
    // path instead of adding another file.
    const QString name = QStringLiteral("brimora-clip-") + entry.id.toString(QUuid::WithoutBraces).toUpper()
                         + QStringLiteral(".png");
    const QString path = QDir(*folder).filePath(name);
    // A file that was not written is no file to hand to a tool.
    if (!ClipboardFolders::writePrivateFile(path, *bytes))
        return std::nullopt;
    return QUrl::fromLocalFile(path);
}

void ClipboardManager::openImage(const ClipboardEntry& entry, const QString& toolID)
{
    const std::optional<QUrl> url = temporaryImageFileURL(entry);
    if (!url)
        return;
    // The popup closes only once the file exists; when it could not be made, the popup stays and
    // no tool opens.
    popup_.closeVisiblePopup();
    AppNavigation::shared().openTool(toolID, {*url});
}

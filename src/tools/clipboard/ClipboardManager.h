#pragma once

#include "imaging/CaptureMimeData.h"
#include "services/purge/PurgeLevel.h"
#include "tools/clipboard/ClipboardBlobs.h"
#include "tools/clipboard/ClipboardFloatingPanel.h"
#include "tools/clipboard/ClipboardHistoryStorage.h"
#include "tools/clipboard/ClipboardIgnoredApps.h"
#include "tools/clipboard/ClipboardPopupPresenter.h"
#include "tools/clipboard/ClipboardMimeData.h"
#include "tools/clipboard/ClipboardPageState.h"
#include "tools/clipboard/ClipboardRecords.h"
#include "tools/clipboard/ClipboardShortcuts.h"
#include "tools/clipboard/PasteKeystroke.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class MemoryPurgeCenter;
class SystemClipboard;
class SettingsStore;
class SyntheticInput;
class Workspace;
class QWidget;
struct ClipboardRead;

// Seconds of a monotonic clock, for the deactivation window.
double clipboardMonotonicSeconds();

// The clipboard history service: polls the clipboard, records copies into the
// history, writes entries back and pastes them. The history's files, the
// excluded applications, the shortcuts, the popup and the page's search and
// filter are pieces of their own it owns.
// GUI thread.
class ClipboardManager : public QObject {
    Q_OBJECT
public:
    struct Services {
        SettingsStore& settings;
        SystemClipboard& systemClipboard;
        Workspace& workspace;
        MemoryPurgeCenter* purgeCenter = nullptr;
        // "Clipboard" in the application data folder.
        QString clipboardFolder;
        // Posts the paste keystroke; none types nothing.
        SyntheticInput* input = nullptr;
        // Runs on the worker before the stored history is read (tests hold the load with it).
        std::function<void()> loadHold = {};
        // The clock of the deactivation window (tests move it on).
        std::function<double()> monotonicSeconds = clipboardMonotonicSeconds;
    };

    static inline const QString autoCleanTrackingLinksKey = QStringLiteral("clipboard.autoCleanTrackingLinks");
    static inline const QString purgeHandlerName = QStringLiteral("clipboardManager");
    static constexpr int historyLimit = 100;
    static constexpr int pollIntervalMs = 750;
    static constexpr double deactivationWindowSeconds = 1.2;
    static constexpr int pasteDelayMs = 90;
    // A plain-text paste puts the earlier contents back once its text was
    // served, or after this long at the latest.
    static constexpr int plainTextServeTimeoutMs = 2000;
    static constexpr qint64 plainTextSnapshotBudget = 25'000'000;

    explicit ClipboardManager(Services services, QObject* parent = nullptr);
    ~ClipboardManager() override;
    static ClipboardManager& shared();
    // The shared instance when something has made it, else null; makes nothing.
    static ClipboardManager* sharedIfMade();
    // Calls `then` once the shared instance exists (at once if it does), unless
    // `context` is gone by then.
    static void whenShared(QObject* context, std::function<void(ClipboardManager&)> then);

    const ClipboardHistory& history() const { return history_; }
    void setHistory(ClipboardHistory history);
    ClipboardPageState& pageState() { return pageState_; }
    ClipboardIgnoredApps& ignoredApps() { return ignoredApps_; }
    ClipboardShortcuts& shortcuts() { return shortcuts_; }
    const ClipboardShortcuts& shortcuts() const { return shortcuts_; }
    ClipboardHistoryStorage& storage() { return storage_; }
    bool autoCleanTrackingLinks() const { return autoCleanTrackingLinks_; }
    void setAutoCleanTrackingLinks(bool on);
    qint64 lastChangeCount() const { return lastChangeCount_; }
    std::optional<qint32> lastExternalAppPID() const { return lastExternalAppPID_; }
    std::optional<QString> lastDeactivatedBundleID() const { return lastDeactivatedBundleID_; }

    // Starts the poll; later calls change nothing.
    void start();
    bool isStarted() const { return started_; }

    void handleAppActivation(qint32 pid);
    void handleAppDeactivation(qint32 pid, const std::optional<QString>& bundleID);
    void handleOwnActivation();
    void handleMemoryPurge(const PurgeLevel& level);

    // Records the clipboard's contents when its change count moved since the last check.
    void checkClipboard(const std::optional<QString>& sourceBundleID = std::nullopt);
    // The same, with whenRead called on the GUI thread once every read it started has come back.
    void checkClipboardThen(std::function<void()> whenRead);
    static bool shouldSkipCapture(const QStringList& types, const std::optional<QString>& appBundleID,
                                  const std::optional<QString>& sourceMarker, const QSet<QString>& customBundleIDs);
    void storeCapturedImage(const ClipboardImagePayload& payload, const QString& application, int limit);

    // Replaces the clipboard's contents with the entry; a text entry without
    // its HTML and RTF forms when plainText is set.
    void copyToClipboard(const ClipboardEntry& entry, bool plainText);
    // Brings the remembered application to the front and, when input may be
    // posted, types Ctrl+V there once the modifiers are up.
    void pasteIntoPreviousApp();
    // The plain-text hot key: types the clipboard's plain text and puts the
    // earlier contents back afterwards.
    void pastePlainTextFromClipboard();

    ClipboardPopupPresenter& popup() { return popup_; }

    void togglePin(const QUuid& id);
    // Removes the entry with this id (`delete` is a keyword).
    void remove(const QUuid& id);
    void clearHistory();
    // Puts a smart action's text on the clipboard and at the top of the history
    // as "Brimora Smart"; the id of its entry, none when the history refused it.
    std::optional<QUuid> copyText(const QString& text, bool pasteAfterCopy);
    // The recognised text and its entry's id; none when nothing was read.
    using RecognitionResult = std::optional<std::pair<QString, std::optional<QUuid>>>;
    void recognizeText(const ClipboardEntry& entry, bool pasteAfterCopy,
                       std::function<void(const RecognitionResult&)> done);
    // The entry's image as "brimora-clip-<ID>.png" in the private temporary folder.
    std::optional<QUrl> temporaryImageFileURL(const ClipboardEntry& entry);
    void openImage(const ClipboardEntry& entry, const QString& toolID);
    // An image entry's bytes: inline, or its blob file; none for other entries.
    std::optional<QByteArray> imageBytes(const ClipboardEntry& entry) const;
    // The image data the clipboard holds from the last copy of an image entry.
    CaptureMimeData* activeClipboardProvider() const { return activeClipboardProvider_; }

    void applyLoadedEntries(QList<ClipboardEntry> entries);

Q_SIGNALS:
    void historyChanged();
    void autoCleanTrackingLinksChanged();
    // A paste into the previous application typed its keystroke, or gave up.
    void pasteFinished(bool typed);
    // A plain-text paste ended: whether it typed, and whether the earlier contents came back.
    void plainTextPasteFinished(bool typed, bool restored);

private:
    struct CheckContext;
    void startCheck(qint64 count, const std::optional<QString>& sourceBundleID, std::function<void()> whenRead);
    void gatherAndDecide(const std::shared_ptr<CheckContext>& context, const ClipboardRead& read);
    void decideRepresentation(const std::shared_ptr<CheckContext>& context, const ClipboardRead& read);
    void captureImage(const std::shared_ptr<CheckContext>& context, const QStringList& types);
    bool isCurrent(const std::shared_ptr<CheckContext>& context);
    void insertAndSave(const ClipboardContent& content, const std::optional<TextFormats>& formats,
                       const QString& application);
    void frontmostDidChange(qint32 pid);
    void rememberExternalApp(qint32 pid);
    // A show reads the clipboard first and keeps the application in front as the paste target.
    void beforePopupShows();
    void setClipboard(QMimeData* data);
    void readForPlainText(QObject* task);
    void preparePlainText(QObject* task, qint64 changeCount, const ClipboardRead& read);
    void completePlainTextPaste(QObject* task, bool afterActivation, qint64 expectedChangeCount, bool skipRestore,
                                const ClipboardSnapshot& snapshot, QPointer<PlainTextMimeData> text);
    void finishPlainText(QObject* task, bool typed, bool restored);

    SettingsStore& settings_;
    SystemClipboard& systemClipboard_;
    Workspace& workspace_;

    ClipboardHistory history_;
    ClipboardHistoryStorage storage_;
    ClipboardIgnoredApps ignoredApps_;
    ClipboardShortcuts shortcuts_;
    ClipboardPopupPresenter popup_;
    ClipboardPageState pageState_;
    bool autoCleanTrackingLinks_ = true;
    qint64 lastChangeCount_ = 0;
    QTimer* timer_ = nullptr;
    std::optional<qint32> lastExternalAppPID_;
    // Start time of that process when it was remembered: a reused pid is another program.
    std::optional<quint64> lastExternalAppStartTicks_;
    SyntheticInput* input_ = nullptr;
    MemoryPurgeCenter* purgeCenter_ = nullptr;
    QPointer<PasteKeystroke> pasteSimulationTask_;
    QPointer<QObject> pendingPlainTextPasteTask_;
    QPointer<CaptureMimeData> activeClipboardProvider_;
    std::optional<QString> lastDeactivatedBundleID_;
    double lastDeactivatedAt_ = 0;
    std::optional<qint32> frontPID_;
    std::optional<QString> frontBundleID_;
    bool started_ = false;
    std::function<double()> monotonicSeconds_;
};

// A string copied with an image that only names or links it (a file name, a link).
bool looksLikeImageReference(const QString& text);

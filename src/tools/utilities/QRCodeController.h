#pragma once

#include "tools/utilities/QRCodePanel.h"
#include "tools/utilities/QRHistoryStore.h"
#include "tools/utilities/UtilityPanelHost.h"

#include <QDateTime>
#include <QFuture>
#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class LocalizationCenter;
class MemoryPurgeCenter;
class SystemClipboard;
class PurgeLevel;
class SettingsStore;
class ThemeManager;

// The QR code panel's controller: turns the typed text into a code as it
// changes, copies and saves the code as PNG, reads codes from a dragged screen
// area or the clipboard image, and keeps the local history. Created on first
// use; owns the floating panel. GUI thread.
class QRCodeController : public QObject {
    Q_OBJECT
public:
    struct Services {
        LocalizationCenter& l10n;
        ThemeManager& theme;
        // None: no purge handler.
        MemoryPurgeCenter* purgeCenter = nullptr;
        // The user drags an area; a null image when cancelled or failed.
        std::function<QFuture<QImage>()> captureArea = {};
        // None: the shared clipboard.
        SystemClipboard* systemClipboard = nullptr;
        std::function<void(const QString&)> copyText = {};
        // Encodes the PNG off the GUI thread; done learns whether it reached the clipboard.
        std::function<void(const QImage&, std::function<void(bool)>)> copyImage = {};
        // Asks where to save, proposing a file name; nothing when cancelled.
        std::function<std::optional<QString>(const QString& proposedName)> chooseSavePath = {};
        std::function<void(const QUrl&)> openURL = {};
        std::function<void()> dismissMenuBar = {};
        std::function<QDateTime()> now = {};
    };

    static inline const QString purgeHandlerName = QStringLiteral("qrCodeTool");
    static inline const QString proposedFileName = QStringLiteral("Brimora-QR.png");
    static constexpr int menuBarHandOverMs = 60;
    static constexpr int panelHideWaitMs = 120;

    QRCodeController(SettingsStore& defaults, bool registerPurgeHandler, Services services, QObject* parent = nullptr);
    ~QRCodeController() override;
    static QRCodeController& shared();

    QRHistoryStore& history() { return history_; }
    const QString& inputText() const { return inputText_; }
    // Regenerates the preview when the text changes.
    void setInputText(const QString& text);
    const QImage& previewImage() const { return previewImage_; }
    // Empty when there is none.
    const QString& statusMessage() const { return statusMessage_; }
    bool isScanning() const { return isScanning_; }

    void regeneratePreview();
    // The trimmed text and its code, or nothing for a blank text.
    std::optional<std::pair<QString, QImage>> currentQRCode();

    void saveToHistory();
    void savePNG();
    void copyQRImage();
    void copyInputText();
    void copyPayload(const QString& payload);
    void scanScreen();
    void scanClipboard();
    void loadHistoryItem(const QRHistoryItem& item);
    void openHistoryItem(const QRHistoryItem& item);

    // The palette's action: closes a visible panel, else opens it.
    void togglePanel();
    void showPanel(bool dismissingMenuBar);
    void closePanel();
    QRCodePanel* panel() const { return static_cast<QRCodePanel*>(panelHost_.panel()); }
    bool isPanelVisible() const;

    void handleMemoryPurge(const PurgeLevel& level);

    LocalizationCenter& l10n() const { return services_.l10n; }
    ThemeManager& theme() const { return services_.theme; }

Q_SIGNALS:
    void inputTextChanged();
    void previewImageChanged();
    void statusMessageChanged();
    void isScanningChanged();
    void panelChanged();

private:
    void setPreviewImage(const QImage& image);
    void setStatusMessage(const QString& message);
    void setScanning(bool scanning);
    void applyFoundPayloads(const QStringList& payloads, QRHistorySource source);
    void finishScreenScan(const QStringList& payloads);
    void captureForScan();
    void releasePanelIfHidden();
    QDateTime now() const { return services_.now(); }

    Services services_;
    QRHistoryStore history_;
    QString inputText_;
    QImage previewImage_;
    QString statusMessage_;
    bool isScanning_ = false;
    UtilityPanelHost panelHost_;
};

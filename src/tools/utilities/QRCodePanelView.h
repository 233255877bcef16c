#pragma once

#include "services/theme/Appearance.h"
#include "services/theme/ToolTheme.h"
#include "tools/utilities/QRHistoryStore.h"

#include <QAbstractButton>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QRCodeController;
class QScrollArea;
class QVBoxLayout;
class StudioButton;
class StudioIconButton;

// One history entry: the payload and its source (a click loads it), then open,
// copy and remove buttons. Payloads are shown as plain text, never as markup.
class QRHistoryRow : public QWidget {
    Q_OBJECT
public:
    QRHistoryRow(QRCodeController& controller, const QRHistoryItem& item, QWidget* parent = nullptr);
    const QRHistoryItem& item() const { return item_; }
    QAbstractButton* entryButton() const { return entry_; }
    QLabel* payloadLabel() const { return payload_; }
    QLabel* sourceLabel() const { return source_; }
    // Null when the payload is no web address.
    StudioIconButton* openButton() const { return open_; }
    StudioIconButton* copyButton() const { return copy_; }
    StudioIconButton* removeButton() const { return remove_; }

    static QString sourceTitle(QRHistorySource source);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QRHistoryItem item_;
    QColor fill_;
    QAbstractButton* entry_ = nullptr;
    QLabel* payload_ = nullptr;
    QLabel* source_ = nullptr;
    StudioIconButton* open_ = nullptr;
    StudioIconButton* copy_ = nullptr;
    StudioIconButton* remove_ = nullptr;
};

// The QR panel's content: scan buttons, the text field, the live preview with
// its copy and save buttons, the last message and the local history. Rebuilt
// on every opening; it shows what the controller publishes.
class QRCodePanelView : public QWidget {
    Q_OBJECT
public:
    QRCodePanelView(QRCodeController& controller, std::function<void()> onClose, QWidget* parent = nullptr);

    // Indigo and blue.
    static ToolTheme qrTheme(ColorScheme scheme);

    QLineEdit* textField() const { return field_; }
    StudioButton* scanScreenButton() const { return scanScreen_; }
    StudioButton* readClipboardButton() const { return readClipboard_; }
    QWidget* previewRow() const { return previewRow_; }
    QLabel* previewLabel() const { return preview_; }
    StudioButton* copyTextButton() const { return copyText_; }
    StudioButton* copyPNGButton() const { return copyPNG_; }
    StudioButton* savePNGButton() const { return savePNG_; }
    StudioButton* saveButton() const { return save_; }
    QLabel* statusLabel() const { return status_; }
    StudioButton* clearButton() const { return clear_; }
    QLabel* emptyHistoryLabel() const { return emptyHistory_; }
    StudioIconButton* closeButton() const { return close_; }
    QList<QRHistoryRow*> historyRows() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void build();
    void applyTexts();
    void applyTheme();
    void syncText();
    void syncPreview();
    void syncStatus();
    void syncScanning();
    void syncHistory();
    ColorScheme colorScheme() const;

    QRCodeController& controller_;
    std::function<void()> onClose_;
    QLabel* title_ = nullptr;
    StudioIconButton* close_ = nullptr;
    StudioButton* scanScreen_ = nullptr;
    StudioButton* readClipboard_ = nullptr;
    QLineEdit* field_ = nullptr;
    QWidget* previewRow_ = nullptr;
    QLabel* preview_ = nullptr;
    StudioButton* copyText_ = nullptr;
    StudioButton* copyPNG_ = nullptr;
    StudioButton* savePNG_ = nullptr;
    StudioButton* save_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* historyTitle_ = nullptr;
    StudioButton* clear_ = nullptr;
    QLabel* emptyHistory_ = nullptr;
    QScrollArea* rowsArea_ = nullptr;
    QWidget* rowsHost_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
};

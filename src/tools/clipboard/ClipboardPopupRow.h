#pragma once

#include "services/theme/ToolTheme.h"
#include "tools/clipboard/ClipboardRecords.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class StudioButton;

// One history entry as a compact row of the popup: preview, title, details,
// pin toggle, the Plain button of rich text and the Ctrl+N badge of the first
// nine rows. A click on the row itself is reported to the popup.
class ClipboardPopupRow : public QWidget {
    Q_OBJECT
public:
    ClipboardPopupRow(const ClipboardEntry& entry, int index, bool isSelected, const ToolTheme& theme,
                      const QString& blobsFolder, QWidget* parent = nullptr);

    static constexpr int rowHeight = 50;

    const ClipboardEntry& entry() const { return entry_; }
    int index() const { return index_; }
    bool isSelected() const { return isSelected_; }
    void setSelected(bool selected);

    std::function<void()> onTogglePin;
    std::function<void(bool plainText)> onSelectAndPaste;
    // A click on the row: whether Alt was held.
    std::function<void(bool altHeld)> onClicked;

    // The quick-paste badge's keycaps, none past the ninth row.
    static std::optional<QString> quickPasteBadge(int index);
    // The preview drawn: "swatch", "thumbnail" or a symbol name.
    QString previewKind() const;
    QAbstractButton* pinButton() const { return pinButton_; }
    StudioButton* plainButton() const { return plainButton_; }
    QString detailText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void layoutButtons();
    void resizeEvent(QResizeEvent* event) override;
    QRectF textRect() const;

    ClipboardEntry entry_;
    int index_;
    bool isSelected_;
    ToolTheme theme_;
    std::optional<QImage> thumbnail_;
    QAbstractButton* pinButton_ = nullptr;
    StudioButton* plainButton_ = nullptr;
};

#pragma once

#include <QImage>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class LocalizationCenter;
class PinnedImageDragSource;
class QAbstractButton;
class QMenu;
class QSlider;
class StudioSymbolView;
class ThemeManager;

// The content of a pin: the image with rounded corners and a thin border, and a
// bar of controls along the top while the pointer is over the pin or a drag-out
// runs. Every action runs one of the closures the pin's owner passes in.
class PinnedScreenshotView : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(double opacity)> onOpacityChange;
        // Copies the image; the callback learns whether it reached the clipboard.
        std::function<void(std::function<void(bool copied)>)> onCopy;
        std::function<void()> onEdit;
        std::function<void()> onSavePNG;
        std::function<void()> onClose;
        std::function<std::optional<QUrl>()> onPrepareDragURL;
        // Told when a drag-out starts and ends.
        std::function<void(bool dragging)> onDragStateChanged;
    };

    static constexpr int compactWidthBelow = 260;
    static constexpr int copiedFlashMs = 1200;
    static constexpr double cornerRadius = 10;
    static constexpr double minimumOpacity = 0.25;

    PinnedScreenshotView(QImage image, Actions actions, ThemeManager& theme, LocalizationCenter& l10n,
                         QWidget* parent = nullptr);

    const QImage& image() const { return image_; }
    bool isCompact() const { return width() < compactWidthBelow; }
    bool isHovering() const { return isHovering_; }
    bool isDraggingPin() const { return isDraggingPin_; }
    bool copiedFlash() const { return copiedFlash_; }
    double opacity() const { return opacity_; }
    // The bar shows while the pointer is over the pin or a drag-out runs.
    bool isBarShown() const { return isHovering_ || isDraggingPin_; }
    QWidget* controlsBar() const { return bar_; }
    QMenu* moreMenu() const { return moreMenu_; }

    void copyTapped();
    // The compact menu's opacity choice: 100, 80, 60 or 40.
    void chooseOpacityPercent(int percent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void buildBar();
    void retranslate();
    void applyFontScale();
    void layoutBar();
    void setHovering(bool hovering);
    void setDraggingPin(bool dragging);
    void setOpacityValue(double opacity, bool fromSlider);
    void updateCopyButton();

    QImage image_;
    Actions actions_;
    ThemeManager& theme_;
    LocalizationCenter& l10n_;
    bool isHovering_ = false;
    bool isDraggingPin_ = false;
    double opacity_ = 1.0;
    bool copiedFlash_ = false;
    bool syncingSlider_ = false;

    QWidget* bar_ = nullptr;
    QAbstractButton* closeButton_ = nullptr;
    QWidget* opacityGroup_ = nullptr;
    StudioSymbolView* opacitySymbol_ = nullptr;
    QSlider* opacitySlider_ = nullptr;
    PinnedImageDragSource* dragHandle_ = nullptr;
    QAbstractButton* copyButton_ = nullptr;
    QAbstractButton* editButton_ = nullptr;
    QAbstractButton* saveButton_ = nullptr;
    QAbstractButton* moreButton_ = nullptr;
    QMenu* moreMenu_ = nullptr;
    QMenu* opacityMenu_ = nullptr;
};

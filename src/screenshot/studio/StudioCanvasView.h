#pragma once

#include "screenshot/studio/StudioCanvasGeometry.h"
#include "services/theme/ToolTheme.h"

#include <QList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class LocalizationCenter;
class MiniSpinner;
class QGraphicsOpacityEffect;
class QVariantAnimation;
class QVBoxLayout;
class ScreenshotStudioStore;
class ThemeManager;

// The editing surface of the Studio page: the store's latest preview fitted
// into the canvas, the shape the active tool is about to make while a drag
// runs, and a drop target that replaces the image with a dropped file. The
// preview is the rendered bitmap scaled while painting; a resize never renders.
class StudioCanvasView : public QWidget {
    Q_OBJECT
public:
    // Answers whether the drop was taken.
    using DropHandler = std::function<bool(const QList<QUrl>&)>;
    // A left-button drag on the preview, in normalised source points; the
    // release passes none when its point cannot be mapped.
    using DragChanged = std::function<void(QPointF)>;
    using DragEnded = std::function<void(std::optional<QPointF>)>;

    static constexpr int minimumHeight = 410;
    static constexpr int idealHeight = 520;
    static constexpr int maximumHeight = 680;

    StudioCanvasView(ScreenshotStudioStore& store, ThemeManager& themeManager, LocalizationCenter& l10n,
                     ToolTheme theme, QWidget* parent = nullptr);

    void setOnDrop(DropHandler handler) { onDrop_ = std::move(handler); }
    void setOnCanvasDrag(DragChanged changed, DragEnded ended)
    {
        onDragChanged_ = std::move(changed);
        onDragEnded_ = std::move(ended);
    }

    // The drag state the gestures keep, normalised; the preview follows it.
    void setDrag(std::optional<QPointF> startNorm, std::optional<QPointF> currentNorm);
    std::optional<QPointF> dragStartNorm() const { return dragStartNorm_; }
    std::optional<QPointF> dragCurrentNorm() const { return dragCurrentNorm_; }

    // The preview's place in this widget; empty while there is no render.
    QRectF fittedRect() const;
    // The normalised source point under a point of this widget, if any.
    std::optional<QPointF> normalizedPoint(QPointF point) const;

    bool isCanvasDropTargeted() const { return isCanvasDropTargeted_; }
    // Holds the recognised-text drawer; shown at the bottom while the store asks for it.
    QVBoxLayout* drawerSlot() const { return drawerSlot_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool hasPreview() const;
    void setDropTargeted(bool targeted);
    void layoutChildren();
    void paintDragPreview(QPainter& painter, const QRectF& fitted) const;
    void paintDropBadge(QPainter& painter) const;

    ScreenshotStudioStore& store_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    ToolTheme theme_;
    DropHandler onDrop_;
    DragChanged onDragChanged_;
    DragEnded onDragEnded_;
    bool pointerDragging_ = false;
    std::optional<QPointF> dragStartNorm_;
    std::optional<QPointF> dragCurrentNorm_;
    bool isCanvasDropTargeted_ = false;
    MiniSpinner* spinner_ = nullptr;
    QWidget* drawer_ = nullptr;
    QVBoxLayout* drawerSlot_ = nullptr;
    QGraphicsOpacityEffect* drawerOpacity_ = nullptr;
    QVariantAnimation* drawerReveal_ = nullptr;
    bool drawerOpen_ = false;
};

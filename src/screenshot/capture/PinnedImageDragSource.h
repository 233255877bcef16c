#pragma once

#include <QImage>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

// The drag preview's size in points for an image of imageSize pixels: the longer
// side brought down to 56 (never enlarged), each side at least 20.
QSize pinnedDragPreviewSize(QSize imageSize);

// The pin's drag handle: pressing it and moving 4 points drags the pin's image
// out as a PNG file, once per press, and tells the drop shelf about the file.
class PinnedImageDragSource : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal dragDistance = 4;

    PinnedImageDragSource(double symbolSide, QWidget* parent = nullptr);

    QImage previewImage;
    std::function<std::optional<QUrl>()> onPrepareDragURL;
    std::function<void(bool dragging)> onDragStateChanged;

    void setSymbolColor(const QColor& color);
    void setSymbolSide(double side);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void startDrag();

    double symbolSide_;
    QColor color_ = Qt::white;
    std::optional<QPointF> mouseDownPoint_;
};

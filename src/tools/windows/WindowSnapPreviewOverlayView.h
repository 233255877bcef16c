#pragma once

#include "services/theme/ToolTheme.h"
#include "tools/windows/WindowAction.h"

#include <QObject>
#include <QRegion>
#include <QWidget>

// What the preview shows: the placement it stands for.
class WindowSnapPreviewModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    WindowAction action() const { return action_; }
    void setAction(WindowAction action);

Q_SIGNALS:
    void actionChanged();

private:
    WindowAction action_ = WindowAction::maximize;
};

// The tinted rounded rectangle where a dragged window will land, labelled with
// the placement's symbol and title. Without a compositor the window is cut to
// its border and label, so it never hides the screen below, and the X server
// draws it: the border is the window's background colour and the label an
// image put into it, so the window keeps no picture of its own, whose fresh
// pages would cost more than all the drawing.
class WindowSnapPreviewOverlayView : public QWidget {
    Q_OBJECT
    // Where in the window the preview is drawn: it grows in and moves between
    // zones by this changing, the window keeping its size (a window resized
    // every frame gets a new backing store every frame). Null: the whole window.
    Q_PROPERTY(QRectF frame READ frame WRITE setFrame)
public:
    static constexpr double padding = 6;
    static constexpr double cornerRadius = 14;
    static constexpr double borderWidth = 2;

    // cutToShape: drawn by the X server as above; needs X11ServerDrawing::takesRGB32().
    WindowSnapPreviewOverlayView(WindowSnapPreviewModel& model, const ToolTheme& theme, bool cutToShape,
                                 QWidget* parent = nullptr);
    ~WindowSnapPreviewOverlayView() override;

    QRectF frame() const { return frame_.isNull() ? QRectF(rect()) : frame_; }
    void setFrame(const QRectF& frame);
    // Moves and resizes the window with the frame given in its new
    // coordinates, in one change of its shape.
    void place(const QRect& geometry, const QRectF& frame = {});
    QPaintEngine* paintEngine() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString labelTitle() const;
    // The label's capsule, centred on the frame, on whole pixels.
    QRectF labelRect() const;
    // The rectangle's tint, bottom layer first.
    QList<QColor> tintLayers() const;
    // What the tint and the border show without a compositor, for a pixel they cover whole.
    QColor borderColour() const;
    void relabel();
    void updateShape();
    // The rounded rectangle's area, inside the padding.
    QRectF area() const;
    // The label's capsule with its symbol and title, in label.
    void paintLabel(QPainter& painter, const QRectF& label) const;
    // The label as the X server is given it, made again when its text or colours change.
    const QImage& labelImage();

    QRegion labelShape_;

    WindowSnapPreviewModel& model_;
    ToolTheme theme_;
    bool cutToShape_;
    QRectF frame_;
    // The label's measure, kept for its title: the shape follows the frame every frame.
    mutable QString measuredTitle_;
    mutable QSizeF labelSize_;
    QImage labelImage_;
};

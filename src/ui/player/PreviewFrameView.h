#pragma once

#include <QImage>
#include <QWidget>

// One preview frame fitted into the widget on black, aspect kept, optionally
// clipped to a rounded rectangle and outlined.
class PreviewFrameView : public QWidget {
    Q_OBJECT
public:
    explicit PreviewFrameView(QWidget* parent = nullptr);

    void setFrame(const QImage& frame);
    QImage frame() const { return frame_; }
    void setCornerRadius(double radius);
    // A 1-point line just inside the edge in the scheme's text colour at this
    // opacity; 0 draws none.
    void setOutlineOpacity(double opacity);
    double outlineOpacity() const { return outlineOpacity_; }
    // Where the frame is drawn, in widget coordinates; empty without a frame.
    QRect frameRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage frame_;
    double cornerRadius_ = 0;
    double outlineOpacity_ = 0;
};

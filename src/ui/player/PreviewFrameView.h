#pragma once

#include <QImage>
#include <QWidget>

// One preview frame fitted into the widget on black, aspect kept, optionally
// clipped to a rounded rectangle.
class PreviewFrameView : public QWidget {
    Q_OBJECT
public:
    explicit PreviewFrameView(QWidget* parent = nullptr);

    void setFrame(const QImage& frame);
    QImage frame() const { return frame_; }
    void setCornerRadius(double radius);
    // Where the frame is drawn, in widget coordinates; empty without a frame.
    QRect frameRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage frame_;
    double cornerRadius_ = 0;
};

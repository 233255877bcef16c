#pragma once

#include <QColor>
#include <QRegion>
#include <QWidget>

class FloatingPanelSystem;

// A dashed line around an area of the screen, as a window of its own that
// fills the area grown by `outset` on every side, so the line lies just outside
// the area. It never takes a click or the focus, sits above other windows on
// every desktop, and is one of Brimora's own windows, so captures leave it out.
class DashedAreaBorder : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QColor color;
        double lineWidth = 3;
        double cornerRadius = 4;
        double outset = 3;
    };

    explicit DashedAreaBorder(const Look& look, QWidget* parent = nullptr);
    ~DashedAreaBorder() override;

    const Look& look() const { return look_; }

    // The dashes (8 on, 5 off) of a window of that size: without a compositor
    // the window is cut to them, so what lies below shows between the dashes.
    static QRegion dashRegion(const QSize& size, double lineWidth, double cornerRadius);

    // Places the window over `area` (Qt's global coordinates) grown by the
    // outset and shows it without activating anything; once it returns, clicks
    // pass the window manager's frame too (unless the manager takes longer than
    // a quarter second to frame it). Call once.
    void showAround(const QRectF& area, FloatingPanelSystem& windowSystem);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look look_;
    // The window manager frames the border a moment after it is shown, and the
    // frame takes clicks of its own until its input shape is emptied too; showing
    // waits a little for the frame, and this watches for a slower manager's.
};

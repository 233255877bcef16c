#pragma once

// What the capture desktop tests share: a window of many-coloured blocks that
// stands in for another application's window, waiting for a capture, and the
// primary screen's logical-to-device mapping.
#include "capture/OwnWindows.h"
#include "support/TempHome.h"

#include <QFuture>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

static inline void PrintTo(const QImage& image, std::ostream* os)
{
    *os << "image " << image.width() << " x " << image.height();
}

namespace CaptureDesktop {

// Blocks in many colours, so any shift or scaling shows. Marked to stay: a
// capture that leaves Brimora out must still show it, repainted where ours
// had covered it.
class PatternWindow : public QWidget {
public:
    explicit PatternWindow(const QRect& geometry, Qt::WindowFlags flags = {}) : QWidget(nullptr, flags)
    {
        setWindowTitle(QStringLiteral("Pattern"));
        setProperty(OwnWindows::staysInCapturesProperty, true);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(geometry);
    }
    // The pixels the window shows, at the screen's scale.
    QImage expected() { return grab().toImage().convertToFormat(QImage::Format_RGB32); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        for (int y = 0; y < height(); y += 10) {
            for (int x = 0; x < width(); x += 10)
                painter.fillRect(x, y, 10, 10,
                                 QColor::fromHsv((x * 7 + y * 3) % 360, 160 + (x / 10) % 90, 120 + (y / 10) % 130));
        }
    }
};

inline QImage await(QFuture<QImage> future)
{
    EXPECT_TRUE(waitUntil([&] { return future.isFinished(); }, 15000));
    return future.isFinished() ? future.result().convertToFormat(QImage::Format_RGB32) : QImage();
}

inline double scale() { return QGuiApplication::primaryScreen()->devicePixelRatio(); }

// Logical points and rectangles of the primary screen (at the origin) in device pixels.
inline QPoint device(const QPoint& logical)
{
    return QPoint(int(std::lround(logical.x() * scale())), int(std::lround(logical.y() * scale())));
}
inline QRect device(const QRect& logical)
{
    return QRect(device(logical.topLeft()), QSize(int(std::lround(logical.width() * scale())),
                                                  int(std::lround(logical.height() * scale()))));
}

// Shown, exposed and, for a framed window, inside its window manager frame.
inline bool showAndSettle(QWidget& window)
{
    window.show();
    const bool framed = !window.windowFlags().testFlag(Qt::FramelessWindowHint);
    return waitUntil([&] {
        return window.windowHandle() && window.windowHandle()->isExposed()
            && (!framed || window.frameGeometry() != window.geometry());
    });
}

// A drag in device pixels from the logical rectangle's top-left corner to its far corner.
inline void drag(const QRect& logical)
{
    const QPoint from = device(logical.topLeft());
    const QPoint to = device(logical.topLeft() + QPoint(logical.width(), logical.height()));
    const auto n = [](int v) { return QString::number(v); };
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                                {QStringLiteral("mousemove"), n(from.x()), n(from.y()), QStringLiteral("mousedown"),
                                 QStringLiteral("1"), QStringLiteral("mousemove"), n((from.x() + to.x()) / 2),
                                 n((from.y() + to.y()) / 2), QStringLiteral("mousemove"), n(to.x()), n(to.y()),
                                 QStringLiteral("mouseup"), QStringLiteral("1")}),
              0);
}

} // namespace CaptureDesktop

/*
 * Shows a small level indicator near the bottom of a display and takes it away after a delay. The
 * controller's show passes the content to the view, sizes the window from the view's hint, places
 * it on the display and starts the hide timer. Hiding starts a second timer that frees the window,
 * and a new show stops both. The view's size hint and painting work from the same constants and
 * font, so the two must be changed together.
 */
#include "tools/displays/DisplayOSDController.h"

#include "platform/CaptureExclusion.h"
#include "platform/FloatingPanelSystem.h"
#include "ui/icons/StudioIcons.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {
// Used by both sizeHint and paintEvent; a change here moves the measured size and the drawing
// alike.
constexpr int sideInset = 18, verticalInset = 16, spacing = 11, symbolHeight = 36;
constexpr int segmentWidth = 7, segmentHeight = 8, segmentGap = 3;

QFont nameFont()
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(11.5);
    font.setWeight(QFont::DemiBold);
    return font;
}
} // namespace

DisplayOSDPanelView::DisplayOSDPanelView(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void DisplayOSDPanelView::setContent(const QString& displayName, const QString& symbol, double level, bool isMuted,
                                     int segmentCount)
{
    displayName_ = displayName;
    symbol_ = symbol;
    level_ = level;
    isMuted_ = isMuted;
    segmentCount_ = segmentCount;
    updateGeometry();
    update();
}

// NaN is caught first because clamp would let it through and rounding it gives no defined number.
// With 16 segments, level 0.5 fills 8, 0.03 gives 0.48 and fills none, and 0.04 gives 0.64 and
// fills one.
int DisplayOSDPanelView::filledSegments(double level, bool isMuted, int segmentCount)
{
    if (isMuted || std::isnan(level))
        return 0;
    return int(std::lround(std::clamp(level, 0.0, 1.0) * segmentCount));
}

QSize DisplayOSDPanelView::sizeHint() const
{
    const QFontMetrics metrics(nameFont());
    // Sixteen segments take 16 × 7 + 15 × 3 = 157 pixels. With both insets that is 193, so the
    // minimum width of 196 decides until the name is wider than 160.
    const int segments = segmentCount_ * segmentWidth + std::max(0, segmentCount_ - 1) * segmentGap;
    const int width = 2 * sideInset + std::max(metrics.horizontalAdvance(displayName_), segments);
    // The fixed parts add up to 98, so the minimum height of 114 decides while the font is at most
    // 16 pixels high.
    const int height = 2 * verticalInset + symbolHeight + spacing + metrics.height() + spacing + segmentHeight;
    return {std::max(width, minimumWidth), std::max(height, minimumHeight)};
}

void DisplayOSDPanelView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = palette().color(QPalette::WindowText);
    // The half-pixel inset keeps the thin border inside the widget instead of being cut at its
    // edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(box, 16, 16);
    QColor fill = palette().color(QPalette::Window);
    fill.setAlphaF(0.96);
    painter.fillPath(outline, fill);
    QColor border = primary;
    border.setAlphaF(0.12);
    painter.setPen(QPen(border, 0.75));
    painter.drawPath(outline);

    const QFont font = nameFont();
    const QFontMetrics metrics(font);
    const int contentHeight = symbolHeight + spacing + metrics.height() + spacing + segmentHeight;
    // Centres the content, since the minimum height can leave more room than it needs.
    int y = (height() - contentHeight) / 2;
    // The 32-pixel symbol sits in a 36-pixel row, hence the offset of 2.
    StudioIcons::paint(painter, QRectF((width() - 32) / 2.0, y + 2, 32, 32), symbol_, primary);
    y += symbolHeight + spacing;
    painter.setFont(font);
    QColor secondary = primary;
    secondary.setAlphaF(0.7);
    painter.setPen(secondary);
    painter.drawText(QRect(sideInset, y, width() - 2 * sideInset, metrics.height()), Qt::AlignCenter,
                     displayName_);
    y += metrics.height() + spacing;
    const int filled = filledSegments(level_, isMuted_, segmentCount_);
    const int rowWidth = segmentCount_ * segmentWidth + std::max(0, segmentCount_ - 1) * segmentGap;
    int x = (width() - rowWidth) / 2;
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < segmentCount_; ++i) {
        QColor color = primary;
        // Unfilled segments are drawn faintly rather than left out, so the row shows the full
        // scale.
        if (i >= filled)
            color.setAlphaF(0.18);
        painter.setBrush(color);
        painter.drawRoundedRect(QRectF(x, y, segmentWidth, segmentHeight), 1.5, 1.5);
        x += segmentWidth + segmentGap;
    }
}

DisplayOSDController::DisplayOSDController(ScreenLookup screens, std::unique_ptr<FloatingPanelSystem> windowSystem)
    : screens_(std::move(screens)), windowSystem_(std::move(windowSystem))
{
    hideTimer_.setSingleShot(true);
    hideTimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&hideTimer_, &QTimer::timeout, [this] { hide(); });
    releaseTimer_.setSingleShot(true);
    QObject::connect(&releaseTimer_, &QTimer::timeout, [this] {
        // The window is dropped only while hidden. view_ points into panel_, so both are cleared
        // together.
        if (shown_)
            return;
        panel_.reset();
        view_ = nullptr;
    });
}

// The timers are declared after panel_ and are therefore destroyed before it, so the release timer
// that hide() starts here can't fire on a destroyed controller.
DisplayOSDController::~DisplayOSDController() { hide(); }

// For a 1920 × 1080 frame at the origin with 1040 visible rows and a 196 × 114 panel, the lift is
// 151.2, x is 862 and y is 774.8, rounded to 775. The 84-pixel floor applies to frames lower than
// 600. Adding y and height avoids QRect::bottom(), which is one less.
QPoint DisplayOSDController::placement(const ScreenFrames& screen, QSize size)
{
    const double lift = std::max(screen.frame.height() * 0.14, 84.0);
    const double x = screen.frame.x() + screen.frame.width() / 2.0 - size.width() / 2.0;
    const double bottom = screen.visible.y() + screen.visible.height() - lift;
    return {int(std::lround(x)), int(std::lround(bottom - size.height()))};
}

void DisplayOSDController::show(quint32 displayID, const QString& displayName, const QString& symbol, bool isMuted,
                                double level)
{
    // Both timers stop first, so an earlier show can neither hide this one early nor free the
    // window in use.
    hideTimer_.stop();
    releaseTimer_.stop();
    shown_ = true;
    if (!panel_) {
        // Passed by the window manager: mapping it is the server's alone, with no
        // round of the manager's on the key's path; it is raised on every show.
        // The content is the window itself: no layout to settle on each show.
        auto view = std::make_unique<DisplayOSDPanelView>(
            nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                         | Qt::WindowTransparentForInput | Qt::BypassWindowManagerHint);
        // Taken before the move, which leaves the local pointer null.
        view_ = view.get();
        panel_ = std::move(view);
        panel_->setAttribute(Qt::WA_ShowWithoutActivating);
        panel_->setAttribute(Qt::WA_X11NetWmWindowTypeNotification);
        panel_->setFocusPolicy(Qt::NoFocus);
        panel_->setWindowTitle(QStringLiteral("Brimora indicator"));
        // Creates the native window now; without it windowHandle() would still be null for the two
        // calls below.
        panel_->winId();
        if (windowSystem_)
            windowSystem_->prepare(panel_->windowHandle());
        CaptureExclusion::markNeverCaptured(panel_->windowHandle());
    }
    view_->setContent(displayName, symbol, level, isMuted, segmentCount);
    // Read after setContent, because the hint depends on the name just set.
    const QSize size = view_->sizeHint();
    panel_->resize(size);
    // With no lookup or no answer for this id, the primary screen is used. With no screen at all,
    // the window stays where it is.
    std::optional<ScreenFrames> screen = screens_ ? screens_(displayID) : std::nullopt;
    if (!screen) {
        if (QScreen* main = QGuiApplication::primaryScreen())
            screen = ScreenFrames{main->geometry(), main->availableGeometry()};
    }
    if (screen)
        panel_->move(placement(*screen, size));
    // Without a compositor the corners can't be see-through, so the window is cut to the same
    // 16-pixel rounding the view paints. The mask depends on the size and is rebuilt on each such
    // show.
    if (windowSystem_ && !windowSystem_->composites()) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(0, 0, size.width(), size.height()), 16, 16);
        panel_->setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
    panel_->setWindowOpacity(1);
    panel_->show();
    panel_->raise();
    // The map goes out now; the painting that follows needs no wait for it.
    if (windowSystem_)
        windowSystem_->sendNow();
    // Restarted on each show, so repeated key presses keep the indicator up for the full delay
    // after the last one.
    hideTimer_.start(hideDelayMs);
}

void DisplayOSDController::hide()
{
    hideTimer_.stop();
    shown_ = false;
    // With no window there is nothing to free, so the release timer isn't started.
    if (!panel_)
        return;
    panel_->hide();
    releaseTimer_.start(keepWindowMs);
}

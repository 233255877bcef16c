/*
 * Draws one screen's share of the picker and keeps it in step with the shared State. A change of
 * hover or of the window list runs follow(), which places or hides the card and asks for a
 * repaint; paintEvent then works out the same rectangle again through hoveredLocalRect(), so card
 * and hole agree. Frames arrive in root pixels and are turned into this screen's points before
 * anything is drawn. A left press that reaches the view is passed to the callback given at
 * construction.
 */
#include "recording/picker/WindowPickerOverlayView.h"

#include "capture/OverlayWindows.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "ui/controls/RoundedSurface.h"
#include "ui/icons/StudioIcons.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {

constexpr double holeRadius = 12;

} // namespace

// The state is kept by reference and the screen as a plain pointer, so both must outlive the view.
WindowPickerOverlayView::WindowPickerOverlayView(WindowPickerOverlay::State& state, QScreen* screen, QPixmap frozen,
                                                 const ToolTheme& theme, WindowPickerInfoCard::Actions actions,
                                                 std::function<void()> onDimClick)
    : state_(state)
    , screen_(screen)
    , frozen_(std::move(frozen))
    , theme_(theme)
    , onDimClick_(std::move(onDimClick))
    , card_(new WindowPickerInfoCard(theme, std::move(actions), this))
{
    setObjectName(QStringLiteral("WindowPickerOverlayView"));
    OverlayWindows::prepare(this);
    // Qt may skip clearing the background, because paintEvent first covers the whole rectangle
    // with the picture or with black.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setGeometry(screen->geometry());
    card_->hide();
    connect(&state_, &WindowPickerOverlay::State::hoverChanged, this, &WindowPickerOverlayView::follow);
    connect(&state_, &WindowPickerOverlay::State::windowsChanged, this, &WindowPickerOverlayView::follow);
    // The state may already have a hovered window, for which no signal will come.
    follow();
}

QRectF WindowPickerOverlayView::screenFrame() const
{
    const QRect g = screen_->geometry();
    // Only the size is scaled: Qt gives a screen's size in points but leaves its origin in root
    // pixels. At ratio 2, a geometry of (3840, 0) 1920 × 1080 becomes (3840, 0) 3840 × 2160.
    return QRectF(g.topLeft(), QSizeF(g.size()) * screen_->devicePixelRatio());
}

std::optional<QRectF> WindowPickerOverlayView::hoveredLocalRect() const
{
    const WindowPickerOverlay::PickableWindow* window = state_.hoveredWindow();
    if (!window)
        return std::nullopt;
    // Offsets from the screen's corner and sizes are divided by the ratio, while the corner itself
    // stays. With that screen, a frame at (4040, 100) of 800 × 600 becomes (3940, 50) of 400 ×
    // 300, and visiblePart returns (100, 50) of 400 × 300.
    const double ratio = screen_->devicePixelRatio();
    const QRectF screen = screenFrame();
    // Measured in this screen's points.
    const auto part = WindowPickerOverlay::visiblePart(
        QRectF(screen.topLeft() + (window->frame.topLeft() - screen.topLeft()) / ratio,
               window->frame.size() / ratio),
        QRectF(screen.topLeft(), screen.size() / ratio));
    return part;
}

void WindowPickerOverlayView::follow()
{
    const std::optional<QRectF> part = hoveredLocalRect();
    const WindowPickerOverlay::PickableWindow* window = state_.hoveredWindow();
    if (part && window) {
        card_->showWindow(*window, state_.accessibilityGranted());
        // The size must be settled first, since the move below derives the top-left corner from
        // the card's width and height.
        card_->adjustSize();
        const QPointF centre = WindowPickerOverlay::cardCentre(*part, size());
        card_->move((centre - QPointF(card_->width() / 2.0, card_->height() / 2.0)).toPoint());
        card_->show();
        card_->raise();
    } else {
        card_->hide();
    }
    update();
}

void WindowPickerOverlayView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (frozen_.isNull())
        p.fillRect(rect(), Qt::black);
    else
        p.drawPixmap(rect(), frozen_);

    QPainterPath dim;
    dim.addRect(QRectF(rect()));
    const std::optional<QRectF> part = hoveredLocalRect();
    if (part)
        dim = dim.subtracted(RoundedSurface::path(*part, holeRadius));
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(dim, QColor(0, 0, 0, 115));

    if (part && state_.hoveredWindow())
        RoundedSurface::strokeInside(p, *part, holeRadius, theme_.primary, 3);
    paintHintBar(p);
}

void WindowPickerOverlayView::paintHintBar(QPainter& p)
{
    const QString hint = localized(QStringLiteral("Hover a window · Resize or Click to Select · Esc to cancel"));
    const QFont font = studioFont(StudioTextStyle::rowTitle, ThemeManager::shared().fontScale());
    const QFontMetricsF metrics(font);
    const double symbol = metrics.height();
    const QSizeF content(symbol + 10 + metrics.horizontalAdvance(hint), metrics.height());
    // The extra 32 × 18 is the padding of 16 at each side and 9 above and below, which the origin
    // further down steps over.
    QRectF bar(QPointF(), content + QSizeF(32, 18));
    bar.moveCenter(QPointF(width() / 2.0, 38 + bar.height() / 2));
    const bool dark = ThemeManager::shared().preferredColorScheme() == ColorScheme::dark;
    RoundedSurface::fill(p, bar, bar.height() / 2, {dark ? QColor(38, 38, 42, 245) : QColor(246, 246, 248, 245)});
    RoundedSurface::strokeInside(p, bar, bar.height() / 2, QColor(255, 255, 255, 56), 1);
    const QPointF origin = bar.topLeft() + QPointF(16, 9);
    StudioIcons::paint(p, QRectF(origin, QSizeF(symbol, symbol)), QStringLiteral("macwindow.and.cursorarrow"),
                       theme_.primary);
    p.setFont(font);
    p.setPen(dark ? QColor(245, 245, 247) : QColor(28, 28, 30));
    p.drawText(QRectF(origin + QPointF(symbol + 10, 0), QSizeF(content.width() - symbol - 10, content.height())),
               Qt::AlignLeft | Qt::AlignVCenter, hint);
}

void WindowPickerOverlayView::mousePressEvent(QMouseEvent* event)
{
    // An empty std::function throws when called, hence the test.
    if (event->button() == Qt::LeftButton && onDimClick_)
        onDimClick_();
}

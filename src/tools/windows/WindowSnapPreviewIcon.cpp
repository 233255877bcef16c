/*
 * Paints a small picture of what a window action does. paintEvent takes one of two paths: display
 * moves draw two screens side by side, and the other actions draw one screen with the action's
 * zone on top. The geometry comes from static functions that need no widget, and paintRounded
 * draws every shape.
 */
#include "tools/windows/WindowSnapPreviewIcon.h"

#include "ui/controls/ColorOpacity.h"
#include "ui/controls/StudioControlColors.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// The room left inside the icon after the inset on both sides: 40 - 2 × 3 = 34 wide and 28 - 2 × 3
// = 22 high.
constexpr double zoneWidth = 34;
constexpr double zoneHeight = 22;

bool isDisplayMove(WindowAction action)
{
    return action == WindowAction::nextDisplay || action == WindowAction::previousDisplay;
}

// A rounded rectangle with its border drawn inside the shape.
void paintRounded(QPainter& painter, const QRectF& rect, double radius, const QBrush& fill, const QColor& border,
                  double borderWidth)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, fill);
    // A pen is centred on its path, so the outline moves in by half its width to stay within the
    // shape. With a border of 1 and a radius of 3.5, the path shrinks by 0.5 on each side and its
    // radius becomes 3.
    const double half = borderWidth / 2;
    const QRectF inner = rect.adjusted(half, half, -half, -half);
    painter.setPen(QPen(border, borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(inner, std::max(0.0, radius - half), std::max(0.0, radius - half));
}

} // namespace

WindowSnapPreviewIcon::WindowSnapPreviewIcon(WindowAction action, QColor accent, QWidget* parent)
    : QWidget(parent), action_(action), accent_(std::move(accent))
{
    setFixedSize(sizeHint());
}

QRectF WindowSnapPreviewIcon::zone(WindowAction action, double w, double h)
{
    // There is no default case, so compilers that check enum switches can point out an action
    // without a zone.
    switch (action) {
    case WindowAction::leftHalf: return {0, 0, w / 2, h};
    case WindowAction::rightHalf: return {w / 2, 0, w / 2, h};
    case WindowAction::topHalf: return {0, 0, w, h / 2};
    case WindowAction::bottomHalf: return {0, h / 2, w, h / 2};
    case WindowAction::topLeft: return {0, 0, w / 2, h / 2};
    case WindowAction::topRight: return {w / 2, 0, w / 2, h / 2};
    case WindowAction::bottomLeft: return {0, h / 2, w / 2, h / 2};
    case WindowAction::bottomRight: return {w / 2, h / 2, w / 2, h / 2};
    case WindowAction::maximize:
    case WindowAction::nextDisplay:
    case WindowAction::previousDisplay: return {0, 0, w, h};
    // Offset and size are chosen to centre the zone: 0.22 + 0.56 leaves 0.22 on the right.
    case WindowAction::maximizeHeight: return {0.22 * w, 0, 0.56 * w, h};
    case WindowAction::center: return {0.18 * w, 0.18 * h, 0.64 * w, 0.64 * h};
    case WindowAction::larger: return {0.08 * w, 0.08 * h, 0.84 * w, 0.84 * h};
    case WindowAction::smaller: return {0.28 * w, 0.26 * h, 0.44 * w, 0.48 * h};
    // Sits off centre, towards the top left: 0.15 + 0.62 leaves 0.23 on the right and at the
    // bottom.
    case WindowAction::restore: return {0.15 * w, 0.15 * h, 0.62 * w, 0.62 * h};
    }
    return {0, 0, w, h};
}

QRectF WindowSnapPreviewIcon::zoneInIcon(WindowAction action)
{
    // For rightHalf the zone is x 17, y 0, 17 × 22, which moves to x 20, y 3 and so ends at 37, 3
    // short of the icon's edge.
    return zone(action, zoneWidth, zoneHeight).translated(inset, inset);
}

std::pair<QRectF, QRectF> WindowSnapPreviewIcon::displayScreens()
{
    constexpr double w = 18, h = 22, gap = 3;
    // Centres the pair: 2 × 18 + 3 = 39, so left is 0.5 and the second screen starts at 21.5. Here
    // width and height are the class constants, which hide QWidget's functions of the same name.
    const double left = (width - (2 * w + gap)) / 2;
    const double top = (height - h) / 2;
    return {QRectF(left, top, w, h), QRectF(left + w + gap, top, w, h)};
}

void WindowSnapPreviewIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor primary = StudioControlColors::primaryOf(*this);

    if (isDisplayMove(action_)) {
        const auto [left, right] = displayScreens();
        const bool rightLit = lightsRightScreen(action_);
        // Exactly one screen is lit, the right one for nextDisplay and the left one for
        // previousDisplay.
        for (const auto& [rect, lit] : {std::pair{left, !rightLit}, std::pair{right, rightLit}}) {
            if (lit)
                paintRounded(painter, rect, 3.5, withAlpha(accent_, 0.85), withAlpha(QColor(Qt::white), 0.45), 1);
            else
                paintRounded(painter, rect, 3.5, withAlpha(primary, 0.07), withAlpha(primary, 0.20), 1);
        }
        return;
    }

    // The screen is painted first so that the translucent zone lies over it.
    paintRounded(painter, QRectF(0, 0, width, height), 5, withAlpha(primary, 0.06), withAlpha(primary, 0.18), 1);
    const QRectF zoneRect = zoneInIcon(action_);
    // The gradient spans the zone itself, not the icon, so a small zone also shows the full fade
    // from corner to corner.
    QLinearGradient gradient(zoneRect.topLeft(), zoneRect.bottomRight());
    gradient.setColorAt(0, accent_);
    gradient.setColorAt(1, withAlpha(accent_, 0.68));
    paintRounded(painter, zoneRect, 2.5, gradient, withAlpha(QColor(Qt::white), 0.35), 0.75);
}

/*
 * Turns the recording phase and the keep-awake state into the tray icon's picture and texts.
 * menuBarStatusForm() reduces the inputs to one form value; the form gives its label, tooltip and
 * symbol name, and composeMenuBarStatusIcon() draws that symbol. Nothing is kept between calls, so
 * a caller can compare two forms to see whether the icon or tooltip would differ.
 */
#include "menubar/MenuBarStatusLabel.h"

#include "menubar/MenuBarTexts.h"
#include "ui/icons/StudioIcons.h"

#include <QPainter>

namespace {

// The status image is 18 × 18 points; drawn at pixel ratio 2 like it.
constexpr int iconPixels = 36;
constexpr double iconRatio = 2;

// A new QImage holds undefined pixels, so it must be filled before painting. The ratio is set
// before a painter opens, so callers paint in points: 36 pixels / 2 = 18.
QImage canvas()
{
    QImage image(iconPixels, iconPixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(iconRatio);
    return image;
}

// The symbol is requested at 32 pixels because its 16 point square covers 16 × 2 pixels here.
QImage glyphOnly(const QString& symbol, const QColor& ink)
{
    QImage image = canvas();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A little inset, as the mark has around its ring.
    painter.drawImage(QRectF(1, 1, 16, 16), StudioIcons::image(symbol, 32, ink));
    return image;
}

QImage withBadge(const QIcon& statusImage, const QString& symbol, const QColor& ink)
{
    QImage image = canvas();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    statusImage.paint(&painter, QRect(0, 0, 18, 18));
    // The badge sits on a cleared disc so it reads against the mark.
    const QRectF badge(9, 9, 9, 9);
    // Clear wipes pixels whatever the brush colour, so black only gives the shape. The disc spans
    // 8 to 19 points and is cut off at the canvas edge, 18. SourceOver must be back before the
    // badge is drawn, or the badge would erase too.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(badge.adjusted(-1, -1, 1, 1));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(badge, StudioIcons::image(symbol, 18, ink));
    return image;
}

} // namespace

QString MenuBarStatusForm::accessibilityLabel() const
{
    switch (kind) {
    case Kind::recording: return QStringLiteral("Brimora Recording");
    case Kind::countdown: return QStringLiteral("Brimora Countdown");
    case Kind::keepAwake: return QStringLiteral("Brimora Keep Awake");
    case Kind::idle: break;
    }
    return QStringLiteral("Brimora");
}

QString MenuBarStatusForm::toolTip() const
{
    if (kind == Kind::recording)
        return accessibilityLabel() + QStringLiteral(" · ") + formatElapsedTime(elapsedSeconds);
    return accessibilityLabel();
}

QString MenuBarStatusForm::symbol() const
{
    switch (kind) {
    case Kind::recording: return isPaused ? QStringLiteral("pause.circle.fill") : QStringLiteral("record.circle.fill");
    case Kind::countdown: return QStringLiteral("timer");
    case Kind::keepAwake: return QStringLiteral("cup.and.saucer.fill");
    case Kind::idle: break;
    }
    return {};
}

// Phases other than countdown, recording and stopping leave the choice to keep-awake. Only a
// recording copies the pause flag and the clock, so two countdown forms compare equal even when
// elapsedSeconds differs.
MenuBarStatusForm menuBarStatusForm(RecordingPhase phase, bool isPaused, qint64 elapsedSeconds, bool keepAwakeActive)
{
    MenuBarStatusForm form;
    if (phase == RecordingPhase::recording || phase == RecordingPhase::stopping) {
        form.kind = MenuBarStatusForm::Kind::recording;
        form.isPaused = isPaused;
        form.elapsedSeconds = elapsedSeconds;
    } else if (phase == RecordingPhase::countingDown) {
        form.kind = MenuBarStatusForm::Kind::countdown;
    } else if (keepAwakeActive) {
        form.kind = MenuBarStatusForm::Kind::keepAwake;
    }
    return form;
}

QIcon composeMenuBarStatusIcon(const MenuBarStatusForm& form, const QIcon& statusImage, const QColor& ink)
{
    switch (form.kind) {
    case MenuBarStatusForm::Kind::recording:
    case MenuBarStatusForm::Kind::countdown: return QIcon(QPixmap::fromImage(glyphOnly(form.symbol(), ink)));
    case MenuBarStatusForm::Kind::keepAwake:
        return QIcon(QPixmap::fromImage(withBadge(statusImage, form.symbol(), ink)));
    case MenuBarStatusForm::Kind::idle: break;
    }
    return statusImage;
}

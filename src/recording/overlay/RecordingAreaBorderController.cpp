#include "recording/overlay/RecordingAreaBorderController.h"

#include "platform/DisplayIdentity.h"
#include "platform/FloatingPanelSystem.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/DashedAreaBorder.h"
#include "ui/pages/StatusColors.h"

#include <QGuiApplication>
#include <QScreen>

RecordingAreaBorderController::RecordingAreaBorderController()
    : windowSystem_(FloatingPanelSystem::create())
{
}

RecordingAreaBorderController::~RecordingAreaBorderController() = default;

QWidget* RecordingAreaBorderController::panel() const { return panel_.get(); }

void RecordingAreaBorderController::show(quint32 displayID, const QRectF& rect)
{
    hide();
    QScreen* screen = DisplayIdentity::screenForDisplayID(displayID);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Red at 0.85, 3 wide, in dashes of 8 and 5, 3 outside the area.
    const DashedAreaBorder::Look look{withAlpha(StatusColors::red(ColorScheme::light), 0.85), 3, 4, 3};
    panel_ = std::make_unique<DashedAreaBorder>(look);
    panel_->setObjectName(QStringLiteral("RecordingAreaBorder"));
    panel_->showAround(rect.translated(screen->geometry().topLeft()), *windowSystem_);
}

void RecordingAreaBorderController::hide()
{
    if (!panel_)
        return;
    panel_->hide();
    // A hide from inside one of the panel's own events must not delete it under Qt's feet.
    panel_.release()->deleteLater();
}

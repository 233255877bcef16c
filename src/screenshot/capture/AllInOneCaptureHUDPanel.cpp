/*
 * Hands the capture bar's view to the toast panel as its content, together with a callback that
 * supplies the bar's shape.
 */
#include "screenshot/capture/AllInOneCaptureHUDPanel.h"

#include "screenshot/capture/AllInOneCaptureHUDView.h"

#include <QPointer>

AllInOneCaptureHUDPanel::AllInOneCaptureHUDPanel(FloatingPanelSystem& windowSystem) : StudioToastPanel(windowSystem)
{
    setObjectName(QStringLiteral("AllInOneCaptureHUDPanel"));
}

AllInOneCaptureHUDPanel::~AllInOneCaptureHUDPanel() = default;

void AllInOneCaptureHUDPanel::setView(AllInOneCaptureHUDView* view)
{
    // The guarded pointer lets the callback return an empty region once the view is deleted.
    setContent(view, [view = QPointer(view)] { return view ? view->barRegion() : QRegion(); });
}

AllInOneCaptureHUDView* AllInOneCaptureHUDPanel::view() const
{
    return qobject_cast<AllInOneCaptureHUDView*>(content());
}

void AllInOneCaptureHUDPanel::present() { orderFront(); }

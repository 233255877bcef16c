/*
 * Narrows the shared toast window to capture cards, passing each card on together with a function
 * that yields its outline.
 */
#include "screenshot/capture/CaptureToastPanel.h"

#include "screenshot/capture/CaptureToastView.h"

#include <QPointer>

CaptureToastPanel::CaptureToastPanel(FloatingPanelSystem& windowSystem) : StudioToastPanel(windowSystem)
{
    setObjectName(QStringLiteral("CaptureToastPanel"));
}

CaptureToastPanel::~CaptureToastPanel() = default;

void CaptureToastPanel::setCard(CaptureToastView* view)
{
    // The window may ask for the outline after the card is gone; the guarded pointer then gives an
    // empty region.
    setContent(view, [view = QPointer(view)] { return view ? view->cardRegion() : QRegion(); });
}

CaptureToastView* CaptureToastPanel::card() const { return qobject_cast<CaptureToastView*>(content()); }

void CaptureToastPanel::present() { orderFront(); }

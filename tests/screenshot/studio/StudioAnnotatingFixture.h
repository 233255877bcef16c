/*
 * Gives Studio tests a page with a rendered capture and the means to act on it as a user would.
 * Points are given as normalised source positions, mapped to the canvas through the current
 * preview and crop, and sent as mouse events; annotations can also be put straight into the
 * document. makeLoadedPage() has to come first, since the other helpers that touch the page or
 * store rely on what it creates.
 */
#pragma once

#include "screenshot/studio/ScreenshotStudioView.h"
#include "screenshot/studio/StudioCanvasGeometry.h"
#include "screenshot/studio/StudioCanvasView.h"
#include "StudioFixture.h"

#include "support/ViewServices.h"

#include <QMouseEvent>

// The Studio page over a loaded 1600 × 1000 capture, driven with pointer
// events on its canvas.
class StudioAnnotating : public StudioFixture {
protected:
    using Kind = ScreenshotAnnotation::ToolKind;

    ViewServices view;
    // What the page saves text with, when set before makeLoadedPage().
    JobEngine* pageJobs = nullptr;
    std::function<QDateTime()> pageClock;
    std::unique_ptr<ScreenshotStudioView> page;

    // The page with the capture loaded and its preview rendered.
    ScreenshotStudioView& makeLoadedPage()
    {
        makeStore();
        store->setAutoSmartScanEnabled(false);
        // The page receives raw pointers, so the store must exist by now and outlive it. Loading
        // comes after the page is shown, and the wait for rendering comes last because at() needs
        // a rendered output.
        page = std::make_unique<ScreenshotStudioView>(ScreenshotStudioView::Services{
            store.get(), &navigation.nav, captures.get(), &view.theme, &view.l10n, pageJobs, pageClock});
        page->resize(1000, 900);
        page->show();
        store->loadImage(pattern(1600, 1000), QStringLiteral("shot.png"));
        EXPECT_TRUE(renderSettles());
        return *page;
    }
    void TearDown() override
    {
        // The page goes first because it still points to the store and captures that the base
        // fixture looks after.
        page.reset();
        StudioFixture::TearDown();
    }

    // Where a normalised source point lies in the canvas, with the preview as rendered now.
    QPointF at(QPointF norm) const
    {
        // viewPoint works relative to the fitted picture, so its top left corner is added to get
        // canvas coordinates. The mapping is done afresh on each call, and a point kept from
        // before a crop or resize may no longer fit.
        const StudioCanvasView& canvas = *page->canvas();
        const QRectF fitted = canvas.fittedRect();
        return fitted.topLeft()
            + StudioCanvasGeometry::viewPoint(norm, fitted.size(), *store->renderedOutput(),
                                              store->history().document().cropRect);
    }
    void send(QEvent::Type type, QPointF position, Qt::MouseButtons buttons) const
    {
        StudioCanvasView* canvas = page->canvas();
        QMouseEvent event(type, position, canvas->mapToGlobal(position), Qt::LeftButton, buttons, Qt::NoModifier);
        // Delivered directly, so the canvas has handled the event when this returns and the event
        // can live on the stack.
        QCoreApplication::sendEvent(canvas, &event);
    }
    // Press, two moves and release, at view positions.
    void dragView(QPointF from, QPointF to) const
    {
        // The halfway move makes the drag pass through a point between its ends: from (0, 0) to
        // (100, 40) it stops at (50, 20). The release reports no buttons, as the button state is
        // the one after the event.
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        send(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    // Both ends are mapped before the press, so a change of the preview during the drag does not
    // move the target.
    void drag(QPointF from, QPointF to) const { dragView(at(from), at(to)); }
    void click(QPointF norm) const
    {
        send(QEvent::MouseButtonPress, at(norm), Qt::LeftButton);
        send(QEvent::MouseButtonRelease, at(norm), Qt::NoButton);
    }

    static ScreenshotAnnotation made(Kind kind, QPointF start, QPointF end)
    {
        // Only builds the value, with a fresh id so that two equal shapes stay distinct; it
        // reaches the document through setAnnotations().
        ScreenshotAnnotation annotation;
        annotation.id = QUuid::createUuid();
        annotation.kind = kind;
        annotation.start = start;
        annotation.end = end;
        annotation.lineWidth = 4;
        return annotation;
    }
    static ScreenshotAnnotation box(QPointF start, QPointF end) { return made(Kind::rectangle, start, end); }
    void setAnnotations(const QList<ScreenshotAnnotation>& annotations) const
    {
        // Starts from a copy of the current document so that the crop and other settings are kept.
        // The list is replaced, not extended.
        ScreenshotDocument document = store->history().document();
        document.annotations = annotations;
        store->history().setDocument(document);
    }
    qsizetype undoSteps() const { return store->history().undoStack().size(); }
};

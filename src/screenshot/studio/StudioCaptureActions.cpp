/*
 * Brings screen captures, the clipboard image and history entries into the studio store as its
 * current image, and puts failures in the store's status message. Captures and clipboard reads are
 * asynchronous and finish in callbacks tied to this object's lifetime. Area, previous-area and
 * window captures share one ending, deliverOrReport(); the other sources have their own, with
 * different rules on history and on what a null image means. The history sheet is a dialog that
 * deletes itself on closing, and the weak pointer to it doubles as the record of whether it is
 * shown.
 */
#include "screenshot/studio/StudioCaptureActions.h"

#include "navigation/AppNavigation.h"
#include "screenshot/capture/AllInOneCaptureHUDController.h"
#include "screenshot/capture/CaptureSource.h"
#include "screenshot/capture/CaptureHistorySheetView.h"
#include "screenshot/capture/CaptureHistoryStore.h"
#include "screenshot/capture/PinnedScreenshotManager.h"
#include "screenshot/capture/ScreenCaptureHelper.h"
#include "screenshot/capture/ScreenCaptures.h"
#include "screenshot/capture/ScrollingCaptureSessionController.h"
#include "screenshot/studio/ScreenshotStudioStore.h"
#include "services/futures/ThenWhileAlive.h"
#include "services/localization/LocalizationCenter.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "ui/permissions/PermissionRequests.h"

#include <QDialog>
#include <QPointer>
#include <QVBoxLayout>

namespace {

QString sizeName(const QImage& image)
{
    // Pixel dimensions joined by the multiplication sign, such as 1920×1080.
    return QString::number(image.width()) + QChar(0x00D7) + QString::number(image.height());
}

} // namespace

// Services holds references, so copying it copies no service. They and dialogParent must outlive
// this object.
StudioCaptureActions::StudioCaptureActions(Services services, QWidget& dialogParent, QObject* parent)
    : QObject(parent)
    , store_(services.store)
    , navigation_(services.navigation)
    , history_(services.history)
    , captureBar_(services.captureBar)
    , themeManager_(services.themeManager)
    , l10n_(services.l10n)
    , dialogParent_(dialogParent)
{
}

// Text captures get an empty label because they are not added to the history.
QString StudioCaptureActions::captureSourceLabel(CaptureKind kind)
{
    switch (kind) {
    case CaptureKind::area:
        return CaptureSource::area();
    case CaptureKind::previousArea:
        return CaptureSource::previousArea();
    case CaptureKind::window:
        return CaptureSource::window();
    case CaptureKind::fullScreen:
        return CaptureSource::fullScreen();
    case CaptureKind::text:
        return {};
    }
    return {};
}

void StudioCaptureActions::runTimedCapture(CaptureKind kind)
{
    // The delay at the tap holds for this capture, whatever the menu says later.
    const CaptureTimerDelay delay = captureBar_.timerDelay();
    switch (kind) {
    case CaptureKind::area:
        captureAreaIntoStudio(delay);
        return;
    case CaptureKind::previousArea:
        capturePreviousAreaIntoStudio(delay);
        return;
    case CaptureKind::window:
        captureWindowIntoStudio(delay);
        return;
    case CaptureKind::fullScreen:
        captureFullScreenIntoStudio(delay);
        return;
    case CaptureKind::text:
        captureTextIntoStudio(delay);
        return;
    }
}

// The two names differ: the history entry carries the capture's source, while the studio image is
// named by its size.
void StudioCaptureActions::deliverCapture(const QImage& image, const QString& sourceLabel)
{
    (void)history_.add(image, sourceLabel);
    store_.loadImage(image, sizeName(image));
}

void StudioCaptureActions::reportCaptureFailure()
{
    store_.exportState().setStatusMessage(
        l10n_.localized(QStringLiteral("Capture failed — check Screen Recording permission.")));
}

// A null image may only mean that the user cancelled, so the permission is probed first and
// nothing is said when it is granted.
void StudioCaptureActions::reportCaptureFailureWithoutPermission()
{
    thenWhileAlive(PermissionRequests::probe({Permission::screenRecording}), this, [this](const PermissionStatuses& statuses) {
        if (statuses.value(Permission::screenRecording) != PermissionStatus::granted)
            reportCaptureFailure();
    });
}

void StudioCaptureActions::deliverOrReport(const QFuture<QImage>& capture, CaptureKind kind)
{
    // The kind is copied into the callback, since the capture may finish long after this call has
    // returned.
    thenWhileAlive(capture, this, [this, kind](const QImage& image) {
        if (!image.isNull())
            deliverCapture(image, captureSourceLabel(kind));
        else
            reportCaptureFailureWithoutPermission();
    });
}

void StudioCaptureActions::captureAreaIntoStudio(CaptureTimerDelay delay)
{
    deliverOrReport(ScreenCaptures::captureArea(delay), CaptureKind::area);
}

void StudioCaptureActions::capturePreviousAreaIntoStudio(CaptureTimerDelay delay)
{
    deliverOrReport(ScreenCaptures::capturePreviousArea(delay), CaptureKind::previousArea);
}

void StudioCaptureActions::captureWindowIntoStudio(CaptureTimerDelay delay)
{
    deliverOrReport(ScreenCaptures::captureWindow(delay), CaptureKind::window);
}

void StudioCaptureActions::captureFullScreenIntoStudio(CaptureTimerDelay delay)
{
    // Does not use deliverOrReport(), which stays quiet about a null image when the permission is
    // granted; here each null image is reported without a probe.
    thenWhileAlive(ScreenCaptures::captureFullScreen(true, delay), this, [this](const QImage& image) {
        // Whatever the reason, also a cancelled countdown.
        if (image.isNull())
            reportCaptureFailure();
        else
            deliverCapture(image, captureSourceLabel(CaptureKind::fullScreen));
    });
}

// Takes an area like captureAreaIntoStudio(), but the image goes to recognition instead of the
// history, and a null image ends it silently.
void StudioCaptureActions::captureTextIntoStudio(CaptureTimerDelay delay)
{
    thenWhileAlive(ScreenCaptures::captureArea(delay), this, [this](const QImage& image) {
        if (!image.isNull())
            runCaptureOCR(image);
    });
}

void StudioCaptureActions::runCaptureOCR(const QImage& image)
{
    // The load must come before the signal, because sourceImageID() would otherwise still name the
    // previous image.
    store_.loadImage(image, l10n_.localized(QStringLiteral("OCR Capture")));
    // The identity this load just gave the source; the recognition restarts the OCR task.
    Q_EMIT textCaptureLoaded(image, store_.sourceImageID());
}

void StudioCaptureActions::startScrollingCaptureIntoStudio()
{
    // The session belongs to a shared controller that can outlast this object, so the callback
    // holds a weak pointer and drops the image if the object is gone.
    QPointer<StudioCaptureActions> page(this);
    (void)ScrollingCaptureSessionController::shared().startScrollingCapture(false, [page](const QImage& image) {
        if (page)
            page->finishScrollingCapture(image);
    });
}

// Besides the history and the store, this image also goes to the clipboard, and the main window is
// brought forward before the load.
void StudioCaptureActions::finishScrollingCapture(const QImage& image)
{
    // Encoded off the GUI thread; a failed encoding leaves the clipboard as it was.
    ScreenCaptureHelper::copyImageToClipboard(image);
    (void)history_.add(image, CaptureSource::scrolling());
    MemoryPurgeCenter::shared().cancelPendingPurges();
    navigation_.showMainWindow();
    store_.loadImage(image, sizeName(image));
}

// A pasted image replaces the studio image without being added to the capture history.
void StudioCaptureActions::pasteClipboardImage()
{
    thenWhileAlive(PinnedScreenshotManager::readClipboardImage(), this, [this](const QImage& image) {
        if (image.isNull()) {
            store_.exportState().setStatusMessage(l10n_.localized(QStringLiteral("No image in clipboard.")));
            return;
        }
        store_.loadImage(image, l10n_.localized(QStringLiteral("Clipboard")));
    });
}

void StudioCaptureActions::pinClipboardFromStudio()
{
    // Only a failure is reported, and the studio image stays as it is. The weak pointer is checked
    // before the store is reached through it.
    PinnedScreenshotManager::shared().pinClipboardImage([self = QPointer(this)](bool pinned) {
        if (self && !pinned)
            self->store_.exportState().setStatusMessage(
                self->l10n_.localized(QStringLiteral("No image in clipboard.")));
    });
}

void StudioCaptureActions::toggleAutoDetect() { store_.setAutoSmartScanEnabled(!store_.autoSmartScanEnabled()); }

void StudioCaptureActions::setShowHistorySheet(bool show)
{
    // Asking for the present state does nothing, so a second request to show cannot open a second
    // sheet.
    if (show == !historySheet_.isNull())
        return;
    if (!show) {
        if (QDialog* sheet = historySheet_.data()) {
            // Cleared before close(), which emits finished on the way, so code run by the closing
            // already sees the sheet as not shown.
            historySheet_.clear();
            sheet->close();
        }
        return;
    }
    auto* sheet = new QDialog(&dialogParent_);
    // Qt defers this deletion to the event loop, which is what lets a callback from the view
    // inside the sheet close the sheet it is running in.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setWindowTitle(l10n_.localized(QStringLiteral("Capture History")));
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    CaptureHistorySheetView::Services services;
    services.store = &history_;
    services.l10n = &l10n_;
    services.theme = &themeManager_;
    layout->addWidget(new CaptureHistorySheetView(
        [this](const QImage& image, const QString& name) { openHistoryImage(image, name); },
        [this] { setShowHistorySheet(false); }, services, sheet));
    sheet->resize(720, 520);
    // Also reached when the user dismisses the dialog. The comparison keeps an old sheet that
    // finishes late from clearing the pointer to a newer one.
    connect(sheet, &QDialog::finished, this, [this, sheet] {
        if (historySheet_ == sheet)
            historySheet_.clear();
    });
    // Set before open(), so showHistorySheet() is true by the time the dialog appears. open()
    // returns at once instead of waiting for the dialog to end.
    historySheet_ = sheet;
    sheet->open();
}

QDialog* StudioCaptureActions::historySheet() const { return historySheet_.data(); }

// The image is already in the history, so it is loaded without being added again. Closing first
// does not destroy the sheet yet, so both references stay readable for the load even if they point
// into it.
void StudioCaptureActions::openHistoryImage(const QImage& image, const QString& name)
{
    setShowHistorySheet(false);
    store_.loadImage(image, name);
}

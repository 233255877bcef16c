/*
 * Produces one image of a window, an area or a whole display. Routines with several steps hand out
 * a promise's future at once and resolve it after the last step; a cancelled step resolves it with
 * a null image. Area captures end in captureSelection() and full-screen ones in takeFullScreen(),
 * and both look up the displays at that moment and grab through grabSized(). Window and portal
 * captures go through captureInteractive(), where a flag under a mutex lets one request be open at
 * a time.
 */
#include "screenshot/capture/ScreenCaptures.h"

#include "framework/ToolIDs.h"
#include "navigation/AppNavigation.h"
#include "platform/DisplayIdentity.h"
#include "platform/Logging.h"
#include "platform/ScreenGrabbing.h"
#include "capture/AreaSelectionOverlay.h"
#include "capture/CountdownOverlay.h"
#include "screenshot/capture/CaptureGeometry.h"
#include "screenshot/capture/CaptureScreens.h"
#include "screenshot/capture/LastCaptureAreaStore.h"
#include "capture/OwnWindows.h"
#include "screenshot/capture/ScreenshotPortal.h"
#include "screenshot/capture/WindowPicker.h"
#include "services/localization/LocalizationCenter.h"
#include "services/futures/WhenFinished.h"
#include "services/purge/MemoryPurgeCenter.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImageReader>
#include <QMutex>
#include <QPromise>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

namespace {

// Pauses after the area overlay (no timer) and after a finished countdown, so
// the overlay or the bubble has left the screen before the shot.
constexpr int pauseAfterOverlayMs = 80;
constexpr int pauseAfterCountdownMs = 120;

ScreenGrabbing& grabbing()
{
    // Created on first use and kept until the program ends; the grabs and display lookups here all
    // share it.
    static const std::unique_ptr<ScreenGrabbing> shared = ScreenGrabbing::create();
    return *shared;
}

// Guards captureBusy. It is held only to read or change the flag, not while a picker or portal
// request runs.
QMutex captureBusyLock;
bool captureBusy = false;

using Promise = std::shared_ptr<QPromise<QImage>>;

// Shared, because a QPromise can only be moved while the callbacks holding it are kept in copyable
// std::function objects. If the last holder goes away without resolving it, Qt cancels the future,
// which imageOf() reads as a null image.
Promise makePromise()
{
    auto promise = std::make_shared<QPromise<QImage>>();
    promise->start();
    return promise;
}

// Call it once for each promise: the result has to be added before finish(), and one added later
// would be ignored.
void resolve(const Promise& promise, const QImage& image)
{
    promise->addResult(image);
    promise->finish();
}

// A finished routine's image; a null one when it was cancelled.
QImage imageOf(const QFuture<QImage>& finished)
{
    // result() needs a result to be there, so both ways of ending without one are ruled out first.
    return finished.isCanceled() || finished.resultCount() == 0 ? QImage() : finished.result();
}

// Hands a routine's image on to another promise, on the GUI thread.
void forward(QFuture<QImage> future, Promise promise)
{
    whenFinished(std::move(future), [promise](const QFuture<QImage>& finished) { resolve(promise, imageOf(finished)); });
}

// Runs the self-timer when there is one: `go` after the countdown and its pause,
// a null image when the countdown is cancelled. Without a timer `go` runs at once.
void afterCountdown(CaptureTimerDelay delay, const Promise& promise, std::function<void()> go)
{
    if (delay == CaptureTimerDelay::off) {
        go();
        return;
    }
    thenOnGui(CountdownOverlay::run(seconds(delay)), [promise, go = std::move(go)](bool finished) {
        if (!finished) {
            resolve(promise, QImage());
            return;
        }
        // The timer is tied to qApp, so `go` runs from the event loop on the GUI thread and is
        // dropped if the application object goes first.
        QTimer::singleShot(pauseAfterCountdownMs, qApp, go);
    });
}

// A picture of a given size, as a capture configured with that output size gives.
QImage ofSize(QImage image, const QSize& size)
{
    // A null image passes through unchanged, which lets callers test the final result alone for
    // failure.
    if (image.isNull() || image.size() == size)
        return image;
    // The exact size wins over the proportions: a grab of 1919x1080 wanted at 1920x1080 is
    // stretched by one column.
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Reads deviceRect from the screen and delivers a picture of exactly `size`. The two may differ,
// and ofSize() then makes up the difference.
QFuture<QImage> grabSized(const QRect& deviceRect, const QSize& size, bool excludingOwnApp)
{
    // Listed at the moment of the grab, so windows opened or closed during a countdown are counted
    // correctly.
    const QList<quint32> leftOut = excludingOwnApp ? OwnWindows::toLeaveOut() : QList<quint32>();
    qCDebug(lcCapture, "Grabbing %dx%d at %d,%d into %dx%d, leaving out %lld of our windows", deviceRect.width(),
            deviceRect.height(), deviceRect.x(), deviceRect.y(), size.width(), size.height(),
            static_cast<long long>(leftOut.size()));
    return thenOnGui(grabbing().grab(deviceRect, leftOut), [deviceRect, size](const QImage& image) {
        // A grab the X server refused comes back empty; the caller shows no picture.
        if (image.isNull())
            qCWarning(lcCapture, "Screen grab of %dx%d at %d,%d gave no image", deviceRect.width(), deviceRect.height(),
                      deviceRect.x(), deviceRect.y());
        return ofSize(image, size);
    });
}

// Runs after any countdown, so the display is the one the pointer is on when the shot is taken,
// not when it was asked for.
QFuture<QImage> takeFullScreen(bool excludingOwnApp)
{
    const quint32 pointerDisplay = ScreenCaptures::displayIDUnderPointer();
    const QList<CaptureScreen> screens = CaptureScreens::current(grabbing());
    // The index is used both on the ID list and on `screens`, so displayIDs() has to keep the
    // order of the screens. Below zero means no display could be chosen.
    const qsizetype index = CaptureGeometry::fullScreenDisplayIndex(CaptureScreens::displayIDs(screens), pointerDisplay,
                                                                    DisplayIdentity::mainDisplayID());
    if (index < 0) {
        qCWarning(lcCapture, "Full-screen capture: no display found (%lld known, pointer on %u)",
                  static_cast<long long>(screens.size()), pointerDisplay);
        return QtFuture::makeReadyFuture(QImage());
    }
    const CaptureScreen& screen = screens[index];
    qCDebug(lcCapture, "Full-screen capture of display %u (pointer on %u), scale %g",
            CaptureScreens::displayIDs(screens)[index], pointerDisplay, screen.scale);
    const QSize size = CaptureGeometry::fullScreenPixelSize(screen.size, screen.scale);
    if (size.isEmpty())
        return QtFuture::makeReadyFuture(QImage());
    // Only the corner comes from the device rectangle; its extent is the computed pixel size, so
    // the grab normally needs no scaling.
    return grabSized(QRect(screen.deviceRect.topLeft(), size), size, excludingOwnApp);
}

} // namespace

namespace ScreenCaptures {

// Marks the capture busy, opens the picker or the portal and passes its image on. Each accepted
// request must end in the callback below, since nothing else lowers the flag.
QFuture<QImage> captureInteractive(bool windowMode)
{
    {
        // Test and set happen under one lock, so two callers cannot both find the flag down.
        QMutexLocker locker(&captureBusyLock);
        // A second request while one is open is dropped and leaves the first alone.
        if (captureBusy) {
            qCDebug(lcCapture, "Interactive capture already open; this request is dropped");
            return QtFuture::makeReadyFuture(QImage());
        }
        captureBusy = true;
    }
    const auto clear = [] {
        QMutexLocker locker(&captureBusyLock);
        captureBusy = false;
    };
    qCDebug(lcCapture, "Interactive capture through the %s", windowMode ? "window picker" : "screenshot portal");
    QFuture<QImage> run = windowMode ? WindowPicker::pick(grabbing()) : ScreenshotPortal::take();
    Promise promise = makePromise();
    whenFinished(std::move(run), [clear, promise](const QFuture<QImage>& finished) {
        // Lowered before the promise resolves, so whoever waits for this image can open the next
        // capture straight away.
        clear();
        resolve(promise, imageOf(finished));
    });
    return promise->future();
}

// Only a snapshot, fit for showing state: the flag may change right after the return, and
// captureInteractive() makes the check that counts.
bool isInteractiveCaptureBusy()
{
    QMutexLocker locker(&captureBusyLock);
    return captureBusy;
}

QFuture<QImage> captureWindow(CaptureTimerDelay delay)
{
    if (delay == CaptureTimerDelay::off)
        return captureInteractive(true);
    Promise promise = makePromise();
    // The busy flag is not raised during the countdown. If another request is open when it ends,
    // this one is dropped and resolves with a null image.
    afterCountdown(delay, promise, [promise] { forward(captureInteractive(true), promise); });
    return promise->future();
}

QFuture<QImage> captureArea(CaptureTimerDelay delay)
{
    Promise promise = makePromise();
    QFuture<QImage> future = promise->future();
    thenOnGui(selectArea(localized(QStringLiteral("Drag to select capture area · Esc to cancel"))),
              [promise, delay](const std::optional<AreaSelectionResult>& selection) {
            if (!selection) {
                resolve(promise, QImage());
                return;
            }
            // Remembered before the countdown: a cancelled countdown still keeps the new area.
            LastCaptureAreaStore::shared().remember(*selection);
            // Holds its own copy of the selection, because it runs after this callback and its
            // argument are gone.
            const auto shoot = [promise, selection = *selection] { forward(captureSelection(selection, true), promise); };
            // With a timer the countdown already gives the overlay time to disappear, and
            // afterCountdown() adds its own pause before the shot.
            if (delay == CaptureTimerDelay::off)
                QTimer::singleShot(pauseAfterOverlayMs, qApp, shoot);
            else
                afterCountdown(delay, promise, shoot);
        });
    return future;
}

QFuture<QImage> capturePreviousArea(CaptureTimerDelay delay)
{
    const std::optional<SavedCaptureArea> saved = LastCaptureAreaStore::shared().lastArea();
    if (!saved)
        return captureArea(delay);
    // Matched against the displays connected now, as they may have changed since the area was
    // stored.
    const std::optional<AreaSelectionResult> resolved =
        saved->resolved(CaptureScreens::displays(CaptureScreens::current(grabbing())));
    if (!resolved)
        return captureArea(delay);
    // No overlay was shown, so no pause without a timer.
    if (delay == CaptureTimerDelay::off)
        return captureSelection(*resolved, true);
    Promise promise = makePromise();
    // The area was resolved before the countdown, but captureSelection() looks the display up
    // again, so one unplugged in the meantime gives a null image.
    afterCountdown(delay, promise, [promise, area = *resolved] { forward(captureSelection(area, true), promise); });
    return promise->future();
}

QFuture<QImage> captureFullScreen(bool excludingOwnApp, CaptureTimerDelay delay)
{
    if (delay == CaptureTimerDelay::off)
        return takeFullScreen(excludingOwnApp);
    Promise promise = makePromise();
    afterCountdown(delay, promise, [promise, excludingOwnApp] { forward(takeFullScreen(excludingOwnApp), promise); });
    return promise->future();
}

// Clips the selection to the display's size first and scales it to device pixels afterwards, so a
// rectangle reaching past the edge yields a smaller picture.
QFuture<QImage> captureSelection(const AreaSelectionResult& selection, bool excludingOwnApp)
{
    const QList<CaptureScreen> screens = CaptureScreens::current(grabbing());
    const qsizetype index = CaptureGeometry::selectionDisplayIndex(CaptureScreens::displayIDs(screens), selection.displayID);
    if (index < 0) {
        qCWarning(lcCapture, "Area capture: display %u is gone", selection.displayID);
        return QtFuture::makeReadyFuture(QImage());
    }
    const CaptureScreen& screen = screens[index];
    const std::optional<QRectF> rect = CaptureGeometry::clippedSelection(selection.sourceRect, screen.size);
    // Nothing of the selection is left on this display.
    if (!rect)
        return QtFuture::makeReadyFuture(QImage());
    return grabSized(CaptureGeometry::selectionDeviceRect(*rect, screen.scale, screen.deviceRect),
                     CaptureGeometry::selectionPixelSize(rect->size(), screen.scale), excludingOwnApp);
}

quint32 displayIDUnderPointer()
{
    const QPoint pointer = QCursor::pos();
    QScreen* screen = nullptr;
    for (QScreen* candidate : QGuiApplication::screens()) {
        // The first match wins, which settles it when mirrored screens cover the same coordinates.
        if (candidate->geometry().contains(pointer)) {
            screen = candidate;
            break;
        }
    }
    // The pointer can lie outside every screen's geometry, so the primary screen stands in, then
    // the first one listed.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen && !QGuiApplication::screens().isEmpty())
        screen = QGuiApplication::screens().first();
    const quint32 id = DisplayIdentity::displayID(screen);
    // Zero counts as "no number" here and is replaced by the main display's.
    return id != 0 ? id : DisplayIdentity::mainDisplayID();
}

QScreen* matchingScreen(quint32 displayID)
{
    return DisplayIdentity::screenForDisplayID(displayID);
}

void openImageInScreenshotStudio()
{
    QStringList patterns;
    // Builds the dialog's filter from what Qt can read on this system: the format "png" becomes
    // "*.png", and the whole reads like "Images (*.bmp *.png)".
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
    const QString filter = localized(QStringLiteral("Images")) + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
                         + QLatin1Char(')');
    // Blocks until the dialog closes; cancelling returns an empty path and leaves the main window
    // as it was.
    const QString path = QFileDialog::getOpenFileName(nullptr, QString(), QString(), filter);
    if (path.isEmpty())
        return;
    MemoryPurgeCenter::shared().cancelPendingPurges();
    AppNavigation::shared().showMainWindow();
    AppNavigation::shared().openTool(ToolID::screenshot, {QUrl::fromLocalFile(path)});
}

} // namespace ScreenCaptures

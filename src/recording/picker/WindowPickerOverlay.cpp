/*
 * Lets the user pick a window on a frozen picture of the screens and answers through a future.
 * pickWindow() first rules out the cases with nothing to pick, then probes the accessibility
 * permission and, when that answer arrives, starts a PickSession. The session owns the shared
 * state and one view per frozen screen, keeps the hover up to date, and ends in finish(),
 * whichever way the pick ends. An empty result stands for a cancelled or refused pick.
 */
#include "recording/picker/WindowPickerOverlay.h"

#include "framework/ToolIDs.h"
#include "platform/ScreenGrabbing.h"
#include "capture/OverlayKeyboard.h"
#include "capture/OverlayWindows.h"
#include "recording/picker/WindowPickerOverlayView.h"
#include "services/futures/ThenWhileAlive.h"
#include "services/localization/LocalizationCenter.h"
#include "ui/permissions/PermissionRequests.h"
#include "ui/toast/StudioToastController.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QPromise>
#include <QScreen>

#include <memory>
#include <vector>

namespace WindowPickerOverlay {
namespace {

using Outcome = std::optional<WindowPickResult>;

// Qt's global position in root pixels: a screen keeps its native top-left
// corner and only its size is scaled.
QPointF rootPosition(const QPointF& global)
{
    QScreen* screen = QGuiApplication::screenAt(global.toPoint());
    // A point on no screen has no scale to apply and is passed on as it is.
    if (!screen)
        return global;
    const QPointF corner = screen->geometry().topLeft();
    // For a screen at (1920, 0) with a ratio of 2, the global point (2020, 50) becomes (1920 + 100
    // * 2, 0 + 50 * 2) = (2120, 100).
    return corner + (global - corner) * screen->devicePixelRatio();
}

class PickSession;

// The session open now, or null. The QPointer also clears itself should the session be destroyed
// without passing through finish().
QPointer<PickSession>& runningSession()
{
    static QPointer<PickSession> session;
    return session;
}

// One pick from the open overlay to its answer; it deletes itself once answered.
class PickSession : public QObject {
public:
    PickSession(QList<PickableWindow> windows, bool accessibilityGranted, QPromise<Outcome> promise)
        : state_(std::move(windows), accessibilityGranted)
        , promise_(std::move(promise))
    {
        // Sets the hover from where the pointer already is, so that a window can be highlighted
        // before the first move.
        state_.updateHover(rootPosition(QCursor::pos()));
        const ToolTheme theme = ToolTheme::forKey(ToolThemeKey::recordScreen);
        // The call runs once, before the loop, so all pictures are taken before a view of this
        // session is on screen.
        for (auto& [screen, picture] : OverlayWindows::freezeScreens()) {
            WindowPickerInfoCard::Actions actions{
                [this](quint32 id, bool startNow) { finish(WindowPickResult{id, startNow}); },
                [this](WindowResizePreset preset) { resize(preset); },
                [this] {
                    // The overlay has to go first, or it would cover the settings. The session is
                    // still alive after finish(), which only schedules the deletion.
                    finish(std::nullopt);
                    PermissionRequests::openSystemSettings(Permission::accessibility);
                },
            };
            views_.push_back(std::make_unique<WindowPickerOverlayView>(state_, screen, std::move(picture), theme,
                                                                       std::move(actions), [this] { dimClicked(); }));
        }
        for (const auto& view : views_)
            view->show();
        // Installed on the application, the filter sees the moves of the views and their child
        // widgets alike.
        qApp->installEventFilter(this);
        // Needs at least one view; pickWindow() does not start a session when there is no screen.
        keyboard_ = std::make_unique<OverlayKeyboard>(views_.front().get(), [this] { finish(std::nullopt); });
    }

    ~PickSession() override
    {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The hover follows the pointer over every part of the overlay, the card included.
        if (event->type() == QEvent::MouseMove && watched->isWidgetType())
            state_.updateHover(rootPosition(static_cast<QMouseEvent*>(event)->globalPosition()));
        // The event is only observed here and still reaches its widget.
        return QObject::eventFilter(watched, event);
    }

private:
    void dimClicked()
    {
        // A click on the dimmed area selects the hovered window without starting the recording;
        // with no window under the pointer it cancels.
        if (const PickableWindow* window = state_.hoveredWindow())
            finish(WindowPickResult{window->id, false});
        else
            finish(std::nullopt);
    }

    void resize(WindowResizePreset preset)
    {
        // Asked again at each press; the answer may come after the pick ended.
        thenWhileAlive(PermissionRequests::probe({Permission::accessibility}), this,
                       [this, preset](const PermissionStatuses& s) {
                           // Between finish() and the deferred deletion the session still exists,
                           // so being alive is not enough to go on.
                           if (finished_)
                               return;
                           // The grant is stored before the resize, so the state has the fresh
                           // answer when it is asked to resize.
                           state_.setAccessibilityGranted(s.value(Permission::accessibility) == PermissionStatus::granted);
                           state_.resizeHoveredWindow(preset);
                       });
    }

    void finish(const Outcome& outcome)
    {
        // Several paths lead here and a promise takes one answer, so later calls are ignored.
        if (finished_)
            return;
        finished_ = true;
        // Cleared before the promise is answered, so whoever receives the result can start another
        // pick straight away.
        if (runningSession() == this)
            runningSession() = nullptr;
        // The keyboard was set up on the first view, so it goes before the views do.
        keyboard_.reset();
        qApp->removeEventFilter(this);
        QList<QWidget*> shown;
        for (const auto& view : views_)
            shown.append(view.get());
        // The overlay is hidden before the result is given out, so that a recording begun on it
        // does not start with the overlay still up.
        OverlayWindows::hideAndSync(shown);
        // This may run inside one of the views' own events.
        for (auto& view : views_)
            view.release()->deleteLater();
        views_.clear();
        // Answered only after the teardown above, since a continuation may run inside this call.
        promise_.addResult(outcome);
        promise_.finish();
        deleteLater();
    }

    // Declared before the views that are built on it, so it is destroyed after them.
    State state_;
    QPromise<Outcome> promise_;
    std::vector<std::unique_ptr<WindowPickerOverlayView>> views_;
    std::unique_ptr<OverlayKeyboard> keyboard_;
    bool finished_ = false;
};

void showPermissionToast()
{
    StudioToastOptions options;
    options.duration = 4.5;
    options.actionTitle = localized(QStringLiteral("How to Enable"));
    // Captures nothing, so it can run long after pickWindow() has returned.
    options.onAction = [] { PermissionRequests::openSystemSettings(Permission::screenRecording); };
    StudioToastController::shared().show(
        localized(QStringLiteral("Screen Recording Permission Required")),
        localized(QStringLiteral("Enable Screen Recording access to inspect and highlight windows on screen.")),
        QStringLiteral("lock.shield"), ToolTheme::forKey(ToolThemeKey::recordScreen), options);
}

void showNoWindowsToast()
{
    StudioToastOptions options;
    options.duration = 3;
    StudioToastController::shared().show(localized(QStringLiteral("No shareable windows found.")),
                                         localized(QStringLiteral("Open an application window first and try again.")),
                                         QStringLiteral("macwindow"), ToolTheme::forKey(ToolThemeKey::recordScreen),
                                         options);
}

} // namespace

// The refusals below return a future that is already finished with an empty result, so callers
// need no separate error path.
QFuture<std::optional<WindowPickResult>> pickWindow(qint32 excludingPID)
{
    // One pick at a time; a second request while one is open gets nothing.
    if (QGuiApplication::screens().isEmpty() || runningSession())
        return QtFuture::makeReadyFuture(Outcome());
    const std::unique_ptr<ScreenGrabbing> grabbing = ScreenGrabbing::create();
    // An empty screen rectangle is taken to mean that the screen may not be captured.
    if (grabbing->screenRect().isEmpty()) {
        showPermissionToast();
        return QtFuture::makeReadyFuture(Outcome());
    }
    QList<PickableWindow> windows = pickableWindows(grabbing->stackedWindows(), excludingPID);
    if (windows.isEmpty()) {
        showNoWindowsToast();
        return QtFuture::makeReadyFuture(Outcome());
    }

    // QPromise can only be moved, so a shared pointer lets the callback hold it.
    auto promise = std::make_shared<QPromise<Outcome>>();
    promise->start();
    // Taken now, because the promise itself is moved into the session later.
    QFuture<Outcome> future = promise->future();
    thenOnGui(PermissionRequests::probe({Permission::accessibility}),
              [promise, windows = std::move(windows)](const PermissionStatuses& statuses) mutable {
            // The probe answers later; by then another call may have opened its session, or the
            // last screen may be gone.
            if (runningSession() || QGuiApplication::screens().isEmpty()) {
                promise->addResult(Outcome());
                promise->finish();
                return;
            }
            const bool granted = statuses.value(Permission::accessibility) == PermissionStatus::granted;
            // The session deletes itself, so the QPointer does not own it. After the move the
            // shared promise is empty and must not be used again.
            runningSession() = new PickSession(std::move(windows), granted, std::move(*promise));
        });
    return future;
}

} // namespace WindowPickerOverlay

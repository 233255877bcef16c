/*
 * Runs the floating capture bar, from showing and placing it to carrying out its buttons. show()
 * builds a fresh view, places the panel on the screen under the pointer and starts the input
 * watchers; hide() undoes this and is the common way out for Escape, outside clicks, memory purges
 * and most buttons. Input reaches it by two routes, the event filter for this application's own
 * events and the monitor's signals for the rest, and each route leaves to the other what that one
 * handles. The buttons that start something hide the bar first. Collaborators come from Services,
 * with shared instances filling the gaps.
 */
#include "screenshot/capture/AllInOneCaptureHUDController.h"

#include "framework/ToolIDs.h"
#include "navigation/AppNavigation.h"
#include "platform/FloatingPanelSystem.h"
#include "platform/GlobalInputMonitor.h"
#include "screenshot/capture/AllInOneCaptureHUDLayout.h"
#include "screenshot/capture/AllInOneCaptureHUDPanel.h"
#include "screenshot/capture/AllInOneCaptureHUDView.h"
#include "screenshot/capture/CaptureHistoryStore.h"
#include "screenshot/capture/CaptureHistoryWindowController.h"
#include "capture/DesktopIconHider.h"
#include "screenshot/capture/LastCaptureAreaStore.h"
#include "screenshot/capture/PinnedScreenshotManager.h"
#include "screenshot/capture/ScreenCaptures.h"
#include "services/localization/LocalizationCenter.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ToolTheme.h"
#include "ui/toast/StudioToastController.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

#include <chrono>

namespace Layout = AllInOneCaptureHUDLayout;

namespace {

// A steady clock, so a change of the system time cannot upset the intervals measured between
// toggles and clicks.
double monotonicSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The cast is valid just for key events; the callers check for KeyPress or ShortcutOverride first,
// both of which Qt delivers as QKeyEvent.
bool isEscape(const QEvent* event)
{
    return static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape;
}

bool isLeftOrRight(Qt::MouseButton button) { return button == Qt::LeftButton || button == Qt::RightButton; }

} // namespace

AllInOneCaptureHUDController::AllInOneCaptureHUDController(QObject* parent)
    : AllInOneCaptureHUDController(Services{}, parent)
{
}

AllInOneCaptureHUDController::AllInOneCaptureHUDController(Services services, QObject* parent)
    : QObject(parent)
    , services_(std::move(services))
{
    // Empty functions are filled in once here, so the rest of the class calls them without a
    // check. The object pointers may stay null and are resolved by the accessors at each use.
    if (!services_.perform) {
        services_.perform = [](Action action, bool showToast, CaptureTimerDelay delay) {
            ScreenshotShortcutController::shared().perform(action, showToast, delay);
        };
    }
    if (!services_.lastArea)
        services_.lastArea = [] { return LastCaptureAreaStore::shared().lastArea(); };
    if (!services_.showHistory)
        services_.showHistory = [] { CaptureHistoryWindowController::shared().show(); };
    if (!services_.pinClipboardImage)
        services_.pinClipboardImage = [](std::function<void(bool)> done) {
            PinnedScreenshotManager::shared().pinClipboardImage(std::move(done));
        };
    if (!services_.openTool)
        services_.openTool = [](const QString& toolID) { AppNavigation::shared().openTool(toolID); };
    if (!services_.openImage)
        services_.openImage = [] { ScreenCaptures::openImageInScreenshotStudio(); };
    if (!services_.clock)
        services_.clock = monotonicSeconds;
    if (!services_.makeInputMonitor)
        services_.makeInputMonitor = [] { return GlobalInputMonitor::create(); };

    // The handler can be called after this object is gone, and the guarded pointer then makes it
    // do nothing.
    const QPointer<AllInOneCaptureHUDController> self(this);
    purgeCenter().setHandler(purgeHandlerName, [self](const PurgeLevel&) {
        if (self)
            self->hide();
    });
}

// Deletes the panel at once instead of later, since it was given a reference to windowSystem_, a
// member that is destroyed after this body. Deleting a null panel_ is harmless, and no
// visibleChanged is sent.
AllInOneCaptureHUDController::~AllInOneCaptureHUDController()
{
    removeMonitors();
    delete panel_;
}

AllInOneCaptureHUDController& AllInOneCaptureHUDController::shared()
{
    // Lives until the process ends.
    static auto* controller = new AllInOneCaptureHUDController;
    return *controller;
}

// This accessor and those below look up the shared instance on use, so one that was replaced
// through Services is not touched from here.
ThemeManager& AllInOneCaptureHUDController::theme() const
{
    return services_.theme ? *services_.theme : ThemeManager::shared();
}
LocalizationCenter& AllInOneCaptureHUDController::l10n() const
{
    return services_.l10n ? *services_.l10n : LocalizationCenter::shared();
}
MemoryPurgeCenter& AllInOneCaptureHUDController::purgeCenter() const
{
    return services_.purgeCenter ? *services_.purgeCenter : MemoryPurgeCenter::shared();
}
CaptureHistoryStore& AllInOneCaptureHUDController::history() const
{
    return services_.history ? *services_.history : CaptureHistoryStore::shared();
}
DesktopIconHider& AllInOneCaptureHUDController::desktopIcons() const
{
    return services_.desktopIcons ? *services_.desktopIcons : DesktopIconHider::shared();
}
StudioToastController& AllInOneCaptureHUDController::studioToasts() const
{
    return services_.studioToasts ? *services_.studioToasts : StudioToastController::shared();
}

double AllInOneCaptureHUDController::now() const { return services_.clock(); }

QWidget* AllInOneCaptureHUDController::panel() const { return panel_; }

AllInOneCaptureHUDView* AllInOneCaptureHUDController::view() const { return panel_ ? panel_->view() : nullptr; }

// The signal is sent on a real change alone, so a listener that sets the same value again starts
// no loop.
void AllInOneCaptureHUDController::setTimerDelay(CaptureTimerDelay delay)
{
    if (timerDelay_ == delay)
        return;
    timerDelay_ = delay;
    Q_EMIT timerDelayChanged(delay);
}

void AllInOneCaptureHUDController::toggle()
{
    const double time = now();
    if (!Layout::acceptsToggle(time, lastToggleTimestamp_))
        return;
    // Ignored toggles do not move the mark. After one accepted at 10.00 s, one at 10.10 is dropped
    // and one at 10.20 is accepted, as it is measured from 10.00.
    lastToggleTimestamp_ = time;
    if (visible_)
        hide();
    else
        show();
}

QRect AllInOneCaptureHUDController::visibleFrameUnderPointer() const
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    // The frames keep the order of screens, because the index found in one list is used in the
    // other.
    QList<QRect> frames;
    for (const QScreen* screen : screens)
        frames.append(screen->geometry());
    // indexOf gives -1 when there is no primary screen, which is passed on as no value.
    const qsizetype primary = screens.indexOf(QGuiApplication::primaryScreen());
    const auto index = Layout::screenIndex(frames, QCursor::pos(),
                                           primary >= 0 ? std::optional<qsizetype>(primary) : std::nullopt);
    // The full geometry decides which screen holds the pointer, but the bar is placed in the
    // available part, clear of areas the desktop reserves. Without a matching screen a fixed frame
    // stands in.
    return index ? screens[*index]->availableGeometry() : Layout::fallbackVisibleFrame();
}

// Also works while the bar is up: the panel is kept, gets a new view and is placed again for the
// pointer's current screen.
void AllInOneCaptureHUDController::show()
{
    // Starts the grace period that ownApplicationClick checks.
    lastShownTimestamp_ = now();
    const QRect visible = visibleFrameUnderPointer();

    // Whether a last area exists is read at this moment and handed to the view as a plain flag.
    auto* view = new AllInOneCaptureHUDView(*this, theme(), l10n(), history(), desktopIcons(),
                                            services_.lastArea().has_value());
    // The layout must be brought up to date first, as the frame below is computed from the view's
    // size hint.
    view->layout()->activate();
    const QRect frame = Layout::frame(view->sizeHint(), visible);

    if (!panel_) {
        // Created on first need and kept when the bar hides, so later panels share it.
        if (!windowSystem_)
            windowSystem_ = FloatingPanelSystem::create();
        panel_ = new AllInOneCaptureHUDPanel(*windowSystem_);
    }
    panel_->setView(view);
    panel_->setGeometry(frame);
    panel_->present();

    // Remembered before the flag is set, so showing an already visible bar sends no second signal.
    const bool wasVisible = visible_;
    visible_ = true;
    installMonitors();
    if (!wasVisible)
        Q_EMIT visibleChanged(true);
}

// May be called when the bar is already hidden; it then changes nothing visible and sends no
// signal.
void AllInOneCaptureHUDController::hide()
{
    removeMonitors();
    const bool wasVisible = visible_;
    visible_ = false;
    if (AllInOneCaptureHUDPanel* panel = panel_) {
        // Cleared before the deferred deletion, so a show() that comes before the old panel is
        // destroyed builds a new one instead of reusing it.
        panel_ = nullptr;
        panel->hide();
        // A button of the bar may be the one that hides it.
        panel->deleteLater();
    }
    // Sent last, so listeners find the bar already marked hidden and panel() null.
    if (wasVisible)
        Q_EMIT visibleChanged(false);
}

// The connections are made on the monitor passed to the callback, so they belong to that one
// monitor and end with it.
void AllInOneCaptureHUDController::installMonitors()
{
    inputWatch_.start(services_.makeInputMonitor, [this](GlobalInputMonitor& monitor) {
        connect(&monitor, &GlobalInputMonitor::escapePressed, this, &AllInOneCaptureHUDController::otherApplicationEscape);
        connect(&monitor, &GlobalInputMonitor::buttonPressed, this, &AllInOneCaptureHUDController::otherApplicationClick);
    });
}

void AllInOneCaptureHUDController::removeMonitors() { inputWatch_.stop(); }

bool AllInOneCaptureHUDController::panelContains(QPoint globalPosition) const
{
    // The window's own geometry: the bar is frameless, and Qt's frame geometry can
    // keep a size read while the window manager was still wrapping the window (1 × 1).
    return panel_ && panel_->geometry().contains(globalPosition);
}

// Swallows Escape while the bar shows and lets everything else through, so a click that closes the
// bar still reaches the widget under it.
bool AllInOneCaptureHUDController::eventFilter(QObject* watched, QEvent* event)
{
    if (!visible_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Keeps Escape from firing a shortcut, so it arrives as the key press below.
        if (isEscape(event)) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
        // hide() is possible in the middle of event delivery because it defers the panel's
        // deletion.
        if (isEscape(event)) {
            hide();
            return true;
        }
        break;
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        if (isLeftOrRight(mouse->button()))
            ownApplicationClick(mouse->globalPosition().toPoint());
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void AllInOneCaptureHUDController::ownApplicationClick(QPoint globalPosition)
{
    if (!visible_ || !panel_ || panelContains(globalPosition))
        return;
    // A click that arrives just after show() leaves the bar up; once the grace time has passed, a
    // click outside closes it.
    if (now() - lastShownTimestamp_ >= Layout::ownClickGrace)
        hide();
}

// Unlike ownApplicationClick this has no grace time: a left or right click outside the bar hides
// it at once.
void AllInOneCaptureHUDController::otherApplicationClick(Qt::MouseButton button, QPoint globalPosition)
{
    if (!visible_ || !panel_ || !isLeftOrRight(button) || panelContains(globalPosition))
        return;
    // A click on one of our own windows arrives as our own event too, and is judged there.
    if (QGuiApplication::topLevelAt(globalPosition))
        return;
    hide();
}

void AllInOneCaptureHUDController::otherApplicationEscape()
{
    // While we have the keyboard the key arrives as our own event, which is swallowed there.
    if (QGuiApplication::focusWindow())
        return;
    hide();
}

// Delay and toast choice are settled before hiding and copied into the timer's callback, so a
// later setTimerDelay does not affect a capture already under way.
void AllInOneCaptureHUDController::capture(Action action)
{
    // A scrolling capture starts without the chosen delay, which itself stays set for the next
    // action.
    const CaptureTimerDelay delay = action == Action::scrollingCapture ? CaptureTimerDelay::off : timerDelay_;
    const bool showToast = action != Action::pinArea;
    hide();
    // The capture starts once the bar has gone.
    QTimer::singleShot(0, this, [this, action, showToast, delay] { services_.perform(action, showToast, delay); });
}

void AllInOneCaptureHUDController::openRecordTool()
{
    hide();
    services_.openTool(ToolID::recordScreen);
}

void AllInOneCaptureHUDController::openHistory()
{
    hide();
    services_.showHistory();
}

// The bar goes first, and the toast appears just when the callback reports that nothing was
// pinned.
void AllInOneCaptureHUDController::pinClipboard()
{
    hide();
    // The callback may run after the controller is gone, so it holds a guarded pointer and checks
    // it before use.
    services_.pinClipboardImage([self = QPointer(this)](bool pinned) {
        if (!self || pinned)
            return;
        StudioToastOptions options;
        options.duration = 2.4;
        self->studioToasts().show(
            self->l10n().localized(QStringLiteral("No image in clipboard")),
            self->l10n().localized(QStringLiteral("Copy an image first to pin it onto your screen.")),
            QStringLiteral("pin.slash"), ToolTheme::forKey(ToolThemeKey::screenshot), options);
    });
}

void AllInOneCaptureHUDController::openImageFile()
{
    hide();
    // The file dialog runs its own loop; the bar's click is over by then.
    QTimer::singleShot(0, this, [this] { services_.openImage(); });
}

// Leaves the bar open, unlike the other buttons' actions.
void AllInOneCaptureHUDController::toggleDesktopIcons() { desktopIcons().toggle(); }

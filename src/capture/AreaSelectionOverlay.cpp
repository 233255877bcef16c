/*
 * Runs an area selection across all screens and answers through a future. selectArea creates a
 * session, which shows one window per frozen screen picture and listens for a finished drag or the
 * cancel key. Both paths meet in finish, which takes the overlay down, resolves the promise and
 * schedules the session's deletion.
 */
#include "capture/AreaSelectionOverlay.h"

#include "platform/DisplayIdentity.h"
#include "capture/AreaSelectionGeometry.h"
#include "capture/AreaSelectionWindow.h"
#include "capture/NativePointerButtons.h"
#include "capture/OverlayKeyboard.h"
#include "capture/OverlayWindows.h"
#include "services/localization/LocalizationCenter.h"

#include <QGuiApplication>
#include <QPointer>
#include <QPromise>
#include <QScreen>

#include <memory>
#include <vector>

namespace {

using Outcome = std::optional<AreaSelectionResult>;

class AreaSelectionSession;

// The QPointer turns null by itself if the session is destroyed, so a stale pointer cannot block
// later selections.
QPointer<AreaSelectionSession>& runningSession()
{
    static QPointer<AreaSelectionSession> session;
    return session;
}

// One selection from start to answer: the windows of every screen, the keyboard
// and the promise. It deletes itself once answered.
class AreaSelectionSession : public QObject {
public:
    explicit AreaSelectionSession(const QString& promptText)
    {
        promise_.start();
        const QString cancelHint = localized(QStringLiteral("Esc to cancel"));
        // The screens are captured before any overlay window is shown, so the overlays do not
        // appear in the pictures.
        for (auto& [screen, picture] : OverlayWindows::freezeScreens()) {
            auto window = std::make_unique<AreaSelectionWindow>(screen, std::move(picture), promptText,
                                                                cancelHint, &nativeButtons_);
            connect(window.get(), &AreaSelectionWindow::selectionFinished, this,
                    [this, target = window.get()](const QRectF& rect) { finishWithSelection(target, rect); });
            windows_.push_back(std::move(window));
        }
        for (const auto& window : windows_)
            window->show();
        // front() needs at least one window; selectArea turns away an empty screen list before
        // creating a session.
        keyboard_ = std::make_unique<OverlayKeyboard>(windows_.front().get(), [this] { finish(std::nullopt); });
    }

    QFuture<Outcome> future() { return promise_.future(); }

private:
    void finishWithSelection(AreaSelectionWindow* window, const QRectF& rect)
    {
        // A small drag ends the whole selection like a cancel: 23 × 200 gives nothing, 24 × 24
        // counts.
        if (!AreaSelectionGeometry::isLargeEnough(rect)) {
            finish(std::nullopt);
            return;
        }
        finish(AreaSelectionResult{DisplayIdentity::displayID(window->targetScreen()), rect});
    }

    void finish(const Outcome& outcome)
    {
        // The promise may be answered only once, so any later drag or key is ignored.
        if (finished_)
            return;
        finished_ = true;
        // Cleared before the promise resolves, so code reacting to the result can start another
        // selection.
        if (runningSession() == this)
            runningSession() = nullptr;
        keyboard_.reset();
        QList<QWidget*> shown;
        for (const auto& window : windows_)
            shown.append(window.get());
        OverlayWindows::hideAndSync(shown);
        promise_.addResult(outcome);
        promise_.finish();
        // This can run inside a signal from a window the session owns, so deletion waits for the
        // event loop.
        deleteLater();
    }

    // Declared before the windows, which hold its address, so it is destroyed after them.
    NativePointerButtons nativeButtons_;
    std::vector<std::unique_ptr<AreaSelectionWindow>> windows_;
    std::unique_ptr<OverlayKeyboard> keyboard_;
    QPromise<Outcome> promise_;
    bool finished_ = false;
};

} // namespace

QFuture<std::optional<AreaSelectionResult>> selectArea(const QString& promptText)
{
    // One selection at a time; a second request while one is open gets nothing.
    if (QGuiApplication::screens().isEmpty() || runningSession())
        return QtFuture::makeReadyFuture(Outcome());
    const QString shown
        = promptText.isEmpty() ? localized(QStringLiteral("Drag to select recording area · Esc to cancel")) : promptText;
    auto* session = new AreaSelectionSession(shown);
    runningSession() = session;
    return session->future();
}

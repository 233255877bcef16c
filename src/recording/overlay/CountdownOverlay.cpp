/*
 * Runs the self-timer and answers through a future. Each run creates a session that owns the
 * bubble, the keyboard handler, the timer and the promise; the timer running out or the keyboard
 * callback ends it, whichever comes first.
 */
#include "recording/overlay/CountdownOverlay.h"

#include "platform/FloatingPanelSystem.h"
#include "recording/overlay/CountdownBubble.h"
#include "recording/overlay/OverlayKeyboard.h"
#include "recording/overlay/OverlayWindows.h"
#include "services/theme/ThemeManager.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPromise>
#include <QScreen>
#include <QTimer>

#include <memory>

namespace {

// One countdown from start to answer; it deletes itself once answered.
class CountdownSession : public QObject {
public:
    CountdownSession(int seconds, QScreen* screen)
        : seconds_(seconds)
        , bubble_(std::make_unique<CountdownBubble>(seconds, ThemeManager::shared()))
    {
        promise_.start();
        OverlayWindows::prepare(bubble_.get());
        // Without a compositor the corners outside the disc would show black.
        if (!FloatingPanelSystem::create()->composites())
            bubble_->setMask(QRegion(bubble_->rect(), QRegion::Ellipse));
        QRect frame(QPoint(), bubble_->size());
        frame.moveCenter(screen->availableGeometry().center());
        bubble_->move(frame.topLeft());
        bubble_->show();
        keyboard_ = std::make_unique<OverlayKeyboard>(bubble_.get(), [this] { finish(false); });

        clock_.start();
        tick_.setTimerType(Qt::PreciseTimer);
        tick_.setInterval(33);
        connect(&tick_, &QTimer::timeout, this, &CountdownSession::advance);
        tick_.start();
    }

    QFuture<bool> future() { return promise_.future(); }

private:
    void advance()
    {
        // Measured from the clock and not by counting ticks, so delayed ticks don't lengthen the
        // countdown: 1200 ms into 3 seconds leaves 1.8, shown as 2.
        const double remaining = seconds_ - clock_.elapsed() / 1000.0;
        bubble_->setRemaining(remaining);
        if (remaining <= 0)
            finish(true);
    }

    void finish(bool ranOut)
    {
        // Only the first answer counts; a second one would add another result to the promise.
        if (finished_)
            return;
        finished_ = true;
        tick_.stop();
        keyboard_.reset();
        // The bubble is hidden before the promise is answered, so that whoever waits on the future
        // continues after the hide.
        OverlayWindows::hideAndSync({bubble_.get()});
        promise_.addResult(ranOut);
        promise_.finish();
        // Deferred because this can run inside the timeout signal of tick_, a member that
        // immediate deletion would destroy.
        deleteLater();
    }

    int seconds_;
    std::unique_ptr<CountdownBubble> bubble_;
    std::unique_ptr<OverlayKeyboard> keyboard_;
    QElapsedTimer clock_;
    QTimer tick_;
    QPromise<bool> promise_;
    bool finished_ = false;
};

} // namespace

QFuture<bool> CountdownOverlay::run(int seconds)
{
    if (seconds < 1)
        return QtFuture::makeReadyFuture(true);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen && !QGuiApplication::screens().isEmpty())
        screen = QGuiApplication::screens().constFirst();
    if (!screen)
        return QtFuture::makeReadyFuture(false);
    // Nobody holds the session pointer; it lives until finish() and the future stays usable
    // afterwards.
    return (new CountdownSession(seconds, screen))->future();
}

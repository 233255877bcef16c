#include "capture/CountdownOverlay.h"

#include "platform/CaptureInputWatch.h"
#include "platform/FloatingPanelSystem.h"
#include "platform/GlobalInputMonitor.h"
#include "capture/CountdownBubble.h"
#include "capture/OverlayWindows.h"
#include "services/theme/ThemeManager.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPromise>
#include <QScreen>
#include <QTimer>

#include <memory>

namespace {

bool isEscape(const QEvent* event)
{
    return (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
        && static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape;
}

// One countdown from start to answer; it deletes itself once answered. It
// takes no keyboard: Escape is seen in our own windows by an application
// filter (which swallows it) and in other clients by the global monitor
// (which only observes), so every other key reaches its window.
class CountdownSession : public QObject {
public:
    CountdownSession(int seconds, QScreen* screen)
        : remaining_(seconds)
        , bubble_(std::make_unique<CountdownBubble>(seconds, ThemeManager::shared()))
        , input_(this)
    {
        promise_.start();
        OverlayWindows::prepare(bubble_.get());
        // Without a compositor the corners outside the rounded square would show black.
        if (!FloatingPanelSystem::create()->composites())
            bubble_->setMask(bubble_->shapeRegion());
        QRect frame(QPoint(), bubble_->size());
        frame.moveCenter(screen->availableGeometry().center());
        bubble_->move(frame.topLeft());
        bubble_->show();

        input_.start([] { return GlobalInputMonitor::create(); },
                     [this](GlobalInputMonitor& monitor) {
                         connect(&monitor, &GlobalInputMonitor::escapePressed, this, [this] { finish(false); });
                     });

        // Each step ends a whole second after the start, so the steps do not drift.
        clock_.start();
        step_.setSingleShot(true);
        step_.setTimerType(Qt::PreciseTimer);
        connect(&step_, &QTimer::timeout, this, &CountdownSession::advance);
        scheduleStep();
    }

    QFuture<bool> future() { return promise_.future(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!isEscape(event))
            return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::KeyPress)
            QTimer::singleShot(0, this, [this] { finish(false); });
        event->accept();
        return true;
    }

private:
    void scheduleStep()
    {
        const qint64 due = qint64(++stepsShown_) * 1000;
        step_.start(int(std::max<qint64>(due - clock_.elapsed(), 0)));
    }

    void advance()
    {
        if (--remaining_ <= 0) {
            finish(true);
            return;
        }
        bubble_->setValue(remaining_);
        scheduleStep();
    }

    void finish(bool ranOut)
    {
        if (finished_)
            return;
        finished_ = true;
        step_.stop();
        input_.stop();
        OverlayWindows::hideAndSync({bubble_.get()});
        if (!ranOut)
            return answer(false);
        // Without a compositor the windows beneath keep the bubble's pixels
        // until they repaint, ours once this loop takes up their expose
        // events: what comes next would capture the bubble it just took away.
        QTimer::singleShot(repaintAllowanceMs, this, [this] { answer(true); });
    }

    void answer(bool ranOut)
    {
        promise_.addResult(ranOut);
        promise_.finish();
        deleteLater();
    }

    static constexpr int repaintAllowanceMs = 150;

    int remaining_;
    int stepsShown_ = 0;
    std::unique_ptr<CountdownBubble> bubble_;
    CaptureInputWatch input_;
    QElapsedTimer clock_;
    QTimer step_;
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
    return (new CountdownSession(seconds, screen))->future();
}

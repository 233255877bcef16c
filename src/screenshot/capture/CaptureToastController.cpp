/*
 * Runs the capture toast from request to dismissal. show() stamps the request with a new token and
 * gets a thumbnail, at once or from a worker; presentPanel() then puts a fresh card into the one
 * reused panel, places it and starts the countdown. Steps that can arrive late compare their token
 * with toastToken_, so what belongs to a replaced toast drops out. The card reports back through
 * callbacks, and hovering stops or restarts the countdown.
 */
#include "screenshot/capture/CaptureToastController.h"

#include "platform/FloatingPanelSystem.h"
#include "screenshot/capture/CaptureToastLayout.h"
#include "screenshot/capture/CaptureToastPanel.h"
#include "screenshot/capture/CaptureToastView.h"
#include "screenshot/capture/ScreenCaptureHelper.h"
#include "services/futures/ThenWhileAlive.h"
#include "services/futures/WaitingWork.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/ThemeManager.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QtConcurrent>

#include <cmath>

namespace {

// Shown at its pixel size: one image pixel is one logical pixel.
QPixmap thumbnailPixmap(const QImage& thumbnail)
{
    QPixmap pixmap = QPixmap::fromImage(thumbnail);
    // A pixmap takes over the image's pixel ratio; at a ratio of 2, 160 pixels would measure only
    // 80 logical ones.
    pixmap.setDevicePixelRatio(1);
    return pixmap;
}

int milliseconds(double seconds) { return int(std::lround(seconds * 1000)); }

} // namespace

CaptureToastController::CaptureToastController(ThemeManager& themeManager, LocalizationCenter& l10n,
                                               std::unique_ptr<FloatingPanelSystem> windowSystem, QObject* parent)
    : QObject(parent)
    , themeManager_(themeManager)
    , l10n_(l10n)
    , windowSystem_(std::move(windowSystem))
{
    hideWorkItem_.setSingleShot(true);
    // Qt's default coarse timer may be off by about 5 percent, some 225 ms of a 4.5 s countdown.
    hideWorkItem_.setTimerType(Qt::PreciseTimer);
    // hideToken_ is read when the timer fires, so this one connection serves each later countdown.
    connect(&hideWorkItem_, &QTimer::timeout, this, [this] { dismissIfCurrent(hideToken_); });
}

CaptureToastController::~CaptureToastController() = default;

CaptureToastController& CaptureToastController::shared()
{
    // Built on the first call and not deleted, so no widget is destroyed during static cleanup,
    // after the application object has gone.
    static auto* controller = new CaptureToastController(ThemeManager::shared(), LocalizationCenter::shared(),
                                                         FloatingPanelSystem::create());
    return *controller;
}

// Null once the toast is hidden, although toastPanel() still returns the kept panel.
QWidget* CaptureToastController::panel() const { return panel_ && panel_->isVisible() ? panel_.get() : nullptr; }

CaptureToastPanel* CaptureToastController::toastPanel() const { return panel_.get(); }

CaptureToastView* CaptureToastController::view() const { return panel_ ? panel_->card() : nullptr; }

void CaptureToastController::show(const QImage& image, const QString& title, const QString& subtitle,
                                  Action onSavePNG, Action onPin, Action onTap)
{
    // The card on screen stays until the new one replaces it.
    hideWorkItem_.stop();
    // Replaced before any thumbnail is ready: from here on, the earlier toast's scaling, queued
    // dismissal and hover reports no longer match.
    const QUuid token = QUuid::createUuid();
    toastToken_ = token;
    const Pending pending{title, subtitle, std::move(onSavePNG), std::move(onPin), std::move(onTap)};

    // Without an image the pixmap stays null, which makes the card draw its symbol instead.
    if (image.isNull()) {
        presentPanel(token, pending, {});
        return;
    }
    if (CaptureToastLayout::thumbnailsAtOnce(image.size())) {
        presentPanel(token, pending,
                     thumbnailPixmap(ScreenCaptureHelper::thumbnail(image, CaptureToastLayout::thumbnailPixels)));
        return;
    }
    // A large picture is scaled on a worker; a newer toast by then makes it stale.
    auto scaled =
        runComputing([image] { return ScreenCaptureHelper::thumbnail(image, CaptureToastLayout::thumbnailPixels); });
    thenWhileAlive(scaled, this, [this, token, pending](const QImage& thumbnail) {
        presentPanel(token, pending, thumbnailPixmap(thumbnail));
    });
}

// Wraps an action so the toast is hidden before it runs. An action that shows a new toast
// therefore keeps it on screen; the other order would hide the new one. An empty action stays
// empty.
CaptureToastController::Action CaptureToastController::hidingFirst(Action action)
{
    if (!action)
        return {};
    // The guarded pointer lets the action still run when the controller has been destroyed.
    return [self = QPointer<CaptureToastController>(this), action = std::move(action)] {
        if (self)
            self->hide();
        action();
    };
}

void CaptureToastController::presentPanel(const QUuid& token, const Pending& pending, const QPixmap& thumbnail)
{
    // A scaling result whose toast was replaced while the worker ran ends here.
    if (token != toastToken_)
        return;
    // Chosen once per presentation and kept, so a later change of theme or language resizes the
    // card on the same screen even if the pointer has moved to another.
    visibleFrame_ = chooseVisibleFrame();

    const QPointer<CaptureToastController> self(this);
    CaptureToastView::Callbacks callbacks;
    callbacks.onSavePNG = hidingFirst(pending.onSavePNG);
    callbacks.onPin = hidingFirst(pending.onPin);
    callbacks.onTap = hidingFirst(pending.onTap ? pending.onTap : Action([] {}));
    callbacks.onClose = [self] {
        if (self)
            self->hide();
    };
    // A card that has been replaced no longer speaks for the toast on screen.
    callbacks.onHoverChange = [self, token](bool inside) {
        // Otherwise a replaced card's leave event would cut the new toast's 4.5 s down to 2 s.
        if (self && self->toastToken_ == token)
            self->hoverChanged(inside);
    };

    const bool offersActions = bool(pending.onSavePNG) || bool(pending.onPin);
    CaptureToastView::Content content{CaptureToastLayout::minimumSize(offersActions), thumbnail, pending.title,
                                      pending.subtitle, bool(pending.onSavePNG), bool(pending.onPin)};
    auto* view = new CaptureToastView(std::move(content), std::move(callbacks), themeManager_, l10n_);
    // The replaced card can live until the current event is done, so its size changes must not
    // move the panel of its successor.
    connect(view, &CaptureToastView::fittingSizeChanged, this, [this, token] {
        if (token == toastToken_)
            layOutPanel();
    });

    if (!panel_)
        panel_.reset(new CaptureToastPanel(*windowSystem_));
    // The order matters: layOutPanel() measures the card the panel holds, and the geometry is set
    // before the panel appears, so it does not show up at the previous toast's place.
    panel_->setCard(view);
    layOutPanel();
    panel_->present();
    scheduleHide(CaptureToastLayout::displaySeconds);
}

QRect CaptureToastController::chooseVisibleFrame() const
{
    // Null when the pointer is on no screen; the primary screen, the first listed and finally a
    // fixed 1280 × 800 area stand in.
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen && !QGuiApplication::screens().isEmpty())
        screen = QGuiApplication::screens().constFirst();
    return screen ? screen->availableGeometry() : CaptureToastLayout::noScreenFrame;
}

void CaptureToastController::layOutPanel()
{
    CaptureToastView* content = view();
    if (!content)
        return;
    const QSize minimum = content->content().minimumSize;
    const QSize fitting = content->fittingSize();
    // Width comes first because the height of wrapped text depends on it.
    const int width = CaptureToastLayout::panelWidth(minimum.width(), fitting.width(), visibleFrame_);
    const int height = CaptureToastLayout::panelHeight(minimum.height(), content->fittingHeight(width));
    panel_->setGeometry(CaptureToastLayout::panelFrame(visibleFrame_, QSize(width, height)));
}

void CaptureToastController::scheduleHide(double seconds)
{
    hideWorkItem_.stop();
    // Ties the countdown to the toast now current; restarting replaces any countdown still
    // running.
    hideToken_ = toastToken_;
    hideWorkItem_.start(milliseconds(seconds));
}

void CaptureToastController::dismissIfCurrent(const QUuid& token)
{
    // The token is compared when the queued call runs, not when the timer fires, so a show() that
    // gets in between keeps its toast up.
    QMetaObject::invokeMethod(
        this,
        [this, token] {
            if (token == toastToken_)
                hide();
        },
        Qt::QueuedConnection);
}

void CaptureToastController::hide()
{
    hideWorkItem_.stop();
    if (!panel_)
        return;
    // This can be reached from the card's own click handler, so the card is only hidden here and
    // released later.
    panel_->hide();
    // The content goes on the next turn, unless a toast was presented meanwhile.
    QTimer::singleShot(0, this, [this] {
        if (panel_ && !panel_->isVisible())
            panel_->setCard(nullptr);
    });
}

void CaptureToastController::hoverChanged(bool inside)
{
    if (inside) {
        hideWorkItem_.stop();
        return;
    }
    // Hiding a panel under the pointer can itself bring a leave event, which must not start the
    // timer again.
    if (panel_ && panel_->isVisible())
        scheduleHide(CaptureToastLayout::afterHoverSeconds);
}

/*
 * Connects the panel's module to the two drawn cards. setState() stores the new state and calls
 * refresh(), which builds a render model, picks the width from the font scale and hands both to
 * the card together with its callbacks. Button presses come back through those callbacks, which
 * either call the module's functions or write its bindings. Expansion and the pending force-quit
 * mode live in the bindings and not in the view, so a refresh has to follow each write before the
 * card shows it.
 */
#include "menubar/MenuBarCardViews.h"

#include "menubar/MenuBarBatteryCardWidget.h"
#include "menubar/MenuBarPanelConstants.h"
#include "menubar/MenuBarRunningAppsCardWidget.h"

#include <QEasingCurve>
#include <QCoreApplication>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

double menuBarCardWidth(double fontScale)
{
    // The scale picks the font size whose panel the card fills.
    const AppFontSize size = fontScale < 0.94 ? AppFontSize::small
        : fontScale > 1.07                    ? AppFontSize::large
                                              : AppFontSize::medium;
    return menuBarPanelMetrics(size).innerWidth;
}

namespace {

// The layout belongs to the view it is installed on. Without margins or spacing the card fills the
// view exactly, so the view's size is the card's size.
QVBoxLayout* hostLayout(QWidget* view, QWidget* card)
{
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(card);
    return layout;
}

} // namespace

// The services are held by reference and read again on each refresh, so they must outlive the
// view.
MenuBarRunningAppsCardView::MenuBarRunningAppsCardView(Module module, QWidget* parent,
                                                       MenuBarRenderServices& services)
    : QWidget(parent), module_(std::move(module)), services_(services), card_(new MenuBarRunningAppsCardWidget(this))
{
    hostLayout(this, card_);
}

void MenuBarRunningAppsCardView::setState(State state)
{
    state_ = std::move(state);
    refresh();
}

void MenuBarRunningAppsCardView::refresh()
{
    // Unlike the module's plain callbacks, the bindings are called without a check: both need a
    // get function, since calling an empty std::function throws.
    const MenuBarRunningAppsRenderModel model = makeRunningAppsRenderModel(
        state_.apps, state_.memSnapshot, state_.isRefreshing, state_.hasCompletedInitialLoad, state_.useForceAll,
        module_.isExpanded.get(), module_.pendingForceQuitMode.get(), state_.protectedKeys,
        state_.lastExternalAppPID, services_);
    const double width = menuBarCardWidth(state_.fonts.scale);
    MenuBarRunningAppsCardWidget::Actions actions;
    // The callbacks capture the view and look up the module's function at the click, so a function
    // that was left empty makes the button do nothing.
    actions.onBatchQuit = [this](MenuBarForceQuitMode mode, bool force) {
        if (module_.onBatchQuit)
            module_.onBatchQuit(mode, force);
    };
    actions.onCancelPendingForceQuit = [this] { cancelPendingForceQuit(); };
    actions.onConfirmPendingForceQuit = [this] { confirmPendingForceQuit(); };
    actions.onOpenManage = [this] {
        if (module_.onOpenManage)
            module_.onOpenManage();
    };
    actions.onToggleExpand = [this] { toggleExpand(); };
    actions.onToggleProtected = [this](const RunningAppInfo& app) {
        if (module_.onToggleProtected)
            module_.onToggleProtected(app);
    };
    actions.onQuitApp = [this](const RunningAppInfo& app, bool force) {
        if (module_.onQuitApp)
            module_.onQuitApp(app, force);
    };
    card_->update(model, state_.fonts.scale, state_.colorScheme == ColorScheme::dark, width, std::move(actions));
    setFixedWidth(int(width));
}

void MenuBarRunningAppsCardView::cancelPendingForceQuit()
{
    // Cleared before the refresh, which reads this binding to build the model.
    module_.pendingForceQuitMode.set(std::nullopt);
    refresh();
}

void MenuBarRunningAppsCardView::confirmPendingForceQuit()
{
    // A copy of the mode is taken, so the value passed on does not depend on the binding later.
    // With nothing pending, a repeated confirmation ends here without quitting anything.
    const std::optional<MenuBarForceQuitMode> pending = module_.pendingForceQuitMode.get();
    if (!pending)
        return;
    if (module_.onBatchQuit)
        module_.onBatchQuit(*pending, true);
    module_.pendingForceQuitMode.set(std::nullopt);
    refresh();
}

void MenuBarRunningAppsCardView::toggleExpand()
{
    // The old height has to be read before the toggle and the refresh, which can change it; it is
    // where the animation starts.
    const int from = card_->height();
    module_.isExpanded.set(!module_.isExpanded.get());
    refresh();
    animateHeight(from);
    if (module_.isExpanded.get() && module_.onExpandRefresh)
        module_.onExpandRefresh();
}

void MenuBarRunningAppsCardView::animateHeight(int from)
{
    // The target comes from the content, as the card's actual height may not have followed the new
    // model yet.
    const int to = int(std::ceil(card_->intrinsicHeight()));
    if (!heightAnimation_) {
        // Created on the first toggle and reused afterwards, so the signals are connected once.
        heightAnimation_ = new QVariantAnimation(this);
        heightAnimation_->setDuration(160);
        heightAnimation_->setEasingCurve(QEasingCurve::OutCubic);
        connect(heightAnimation_, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { setFixedHeight(value.toInt()); });
        // Each step fixes the view's height. Once the run ends the limits are lifted, or the view
        // could no longer follow later changes of its content.
        connect(heightAnimation_, &QVariantAnimation::finished, this, [this] {
            setMinimumHeight(0);
            setMaximumHeight(QWIDGETSIZE_MAX);
        });
    }
    heightAnimation_->stop();
    // Nothing to animate when the card had no height yet, the height stays the same or the view is
    // not on screen.
    if (from <= 0 || from == to || !isVisible())
        return;
    heightAnimation_->setStartValue(from);
    heightAnimation_->setEndValue(to);
    heightAnimation_->start();
}

MenuBarBatteryCardView::MenuBarBatteryCardView(Module module, QWidget* parent, MenuBarRenderServices& services)
    : QWidget(parent), module_(std::move(module)), services_(services), card_(new MenuBarBatteryCardWidget(this))
{
    hostLayout(this, card_);
}

void MenuBarBatteryCardView::setState(State state)
{
    state_ = std::move(state);
    refresh();
}

void MenuBarBatteryCardView::refresh()
{
    const MenuBarBatteryRenderModel model = makeBatteryRenderModel(state_.snap, state_.alertSummaryText, services_);
    const double width = menuBarCardWidth(state_.fonts.scale);
    // The callbacks are handed over with each refresh, while the module's functions are checked
    // when a button is pressed.
    card_->update(
        model, state_.fonts.scale, state_.colorScheme == ColorScheme::dark, width,
        [this] {
            if (module_.onRefresh)
                module_.onRefresh();
        },
        [this] { openSettings(); });
    setFixedWidth(int(width));
}

// The last step is queued on the event loop with qApp as its context and its own copy of the
// function, so it still runs if closing the panel destroys this view.
void MenuBarBatteryCardView::openSettings()
{
    if (module_.openSettings)
        module_.openSettings();
    if (module_.dismissPopover)
        module_.dismissPopover();
    // After the panel has gone, so the settings window keeps the focus.
    if (module_.activateApplication)
        QTimer::singleShot(0, qApp, module_.activateApplication);
}

/*
 * Builds the popover's contents and governs how long they live. MenuBarPanel stays in the window,
 * while the body with the header, banners, tiles and cards is mounted just before a showing and
 * removed after a hide, when the caches are emptied too. The body takes its texts, fonts and
 * colours at construction, so a change of language, font size or theme replaces it whole. Work
 * that could delete the body during one of its own events is queued. Clicks inside the body come
 * back to the panel through the callbacks that mount() fills in.
 */
#include "menubar/panel/MenuBarPanel.h"

#include "framework/ToolIDs.h"
#include "navigation/AppNavigation.h"
#include "navigation/MainWindows.h"
#include "monitors/BatteryMonitorController.h"
#include "menubar/MenuBarPopoverWindow.h"
#include "menubar/MenuBarRenderCache.h"
#include "monitors/RunningAppsManager.h"
#include "menubar/panel/MenuBarBanners.h"
#include "menubar/panel/MenuBarQuickActions.h"
#include "menubar/panel/MenuBarUtilitiesModule.h"
#include "platform/x11/X11Connection.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/ThemeManager.h"
#include "tools/disk/store/FreeUpSpaceStore.h"
#include "ui/controls/AppIconImage.h"
#include "ui/controls/RoundedSurface.h"
#include "ui/controls/StudioButton.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int iconSide = 24;
// How long dismissAndRun() waits after closing the panel before it runs the action.
constexpr int dismissDelayMs = 65;

// Draws the icon in device pixels and labels it with the ratio at the end. At a ratio of 1.5 the
// image is 36 pixels wide with corners of radius 9, and shows as 24 wide with radius 6.
QPixmap headerIcon(double ratio)
{
    const int side = int(std::ceil(iconSide * ratio));
    QImage icon = appIconImage(side);
    QImage clipped(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the corners outside the clip path are never
    // painted, so they have to be cleared first.
    clipped.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is changed and converted.
        QPainter painter(&clipped);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(RoundedSurface::path(QRectF(0, 0, side, side), 6 * ratio));
        painter.drawImage(0, 0, icon);
    }
    // Set only after painting, so the coordinates above are plain pixels.
    clipped.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(clipped);
}

// The panel's own background and its hairline edge.
QColor panelFill(ColorScheme scheme) { return scheme == ColorScheme::dark ? QColor(38, 38, 42) : QColor(246, 246, 248); }
// The last number is the alpha: about 15% white on dark and 18% black on light, so the edge tints
// whatever lies under it.
QColor panelEdge(ColorScheme scheme)
{
    return scheme == ColorScheme::dark ? QColor(255, 255, 255, 38) : QColor(0, 0, 0, 46);
}

} // namespace

MenuBarHeaderRow::MenuBarHeaderRow(double fontScale, ThemeManager& theme, LocalizationCenter& l10n,
                                   std::function<void()> openMainAppWindow, QWidget* parent)
    : QWidget(parent), title_(new QLabel(this))
{
    setObjectName(QStringLiteral("MenuBarHeaderRow"));
    auto* icon = new QLabel(this);
    icon->setPixmap(headerIcon(devicePixelRatioF()));
    icon->setFixedSize(iconSide, iconSide);
    // The title is shown as written, even if a translation contains something that looks like
    // markup.
    title_->setTextFormat(Qt::PlainText);
    title_->setText(l10n.localized(BRIMORA_TEXT("Brimora Studio")));
    title_->setFont(MenuBarFontSet::cached(fontScale).cardTitleBold);
    title_->setWordWrap(false);
    const QString open = l10n.localized(BRIMORA_TEXT("Open Window"));
    openWindow_ = new StudioButton(open, StudioPrimaryButtonStyle{ToolTheme::accent(), false}, theme, this);
    openWindow_->setControlSize(StudioControlSize::small);
    openWindow_->setToolTip(open);
    // The callback is moved into the connection and lives as long as it does. An empty one makes
    // the button do nothing.
    connect(openWindow_, &QAbstractButton::clicked, this, [action = std::move(openMainAppWindow)] {
        if (action)
            action();
    });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    layout->addWidget(title_, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    // Keeps a gap before the button when the stretch has shrunk to nothing.
    layout->addSpacing(8);
    layout->addWidget(openWindow_, 0, Qt::AlignVCenter);
}

// Scheme, scale and metrics are read once, and the sections are built from them. Nothing here
// follows a later change: the panel makes a new body instead.
MenuBarPanelBody::MenuBarPanelBody(MenuBarSectionServices services, Actions actions, QWidget* parent)
    : QWidget(parent), scheme_(services.theme.preferredColorScheme())
{
    setObjectName(QStringLiteral("MenuBarPanelBody"));
    const double scale = services.theme.fontScale();
    const MenuBarPanelMetrics metrics = menuBarPanelMetrics(services.theme.fontSize());
    const MenuBarFontSet& fonts = MenuBarFontSet::cached(scale);
    const MenuBarModuleServices& modules = services.modules;
    header_ = new MenuBarHeaderRow(scale, services.theme, services.l10n, actions.openMainAppWindow, this);
    // A section whose service is missing keeps a null pointer, which the loop at the end skips.
    if (modules.recording)
        recordingBanner_ =
            new MenuBarRecordingBannerModule(fonts, *modules.recording, services.theme, services.l10n, this);
    if (modules.dropShelf)
        stashBanner_ = new MenuBarStashBannerModule(fonts, actions.dismissMenuBar, *modules.dropShelf, services.theme,
                                                    services.l10n, this);
    if (modules.pins)
        pinnedBanner_ = new MenuBarPinnedBannerModule(fonts, *modules.pins, services.theme, services.l10n, this);
    if (modules.keepAwake)
        keepAwakeBanner_ = new MenuBarKeepAwakeBannerModule(fonts, *modules.keepAwake, services.theme, services.l10n, this);
    const MenuBarQuickActionCalls calls{actions.openMainAppWindow, actions.dismissPopoverAndRun, actions.openTool};
    if (modules.recording)
        quickActions_ = new MenuBarQuickActionsModule(modules, calls, services.theme, services.l10n, this);
    if (modules.screenshots)
        captureStrip_ = new MenuBarCaptureEssentialsStrip(modules, calls, services.theme, services.l10n, this);
    // These two services are passed by reference and so must exist. The scratchpad and the QR code
    // services go in as pointers and do not decide whether the module is built.
    if (modules.keepAwake && modules.colorPicker)
        utilities_ = new MenuBarUtilitiesModule(
            fonts, actions.dismissMenuBar, std::nullopt, std::nullopt, scheme_,
            {*modules.keepAwake, *modules.colorPicker, modules.scratchpad, modules.qrCode},
            services.battery.hasBattery(), services.theme, services.l10n, this);
    // The callbacks are matched by position. The first four have the same type, so a swapped pair
    // would still compile and send clicks to the wrong place.
    middle_ = new MenuBarMiddleSectionsModule(
        services, scale, scheme_, metrics.middleMaxHeight,
        {actions.openMainAppWindow, actions.openRunningAppsTab, actions.dismissMenuBar, actions.openSettings,
         actions.openTool},
        this);
    // One missing service of the three leaves out the whole row of toggles.
    if (modules.lifecycle && modules.networkMonitor && modules.desktopHider)
        quickToggles_ = new MenuBarQuickTogglesModule(modules, services.theme, services.l10n, this);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setFixedHeight(1);
    // A plain line frame is drawn in the WindowText colour, so this gives the divider the same
    // tint as the panel's edge.
    QPalette palette = divider->palette();
    palette.setColor(QPalette::WindowText, panelEdge(scheme_));
    divider->setPalette(palette);
    footer_ = new MenuBarFooterRow(services.theme, services.l10n,
                                   {actions.dismissMenuBar, actions.openSettings, actions.quit}, this);

    // A banner with nothing to show is hidden and takes no room or spacing.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(menuBarPanelPadding, menuBarPanelPadding, menuBarPanelPadding, menuBarPanelPadding);
    layout->setSpacing(9);
    // The body always takes its layout's size hint, so it shrinks when a banner hides and grows
    // when one appears.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The order from top to bottom on the screen. Entries may be null.
    const std::initializer_list<QWidget*> sections{header_,       recordingBanner_, stashBanner_, pinnedBanner_,
                                                   keepAwakeBanner_, quickActions_,  captureStrip_, utilities_,
                                                   middle_,       quickToggles_,    divider,      footer_};
    for (QWidget* section : sections) {
        if (!section)
            continue;
        layout->addWidget(section);
        // A fixed width for each section, so a long text in one cannot widen the panel.
        section->setFixedWidth(metrics.innerWidth);
    }
}

void MenuBarPanelBody::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), panelFill(scheme_));
    painter.setPen(panelEdge(scheme_));
    // Moved in by half a pixel so that the one-pixel pen falls on whole pixels. Without it the
    // right and bottom lines would lie just outside the widget.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

MenuBarPanel::MenuBarPanel(Services services, MenuBarPopoverWindow& window)
    : QWidget(&window), services_(std::move(services)), window_(window)
{
    setObjectName(QStringLiteral("MenuBarPanel"));
    // Passes the body's size changes on to the window.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    window_.setContent(this);
    // The body before the window shows, as it gives the window its size; the
    // refreshes once the window is on its way to the screen, as the
    // running-apps scan reads the process table on this thread.
    window_.onBeforeShow = [this] {
        // A body still mounted from a hide that was quickly followed by a new showing is used
        // again.
        if (!body_)
            mount();
        QMetaObject::invokeMethod(this, &MenuBarPanel::refreshSections, Qt::QueuedConnection);
    };
    // The window is already visible in this case, so the refresh is made directly and not queued.
    window_.tracker().onVisibleNeedRemount = [this] { remountPopoverContent(); };
    window_.installEventFilter(this);
    LocalizationCenter& l10n = services_.sections.l10n;
    ThemeManager& theme = services_.sections.theme;
    // One rebuild answers all three signals, as the body holds text, sizes and colours fixed at
    // construction.
    connect(&l10n, &LocalizationCenter::effectiveLanguageChanged, this, &MenuBarPanel::rebuildIfMounted);
    connect(&theme, &ThemeManager::fontSizeChanged, this, &MenuBarPanel::rebuildIfMounted);
    connect(&theme, &ThemeManager::themeChanged, this, &MenuBarPanel::rebuildIfMounted);
}

QSize MenuBarPanel::sizeHint() const
{
    if (body_)
        return body_->sizeHint();
    // The clear placeholder while nothing is mounted.
    return {menuBarPanelMetrics(services_.sections.theme.fontSize()).panelWidth, 1};
}

// The callbacks capture this, which is sound because the body is the panel's child and is
// destroyed no later than the panel.
void MenuBarPanel::mount()
{
    MenuBarPanelBody::Actions actions;
    actions.openMainAppWindow = [this] { openMainAppWindow(); };
    actions.dismissPopoverAndRun = [this](std::function<void()> action) { dismissAndRun(std::move(action)); };
    actions.openRunningAppsTab = [this] { openRunningAppsTab(); };
    actions.dismissMenuBar = [this] { closeMenuBar(); };
    // These two are passed on as they are and may be empty. The footer checks them before calling.
    actions.openSettings = services_.openSettings;
    actions.quit = services_.quit;
    actions.openTool = [this](const QString& toolID) { services_.navigation.openTool(toolID, {}, std::nullopt); };
    body_ = new MenuBarPanelBody(services_.sections, std::move(actions), this);
    layout()->addWidget(body_);
    // A child added to a parent that is already visible stays hidden until it is shown, which
    // matters when a rebuild happens with the panel open.
    body_->show();
    updateGeometry();
}

// Deletes at once, which is possible because the caller is a queued call and not one of the body's
// own handlers. body_ has to read as null afterwards, since the next showing and sizeHint() go by
// it.
void MenuBarPanel::unmount()
{
    delete body_.data();
    updateGeometry();
}

// Mounts only if nothing is mounted, but refreshes in either case.
void MenuBarPanel::remountPopoverContent()
{
    if (!body_)
        mount();
    refreshSections();
}

void MenuBarPanel::refreshSections()
{
    services_.sections.runningApps.refresh(false);
    BatteryMonitorController& battery = services_.sections.battery;
    if (battery.hasBattery())
        battery.refresh(false, false);
}

// Also sets the times of the last refreshes back to zero, so the next showing does not start from
// the old ones.
void MenuBarPanel::purgeCaches()
{
    services_.sections.runningApps.setLastRefreshStartedAt(0);
    RunningAppsManager::purgeIconCaches();
    services_.sections.battery.setLastRefreshAt(0);
    emptyMenuBarRenderCaches();
}

// Queueing matters for another reason as well: the hide may come from a click on a button in the
// body, which must not be deleted while its handler is still running.
bool MenuBarPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Looked at on the next turn: a hide on the way to another showing keeps the body.
    if (watched == &window_ && event->type() == QEvent::Hide)
        QMetaObject::invokeMethod(this, &MenuBarPanel::handlePopoverHidden, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void MenuBarPanel::handlePopoverHidden()
{
    // The window was shown again before this queued call ran, so the body and the caches are still
    // in use.
    if (window_.isVisible())
        return;
    // The body goes first, so none of its widgets is left to draw while the caches are being
    // emptied.
    unmount();
    purgeCaches();
}

void MenuBarPanel::rebuildIfMounted()
{
    // Never from inside the body's own events: the footer's appearance button
    // changes the theme from its click.
    if (!body_ || rebuildPosted_)
        return;
    // Further signals before the posted call runs are merged into it, so a change of theme and
    // font size together costs one rebuild.
    rebuildPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the work, and also when there is nothing to rebuild. Left set, it
            // would block every later rebuild.
            rebuildPosted_ = false;
            // The panel may have been hidden and unmounted since the call was posted. The next
            // showing then builds a body with the new settings anyway.
            if (!body_)
                return;
            // The old body stays a child until the event loop deletes it. Hidden, it takes no room
            // in the layout beside the new one.
            body_->hide();
            body_->deleteLater();
            body_ = nullptr;
            mount();
        },
        Qt::QueuedConnection);
}

void MenuBarPanel::openMainAppWindow()
{
    services_.navigation.showMainWindow();
    closeMenuBar();
    // Once more after the panel has gone, so the Studio keeps the focus.
    QTimer::singleShot(0, qApp, [] { activateMainWindow(); });
}

// Runs the action with the panel off the screen: it hides the window, waits for the server to deal
// with that, and starts the action 65 ms later. Without an X connection only the delay remains.
void MenuBarPanel::dismissAndRun(std::function<void()> action)
{
    closeMenuBar();
    // A round trip: its reply comes after the server has handled the unmap.
    if (xcb_connection_t* c = X11::connection())
        X11::reply(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    // The timer belongs to qApp and the lambda owns the action, so it still runs after the body
    // that asked for it has been removed.
    QTimer::singleShot(dismissDelayMs, qApp, [action = std::move(action)] {
        if (action)
            action();
    });
}

void MenuBarPanel::openRunningAppsTab()
{
    // The tab is chosen before the page opens. The callback, if given, replaces the shared store
    // entirely.
    if (services_.selectRunningAppsTab)
        services_.selectRunningAppsTab();
    else
        FreeUpSpaceStore::shared().setTab(FreeUpSpaceStore::Tab::runningApps);
    openMainAppWindow();
    services_.navigation.openTool(ToolID::freeUpSpace, {}, QStringLiteral("Running Apps & RAM"));
    services_.sections.runningApps.refresh(false);
}

void MenuBarPanel::closeMenuBar()
{
    dismissMenuBarPopover();
    // The Hide event from this leads through eventFilter() to the unmounting. Hiding a window that
    // is already hidden sends no such event.
    window_.hide();
}

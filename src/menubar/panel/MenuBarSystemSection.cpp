/*
 * Builds the part of the menu bar panel that sums up memory and battery, switches between the Apps
 * and Battery tabs, and feeds the two cards. Free functions turn a reading into a MenuBarTint or a
 * text, and menuBarTintColor makes a colour of the tint. The strip and the switch are pushed their
 * state through setState and paint from the stored copy, while the two modules pull theirs: a
 * signal runs sync, which builds a whole new State for the card. In the running-apps module the
 * Alt key, watched between show and hide, decides whether a batch quit goes straight on or first
 * waits as pendingForceQuitMode_ for an answer.
 */
#include "menubar/panel/MenuBarSystemSection.h"

#include "monitors/BatteryMonitorController.h"
#include "menubar/MenuBarRunningAppsCardWidget.h"
#include "menubar/MenuBarTexts.h"
#include "monitors/RunningAppsManager.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "ui/controls/AltKeyState.h"
#include "ui/controls/RoundedSurface.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/icons/StudioIcons.h"
#include "ui/pages/StatusColors.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

QColor withOpacity(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// Symbols grow with the text beside them: an ascent of 12 gives 12.6, rounded up to 13. The result
// is a whole number, so the casts to int in setSymbol lose nothing.
double symbolSide(const QFont& font) { return std::ceil(QFontMetricsF(font).ascent() * 1.05); }

void setSymbol(QLabel* label, const QString& symbol, const QFont& font, const QColor& color)
{
    const double side = symbolSide(font);
    const double ratio = label->devicePixelRatioF();
    // Rendered in device pixels and then tagged with the ratio: a side of 13 at ratio 1.5 gives a
    // 20 pixel image that still takes up about 13 points. Without the tag it would be drawn too
    // large.
    QImage image = StudioIcons::image(symbol, int(std::ceil(side * ratio)), color);
    image.setDevicePixelRatio(ratio);
    label->setPixmap(QPixmap::fromImage(image));
    label->setFixedSize(int(side), int(side));
}

// The label's width is fixed from the text measured here, so a later change of text or font has to
// come through this function too; a plain setText would keep the old width.
void setText(QLabel* label, const QString& text, const QFont& font, const QColor& color)
{
    label->setText(text);
    label->setFont(font);
    // Starts from the label's own palette and replaces one role, so the other roles stay as they
    // were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    // One line, never shortened.
    label->setFixedWidth(int(std::ceil(QFontMetricsF(font).horizontalAdvance(text))) + 1);
}

// Passing the owner to the constructor installs the layout on it, so call this once per widget.
// Callers that want margins set them afterwards.
QHBoxLayout* row(QWidget* owner, int spacing)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QLabel* label(QWidget* parent)
{
    auto* l = new QLabel(parent);
    // Keeps Qt from guessing rich text, so characters that look like markup show as they are.
    l->setTextFormat(Qt::PlainText);
    return l;
}

// The strip's and the switch's background: primary faintly over a rounded shape.
void paintPlate(QWidget& widget, ColorScheme scheme, double radius, double fillDark, double fillLight)
{
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    // The hue comes from the widget and the scheme only chooses between the two opacities, so both
    // have to agree on dark or light.
    const QColor primary = StudioControlColors::primaryOf(widget);
    const bool dark = scheme == ColorScheme::dark;
    const QRectF rect = QRectF(widget.rect());
    RoundedSurface::fill(painter, rect, radius, {withOpacity(primary, dark ? fillDark : fillLight)});
    RoundedSurface::strokeInside(painter, rect, radius, withOpacity(primary, dark ? 0.10 : 0.08), 0.75);
}

} // namespace

QColor menuBarTintColor(MenuBarTint tint, const QWidget& widget, ColorScheme scheme)
{
    const QColor primary = StudioControlColors::primaryOf(widget);
    switch (tint) {
    case MenuBarTint::primary: return primary;
    case MenuBarTint::secondary: return StudioControlColors::secondary(primary, scheme);
    case MenuBarTint::tertiary: return withOpacity(primary, scheme == ColorScheme::dark ? 0.28 : 0.26);
    case MenuBarTint::red: return StatusColors::red(scheme);
    case MenuBarTint::orange: return StatusColors::orange(scheme);
    case MenuBarTint::green: return StatusColors::green(scheme);
    case MenuBarTint::memoryGreen: return QColor(52, 158, 56);
    }
    // The switch has no default, so a compiler can warn when a new tint lacks its case; this
    // return serves a value outside the enumerators.
    return primary;
}

MenuBarTint menuBarMemoryTint(const std::optional<SystemMemorySnapshot>& snapshot)
{
    // No reading is kept apart from a low one: the grey tint goes with the "--" text in the strip.
    if (!snapshot)
        return MenuBarTint::secondary;
    // Guards the division. A total of zero falls through to memoryGreen, as does a used share of
    // zero.
    if (snapshot->totalBytes > 0) {
        // Both sides are cast before dividing, as a whole-number division would drop the fraction.
        // With 16 GB in total, 15 used gives 0.9375 and red, 13 gives 0.8125 and orange, 12 gives
        // 0.75 and green.
        const double r = double(snapshot->usedBytes) / double(snapshot->totalBytes);
        if (r > 0) {
            if (r > 1 || r >= 0.9)
                return MenuBarTint::red;
            if (r >= 0.8)
                return MenuBarTint::orange;
        }
    }
    return MenuBarTint::memoryGreen;
}

// The first test handles external power and the next two handle running on battery. Plugged in at
// 60 % without charging is orange, while plugged in at 100 % is green.
MenuBarTint menuBarBatteryTint(const BatterySnapshot& s)
{
    const int p = s.currentPercent;
    if (s.externalConnected && !s.fullyCharged && p < 100 && !s.isCharging)
        return MenuBarTint::orange;
    // Has to come before the test for 50, which 15 % would pass as well. Unlike that one it
    // doesn't look at isCharging.
    if (!s.externalConnected && p <= 20)
        return MenuBarTint::red;
    // The bound is exclusive: 49 % is orange and 50 % falls through to green.
    if (!s.externalConnected && !s.isCharging && p < 50)
        return MenuBarTint::orange;
    return MenuBarTint::green;
}

MenuBarTint menuBarTemperatureTint(double celsius)
{
    // The higher limit is tested first, since 41 would also pass the lower one. Both limits are
    // inclusive: 35.0 is orange, 34.9 secondary.
    if (celsius >= 40)
        return MenuBarTint::red;
    if (celsius >= 35)
        return MenuBarTint::orange;
    return MenuBarTint::secondary;
}

QString menuBarTemperatureText(double celsius, const QString& decimalSeparator)
{
    // An empty separator falls back to a point, so the digits never run together as "366°C".
    return formatOneDecimal(celsius, decimalSeparator.isEmpty() ? QStringLiteral(".") : decimalSeparator)
        + QStringLiteral("°C");
}

QString menuBarBatteryAlertSummary(const BatteryAlertSettings& settings, const LocalizationCenter& l10n)
{
    QStringList parts;
    // Only %1 is a place marker for arg; the percent sign after it stays in the text. The parts
    // keep this order whichever alerts are on, so with the temperature alert off the result reads
    // "≥ 80% · ≤ 20%".
    if (settings.chargeAlertEnabled)
        parts << QStringLiteral("≥ %1%").arg(settings.chargeAlertThreshold);
    if (settings.highTempAlertEnabled)
        parts << QStringLiteral("≥ %1°C").arg(settings.highTempThreshold);
    if (settings.lowBatteryAlertEnabled)
        parts << QStringLiteral("≤ %1%").arg(settings.lowBatteryThreshold);
    if (parts.isEmpty())
        return l10n.localized(BRIMORA_TEXT("Off"));
    return parts.join(QStringLiteral(" · "));
}

// The labels take the two item widgets as parents, so the items must be built first. Members are
// initialised in the order the class declares them, so memoryItem_ and batteryItem_ have to stay
// declared ahead of their labels.
MenuBarSystemSummaryStrip::MenuBarSystemSummaryStrip(LocalizationCenter& l10n, QWidget* parent)
    : QWidget(parent), l10n_(l10n), memoryItem_(new QWidget(this)), memoryIcon_(label(memoryItem_)),
      memoryText_(label(memoryItem_)), batteryItem_(new QWidget(this)), batteryIcon_(label(batteryItem_)),
      batteryText_(label(batteryItem_)), temperatureDot_(label(batteryItem_)), temperatureText_(label(batteryItem_))
{
    setObjectName(QStringLiteral("MenuBarSystemSummaryStrip"));
    auto* layout = row(this, 8);
    layout->setContentsMargins(10, 6, 10, 6);
    layout->addWidget(memoryItem_);
    // The stretch pushes the battery to the far edge, and the fixed spacing after it keeps a gap
    // when the strip is too narrow for the stretch to take any room.
    layout->addStretch(1);
    layout->addSpacing(6);
    layout->addWidget(batteryItem_);
    auto* memory = row(memoryItem_, 5);
    memory->addWidget(memoryIcon_);
    memory->addWidget(memoryText_);
    auto* battery = row(batteryItem_, 5);
    battery->addWidget(batteryIcon_);
    battery->addWidget(batteryText_);
    battery->addWidget(temperatureDot_);
    battery->addWidget(temperatureText_);
    // Gives the labels their first contents from the default state: no readings and no battery, so
    // the strip starts with the localized RAM word and "--" and a hidden battery item.
    setState(state_);
}

// Rewrites both items from the given state instead of comparing it with the last one, so it can be
// called at any time and in any order of changes. The tints are kept next to the labels for the
// accessors.
void MenuBarSystemSummaryStrip::setState(const State& state)
{
    state_ = state;
    const MenuBarFontSet& fonts = MenuBarFontSet::cached(state.fontScale);
    const ColorScheme scheme = state.colorScheme;
    const auto color = [&](MenuBarTint tint) { return menuBarTintColor(tint, *this, scheme); };

    memoryTint_ = menuBarMemoryTint(state.memSnapshot);
    setSymbol(memoryIcon_, QStringLiteral("memorychip.fill"), fonts.microSemibold, color(memoryTint_));
    const QString ram = l10n_.localized(BRIMORA_TEXT("RAM"));
    if (state.memSnapshot) {
        setText(memoryText_, ramSummaryText(state.memSnapshot->usedBytes, state.memSnapshot->totalBytes),
                fonts.captionSemiboldMono, color(MenuBarTint::primary));
        memoryItem_->setToolTip(ram + QStringLiteral(": ") + menuBarMemoryText(state.memSnapshot->usedBytes)
                                + QStringLiteral(" / ") + menuBarMemoryText(state.memSnapshot->totalBytes));
    } else {
        setText(memoryText_, ram + QStringLiteral(" --"), fonts.captionSemiboldMono, color(MenuBarTint::secondary));
        memoryItem_->setToolTip(ram);
    }

    // Each item is hidden on its own, while its text and tint below are still brought up to date.
    memoryItem_->setVisible(!state.cardShowsMemory);
    batteryItem_->setVisible(state.hasBattery && !state.cardShowsBattery);
    // The strip goes when neither item is left. Without a battery, cardShowsMemory alone is enough
    // to hide it.
    setVisible(!state.cardShowsMemory || (state.hasBattery && !state.cardShowsBattery));
    // Cleared before the branches, so a reading that has gone, or one without a temperature,
    // leaves no tint from the previous state.
    batteryTint_.reset();
    temperatureTint_.reset();
    const QString batteryWord = l10n_.localized(BRIMORA_TEXT("Battery"));
    // A battery can be present before its first reading: hasBattery shows the item, and the
    // missing snapshot makes it say "--".
    if (!state.batterySnapshot) {
        // These three may still hold the last reading, so they are hidden rather than left beside
        // the placeholder.
        batteryIcon_->hide();
        temperatureDot_->hide();
        temperatureText_->hide();
        setText(batteryText_, batteryWord + QStringLiteral(" --"), fonts.captionMediumMono,
                color(MenuBarTint::secondary));
        batteryItem_->setToolTip(QString());
    } else {
        const BatterySnapshot& snap = *state.batterySnapshot;
        batteryTint_ = menuBarBatteryTint(snap);
        // Undoes the hide of the branch above once a reading arrives.
        batteryIcon_->show();
        setSymbol(batteryIcon_, symbolName(snap), fonts.microSemibold, color(*batteryTint_));
        setText(batteryText_, formatText(l10n_.localized(BRIMORA_TEXT("Battery %d%%")), {qint64(snap.currentPercent)}),
                fonts.captionSemiboldMono, color(MenuBarTint::primary));
        // The dot only separates the charge from the temperature, so the two come and go together.
        temperatureDot_->setVisible(snap.temperatureCelsius.has_value());
        temperatureText_->setVisible(snap.temperatureCelsius.has_value());
        if (snap.temperatureCelsius) {
            temperatureTint_ = menuBarTemperatureTint(*snap.temperatureCelsius);
            setText(temperatureDot_, QStringLiteral("·"), fonts.captionMedium, color(MenuBarTint::tertiary));
            // The separator follows the locale of the battery texts: 36.6 reads "36,6°C" where
            // that locale uses a comma.
            setText(temperatureText_,
                    menuBarTemperatureText(*snap.temperatureCelsius, batteryTextLocale(l10n_).decimalPoint()),
                    fonts.captionSemiboldMono, color(*temperatureTint_));
        }
        batteryItem_->setToolTip(batteryWord + QStringLiteral(": ") + QString::number(snap.currentPercent)
                                 + QStringLiteral("%"));
    }
    // The plate is painted from state_.colorScheme, so the strip itself needs a repaint, not just
    // its labels.
    update();
}

void MenuBarSystemSummaryStrip::paintEvent(QPaintEvent*) { paintPlate(*this, state_.colorScheme, 8, 0.055, 0.045); }

MenuBarSystemSegment::MenuBarSystemSegment(MenuBarSystemTab tab, QWidget* parent) : QAbstractButton(parent), tab_(tab)
{
    setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus where it was in the panel.
    setFocusPolicy(Qt::NoFocus);
    // The width may grow to share the switch, while the height stays at what sizeHint gives.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Stores everything paintEvent and sizeHint read, so the segment itself knows neither the
// selection binding nor the alert state.
void MenuBarSystemSegment::setLook(const QString& title, const QString& symbol, bool selected,
                                   BatteryAlertBadgeSeverity badge, const QString& badgeText, double fontScale,
                                   ColorScheme scheme)
{
    title_ = title;
    symbol_ = symbol;
    selected_ = selected;
    badge_ = badge;
    badgeText_ = badgeText;
    fontScale_ = fontScale;
    scheme_ = scheme;
    // Painting uses title_; this keeps the text of the base button in step with it.
    setText(title);
    // An alert's text takes the place of the title, which can be read on the segment anyway.
    setToolTip(badgeText.isEmpty() ? title : badgeText);
    setAccessibleName(title);
    setAccessibleDescription(badge == BatteryAlertBadgeSeverity::none ? QString() : badgeText);
    // Title, badge and font scale all enter sizeHint, so the layout has to ask again.
    updateGeometry();
    update();
}

QSize MenuBarSystemSegment::sizeHint() const
{
    const QFont& font = MenuBarFontSet::cached(fontScale_).captionSemibold;
    const QFontMetricsF metrics(font);
    // Has to add up the same parts as contentWidth in paintEvent: symbol, gap of 5 and title, then
    // a gap of 5 and a dot of 7 for a badge. A side of 13 and a title of 40 make 58, or 70 with a
    // badge; the 12 added below leaves 6 on each side.
    double width = symbolSide(font) + 5 + metrics.horizontalAdvance(title_);
    if (badge_ != BatteryAlertBadgeSeverity::none)
        width += 5 + 7;
    return {int(std::ceil(width)) + 12, int(std::ceil(metrics.height() + 11))};
}

void MenuBarSystemSegment::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = scheme_ == ColorScheme::dark;
    const QRectF rect = QRectF(this->rect());
    if (selected_) {
        // Only the selected segment gets a surface; the other lets the plate of the switch show
        // through.
        RoundedSurface::fill(painter, rect, 7, {dark ? QColor(255, 255, 255, 36) : QColor(255, 255, 255, 235)});
        RoundedSurface::strokeInside(painter, rect, 7, dark ? QColor(255, 255, 255, 41) : QColor(0, 0, 0, 20), 0.75);
    }
    const QFont& font = MenuBarFontSet::cached(fontScale_).captionSemibold;
    const QColor ink = menuBarTintColor(selected_ ? MenuBarTint::primary : MenuBarTint::secondary, *this, scheme_);
    const QFontMetricsF metrics(font);
    const double side = symbolSide(font);
    const double titleWidth = metrics.horizontalAdvance(title_);
    const bool hasBadge = badge_ != BatteryAlertBadgeSeverity::none;
    const double contentWidth = side + 5 + titleWidth + (hasBadge ? 12 : 0);
    // Centres symbol, title and badge as one group, so the title moves left by 6 when a badge
    // appears. In a segment 100 wide, content of 58 starts at 21.
    double x = rect.center().x() - contentWidth / 2;
    const double cy = rect.center().y();
    StudioIcons::paint(painter, QRectF(x, cy - side / 2, side, side), symbol_, ink);
    x += side + 5;
    painter.setFont(font);
    painter.setPen(ink);
    // The extra point of width leaves room for rounding, as text drawn outside its rectangle is
    // clipped.
    painter.drawText(QRectF(x, rect.top(), titleWidth + 1, rect.height()), Qt::AlignVCenter | Qt::AlignLeft, title_);
    x += titleWidth + 5;
    if (hasBadge) {
        const QRectF dot(x, cy - 3.5, 7, 7);
        painter.setPen(Qt::NoPen);
        // Critical is red; each other severity that gets this far is orange.
        painter.setBrush(menuBarTintColor(
            badge_ == BatteryAlertBadgeSeverity::critical ? MenuBarTint::red : MenuBarTint::orange, *this, scheme_));
        painter.drawEllipse(dot);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(255, 255, 255, 115), 0.6));
        // Moved in by half the pen's 0.6, so the outline stays within the 7 point dot.
        painter.drawEllipse(dot.adjusted(0.3, 0.3, -0.3, -0.3));
    }
}

MenuBarSystemSegmentedControl::MenuBarSystemSegmentedControl(MenuBarBinding<MenuBarSystemTab> selectedTab,
                                                             LocalizationCenter& l10n,
                                                             std::function<void(MenuBarSystemTab)> onSelectTab,
                                                             QWidget* parent)
    : QWidget(parent), selectedTab_(std::move(selectedTab)), l10n_(l10n), onSelectTab_(std::move(onSelectTab)),
      apps_(new MenuBarSystemSegment(MenuBarSystemTab::apps, this)),
      battery_(new MenuBarSystemSegment(MenuBarSystemTab::battery, this))
{
    setObjectName(QStringLiteral("MenuBarSystemSegmentedControl"));
    auto* layout = row(this, 4);
    layout->setContentsMargins(3, 3, 3, 3);
    // Equal stretch factors let the two segments share the width, whatever the lengths of their
    // titles.
    layout->addWidget(apps_, 1);
    layout->addWidget(battery_, 1);
    // The segments don't keep a checked state of their own. A click reports the tab to select, and
    // restyle then marks the segment that matches the binding.
    for (MenuBarSystemSegment* segment : {apps_, battery_})
        connect(segment, &QAbstractButton::clicked, this, [this, segment] { select(segment->tab()); });
    restyle();
}

void MenuBarSystemSegmentedControl::setState(const BatteryAlertBadgeState& batteryAlert, double fontScale,
                                             ColorScheme scheme)
{
    batteryAlert_ = batteryAlert;
    fontScale_ = fontScale;
    scheme_ = scheme;
    // Reads the binding again as well. The switch doesn't watch it, so a selection changed from
    // elsewhere shows after the next setState or click.
    restyle();
}

MenuBarSystemSegment* MenuBarSystemSegmentedControl::segment(MenuBarSystemTab tab) const
{
    return tab == MenuBarSystemTab::apps ? apps_ : battery_;
}

void MenuBarSystemSegmentedControl::select(MenuBarSystemTab tab)
{
    // The binding is written before restyle reads it back, and the callback comes last, when the
    // switch already shows the new tab. A click on the tab already selected takes the same path.
    selectedTab_.set(tab);
    restyle();
    if (onSelectTab_)
        onSelectTab_(tab);
}

void MenuBarSystemSegmentedControl::restyle()
{
    const MenuBarSystemTab selected = selectedTab_.get();
    // Apps is given no badge; alerts belong to the battery segment alone.
    apps_->setLook(l10n_.localized(BRIMORA_TEXT("Apps")), QStringLiteral("memorychip"),
                   selected == MenuBarSystemTab::apps, BatteryAlertBadgeSeverity::none, QString(), fontScale_,
                   scheme_);
    QString badgeText;
    // The general text is only a fallback for an alert without a summary. Without an alert the
    // text stays empty, and setLook then uses the title as tooltip.
    if (batteryAlert_.severity != BatteryAlertBadgeSeverity::none)
        badgeText = batteryAlert_.summaryText(l10n_).value_or(l10n_.localized(BRIMORA_TEXT("Battery alert active")));
    battery_->setLook(l10n_.localized(BRIMORA_TEXT("Battery")), QStringLiteral("battery.100percent"),
                      selected == MenuBarSystemTab::battery, batteryAlert_.severity, badgeText, fontScale_, scheme_);
    update();
}

void MenuBarSystemSegmentedControl::paintEvent(QPaintEvent*) { paintPlate(*this, scheme_, 9, 0.06, 0.05); }

MenuBarRunningAppsModule::MenuBarRunningAppsModule(Services services, double fontScale, ColorScheme scheme,
                                                   MenuBarBinding<bool> isExpanded,
                                                   std::function<void()> openRunningAppsTab, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), fontScale_(fontScale), scheme_(scheme),
      isExpanded_(std::move(isExpanded)), openRunningAppsTab_(std::move(openRunningAppsTab)), cardView_(nullptr)
{
    setObjectName(QStringLiteral("MenuBarRunningAppsModule"));
    // Names the manager itself, not the services parameter, which has been moved from. The
    // callbacks below keep this reference, so the manager must outlive the card.
    RunningAppsManager& manager = services_.runningApps;
    MenuBarRunningAppsCardView::Module module;
    module.isExpanded = isExpanded_;
    // The pending question lives in this module and the card reads and writes it through this
    // pair, so hideEvent can drop it without asking the card.
    module.pendingForceQuitMode = {[this] { return pendingForceQuitMode_; },
                                   [this](const std::optional<MenuBarForceQuitMode>& mode) {
                                       pendingForceQuitMode_ = mode;
                                   }};
    module.onBatchQuit = [this](MenuBarForceQuitMode mode, bool force) { batchQuit(mode, force); };
    module.onOpenManage = [this] {
        // The opener may be empty, and calling an empty std::function would throw.
        if (openRunningAppsTab_)
            openRunningAppsTab_();
    };
    module.onToggleProtected = [&manager](const RunningAppInfo& app) { manager.toggleProtected(app); };
    module.onQuitApp = [&manager](const RunningAppInfo& app, bool force) { (void)manager.quit(app, force); };
    module.onExpandRefresh = [&manager] { manager.refresh(false); };
    cardView_ = new MenuBarRunningAppsCardView(std::move(module), this, services_.render);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cardView_);

    // The list has one element type, so the signals in it must share one signature; a signal with
    // other parameters needs a connect of its own.
    for (auto signal : {&RunningAppsManager::appsChanged, &RunningAppsManager::memorySnapshotChanged,
                        &RunningAppsManager::isRefreshingChanged, &RunningAppsManager::hasCompletedInitialLoadChanged,
                        &RunningAppsManager::protectedKeysChanged, &RunningAppsManager::lastExternalAppChanged})
        connect(&manager, signal, this, &MenuBarRunningAppsModule::sync);
    // The signals tell of later changes only, so the card gets its first contents here.
    sync();
}

MenuBarRunningAppsModule::~MenuBarRunningAppsModule()
{
    // A module destroyed while shown may not have passed through its hideEvent, so the filter
    // comes off here too.
    if (optionMonitorOn_)
        qApp->removeEventFilter(this);
}

bool MenuBarRunningAppsModule::altDownNow() const
{
    // Asks for the keys held at this moment; the modifiers Qt remembers from its last input event
    // could be out of date.
    const Qt::KeyboardModifiers modifiers =
        services_.liveModifiers ? services_.liveModifiers() : QGuiApplication::queryKeyboardModifiers();
    return modifiers.testFlag(Qt::AltModifier);
}

void MenuBarRunningAppsModule::sync()
{
    // Builds the complete state anew on each signal, so several signals in a row cost time but
    // can't leave the card half updated.
    const RunningAppsManager& manager = services_.runningApps;
    MenuBarRunningAppsCardView::State state;
    state.apps = manager.apps();
    state.memSnapshot = manager.memorySnapshot();
    state.isRefreshing = manager.isRefreshing();
    state.hasCompletedInitialLoad = manager.hasCompletedInitialLoad();
    // Either source is enough: isOptionPressed_ follows the events, and altDownNow catches a key
    // pressed without an event reaching the application.
    state.useForceAll = isOptionPressed_ || altDownNow();
    state.fonts = MenuBarFontSet::cached(fontScale_);
    state.colorScheme = scheme_;
    state.protectedKeys = manager.protectedKeys();
    state.lastExternalAppPID = manager.lastExternalAppPID();
    cardView_->setState(std::move(state));
}

void MenuBarRunningAppsModule::batchQuit(MenuBarForceQuitMode mode, bool confirmedForce)
{
    const auto bulkMode =
        mode == MenuBarForceQuitMode::all ? RunningAppsManager::BulkQuitMode::all : RunningAppsManager::BulkQuitMode::others;
    // Tested before Alt: with the key still down during the confirmation, the other order would
    // ask again instead of quitting.
    if (confirmedForce) {
        (void)services_.runningApps.bulkQuit(bulkMode, true, true);
        return;
    }
    if (isOptionPressed_ || altDownNow()) {
        // The card asks first; only its Force Quit goes on.
        pendingForceQuitMode_ = mode;
        // The pending mode isn't part of State, so the card has to be told to read it again
        // through its binding.
        cardView_->refresh();
        return;
    }
    (void)services_.runningApps.bulkQuit(bulkMode, false, true);
}

void MenuBarRunningAppsModule::setOptionPressed(bool pressed)
{
    // The event filter reports far more often than the key changes; without this test each report
    // would rebuild the card's state.
    if (pressed == isOptionPressed_)
        return;
    isOptionPressed_ = pressed;
    sync();
}

void MenuBarRunningAppsModule::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A key held since before the panel opened sends no new press, so the state is read once at
    // the start.
    setOptionPressed(altDownNow());
    // The flag pairs one installation with one removal, even if show events repeat.
    if (!optionMonitorOn_) {
        qApp->installEventFilter(this);
        optionMonitorOn_ = true;
    }
}

void MenuBarRunningAppsModule::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (optionMonitorOn_) {
        qApp->removeEventFilter(this);
        optionMonitorOn_ = false;
    }
    // An unanswered question ends with the panel, so the next opening doesn't start with it. It is
    // dropped before setOptionPressed, which may feed the card again.
    pendingForceQuitMode_.reset();
    setOptionPressed(false);
}

bool MenuBarRunningAppsModule::eventFilter(QObject* watched, QEvent* event)
{
    if (optionMonitorOn_) {
        // An empty result means the event says nothing about Alt, and the last known state stays.
        if (const std::optional<bool> alt = altHeldAfter(*event))
            setOptionPressed(*alt);
    }
    // The base class returns false, so the events are only watched and still reach their
    // receivers.
    return QWidget::eventFilter(watched, event);
}

MenuBarBatteryModule::MenuBarBatteryModule(BatteryMonitorController& monitor, MenuBarRenderServices& render,
                                           double fontScale, ColorScheme scheme, std::function<void()> dismissPopover,
                                           std::function<void()> openSettings, QWidget* parent)
    : QWidget(parent), monitor_(monitor), render_(render), fontScale_(fontScale), scheme_(scheme)
{
    setObjectName(QStringLiteral("MenuBarBatteryModule"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Asked once, here. Without a battery neither the card nor the connections are made, so sync
    // can't run with a null cardView_; the explicit hide keeps the module hidden when its parent
    // is shown.
    if (!monitor_.hasBattery()) {
        hide();
        return;
    }
    MenuBarBatteryCardView::Module module;
    module.onRefresh = [this] { monitor_.refresh(false, false); };
    module.dismissPopover = std::move(dismissPopover);
    // Copied here because the same function is moved from for activateApplication below; the two
    // lines can't change places.
    module.openSettings = openSettings;
    // Once the panel has gone, the opener raises its window again.
    module.activateApplication = std::move(openSettings);
    cardView_ = new MenuBarBatteryCardView(std::move(module), this, render_);
    layout->addWidget(cardView_);
    // The card's state draws on both the reading and the alert settings, so either change leads to
    // sync.
    connect(&monitor_, &BatteryMonitorController::snapshotChanged, this, &MenuBarBatteryModule::sync);
    connect(&monitor_, &BatteryMonitorController::alertSettingsChanged, this, &MenuBarBatteryModule::sync);
    sync();
}

void MenuBarBatteryModule::sync()
{
    MenuBarBatteryCardView::State state;
    // Relies on cardView_ being set, which holds because the constructor creates it before its
    // connections and its own call.
    state.snap = monitor_.snapshot();
    state.alertSummaryText = menuBarBatteryAlertSummary(monitor_.alertSettings(), render_.l10n);
    state.fonts = MenuBarFontSet::cached(fontScale_);
    state.colorScheme = scheme_;
    cardView_->setState(std::move(state));
}

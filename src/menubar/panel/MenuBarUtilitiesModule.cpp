/*
 * Shows four utility tiles in two rows, Keep Awake and Color Picker with a chevron menu,
 * Scratchpad and QR without one, and connects them to their controllers. The tile paints the
 * surface and holds a button that paints symbol or swatch and label, while the module decides what
 * they show. A controller's stateChanged runs syncKeepAwake or syncColor, and a timer renews the
 * countdown text each second while there is one. Clicks go the other way, to the controllers, and
 * each menu is filled from their state when it is about to show.
 */
#include "menubar/panel/MenuBarUtilitiesModule.h"

#include "menubar/MenuBarFontSet.h"
#include "menubar/MenuBarTexts.h"
#include "menubar/panel/MenuBarBanners.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "tools/utilities/ColorPickerController.h"
#include "tools/utilities/KeepAwakeController.h"
#include "tools/utilities/QRCodeController.h"
#include "tools/utilities/QuickScratchpadController.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/RoundedSurface.h"
#include "ui/controls/StudioControlColors.h"
#include "ui/icons/StudioIcons.h"
#include "ui/pages/StatusColors.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <cmath>

namespace {

constexpr double utilityTileRadius = 9;
constexpr int utilityLabelInset = 11;

// Plain white or black by scheme, not taken from a widget's palette, so the tiles look the same
// whatever palette they inherit.
QColor utilityPrimary(ColorScheme scheme) { return scheme == ColorScheme::dark ? QColor(Qt::white) : QColor(Qt::black); }
QColor utilitySecondary(ColorScheme scheme) { return StudioControlColors::secondary(utilityPrimary(scheme), scheme); }
QColor utilityOrange(ColorScheme scheme) { return StatusColors::orange(scheme); }

QIcon utilitySwatchIcon(const QColor& color)
{
    QPixmap pixmap(16, 16);
    // A new pixmap starts with undefined contents, so it has to be cleared before anything is
    // drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 70), 0.8));
    painter.setBrush(color);
    // Centred in the 16 points: 2.4 on each side and 11.2 across. The 0.8 pen adds 0.4 all round,
    // so the ring spans 2 to 14 and isn't cut off.
    painter.drawEllipse(QRectF(2.4, 2.4, 11.2, 11.2));
    return QIcon(pixmap);
}

// "Clear Recent Colors": a menu row in the scheme's red that clears when chosen.
class DestructiveMenuRow : public QLabel {
public:
    DestructiveMenuRow(const QString& text, ColorScheme scheme, std::function<void()> onChoose, QWidget* parent)
        : QLabel(parent), red_(StatusColors::red(scheme)), onChoose_(std::move(onChoose))
    {
        setObjectName(QStringLiteral("clearRecentColors"));
        setTextFormat(Qt::PlainText);
        setText(text);
        setContentsMargins(24, 4, 16, 4);
        QPalette p = palette();
        // A label takes its text colour from this role, which lets one row be red without a style
        // sheet.
        p.setColor(QPalette::WindowText, red_);
        setPalette(p);
        setMouseTracking(true);
        setAutoFillBackground(false);
    }

protected:
    void enterEvent(QEnterEvent*) override
    {
        hovered_ = true;
        update();
    }
    void leaveEvent(QEvent*) override
    {
        hovered_ = false;
        update();
    }
    void paintEvent(QPaintEvent* event) override
    {
        // The wash goes under the text. Its painter lives in this block only, as it must end
        // before QLabel::paintEvent opens its own on the same widget.
        if (hovered_) {
            QPainter painter(this);
            painter.fillRect(rect(), withAlpha(red_, 0.14));
        }
        QLabel::paintEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Chosen on release and only inside the row, so sliding off it with the button down
        // cancels.
        if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
            return;
        // Close the menu first: clearing rebuilds what it shows.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* menu = qobject_cast<QMenu*>(w))
                menu->close();
        // Called directly, since a click on this label doesn't trigger the action that holds it.
        if (onChoose_)
            onChoose_();
    }

private:
    QColor red_;
    std::function<void()> onChoose_;
    bool hovered_ = false;
};

} // namespace

// ---- Button ----

MenuBarUtilityButton::MenuBarUtilityButton(int height, int leadingInset, int trailingInset, QWidget* parent)
    : QAbstractButton(parent), height_(height), leadingInset_(leadingInset), trailingInset_(trailingInset)
{
    setCursor(Qt::PointingHandCursor);
    // The panel's keyboard focus stays where it was when a tile is clicked.
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(height);
}

void MenuBarUtilityButton::setSymbol(const QString& symbol, const QColor& color, double side)
{
    symbol_ = symbol;
    symbolColor_ = color;
    // Also shifts the label: textRect and sizeHint both count from this side.
    symbolSide_ = side;
    update();
}

// A swatch takes the symbol's place in paintEvent; nullopt brings the symbol back.
void MenuBarUtilityButton::setSwatch(const std::optional<QColor>& swatch)
{
    swatch_ = swatch;
    update();
}

void MenuBarUtilityButton::setLabel(const QString& text, const QFont& font, const QColor& color,
                                    const std::optional<QString>& narrow)
{
    setText(text);
    setFont(font);
    labelColor_ = color;
    narrow_ = narrow;
    updateGeometry();
    update();
}

QRectF MenuBarUtilityButton::textRect() const
{
    const double x = leadingInset_ + symbolSide_ + 6;
    // With insets of 11, a symbol of 14 and a width of 120, the text starts at 31 and has 78 left.
    // The lower bound of zero covers a button narrower than its insets and symbol.
    return {x, 0, std::max(0.0, width() - x - trailingInset_), double(height())};
}

QString MenuBarUtilityButton::shownText() const
{
    const QFontMetricsF metrics(font());
    const double room = textRect().width();
    // Tries the full text, then the narrow one, and cuts with an ellipsis only what still doesn't
    // fit. With room for 78, a full text of 110 gives way to the narrow one.
    const QString line = narrow_ && metrics.horizontalAdvance(text()) > room ? *narrow_ : text();
    return metrics.elidedText(line, Qt::ElideRight, room);
}

QSize MenuBarUtilityButton::sizeHint() const
{
    // Measures the full text even when a narrow one is set, so the layout is asked for enough room
    // to show everything.
    const QFontMetricsF metrics(font());
    return {int(std::ceil(leadingInset_ + symbolSide_ + 6 + metrics.horizontalAdvance(text()) + trailingInset_)),
            height_};
}

// Leaves the text out, so a layout may squeeze the button below its label; shownText then shortens
// what is drawn.
QSize MenuBarUtilityButton::minimumSizeHint() const { return {leadingInset_ + int(symbolSide_) + trailingInset_, height_}; }

void MenuBarUtilityButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double centerY = height() / 2.0;
    double x = leadingInset_;
    if (swatch_) {
        // Centres the 12 point circle in the symbol's square, so the label doesn't move when a
        // swatch replaces the symbol: a side of 14 leaves 1 on each side.
        const QRectF circle(x + (symbolSide_ - 12) / 2, centerY - 6, 12, 12);
        painter.setPen(Qt::NoPen);
        painter.setBrush(*swatch_);
        painter.drawEllipse(circle);
        painter.setBrush(Qt::NoBrush);
        // A faint ring in the label's colour gives an edge to a swatch that is close to the colour
        // of the tile.
        painter.setPen(QPen(withAlpha(labelColor_, 0.28), 0.8));
        painter.drawEllipse(circle.adjusted(0.4, 0.4, -0.4, -0.4));
    } else {
        StudioIcons::paint(painter, QRectF(x, centerY - symbolSide_ / 2, symbolSide_, symbolSide_), symbol_,
                           symbolColor_);
    }
    painter.setFont(font());
    painter.setPen(labelColor_);
    painter.drawText(textRect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

// ---- Tile ----

MenuBarUtilityTile::MenuBarUtilityTile(const MenuBarFontSet& fonts, ColorScheme scheme, bool split, QWidget* parent)
    : QWidget(parent), scheme_(scheme), metrics_(menuBarUtilityTileMetrics(fonts.scale))
{
    setFixedHeight(metrics_.height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Beside a chevron the label keeps just 6 clear at its end; alone it keeps the same inset as
    // at the start.
    main_ = new MenuBarUtilityButton(metrics_.height, utilityLabelInset, split ? 6 : utilityLabelInset, this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(main_, 1);
    // An unsplit tile gets neither chevron nor menu, so paintEvent has to test for the chevron and
    // the menu is asked for on split tiles only.
    if (!split)
        return;
    // The divider is painted by the tile, in the gap of one point before the chevron.
    row->addSpacing(1);
    chevron_ = new QToolButton(this);
    chevron_->setObjectName(QStringLiteral("MenuBarUtilityChevron"));
    chevron_->setFixedSize(metrics_.chevronWidth, metrics_.height);
    chevron_->setAutoRaise(true);
    chevron_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    chevron_->setCursor(Qt::PointingHandCursor);
    chevron_->setFocusPolicy(Qt::NoFocus);
    // The chevron is the menu's parent and takes it along when it is destroyed.
    menu_ = new QMenu(chevron_);
    // Popped up rather than run in a loop of its own: the panel keeps handling
    // its events while the menu shows, and the button draws no menu arrow.
    connect(chevron_, &QAbstractButton::clicked, menu_,
            [this] { menu_->popup(chevron_->mapToGlobal(QPoint(0, chevron_->height()))); });
    row->addWidget(chevron_);
}

void MenuBarUtilityTile::setActive(bool active)
{
    // Called on each sync of the controller, so an unchanged state costs no repaint.
    if (active == active_)
        return;
    active_ = active;
    update();
}

QColor MenuBarUtilityTile::fillColor() const
{
    const bool dark = scheme_ == ColorScheme::dark;
    // Active tiles turn orange in fill, border and divider; the dark scheme takes a stronger fill
    // than the light one.
    if (active_)
        return withAlpha(utilityOrange(scheme_), dark ? 0.24 : 0.16);
    return withAlpha(utilityPrimary(scheme_), dark ? 0.065 : 0.05);
}

QColor MenuBarUtilityTile::borderColor() const
{
    if (active_)
        return withAlpha(utilityOrange(scheme_), 0.78);
    return withAlpha(utilityPrimary(scheme_), scheme_ == ColorScheme::dark ? 0.12 : 0.10);
}

QColor MenuBarUtilityTile::dividerColor() const
{
    // An inactive divider matches the border. An active one is fainter than the border's 0.78, so
    // it doesn't cut the tile in two.
    return active_ ? withAlpha(utilityOrange(scheme_), 0.38) : borderColor();
}

void MenuBarUtilityTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    RoundedSurface::fill(painter, frame, utilityTileRadius, {fillColor()});
    // The active border is also thicker, so the state doesn't rest on colour alone.
    RoundedSurface::strokeInside(painter, frame, utilityTileRadius, borderColor(), active_ ? 1.5 : 1);
    if (chevron_) {
        // A divider of 56 % of the height, centred: at 50 high it is 28 long and starts at 11. It
        // fills the gap the layout leaves just before the chevron.
        const double h = 0.56 * height();
        painter.fillRect(QRectF(chevron_->x() - 1, (height() - h) / 2, 1, h), dividerColor());
    }
}

// ---- Module ----

MenuBarUtilitiesModule::MenuBarUtilitiesModule(const MenuBarFontSet& fonts, std::function<void()> dismissMenuBar,
                                               std::optional<bool> overrideKeepAwakeActive,
                                               std::optional<QString> overrideKeepAwakeLabel, ColorScheme scheme,
                                               Services services, bool hasBattery, ThemeManager&,
                                               LocalizationCenter& l10n, QWidget* parent)
    : QWidget(parent), fonts_(fonts), dismissMenuBar_(std::move(dismissMenuBar)),
      overrideActive_(overrideKeepAwakeActive), overrideLabel_(std::move(overrideKeepAwakeLabel)), scheme_(scheme),
      services_(services), hasBattery_(hasBattery), l10n_(l10n), ticker_(new QTimer(this))
{
    setObjectName(QStringLiteral("MenuBarUtilitiesModule"));
    // The symbols of all four tiles share this side, so their labels start at the same distance
    // from the edge.
    const double side = menuBarSymbolSide(fonts.utilityIcon);
    const QColor primary = utilityPrimary(scheme);
    keepAwakeTile_ = new MenuBarUtilityTile(fonts, scheme, true, this);
    colorTile_ = new MenuBarUtilityTile(fonts, scheme, true, this);
    scratchpadTile_ = new MenuBarUtilityTile(fonts, scheme, false, this);
    qrTile_ = new MenuBarUtilityTile(fonts, scheme, false, this);

    keepAwakeTile_->mainButton()->setToolTip(l10n.localized(BRIMORA_TEXT("Keep Awake")));
    // Unlike the other tiles this one leaves the panel open, and the change shows in the tile
    // itself.
    connect(keepAwakeTile_->mainButton(), &QAbstractButton::clicked, this,
            [this] { services_.keepAwake.toggle(true); });
    // Filling just before the menu shows means no menu has to be kept up to date while it is
    // closed.
    connect(keepAwakeTile_->menu(), &QMenu::aboutToShow, this, [this] { fillKeepAwakeMenu(*keepAwakeTile_->menu()); });

    // A tile that opens a window or the sampler: the panel closes first, and
    // the controller opens once it is gone.
    const auto opening = [this, &fonts, primary](MenuBarUtilityTile* tile, const QString& title,
                                                 std::function<void()> open) {
        tile->mainButton()->setToolTip(title);
        tile->mainButton()->setLabel(title, fonts.utilityLabelMedium, primary);
        // The handler keeps its own copy of open and takes neither fonts nor primary, which are
        // only needed while the constructor runs.
        connect(tile->mainButton(), &QAbstractButton::clicked, this, [this, open = std::move(open)] {
            // The callback is optional; without it the tool opens with the panel left as it is.
            if (dismissMenuBar_)
                dismissMenuBar_();
            open();
        });
    };
    opening(colorTile_, l10n.localized(BRIMORA_TEXT("Color Picker")),
            [this] { services_.colorPicker.startSampling(true); });
    connect(colorTile_->menu(), &QMenu::aboutToShow, this, [this] { fillColorMenu(*colorTile_->menu()); });
    scratchpadTile_->mainButton()->setSymbol(QStringLiteral("note.text"), StatusColors::teal(scheme), side);
    opening(scratchpadTile_, l10n.localized(BRIMORA_TEXT("Scratchpad")), [this] {
        // This controller may be absent; the click then does no more than close the panel.
        if (services_.scratchpad)
            services_.scratchpad->showPanel(true);
    });
    qrTile_->mainButton()->setSymbol(QStringLiteral("qrcode"), StatusColors::indigo(scheme), side);
    opening(qrTile_, l10n.localized(BRIMORA_TEXT("QR")), [this] {
        if (services_.qrCode)
            services_.qrCode->showPanel(true);
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // Each pair is one row. Equal stretch factors keep the columns aligned from row to row,
    // whatever the labels.
    for (auto pair : {std::pair{keepAwakeTile_, colorTile_}, std::pair{scratchpadTile_, qrTile_}}) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        row->addWidget(pair.first, 1);
        row->addWidget(pair.second, 1);
        column->addLayout(row);
    }

    ticker_->setInterval(1000);
    // Only the interval and the target are set here; syncKeepAwake starts and stops the timer.
    connect(ticker_, &QTimer::timeout, this, &MenuBarUtilitiesModule::showKeepAwakeText);
    connect(&services_.keepAwake, &KeepAwakeController::stateChanged, this, &MenuBarUtilitiesModule::syncKeepAwake);
    connect(&services_.colorPicker, &ColorPickerController::stateChanged, this, &MenuBarUtilitiesModule::syncColor);
    // The signals report later changes only. These first calls also set the symbols of the first
    // two tiles and the label of Keep Awake, which have none yet.
    syncKeepAwake();
    syncColor();
}

bool MenuBarUtilitiesModule::keepAwakeShownActive() const
{
    // An override of false counts as well: it shows the tile inactive while the controller is
    // active.
    return overrideActive_.value_or(services_.keepAwake.isActive());
}

bool MenuBarUtilitiesModule::isTicking() const { return ticker_->isActive(); }

namespace {

QString keepAwakeCountdown(std::optional<int> seconds)
{
    // No number stands for no end, which is different from zero seconds left.
    return seconds ? formatElapsedTime(*seconds) : QStringLiteral("∞");
}

} // namespace

QString MenuBarUtilitiesModule::keepAwakeText() const
{
    // Comes first, so an override label shows even while the tile is inactive.
    if (overrideLabel_)
        return *overrideLabel_;
    const QString title = l10n_.localized(BRIMORA_TEXT("Keep Awake"));
    if (!keepAwakeShownActive())
        return title;
    const KeepAwakeController& keepAwake = services_.keepAwake;
    // Stays empty for an indefinite run, which gives "Keep Awake · ∞".
    std::optional<int> seconds;
    // With an end date the rest is worked out against the controller's own clock, so each tick
    // gets a fresh value; without one the controller's count is used.
    if (keepAwake.activeDuration() != KeepAwakeDuration::indefinite)
        seconds = keepAwake.endDate()
                      ? KeepAwakeController::remainingSeconds(keepAwake.endDate(), keepAwake.now())
                      : keepAwake.remainingSeconds();
    return title + QStringLiteral(" · ") + keepAwakeCountdown(seconds);
}

void MenuBarUtilitiesModule::syncKeepAwake()
{
    // Symbol, colours, timer and label all follow this one value, so an override reaches the whole
    // tile. The menu's marks follow the controller instead.
    const bool active = keepAwakeShownActive();
    keepAwakeTile_->setActive(active);
    const double side = menuBarSymbolSide(fonts_.utilityIcon);
    keepAwakeTile_->mainButton()->setSymbol(active ? QStringLiteral("cup.and.saucer.fill")
                                                   : QStringLiteral("cup.and.saucer"),
                                            active ? utilityOrange(scheme_) : utilitySecondary(scheme_), side);
    QToolButton* chevron = keepAwakeTile_->chevron();
    // The icon is a finished image in one colour, so it has to be rendered again whenever the
    // state changes. Its size is multiplied by the pixel ratio and rounded up.
    chevron->setIcon(QIcon(QPixmap::fromImage(StudioIcons::image(
        QStringLiteral("chevron.down"), int(std::ceil(menuBarSymbolSide(fonts_.utilityChevron) * devicePixelRatioF())),
        active ? utilityOrange(scheme_) : utilitySecondary(scheme_)))));
    // The timer runs only when the text can change by itself; an override label, an indefinite run
    // or a missing end date gives the same text on each tick.
    const bool ticks = active && !overrideLabel_ && services_.keepAwake.endDate()
                       && services_.keepAwake.activeDuration() != KeepAwakeDuration::indefinite;
    // Starting a timer that already runs begins its second anew, so a changed state and its next
    // tick stay a full second apart.
    if (ticks)
        ticker_->start();
    else
        ticker_->stop();
    // Shows the new text at once instead of waiting for the first tick, and is the only update
    // when the timer is off.
    showKeepAwakeText();
}

void MenuBarUtilitiesModule::showKeepAwakeText()
{
    const bool active = keepAwakeShownActive();
    // Too narrow for the title and the countdown: the countdown alone, beside the cup.
    const QString text = keepAwakeText();
    // The last separator is the one in front of the countdown, even if a translated title contains
    // one. In "Keep Awake · 12:34" it is found at 10, and the text from 13 on is "12:34".
    const qsizetype dot = text.lastIndexOf(QStringLiteral(" · "));
    // The separator is three characters long, hence the 3. Not found gives -1, and a separator at
    // the very start leaves no title to drop, so both mean no narrow text.
    const std::optional<QString> narrow = active && dot > 0 ? std::optional(text.mid(dot + 3)) : std::nullopt;
    keepAwakeTile_->mainButton()->setLabel(text, active ? fonts_.utilityLabelSemibold : fonts_.utilityLabelMedium,
                                           active ? utilityOrange(scheme_) : utilityPrimary(scheme_), narrow);
}

void MenuBarUtilitiesModule::syncColor()
{
    const QList<PickedColorRecord>& recent = services_.colorPicker.recentColors();
    MenuBarUtilityButton* button = colorTile_->mainButton();
    // The first recent colour stands in for the eyedropper; with an empty list the symbol returns.
    button->setSwatch(recent.isEmpty() ? std::nullopt : std::optional<QColor>(recent.first().color()));
    // Set even while a swatch covers it, as its side also places the swatch and the label.
    button->setSymbol(QStringLiteral("eyedropper.halffull"), StatusColors::pink(scheme_),
                      menuBarSymbolSide(fonts_.utilityIcon));
    colorTile_->chevron()->setIcon(QIcon(QPixmap::fromImage(StudioIcons::image(
        QStringLiteral("chevron.down"), int(std::ceil(menuBarSymbolSide(fonts_.utilityChevron) * devicePixelRatioF())),
        utilitySecondary(scheme_)))));
}

void MenuBarUtilitiesModule::fillKeepAwakeMenu(QMenu& menu)
{
    // The menu object is used again for each opening, so the rows of the last one have to go
    // first.
    menu.clear();
    KeepAwakeController& keepAwake = services_.keepAwake;
    for (KeepAwakeDuration duration : KeepAwakeDurations::allCases()) {
        QAction* item = menu.addAction(l10n_.localized(KeepAwakeDurations::label(duration)));
        // The duration alone isn't enough: without the test for active, a row could be marked
        // while nothing runs.
        const bool checked = keepAwake.isActive() && keepAwake.activeDuration() == duration;
        // Only the marked row is made checkable; the others act as plain commands.
        item->setCheckable(checked);
        item->setChecked(checked);
        // The duration is copied into the handler, but the clock is read at the click, so time
        // spent with the menu open doesn't shorten the run.
        connect(item, &QAction::triggered, this, [this, duration] {
            services_.keepAwake.activate(duration, services_.keepAwake.now(), true);
        });
    }
    // What follows deals with the charge level, so the menu ends here on a machine without a
    // battery.
    if (!hasBattery_)
        return;
    menu.addSeparator();
    const qint64 threshold = keepAwake.lowBatteryThresholdPercent();
    QAction* guard = menu.addAction(
        formatText(l10n_.localized(BRIMORA_TEXT("Auto-release below %d%% battery")), {threshold}));
    guard->setCheckable(true);
    guard->setChecked(keepAwake.autoReleaseOnLowBattery());
    // Connected after setChecked on purpose: the other way round, filling the menu would emit
    // toggled and write the setting back.
    connect(guard, &QAction::toggled, this, [this](bool on) { services_.keepAwake.setAutoReleaseOnLowBattery(on); });
    // The threshold has no effect to offer while the guard is off. Since the menu isn't rebuilt
    // while open, the submenu appears at the opening after the guard is switched on.
    if (!keepAwake.autoReleaseOnLowBattery())
        return;
    QMenu* thresholds =
        menu.addMenu(formatText(l10n_.localized(BRIMORA_TEXT("Low Battery Threshold (%d%%)")), {threshold}));
    // A stored threshold outside these four, such as 25, marks no row but still shows in the
    // submenu's title.
    for (int percent : {10, 15, 20, 30}) {
        QAction* item = thresholds->addAction(QString::number(percent) + QLatin1Char('%'));
        item->setCheckable(percent == threshold);
        item->setChecked(percent == threshold);
        connect(item, &QAction::triggered, this,
                [this, percent] { services_.keepAwake.setLowBatteryThresholdPercent(percent); });
    }
}

QString MenuBarUtilitiesModule::recentColorTitle(const PickedColorRecord& record, ColorCopyFormat format)
{
    // The hex value leads each title, so it stands alone when it is the chosen format too.
    // Otherwise the second form follows it, HSL for whatever isn't RGB.
    if (format == ColorCopyFormat::hex)
        return record.hexString();
    return record.hexString() + QStringLiteral(" · ")
           + (format == ColorCopyFormat::rgb ? record.rgbString() : record.hslString());
}

void MenuBarUtilitiesModule::fillColorMenu(QMenu& menu)
{
    menu.clear();
    ColorPickerController& picker = services_.colorPicker;
    // Read once for the whole filling, so the marked format and the titles of the recent colours
    // agree.
    const ColorCopyFormat format = picker.preferredFormat();
    for (ColorCopyFormat option : ColorCopyFormats::allCases()) {
        QAction* item = menu.addAction(ColorCopyFormats::toString(option).toUpper());
        item->setCheckable(option == format);
        item->setChecked(option == format);
        connect(item, &QAction::triggered, this, [this, option] { services_.colorPicker.setPreferredFormat(option); });
    }
    // A copy of the list, so the loop doesn't depend on the controller's list staying unchanged.
    const QList<PickedColorRecord> recent = picker.recentColors();
    // Without recent colours the menu ends after the formats, with no empty heading and nothing to
    // clear.
    if (recent.isEmpty())
        return;
    menu.addSeparator();
    // A disabled action serves as heading: it shows in the menu but can't be chosen.
    menu.addAction(l10n_.localized(BRIMORA_TEXT("Recent Colors")))->setEnabled(false);
    for (const PickedColorRecord& record : recent) {
        QAction* item = menu.addAction(utilitySwatchIcon(record.color()), recentColorTitle(record, format));
        item->setData(record.id);
        // The handler holds its own copy of the record, so it stays valid after the list changes.
        // The format is asked for at the click, not taken from the filling.
        connect(item, &QAction::triggered, this, [this, record] {
            services_.colorPicker.copyToClipboard(record, services_.colorPicker.preferredFormat());
        });
    }
    menu.addSeparator();
    // An ordinary action has no text colour of its own, so the red row is a widget inside an
    // action.
    auto* clear = new QWidgetAction(&menu);
    clear->setText(l10n_.localized(BRIMORA_TEXT("Clear Recent Colors")));
    // The action takes ownership of its default widget, so the row goes when the action is
    // deleted.
    clear->setDefaultWidget(new DestructiveMenuRow(
        clear->text(), scheme_, [this] { services_.colorPicker.clearRecentColors(); }, &menu));
    // Covers an action triggered without a click on the row, for instance through trigger(); the
    // row's own handler doesn't pass through this signal.
    connect(clear, &QAction::triggered, this, [this] { services_.colorPicker.clearRecentColors(); });
    menu.addAction(clear);
}

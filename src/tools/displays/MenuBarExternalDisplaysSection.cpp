/*
 * Shows the external displays in the menu bar as compact rows with sliders and buttons, followed
 * by the displays that are turned off. Rows of connected displays are kept by id and updated in
 * place, while turned-off rows are rebuilt each time. User input goes to the manager under the
 * display's id, and its change signals lead back to applyDisplays and applyTurnedOff. Making,
 * styling and updating a row are separate steps: makeRow builds it once, styleRow sets what
 * follows theme and language, and updateRow sets what follows the display.
 */
#include "tools/displays/MenuBarExternalDisplaysSection.h"

#include "framework/ToolIDs.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ToolTheme.h"
#include "tools/displays/DisplayManager.h"
#include "tools/displays/DisplayViewParts.h"
#include "ui/controls/ColorOpacity.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/pages/ElidedLabel.h"
#include "ui/pages/TintedPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace DisplayViewParts;

namespace {

// Looked up at each use rather than stored, so a restyle after a theme change picks up the current
// values.
ToolTheme theme() { return ToolTheme::forKey(ToolThemeKey::displays); }
double scale() { return ThemeManager::shared().fontScale(); }
// Symbols of the rows are as tall as the caption text.
int captionSide() { return int(std::lround(studioFontSize(::baseSize(StudioTextStyle::caption), scale()))); }

// A row on a rounded fill of radius 8, padded by 8.
class SectionRow : public QWidget {
public:
    SectionRow(std::function<QColor(const QWidget&)> fill, QWidget* parent) : QWidget(parent), fill_(std::move(fill)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The fill is worked out at each paint from the row itself, so a palette change shows at
        // the next repaint without any restyling.
        paintRoundedPanel(painter, QRectF(rect()), 8, fill_(*this));
    }

private:
    std::function<QColor(const QWidget&)> fill_;
};

// The icon is left out here: styleRow sets it for the power button and updateRow for the mute
// button.
QToolButton* plainButton(QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

QSlider* miniSlider(QWidget* parent)
{
    // The accessible name is empty because updateRow builds it from the display's name.
    QSlider* slider = levelSlider(QString(), theme().primary, parent);
    slider->setAttribute(Qt::WA_MacMiniSize);
    slider->setMaximumHeight(16);
    return slider;
}

QLabel* percentLabel(QWidget* parent)
{
    QLabel* text = label(parent);
    text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The minimum width keeps the slider from changing length as the text goes from "5%" to
    // "100%", as long as the text fits in it.
    text->setMinimumWidth(36);
    return text;
}

} // namespace

// Builds the fixed frame, a header above two columns, and leaves the rows to the apply methods.
// The manager and the localization centre must outlive the section.
MenuBarExternalDisplaysSection::MenuBarExternalDisplaysSection(std::function<void()> openDisplaysTool,
                                                               DisplayManager& manager, LocalizationCenter& l10n,
                                                               QWidget* parent)
    : QWidget(parent), openDisplaysTool_(std::move(openDisplaysTool)), manager_(manager), l10n_(l10n)
{
    setObjectName(QStringLiteral("MenuBarExternalDisplaysSection"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The content sits in an inner widget that the apply methods show or hide. The visibility of
    // the section itself is left to whoever placed it.
    content_ = new QWidget(this);
    outer->addWidget(content_);
    auto* stack = new QVBoxLayout(content_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(7);

    auto* head = new QHBoxLayout;
    header_ = label(content_);
    head->addWidget(header_);
    head->addStretch(1);
    displaysButton_ = new QToolButton(content_);
    displaysButton_->setAutoRaise(true);
    displaysButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    displaysButton_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(displaysButton_, &QToolButton::clicked, this, [this] {
        // The callback may be empty, and the button then does nothing.
        if (openDisplaysTool_)
            openDisplaysTool_();
    });
    head->addWidget(displaysButton_);
    stack->addLayout(head);

    rowsColumn_ = new QVBoxLayout;
    rowsColumn_->setSpacing(7);
    stack->addLayout(rowsColumn_);
    offColumn_ = new QVBoxLayout;
    offColumn_->setSpacing(7);
    stack->addLayout(offColumn_);

    connect(&manager_, &DisplayManager::displaysChanged, this, &MenuBarExternalDisplaysSection::applyDisplays);
    connect(&manager_.softDisabledStore(), &SoftDisabledDisplayStore::softDisabledDisplaysChanged, this,
            &MenuBarExternalDisplaysSection::applyTurnedOff);
    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, &MenuBarExternalDisplaysSection::applyTexts);
    connect(&ThemeManager::shared(), &ThemeManager::themeChanged, this, &MenuBarExternalDisplaysSection::applyTexts);
    // One call is enough for the first fill, since applyTexts ends by running applyDisplays and
    // applyTurnedOff.
    applyTexts();
}

// Takes the manager as an argument and uses nothing of the section. One turned-off display is
// enough, so it can still be turned on from here when no external display is connected.
bool MenuBarExternalDisplaysSection::hasContent(const DisplayManager& manager)
{
    return !manager.externalDisplays().empty() || !manager.softDisabledStore().softDisabledDisplays().empty();
}

QList<MenuBarExternalDisplaysSection::DisplayRow> MenuBarExternalDisplaysSection::displayRows() const
{
    // The order comes from order_, the list of ids as the manager gave them; rows_ only serves to
    // find a row by its id.
    QList<DisplayRow> list;
    for (quint32 id : order_)
        list.append(rows_.value(id));
    return list;
}

QList<StudioButton*> MenuBarExternalDisplaysSection::turnOnButtons() const
{
    QList<StudioButton*> buttons;
    // offRows_ holds the live rows alone, because applyTurnedOff empties it before making new
    // ones.
    for (QWidget* row : offRows_)
        buttons.append(row->findChild<StudioButton*>());
    return buttons;
}

// Builds the widgets of a row and connects them. The handlers capture the id and not the row or
// the display, since both lists can change while the row is on screen; current values are filled
// in by updateRow.
MenuBarExternalDisplaysSection::DisplayRow MenuBarExternalDisplaysSection::makeRow(quint32 id)
{
    DisplayRow r;
    r.row = new SectionRow([](const QWidget& w) { return withAlpha(w.palette().color(QPalette::WindowText), 0.05); },
                           content_);
    auto* stack = new QVBoxLayout(r.row);
    stack->setContentsMargins(8, 8, 8, 8);
    stack->setSpacing(6);

    auto* title = new QHBoxLayout;
    title->setSpacing(6);
    auto* symbol = new StudioSymbolView(QStringLiteral("display"), 12, r.row);
    symbol->setObjectName(QStringLiteral("displaySymbol"));
    title->addWidget(symbol);
    r.name = new ElidedLabel(r.row);
    // With its width hint ignored, a long name cannot widen the section; the label gets what room
    // is left.
    r.name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    title->addWidget(r.name, 1);
    r.hiDPI = new QToolButton(r.row);
    r.hiDPI->setAutoRaise(true);
    r.hiDPI->setText(QStringLiteral("HiDPI"));
    r.hiDPI->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(r.hiDPI, &QToolButton::clicked, this, [this, id] {
        // The state is read at the click, not when the row was made, so the button flips what is
        // true now. A display that is no longer listed or has no current mode counts as not HiDPI.
        const auto found = std::ranges::find(manager_.displays(), id, &ManagedDisplay::id);
        const bool isHiDPI = found != manager_.displays().end() && found->currentMode && found->currentMode->isHiDPI;
        manager_.setHiDPI(!isHiDPI, id);
    });
    title->addWidget(r.hiDPI);
    r.power = plainButton(r.row);
    connect(r.power, &QToolButton::clicked, this, [this, id] { manager_.turnOffDisplay(id); });
    title->addWidget(r.power);
    stack->addLayout(title);

    auto* brightness = new QHBoxLayout;
    brightness->setSpacing(6);
    auto* sun = new StudioSymbolView(QStringLiteral("sun.max.fill"), 12, r.row);
    sun->setObjectName(QStringLiteral("sunSymbol"));
    brightness->addWidget(sun);
    r.brightness = miniSlider(r.row);
    // Fires while the slider moves, so the display follows the drag. updateRow silences this
    // signal when it sets the slider itself.
    connect(r.brightness, &QSlider::valueChanged, this,
            [this, id](int position) { manager_.setBrightness(levelRange.value(position), id, false); });
    brightness->addWidget(r.brightness, 1);
    r.brightnessPercent = percentLabel(r.row);
    brightness->addWidget(r.brightnessPercent);
    stack->addLayout(brightness);

    // The mute button, slider and value share one widget, so updateRow can hide the whole line at
    // once.
    r.volumeLine = new QWidget(r.row);
    auto* volume = new QHBoxLayout(r.volumeLine);
    volume->setContentsMargins(0, 0, 0, 0);
    volume->setSpacing(6);
    r.mute = plainButton(r.volumeLine);
    connect(r.mute, &QToolButton::clicked, this, [this, id] { manager_.toggleMute(id, false); });
    volume->addWidget(r.mute);
    r.volume = miniSlider(r.volumeLine);
    connect(r.volume, &QSlider::valueChanged, this,
            [this, id](int position) { manager_.setVolume(levelRange.value(position), id, false); });
    volume->addWidget(r.volume, 1);
    r.volumeValue = percentLabel(r.volumeLine);
    volume->addWidget(r.volumeValue);
    stack->addWidget(r.volumeLine);
    // A row made after the last applyTexts would otherwise have no fonts, icons or tooltips until
    // the next theme or language change.
    styleRow(r);
    return r;
}

// Sets only what depends on theme, font scale and language, so it can run again on a live row
// without moving its sliders.
void MenuBarExternalDisplaysSection::styleRow(DisplayRow& r)
{
    const ToolTheme tint = theme();
    const QColor secondaryColor = secondary(*this);
    const int side = captionSide();

    // The two symbols are found by the names given in makeRow and used without a check, so the
    // names must match in both places.
    r.row->findChild<StudioSymbolView*>(QStringLiteral("displaySymbol"))->setColor(tint.primary);
    r.row->findChild<StudioSymbolView*>(QStringLiteral("sunSymbol"))->setColor(secondaryColor);
    r.name->setFont(studioFont(StudioTextStyle::caption, scale(), QFont::DemiBold));
    r.hiDPI->setFont(studioFont(StudioTextStyle::micro, scale(), QFont::Bold));

    r.power->setIcon(symbolIcon(QStringLiteral("power"), secondaryColor, side, devicePixelRatioF()));
    r.power->setIconSize(QSize(side, side));
    r.power->setToolTip(l10n_.localized(QStringLiteral("Turn Off Display")));
    r.power->setAccessibleName(l10n_.localized(QStringLiteral("Turn Off Display")));

    // Starts from the slider's own palette and changes the tint alone; both sliders then share the
    // result.
    QPalette sliderTint = r.brightness->palette();
    sliderTint.setColor(QPalette::Highlight, tint.primary);
    r.brightness->setPalette(sliderTint);
    r.volume->setPalette(sliderTint);
    for (QLabel* value : {r.brightnessPercent, r.volumeValue}) {
        value->setFont(studioFont(StudioTextStyle::mono, scale(), std::nullopt, std::nullopt, true));
        setTextColor(value, secondaryColor);
    }
    // Only the size is set here. The mute icon depends on the display's state, so updateRow draws
    // it.
    r.mute->setIconSize(QSize(side, side));
    r.mute->setAccessibleName(l10n_.localized(QStringLiteral("Toggle Mute")));
}

// Copies the display's current state into its row. If the id is no longer listed, the row is left
// as it is.
void MenuBarExternalDisplaysSection::updateRow(DisplayRow& r, quint32 id)
{
    const auto& displays = manager_.displays();
    const auto found = std::ranges::find(displays, id, &ManagedDisplay::id);
    if (found == displays.end())
        return;
    const ManagedDisplay& d = *found;

    r.row->setAccessibleName(d.name);
    r.name->setText(d.name);
    r.name->setToolTip(d.name);
    r.name->setAccessibleName(d.name);

    // A slider being dragged updates every row at each step: restyle only what changed.
    const bool isHiDPI = d.currentMode && d.currentMode->isHiDPI;
    // The button shows only when the display has some HiDPI mode; its filled colours then tell
    // whether the current mode is one.
    r.hiDPI->setVisible(d.hasAnyHiDPIModes);
    const QString sheet =
        QStringLiteral("QToolButton { color: %1; background-color: %2; border: none; border-radius: 8px; "
                       "padding: 2px 6px; }")
            .arg((isHiDPI ? QColor(Qt::white) : secondary(*this)).name(QColor::HexArgb),
                 (isHiDPI ? theme().primary : withAlpha(palette().color(QPalette::WindowText), 0.08)).name(QColor::HexArgb));
    // The sheet holds both the state and the colours, so comparing the whole text catches a HiDPI
    // switch as well as a palette change.
    if (r.hiDPI->styleSheet() != sheet)
        r.hiDPI->setStyleSheet(sheet);

    // The count takes in the built-in screen: one monitor beside a laptop panel has the button, a
    // monitor on its own does not.
    r.power->setVisible(manager_.isSoftPowerAvailable() && displays.size() > 1);

    {
        // Without the blocker, setting the slider would fire valueChanged and send the level back
        // to the manager, rounded to a slider step. The braces end the silence right after the one
        // call, so the user's next move is heard.
        const QSignalBlocker quiet(r.brightness);
        r.brightness->setValue(levelRange.position(d.brightness));
    }
    r.brightness->setAccessibleName(d.name + QStringLiteral(" · ") + l10n_.localized(QStringLiteral("Brightness")));
    r.brightnessPercent->setText(percentText(d.brightness));

    // A display without volume control over DDC loses the whole line, mute button included.
    r.volumeLine->setVisible(d.supportsDDCVolume);
    // The symbol images are cached: drawing the icon again at each step costs little.
    r.mute->setIcon(symbolIcon(d.isMuted ? QStringLiteral("speaker.slash.fill") : QStringLiteral("speaker.wave.2.fill"),
                               d.isMuted ? orange(*this) : secondary(*this), captionSide(), devicePixelRatioF()));
    {
        // Held silent for the same reason as the brightness slider: showing a volume must not set
        // it.
        const QSignalBlocker quiet(r.volume);
        r.volume->setValue(levelRange.position(d.volume));
    }
    r.volume->setAccessibleName(d.name + QStringLiteral(" · ") + l10n_.localized(QStringLiteral("Display Volume")));
    // Muting replaces the text but not the slider: a display muted at 0.42 reads "Mute" while its
    // slider stays at 42 percent.
    r.volumeValue->setText(d.isMuted ? l10n_.localized(QStringLiteral("Mute")) : percentText(d.volume));
}

// Brings the rows in line with the manager's external displays. With rows for 1 and 2 and a new
// list of 2 and 3, row 1 is retired, row 2 is kept, row 3 is made, and the layout ends up as 2, 3.
void MenuBarExternalDisplaysSection::applyDisplays()
{
    QList<quint32> order;
    for (const ManagedDisplay& d : manager_.externalDisplays())
        order.append(d.id);
    // A row keeps its sliders while its display stays listed; a drag is not cut short.
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (!order.contains(it.key())) {
            // The row leaves the layout now but is deleted later, because its own power button may
            // have started this change.
            rowsColumn_->removeWidget(it->row);
            retire(it->row);
            // Erasing returns the next entry, so the loop steps forward only in the other branch.
            it = rows_.erase(it);
        } else {
            ++it;
        }
    }
    for (quint32 id : order) {
        if (!rows_.contains(id))
            rows_.insert(id, makeRow(id));
        // Rows come out of the layout in this pass and go back in the next one, which puts them in
        // the manager's order; adding new rows alone would leave them last.
        rowsColumn_->removeWidget(rows_[id].row);
    }
    for (quint32 id : order) {
        rowsColumn_->addWidget(rows_[id].row);
        // Kept rows need this as much as new ones, since displaysChanged also reports new levels.
        updateRow(rows_[id], id);
    }
    order_ = order;
    // Both apply methods decide this, because either list can become empty or gain its first entry
    // while the other stays the same.
    content_->setVisible(hasContent(manager_));
}

// Makes the turned-off rows afresh from the store's records. They hold no slider or other input
// that a rebuild could interrupt.
void MenuBarExternalDisplaysSection::applyTurnedOff()
{
    for (QWidget* old : std::as_const(offRows_)) {
        offColumn_->removeWidget(old);
        // Deletion waits for the event loop, as the "Turn On" button being handled may belong to
        // this row.
        retire(old);
    }
    // The retired rows must leave the list before new ones are added, or turnOnButtons would reach
    // widgets about to be deleted.
    offRows_.clear();
    const ToolTheme tint = theme();
    for (const SoftDisabledDisplayRecord& record : manager_.softDisabledStore().softDisabledDisplays()) {
        auto* row = new SectionRow([](const QWidget& w) { return withAlpha(orange(w), 0.1); }, content_);
        row->setAccessibleName(record.name);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(8, 8, 8, 8);
        line->setSpacing(8);
        auto* symbol = new StudioSymbolView(QStringLiteral("display.trianglebadge.exclamationmark"), captionSide(), row);
        // Unlike the row's fill, which is worked out at each paint, this colour is fixed until the
        // next rebuild.
        symbol->setColor(orange(*this));
        line->addWidget(symbol);
        QLabel* name = label(row);
        name->setFont(studioFont(StudioTextStyle::caption, scale(), QFont::Medium));
        name->setText(record.name);
        line->addWidget(name, 1);
        auto* turnOn = new StudioButton(l10n_.localized(QStringLiteral("Turn On")), StudioPrimaryButtonStyle{tint, false}, row);
        turnOn->setControlSize(StudioControlSize::mini);
        // Copies the id, since the record may be gone from the store by the time of the click.
        connect(turnOn, &QAbstractButton::clicked, this, [this, id = record.id] { manager_.turnOnDisplay(id); });
        line->addWidget(turnOn);
        offColumn_->addWidget(row);
        offRows_.append(row);
    }
    content_->setVisible(hasContent(manager_));
}

// Runs at construction and after a language or theme change. It sets the header, then the existing
// rows, and finally lets both apply methods fill in the rest.
void MenuBarExternalDisplaysSection::applyTexts()
{
    QFont micro = studioFont(StudioTextStyle::micro, scale(), QFont::Bold);
    // The spacing is in pixels and does not grow with the font scale.
    micro.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    header_->setFont(micro);
    setTextColor(header_, secondary(*this));
    header_->setText(l10n_.localized(QStringLiteral("EXTERNAL DISPLAYS")));
    const QString displays = l10n_.localized(QStringLiteral("Displays…"));
    displaysButton_->setText(displays);
    displaysButton_->setToolTip(displays);
    displaysButton_->setFont(studioFont(StudioTextStyle::caption, scale(), QFont::DemiBold));
    displaysButton_->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; border: none; }").arg(theme().primary.name(QColor::HexArgb)));
    // Restyles the rows that already exist; any row added by applyDisplays below is styled as it
    // is made.
    for (DisplayRow& row : rows_)
        styleRow(row);
    // Needed even when no display changed: the HiDPI colours, the mute icon and the translated
    // slider names are set in updateRow, not in styleRow.
    applyDisplays();
    applyTurnedOff();
}

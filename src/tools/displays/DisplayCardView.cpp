/*
 * Shows one display as a card with its mode, HiDPI switch, resolution, brightness, volume and
 * power controls, and passes the user's edits to DisplayManager by display id. New state comes in
 * through setDisplay, which refreshes the drafts behind the sliders and then the widgets. A draft
 * is the value a slider shows; it can run ahead of display_ while the user drags, and syncDrafts
 * leaves it alone for that time. Widgets are updated with their signals blocked, so that showing a
 * state is not taken for an edit. Language and theme changes go through applyTexts, which shares
 * applyDisplayTexts with the display path.
 */
#include "tools/displays/DisplayCardView.h"

#include "services/localization/LocalizationCenter.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "tools/displays/DisplayManager.h"
#include "tools/displays/DisplayViewParts.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioIconButton.h"
#include "ui/controls/StudioSymbolView.h"
#include "ui/controls/StudioToggleRow.h"
#include "ui/controls/ToolIconBadge.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace DisplayViewParts;

namespace {

QString sizeText(int width, int height)
{
    return QString::number(width) + QStringLiteral(" × ") + QString::number(height);
}

// The layout has no parent yet; the caller must add it to another layout or set it on a widget,
// which then owns it.
QHBoxLayout* row(int spacing)
{
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(spacing);
    return line;
}

// Unlike row(), this installs the layout on the owner at once, so the owner must not have a layout
// already.
QVBoxLayout* column(QWidget* owner, int spacing)
{
    auto* stack = new QVBoxLayout(owner);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(spacing);
    return stack;
}

} // namespace

// The base class is initialised first, so it reads theme.primary before the theme is moved into
// theme_. The sections create the widgets without texts or values; the three calls at the end fill
// them in.
DisplayCardView::DisplayCardView(ManagedDisplay display, bool canSoftDisable, ToolTheme theme, DisplayManager& manager,
                                 LocalizationCenter& l10n, QWidget* parent)
    : StudioCard(std::nullopt, std::nullopt, theme.primary, 14, parent), display_(std::move(display)),
      canSoftDisable_(canSoftDisable), theme_(std::move(theme)), manager_(manager), l10n_(l10n)
{
    setObjectName(QStringLiteral("DisplayCardView"));
    setAccessibleName(display_.name);
    contentLayout()->setSpacing(14);
    contentLayout()->addWidget(buildHeader());
    contentLayout()->addWidget(divider(this));
    // Title and subtitle stay empty here, since applyTexts and applyDisplayTexts set them in the
    // current language.
    hiDPI_ = new StudioToggleRow(QString(), QString(), false, theme_.primary, nullptr, this);
    connect(hiDPI_, &StudioToggleRow::toggled, this, [this](bool on) { manager_.setHiDPI(on, display_.id); });
    contentLayout()->addWidget(hiDPI_);
    contentLayout()->addWidget(buildResolutionSection());
    contentLayout()->addWidget(buildBrightnessSection());
    contentLayout()->addWidget(buildVolumeSection());
    contentLayout()->addWidget(buildPowerSection());

    connect(&l10n_, &LocalizationCenter::effectiveLanguageChanged, this, &DisplayCardView::applyTexts);
    connect(&ThemeManager::shared(), &ThemeManager::themeChanged, this, &DisplayCardView::applyTexts);
    // The drafts must be set before applyDisplay, which positions the sliders from them, and the
    // widgets must exist before either apply method runs.
    syncDrafts();
    applyDisplay();
    applyTexts();
}

// Returns the English text, which applyDisplayTexts uses as the key for translation. Being built
// in takes precedence over the brightness mode, and software dimming is also the fallback after
// the switch.
QString DisplayCardView::brightnessModeLabel(const ManagedDisplay& display)
{
    if (display.isBuiltIn)
        return QStringLiteral("Built-in");
    switch (display.brightnessMode) {
    case BrightnessControlMode::appleNative:
        return QStringLiteral("System Backlight");
    case BrightnessControlMode::ddcHardware:
        return QStringLiteral("DDC/CI Hardware");
    case BrightnessControlMode::softwareDimming:
        break;
    }
    return QStringLiteral("Software Dimming");
}

// A default HiDPI option of 1920 by 1080 reads "1920 × 1080 (HiDPI) (Default)" in English. The
// space before the DPI part belongs to the translation key, while the one before "(Default)" is
// added here.
QString DisplayCardView::resolutionTitle(const DisplayResolutionOption& option, const LocalizationCenter& l10n)
{
    QString title = sizeText(option.width, option.height)
        + l10n.localized(option.isHiDPI ? QStringLiteral(" (HiDPI)") : QStringLiteral(" (LoDPI)"));
    if (option.isDefault)
        title += QLatin1Char(' ') + l10n.localized(QStringLiteral("(Default)"));
    return title;
}

QWidget* DisplayCardView::buildHeader()
{
    auto* header = new QWidget(this);
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    badge_ = new ToolIconBadge(QString(), theme_, 36, false, header);
    line->addWidget(badge_);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* names = row(7);
    name_ = label(header);
    names->addWidget(name_);
    modeBadge_ = label(header);
    names->addWidget(modeBadge_);
    main_ = label(header);
    names->addWidget(main_);
    names->addStretch(1);
    texts->addLayout(names);
    // The mode line is a widget of its own so that applyDisplay can hide all of it when there is
    // no current mode.
    modeRow_ = new QWidget(header);
    auto* mode = row(5);
    modeRow_->setLayout(mode);
    modeText_ = label(modeRow_);
    mode->addWidget(modeText_);
    dpi_ = label(modeRow_);
    mode->addWidget(dpi_);
    defaultMark_ = label(modeRow_);
    mode->addWidget(defaultMark_);
    mode->addStretch(1);
    texts->addWidget(modeRow_);
    line->addLayout(texts, 1);
    line->addSpacing(8);

    menuButton_ = new QToolButton(header);
    menuButton_->setAutoRaise(true);
    menuButton_->setPopupMode(QToolButton::InstantPopup);
    menuButton_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    menuButton_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    menu_ = new QMenu(menuButton_);
    // The entries are made each time the menu is about to open, so they show display_ as it is
    // then and setDisplay need not touch the menu.
    connect(menu_, &QMenu::aboutToShow, this, &DisplayCardView::rebuildModeMenu);
    menuButton_->setMenu(menu_);
    line->addWidget(menuButton_);
    return header;
}

// The slider's positions are indexes into display_.sliderOptions. Dragging changes just the draft
// and the label; the mode is applied on release, so the screen doesn't switch at every position
// passed.
QWidget* DisplayCardView::buildResolutionSection()
{
    resolution_ = new QWidget(this);
    auto* stack = column(resolution_, 6);
    auto* head = row(6);
    resolutionTitle_ = label(resolution_);
    head->addWidget(resolutionTitle_);
    head->addStretch(1);
    resolutionValue_ = label(resolution_);
    head->addWidget(resolutionValue_);
    stack->addLayout(head);

    auto* slide = row(10);
    largerText_ = label(resolution_);
    slide->addWidget(largerText_);
    resolutionSlider_ = new QSlider(Qt::Horizontal, resolution_);
    resolutionSlider_->setSingleStep(1);
    // Qt's default page step of 10 would jump over options, so a page key or a click in the groove
    // also moves by one.
    resolutionSlider_->setPageStep(1);
    QPalette tint = resolutionSlider_->palette();
    tint.setColor(QPalette::Highlight, theme_.primary);
    resolutionSlider_->setPalette(tint);
    slide->addWidget(resolutionSlider_, 1);
    moreSpace_ = label(resolution_);
    slide->addWidget(moreSpace_);
    stack->addLayout(slide);

    connect(resolutionSlider_, &QSlider::sliderPressed, this, [this] { commitResolutionSlider(true); });
    connect(resolutionSlider_, &QSlider::sliderReleased, this, [this] { commitResolutionSlider(false); });
    connect(resolutionSlider_, &QSlider::valueChanged, this, [this](int value) {
        // Stored before the calls below, because both the label and the commit read the index from
        // sliderIndex_.
        sliderIndex_ = value;
        applyResolutionValue();
        // A step by key, wheel or a screen reader is a whole edit at once.
        if (!resolutionSlider_->isSliderDown()) {
            commitResolutionSlider(true);
            commitResolutionSlider(false);
        }
    });
    return resolution_;
}

// Brightness differs from resolution in that every change of position is passed on at once, during
// a drag too. The slider works in integer positions, and levelRange converts between them and the
// level.
QWidget* DisplayCardView::buildBrightnessSection()
{
    auto* section = new QWidget(this);
    auto* stack = column(section, 5);
    auto* head = row(6);
    brightnessTitle_ = label(section);
    head->addWidget(brightnessTitle_);
    head->addStretch(1);
    brightnessPercent_ = label(section);
    head->addWidget(brightnessPercent_);
    stack->addLayout(head);

    auto* slide = row(10);
    auto* low = new StudioSymbolView(QStringLiteral("sun.min"), 13, section);
    slide->addWidget(low);
    brightnessSlider_ = levelSlider(QString(), theme_.primary, section);
    slide->addWidget(brightnessSlider_, 1);
    auto* high = new StudioSymbolView(QStringLiteral("sun.max.fill"), 14, section);
    slide->addWidget(high);
    symbols_ << low << high;
    stack->addLayout(slide);

    dimmingNote_ = label(section);
    dimmingNote_->setWordWrap(true);
    stack->addWidget(dimmingNote_);

    // While this flag is set, syncDrafts keeps the user's value, so an update arriving in mid-drag
    // can't pull the handle back.
    connect(brightnessSlider_, &QSlider::sliderPressed, this, [this] { isDraggingBrightness_ = true; });
    connect(brightnessSlider_, &QSlider::sliderReleased, this, [this] { isDraggingBrightness_ = false; });
    connect(brightnessSlider_, &QSlider::valueChanged, this, [this](int position) {
        brightnessDraft_ = levelRange.value(position);
        brightnessPercent_->setText(percentText(brightnessDraft_));
        manager_.setBrightness(brightnessDraft_, display_.id, false);
    });
    return section;
}

// Built like the brightness section, with a mute button in front of the slider. The whole section
// is a member widget because applyDisplay hides it for a display without DDC volume.
QWidget* DisplayCardView::buildVolumeSection()
{
    volume_ = new QWidget(this);
    auto* stack = column(volume_, 5);
    auto* head = row(6);
    volumeTitle_ = label(volume_);
    head->addWidget(volumeTitle_);
    head->addStretch(1);
    volumeValue_ = label(volume_);
    head->addWidget(volumeValue_);
    stack->addLayout(head);

    auto* controls = row(10);
    mute_ = new StudioIconButton(QStringLiteral("speaker.wave.2.fill"), 26, false, theme_.primary, QString(), volume_);
    connect(mute_, &QAbstractButton::clicked, this, [this] { manager_.toggleMute(display_.id, false); });
    controls->addWidget(mute_);
    volumeSlider_ = levelSlider(QString(), theme_.primary, volume_);
    controls->addWidget(volumeSlider_, 1);
    stack->addLayout(controls);

    connect(volumeSlider_, &QSlider::sliderPressed, this, [this] { isDraggingVolume_ = true; });
    connect(volumeSlider_, &QSlider::sliderReleased, this, [this] { isDraggingVolume_ = false; });
    connect(volumeSlider_, &QSlider::valueChanged, this, [this](int position) {
        volumeDraft_ = levelRange.value(position);
        // While muted the label keeps saying "Muted", but the new level is still drafted and
        // passed to the manager.
        if (!display_.isMuted)
            volumeValue_->setText(percentText(volumeDraft_));
        manager_.setVolume(volumeDraft_, display_.id, false);
    });
    return volume_;
}

// Turning off is left to the manager. applyDisplay decides whether the row is shown and whether
// the button is enabled, and applyDisplayTexts explains the disabled case in powerText_.
QWidget* DisplayCardView::buildPowerSection()
{
    power_ = new QWidget(this);
    auto* line = new QHBoxLayout(power_);
    line->setContentsMargins(0, 2, 0, 0);
    line->setSpacing(10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    powerTitle_ = label(power_);
    texts->addWidget(powerTitle_);
    powerText_ = label(power_);
    powerText_->setWordWrap(true);
    texts->addWidget(powerText_);
    line->addLayout(texts, 1);
    line->addSpacing(8);
    turnOff_ = new StudioButton(QString(), StudioSecondaryButtonStyle{false, ToolTheme::accent().primary, false}, power_);
    turnOff_->setControlSize(StudioControlSize::small);
    turnOff_->setSymbol(QStringLiteral("power"));
    connect(turnOff_, &QAbstractButton::clicked, this, [this] { manager_.turnOffDisplay(display_.id); });
    line->addWidget(turnOff_);
    return power_;
}

void DisplayCardView::setDisplay(const ManagedDisplay& display, bool canSoftDisable)
{
    // Compared before display_ is overwritten. An equal display leaves the drafts as they are, but
    // the widgets are still refreshed because canSoftDisable may have changed alone.
    const bool changed = display != display_;
    display_ = display;
    canSoftDisable_ = canSoftDisable;
    if (changed)
        syncDrafts();
    applyDisplay();
}

// Copies the display's values into the drafts, apart from those under a drag. It touches no
// widget, so applyDisplay has to follow for the sliders to move.
void DisplayCardView::syncDrafts()
{
    if (!isDraggingResolution_)
        sliderIndex_ = DisplayModeCatalog::sliderIndex(display_.currentMode, display_.sliderOptions);
    if (!isDraggingBrightness_)
        brightnessDraft_ = display_.brightness;
    if (!isDraggingVolume_)
        volumeDraft_ = display_.volume;
}

// Keeps the draft inside the present list, which may have shrunk since the draft was set: index 4
// with three options left gives 2. An empty list gives 0, which is not a valid index there, so
// callers that index the list check for empty first.
int DisplayCardView::roundedSliderIndex() const
{
    const int count = int(display_.sliderOptions.size());
    if (count == 0)
        return 0;
    // The early return above is needed, as clamp with an upper bound of -1 would be undefined.
    return std::clamp(int(std::lround(sliderIndex_)), 0, count - 1);
}

// Called with true when an edit starts and false when it ends. The start merely sets the drag
// flag; the end applies the option under the handle, and if the manager refuses it, slider and
// label go back to the current mode.
void DisplayCardView::commitResolutionSlider(bool editing)
{
    isDraggingResolution_ = editing;
    if (editing || display_.sliderOptions.empty())
        return;
    // Held by value, so it stays valid even if display_ is replaced while the mode is being
    // applied.
    const DisplayResolutionOption option = display_.sliderOptions[size_t(roundedSliderIndex())];
    if (!manager_.applyMode(option.preferredMode, display_.id)) {
        sliderIndex_ = DisplayModeCatalog::sliderIndex(display_.currentMode, display_.sliderOptions);
        // Without the block, moving the handle back would emit valueChanged, which counts as a
        // finished edit and would apply a mode again.
        const QSignalBlocker quiet(resolutionSlider_);
        resolutionSlider_->setValue(int(sliderIndex_));
        applyResolutionValue();
    }
}

// Brings every widget in line with display_, canSoftDisable_ and the drafts, and can be repeated
// at will. It ends in applyDisplayTexts because several texts depend on the same state.
void DisplayCardView::applyDisplay()
{
    setAccessibleName(display_.name);
    badge_->setSymbol(display_.isBuiltIn ? QStringLiteral("laptopcomputer") : QStringLiteral("display"));
    name_->setText(display_.name);
    main_->setVisible(display_.isMain);
    modeRow_->setVisible(display_.currentMode.has_value());
    if (const auto& mode = display_.currentMode) {
        modeText_->setText(sizeText(mode->width, mode->height) + QStringLiteral(" · ") + mode->refreshLabel());
        dpi_->setText(mode->isHiDPI ? QStringLiteral("HiDPI") : QStringLiteral("1x"));
        defaultMark_->setVisible(mode->isDefault);
    }

    {
        // Showing the state must not reach the toggled handler, which would ask the manager to
        // change HiDPI.
        const QSignalBlocker quiet(hiDPI_);
        hiDPI_->setOn(display_.currentMode && display_.currentMode->isHiDPI);
    }
    hiDPI_->setEnabled(display_.hasAnyHiDPIModes);
    if (display_.hasAnyHiDPIModes) {
        // Passing null removes the effect and deletes it, as the widget owns it.
        hiDPI_->setGraphicsEffect(nullptr);
    } else if (!hiDPI_->graphicsEffect()) {
        // Made once and kept while the row stays disabled, since the condition above skips a row
        // that already has an effect.
        auto* faded = new QGraphicsOpacityEffect(hiDPI_);
        faded->setOpacity(0.65);
        hiDPI_->setGraphicsEffect(faded);
    }

    const int options = int(display_.sliderOptions.size());
    // With one option or none there is nothing to choose, so the section is hidden.
    resolution_->setVisible(options > 1);
    {
        const QSignalBlocker quiet(resolutionSlider_);
        // Five options give the range 0…4; max keeps an empty list at 0…0. The range is set before
        // the value, which would otherwise be limited by the old one. Changing the range can
        // itself move the value, so it needs the signal block as well.
        resolutionSlider_->setRange(0, std::max(0, options - 1));
        if (!isDraggingResolution_)
            resolutionSlider_->setValue(roundedSliderIndex());
    }

    {
        // Unblocked, the handler would replace the draft with the level of the nearest slider
        // position and send that to the display.
        const QSignalBlocker quiet(brightnessSlider_);
        brightnessSlider_->setValue(levelRange.position(brightnessDraft_));
    }
    volume_->setVisible(display_.supportsDDCVolume);
    {
        const QSignalBlocker quiet(volumeSlider_);
        volumeSlider_->setValue(levelRange.position(volumeDraft_));
    }
    mute_->setSymbol(display_.isMuted ? QStringLiteral("speaker.slash.fill") : QStringLiteral("speaker.wave.2.fill"));
    mute_->setActive(display_.isMuted);
    dimmingNote_->setVisible(display_.brightnessMode == BrightnessControlMode::softwareDimming);

    power_->setVisible(!display_.isBuiltIn && manager_.isSoftPowerAvailable());
    turnOff_->setEnabled(canSoftDisable_);
    applyDisplayTexts();
}

// Shows the option under the handle, not the current mode, so the label previews the choice during
// a drag.
void DisplayCardView::applyResolutionValue()
{
    if (display_.sliderOptions.empty()) {
        resolutionValue_->clear();
        return;
    }
    const DisplayResolutionOption& option = display_.sliderOptions[size_t(roundedSliderIndex())];
    QString text = sizeText(option.width, option.height);
    if (option.isDefault)
        text += QLatin1Char(' ') + l10n_.localized(QStringLiteral("(Default)"));
    resolutionValue_->setText(text);
}

// Sets fonts, colours and the texts that depend on language or theme alone, then calls
// applyDisplayTexts for those that also depend on the display. It runs again on every language and
// theme change, so each property is set afresh, not adjusted from its last value.
void DisplayCardView::applyTexts()
{
    const QColor secondaryColor = secondary(*this);
    const bool dark = isDark(*this);

    name_->setFont(customFont(15, QFont::DemiBold));
    modeBadge_->setFont(customFont(10.5, QFont::DemiBold));
    // In dark mode the badge is pastel text on a 20 percent tint of the theme colour; in light
    // mode it is the theme colour on a solid pastel.
    if (dark) {
        QColor fill = theme_.primary;
        fill.setAlphaF(0.2);
        setCapsule(modeBadge_, theme_.pastelDark, fill, 7, 2);
    } else {
        setCapsule(modeBadge_, theme_.primary, theme_.pastelLight, 7, 2);
    }
    main_->setFont(customFont(10.5, QFont::Medium));
    main_->setText(l10n_.localized(QStringLiteral("Main")));
    QColor mainFill = palette().color(QPalette::WindowText);
    mainFill.setAlphaF(0.07);
    setCapsule(main_, secondaryColor, mainFill, 6, 2);

    modeText_->setFont(customFont(12, QFont::Normal));
    setTextColor(modeText_, secondaryColor);
    dpi_->setFont(customFont(10.5, QFont::DemiBold));
    defaultMark_->setFont(customFont(11, QFont::Normal));
    setTextColor(defaultMark_, secondaryColor);
    defaultMark_->setText(l10n_.localized(QStringLiteral("(Default)")));

    const int menuSide = int(std::lround(studioFontSize(16, ThemeManager::shared().fontScale())));
    // The icon is an image drawn for one colour, size and pixel ratio, so it has to be made anew
    // here when the theme or font scale changes.
    menuButton_->setIcon(symbolIcon(QStringLiteral("ellipsis.circle"), secondaryColor, menuSide, devicePixelRatioF()));
    menuButton_->setIconSize(QSize(menuSide, menuSide));
    menuButton_->setAccessibleName(l10n_.localized(QStringLiteral("Display Modes")));

    hiDPI_->setAccent(theme_.primary);
    hiDPI_->setTitle(l10n_.localized(QStringLiteral("Sharp Text (HiDPI)")));

    resolutionTitle_->setFont(customFont(13.5, QFont::Medium));
    resolutionTitle_->setText(l10n_.localized(QStringLiteral("Resolution")));
    resolutionValue_->setFont(customFont(12.5, QFont::DemiBold));
    setTextColor(resolutionValue_, dark ? theme_.pastelDark : theme_.primary);
    for (QLabel* end : {largerText_, moreSpace_}) {
        end->setFont(customFont(11.5, QFont::Normal));
        setTextColor(end, secondaryColor);
    }
    largerText_->setText(l10n_.localized(QStringLiteral("Larger Text")));
    moreSpace_->setText(l10n_.localized(QStringLiteral("More Space")));

    brightnessTitle_->setFont(customFont(13.5, QFont::Medium));
    brightnessTitle_->setText(l10n_.localized(QStringLiteral("Brightness")));
    brightnessPercent_->setFont(customFont(12, QFont::DemiBold, StudioFontDesign::monospaced));
    setTextColor(brightnessPercent_, secondaryColor);
    dimmingNote_->setFont(customFont(11.5, QFont::Normal));
    setTextColor(dimmingNote_, secondaryColor);
    dimmingNote_->setText(l10n_.localized(
        QStringLiteral("Software dimming active (screenshots & screen recordings remain at full brightness).")));
    for (StudioSymbolView* symbol : std::as_const(symbols_))
        symbol->setColor(secondaryColor);

    volumeTitle_->setFont(customFont(13.5, QFont::Medium));
    volumeTitle_->setText(l10n_.localized(QStringLiteral("Display Volume")));
    volumeValue_->setFont(customFont(12, QFont::DemiBold, StudioFontDesign::monospaced));
    setTextColor(volumeValue_, secondaryColor);
    mute_->setAccent(theme_.primary);
    mute_->setHelpText(l10n_.localized(QStringLiteral("Toggle Mute")));

    powerTitle_->setFont(customFont(13.5, QFont::Medium));
    powerTitle_->setText(l10n_.localized(QStringLiteral("Turn Off Display")));
    powerText_->setFont(customFont(11.5, QFont::Normal));
    setTextColor(powerText_, secondaryColor);
    turnOff_->setText(l10n_.localized(QStringLiteral("Turn Off")));
    applyDisplayTexts();
}

// Holds the texts and colours that depend on the display and the language together, which is why
// both applyDisplay and applyTexts end here.
void DisplayCardView::applyDisplayTexts()
{
    modeBadge_->setText(l10n_.localized(brightnessModeLabel(display_)));
    setTextColor(dpi_, display_.currentMode && display_.currentMode->isHiDPI ? green(*this) : secondary(*this));
    hiDPI_->setSubtitle(l10n_.localized(
        display_.hasAnyHiDPIModes
            ? QStringLiteral("Render sharper HiDPI-scaled text on 1080p/2K external monitors and auto-reapply on reconnect.")
            : QStringLiteral("No alternate HiDPI modes exposed by the system for this display.")));
    // The display's name goes in front, so a screen reader can tell the sliders of several cards
    // apart.
    const QString named = display_.name + QStringLiteral(" · ");
    resolutionSlider_->setAccessibleName(named + l10n_.localized(QStringLiteral("Resolution")));
    applyResolutionValue();
    brightnessPercent_->setText(percentText(brightnessDraft_));
    brightnessSlider_->setAccessibleName(named + l10n_.localized(QStringLiteral("Brightness")));
    volumeValue_->setText(display_.isMuted ? l10n_.localized(QStringLiteral("Muted")) : percentText(volumeDraft_));
    volumeSlider_->setAccessibleName(named + l10n_.localized(QStringLiteral("Display Volume")));
    powerText_->setText(l10n_.localized(
        canSoftDisable_ ? QStringLiteral("Disconnect this screen without unplugging cables. Automatically restored "
                                         "when quitting Brimora.")
                        : QStringLiteral("Disabled because at least one active screen must stay on.")));
}

// Fills the menu first, because a caller that doesn't open it would not trigger aboutToShow. The
// card keeps ownership of the returned menu.
QMenu* DisplayCardView::modeMenu()
{
    rebuildModeMenu();
    return menu_;
}

// Builds the menu from display_: refresh rates of the current resolution if there is a choice,
// then all resolutions, then the reset. The click handlers hold copies of the mode and id, so they
// act on what the entry showed even if display_ is replaced while the menu is open.
void DisplayCardView::rebuildModeMenu()
{
    menu_->clear();
    const quint32 id = display_.id;
    const auto& current = display_.currentMode;
    // Refresh rate is left out on purpose: the same size and HiDPI state at 60 and 120 Hz is one
    // option here. Without a current mode nothing matches and no resolution is ticked.
    auto sameKey = [&](const DisplayResolutionOption& option) {
        return current && option.width == current->width && option.height == current->height
            && option.isHiDPI == current->isHiDPI;
    };
    if (current) {
        const auto match = std::find_if(display_.allOptions.begin(), display_.allOptions.end(), sameKey);
        // A single rate offers no choice, so the submenu appears from two rates on.
        if (match != display_.allOptions.end() && match->refreshRates.size() >= 2) {
            QMenu* rates = menu_->addMenu(l10n_.localized(QStringLiteral("Refresh Rate")));
            for (const DisplayModeDescriptor& mode : match->refreshRates) {
                QAction* item = rates->addAction(mode.refreshLabel());
                item->setCheckable(true);
                // Rates of one option share size and HiDPI state, so the tick needs the mode's id
                // and not sameKey.
                item->setChecked(mode.id == current->id);
                connect(item, &QAction::triggered, this, [this, mode, id] { manager_.applyMode(mode, id); });
            }
        }
    }
    QMenu* all = menu_->addMenu(l10n_.localized(QStringLiteral("All Resolutions")));
    for (const DisplayResolutionOption& option : display_.allOptions) {
        QAction* item = all->addAction(resolutionTitle(option, l10n_));
        item->setCheckable(true);
        item->setChecked(sameKey(option));
        // Choosing a resolution applies the option's preferred mode, which settles the refresh
        // rate too. The init-capture copies that mode out of the list.
        connect(item, &QAction::triggered, this,
                [this, mode = option.preferredMode, id] { manager_.applyMode(mode, id); });
    }
    menu_->addSeparator();
    connect(menu_->addAction(l10n_.localized(QStringLiteral("Reset to Default"))), &QAction::triggered, this,
            [this, id] { manager_.resetToDefaultMode(id); });
}

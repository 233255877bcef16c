/*
 * Builds the scrolling General page, a column of cards whose rows and chips read and write the
 * owners held in services_. The tab keeps no setting of its own: a user's change goes to the
 * owner, and the owner's change signal leads back to a render method or a chip group's sync, which
 * shows the value now in force. Rows and buttons are built without texts, so the constructor
 * finishes with retranslate, applyFonts and the render methods, which need the widgets to exist.
 * syncOnAppear reads the owners again on request. battery_ is set only on a machine with a battery
 * and is checked before use.
 */
#include "shell/settings/GeneralSettingsTab.h"

#include "navigation/AppLifecyclePreferences.h"
#include "tools/dropshelf/DropShelfSettings.h"
#include "framework/jobs/JobEngine.h"
#include "services/localization/LocalizationCenter.h"
#include "services/theme/AccentColorPickerRow.h"
#include "services/theme/StudioTextStyle.h"
#include "services/theme/ThemeManager.h"
#include "services/theme/ToolTheme.h"
#include "monitors/BatteryMonitorController.h"
#include "shell/settings/GeneralBatterySection.h"
#include "shell/settings/GeneralChipGroup.h"
#include "shell/settings/GeneralNetworkSpeedSection.h"
#include "shell/settings/GeneralOutputFolderCard.h"
#include "shell/settings/GeneralQuickActionsCard.h"
#include "shell/settings/SettingsDivider.h"
#include "shell/settings/SettingsScrollArea.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioCard.h"
#include "tools/dropshelf/ScreenDropShelfController.h"
#include "ui/controls/StudioToggleRow.h"

#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Shared by the approval button and the launch note, so the two match.
QColor orange() { return QColor::fromRgbF(1.0f, 0.584f, 0.0f); }

// Pairs a label with the position's integer value; buildDropShelf casts that integer back when a
// chip is picked. The chips follow the order of allDropShelfPositions.
QList<GeneralChipGroup::Choice> positionChoices()
{
    QList<GeneralChipGroup::Choice> choices;
    for (DropShelfPosition position : allDropShelfPositions()) {
        QString label;
        // Without a default case, a compiler that checks enum switches can point here when a
        // position is added. A position with no case would get a chip with an empty label.
        switch (position) {
        case DropShelfPosition::topCenter: label = BRIMORA_TEXT("Top Center"); break;
        case DropShelfPosition::rightEdge: label = BRIMORA_TEXT("Right Edge"); break;
        case DropShelfPosition::leftEdge: label = BRIMORA_TEXT("Left Edge"); break;
        case DropShelfPosition::bottomCenter: label = BRIMORA_TEXT("Bottom Center"); break;
        }
        choices.append({label, int(position)});
    }
    return choices;
}

// The list order is the chip order, with the system's language first. The integers are cast back
// to AppLanguage in buildLanguage.
QList<GeneralChipGroup::Choice> languageChoices()
{
    QList<GeneralChipGroup::Choice> choices;
    for (AppLanguage language : {AppLanguage::system, AppLanguage::english, AppLanguage::vietnamese})
        choices.append({appLanguageLabel(language), int(language)});
    return choices;
}

} // namespace

GeneralSettingsTab::GeneralSettingsTab(QWidget* parent) : GeneralSettingsTab(GeneralSettingsServices::shared(), parent)
{
}

GeneralSettingsTab::GeneralSettingsTab(GeneralSettingsServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services))
{
    setObjectName(QStringLiteral("GeneralSettingsTab"));
    // Must come before buildDropShelf and the connections below, which use the pointer without
    // checking it.
    if (!services_.shelfSettings)
        services_.shelfSettings = &DropShelfSettings::shared();

    scroll_ = makeSettingsScrollArea(this, QStringLiteral("generalScroll"));

    column_ = makeSettingsColumn();
    column_->setObjectName(QStringLiteral("generalColumn"));
    // The layout has to be on column_ before the first addCard, which fetches it from there.
    auto* stack = new QVBoxLayout(column_);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(10);
    scroll_->setWidget(column_);

    // Cards are appended as they are made, so the order of these calls is the order on the page.
    buildStartup(addCard(BRIMORA_TEXT("Startup & Tray"), QStringLiteral("power.circle.fill"), 9));
    buildDropShelf(addCard(BRIMORA_TEXT("Screen Drop Shelf"), QStringLiteral("tray.and.arrow.down.fill"), 9));
    StudioCard* networkCard = addCard(BRIMORA_TEXT("Tray Network Speed"), QStringLiteral("speedometer"), 9);
    networkSpeed_ = new GeneralNetworkSpeedSection(services_.networkMonitor, services_.theme, services_.l10n,
                                                   networkCard, networkCard->contentLayout());
    // A machine's battery does not come and go while we run.
    if (services_.batteryMonitor && services_.batteryMonitor->hasBattery()) {
        // battery_ is set only here, so a non-null battery_ later also proves that batteryMonitor
        // is not null.
        StudioCard* batteryCard =
            addCard(BRIMORA_TEXT("Battery Health & Alerts"), QStringLiteral("battery.100percent.bolt"), 9);
        battery_ = new GeneralBatterySection(*services_.batteryMonitor, services_.theme, services_.l10n, batteryCard,
                                             batteryCard->contentLayout());
    }
    buildAppearance(addCard(BRIMORA_TEXT("Appearance"), QStringLiteral("paintpalette.fill"), 10));
    buildLanguage(addCard(BRIMORA_TEXT("Language"), QStringLiteral("globe"), 10));

    auto* files = new QHBoxLayout;
    files->setSpacing(10);
    // These two bypass addCard because they sit side by side and translate their own titles. They
    // are therefore not in cards_, and cards() adds them.
    outputFolder_ = new GeneralOutputFolderCard(services_.engine, services_.chooseFolder, services_.theme,
                                                services_.l10n, column_);
    quickActions_ = new GeneralQuickActionsCard(services_.installer, services_.theme, services_.l10n, column_);
    // Equal stretch splits the width in half. Top alignment lets the shorter card keep its own
    // height instead of growing to match its neighbour.
    files->addWidget(outputFolder_, 1, Qt::AlignTop);
    files->addWidget(quickActions_, 1, Qt::AlignTop);
    stack->addLayout(files);
    // Takes up the height left over, so the cards stay together at the top of a tall window.
    stack->addStretch(1);

    AppLifecyclePreferences& lifecycle = services_.lifecycle;
    // The three startup signals share one slot, because renderStartup reads the whole card from
    // its owner and needs no argument.
    connect(&lifecycle, &AppLifecyclePreferences::launchAtLoginChanged, this, &GeneralSettingsTab::renderStartup);
    connect(&lifecycle, &AppLifecyclePreferences::hideDockIconChanged, this, &GeneralSettingsTab::renderStartup);
    connect(&lifecycle, &AppLifecyclePreferences::startMinimizedToMenuBarChanged, this,
            &GeneralSettingsTab::renderStartup);
    connect(services_.shelfSettings, &DropShelfSettings::screenDropShelfEnabledChanged, this,
            &GeneralSettingsTab::renderDropShelf);
    connect(services_.shelfSettings, &DropShelfSettings::screenDropShelfPositionChanged, this,
            &GeneralSettingsTab::renderDropShelf);
    connect(&services_.theme, &ThemeManager::appearanceChanged, this, [this] { appearanceChips_->sync(); });
    // The font scale changes with the text size, so the chip selection and the fonts of the
    // existing labels are both brought up to date.
    connect(&services_.theme, &ThemeManager::fontSizeChanged, this, [this] {
        textSizeChips_->sync();
        applyFonts();
    });
    // The chosen language and the one in force are separate signals. Going from System to the very
    // language the system already uses has to move the chip, though the texts can stay as they
    // are.
    connect(&services_.l10n, &LocalizationCenter::languageChanged, this, [this] { languageChips_->sync(); });
    connect(&services_.l10n, &LocalizationCenter::effectiveLanguageChanged, this, &GeneralSettingsTab::retranslate);

    // These run last because they use the rows and chips without null checks. The titles are also
    // empty until retranslate has run.
    retranslate();
    applyFonts();
    renderStartup();
    renderDropShelf();
}

// Adds an untitled card to the end of the column and remembers its untranslated title. cards_ and
// cardTitles_ must grow together, since retranslate matches them by index: cards_[0] takes
// cardTitles_[0], "Startup & Tray".
StudioCard* GeneralSettingsTab::addCard(const QString& title, const QString& symbol, int spacing)
{
    auto* card = new StudioCard(QString(), symbol, ToolTheme::accent().primary, 12, services_.theme, column_);
    // The untranslated title is the object name, so the card can be found by the same name in any
    // language.
    card->setObjectName(title);
    card->contentLayout()->setSpacing(spacing);
    // The cast holds because the constructor gave column_ a QVBoxLayout.
    static_cast<QVBoxLayout*>(column_->layout())->addWidget(card);
    cards_.append(card);
    cardTitles_.append(title);
    return card;
}

// Makes a label for the title of a chip row and records it in rowTitles_, so applyFonts reaches
// it. The text comes later, from retranslate.
QLabel* GeneralSettingsTab::rowTitleLabel()
{
    auto* label = new QLabel(column_);
    // A fixed width policy keeps the label as wide as its text and leaves the rest of the row to
    // its neighbours.
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    rowTitles_.append(label);
    return label;
}

// Makes the login, tray-only and start-minimized rows with the owner's present values, and lays
// them out last. The approval button and the note are also added here; renderStartup decides
// whether they show.
void GeneralSettingsTab::buildStartup(StudioCard* card)
{
    const QColor accent = ToolTheme::accent().primary;
    AppLifecyclePreferences& lifecycle = services_.lifecycle;

    // Desktops without an approval step never show it; kept for those that have one.
    openLoginItems_ = new StudioButton(QString(), StudioSecondaryButtonStyle{true, orange(), false}, services_.theme);
    openLoginItems_->setObjectName(QStringLiteral("openLoginItems"));
    openLoginItems_->setControlSize(StudioControlSize::small);
    connect(openLoginItems_, &StudioButton::clicked, this, [] {
        // With ~/.config as the configuration folder this opens ~/.config/autostart. mkpath
        // creates it first if needed, because a folder that does not exist cannot be opened.
        const QString autostart =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
        QDir().mkpath(autostart);
        QDesktopServices::openUrl(QUrl::fromLocalFile(autostart));
    });
    // Takes openLoginItems_ as the control inside the row, which is why the button is made first.
    launchRow_ = new StudioToggleRow(QString(), std::nullopt, lifecycle.launchAtLoginEnabled(), accent,
                                     openLoginItems_, services_.theme, card);
    launchRow_->setObjectName(QStringLiteral("launchAtLoginRow"));
    // Unlike the two rows below, this one draws the card again itself: a change that did not take
    // effect may bring no signal from the owner.
    connect(launchRow_, &StudioToggleRow::toggled, this, [this](bool on) {
        services_.lifecycle.setLaunchAtLogin(on);
        // A failed change leaves the system as it was: show that state, not the click.
        renderStartup();
    });

    launchNote_ = new QLabel(card);
    launchNote_->setObjectName(QStringLiteral("launchAtLoginNote"));
    launchNote_->setWordWrap(true);
    QPalette notePalette = launchNote_->palette();
    // QLabel draws plain text in the WindowText colour, so changing that role is enough to tint
    // the note.
    notePalette.setColor(QPalette::WindowText, orange());
    launchNote_->setPalette(notePalette);

    // The subtitle is an empty string here, not std::nullopt as in the launch row, because
    // retranslate fills it in.
    trayOnlyRow_ = new StudioToggleRow(QString(), QString(), lifecycle.hideDockIcon(), accent, nullptr,
                                       services_.theme, card);
    trayOnlyRow_->setObjectName(QStringLiteral("trayOnlyRow"));
    // Goes straight to the owner; hideDockIconChanged then brings the accepted value back through
    // renderStartup.
    connect(trayOnlyRow_, &StudioToggleRow::toggled, &lifecycle, &AppLifecyclePreferences::setHideDockIcon);

    startMinimizedRow_ = new StudioToggleRow(QString(), QString(), lifecycle.startMinimizedToMenuBar(), accent,
                                             nullptr, services_.theme, card);
    startMinimizedRow_->setObjectName(QStringLiteral("startMinimizedRow"));
    connect(startMinimizedRow_, &StudioToggleRow::toggled, &lifecycle,
            &AppLifecyclePreferences::setStartMinimizedToMenuBar);

    QVBoxLayout* content = card->contentLayout();
    content->addWidget(launchRow_);
    content->addWidget(launchNote_);
    content->addWidget(new SettingsDivider(card));
    content->addWidget(trayOnlyRow_);
    content->addWidget(new SettingsDivider(card));
    content->addWidget(startMinimizedRow_);
}

// Relies on the constructor having filled in shelfSettings. The chip lambdas keep a reference to
// those settings, so the settings must outlive the chips.
void GeneralSettingsTab::buildDropShelf(StudioCard* card)
{
    DropShelfSettings& shelf = *services_.shelfSettings;
    dropShelfRow_ = new StudioToggleRow(QString(), QString(), shelf.screenDropShelfEnabled(),
                                        ToolTheme::accent().primary, nullptr, services_.theme, card);
    dropShelfRow_->setObjectName(QStringLiteral("dropShelfRow"));
    connect(dropShelfRow_, &StudioToggleRow::toggled, &shelf, &DropShelfSettings::setScreenDropShelfEnabled);

    positionTitle_ = rowTitleLabel();
    // The group gets one function that reads the current position and one that writes the picked
    // one. Casting the integer back is sound because the values come from positionChoices.
    positionChips_ = new GeneralChipGroup(
        positionChoices(), [&shelf] { return int(shelf.screenDropShelfPosition()); },
        [&shelf](int value) { shelf.setScreenDropShelfPosition(DropShelfPosition(value)); },
        StudioFlowLayout::Alignment::leading, 8, services_.theme, services_.l10n, card);
    positionChips_->setObjectName(QStringLiteral("positionChips"));

    previewDropShelf_ = new StudioButton(QString(), StudioSecondaryButtonStyle{false, ToolTheme::accent().primary, false},
                                         services_.theme, card);
    previewDropShelf_->setObjectName(QStringLiteral("previewDropShelf"));
    previewDropShelf_->setControlSize(StudioControlSize::small);
    // The shared shelf is looked up on the click and not while the tab is built, so a tab given
    // its own shelf never asks for the shared one.
    connect(previewDropShelf_, &StudioButton::clicked, this, [this] {
        (services_.dropShelf ? *services_.dropShelf : ScreenDropShelfController::shared()).dragWatcher().showPreview();
    });
    auto* positionRow = new QHBoxLayout;
    positionRow->setSpacing(10);
    positionRow->addWidget(positionTitle_, 0, Qt::AlignVCenter);
    // Pushes the preview button to the right edge, away from the title.
    positionRow->addStretch(1);
    positionRow->addWidget(previewDropShelf_, 0, Qt::AlignVCenter);

    QVBoxLayout* content = card->contentLayout();
    content->addWidget(dropShelfRow_);
    content->addWidget(new SettingsDivider(card));
    content->addLayout(positionRow);
    content->addWidget(positionChips_);
}

// Lays out the appearance and text size choices as rows with a title on the left and chips on the
// right, then adds the accent colour picker below them.
void GeneralSettingsTab::buildAppearance(StudioCard* card)
{
    ThemeManager& theme = services_.theme;
    // The title is a reference to the member pointer, so the call both makes the label and stores
    // it: chipRow(textSizeTitle_, …) leaves the new label in textSizeTitle_ for retranslate to
    // fill.
    const auto chipRow = [&](QLabel*& title, GeneralChipGroup* chips) {
        auto* row = new QWidget(card);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
        title = rowTitleLabel();
        layout->addWidget(title);
        layout->addSpacing(10);
        // Adding the chips to this layout moves them from the card into the row widget. The
        // stretch gives them the width the title leaves free.
        layout->addWidget(chips, 1);
        card->contentLayout()->addWidget(row);
    };
    // The integers are the AppAppearance values themselves, so the getter and setter only cast. A
    // change made elsewhere reaches the chips through appearanceChanged.
    appearanceChips_ = new GeneralChipGroup(
        {{BRIMORA_TEXT("Studio Dark"), int(AppAppearance::dark)},
         {BRIMORA_TEXT("Daylight"), int(AppAppearance::light)},
         {BRIMORA_TEXT("System"), int(AppAppearance::system)}},
        [&theme] { return int(theme.appearance()); },
        [&theme](int value) { theme.setAppearance(AppAppearance(value)); }, StudioFlowLayout::Alignment::trailing, 6,
        theme, services_.l10n, card);
    appearanceChips_->setObjectName(QStringLiteral("appearanceChips"));
    chipRow(appearanceTitle_, appearanceChips_);

    textSizeChips_ = new GeneralChipGroup(
        {{BRIMORA_TEXT("Small"), int(AppFontSize::small)},
         {BRIMORA_TEXT("Medium"), int(AppFontSize::medium)},
         {BRIMORA_TEXT("Large"), int(AppFontSize::large)}},
        [&theme] { return int(theme.fontSize()); }, [&theme](int value) { theme.setFontSize(AppFontSize(value)); },
        StudioFlowLayout::Alignment::trailing, 6, theme, services_.l10n, card);
    textSizeChips_->setObjectName(QStringLiteral("textSizeChips"));
    chipRow(textSizeTitle_, textSizeChips_);

    card->contentLayout()->addWidget(new AccentColorPickerRow(theme, card));
}

// A picked chip sets the language in LocalizationCenter and touches no text here; the signals
// connected in the constructor move the selection and translate the tab.
void GeneralSettingsTab::buildLanguage(StudioCard* card)
{
    LocalizationCenter& l10n = services_.l10n;
    languageChips_ = new GeneralChipGroup(
        languageChoices(), [&l10n] { return int(l10n.language()); },
        [&l10n](int value) { l10n.setLanguage(AppLanguage(value)); }, StudioFlowLayout::Alignment::leading, 6,
        services_.theme, l10n, card);
    languageChips_->setObjectName(QStringLiteral("languageChips"));
    card->contentLayout()->addWidget(languageChips_);
}

// Reads the owners again, which also catches a value that changed without a signal. The quick
// actions card is left out because it mirrors no stored setting.
void GeneralSettingsTab::syncOnAppear()
{
    renderStartup();
    renderDropShelf();
    appearanceChips_->sync();
    textSizeChips_->sync();
    languageChips_->sync();
    networkSpeed_->sync();
    if (battery_) {
        // The monitor is refreshed first, so the section's sync can show the new readings. The
        // pointer needs no check of its own, because battery_ exists only when there was a
        // monitor.
        services_.batteryMonitor->refresh(false, false);
        battery_->sync();
    }
    outputFolder_->syncOnAppear();
}

// Returns the cards in page order, with the two from the bottom row last. The list is a copy, so a
// caller cannot disturb the index match between cards_ and cardTitles_.
QList<StudioCard*> GeneralSettingsTab::cards() const
{
    QList<StudioCard*> all = cards_;
    all << outputFolder_ << quickActions_;
    return all;
}

// Draws the whole startup card from its owner: the three switches, the approval button and the
// note.
void GeneralSettingsTab::renderStartup()
{
    const AppLifecyclePreferences& lifecycle = services_.lifecycle;
    // Showing the owner's value is no user's switch: nothing may be written back.
    const QSignalBlocker launch(launchRow_), trayOnly(trayOnlyRow_), minimized(startMinimizedRow_);
    launchRow_->setOn(lifecycle.launchAtLoginEnabled());
    openLoginItems_->setVisible(lifecycle.launchAtLoginRequiresApproval());
    const std::optional<QString> note = lifecycle.launchAtLoginStatusNote();
    launchNote_->setVisible(note.has_value());
    // The owner supplies the note untranslated, so it is translated here. Without a note the label
    // is hidden and its old text cleared.
    launchNote_->setText(note ? services_.l10n.localized(*note) : QString());
    trayOnlyRow_->setOn(lifecycle.hideDockIcon());
    startMinimizedRow_->setOn(lifecycle.startMinimizedToMenuBar());
}

void GeneralSettingsTab::renderDropShelf()
{
    // Blocks the switch only; the chips are brought up to date through their own sync.
    const QSignalBlocker blocker(dropShelfRow_);
    dropShelfRow_->setOn(services_.shelfSettings->screenDropShelfEnabled());
    positionChips_->sync();
}

// Sets the texts of the widgets that the tab holds, then passes the call on to the chip groups and
// sections. The output folder and quick actions cards are missing here because they listen for the
// language change themselves.
void GeneralSettingsTab::retranslate()
{
    const LocalizationCenter& l10n = services_.l10n;
    for (qsizetype i = 0; i < cards_.size(); ++i)
        cards_[i]->setTitle(l10n.localized(cardTitles_[i]));
    launchRow_->setTitle(l10n.localized(QStringLiteral("Launch Brimora at Login")));
    openLoginItems_->setText(l10n.localized(QStringLiteral("Open Login Items…")));
    trayOnlyRow_->setTitle(l10n.localized(QStringLiteral("Tray Only (Hide Taskbar Entry)")));
    trayOnlyRow_->setSubtitle(
        l10n.localized(QStringLiteral("Keeps your taskbar clean while Brimora runs in the system tray.")));
    startMinimizedRow_->setTitle(l10n.localized(QStringLiteral("Start Minimized to Tray")));
    startMinimizedRow_->setSubtitle(
        l10n.localized(QStringLiteral("Starts quietly in the background without opening the main window.")));
    dropShelfRow_->setTitle(l10n.localized(QStringLiteral("Show floating drop shelf when dragging files")));
    dropShelfRow_->setSubtitle(l10n.localized(QStringLiteral(
        "Appears automatically when dragging files — run tools, repeat last preset, or stash files between apps.")));
    positionTitle_->setText(l10n.localized(QStringLiteral("Shelf Position")));
    previewDropShelf_->setText(l10n.localized(QStringLiteral("Preview Drop Shelf")));
    appearanceTitle_->setText(l10n.localized(QStringLiteral("Appearance Mode")));
    textSizeTitle_->setText(l10n.localized(QStringLiteral("Text Size")));
    for (GeneralChipGroup* chips : {positionChips_, appearanceChips_, textSizeChips_, languageChips_})
        chips->retranslate();
    networkSpeed_->retranslate();
    if (battery_)
        battery_->retranslate();
    // The launch note gets its translation in renderStartup, so that has to run again in the new
    // language.
    renderStartup();
}

// Sets the fonts from the theme's current scale. It runs once after building and again on each
// fontSizeChanged, since a font already set on a label does not follow the scale by itself.
void GeneralSettingsTab::applyFonts()
{
    const QFont font = studioFont(StudioTextStyle::rowTitle, services_.theme.fontScale());
    for (QLabel* label : rowTitles_)
        label->setFont(font);
    // The note was not made by rowTitleLabel, so the loop above does not reach it; it also takes
    // the smaller-print subtitle style.
    launchNote_->setFont(studioFont(StudioTextStyle::subtitle, services_.theme.fontScale()));
    networkSpeed_->applyFonts();
    if (battery_)
        battery_->applyFonts();
}

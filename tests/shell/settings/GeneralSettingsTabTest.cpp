// The General settings tab against real services: what each control shows,
// what it writes into its owner's settings, and what it shows when the owner
// changes elsewhere.
#include "shell/settings/GeneralSettingsFixture.h"

#include "shell/settings/GeneralBatterySection.h"
#include "shell/settings/GeneralChipGroup.h"
#include "shell/settings/GeneralOutputFolderCard.h"
#include "shell/settings/GeneralQuickActionsCard.h"
#include "ui/controls/LineLimitedLabel.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioCard.h"
#include "ui/controls/StudioChipButton.h"
#include "ui/controls/StudioSwitch.h"
#include "ui/controls/StudioToggleRow.h"
#include "ui/pages/ElidedLabel.h"

#include "support/ReviewInEveryLook.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <functional>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace GeneralSettingsTabTestFile {

namespace {

// The tests build the tab with openTab, click its controls and compare what a control shows with
// what the settings keep and what the owning object answers. Where a value can also change
// elsewhere, the test sets it on the owner and expects the open tab to follow without being
// rebuilt. openTab replaces the tab, so cards and chips taken from the previous one must be
// fetched again after it. Work that ends later, such as an install or a layout, is awaited with
// waitUntil before its result is read.
class GeneralSettings : public GeneralSettingsFixture {};

// A card without a title adds an empty string, so the list has one entry per card and its
// positions match those in the card list.
QStringList titles(const QList<StudioCard*>& cards)
{
    QStringList list;
    for (const StudioCard* card : cards)
        list << card->title().value_or(QString());
    return list;
}

// Everything the installer writes stays inside the test home.
QuickActionInstaller installerIn(const TempHome& home)
{
    // Two installers built for the same home use the same paths. The install test relies on this
    // when it asks a second one where the helper script went.
    QuickActionInstaller installer(home.path(), home.dataHome(), home.configHome());
    installer.setProgramPath(QStringLiteral("/usr/bin/brimora"));
    installer.setQueueFolder(home.path() + QStringLiteral("/queue"));
    return installer;
}

} // namespace

// Both resizes keep the width at 840 and change only the height, so the scroll bar depends on
// whether the cards fit from top to bottom.
TEST_F(GeneralSettings, CardsFollowInOrderAndScrollOnlyWhenTooShort)
{
    openTab();
    EXPECT_EQ(titles(tab->cards()), (QStringList{"Startup & Tray", "Screen Drop Shelf", "Tray Network Speed",
                                                 "Appearance", "Language", "Output Folder",
                                                 "File Manager Quick Actions"}));

    // The last row holds two cards side by side, sharing the width.
    const QList<StudioCard*> cards = tab->cards();
    // Positions 5 and 6 hold while there is no battery card. That card would take position 3 and
    // push both back by one.
    StudioCard* output = cards[5];
    StudioCard* actions = cards[6];
    EXPECT_EQ(output->y(), actions->y());
    // QRect::right() is x + width - 1, the last column inside the card. For x 16 and width 400 it
    // is 415, so the neighbour may start at 416 at the earliest.
    EXPECT_LT(output->geometry().right(), actions->x());
    // An odd width cannot be halved evenly, so the two cards may differ by one pixel.
    EXPECT_LE(std::abs(output->width() - actions->width()), 1);

    tab->resize(840, 2000);
    // Fatal on purpose: the positions below mean something only once the new height has taken
    // effect, and the vanished scroll bar shows that it has.
    ASSERT_TRUE(waitUntil([&] { return !tab->scrollArea()->verticalScrollBar()->isVisible(); }));
    // Top-aligned: the free space is below the last row, not spread between the cards.
    EXPECT_EQ(cards.first()->mapTo(tab.get(), QPoint(0, 0)).y(), 16);
    // QRect::bottom() is y + height - 1, hence the extra 1. A card at y 16 with height 100 has its
    // bottom at 115; with the next card at 126 the gap is 126 - 115 - 1 = 10.
    EXPECT_EQ(cards[1]->y() - cards[0]->geometry().bottom() - 1, 10);
    // The last row must end above 1900, which leaves more than 100 pixels free under it. Cards
    // spread over the whole height would end near 2000.
    EXPECT_LT(output->mapTo(tab.get(), QPoint(0, output->height())).y(), 2000 - 100);
    tab->resize(840, 400);
    EXPECT_TRUE(waitUntil([&] { return tab->scrollArea()->verticalScrollBar()->isVisible(); }));

    // No openTab follows, so the cards already held must change their titles in place.
    l10n.setLanguage(AppLanguage::vietnamese);
    EXPECT_EQ(cards[4]->title(), QStringLiteral("Ngôn ngữ")) << "titles follow the language";
}

TEST_F(GeneralSettings, TheColumnIsAsTallAsItsCardsWithNothingToScrollIntoBelowThem)
{
    openTab();
    QScrollArea* scroll = tab->scrollArea();
    // Translated text can wrap differently and change the height of a card, so the sums are
    // checked in both languages.
    for (const AppLanguage language : {AppLanguage::english, AppLanguage::vietnamese}) {
        l10n.setLanguage(language);
        // Lets the layout requests posted by the language change run; otherwise the heights read
        // below could still be those of the previous language.
        QCoreApplication::processEvents();
        QWidget* column = scroll->widget();
        // The lowest edge is taken over all cards, not from the last one, because either of the
        // two cards in the last row may be the taller.
        int bottom = 0;
        for (const StudioCard* card : tab->cards())
            bottom = std::max(bottom, card->mapTo(column, QPoint(0, card->height())).y());
        // Taller than the window: it ends with the column's margin below the last row.
        ASSERT_GT(bottom, scroll->viewport()->height()) << "the default size scrolls";
        // With the lowest card ending at 900, the column must be 916 tall. In a viewport of 600
        // the scroll bar then ends at 316, which is the position that shows the column's last
        // pixel and nothing after it.
        EXPECT_EQ(column->height(), bottom + 16) << int(language);
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), column->height() - scroll->viewport()->height());
    }
    const QStringList written = saveReviewInEveryLook(theme, l10n, QStringLiteral("first-use"),
                                                      QStringLiteral("settings-general"),
                                                      [&]() -> QWidget& { return *tab; });
    EXPECT_EQ(written.size(), 4);
}

// selectedChips is compared as a whole list, so one check proves both that the right chip is on
// and that no other chip is.
TEST_F(GeneralSettings, ExactlyOnePositionChipIsSelectedAndATapStoresIt)
{
    openTab();
    GeneralChipGroup* chips = tab->positionChips();
    EXPECT_EQ(selectedChips(chips), QStringList{"Top Center"});

    chip(chips, QStringLiteral("Right Edge"))->click();
    EXPECT_EQ(selectedChips(chips), QStringList{"Right Edge"});
    EXPECT_EQ(store.stringValue(QStringLiteral("brimora.screenDropShelfPosition")), QStringLiteral("rightEdge"));

    // Set on the owner with the tab still open, so the chips have to react to the owner's change
    // and not just to their own clicks.
    shelfSettings->setScreenDropShelfPosition(DropShelfPosition::bottomCenter); // from the tray panel
    EXPECT_EQ(selectedChips(chips), QStringList{"Bottom Center"});

    // The chips stay usable while the shelf is off.
    tab->dropShelfRow()->toggle()->click();
    EXPECT_FALSE(shelfSettings->screenDropShelfEnabled());
    // The fallback is true, so a missing key would fail here. The check passes only if false was
    // really written.
    EXPECT_FALSE(store.boolValue(QStringLiteral("brimora.screenDropShelfEnabled"), true));
    chip(chips, QStringLiteral("Left Edge"))->click();
    EXPECT_EQ(shelfSettings->screenDropShelfPosition(), DropShelfPosition::leftEdge);
}

TEST_F(GeneralSettings, ChipsWriteTheirOwnerAndFollowChangesMadeElsewhere)
{
    struct Case {
        const char* name;
        // A function and not a pointer: each round builds a new tab, and a chip group taken while
        // the table is filled would belong to an earlier one.
        std::function<GeneralChipGroup*()> group;
        QString tap;
        QString key;
        QString stored;
        std::function<void()> changeElsewhere;
        QString selectedAfter;
    };
    // The last column depends on the tap before it, since cycling moves on from the current value:
    // from Daylight to System, and from Large to Small. Changing what is tapped therefore changes
    // what must be expected afterwards.
    const QList<Case> cases{
        {"appearance", [&] { return tab->appearanceChips(); }, "Daylight", "brimora.appearance", "light",
         [&] { theme.cycleAppearance(); }, "System"},
        {"text size", [&] { return tab->textSizeChips(); }, "Large", "brimora.fontSize", "large",
         [&] { theme.cycleFontSize(); }, "Small"},
        {"language", [&] { return tab->languageChips(); }, "Tiếng Việt", "brimora.language", "vietnamese",
         [&] { l10n.setLanguage(AppLanguage::system); }, "System Default"},
    };
    for (const Case& c : cases) {
        openTab();
        GeneralChipGroup* group = c.group();
        // Fatal, because the later comparisons are about the selection moving from one chip to
        // another.
        ASSERT_EQ(selectedChips(group).size(), 1) << c.name;
        StudioChipButton* target = chip(group, c.tap);
        // A label that matches no chip must stop the test here, before the click uses the pointer.
        ASSERT_NE(target, nullptr) << c.name;
        target->click();
        EXPECT_EQ(store.stringValue(c.key), c.stored) << c.name;
        EXPECT_EQ(selectedChips(group), QStringList{c.tap}) << c.name;
        c.changeElsewhere();
        EXPECT_EQ(selectedChips(group), QStringList{c.selectedAfter}) << c.name;
    }
    // Chip titles are shown in the language in force.
    l10n.setLanguage(AppLanguage::vietnamese);
    // The helper looks a chip up by its English label, so it is still found after the switch to
    // Vietnamese, while title() gives the translated text.
    EXPECT_EQ(chip(tab->positionChips(), QStringLiteral("Top Center"))->title(),
              l10n.localized(QStringLiteral("Top Center")));
}

TEST_F(GeneralSettings, StartupTogglesWriteTheLifecycleSettings)
{
    openTab();
    tab->trayOnlyRow()->toggle()->click();
    tab->startMinimizedRow()->toggle()->click();
    // With false as the fallback, a key that was never written reads as off and fails the check.
    // Line by line this is the reverse of the shelf test, which expects false and falls back to
    // true.
    EXPECT_TRUE(store.boolValue(QStringLiteral("brimora.hideDockIcon"), false));
    EXPECT_TRUE(store.boolValue(QStringLiteral("brimora.startMinimizedToMenuBar"), false));
    lifecycle->setHideDockIcon(false); // from the tray menu
    EXPECT_FALSE(tab->trayOnlyRow()->isOn());
    EXPECT_TRUE(tab->openLoginItemsButton()->isHidden()) << "no approval step on this desktop";
}

TEST_F(GeneralSettings, LaunchAtLoginCreatesAndRemovesTheAutostartEntry)
{
    openTab();
    const QString entry = autostartFolder() + QStringLiteral("/brimora.desktop");
    // The toggle has to start off, because the first click below is meant to create the entry and
    // the second to remove it.
    ASSERT_FALSE(tab->launchAtLoginRow()->isOn());

    tab->launchAtLoginRow()->toggle()->click();
    EXPECT_TRUE(QFileInfo::exists(entry));
    EXPECT_TRUE(tab->launchAtLoginRow()->isOn());
    EXPECT_TRUE(tab->launchAtLoginNote()->isHidden());

    tab->launchAtLoginRow()->toggle()->click();
    EXPECT_FALSE(QFileInfo::exists(entry));
    EXPECT_FALSE(tab->launchAtLoginRow()->isOn());

    // Made outside Brimora: the window shows it once it is opened again.
    ASSERT_TRUE(LoginItem(autostartFolder(), QStringLiteral("/usr/bin/brimora")).registerItem());
    openTab();
    // registerItem wrote the entry without going through the lifecycle object, which therefore has
    // to read the folder again before the row can show it.
    lifecycle->refreshLaunchAtLoginStatus();
    EXPECT_TRUE(tab->launchAtLoginRow()->isOn());
}

TEST_F(GeneralSettings, AFailedLoginItemKeepsTheToggleOffAndSaysWhyInOrange)
{
    // A file where the autostart folder must go.
    QDir().mkpath(home.configHome());
    // A plain file at the folder's own path makes creating the folder fail for any user. Removing
    // write permission would not stop a test run as root.
    QFile blocker(autostartFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    openTab();

    tab->launchAtLoginRow()->toggle()->click();
    EXPECT_FALSE(tab->launchAtLoginRow()->isOn());
    EXPECT_FALSE(tab->launchAtLoginNote()->isHidden());
    EXPECT_FALSE(tab->launchAtLoginNote()->text().isEmpty());
    // QColor::name() gives the colour as lower-case #rrggbb without its alpha, so the expected
    // string has to be lower case too.
    EXPECT_EQ(tab->launchAtLoginNote()->palette().color(QPalette::WindowText).name(), QStringLiteral("#ff9500"));
}

// chooserCalls is never reset during the test, so its expected values run on: 1 after the
// cancelled try, 2 after the chosen folder, still 2 after reopening, and 3 after the button.
TEST_F(GeneralSettings, CustomFolderToggleAsksOnlyWhenNoFolderIsKnown)
{
    const QString key = QStringLiteral("brimora.outputFolder");
    const QString folder = home.path() + QStringLiteral("/Pictures");

    // Cancelled: back off, nothing stored.
    openTab();
    GeneralOutputFolderCard* card = tab->outputFolderCard();
    EXPECT_TRUE(card->folderRow()->isHidden());
    card->customFolderRow()->toggle()->click();
    EXPECT_EQ(chooserCalls, 1);
    EXPECT_FALSE(card->customFolderRow()->isOn());
    // Asks whether the key exists, not what it holds, so an empty path stored after a cancel would
    // fail as well.
    EXPECT_FALSE(settings->contains(key));
    EXPECT_TRUE(card->folderRow()->isHidden());

    // Chosen: stored in the engine, shown in the card.
    chosenFolder = folder;
    card->customFolderRow()->toggle()->click();
    EXPECT_EQ(chooserCalls, 2);
    EXPECT_TRUE(card->customFolderRow()->isOn());
    EXPECT_EQ(engine->outputPolicy().destination, OutputDestination::customFolder(QUrl::fromLocalFile(folder)));
    EXPECT_EQ(card->pathLabel()->text(), folder);

    // Opened again with the folder known: on, with its path, and no chooser.
    openTab();
    // openTab replaced the tab, and the card pointer from before belonged to the old one.
    card = tab->outputFolderCard();
    EXPECT_TRUE(card->customFolderRow()->isOn());
    EXPECT_EQ(card->pathLabel()->text(), folder);
    EXPECT_EQ(chooserCalls, 2);
    // Too long for its row, the path keeps its start and its folder name.
    card->pathLabel()->resize(120, card->pathLabel()->height());
    // shownText() is the shortened text as drawn, while text() still returns the full path. The
    // label is resized directly, so the result does not depend on the width of the card.
    const QString shown = card->pathLabel()->shownText();
    EXPECT_TRUE(shown.contains(QStringLiteral("…"))) << qPrintable(shown);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("Pictures"))) << qPrintable(shown);
    // The first two characters are the leading slash and one letter: /tmp/x/Pictures must still
    // begin with /t.
    EXPECT_TRUE(shown.startsWith(folder.left(2))) << qPrintable(shown);

    // "Choose…" cancelled changes nothing.
    chosenFolder.reset();
    // An empty chosenFolder is the chooser's answer for a cancel. The folder is already known
    // here, so the old one must survive.
    card->chooseButton()->click();
    EXPECT_EQ(chooserCalls, 3);
    EXPECT_EQ(card->customPath(), folder);
    EXPECT_TRUE(settings->contains(key));

    // Off: the folder is gone, outputs go beside their input again.
    card->customFolderRow()->toggle()->click();
    EXPECT_FALSE(settings->contains(key));
    EXPECT_EQ(engine->outputPolicy().destination, OutputDestination::sameFolder());
    EXPECT_TRUE(card->customPath().isEmpty());
    EXPECT_TRUE(card->folderRow()->isHidden());
}

TEST_F(GeneralSettings, RevealToggleFollowsTheEngine)
{
    openTab();
    StudioToggleRow* row = tab->outputFolderCard()->revealRow();
    EXPECT_TRUE(row->isOn());
    row->toggle()->click();
    EXPECT_FALSE(engine->autoRevealInFileManager());
    // The true fallback makes a missing key fail, so this proves that the click stored false.
    EXPECT_FALSE(settings->boolValue(QStringLiteral("brimora.autoRevealInFinder"), true));
    engine->setAutoRevealInFileManager(true);
    EXPECT_TRUE(row->isOn());
}

TEST_F(GeneralSettings, InstallShowsHowItWent)
{
    openTab(installerIn(home));
    GeneralQuickActionsCard* card = tab->quickActionsCard();
    // The wait below ends as soon as there is any text, so the text has to be empty before the
    // click.
    EXPECT_TRUE(card->statusText().isEmpty());
    card->installButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !card->statusText().isEmpty(); }));
    // The count comes from the installer's own list, so adding an action needs no change here. The
    // check for more than zero keeps an empty list from passing as "Installed 0".
    const int count = int(QuickActionInstaller::actionSpecs().size());
    EXPECT_EQ(card->statusText(),
              QStringLiteral("Installed %1 quick actions for Files, Nemo, Thunar and Dolphin.").arg(count));
    EXPECT_GT(count, 0);
    EXPECT_TRUE(QFileInfo::exists(installerIn(home).helperScriptPath()));

    // Files where the action folders must go.
    TempHome broken;
    // The file takes the place of the .local folder in a second home, so nothing can be created
    // beneath it and the first install stays untouched.
    QFile blocker(broken.path() + QStringLiteral("/.local"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QuickActionInstaller failing(broken.path());
    failing.setQueueFolder(broken.path() + QStringLiteral("/queue"));
    openTab(failing);
    card = tab->quickActionsCard();
    card->installButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !card->statusText().isEmpty(); }));
    EXPECT_TRUE(card->statusText().startsWith(QStringLiteral("Install failed: "))) << card->statusText();
    // The text must be longer than its prefix, which means that a reason follows it.
    EXPECT_GT(card->statusText().size(), QStringLiteral("Install failed: ").size());
    EXPECT_TRUE(card->installButton()->isEnabled()) << "the user may try again";
}

namespace {

TEST_F(GeneralSettings, BatteryCardShowsOnlyWithABatteryAndWritesTheMonitor)
{
    makeBatteryMonitor();
    openTab();
    EXPECT_FALSE(tab->batterySection()) << "a tree without a battery has no card";
    EXPECT_EQ(tab->cards().size(), 7);

    powerSupplies.set(QStringLiteral("BAT0"), {{"type", "Battery"}, {"capacity", "64"}, {"status", "Discharging"}});
    // Stored before the monitor is made, so the new monitor starts with a threshold that its
    // picker does not offer.
    store.setInt(BatteryMonitorController::chargeAlertThresholdKey, 70);
    makeBatteryMonitor();
    openTab();
    ASSERT_TRUE(tab->batterySection());
    // mid(2, 3) takes positions 2 to 4, which places the battery card between its two neighbours.
    EXPECT_EQ(titles(tab->cards()).mid(2, 3),
              (QStringList{"Tray Network Speed", "Battery Health & Alerts", "Appearance"}));
    GeneralBatterySection* battery = tab->batterySection();
    EXPECT_EQ(battery->statusTitle()->text(), QStringLiteral("Battery 64% · On Battery")) << "read on appear";
    EXPECT_EQ(battery->chargePicker()->currentData().toInt(), 80) << "70 is not on the list";
    EXPECT_EQ(battery->chargePicker()->count(), 5);
    EXPECT_EQ(battery->highTempPicker()->itemText(0), QStringLiteral("38°C"));

    QComboBox* low = battery->lowBatteryPicker();
    const int index25 = low->findText(QStringLiteral("25%"));
    ASSERT_GE(index25, 0);
    low->setCurrentIndex(index25);
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so
    // the signal is sent by hand to stand for that choice.
    Q_EMIT low->activated(index25);
    EXPECT_EQ(store.intValue(BatteryMonitorController::lowBatteryThresholdKey), 25);
    EXPECT_EQ(batteryMonitor->lowBatteryThreshold(), 25);

    battery->lowBatteryRow()->toggle()->click();
    EXPECT_TRUE(batteryMonitor->lowBatteryAlertEnabled());
    EXPECT_TRUE(store.boolValue(BatteryMonitorController::lowBatteryAlertEnabledKey, false));
    batteryMonitor->setChargeAlertThreshold(95); // from elsewhere
    EXPECT_EQ(battery->chargePicker()->currentData().toInt(), 95);

    // The battery stays listed with its type and status; only the charge level can no longer be
    // read.
    powerSupplies.remove(QStringLiteral("BAT0"), "capacity");
    // The button's refresh is held back for 0.5 s after the last one.
    ASSERT_TRUE(waitUntil([&] {
        // Clicked again on every round of the wait, because a single click that falls into the 0.5
        // s pause would be lost and the hint would never come.
        battery->refreshButton()->click();
        return battery->hint()->isVisible();
    })) << "a failed reading shows the hint";
    EXPECT_FALSE(battery->statusTitle()->isVisible());
}

} // namespace

} // namespace GeneralSettingsTabTestFile

// The Clipboard Manager page on the offscreen platform, acting on a real
// manager: its cards and counts, the settings cards, the shortcut view, and
// the excluded applications (rules, running candidates, desktop entries).
#include "tools/clipboard/ClipboardManager.h"

#include "platform/SystemClipboard.h"
#include "platform/SettingsStore.h"
#include "platform/Workspace.h"
#include "services/hotkeys/ShortcutRecorder.h"
#include "support/ReviewInEveryLook.h"
#include "support/TempHome.h"
#include "support/ViewServices.h"
#include "tools/clipboard/KeptClipboard.h"
#include "tools/clipboard/ClipboardEntryCard.h"
#include "tools/clipboard/ClipboardManagerView.h"
#include "tools/clipboard/ClipboardSettingsSections.h"
#include "tools/clipboard/ClipboardShortcutSettingsView.h"
#include "ui/controls/StudioButton.h"
#include "ui/controls/StudioChipButton.h"
#include "ui/controls/StudioIconButton.h"
#include "ui/controls/StudioSwitch.h"
#include "ui/pages/CapsuleLabel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace ClipboardManagerPageTestFile {

namespace {

// Running applications as the test lists them.
class ListedWorkspace final : public Workspace {
public:
    // The list is read afresh at each call, so a test can change apps between two queries and the
    // next one sees the change.
    QList<WorkspaceApplication> runningApplications() override { return apps; }
    // Searches by pid from the front and returns a copy of the first match. A pid that is not
    // listed gives nullopt, as for an application that has ended.
    std::optional<WorkspaceApplication> runningApplication(qint32 pid) override
    {
        for (const WorkspaceApplication& app : apps)
            if (app.pid == pid)
                return app;
        return std::nullopt;
    }
    // No application is ever in front and no pid belongs to the desktop, so neither answer can
    // explain why a candidate is missing from a list.
    std::optional<qint32> frontmostApplicationPID() override { return std::nullopt; }
    QSet<qint32> desktopComponentPIDs() override { return {}; }

    // Public, so tests fill it directly. Nothing is announced when it changes, so a test sets it
    // before it builds the card that shows it.
    QList<WorkspaceApplication> apps;
};

// Builds one running application from the four values the candidates depend on. An id of nullopt
// stands for a window that no application id is known for, which differs from an empty name.
WorkspaceApplication app(qint32 pid, const QString& name, std::optional<QString> id,
                         int policy = WorkspaceApplication::regular)
{
    WorkspaceApplication made;
    made.pid = pid;
    made.localizedName = name;
    made.bundleIdentifier = std::move(id);
    made.activationPolicyRaw = policy;
    return made;
}

// Gives each test a loaded manager over its own settings, clipboard, workspace and temporary
// folder. The manager is declared last, so it is destroyed first, while the objects handed to it
// still exist.
class ClipboardPage : public ::testing::Test {
public:
    void SetUp() override
    {
        // History goes into a subfolder of the temporary directory, so nothing is shared between
        // tests and each one starts with an empty history.
        manager = std::make_unique<ClipboardManager>(ClipboardManager::Services{
            view.store, systemClipboard, workspace, nullptr, dir.path() + QStringLiteral("/Clipboard")});
        // Loading ends some time after construction. Waiting here keeps a late load from mixing
        // with the entries fill() sets, and a failed assertion in SetUp skips the test body.
        ASSERT_TRUE(waitUntil([&] { return manager->storage().hasLoaded(); }));
    }

    // Replaces the whole history; a second call does not add to the first. Each insert goes to the
    // front, so the last string given becomes the first card: alpha, beta, gamma shows as gamma,
    // beta, alpha.
    void fill(const QStringList& oldestFirst)
    {
        ClipboardHistory history;
        // Inserts carry the application name "Editor", which the cards print in their time line,
        // and a limit of 100, which the counts badge shows.
        for (const QString& text : oldestFirst)
            history.insert(ClipboardContent::text(text), std::nullopt, QStringLiteral("Editor"),
                           QDateTime::currentDateTimeUtc(), 100);
        manager->setHistory(history);
    }
    // Reads the rules back from the settings store and not from the manager, so a change that
    // stayed in memory is noticed. Missing or unreadable data also comes back as an empty array.
    QJsonArray storedRules() const
    {
        return QJsonDocument::fromJson(view.store.dataValue(ClipboardIgnoredApps::ignoredAppsKey)).array();
    }

    ViewServices view;
    QTemporaryDir dir;
    KeptClipboard systemClipboard;
    ListedWorkspace workspace;
    std::unique_ptr<ClipboardManager> manager;
};

// Reduces rules to their names in list order, so one comparison checks both which rules are
// present and how they are sorted.
QStringList names(const QList<IgnoredAppRule>& rules)
{
    QStringList out;
    for (const IgnoredAppRule& rule : rules)
        out << rule.appName;
    return out;
}

} // namespace

TEST_F(ClipboardPage, RulesAreTrimmedUniqueNeverBuiltInAndStoredOnEveryChange)
{
    // The spaces and the newline are trimmed before the id is kept, so the next call brings the
    // same id and is dropped. The first name, "Notes", stays.
    manager->ignoredApps().addIgnoredApp(QStringLiteral("  org.example.Notes\n"), QStringLiteral("Notes"));
    manager->ignoredApps().addIgnoredApp(QStringLiteral("org.example.Notes"), QStringLiteral("Notes again"));
    // This id is empty once trimmed and makes no rule.
    manager->ignoredApps().addIgnoredApp(QStringLiteral(" \n"), QStringLiteral("Blank"));
    // Covered by the built-in exclusions, so it must not appear a second time as a custom rule.
    manager->ignoredApps().addIgnoredApp(QStringLiteral("com.bitwarden.desktop"), QStringLiteral("Bitwarden"));
    ASSERT_EQ(manager->ignoredApps().customIgnoredApps(), (QList<IgnoredAppRule>{{QStringLiteral("org.example.Notes"),
                                                                    QStringLiteral("Notes")}}));
    const QJsonArray stored = storedRules();
    // Asserted before the elements are read, because the lines below index the first one.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].toObject().value(QStringLiteral("bundleID")).toString(), QStringLiteral("org.example.Notes"));
    EXPECT_EQ(stored[0].toObject().value(QStringLiteral("appName")).toString(), QStringLiteral("Notes"));

    int changes = 0;
    QObject::connect(&manager->ignoredApps(), &ClipboardIgnoredApps::customIgnoredAppsChanged, [&] { ++changes; });
    // No rule has this id. The list keeps its one rule, yet the signal is sent, so listeners must
    // cope with a change that alters nothing.
    manager->ignoredApps().removeIgnoredApp(QStringLiteral("org.example.Other"));
    EXPECT_EQ(changes, 1) << "removing an id without a rule still publishes";
    EXPECT_EQ(manager->ignoredApps().customIgnoredApps().size(), 1);
    manager->ignoredApps().removeIgnoredApp(QStringLiteral("org.example.Notes"));
    EXPECT_TRUE(manager->ignoredApps().customIgnoredApps().isEmpty());
    // Removal has to reach the store as well, or the rule would be back at the next start.
    EXPECT_TRUE(storedRules().isEmpty());
}

TEST_F(ClipboardPage, CandidatesAreRegularOthersOnceEachSortedByName)
{
    // The test process itself is put in the list under its real pid, in the type the workspace
    // uses.
    const qint32 own = qint32(QCoreApplication::applicationPid());
    // Of these ten, 102, 109 and 101 remain. 104 repeats the id of 102, 105 is not a regular
    // application, 106 has no id, and 103 gets a rule below. 107 has a pid of its own but shares
    // this application's id, so comparing pids alone would not leave it out. 108 is left out
    // without any custom rule.
    workspace.apps = {
        app(101, QStringLiteral("zeta"), QStringLiteral("org.example.Zeta")),
        app(102, QStringLiteral("Alpha"), QStringLiteral("org.example.Alpha")),
        app(103, QStringLiteral("beta"), QStringLiteral("org.example.Beta")),
        app(104, QStringLiteral("Alpha"), QStringLiteral("org.example.Alpha")),
        app(105, QStringLiteral("Tray agent"), QStringLiteral("org.example.Agent"), WorkspaceApplication::accessory),
        app(106, QStringLiteral("No entry"), std::nullopt),
        app(own, QStringLiteral("Brimora"), QStringLiteral("brimora")),
        app(107, QStringLiteral("Brimora twin"), QStringLiteral("brimora")),
        app(108, QStringLiteral("KeePassXC"), QStringLiteral("org.keepassxc.KeePassXC")),
        app(109, QString(), QStringLiteral("org.example.Nameless")),
    };
    // Added before the candidates are asked for, so 103 is missing because of its rule and not
    // because of its kind or id.
    manager->ignoredApps().addIgnoredApp(QStringLiteral("org.example.Beta"), QStringLiteral("beta"));
    const QList<IgnoredAppRule> candidates = manager->ignoredApps().candidateRunningApps();
    // The application without a name is listed under its id, and that id is also what places it
    // between "Alpha" and "zeta".
    EXPECT_EQ(names(candidates), (QStringList{QStringLiteral("Alpha"), QStringLiteral("org.example.Nameless"),
                                              QStringLiteral("zeta")}))
        << names(candidates).join(u',').toStdString();

    manager->ignoredApps().removeIgnoredApp(QStringLiteral("org.example.Beta"));
    EXPECT_TRUE(names(manager->ignoredApps().candidateRunningApps()).contains(QStringLiteral("beta")))
        << "a removed rule's running application is offered again";
}

TEST_F(ClipboardPage, ADesktopEntryGivesItsIdAndNameForTheLanguage)
{
    QTemporaryDir apps;
    // Writes one file and returns its full path. The file is closed when the lambda returns, so
    // the text is on disk before it is parsed. EXPECT is used because ASSERT cannot stand in a
    // function that returns a value.
    auto write = [&](const QString& name, const QByteArray& text) {
        QFile file(apps.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return file.fileName();
    };
    // The id comes from the file name without ".desktop", as no key in the text holds it. The file
    // has one translated name and one plain name to fall back to.
    const QString translated = write(QStringLiteral("org.example.Viewer.desktop"),
                                     "[Desktop Entry]\nType=Application\nName=Viewer\nName[vi]=Trình xem\nExec=viewer\n");
    // Without a Name key the rule is named after the id, here "plain-tool".
    const QString unnamed = write(QStringLiteral("plain-tool.desktop"), "[Desktop Entry]\nType=Application\nExec=t\n");
    // The suffix is right and a name is present, so Type=Link is what rules this one out.
    const QString link = write(QStringLiteral("site.desktop"), "[Desktop Entry]\nType=Link\nName=Site\nURL=x\n");
    // The text would make a good application entry; the .txt suffix alone rules it out.
    const QString text = write(QStringLiteral("notes.txt"), "[Desktop Entry]\nType=Application\nName=Notes\n");

    // vi_VN has no name of its own in the file and is matched by its language part, Name[vi].
    const auto vi = ClipboardIgnoredApps::ruleForDesktopFile(translated, QStringLiteral("vi_VN"));
    ASSERT_TRUE(vi);
    EXPECT_EQ(vi->bundleID, QStringLiteral("org.example.Viewer"));
    EXPECT_EQ(vi->appName, QStringLiteral("Trình xem"));
    // No German name exists, so the plain Name is used and not the Vietnamese one.
    EXPECT_EQ(ClipboardIgnoredApps::ruleForDesktopFile(translated, QStringLiteral("de_DE"))->appName, QStringLiteral("Viewer"));
    const auto fallback = ClipboardIgnoredApps::ruleForDesktopFile(unnamed, QStringLiteral("en_US"));
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->appName, QStringLiteral("plain-tool"));
    EXPECT_FALSE(ClipboardIgnoredApps::ruleForDesktopFile(link, QStringLiteral("en_US"))) << "not an application";
    EXPECT_FALSE(ClipboardIgnoredApps::ruleForDesktopFile(text, QStringLiteral("en_US"))) << "not a desktop entry file";
    // This path was never written. A file that cannot be opened gives no rule, just as a file of
    // the wrong kind does.
    EXPECT_FALSE(ClipboardIgnoredApps::ruleForDesktopFile(apps.filePath(QStringLiteral("gone.desktop")),
                                                      QStringLiteral("en_US")));
}

TEST_F(ClipboardPage, CardsCountsCopyAndClear)
{
    fill({QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")});
    ClipboardManagerView page(*manager);
    ASSERT_EQ(page.cards().size(), 3);
    EXPECT_EQ(page.cards()[0]->titleText(), QStringLiteral("gamma")) << "newest first";

    // Index 2 is alpha, the oldest. Pinning moves it to the front, so the order becomes alpha,
    // gamma, beta.
    page.cards()[2]->pinButton()->click();
    ASSERT_TRUE(manager->history().entries[0].isPinned);
    // Pinned entries are counted apart: one pinned, then two others against the limit of 100.
    EXPECT_EQ(page.countsBadge()->text(), QStringLiteral("📌 1 · 2 / 100"));
    // Cards are fetched again after the click, since pinning has changed their order.
    ClipboardEntryCard* pinned = page.cards()[0];
    EXPECT_EQ(pinned->titleText(), QStringLiteral("alpha"));
    EXPECT_EQ(pinned->pinButton()->symbol(), QStringLiteral("pin.slash.fill"));
    EXPECT_TRUE(pinned->pinButton()->isActive());

    ClipboardEntryCard* beta = page.cards()[2];
    // The id is kept and not the card pointer, because copying can change the history and with it
    // the cards. The waits below look the card up anew each time and accept that it may be absent
    // for a moment.
    const QUuid betaID = beta->entry().id;
    beta->copyButton()->click();
    EXPECT_EQ(systemClipboard.text(), QStringLiteral("beta"));
    // The mark must show within half a second. The second wait then gives it 3 s to go, twice the
    // time it is meant to stay.
    ASSERT_TRUE(waitUntil([&] { return page.card(betaID) && page.card(betaID)->copiedBadge(); }, 500));
    EXPECT_TRUE(waitUntil([&] { return page.card(betaID) && !page.card(betaID)->copiedBadge(); }, 3000))
        << "the copied mark goes after about 1.5 s";

    EXPECT_TRUE(page.clearHistoryButton()->isEnabled());
    EXPECT_EQ(page.clearHistoryButton()->symbol(), QStringLiteral("trash"));
    EXPECT_EQ(page.openPopupButton()->symbol(), QStringLiteral("macwindow.badge.plus"));
    // Clearing drops the two unpinned entries and keeps alpha.
    page.clearHistoryButton()->click();
    ASSERT_EQ(page.cards().size(), 1);
    EXPECT_TRUE(page.cards()[0]->entry().isPinned);
    // With nothing left that a click could remove, the button is switched off.
    EXPECT_FALSE(page.clearHistoryButton()->isEnabled()) << "only pinned entries remain";
}

TEST_F(ClipboardPage, TheCardsTimesMoveOnWhileThePageShows)
{
    fill({QStringLiteral("alpha")});
    ClipboardManagerView page(*manager);
    page.resize(700, 600);
    page.show();
    ASSERT_EQ(page.cards().size(), 1);
    // The same card is read throughout, so the new time has to appear in the existing card and not
    // in one made to replace it.
    ClipboardEntryCard* card = page.cards().first();
    const QString first = card->whenLineText();
    // The application name comes first and the relative time last. The comparison of the last
    // parts further down depends on that order.
    ASSERT_TRUE(first.startsWith(QStringLiteral("· Editor · "))) << first.toStdString();
    // Relative times step by the second; well within a few the line reads later.
    EXPECT_TRUE(waitUntil([&] { return card->whenLineText() != first; }, 5000)) << first.toStdString();
    // Takes what follows the last separator, the time alone, and expects the detail text to end
    // with it. Both texts must move on together.
    EXPECT_TRUE(card->detailText().endsWith(card->whenLineText().section(QStringLiteral(" · "), -1)));

    // Declared outside the callback because the callback returns a reference, and the page must
    // live on while its picture is taken.
    std::unique_ptr<ClipboardManagerView> shot;
    const QStringList written = saveReviewInEveryLook(
        ThemeManager::shared(), LocalizationCenter::shared(), QStringLiteral("first-use"),
        QStringLiteral("clipboard-manager-page"), [&]() -> QWidget& {
            // Each call builds a fresh page; the assignment then destroys the one before it.
            shot = std::make_unique<ClipboardManagerView>(*manager);
            shot->resize(900, 700);
            shot->show();
            return *shot;
        });
    EXPECT_EQ(written.size(), 4);
}

TEST_F(ClipboardPage, FilterSearchAndEmptyStates)
{
    // The page is built while the history is empty, so the cards further down also show that it
    // follows later changes.
    ClipboardManagerView page(*manager);
    EXPECT_TRUE(page.cards().isEmpty());
    EXPECT_FALSE(page.emptyState()->isHidden());
    fill({QStringLiteral("alpha"), QStringLiteral("beta")});
    // Neither entry is pinned, so this filter leaves no cards although the history holds two.
    page.filterChip(ClipboardFilter::pinned)->click();
    EXPECT_EQ(manager->pageState().activeFilter(), ClipboardFilter::pinned);
    EXPECT_TRUE(page.cards().isEmpty());
    EXPECT_TRUE(page.filterChip(ClipboardFilter::pinned)->isSelected());
    page.filterChip(ClipboardFilter::all)->click();
    // The spaces around the query are ignored: "  alp " still finds "alpha", which contains none.
    manager->pageState().setSearchQuery(QStringLiteral("  alp "));
    ASSERT_EQ(page.cards().size(), 1);
    EXPECT_EQ(page.cards()[0]->titleText(), QStringLiteral("alpha"));
}

TEST_F(ClipboardPage, SettingsCardsComeAndGoAndTheSwitchStores)
{
    ClipboardManagerView page(*manager);
    page.show();
    // The cards do not exist until asked for, so the accessor gives null and not a hidden widget.
    EXPECT_EQ(page.shortcutsCard(), nullptr);
    EXPECT_FALSE(page.settingsCard()->customizeButton()->isHidden());
    page.settingsChip()->click();
    ASSERT_NE(page.shortcutsCard(), nullptr);
    ASSERT_NE(page.privacyCard(), nullptr);
    EXPECT_TRUE(page.settingsCard()->customizeButton()->isHidden()) << "Customize is absent while they show";
    page.settingsChip()->click();
    // The cards may outlast the click for a while, so their removal is awaited; their arrival is
    // checked at once.
    EXPECT_TRUE(waitUntil([&] { return page.shortcutsCard() == nullptr && page.privacyCard() == nullptr; }));
    page.settingsCard()->customizeButton()->click();
    EXPECT_NE(page.shortcutsCard(), nullptr) << "Customize shows them";

    // The setting is on by default, so one click turns it off.
    page.settingsCard()->autoCleanSwitch()->click();
    EXPECT_FALSE(manager->autoCleanTrackingLinks());
    EXPECT_TRUE(view.store.contains(ClipboardManager::autoCleanTrackingLinksKey));
    // The fallback passed is true, so false can come back only if it was really stored.
    EXPECT_FALSE(view.store.boolValue(ClipboardManager::autoCleanTrackingLinksKey, true));
    manager->setAutoCleanTrackingLinks(true);
    EXPECT_TRUE(page.settingsCard()->autoCleanSwitch()->isChecked()) << "a change made elsewhere shows at once";

    // Clearing a shortcut is a valid state with a text of its own, and the capsule follows a
    // change made through the manager without a new page.
    manager->shortcuts().setPlainTextPasteShortcut(std::nullopt);
    EXPECT_EQ(page.settingsCard()->shortcutCapsule()->text(), QStringLiteral("Not set"));
    manager->shortcuts().setPlainTextPasteShortcut(ClipboardShortcuts::defaultPlainTextShortcut);
    EXPECT_EQ(page.settingsCard()->shortcutCapsule()->text(),
              ClipboardShortcuts::defaultPlainTextShortcut.displayString().join(u'+'));
}

TEST_F(ClipboardPage, PrivacyCardExcludesARunningAppAndRemovesItsChip)
{
    // The menu is sorted by name, not by this order, so Mail comes first and Notes is the action
    // at index 1.
    workspace.apps = {app(201, QStringLiteral("Notes"), QStringLiteral("org.example.Notes")),
                      app(202, QStringLiteral("Mail"), QStringLiteral("org.example.Mail"))};
    ClipboardPrivacyCard card(*manager, ToolTheme::accent());
    EXPECT_TRUE(card.customRow()->isHidden()) << "no custom rule, no chip row";
    ASSERT_EQ(card.excludeMenu()->actions().size(), 2);
    QAction* notes = card.excludeMenu()->actions()[1];
    ASSERT_EQ(notes->text(), QStringLiteral("Notes"));
    // Triggering the action adds the rule through the manager, and the card then rebuilds both its
    // chip row and its menu from it.
    notes->trigger();
    EXPECT_EQ(manager->ignoredApps().customIgnoredApps(), (QList<IgnoredAppRule>{{QStringLiteral("org.example.Notes"),
                                                                    QStringLiteral("Notes")}}));
    EXPECT_FALSE(card.customRow()->isHidden());
    // Remove buttons are found by application id, so the lookup does not depend on the name shown.
    ASSERT_NE(card.removeButton(QStringLiteral("org.example.Notes")), nullptr);
    ASSERT_EQ(card.excludeMenu()->actions().size(), 1) << "an excluded app leaves the menu";

    card.removeButton(QStringLiteral("org.example.Notes"))->click();
    EXPECT_TRUE(manager->ignoredApps().customIgnoredApps().isEmpty());
    EXPECT_TRUE(storedRules().isEmpty());
    EXPECT_EQ(card.excludeMenu()->actions().size(), 2) << "and comes back when its rule goes";

    // A second card is built after the list is emptied, because the workspace sends no signal that
    // the first one could follow.
    workspace.apps.clear();
    ClipboardPrivacyCard lonely(*manager, ToolTheme::accent());
    ASSERT_EQ(lonely.excludeMenu()->actions().size(), 1);
    // An empty list still gives one action, disabled, so the menu opens with an explanation and
    // the count is 1, not 0.
    EXPECT_EQ(lonely.excludeMenu()->actions()[0]->text(), QStringLiteral("No other running apps"));
    EXPECT_FALSE(lonely.excludeMenu()->actions()[0]->isEnabled());
}

TEST_F(ClipboardPage, ShortcutViewShowsConflictsAndRestoresTheDefaults)
{
    ClipboardShortcutSettingsView shortcuts(*manager, view.l10n, view.theme);
    shortcuts.show();
    manager->start();
    // The combination the plain-text paste holds cannot be taken a second time
    // (nor any, where the desktop grants no hot keys).
    manager->shortcuts().setShortcut(ClipboardShortcuts::defaultPlainTextShortcut);
    ASSERT_TRUE(manager->shortcuts().shortcutConflict());
    // The note belongs to the popup shortcut, the one just set; the paste shortcut that already
    // holds the combination is not asked about here.
    EXPECT_FALSE(shortcuts.popupConflictNote()->isHidden());
    EXPECT_EQ(shortcuts.popupConflictNote()->text(),
              QStringLiteral("Another app already uses %1. Click the shortcut to choose another.")
                  .arg(ClipboardShortcuts::defaultPlainTextShortcut.displayString().join(u'+')));
    manager->shortcuts().setShortcut(std::nullopt);
    EXPECT_TRUE(shortcuts.popupConflictNote()->isHidden()) << "a cleared shortcut shows no note";

    // The popup shortcut is cleared at this point, so restoring has to bring back a removed
    // shortcut too. Manager, recorders and store are checked in turn.
    shortcuts.restoreButton()->click();
    EXPECT_EQ(manager->shortcuts().shortcut(), ClipboardShortcuts::defaultShortcut);
    EXPECT_EQ(manager->shortcuts().plainTextPasteShortcut(), ClipboardShortcuts::defaultPlainTextShortcut);
    EXPECT_EQ(shortcuts.popupRecorder()->shortcut(), ClipboardShortcuts::defaultShortcut);
    EXPECT_EQ(shortcuts.plainTextRecorder()->shortcut(), ClipboardShortcuts::defaultPlainTextShortcut);
    // Restoring writes the defaults to the store, unlike a first start, which leaves the keys
    // absent.
    EXPECT_EQ(view.store.dataValue(ClipboardShortcuts::shortcutDataKey),
              ClipboardShortcuts::defaultShortcut.toJson());
    EXPECT_EQ(view.store.dataValue(ClipboardShortcuts::plainTextShortcutDataKey),
              ClipboardShortcuts::defaultPlainTextShortcut.toJson());
}

} // namespace ClipboardManagerPageTestFile

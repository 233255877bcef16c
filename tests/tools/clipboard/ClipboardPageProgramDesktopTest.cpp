// The shipped program's Clipboard Manager page on a private desktop, read the
// way a screen reader reads it: copies made with xclip become cards, a pin
// shows in the counts, and the settings window's Shortcut tab shows the
// clipboard's card with the recorders of the page's own shortcut card.
#include "shell/home/AccessibilityProbe.h"

#include "platform/SettingsStore.h"
#include "services/hotkeys/KeyCombo.h"
#include "support/BrimoraProcess.h"
#include "support/TempHome.h"
#include "support/X11Probe.h"
#include "tools/clipboard/ClipboardManager.h"

#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace ClipboardPageProgramDesktopTestFile {

namespace {

using Node = AccessibilityProbe::Node;

const QStringList pageArguments{QStringLiteral("--tool"), QStringLiteral("files.clipboard-manager")};
const QString pushButton = QStringLiteral("push button");

// xclip keeps serving the copy in the background until another client takes the clipboard.
bool xclipCopy(const QByteArray& text)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard")});
    if (!xclip.waitForStarted(10000))
        return false;
    xclip.write(text);
    xclip.closeWriteChannel();
    return xclip.waitForFinished(10000) && xclip.exitCode() == 0;
}

bool hasChild(const Node& node, const std::function<bool(const Node&)>& test)
{
    return std::any_of(node.children.begin(), node.children.end(), [&](const Node& c) { return c.showing && test(c); });
}

// A history card: the node holding its "Copy" button, its title first among the named children.
bool isCard(const Node& n)
{
    return hasChild(n, [](const Node& c) { return c.role == pushButton && c.name == QStringLiteral("Copy"); });
}

QString cardTitle(const Node& card)
{
    for (const Node& child : card.children)
        if (child.showing && !child.name.isEmpty())
            return child.name;
    return {};
}

// The recorders a shortcut card shows, top to bottom.
QStringList recorders(const Node& root)
{
    QStringList found;
    for (const Node* n : AccessibilityProbe::find(root, [](const Node& n) {
             return n.showing && n.role == pushButton && n.name.contains(QLatin1Char('+'));
         }))
        found << n->name;
    return found;
}

// The card of a settings tab whose header reads the title: the node whose child holds that title.
const Node* titledCard(const Node& root, const QString& title)
{
    const auto cards = AccessibilityProbe::find(root, [&](const Node& n) {
        return hasChild(n, [&](const Node& header) {
            return hasChild(header, [&](const Node& c) { return c.name == title; });
        });
    });
    return cards.isEmpty() ? nullptr : cards.first();
}

// A top-level window of the program by its title, or the first one that is not.
const Node* window(const Node& root, const QString& title, bool named = true)
{
    for (const Node& child : root.children)
        if (child.showing && (child.name == title) == named)
            return &child;
    return nullptr;
}

class ClipboardPageInTheProgram : public ::testing::Test {
protected:
    TempHome home;
    X11Probe x11;
    AccessibilityProbe a11y;
    std::optional<Node> tree;

    void SetUp() override
    {
        ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
        ASSERT_TRUE(a11y.connected());
        ASSERT_FALSE(BrimoraProcess::binary().isEmpty()) << "BRIMORA_BINARY is not set";
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        home.setSetting(QStringLiteral("brimora.onboardingCompleted.v1"), QStringLiteral("true"));
    }
    void TearDown() override { qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"); }

    std::optional<Node> waitFor(const BrimoraProcess& app, const std::function<bool(const Node&)>& test,
                                int timeoutMs = 20000)
    {
        return a11y.waitForShowing(app.pid(), test, tree, timeoutMs);
    }
    static std::function<bool(const Node&)> named(const QString& name)
    {
        return [name](const Node& n) { return n.name == name; };
    }
    bool press(const BrimoraProcess& app, const std::function<bool(const Node&)>& test)
    {
        const auto node = waitFor(app, test);
        return node && a11y.press(*node);
    }
    bool pressButton(const BrimoraProcess& app, const QString& name)
    {
        return press(app, [&](const Node& n) { return n.role != QStringLiteral("label") && n.name == name; });
    }

    // The titles of the history cards on show, top to bottom, in the last tree read.
    QStringList cardTitles() const
    {
        QStringList titles;
        if (tree)
            for (const Node* card : AccessibilityProbe::find(*tree, isCard))
                titles << cardTitle(*card);
        return titles;
    }
    QStringList freshCardTitles(const BrimoraProcess& app)
    {
        tree = a11y.tree(app.pid());
        return cardTitles();
    }
    // The recorders of the settings window's clipboard card, in a fresh tree.
    QStringList shortcutTabRecorders(const BrimoraProcess& app)
    {
        tree = a11y.tree(app.pid());
        const Node* settings = tree ? window(*tree, QStringLiteral("Settings")) : nullptr;
        const Node* card = settings ? titledCard(*settings, QStringLiteral("Clipboard Manager")) : nullptr;
        return card ? recorders(*card) : QStringList{};
    }
};

} // namespace

TEST_F(ClipboardPageInTheProgram, CopiesBecomeCardsNewestFirstAndAPinShowsInTheCounts)
{
    BrimoraProcess app(home);
    app.start(pageArguments);
    ASSERT_TRUE(waitFor(app, named(QStringLiteral("📌 0 · 0 / 100")))) << "the page shows its empty counts";
    ASSERT_TRUE(waitFor(app, named(QStringLiteral("Clear History"))));

    for (const char* text : {"alpha", "beta", "gamma"}) {
        ASSERT_TRUE(xclipCopy(text)) << text;
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(waitUntil([&] {
            const QStringList titles = freshCardTitles(app);
            return !titles.isEmpty() && titles.first() == QString::fromLatin1(text);
        }, 3000)) << text << " never topped the cards: " << cardTitles().join(u',').toStdString();
        // The tree is read in a few hundred milliseconds; the card must be there within 2 s of the copy.
        EXPECT_LE(clock.elapsed(), 2000) << text;
    }
    EXPECT_EQ(cardTitles(), (QStringList{"gamma", "beta", "alpha"}));

    const auto cards = AccessibilityProbe::find(*tree, isCard);
    const auto alpha = std::find_if(cards.begin(), cards.end(), [](const Node* c) { return cardTitle(*c) == "alpha"; });
    ASSERT_NE(alpha, cards.end());
    std::optional<Node> pin;
    for (const Node& child : (*alpha)->children)
        if (child.showing && child.role == pushButton && a11y.description(child) == QStringLiteral("Pin item"))
            pin = child;
    ASSERT_TRUE(pin) << "alpha's card has no pin button";
    ASSERT_TRUE(a11y.press(*pin));
    EXPECT_TRUE(waitFor(app, named(QStringLiteral("📌 1 · 2 / 100")), 5000)) << "the counts after the pin";
}

TEST_F(ClipboardPageInTheProgram, TheShortcutTabShowsTheClipboardCardAndFollowsTheRestoredDefaults)
{
    {
        // The popup shortcut moved to Alt+Shift+B before the start.
        SettingsStore stored(home.settingsFile());
        stored.setData(ClipboardShortcuts::shortcutDataKey, KeyCombo{11, KeyCombo::optionKey | KeyCombo::shiftKey}.toJson());
    }
    BrimoraProcess app(home);
    app.start(pageArguments);
    // "Customize" opens the shortcut and privacy cards (a screen reader's press
    // of the "Settings & Privacy" chip only flips its check mark).
    ASSERT_TRUE(pressButton(app, QStringLiteral("Customize")));
    ASSERT_TRUE(waitFor(app, named(QStringLiteral("Show clipboard history"))))
        << [&] {
               QStringList seen;
               if (tree)
                   for (const Node* n : AccessibilityProbe::find(*tree, [](const Node& n) { return !n.name.isEmpty(); }))
                       seen << n->role + QLatin1Char(':') + n->name + (n->showing ? QString() : QStringLiteral("(hidden)"));
               return seen.join(u'|').toStdString();
           }();
    const Node* studio = window(*tree, QStringLiteral("Settings"), false);
    ASSERT_TRUE(studio);
    // The plain-text capsule of the settings card, then the shortcut card's two recorders.
    EXPECT_EQ(recorders(*studio), (QStringList{"Alt+Shift+V", "Alt+Shift+B", "Alt+Shift+V"}));

    ASSERT_TRUE(press(app, [&](const Node& n) {
        return n.role == pushButton && (n.name == QStringLiteral("Settings") || a11y.description(n) == QStringLiteral("Settings"));
    })) << "no Settings button in the Studio";
    ASSERT_TRUE(press(app, [](const Node& n) {
        return n.role == QStringLiteral("page tab") && n.name == QStringLiteral("Shortcut");
    }));
    QStringList shown;
    EXPECT_TRUE(waitUntil([&] {
        shown = shortcutTabRecorders(app);
        return shown == QStringList{"Alt+Shift+B", "Alt+Shift+V"};
    }, 20000)) << "the Shortcut tab's clipboard card: " << shown.join(u',').toStdString();

    // Restored from the page, the tab's recorders follow.
    tree = a11y.tree(app.pid());
    ASSERT_TRUE(tree);
    studio = window(*tree, QStringLiteral("Settings"), false);
    ASSERT_TRUE(studio);
    const auto restore = AccessibilityProbe::find(*studio, [](const Node& n) {
        return n.showing && n.role == pushButton && n.name == QStringLiteral("Restore Default Shortcuts");
    });
    ASSERT_EQ(restore.size(), 1);
    ASSERT_TRUE(a11y.press(*restore.first()));
    EXPECT_TRUE(waitUntil([&] {
        shown = shortcutTabRecorders(app);
        return shown == QStringList{"Super+V", "Alt+Shift+V"};
    }, 10000)) << "the Shortcut tab's clipboard card: " << shown.join(u',').toStdString();
}

} // namespace ClipboardPageProgramDesktopTestFile

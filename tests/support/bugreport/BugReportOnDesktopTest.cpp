// The bug report sheet in the real program on a private desktop: opened from
// the sidebar card, the palette and the Help menu, closed with Escape and with
// a click beside the card, and submitted in a build without a report server.
// What the Studio shows, and what its fields hold, is read the way a screen
// reader reads it; keys and clicks go through the X server.
#include "shell/home/AccessibilityProbe.h"

#include "support/BrimoraProcess.h"
#include "support/TempHome.h"
#include "support/X11Probe.h"

#include <QSettings>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace BugReportOnDesktopTestFile {

namespace {

using Node = AccessibilityProbe::Node;

const QString sheetTitle = QStringLiteral("Report a Beta Bug");
const QString titleField = QStringLiteral("Title *");
const QString descriptionField = QStringLiteral("What happened? *");
const QString stepsField = QStringLiteral("Steps to reproduce *");

class BugReportOnDesktop : public ::testing::Test {
protected:
    TempHome home;
    X11Probe x11;
    BrimoraProcess app{home};
    std::optional<AccessibilityProbe> a11y;
    quint32 studio = 0;

    void SetUp() override
    {
        ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
        ASSERT_FALSE(BrimoraProcess::binary().isEmpty()) << "BRIMORA_BINARY is not set";
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    }
    void TearDown() override { qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"); }

    void launch(bool firstRun)
    {
        if (!firstRun)
            home.setSetting(QStringLiteral("brimora.onboardingCompleted.v1"), QStringLiteral("true"));
        app.start();
        a11y.emplace();
        ASSERT_TRUE(a11y->connected());
        ASSERT_TRUE(waitUntil([&] { return !x11.viewableClientWindows(app.pid()).isEmpty(); }, 20000));
        studio = x11.viewableClientWindows(app.pid()).first();
        ASSERT_TRUE(showingNode(QStringLiteral("Report a bug"), QStringLiteral("push button")))
            << "no sidebar card";
    }

    static QString hex(quint32 window) { return QStringLiteral("0x%1").arg(window, 0, 16); }
    bool xdotool(const QStringList& arguments) const
    {
        return BrimoraProcess::runProgram(home, QStringLiteral("xdotool"), arguments).exitCode == 0;
    }
    bool keys(const QStringList& names) const
    {
        return xdotool(QStringList{"windowactivate", "--sync", hex(studio), "key", "--delay", "40"} + names);
    }
    bool clickAt(const QPoint& point) const
    {
        return xdotool({"mousemove", "--sync", QString::number(point.x()), QString::number(point.y()), "click", "1"});
    }

    bool guideCompleted() const
    {
        return QSettings(home.settingsFile(), QSettings::IniFormat)
            .value(QStringLiteral("brimora.onboardingCompleted.v1"))
            .toBool();
    }

    std::optional<Node> tree() const { return a11y->tree(app.pid()); }
    // A showing node of that name (and role, when one is given), waited for.
    std::optional<Node> showingNode(const QString& name, const QString& role = {}, int timeoutMs = 15000) const
    {
        std::optional<Node> last;
        return a11y->waitForShowing(app.pid(), [&](const Node& n) {
            return n.name == name && (role.isEmpty() || n.role == role);
        }, last, timeoutMs);
    }
    bool sheetShowing() const
    {
        const auto now = tree();
        return now && AccessibilityProbe::holderOf(*now, QStringLiteral("label"), sheetTitle);
    }
    bool sheetGone() const
    {
        return waitUntil([&] {
            const auto now = tree();
            return now && !AccessibilityProbe::holderOf(*now, QStringLiteral("label"), sheetTitle);
        });
    }
    std::optional<QString> fieldText(const QString& field) const
    {
        const auto node = showingNode(field, QStringLiteral("text"));
        return node ? a11y->text(*node) : std::nullopt;
    }
    // Clicks into a field of the sheet and types there, as a user does.
    void typeInto(const QString& field, const QString& text) const
    {
        const auto node = showingNode(field, QStringLiteral("text"));
        ASSERT_TRUE(node) << field.toStdString();
        const auto box = a11y->extents(*node);
        ASSERT_TRUE(box);
        ASSERT_TRUE(clickAt(box->center()));
        ASSERT_TRUE(xdotool({"type", "--delay", "30", text}));
        ASSERT_TRUE(waitUntil([&] { return fieldText(field) == text; })) << field.toStdString();
    }
    void expectTexts(const QString& title, const QString& description) const
    {
        EXPECT_EQ(fieldText(titleField), title);
        EXPECT_EQ(fieldText(descriptionField), description);
    }

    bool openFromCard() const
    {
        const auto card = showingNode(QStringLiteral("Report a bug"), QStringLiteral("push button"));
        return card && a11y->press(*card) && waitUntil([&] { return sheetShowing(); });
    }
    bool openFromPalette() const
    {
        // The palette lists every row until something is typed.
        if (!keys({"ctrl+k"}) || !showingNode(sheetTitle))
            return false;
        if (!xdotool({"type", "--delay", "30", "beta bug"})
            || !waitUntil([&] { return a11y->someFieldHolds(app.pid(), QStringLiteral("beta bug")); }))
            return false;
        const auto row = showingNode(sheetTitle);
        const auto box = row ? a11y->extents(*row) : std::nullopt;
        return box && clickAt(box->center()) && waitUntil([&] { return sheetShowing(); });
    }
    bool openFromHelpMenu() const
    {
        const auto help = showingNode(QStringLiteral("Help"), QStringLiteral("menu item"));
        if (!help || !a11y->press(*help))
            return false;
        const auto command = showingNode(QStringLiteral("Report a Beta Bug…"), QStringLiteral("menu item"));
        const auto box = command ? a11y->extents(*command) : std::nullopt;
        return box && clickAt(box->center()) && waitUntil([&] { return sheetShowing(); });
    }
};

} // namespace

TEST_F(BugReportOnDesktop, EveryEntryOpensTheSheetAndEscapeOrABackdropClickCloseItKeepingTheTexts)
{
    ASSERT_NO_FATAL_FAILURE(launch(false));

    ASSERT_TRUE(openFromCard()) << "the sidebar card";
    typeInto(titleField, QStringLiteral("Crash on open"));
    typeInto(descriptionField, QStringLiteral("The window went away"));
    ASSERT_TRUE(keys({"Escape"}));
    EXPECT_TRUE(sheetGone()) << "Escape";

    ASSERT_TRUE(openFromPalette()) << "the palette's row";
    expectTexts(QStringLiteral("Crash on open"), QStringLiteral("The window went away"));
    EXPECT_TRUE(waitUntil([&] { return !a11y->someFieldHolds(app.pid(), QStringLiteral("beta bug")); }))
        << "the palette closed";
    // Beside the card, over the dimmed sidebar: a point of the backdrop, the
    // card's holder, outside the card.
    const auto now = tree();
    ASSERT_TRUE(now);
    const Node* cardNode = AccessibilityProbe::holderOf(*now, QStringLiteral("label"), sheetTitle);
    ASSERT_TRUE(cardNode);
    const auto backdrops = AccessibilityProbe::find(*now, [&](const Node& n) {
        return std::any_of(n.children.begin(), n.children.end(),
                           [&](const Node& child) { return child.path == cardNode->path; });
    });
    ASSERT_EQ(backdrops.size(), 1);
    const auto card = a11y->extents(*cardNode);
    const auto backdropBox = a11y->extents(*backdrops.first());
    ASSERT_TRUE(card && backdropBox);
    const QPoint beside(backdropBox->left() + 30, backdropBox->bottom() - 30);
    ASSERT_FALSE(card->contains(beside));
    ASSERT_TRUE(clickAt(beside));
    EXPECT_TRUE(sheetGone()) << "a click on the backdrop";

    ASSERT_TRUE(openFromHelpMenu()) << "the Help menu";
    expectTexts(QStringLiteral("Crash on open"), QStringLiteral("The window went away"));
}

TEST_F(BugReportOnDesktop, SubmittingInABuildWithoutAServerSaysSoAndKeepsTheTexts)
{
    ASSERT_NO_FATAL_FAILURE(launch(false));
    ASSERT_TRUE(openFromCard());
    typeInto(titleField, QStringLiteral("Crash on open"));
    typeInto(descriptionField, QStringLiteral("The window went away"));
    typeInto(stepsField, QStringLiteral("Open a PDF"));

    const auto submit = showingNode(QStringLiteral("Submit Bug Report"), QStringLiteral("push button"));
    ASSERT_TRUE(submit);
    ASSERT_TRUE(a11y->press(*submit));
    EXPECT_TRUE(showingNode(QStringLiteral("Bug reports are not configured in this build."), QStringLiteral("label")));
    expectTexts(QStringLiteral("Crash on open"), QStringLiteral("The window went away"));
    EXPECT_EQ(fieldText(stepsField), QStringLiteral("Open a PDF"));
    EXPECT_TRUE(sheetShowing());
}

TEST_F(BugReportOnDesktop, OnAFirstLaunchTheSheetComesInFrontOfTheSetupGuide)
{
    ASSERT_NO_FATAL_FAILURE(launch(true));
    ASSERT_TRUE(showingNode(QStringLiteral("Skip"), QStringLiteral("push button"))) << "no setup guide";

    ASSERT_TRUE(openFromHelpMenu());
    // A click on the field and the typing reach the sheet, not the guide under it.
    typeInto(titleField, QStringLiteral("Guide hides"));
    ASSERT_TRUE(keys({"Escape"}));
    EXPECT_TRUE(sheetGone());
    // Escape was the sheet's: the guide stays, not completed.
    EXPECT_TRUE(showingNode(QStringLiteral("Skip"), QStringLiteral("push button")));
    EXPECT_FALSE(guideCompleted());
    // With the sheet gone, Escape is the guide's again.
    ASSERT_TRUE(keys({"Escape"}));
    EXPECT_TRUE(waitUntil([&] { return guideCompleted(); }));
}

} // namespace BugReportOnDesktopTestFile

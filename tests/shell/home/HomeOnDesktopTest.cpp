// The real program with the stand-in tools on a private desktop: files on the
// command line that several tools take bring up the chooser, a file no tool
// takes shows the home page's banner for a few seconds. What the Studio shows
// is read the way a screen reader reads it.
#include "AccessibilityProbe.h"

#include "support/BrimoraProcess.h"
#include "support/Fixtures.h"
#include "support/TempHome.h"
#include "support/X11Probe.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace HomeOnDesktopTestFile {

namespace {

const QString chooserTitle = QStringLiteral("Choose a tool for your files");

class HomeOnDesktop : public ::testing::Test {
protected:
    TempHome home;
    X11Probe x11;
    QByteArray savedBinary = qgetenv("BRIMORA_BINARY");

    void SetUp() override
    {
        ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
        const QByteArray tools = qgetenv("BRIMORA_TEST_TOOLS_BINARY");
        ASSERT_FALSE(tools.isEmpty()) << "BRIMORA_TEST_TOOLS_BINARY is not set";
        // The program with the stand-in tools, publishing its widgets to assistive technologies.
        qputenv("BRIMORA_BINARY", tools);
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        home.setSetting(QStringLiteral("brimora.onboardingCompleted.v1"), QStringLiteral("true"));
    }
    void TearDown() override
    {
        qputenv("BRIMORA_BINARY", savedBinary);
        qunsetenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON");
    }

    // The names of the buttons of the chooser now showing, or nothing while none shows.
    static std::optional<QStringList> chooserButtons(const AccessibilityProbe::Node& tree)
    {
        const AccessibilityProbe::Node* sheet = AccessibilityProbe::holderOf(tree, QStringLiteral("label"),
                                                                             chooserTitle);
        if (!sheet)
            return std::nullopt;
        QStringList names;
        for (const AccessibilityProbe::Node& child : sheet->children) {
            if (child.showing && child.role == QStringLiteral("push button"))
                names << child.name;
        }
        return names;
    }
    static bool bannerShowing(const AccessibilityProbe::Node& tree, const QString& text)
    {
        return !AccessibilityProbe::find(tree, [&](const AccessibilityProbe::Node& n) {
                    return n.showing && n.role == QStringLiteral("label") && n.name == text;
                }).isEmpty();
    }
};

} // namespace

TEST_F(HomeOnDesktop, FilesSeveralToolsTakeBringTheChooserAndAChoiceClosesIt)
{
    const QString first = Fixtures::png(home.path(), QStringLiteral("a.png"));
    const QString second = Fixtures::pdf(home.path(), QStringLiteral("b.pdf"));
    BrimoraProcess app(home);
    app.start({first, second});
    AccessibilityProbe a11y;
    ASSERT_TRUE(a11y.connected());

    std::optional<QStringList> buttons;
    std::optional<AccessibilityProbe::Node> tree;
    ASSERT_TRUE(waitUntil([&] {
        tree = a11y.tree(app.pid());
        buttons = tree ? chooserButtons(*tree) : std::nullopt;
        return buttons.has_value();
    }, 20000)) << "no chooser came up";
    // No stand-in takes both, so every one that takes either, in registry order.
    EXPECT_EQ(*buttons, (QStringList{"Cancel", "images.convert", "images.optimize", "files.pdf-studio"}));
    const auto header = AccessibilityProbe::find(*tree, [](const AccessibilityProbe::Node& n) {
        return n.showing && n.name == QStringLiteral("2 items — a.png");
    });
    EXPECT_EQ(header.size(), 1);

    // Pressing a tile opens that tool, which ends the chooser.
    const AccessibilityProbe::Node* sheet = AccessibilityProbe::holderOf(*tree, QStringLiteral("label"), chooserTitle);
    ASSERT_TRUE(sheet);
    const auto tile = AccessibilityProbe::find(*sheet, [](const AccessibilityProbe::Node& n) {
        return n.role == QStringLiteral("push button") && n.name == QStringLiteral("images.optimize");
    });
    ASSERT_EQ(tile.size(), 1);
    ASSERT_TRUE(a11y.press(*tile.first()));
    EXPECT_TRUE(waitUntil([&] {
        const auto now = a11y.tree(app.pid());
        return now && !chooserButtons(*now);
    }, 10000));
}

TEST_F(HomeOnDesktop, AFileNoToolTakesShowsTheBannerForAFewSeconds)
{
    const QString notes = Fixtures::text(home.path(), QStringLiteral("x.txt"));
    const QString message = QStringLiteral("Unsupported file: x.txt — Drop images, videos, PDFs, or folders.");
    BrimoraProcess app(home);
    app.start({notes});
    AccessibilityProbe a11y;
    ASSERT_TRUE(a11y.connected());
    ASSERT_TRUE(waitUntil([&] {
        const auto tree = a11y.tree(app.pid());
        return tree && bannerShowing(*tree, message);
    }, 20000)) << "no banner came up";
    QElapsedTimer shown;
    shown.start();
    ASSERT_TRUE(waitUntil([&] {
        const auto tree = a11y.tree(app.pid());
        return tree && !bannerShowing(*tree, message);
    }, 15000));
    // Cleared 4.5 s after it was set; it was first seen a little after that.
    EXPECT_GT(shown.elapsed(), 3000);
    EXPECT_LT(shown.elapsed(), 7000);
}

} // namespace HomeOnDesktopTestFile

// The palette in the real program on a private desktop: opened with Ctrl+K,
// narrowed by typed text, driven by arrow keys and run with Return, all sent
// through the X server. What the palette did is read from outside: the window's
// pixels (the backdrop dims the whole window) and the settings the rows change.
#include "support/BrimoraProcess.h"
#include "support/ReviewPictures.h"
#include "support/TempHome.h"
#include "support/X11Probe.h"

#include <QImage>
#include <QSettings>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace PaletteOnDesktopTestFile {

namespace {

class PaletteOnDesktop : public ::testing::Test {
protected:
    TempHome home;
    X11Probe x11;
    BrimoraProcess app{home};
    quint32 studio = 0;

    void SetUp() override
    {
        ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
        ASSERT_FALSE(BrimoraProcess::binary().isEmpty()) << "BRIMORA_BINARY is not set";
        home.setSetting(QStringLiteral("brimora.onboardingCompleted.v1"), QStringLiteral("true"));
        // A light window shows the backdrop's dimming most clearly.
        home.setSetting(QStringLiteral("brimora.appearance"), QStringLiteral("light"));
        app.start();
        ASSERT_TRUE(waitUntil([&] { return !x11.viewableClientWindows(app.pid()).isEmpty(); }));
        studio = x11.viewableClientWindows(app.pid()).first();
        ASSERT_EQ(xdotool({"windowactivate", "--sync", hex(studio)}), 0);
        ASSERT_TRUE(paletteGone()) << "the light Studio window is up";
    }

    static QString hex(quint32 window) { return QStringLiteral("0x%1").arg(window, 0, 16); }

    int xdotool(const QStringList& arguments) const
    {
        return BrimoraProcess::runProgram(home, QStringLiteral("xdotool"), arguments).exitCode;
    }
    void keys(const QStringList& names) const
    {
        QStringList arguments{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")};
        ASSERT_EQ(xdotool(arguments + names), 0);
    }
    void type(const QString& text) const
    {
        ASSERT_EQ(xdotool({"type", "--delay", "30", text}), 0);
    }

    // The grey level near the window's bottom-right corner, far from the card.
    std::optional<int> brightness() const
    {
        const QString file = home.path() + QStringLiteral("/grab.png");
        if (BrimoraProcess::runProgram(home, QStringLiteral("import"), {"-window", hex(studio), file}).exitCode != 0)
            return std::nullopt;
        const QImage image(file);
        if (image.isNull())
            return std::nullopt;
        return qGray(image.pixel(image.width() - 12, image.height() - 12));
    }
    bool paletteShown() const
    {
        return waitUntil([&] { return brightness().value_or(255) < 150; });
    }
    bool paletteGone() const
    {
        return waitUntil([&] { return brightness().value_or(0) > 180; });
    }
    QString setting(const QString& key) const
    {
        return QSettings(home.settingsFile(), QSettings::IniFormat).value(key).toString();
    }
};

} // namespace

TEST_F(PaletteOnDesktop, TypedTextNarrowsArrowsClampReturnRunsEscapeCloses)
{
    keys({"ctrl+k"});
    ASSERT_TRUE(paletteShown());

    // "cycle" leaves three rows: appearance, text size, then the battery status
    // (its battery "cycles"). One Down is the text size.
    type(QStringLiteral("cycle"));
    keys({"Down"});
    keys({"Return"});
    EXPECT_TRUE(paletteGone()) << "running a row closes the palette";
    EXPECT_TRUE(waitUntil([&] { return setting(QStringLiteral("brimora.fontSize")) == QStringLiteral("large"); }));
    EXPECT_EQ(setting(QStringLiteral("brimora.appearance")), QStringLiteral("light"));

    // Down past the end stays on the last row: two Ups from there are the
    // first row. Had Down wrapped, they would be elsewhere.
    keys({"ctrl+k"});
    ASSERT_TRUE(paletteShown());
    type(QStringLiteral("cycle"));
    keys({"Down", "Down", "Down", "Down", "Up", "Up", "Return"});
    EXPECT_TRUE(waitUntil([&] { return setting(QStringLiteral("brimora.appearance")) == QStringLiteral("system"); }));
    EXPECT_EQ(setting(QStringLiteral("brimora.fontSize")), QStringLiteral("large"));
    EXPECT_TRUE(paletteGone());

    // Ctrl+K closes it again while the field has the focus.
    keys({"ctrl+k"});
    ASSERT_TRUE(paletteShown());
    type(QStringLiteral("cycle"));
    keys({"ctrl+k"});
    EXPECT_TRUE(paletteGone());

    // Escape closes without running anything.
    keys({"ctrl+k"});
    ASSERT_TRUE(paletteShown());
    type(QStringLiteral("cycle"));
    keys({"Escape"});
    EXPECT_TRUE(paletteGone());
    EXPECT_EQ(setting(QStringLiteral("brimora.appearance")), QStringLiteral("system"));
    EXPECT_EQ(setting(QStringLiteral("brimora.fontSize")), QStringLiteral("large"));
}

TEST_F(PaletteOnDesktop, NarrowedToAFewRowsTheCardShrinksAndLeavesNothingBehind)
{
    keys({"ctrl+k"});
    ASSERT_TRUE(paletteShown());
    const QString file = home.path() + QStringLiteral("/palette.png");
    const auto grab = [&]() -> QImage {
        if (BrimoraProcess::runProgram(home, QStringLiteral("import"), {"-window", hex(studio), file}).exitCode != 0)
            return {};
        return QImage(file);
    };
    type(QStringLiteral("qr"));
    // Below the shrunk card, where the full list was, only the backdrop shows: as dark as the far corner.
    QImage shot;
    EXPECT_TRUE(waitUntil([&] {
        shot = grab();
        if (shot.isNull())
            return false;
        const int corner = qGray(shot.pixel(shot.width() - 12, shot.height() - 12));
        const int below = qGray(shot.pixel(shot.width() / 2 + 100, shot.height() / 2 + 150));
        return std::abs(below - corner) <= 12;
    })) << "stale rows under the palette";
    if (!shot.isNull())
        shot.save(reviewFolder(QStringLiteral("first-use")) + QStringLiteral("/palette-qr-light.png"));
    keys({"Escape"});
    EXPECT_TRUE(paletteGone());
}

} // namespace PaletteOnDesktopTestFile

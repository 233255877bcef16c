// The real program clears the Studio's temporary images of an earlier run.
#include "support/BrimoraProcess.h"
#include "support/TempHome.h"
#include "support/X11Probe.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StudioLeftoversDesktopTestFile {

namespace {

// Lays out a runtime folder as an earlier run might leave it, starts the program and waits for the
// leftovers to go. Two images and a link must disappear, while the link's target and two files
// with similar names must stay.
TEST(StudioLeftovers, AnEarlierRunsImagesGoAtLaunchButNotWhatLinksPointTo)
{
    X11Probe x11;
    ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
    ASSERT_FALSE(BrimoraProcess::binary().isEmpty()) << "BRIMORA_BINARY is not set";
    TempHome home;
    home.setSetting(QStringLiteral("brimora.onboardingCompleted.v1"), QStringLiteral("true"));
    home.setSetting(QStringLiteral("brimora.startMinimizedToMenuBar"), QStringLiteral("true"));

    const QString runtime = home.runtimeDir();
    const QStringList leftovers = {
        home.writeFile(QStringLiteral("runtime/brimora-ss-spill-0F8E7A52-1C3B-4D5E-9F60-7A8B9C0D1E2F.png"), "png"),
        home.writeFile(QStringLiteral("runtime/brimora-studio-5B1C2D3E-4F50-6172-8394-A5B6C7D8E9F0.png"), "png"),
    };
    const QString target = home.writeFile(QStringLiteral("Pictures/kept.png"), "the user's picture");
    const QString link = runtime + QStringLiteral("/brimora-ss-spill-LINK.png");
    ASSERT_TRUE(QFile::link(target, link));
    // Each differs from a leftover in one respect: the first has a leftover's prefix but is no
    // PNG, the second is a PNG with another prefix.
    const QStringList others = {
        home.writeFile(QStringLiteral("runtime/brimora-ss-spill-notes.txt"), "other"),
        home.writeFile(QStringLiteral("runtime/brimora-pin-1.png"), "other"),
    };

    BrimoraProcess app(home);
    app.start();
    EXPECT_TRUE(waitUntil([&] {
        // The link is tested with isSymLink because exists() follows it and would answer for the
        // picture it points to, which is meant to stay.
        return !QFileInfo::exists(leftovers[0]) && !QFileInfo::exists(leftovers[1]) && !QFileInfo(link).isSymLink();
    }, 20000));
    EXPECT_TRUE(app.isRunning());
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the user's picture"));
    // Checked after the wait, when the clearing has been at work; before it, these files would be
    // there in any case.
    for (const QString& other : others)
        EXPECT_TRUE(QFileInfo::exists(other)) << other.toStdString();
}

} // namespace

} // namespace StudioLeftoversDesktopTestFile

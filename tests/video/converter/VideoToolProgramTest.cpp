// The real program: a movie on the command line opens the Video Studio on its
// Convert tab with the movie's facts, and a recording of the Record Screen
// library reaches the Video Studio through its preview card's Convert button.
// What the page shows is read, and its buttons pressed, as a screen reader does.
#include "framework/ByteCountFormatter.h"
#include "framework/movie/MovieFixtures.h"
#include "shell/home/ProgramOnDesktopFixture.h"
#include "support/BrimoraProcess.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace VideoToolProgramTestFile {

namespace {

class VideoToolProgramOnDesktop : public ProgramOnDesktopFixture {
protected:
    void SetUp() override
    {
        ProgramOnDesktopFixture::SetUp();
        withOutputFolder();
    }

    const AccessibilityProbe::Node* named(const AccessibilityProbe::Node& tree, const QString& name) const
    {
        return AccessibilityProbe::shownNamed(tree, name);
    }
    std::optional<AccessibilityProbe::Node> waitForNames(qint64 pid, const QStringList& names) const
    {
        return a11y.waitForNames(pid, names);
    }
    QString shownNames(qint64 pid) const { return a11y.shownNames(pid); }
};

} // namespace

TEST_F(VideoToolProgramOnDesktop, AMovieOnTheCommandLineOpensTheConvertTabWithItsFacts)
{
    // 1920 × 1080 at 5 frames a second with a tone, 75.4 s long.
    const QString clip = MovieFixtures::makeFromSources(
        home.path() + QStringLiteral("/clip.mov"),
        {QStringLiteral("color=c=blue:s=1920x1080:r=5:d=75.4"), QStringLiteral("sine=frequency=440:duration=75.4")},
        {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
         QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"),
         QStringLiteral("-t"), QStringLiteral("75.4")});
    ASSERT_TRUE(QFileInfo::exists(clip));

    BrimoraProcess app(home);
    app.start({QStringLiteral("--tool"), QStringLiteral("video.convert-video"), clip});
    const QString size = sharedByteCountFormatter().string(QFileInfo(clip).size());
    const auto tree = waitForNames(app.pid(), {QStringLiteral("1 media file selected"), QStringLiteral("1920 × 1080"),
                                               QStringLiteral("1:15"), size, QStringLiteral("Audio Included"),
                                               QStringLiteral("Convert 1 Video to MP4")});
    ASSERT_TRUE(tree) << shownNames(app.pid()).toStdString();
    const auto* convertTab = named(*tree, QStringLiteral("Convert"));
    ASSERT_TRUE(convertTab);
    EXPECT_TRUE(convertTab->checked) << "the Convert tab is the one shown";
    EXPECT_FALSE(named(*tree, QStringLiteral("Compress MB"))->checked);
    // The drop zone is compact: the full form's caption is gone.
    EXPECT_FALSE(named(*tree, QStringLiteral("100% local processing on this computer")));
    EXPECT_TRUE(named(*tree, QStringLiteral("Drop videos or audio (MP4, MOV, M4A, MP3, WAV)")));
    EXPECT_TRUE(named(*tree, QStringLiteral("Strip Metadata Only (Lossless)")));
}

TEST_F(VideoToolProgramOnDesktop, ARecordingsConvertButtonOpensItInTheVideoStudio)
{
    const QString folder = home.path() + QStringLiteral("/Videos/Brimora Recordings");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString movie = MovieFixtures::make(folder + QStringLiteral("/Recording-2026-01-31-140509.mov"), 1, 320, 240);
    ASSERT_TRUE(QFileInfo::exists(movie));

    BrimoraProcess app(home);
    app.start({QStringLiteral("--tool"), QStringLiteral("video.record-screen")});
    auto tree = waitForNames(app.pid(), {QStringLiteral("Play")});
    ASSERT_TRUE(tree) << shownNames(app.pid()).toStdString();
    ASSERT_TRUE(a11y.press(*named(*tree, QStringLiteral("Play"))));
    tree = waitForNames(app.pid(), {QStringLiteral("Convert")});
    ASSERT_TRUE(tree) << shownNames(app.pid()).toStdString();
    ASSERT_TRUE(a11y.press(*named(*tree, QStringLiteral("Convert"))));
    tree = waitForNames(app.pid(), {QStringLiteral("1 media file selected"), QStringLiteral("Encoding Pipeline"),
                                    QStringLiteral("Recording-2026-01-31-140509.mov")});
    ASSERT_TRUE(tree) << shownNames(app.pid()).toStdString();
    EXPECT_TRUE(named(*tree, QStringLiteral("320 × 240")));
}

} // namespace VideoToolProgramTestFile

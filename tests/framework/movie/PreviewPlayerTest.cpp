// The preview player on real movie files: first frame, play to the end, seek,
// and files it cannot play.
#include "framework/movie/MovieFixtures.h"
#include "framework/movie/PreviewPlayer.h"
#include "support/TempHome.h"

#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace PreviewPlayerTestFile {

namespace {

// Gives each test a folder of its own and a small clip to play. The player is made inside the
// test, after the folder, so it is gone before the folder is removed.
class PreviewPlayerTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Each call writes the same clip.mov again, so a test has one such movie at a time.
    QString movie(int seconds = 1)
    {
        return MovieFixtures::make(dir.filePath(QStringLiteral("clip.mov")), seconds, 160, 120);
    }
};

TEST_F(PreviewPlayerTest, LoadShowsTheFirstFrameAndWaitsToBeStarted)
{
    PreviewPlayer player;
    // The spy is connected before load, so the signal is counted however early it comes.
    QSignalSpy loaded(&player, &PreviewPlayer::loaded);
    player.load(QUrl::fromLocalFile(movie()));
    ASSERT_TRUE(waitUntil([&] { return !player.currentFrame().isNull(); }));
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(player.currentFrame().size(), QSize(160, 120));
    EXPECT_NEAR(player.duration(), 1.0, 0.1);
    EXPECT_DOUBLE_EQ(player.currentTime(), 0);
    // Watches for 300 ms, because a player that started by itself would look still at first.
    EXPECT_TRUE(holdsFor(300, [&] { return !player.isPlaying() && player.currentTime() == 0; }));
}

TEST_F(PreviewPlayerTest, PlaysToTheEndOnItsClockAndSeeksWhilePaused)
{
    PreviewPlayer player;
    QSignalSpy ended(&player, &PreviewPlayer::didPlayToEnd);
    player.load(QUrl::fromLocalFile(movie()));
    ASSERT_TRUE(waitUntil([&] { return player.isLoaded(); }));
    QElapsedTimer clock;
    clock.start();
    player.play();
    EXPECT_TRUE(player.isPlaying());
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
    // One second of movie takes about one second, sound server or not.
    EXPECT_GT(clock.elapsed(), 700);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_NEAR(player.currentTime(), player.duration(), 0.05);

    player.seek(0.5);
    // The position is waited for, not read right after seek(). It stood near 1.0 at the end, so a
    // value below 0.9 shows that the seek has taken effect.
    ASSERT_TRUE(waitUntil([&] { return player.currentTime() < 0.9; }));
    EXPECT_NEAR(player.currentTime(), 0.5, 0.05);
    EXPECT_FALSE(player.isPlaying());

    // Play again from the end starts over.
    player.seek(1.0);
    player.play();
    // The spy keeps its count, so a second whole run shows as 2.
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 2; }));
}

TEST_F(PreviewPlayerTest, AHighDefinitionMovieShowsTheColoursFFmpegShows)
{
    // Tagged BT.709: read with the standard-definition matrix, this blue comes out shifted.
    const QString path = MovieFixtures::makeFromSources(
        dir.filePath(QStringLiteral("hd.mp4")), {QStringLiteral("color=c=0x2080E0:s=1280x720:d=1")},
        {QStringLiteral("-vf"), QStringLiteral("scale=out_color_matrix=bt709:out_range=tv"), QStringLiteral("-c:v"),
         QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-colorspace"),
         QStringLiteral("bt709"), QStringLiteral("-color_primaries"), QStringLiteral("bt709"),
         QStringLiteral("-color_trc"), QStringLiteral("bt709")});
    ASSERT_FALSE(path.isEmpty());
    const QString reference = dir.filePath(QStringLiteral("reference.png"));
    // ffmpeg's own decode of the first frame, with the same matrix and range, gives the reference.
    // Encoding is lossy, so comparing with the colour asked for, 32, 128, 224, would mix encoder
    // error into the result.
    ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"),
                                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                 QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-vf"),
                                 QStringLiteral("scale=in_color_matrix=bt709:in_range=tv"), QStringLiteral("-pix_fmt"),
                                 QStringLiteral("rgb24"), reference}),
              0);
    // The picture is one flat colour, so its middle pixel speaks for all of it; a difference of 3
    // allows for rounding in two conversions.
    const QColor expected = QImage(reference).pixelColor(640, 360);

    PreviewPlayer player;
    player.load(QUrl::fromLocalFile(path));
    ASSERT_TRUE(waitUntil([&] { return !player.currentFrame().isNull(); }));
    const QColor shown = player.currentFrame().pixelColor(640, 360);
    EXPECT_NEAR(shown.red(), expected.red(), 3);
    EXPECT_NEAR(shown.green(), expected.green(), 3);
    EXPECT_NEAR(shown.blue(), expected.blue(), 3);
}

TEST_F(PreviewPlayerTest, UnplayableFilesFailAndClearDropsTheItem)
{
    PreviewPlayer player;
    QSignalSpy failed(&player, &PreviewPlayer::failed);
    player.load(QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.mov"))));
    // Failure is reported by signal, so the test waits for it. One spy serves both files, and the
    // second failure brings the count to 2.
    ASSERT_TRUE(waitUntil([&] { return failed.count() == 1; }));
    QFile text(dir.filePath(QStringLiteral("notes.mov")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain words\n");
    // Closing writes out the buffer, so the player finds the text and not an empty file.
    text.close();
    player.load(QUrl::fromLocalFile(text.fileName()));
    ASSERT_TRUE(waitUntil([&] { return failed.count() == 2; }));
    EXPECT_FALSE(player.isLoaded());

    // The same player must still take a good movie after two failures.
    player.load(QUrl::fromLocalFile(movie()));
    ASSERT_TRUE(waitUntil([&] { return !player.currentFrame().isNull(); }));
    player.play();
    // Called while the movie plays, and checked at once without waiting: the frame, the playing
    // state and the URL must be gone when clear() returns.
    player.clear();
    EXPECT_TRUE(player.currentFrame().isNull());
    EXPECT_FALSE(player.isPlaying());
    EXPECT_TRUE(player.url().isEmpty());
    // A frame decoded before clear() could still arrive late, so the picture has to stay empty for
    // a while too.
    EXPECT_TRUE(holdsFor(200, [&] { return player.currentFrame().isNull(); }));
}

} // namespace

} // namespace PreviewPlayerTestFile

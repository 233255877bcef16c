// Captions and movies: which cue a frame shows, captions burned into a real
// movie's picture, and subtitle files from real on-device recognition of
// espeak-ng speech.
#include "framework/PermissionProbe.h"
#include "framework/movie/MovieFixtures.h"
#include "video/converter/ConverterFixture.h"
#include "video/converter/SubtitleOperations.h"

#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <stop_token>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace SubtitleOperationsTestFile {

namespace {

using Format = VideoOperation::Format;
using Codec = VideoOperation::Codec;

// Gives a std::string, which the tests below can both stream and compare with a plain literal.
std::string message(const JobError& error) { return error.userFacingMessage().toStdString(); }

// Each cue gets a fresh id, so a test can recognise a cue after filtering and sorting without
// relying on its text or times.
CaptionCue cue(double start, double end, const QString& text) { return CaptionCue{QUuid::createUuid(), start, end, text}; }

// The picture at seconds as ffmpeg decodes it.
QImage pictureAt(const QString& movie, double seconds, const QString& png)
{
    QProcess process;
    // -ss stands before -i and so seeks in the input, and -y overwrites an earlier picture instead
    // of asking, which would hang without a terminal.
    process.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                             QStringLiteral("-ss"), QString::number(seconds), QStringLiteral("-i"),
                                             movie, QStringLiteral("-frames:v"), QStringLiteral("1"), png});
    process.waitForFinished(60000);
    // One pixel format for both sides of a comparison, whatever the PNG holds. A failed decode
    // gives a null image, whose size of 0×0 fails the check against 640×360.
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

// Gives an empty string when the movie has no stream of that type, so the comparison fails with a
// readable message.
QString codecOf(const QString& movie, const QString& type)
{
    return MovieFixtures::stream(MovieFixtures::probe(movie), type).value(QStringLiteral("codec_name")).toString();
}

// Answers every probe with "granted": the machine's real speech model is used.
class GrantingProbe : public PermissionProbe {
public:
    using PermissionProbe::PermissionProbe;
    PermissionStatus status(Permission) const override { return PermissionStatus::granted; }
};

class SubtitleRuns : public ConverterFixture {
protected:
    void SetUp() override
    {
        ConverterFixture::SetUp();
        // The shared probe belongs to the whole process, so it is replaced for each test and taken
        // out again in TearDown. Otherwise tests that run later would also see every permission
        // granted.
        PermissionProbe::setShared(std::make_shared<GrantingProbe>());
    }
    void TearDown() override { PermissionProbe::setShared(nullptr); }

    // 4 s of grey at 640×360 with a tone.
    QString greyClip(const QString& name, const QStringList& extra = {})
    {
        // The extra arguments come after the codec options, so they too apply to the output file,
        // as the location tag does in one test.
        return MovieFixtures::makeFromSources(picture(name),
                                              {QStringLiteral("color=c=gray:s=640x360:r=25:d=4"),
                                               QStringLiteral("sine=frequency=440:sample_rate=48000:duration=4")},
                                              QStringList{QStringLiteral("-c:v"), QStringLiteral("libx264"),
                                                          QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                                                          QStringLiteral("-c:a"), QStringLiteral("aac")}
                                                  + extra);
    }

    static VideoHardsubOperation helloWorld(Format format = Format::mp4, bool strip = false)
    {
        // The cues are out of order on purpose, and HELLO carries stray white space, so each
        // burn-in also relies on the preparation of the cues. HELLO covers 0.5 to 1.5 s and WORLD
        // 2.5 to 3.5 s, which leaves 2.0 s free of captions.
        return VideoHardsubOperation{{cue(2.5, 3.5, QStringLiteral("WORLD")), cue(0.5, 1.5, QStringLiteral(" HELLO\n"))},
                                     VideoCaptionStyle{false, 28, 0.72},
                                     format,
                                     Codec::h264,
                                     strip};
    }
};

} // namespace

// Checks the choice of a cue by time alone, without a movie, and then the clean-up that the cues
// go through before a burn-in.
TEST(ActiveCaptionCue, TheFirstCueWithTextThatCoversTheTime)
{
    // The blank cue comes first and covers 0.5 s, so it would win there if cues without text
    // weren't passed over. The next two overlap from 1 to 2 s to show that the earlier one in the
    // list wins.
    const QList<CaptionCue> cues = {cue(0, 1, QStringLiteral("   ")), cue(0, 2, QStringLiteral("first")),
                                    cue(1, 3, QStringLiteral("second")), cue(4, 5, QStringLiteral("third"))};
    struct Case {
        double at;
        const char* expected;
    };
    // At 1.5 both first and second cover the time and first wins. 2.0, 3.0 and 5.0 are end times
    // and still count as covered, while 3.5 lies in a gap and -1 before the first cue.
    for (const Case& c : {Case{0.5, "first"}, Case{1.5, "first"}, Case{2.0, "first"}, Case{2.5, "second"},
                          Case{3.0, "second"}, Case{3.5, nullptr}, Case{5.0, "third"}, Case{-1, nullptr}}) {
        const auto found = activeCaptionCue(cues, c.at);
        if (!c.expected)
            EXPECT_FALSE(found) << c.at;
        else
            EXPECT_EQ(found ? found->text : QString(), QString::fromUtf8(c.expected)) << c.at;
    }

    // The cues go in as third, blank and a padded x. They should come out without the blank one,
    // trimmed, and in order of start time: x at 1 s, then third at 4 s.
    const QList<CaptionCue> prepared =
        VideoHardsubOperation{{cues[3], cues[0], cue(1, 2, QStringLiteral("  x \n"))}, {}, Format::mp4, Codec::h264, false}
            .preparedCues();
    ASSERT_EQ(prepared.size(), 2);
    EXPECT_EQ(prepared[0].text, QStringLiteral("x"));
    // The same id shows that the cue itself was carried through, not built anew from its text.
    EXPECT_EQ(prepared[1].id, cues[3].id);
}

// Looks at decoded pixels, since a probe of the streams can't tell whether a caption was drawn or
// at what time.
TEST_F(SubtitleRuns, BurnsTheCaptionIntoItsFramesAndLeavesTheOthersAlone)
{
    const QString movie = greyClip(QStringLiteral("clip.mov"));
    const auto artifact = helloWorld().burnInSubtitles(url(movie), context());
    ASSERT_TRUE(artifact) << message(artifact.error());
    const QString output = artifact->url->toLocalFile();
    EXPECT_EQ(output, picture(QStringLiteral("clip-subtitled.mp4")));
    EXPECT_EQ(artifact->kind, ArtifactKind::video);
    EXPECT_EQ(codecOf(output, QStringLiteral("video")), QStringLiteral("h264"));
    EXPECT_EQ(codecOf(output, QStringLiteral("audio")), QStringLiteral("aac"));
    EXPECT_NEAR(MovieFixtures::duration(MovieFixtures::probe(output)), 4.0, 0.1);

    // At 1.0 s: a dark box with near-white letters in the bottom quarter, grey above it.
    const QImage hello = pictureAt(output, 1.0, home.path() + QStringLiteral("/tmp/hello.png"));
    // An assertion and not an expectation: the loops below read pixels up to 639 across and 359
    // down, which must exist.
    ASSERT_EQ(hello.size(), QSize(640, 360));
    int dark = 0;
    int white = 0;
    // The bottom quarter of 360 rows starts at row 270.
    for (int y = 270; y < 360; ++y) {
        for (int x = 0; x < 640; ++x) {
            const int level = qGray(hello.pixel(x, y));
            // A comparison counts as 0 or 1, so this adds one for each dark pixel. The grey
            // background, near 128, falls into neither count.
            dark += level < 60;
            white += level > 220;
        }
    }
    // The area has 640 × 90 = 57,600 pixels. The low limits prove that a box and letters are there
    // without fixing a font or an exact layout.
    EXPECT_GT(dark, 500);
    EXPECT_GT(white, 50);
    // A point far above the caption must still have the source's grey, give or take a little
    // coding loss.
    EXPECT_NEAR(qGray(hello.pixel(320, 60)), 128, 6);

    // At 2.0 s, between the cues: the source's picture.
    const QImage between = pictureAt(output, 2.0, home.path() + QStringLiteral("/tmp/between.png"));
    // The source goes through the same decoder and conversion, so whatever difference remains
    // comes from the burn-in run.
    const QImage source = pictureAt(movie, 2.0, home.path() + QStringLiteral("/tmp/source.png"));
    ASSERT_EQ(between.size(), source.size());
    int worst = 0;
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QRgb a = between.pixel(x, y);
            const QRgb b = source.pixel(x, y);
            // Keeps the largest difference found in one colour channel. An average would hide a
            // small leftover of a caption among the many unchanged pixels.
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    }
    // Four levels allow for the loss of a second encode, while a box or a letter would differ from
    // the grey by far more.
    EXPECT_LE(worst, 4);
}

TEST_F(SubtitleRuns, A2997MovieKeepsItsFrameRateAndLength)
{
    // 300 frames at 30000/1001: 10.01 s, which 30 fps would make 301 frames.
    const QString movie = MovieFixtures::makeFromSources(
        picture(QStringLiteral("ntsc.mp4")),
        {QStringLiteral("color=c=gray:s=320x180:r=30000/1001"),
         QStringLiteral("sine=frequency=440:sample_rate=48000:duration=10.01")},
        {QStringLiteral("-frames:v"), QStringLiteral("300"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
         QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac")});
    // Confirms the uneven rate in the source first, since the checks on the output compare with
    // it.
    const QJsonObject source = MovieFixtures::stream(MovieFixtures::probe(movie), QStringLiteral("video"));
    ASSERT_EQ(source.value(QStringLiteral("r_frame_rate")).toString(), QStringLiteral("30000/1001"));

    const auto artifact = helloWorld().burnInSubtitles(url(movie), context());
    ASSERT_TRUE(artifact) << message(artifact.error());
    const QJsonObject probed = MovieFixtures::probe(artifact->url->toLocalFile());
    const QJsonObject video = MovieFixtures::stream(probed, QStringLiteral("video"));
    // ffprobe gives rates as fractions in text, so the comparison is exact and a rounded 29.97 or
    // 30 would fail.
    EXPECT_EQ(video.value(QStringLiteral("r_frame_rate")).toString(), QStringLiteral("30000/1001"));
    EXPECT_EQ(video.value(QStringLiteral("avg_frame_rate")).toString(), QStringLiteral("30000/1001"));
    // 300 × 1001/30000 s is 10.01 s. The count is compared as text because ffprobe writes
    // nb_frames as a string.
    EXPECT_EQ(video.value(QStringLiteral("nb_frames")).toString(), QStringLiteral("300"));
    EXPECT_NEAR(video.value(QStringLiteral("duration")).toString().toDouble(), 10.01, 0.01);
    // The container's length also includes the sound, whose codec blocks may reach a little past
    // the picture, hence the wider slack.
    EXPECT_NEAR(MovieFixtures::duration(probed), MovieFixtures::duration(MovieFixtures::probe(movie)), 0.05);
}

TEST_F(SubtitleRuns, AQuickTimeCopyWithoutTheLocationSaysWhatWasRemoved)
{
    // The tag has to be in the source, or there would be nothing to remove and nothing for the
    // note to name.
    const QString movie = greyClip(QStringLiteral("clip.mp4"),
                                   {QStringLiteral("-metadata"), QStringLiteral("location=+12.3456+045.6789/")});
    const auto artifact = helloWorld(Format::mov, true).burnInSubtitles(url(movie), context());
    ASSERT_TRUE(artifact) << message(artifact.error());
    EXPECT_EQ(artifact->url->toLocalFile(), picture(QStringLiteral("clip-subtitled.mov")));
    ASSERT_TRUE(artifact->note);
    // The separator shows that the note has a second part beside the first.
    EXPECT_TRUE(artifact->note->contains(QStringLiteral(" · ")));
    EXPECT_TRUE(artifact->note->contains(QStringLiteral("GPS Location"))) << artifact->note->toStdString();
    // Checks the written file as well as the note, because the note alone would only claim that
    // the location is gone.
    EXPECT_TRUE(MovieFixtures::tag(MovieFixtures::probe(artifact->url->toLocalFile()), QStringLiteral("location"))
                    .isEmpty());
    EXPECT_EQ(files(), (QStringList{QStringLiteral("clip-subtitled.mov"), QStringLiteral("clip.mp4")}));
}

TEST_F(SubtitleRuns, AMovieStoredTurnedComesOutUprightWithoutAMatrix)
{
    const QString input = quarterTurnedMovie(2);
    const auto artifact = helloWorld().burnInSubtitles(url(input), context());
    ASSERT_TRUE(artifact) << message(artifact.error());
    const QString output = artifact->url->toLocalFile();
    // The turn is now in the pixels, so a matrix that stayed in the stream would turn the picture
    // again on playback.
    EXPECT_FALSE(MovieFixtures::stream(MovieFixtures::probe(output), QStringLiteral("video"))
                     .contains(QStringLiteral("side_data_list")));
    // The first caption starts at 0.5 s, so the first frame shows the movie's own band with no
    // caption over it.
    expectBandOnTheSameSide(firstFrame(input, QStringLiteral("shown.png")),
                            firstFrame(output, QStringLiteral("ours.png")));
}

TEST_F(SubtitleRuns, BlankCuesFailBeforeAnythingIsWritten)
{
    const QString movie = greyClip(QStringLiteral("clip.mp4"));
    VideoHardsubOperation operation = helloWorld();
    // Both cues hold nothing but white space, so preparing them leaves an empty list, the same as
    // having no cues at all.
    operation.cues = {cue(0, 1, QStringLiteral(" ")), cue(1, 2, QStringLiteral("\n\t"))};
    const auto artifact = operation.burnInSubtitles(url(movie), context());
    ASSERT_FALSE(artifact);
    // The wording is the same as for a movie without speech, which the last test in this group
    // checks.
    EXPECT_EQ(message(artifact.error()), "No speech detected in this file.");
    // The input alone is left, so the check for usable cues leaves no output behind.
    EXPECT_EQ(files(), QStringList{QStringLiteral("clip.mp4")});
}

TEST_F(SubtitleRuns, CancellingTheBurnInLeavesNoMovieAndNoHiddenFile)
{
    const QString movie = greyClip(QStringLiteral("clip.mp4"));
    std::stop_source stop;
    // The limit of 0.2 lets the run get under way before the stop, so there is real work to clean
    // up.
    const auto artifact = helloWorld().burnInSubtitles(url(movie), cancelledPast(0.2, stop));
    ASSERT_FALSE(artifact);
    // The run must say that it was cancelled, as callers treat that differently from a failed
    // burn-in.
    EXPECT_TRUE(artifact.error().isCancellation());
    EXPECT_EQ(files(), QStringList{QStringLiteral("clip.mp4")});
}

// A few sentences of espeak-ng between a second of silence at each end. The
// recogniser gets few of its words right, so structure and timing are checked.
TEST_F(SubtitleRuns, SpeechBecomesANumberedSubRipFileInTimeOrder)
{
    const QString movie = picture(QStringLiteral("talk.mp4"));
    // The length of the spoken movie is kept, as no subtitle may end noticeably later than that.
    const double length = MovieFixtures::makeSpeaking(
        movie,
        QStringLiteral("Open the settings window and choose the display you want to record. "
                       "Then press the red button to start the recording."),
        320, 240);
    ASSERT_GT(length, 2);

    const VideoSubtitleOperation operation{SubtitleLanguage::english, SubtitleExportFormat::srt};
    std::vector<double> progress;
    const auto artifact = operation.generateSubtitles(url(movie), context([&](double p) { progress.push_back(p); }));
    ASSERT_TRUE(artifact) << message(artifact.error());
    EXPECT_EQ(artifact->url->toLocalFile(), picture(QStringLiteral("talk.srt")));
    EXPECT_EQ(artifact->kind, ArtifactKind::file);
    ASSERT_FALSE(progress.empty());
    // The vector has been checked for being empty just before, since back() on an empty one is
    // undefined.
    EXPECT_EQ(progress.back(), 1.0);

    QFile file(artifact->url->toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString document = QString::fromUtf8(file.readAll());
    // A blank line separates SubRip entries. Trimming first keeps the end of the file from
    // producing an extra, empty block.
    const QStringList blocks = document.trimmed().split(QStringLiteral("\n\n"));
    // Groups 1 to 4 hold the start and 5 to 8 the end, each as hours, minutes, seconds and
    // milliseconds. The anchors refuse anything more on the line, and the comma is SubRip's
    // decimal sign.
    static const QRegularExpression timing(
        QStringLiteral("^(\\d\\d):(\\d\\d):(\\d\\d),(\\d\\d\\d) --> (\\d\\d):(\\d\\d):(\\d\\d),(\\d\\d\\d)$"));
    // first is the group where a time begins: 1 for the start, 5 for the end. For example,
    // 00:01:02,500 gives 0 + 60 + 2 + 0.5 = 62.5 s.
    const auto seconds = [](const QRegularExpressionMatch& m, int first) {
        return m.captured(first).toInt() * 3600 + m.captured(first + 1).toInt() * 60 + m.captured(first + 2).toInt()
               + m.captured(first + 3).toInt() / 1000.0;
    };
    ASSERT_GE(blocks.size(), 1) << document.toStdString();
    double previousEnd = 0;
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE(blocks[i].toStdString());
        const QStringList lines = blocks[i].split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 3);
        // SubRip entries count from 1, while the loop counts from 0.
        EXPECT_EQ(lines[0], QString::number(i + 1));
        const QRegularExpressionMatch m = timing.match(lines[1]);
        ASSERT_TRUE(m.hasMatch());
        const double start = seconds(m, 1);
        const double end = seconds(m, 5);
        // Comparing with the end of the entry before, and not with its start, rules out overlaps
        // as well as a wrong order.
        EXPECT_GE(start, previousEnd);
        EXPECT_LT(start, end);
        // A small slack for rounding and for sound that runs slightly past the measured length.
        EXPECT_LE(end, length + 0.05);
        previousEnd = end;
    }
    // The count in the note has to match the blocks in the file, and a single entry takes the
    // singular.
    EXPECT_EQ(artifact->note, (blocks.size() == 1 ? QStringLiteral("%1 subtitle line") : QStringLiteral("%1 subtitle lines"))
                                  .arg(blocks.size()));

    // A second run with the same input must keep the first result and write under the next free
    // name.
    const auto second = operation.generateSubtitles(url(movie), context());
    ASSERT_TRUE(second) << message(second.error());
    EXPECT_EQ(second->url->toLocalFile(), picture(QStringLiteral("talk-2.srt")));
}

TEST_F(SubtitleRuns, SilenceAndOtherLanguagesFailWithoutAFile)
{
    // The source of silence has no end of its own, so -t 3 is what stops the encode.
    const QString movie = MovieFixtures::makeFromSources(
        picture(QStringLiteral("quiet.mp4")),
        {QStringLiteral("color=c=teal:s=320x240:r=10:d=3"), QStringLiteral("anullsrc=r=48000:cl=stereo")},
        {QStringLiteral("-t"), QStringLiteral("3"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
         QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac")});
    const auto silent = VideoSubtitleOperation{SubtitleLanguage::english, SubtitleExportFormat::srt}.generateSubtitles(
        url(movie), context());
    ASSERT_FALSE(silent);
    // The movie does have a sound track; it is the missing speech that makes the run fail.
    EXPECT_EQ(message(silent.error()), "No speech detected in this file.");

    const auto vietnamese = VideoSubtitleOperation{SubtitleLanguage::vietnamese, SubtitleExportFormat::vtt}
                                .generateSubtitles(url(movie), context());
    ASSERT_FALSE(vietnamese);
    // The movie is the same silent one, yet the error names the language: a missing recogniser is
    // reported ahead of missing speech.
    EXPECT_EQ(message(vietnamese.error()), "No speech recognizer is available for Vietnamese.");
    // Checked once after both runs, so it covers the SubRip attempt and the WebVTT attempt
    // together.
    EXPECT_EQ(files(), QStringList{QStringLiteral("quiet.mp4")});
}

} // namespace SubtitleOperationsTestFile

// The editor's looks at a recording, on movies made with ffmpeg: the audio
// waveforms of its first two tracks, and the privacy masks of one frame read by
// the real text recognition.
#include "video/engine/RecordingAnalysis.h"

#include "framework/movie/MovieFixtures.h"
#include "framework/movie/MovieFrameReader.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace RecordingAnalysisTestFile {

namespace {

const QString kFont = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

// A small picture next to the sound, as a screen recording has.
const QString kPicture = QStringLiteral("color=c=black:s=64x36:r=10");

// Mono 8000 Hz sound from an expression of t, so the samples are known exactly.
QString sound(const QString& expression, double seconds)
{
    return QStringLiteral("aevalsrc=%1:s=8000:d=%2").arg(expression).arg(seconds);
}

// A 50 Hz square wave at full level: every sample is loud, so the sparse scan cannot miss it.
const QString kSquare = QStringLiteral("if(lt(mod(t\\,0.02)\\,0.01)\\,1\\,-1)");

AudioWaveforms waveformsOf(const QString& path, int buckets = 220, std::stop_token stop = {})
{
    return loadAudioWaveforms(path, buckets, stop).result();
}

float maxOf(const AudioWaveform& w, qsizetype from, qsizetype to)
{
    return *std::max_element(w.begin() + from, w.begin() + to);
}

class RecordingWaveformsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;

    // The picture and the sounds, each sound its own track, in the given order.
    QString movie(const QString& name, const QStringList& sounds, double seconds,
                  const QString& codec = QStringLiteral("pcm_s16le"))
    {
        QStringList sources{kPicture + QStringLiteral(":d=%1").arg(seconds)};
        QStringList out{QStringLiteral("-map"), QStringLiteral("0:v")};
        for (qsizetype i = 0; i < sounds.size(); ++i) {
            sources << sounds[i];
            out << QStringLiteral("-map") << QStringLiteral("%1:a").arg(i + 1);
        }
        out << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
            << QStringLiteral("ultrafast") << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p");
        if (!sounds.isEmpty())
            out << QStringLiteral("-c:a") << codec;
        const QString path = MovieFixtures::makeFromSources(dir.filePath(name), sources, out);
        EXPECT_TRUE(QFile::exists(path)) << name.toStdString();
        return path;
    }
};

TEST_F(RecordingWaveformsTest, TheFirstTwoTracksInFileOrderAndNoOthers)
{
    const QString lateLoud = sound(QStringLiteral("if(lt(t\\,1)\\,0\\,%1)").arg(kSquare), 2);
    const QString earlyLoud = sound(QStringLiteral("if(lt(t\\,1)\\,%1\\,0)").arg(kSquare), 2);
    const QString allLoud = sound(kSquare, 2);

    const AudioWaveforms none = waveformsOf(movie(QStringLiteral("none.mov"), {}, 2));
    EXPECT_TRUE(none.system.isEmpty());
    EXPECT_TRUE(none.mic.isEmpty());

    const AudioWaveforms one = waveformsOf(movie(QStringLiteral("one.mov"), {lateLoud}, 2));
    EXPECT_EQ(one.system.size(), 220);
    EXPECT_TRUE(one.mic.isEmpty());

    // The third track, loud throughout, would show as sound in the second's quiet half.
    const AudioWaveforms three = waveformsOf(movie(QStringLiteral("three.mov"), {lateLoud, earlyLoud, allLoud}, 2));
    ASSERT_EQ(three.system.size(), 220);
    ASSERT_EQ(three.mic.size(), 220);
    EXPECT_LT(maxOf(three.system, 0, 100), 0.01f);
    EXPECT_GT(*std::min_element(three.system.begin() + 120, three.system.end()), 0.5f);
    EXPECT_GT(*std::min_element(three.mic.begin(), three.mic.begin() + 100), 0.5f);
    EXPECT_LT(maxOf(three.mic, 120, 220), 0.01f);
}

TEST_F(RecordingWaveformsTest, LevelsAreScaledByTheLoudestButQuietTracksAreNotStretched)
{
    const AudioWaveforms silent = waveformsOf(movie(QStringLiteral("silent.mov"), {sound(QStringLiteral("0"), 2)}, 2));
    ASSERT_EQ(silent.system.size(), 220);
    EXPECT_TRUE(std::all_of(silent.system.begin(), silent.system.end(), [](float v) { return v == 0; }));

    // Float samples keep the loudest at exactly 0.01.
    const AudioWaveforms quiet = waveformsOf(movie(QStringLiteral("quiet.mov"),
                                                   {sound(QStringLiteral("0.01*sin(2*PI*50*t)"), 2)}, 2,
                                                   QStringLiteral("pcm_f32le")));
    ASSERT_EQ(quiet.system.size(), 220);
    EXPECT_LE(maxOf(quiet.system, 0, 220), 0.5f);
    EXPECT_GT(maxOf(quiet.system, 0, 220), 0.4f);

    // Silent for five seconds, then full level.
    const QString halves =
        movie(QStringLiteral("halves.mov"), {sound(QStringLiteral("if(lt(t\\,5)\\,0\\,%1)").arg(kSquare), 10)}, 10);
    const AudioWaveforms loud = waveformsOf(halves);
    ASSERT_EQ(loud.system.size(), 220);
    EXPECT_LT(maxOf(loud.system, 0, 100), 0.01f);
    EXPECT_GT(*std::min_element(loud.system.begin() + 120, loud.system.end()), 0.5f);
    EXPECT_EQ(maxOf(loud.system, 0, 220), 1.0f);

    for (const auto& [asked, given] : std::initializer_list<std::pair<int, int>>{{10, 24}, {0, 24}, {24, 24}, {220, 220}})
        EXPECT_EQ(waveformsOf(halves, asked).system.size(), given) << asked;
}

TEST_F(RecordingWaveformsTest, UnreadableMissingOrCancelledGiveNoWaveforms)
{
    const QString two = movie(QStringLiteral("two.mov"), {sound(kSquare, 2), sound(kSquare, 2)}, 2);
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_EQ(waveformsOf(two, 220, stopped.get_token()), AudioWaveforms{});

    QFile text(dir.filePath(QStringLiteral("notes.mov")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a movie at all\n");
    text.close();
    EXPECT_EQ(waveformsOf(text.fileName()), AudioWaveforms{});
    EXPECT_EQ(waveformsOf(dir.filePath(QStringLiteral("gone.mov"))), AudioWaveforms{});
}

// Frames of 1280 x 720 showing an address and a link in large type, five a second.
class FrameScanTest : public ::testing::Test {
protected:
    static inline std::unique_ptr<QTemporaryDir> dir;
    static inline QString recording;
    static inline QString turned;
    static inline QString blank;
    // Where the address is drawn, as fractions of the upright frame.
    static inline QRectF addressInk;

    static void SetUpTestSuite()
    {
        dir = std::make_unique<QTemporaryDir>();
        const QString text = QStringLiteral("drawtext=fontfile=%1:fontsize=56:fontcolor=black:x=80:y=%2:text=%3");
        const QString page = QStringLiteral("color=c=white:s=%1:r=5:d=60,") + text.arg(kFont).arg(160).arg(QStringLiteral("alice@example.com"))
                             + QLatin1Char(',') + text.arg(kFont).arg(480).arg(QStringLiteral("https\\\\://example.org"));
        const QStringList encode{QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                                 QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")};
        recording = MovieFixtures::makeFromSources(dir->filePath(QStringLiteral("text.mov")),
                                                   {page.arg(QStringLiteral("1280x720"))}, encode);
        // Stored a quarter turn clockwise, and tagged to be shown turned back.
        const QString sideways = MovieFixtures::makeFromSources(
            dir->filePath(QStringLiteral("sideways.mov")), {page.arg(QStringLiteral("1280x720")) + QStringLiteral(",transpose=1")},
            encode);
        turned = dir->filePath(QStringLiteral("turned.mov"));
        QProcess::execute(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                                     QStringLiteral("-i"), sideways, QStringLiteral("-c"),
                                                     QStringLiteral("copy"), QStringLiteral("-metadata:s:v:0"),
                                                     QStringLiteral("rotate=90"), turned});
        blank = MovieFixtures::makeFromSources(dir->filePath(QStringLiteral("blank.mov")),
                                               {QStringLiteral("color=c=0x336699:s=640x360:r=5:d=3")}, encode);

        // The ink of the upper line, read from the decoded frame.
        auto reader = MovieFrameReader::open(recording, 0);
        ASSERT_TRUE(reader.has_value());
        const std::optional<QImage> frame = (*reader)->frameAt(10);
        ASSERT_TRUE(frame.has_value());
        QRect ink;
        for (int y = 0; y < frame->height() / 2; ++y) {
            for (int x = 0; x < frame->width(); ++x) {
                if (qGray(frame->pixel(x, y)) < 128)
                    ink |= QRect(x, y, 1, 1);
            }
        }
        addressInk = QRectF(ink.x() / 1280.0, ink.y() / 720.0, ink.width() / 1280.0, ink.height() / 720.0);
    }
    static void TearDownTestSuite() { dir.reset(); }

    // One blur mask over the address (the link gets none).
    static void expectAddressMask(const QList<VideoMaskSegment>& masks, double start, double end)
    {
        ASSERT_EQ(masks.size(), 1);
        const VideoMaskSegment& mask = masks.first();
        EXPECT_EQ(mask.kind, VideoMaskSegment::Kind::blur);
        EXPECT_EQ(mask.label, QStringLiteral("Email"));
        EXPECT_FALSE(mask.id.isNull());
        EXPECT_NEAR(mask.start, start, 1e-9);
        EXPECT_NEAR(mask.end, end, 1e-9);
        EXPECT_DOUBLE_EQ(mask.intensity, 0.78);
        EXPECT_DOUBLE_EQ(mask.cornerRadius, 8);
        // The recognised box grown by 0.008 each side: it covers the ink and hugs it.
        const QRectF rect(mask.x, mask.y, mask.width, mask.height);
        EXPECT_TRUE(rect.contains(addressInk)) << rect.x() << "," << rect.y() << " " << rect.width() << "x"
                                                << rect.height();
        const double slack = 0.008 + 0.012;
        EXPECT_NEAR(rect.left(), addressInk.left() - 0.008, slack);
        EXPECT_NEAR(rect.right(), addressInk.right() + 0.008, slack);
        EXPECT_NEAR(rect.top(), addressInk.top() - 0.008, slack);
        EXPECT_NEAR(rect.bottom(), addressInk.bottom() + 0.008, slack);
    }
};

TEST_F(FrameScanTest, MasksTheAddressFromHalfASecondBeforeUntilFourAndAHalfAfter)
{
    ASSERT_FALSE(addressInk.isEmpty());
    struct Case {
        double time, duration, start, end;
    };
    for (const Case& c : {Case{10, 60, 9.5, 14.5}, Case{0.2, 60, 0, 4.7}, Case{59, 60, 58.5, 60}}) {
        SCOPED_TRACE(c.time);
        expectAddressMask(scanFrameForPrivacyMasks(recording, c.time, c.duration).result(), c.start, c.end);
    }
}

TEST_F(FrameScanTest, ATurnedRecordingIsReadUpright)
{
    ASSERT_EQ(MovieFixtures::stream(MovieFixtures::probe(turned), QStringLiteral("video"))
                  .value(QStringLiteral("width"))
                  .toInt(),
              720);
    expectAddressMask(scanFrameForPrivacyMasks(turned, 10, 60).result(), 9.5, 14.5);
}

TEST_F(FrameScanTest, NothingToFindOrNothingReadableGivesNoMasks)
{
    EXPECT_TRUE(scanFrameForPrivacyMasks(blank, 1, 3).result().isEmpty());
    QFile text(dir->filePath(QStringLiteral("notes.mp4")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("alice@example.com\n");
    text.close();
    EXPECT_TRUE(scanFrameForPrivacyMasks(text.fileName(), 1, 3).result().isEmpty());
    EXPECT_TRUE(scanFrameForPrivacyMasks(dir->filePath(QStringLiteral("gone.mp4")), 1, 3).result().isEmpty());
}

} // namespace

} // namespace RecordingAnalysisTestFile

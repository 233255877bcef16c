// The sound of an edit rendered to PCM from real movies: which tracks are heard,
// where they sit on the output, the extra audio, and the speed change that keeps
// the pitch.
#include "video/engine/EditAudioRenderer.h"

#include "framework/movie/MovieFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace EditAudioRendererTestFile {

namespace {

// Renders the sound of short generated movies through EditAudioRenderer and judges the PCM by
// loudness and pitch, so that a wrong track, position or speed shows up as a wrong number in a
// time window. The movies are made once and shared by the suite. A table row becomes a project,
// buildEditComposition turns it into a composition and an audio mix, and the renderer opened on
// those two is asked first for the whole length in blocks, then for single windows. Two further
// tests cover a source file removed before opening and a movie without sound.
constexpr int kRate = 48000;
constexpr int kChannels = 2;

// A teal picture of that many seconds with these sound sources as its audio streams,
// each marked enabled ("default") or not ("0"); extra arguments go before the output.
QString soundMovie(const QTemporaryDir& dir, const QString& name, double seconds, const QStringList& sounds,
                   const QStringList& dispositions, const QStringList& extra = {})
{
    QStringList sources = {QStringLiteral("color=c=teal:s=64x36:r=10")};
    QStringList args = {QStringLiteral("-map"), QStringLiteral("0:v")};
    for (qsizetype i = 0; i < sounds.size(); ++i) {
        sources << sounds[i];
        // The picture is input 0, so sound i is input i + 1, while -disposition:a counts the
        // output's audio streams from 0. The second of two sounds is therefore mapped as 2:a and
        // marked as a:1. Each sound needs a disposition of its own.
        args << QStringLiteral("-map") << QStringLiteral("%1:a").arg(i + 1);
        args << QStringLiteral("-disposition:a:%1").arg(i) << dispositions[i];
    }
    // The length has to be given here, because the colour picture and the sounds padded with apad
    // run on without end.
    args << QStringLiteral("-t") << QString::number(seconds) << QStringLiteral("-c:v") << QStringLiteral("libx264")
         << QStringLiteral("-preset") << QStringLiteral("ultrafast") << QStringLiteral("-pix_fmt")
         << QStringLiteral("yuv420p") << QStringLiteral("-c:a") << QStringLiteral("aac") << extra;
    return MovieFixtures::makeFromSources(dir.filePath(name), sources, args);
}

struct Measure {
    double rms = 0;
    double hz = 0;
};

// Loudness over both channels and the first channel's pitch by its zero crossings.
Measure measure(const std::vector<float>& pcm, qint64 firstFrame, qint64 frames)
{
    // Samples are interleaved, so frame f starts at index f * kChannels. The range must not be
    // empty and must lie inside pcm.
    double sum = 0;
    int crossings = 0;
    for (qint64 f = firstFrame; f < firstFrame + frames; ++f) {
        for (int c = 0; c < kChannels; ++c)
            sum += double(pcm[f * kChannels + c]) * pcm[f * kChannels + c];
        // A sine changes sign twice in a cycle: 440 Hz over 0.8 s gives about 704 crossings, which
        // is 352 cycles, and 352 / 0.8 is 440 again. Zero counts as not negative, so pure silence
        // measures 0 Hz.
        if (f > firstFrame && (pcm[(f - 1) * kChannels] < 0) != (pcm[f * kChannels] < 0))
            ++crossings;
    }
    return {std::sqrt(sum / double(frames * kChannels)), crossings / 2.0 / (double(frames) / kRate)};
}

class EditAudioRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        const QString tone = QStringLiteral("sine=f=440:sample_rate=48000");
        const QString silence = QStringLiteral("anullsrc=r=48000:cl=mono");
        // One track sounds in second 0 and the other in second 1, delayed by 1000 ms, and both are
        // padded with silence to 3 s. The two pitches tell which track a window holds.
        firstThenSecond = soundMovie(
            *dir, QStringLiteral("first-then-second.mp4"), 3,
            {QStringLiteral("sine=f=440:d=1:sample_rate=48000,apad"),
             QStringLiteral("sine=f=660:d=1:sample_rate=48000,adelay=1000:all=1,apad")},
            {QStringLiteral("default"), QStringLiteral("default")});
        // The loud track comes first but is not enabled, and the enabled one is silent, so audible
        // output means the wrong track was played.
        disabledLoud = soundMovie(*dir, QStringLiteral("disabled-loud.mp4"), 3, {tone, silence},
                                  {QStringLiteral("0"), QStringLiteral("default")});
        // Sound whose stream starts at second 4 of the movie; -copyts keeps its start.
        lateSound = soundMovie(*dir, QStringLiteral("late.mp4"), 6,
                               {QStringLiteral("sine=f=440:d=2:sample_rate=48000,asetpts=PTS+4/TB")},
                               {QStringLiteral("default")}, {QStringLiteral("-copyts")});
        toneMovie = soundMovie(*dir, QStringLiteral("tone.mp4"), 3, {tone}, {QStringLiteral("default")});
        twoSecondsOfTone = soundMovie(*dir, QStringLiteral("two-seconds.mp4"), 4,
                                      {QStringLiteral("sine=f=440:d=2:sample_rate=48000,apad")},
                                      {QStringLiteral("default")});
        silentMovie = soundMovie(*dir, QStringLiteral("silent.mp4"), 2, {}, {});
        // This file runs at 44100 Hz against the output's 48000. Played without resampling, its
        // 660 Hz would come out near 718, outside the 5 % allowed.
        extraWav = MovieFixtures::makeFromSources(dir->filePath(QStringLiteral("extra.wav")),
                                                  {QStringLiteral("sine=f=660:sample_rate=44100")},
                                                  {QStringLiteral("-t"), QStringLiteral("5")});
    }
    // Deleting the QTemporaryDir removes the folder with the movies in it.
    static void TearDownTestSuite() { delete dir; }

    static inline QTemporaryDir* dir = nullptr;
    static inline QString firstThenSecond, disabledLoud, lateSound, toneMovie, twoSecondsOfTone, silentMovie, extraWav;
};

TEST_F(EditAudioRendererTest, TracksAreHeardWhereTheEditPlacesThem)
{
    struct Window {
        double from, to;
        bool heard;
        double hz = 0; // checked within 5 % when given
    };
    struct Case {
        const char* name;
        QString* movie;
        double trimStart = 0;
        // Lies past the end of each movie here, so the edit runs to the movie's own end unless a
        // row sets less.
        double trimEnd = 100;
        double speed = 1;
        bool muted = false;
        bool extra = false;
        double outputSeconds;
        std::vector<Window> windows;
    };
    // The length is (end - start) / speed: second 1 to the movie's end at 6 gives 5 s, and 1 s at
    // speed 0.25 gives 4 s. Sound from source second 4 with a trim start of 1 is due at output 4 -
    // 1 = 3. A speed change made by plain resampling would turn 440 Hz into 880 at speed 2 and 110
    // at 0.25.
    const Case cases[] = {
        {"two enabled tracks are both heard", &firstThenSecond, 0, 100, 1, false, false, 3,
         {{0.1, 0.9, true, 440}, {1.1, 1.9, true, 660}, {2.1, 2.9, false}}},
        {"a disabled loud track is left out", &disabledLoud, 0, 100, 1, false, false, 3, {{0.1, 2.9, false}}},
        {"a track from source 4 s plays from output 3 s", &lateSound, 1, 100, 1, false, false, 5,
         {{0.1, 2.9, false}, {3.1, 4.9, true, 440}}},
        {"a muted recording carries only the extra audio", &toneMovie, 0, 100, 1, true, true, 3,
         {{0.0, 0.95, false}, {1.1, 3.0, true, 660}}},
        {"speed 2 keeps the pitch and halves the length", &twoSecondsOfTone, 0, 100, 2, false, false, 2,
         {{0.1, 0.9, true, 440}, {1.1, 1.9, false}}},
        {"speed 0.25 takes chained stages", &twoSecondsOfTone, 0, 1, 0.25, false, false, 4, {{0.1, 3.9, true, 440}}},
    };
    for (const Case& c : cases) {
        VideoEditProject project(c.trimEnd);
        project.trimStart = c.trimStart;
        project.playbackSpeed = c.speed;
        project.audioStyle.isMuted = c.muted;
        if (c.extra) {
            project.audioStyle.extraAudioPath = extraWav;
            project.audioStyle.extraAudioOffset = 1;
            project.audioStyle.extraAudioVolume = 1;
        }
        const auto built = buildEditComposition(*c.movie, std::nullopt, std::nullopt, project);
        ASSERT_TRUE(built) << c.name << ": " << built.error().userFacingMessage().toStdString();
        // The muted case still has a mix, since the extra audio needs one.
        ASSERT_TRUE(built->audioMix) << c.name;
        auto renderer =
            EditAudioRenderer::open(built->composition, *built->audioMix, EditAudioFormat{kRate, kChannels});
        ASSERT_TRUE(renderer) << c.name << ": " << renderer.error().localizedMessage().toStdString();
        const qint64 end = (*renderer)->endFrame();
        EXPECT_NEAR(double(end) / kRate, c.outputSeconds, 0.01) << c.name;

        // Played through in blocks, as the export and the preview ask for it.
        std::vector<float> pcm;
        // The last block is cut to what is left: 144000 frames make 35 full blocks and one of 640.
        // Blocks are appended without gaps, so a frame's place in pcm is its place in the output.
        for (qint64 at = 0; at < end; at += 4096) {
            const auto block = (*renderer)->render(at, std::min<qint64>(4096, end - at));
            ASSERT_TRUE(block) << c.name;
            pcm.insert(pcm.end(), block->begin(), block->end());
        }
        for (const Window& w : c.windows) {
            const qint64 first = (*renderer)->frameAt(w.from);
            const qint64 frames = (*renderer)->frameAt(w.to) - first;
            // The same window asked for on its own seeks to it.
            const auto alone = (*renderer)->render(first, frames);
            ASSERT_TRUE(alone) << c.name;
            // pcm starts at output 0 and is read from the window's first frame, while the block
            // asked for alone starts at the window itself.
            const std::pair<const char*, Measure> takes[] = {{"played through", measure(pcm, first, frames)},
                                                             {"sought", measure(*alone, 0, frames)}};
            for (const auto& [how, m] : takes) {
                const auto where = ::testing::Message() << c.name << ", " << how << ", " << w.from << "–" << w.to
                                                        << " s: rms " << m.rms << ", " << m.hz << " Hz";
                // The two limits lie a factor of ten apart, so a faint leak or a badly weakened
                // tone passes neither as sound nor as silence.
                if (w.heard) {
                    EXPECT_GT(m.rms, 0.03) << where;
                } else {
                    EXPECT_LT(m.rms, 0.003) << where;
                }
                if (w.hz > 0) {
                    EXPECT_NEAR(m.hz, w.hz, w.hz * 0.05) << where;
                }
            }
        }
    }
}

TEST_F(EditAudioRendererTest, ATrackWhoseFileWentAwayFailsWithTheReadersError)
{
    // The test removes its movie, so it works on a copy and leaves the shared one to the other
    // tests.
    const QString copy = dir->filePath(QStringLiteral("gone.mp4"));
    ASSERT_TRUE(QFile::copy(toneMovie, copy));
    const auto built = buildEditComposition(copy, std::nullopt, std::nullopt, VideoEditProject(3));
    ASSERT_TRUE(built && built->audioMix);
    // The file goes after the composition is built and before the renderer opens, so the error has
    // to come from opening the track.
    ASSERT_TRUE(QFile::remove(copy));
    const auto renderer = EditAudioRenderer::open(built->composition, *built->audioMix);
    ASSERT_FALSE(renderer);
    EXPECT_EQ(renderer.error().domain(), MovieExportError::ffmpegDomain());
    EXPECT_EQ(renderer.error().code(), -ENOENT); // AVERROR(ENOENT)
}

TEST_F(EditAudioRendererTest, ACompositionWithoutSoundHasNoMix)
{
    const auto built = buildEditComposition(silentMovie, std::nullopt, std::nullopt, VideoEditProject(2));
    ASSERT_TRUE(built);
    // An empty mix is a normal result, so it has to be tested before it is dereferenced for
    // EditAudioRenderer::open.
    EXPECT_FALSE(built->audioMix);
}

} // namespace

} // namespace EditAudioRendererTestFile

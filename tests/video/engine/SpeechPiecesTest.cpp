// How a recording is cut and cleaned for the decoder: pieces between pauses,
// over exact zeros and over a noise floor, the floor itself, the sound the
// decoder hears, and which pieces a window of a longer recording leaves to the
// window beside it.
#include "video/engine/SpeechPieces.h"

#include "framework/movie/MovieFixtures.h"
#include "video/engine/SpeechAudio.h"
#include "video/engine/SpeechDenoise.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

namespace SpeechPiecesTestFile {

namespace {

constexpr size_t kRate = 16000;

size_t at(double seconds) { return size_t(std::llround(seconds * kRate)); }

// Silence with 300 Hz tone bursts over the given spans of seconds.
std::vector<int16_t> bursts(double length, const std::vector<std::pair<double, double>>& spans)
{
    std::vector<int16_t> samples(at(length), 0);
    for (const auto& [from, to] : spans) {
        for (size_t i = at(from); i < at(to); ++i)
            samples[i] = int16_t(std::lround(8000 * std::sin(2 * std::numbers::pi * 300 * double(i) / kRate)));
    }
    return samples;
}

double seconds(size_t sample) { return double(sample) / kRate; }

// 50 s of the given lavfi sound source with, when given, a wav laid over it
// from `at` seconds on, as the decoder reads it.
std::vector<int16_t> window(const QTemporaryDir& dir, const QString& source, const QString& wav = {}, double at = 0)
{
    QStringList arguments;
    if (!wav.isEmpty())
        arguments << QStringLiteral("-i") << wav << QStringLiteral("-filter_complex")
                  << QStringLiteral("[1:a]adelay=%1:all=1,apad[s];[0:a][s]amix=inputs=2:duration=first:normalize=0")
                         .arg(qRound(at * 1000));
    arguments << QStringLiteral("-t") << QStringLiteral("50") << QStringLiteral("-ar") << QStringLiteral("16000")
              << QStringLiteral("-ac") << QStringLiteral("1") << QStringLiteral("-c:a") << QStringLiteral("pcm_s16le");
    const QString path = MovieFixtures::makeFromSources(dir.filePath(QStringLiteral("window.wav")), {source}, arguments);
    auto samples = readSpeechSamples(path);
    return samples ? *samples : std::vector<int16_t>{};
}

// RMS of the samples in [from, to) seconds.
double rms(const std::vector<int16_t>& samples, double from, double to)
{
    double sum = 0;
    for (size_t i = at(from); i < at(to); ++i)
        sum += double(samples[i]) * double(samples[i]);
    return std::sqrt(sum / double(at(to) - at(from)));
}

SpeechPiece piece(double firstSound, double lastSound)
{
    return {at(std::max(firstSound - 0.1, 0.0)), at(lastSound + 0.1), at(firstSound), at(lastSound)};
}

} // namespace

TEST(SpeechPieces, SpeechIsCutAtPausesOfAFifthOfASecond)
{
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> spans;
        std::vector<SpeechPiece> pieces;
    };
    const std::vector<Case> cases = {
        {"sentences 0.25 s apart are pieces of their own, each with 0.1 s of the pause",
         {{0.5, 1.5}, {1.75, 2.75}},
         {{at(0.4), at(1.6), at(0.5), at(1.5)}, {at(1.65), at(2.85), at(1.75), at(2.75)}}},
        {"a pause of 0.1 s inside a sentence does not cut it", {{0.5, 1.5}, {1.6, 2.6}},
         {{at(0.4), at(2.7), at(0.5), at(2.6)}}},
        {"speech at the very start and up to the end is kept to the file's edges", {{0.0, 1.0}, {3.0, 4.0}},
         {{0, at(1.1), 0, at(1.0)}, {at(2.9), at(4.0), at(3.0), at(4.0)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(speechPieces(bursts(4.0, c.spans)), c.pieces);
    }
}

// One sentence in a long window, less than a tenth of it, over noise floors
// of a quiet room to a loud one: it is one piece, where the sentence sounds.
TEST(SpeechPieces, OneSentenceInALongNoisyWindowIsOnePieceWhereItSounds)
{
    QTemporaryDir dir;
    const QString sentence = dir.filePath(QStringLiteral("sentence.wav"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("flite"), {QStringLiteral("-voice"), QStringLiteral("slt"),
                                                          QStringLiteral("-t"),
                                                          QStringLiteral("Trim the start of the clip and add a zoom."),
                                                          QStringLiteral("-o"), sentence}),
              0);
    // Where flite's voice sounds in its own file, over exact zeros: its soft
    // first and last 0.2 s may sink into a floor.
    const auto alone = readSpeechSamples(sentence);
    ASSERT_TRUE(alone);
    const std::vector<SpeechPiece> clean = speechPieces(*alone);
    ASSERT_EQ(clean.size(), 1u);
    constexpr double at = 21.0;
    const double from = at + seconds(clean[0].firstSound);
    const double to = at + seconds(clean[0].lastSound);
    struct Case {
        const char* name;
        QString noise;
    };
    const std::vector<Case> cases = {
        {"a quiet room (pink, -66 dBFS)", QStringLiteral("anoisesrc=color=pink:amplitude=0.003:r=16000:seed=3")},
        {"a hiss at -61 dBFS", QStringLiteral("anoisesrc=color=white:amplitude=0.0016:r=16000:seed=4")},
        {"pink noise 20 dB under the voice", QStringLiteral("anoisesrc=color=pink:amplitude=0.1:r=16000:seed=5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<SpeechPiece> pieces = speechPieces(window(dir, c.noise, sentence, at));
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_GE(seconds(pieces[0].firstSound), from);
        EXPECT_LE(seconds(pieces[0].firstSound), from + 0.25);
        EXPECT_LE(seconds(pieces[0].lastSound), to);
        EXPECT_GE(seconds(pieces[0].lastSound), to - 0.25);
    }
}

// The floor is the quietest frames' level; a room's or a fan's is steady,
// music swelling under the speech is not, and digital silence has none.
TEST(SpeechPieces, TheFloorIsTheQuietestFramesAndSaysWhetherItIsSteady)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QString source;
        std::optional<double> decibels; // the floor, from 150 Hz up
        bool steady;
    };
    const std::vector<Case> cases = {
        {"pink noise", QStringLiteral("anoisesrc=color=pink:amplitude=0.1:r=16000:seed=6"), -39, true},
        {"white noise", QStringLiteral("anoisesrc=color=white:amplitude=0.01:r=16000:seed=7"), -46, true},
        {"a chord swelling and falling every 4 s",
         QStringLiteral("aevalsrc='0.05*(sin(2*PI*220*t)+sin(2*PI*277.2*t)+sin(2*PI*329.6*t))*(0.55-0.45*cos(PI*t/2))'"
                        ":s=16000"),
         std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int16_t> samples = window(dir, c.source);
        ASSERT_EQ(samples.size(), at(50));
        const SpeechFloor floor = speechFloor(samples);
        EXPECT_EQ(floor.steady, c.steady);
        if (c.decibels) {
            EXPECT_NEAR(20 * std::log10(floor.level / 32768), *c.decibels, 3);
        }
    }
    const SpeechFloor none = speechFloor(window(dir, QStringLiteral("anullsrc=r=16000:cl=mono")));
    EXPECT_EQ(none.level, 0);
    EXPECT_FALSE(none.steady);
}

// The decoder hears a steady floor taken down and never digital silence, on
// the recording's own timeline; a floor that swells is left as it is.
TEST(SpeechPieces, TheDecoderHearsASteadyFloorTakenDownAndNoDigitalSilence)
{
    QTemporaryDir dir;
    // A 300 Hz tone from 20 s to 21 s over the floor.
    const QString tone = MovieFixtures::makeFromSources(dir.filePath(QStringLiteral("tone.wav")),
                                                        {QStringLiteral("sine=f=300:r=16000:d=1")},
                                                        {QStringLiteral("-af"), QStringLiteral("volume=2")});
    const std::vector<int16_t> noisy =
        window(dir, QStringLiteral("anoisesrc=color=pink:amplitude=0.05:r=16000:seed=8"), tone, 20);
    ASSERT_EQ(noisy.size(), at(50));
    const auto heard = speechForTheDecoder(noisy, speechFloor(noisy));
    ASSERT_TRUE(heard);
    ASSERT_EQ(heard->size(), noisy.size());
    // As the decoder hears it, from 150 Hz up.
    EXPECT_LT(speechFloor(*heard).level, speechFloor(noisy).level / 1.4) << "the floor is down by 3 dB or more";
    EXPECT_NEAR(rms(*heard, 20.05, 20.95), rms(noisy, 20.05, 20.95), rms(noisy, 20.05, 20.95) * 0.2);
    // Where the tone starts and ends, to the 10 ms frame: the sound is not moved.
    const auto loudFrom = [](const std::vector<int16_t>& samples, double from, double to, double level) {
        for (double t = from; t < to; t += 0.01)
            if (rms(samples, t, t + 0.01) > level)
                return t;
        return to;
    };
    const double toneLevel = rms(noisy, 20.05, 20.95);
    EXPECT_NEAR(loudFrom(*heard, 19.5, 20.5, toneLevel / 2), 20.0, 0.015);
    EXPECT_NEAR(loudFrom(noisy, 19.5, 20.5, toneLevel / 2), 20.0, 0.015);

    // Music swells: left alone but for a faint hiss; digital silence gets the hiss.
    const std::vector<int16_t> chord = window(
        dir, QStringLiteral("aevalsrc='0.05*(sin(2*PI*220*t)+sin(2*PI*277.2*t))*(0.55-0.45*cos(PI*t/2))':s=16000"));
    const std::vector<int16_t> silence = window(dir, QStringLiteral("anullsrc=r=16000:cl=mono"));
    for (const auto* samples : {&chord, &silence}) {
        const auto cleaned = speechForTheDecoder(*samples, speechFloor(*samples));
        ASSERT_TRUE(cleaned);
        ASSERT_EQ(cleaned->size(), samples->size());
        std::vector<int16_t> added(samples->size());
        for (size_t i = 0; i < added.size(); ++i)
            added[i] = int16_t((*cleaned)[i] - (*samples)[i]);
        EXPECT_NEAR(rms(added, 0, 50), 16, 1.5) << "about -66 dBFS";
        for (double t = 0; t < 49.99; t += 0.01)
            ASSERT_GT(rms(*cleaned, t, t + 0.01), 8) << "a frame of near silence at " << t << " s";
        EXPECT_EQ(speechForTheDecoder(*samples, speechFloor(*samples)), cleaned) << "the same every time";
    }
}

TEST(SpeechPieces, SpeechInTheOverlapOfTwoWindowsIsHeardByOneOfThem)
{
    // A 50 s window whose last 2 s (from 48 s) the next window also holds, or
    // whose first 2 s the window before also held. Both draw their lines 0.2 s
    // past the next window's start and before the earlier window's end, and a
    // stretch across the overlap gives each the words on its side of 49 s (1 s).
    const size_t window = at(50);
    const auto wordsBefore = [](SpeechPiece piece, double seconds) {
        piece.wordsBefore = at(seconds);
        return piece;
    };
    const auto wordsFrom = [](SpeechPiece piece, double seconds) {
        piece.wordsFrom = at(seconds);
        return piece;
    };
    const SpeechPiece fromTheStart{0, at(1.6), 0, at(1.5)};
    const SpeechPiece pastTheOverlap{0, at(2.6), 0, at(2.5)};
    const SpeechPiece nearlyToItsEnd{0, at(2.0), 0, at(1.9)};
    struct Case {
        const char* name;
        SpeechWindowOverlap overlap;
        std::vector<SpeechPiece> pieces;
        std::vector<SpeechPiece> kept;
    };
    const std::vector<Case> cases = {
        {"a sentence starting 0.2 s or more into the overlap with the next window is left to it",
         {0, 2},
         {piece(40, 44), piece(48.2, 49), piece(48.5, 50)},
         {piece(40, 44)}},
        {"one under way as the next window starts, or within 0.2 s of it, is heard whole here",
         {0, 2},
         {piece(47.5, 49.5), piece(48.0, 49.0), piece(48.15, 49.7)},
         {piece(47.5, 49.5), piece(48.0, 49.0), piece(48.15, 49.7)}},
        {"one running to the end, or to within 0.2 s of it, gives the words before the overlap's middle",
         {0, 2},
         {piece(47.5, 50), piece(46, 49.9)},
         {wordsBefore(piece(47.5, 50), 49), wordsBefore(piece(46, 49.9), 49)}},
        {"a sentence sounding from the start, or from 0.1 s on, and ending in the overlap was heard whole before",
         {2, 0},
         {fromTheStart, piece(0.1, 1.7), piece(5, 9)},
         {piece(5, 9)}},
        {"one sounding from the start past the overlap, or nearly to its end, gives the words after its middle",
         {2, 0},
         {pastTheOverlap, nearlyToItsEnd},
         {wordsFrom(pastTheOverlap, 1), wordsFrom(nearlyToItsEnd, 1)}},
        {"one starting 0.2 s or more after the start stays whole", {2, 0}, {piece(0.2, 1.5)}, {piece(0.2, 1.5)}},
        {"a file of its own keeps every piece", {0, 0}, {fromTheStart, piece(48.5, 50)}, {fromTheStart, piece(48.5, 50)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(piecesHeardHere(c.pieces, window, c.overlap), c.kept);
    }
}

} // namespace SpeechPiecesTestFile

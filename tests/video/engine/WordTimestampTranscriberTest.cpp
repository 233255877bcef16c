// Timed captions from speech: the rules that turn words into cues and join
// windows, the window pipeline with a scripted recogniser on real files, the
// failures, and one real pocketsphinx run over espeak-ng speech.
#include "video/engine/WordTimestampTranscriber.h"

#include "framework/PermissionProbe.h"
#include "framework/movie/MovieFixtures.h"
#include "platform/PrivateFolder.h"
#include "support/Printers.h"
#include "video/engine/TranscriberError.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <numeric>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace WordTimestampTranscriberTestFile {

namespace {

using namespace WordTimestampTranscriber;
using Outcome = std::expected<std::optional<SpeechRecognitionResult>, JobError>;

// What a test expects of one cue. It has no id, because cue() gives every CaptionCue a fresh
// random one, so comparing whole cues could not succeed.
struct Span {
    double start;
    double end;
    QString text;
};

// Compares cues by position, so order matters as well as content. Ids are left out of the
// comparison.
void expectCues(const QList<CaptionCue>& cues, const QList<Span>& expected)
{
    // The loop indexes both lists by the same i, so a differing count has to stop here. ASSERT
    // leaves this helper only; the calling test carries on after it.
    ASSERT_EQ(cues.size(), expected.size());
    for (qsizetype i = 0; i < cues.size(); ++i) {
        // Times are sums such as 10 + 1.3, which binary doubles can't hold exactly, hence a tiny
        // tolerance instead of equality.
        EXPECT_NEAR(cues[i].start, expected[i].start, 1e-9) << "cue " << i;
        EXPECT_NEAR(cues[i].end, expected[i].end, 1e-9) << "cue " << i;
        EXPECT_EQ(cues[i].text, expected[i].text) << "cue " << i;
    }
}

CaptionCue cue(double start, double end, const QString& text) { return CaptionCue{QUuid::createUuid(), start, end, text}; }

// Names, without folders, of the speech chunks that exist at this moment. The scripted recogniser
// calls it in the middle of a recognition and the tests call it afterwards, so one helper shows
// both that a chunk was there and that it went away.
QStringList chunkFiles()
{
    return QDir(PrivateFolder::path().value())
        .entryList({QStringLiteral("brimora-speech-chunk-*")}, QDir::Files | QDir::Hidden);
}

const TranscriberError* transcriberError(const JobError& error) { return error.failureAs<TranscriberError>(); }

// Answers every probe with "granted": the machine's real speech model is used.
class GrantingProbe : public PermissionProbe {
public:
    using PermissionProbe::PermissionProbe;
    PermissionStatus status(Permission) const override { return PermissionStatus::granted; }
};

// The probe's places with an empty folder where the speech model should be.
PermissionProbe::Places placesWithoutAModel(const QTemporaryDir& dir)
{
    // Starts from the default places so that the model folder is the one difference from a normal
    // machine.
    PermissionProbe::Places places = PermissionProbe::defaultPlaces();
    // The folder lies inside dir, so the caller has to keep dir alive as long as a probe uses
    // these places.
    places.speechModelFolder = dir.filePath(QStringLiteral("no-model"));
    // The folder is really made, so the cases meet a folder that exists but holds no model, not a
    // missing path.
    QDir().mkpath(places.speechModelFolder);
    return places;
}

} // namespace

// ---------------------------------------------------------------- cue rules

struct GroupingCase {
    const char* name;
    // Each word is text, start and duration, not an end time: {"world", 1.3, 0.3} runs from 1.3 to
    // 1.6.
    QList<TimedWord> words;
    // Seconds added to every word's start, as for a window that begins later in the movie. With
    // 10, a word at 1.3 gives a cue at 11.3.
    double offset;
    QList<Span> cues;
};

TEST(WordTimestampTranscriberRules, WordsAreGroupedIntoShortCuesThatNeverOverlap)
{
    // Starts 0.2 s apart with 0.1 s of sound leave gaps of 0.1 s, too short to close a cue. The
    // six-word limit alone therefore splits this list: w6 ends at 1.0 + 0.1 = 1.1 and w7 opens a
    // new cue at 1.2.
    QList<TimedWord> sevenWords;
    // Seven words within 0.07 s. The first six end at 0.06, where q7 starts, so stretching their
    // cue to 0.6 s would run over the next one; it has to stop at 0.06.
    QList<TimedWord> sevenQuickWords;
    for (int i = 0; i < 7; ++i) {
        sevenWords << TimedWord{QStringLiteral("w%1").arg(i + 1), i * 0.2, 0.1};
        sevenQuickWords << TimedWord{QStringLiteral("q%1").arg(i + 1), i * 0.01, 0.01};
    }
    // In the first case "hello" ends at 0.4 and "world" starts at 1.3, a gap of 0.9; with offset
    // 10 the cues 10.0–10.4 and 11.3–11.6 are stretched to 10.6 and 11.9. In the second, 1.2 - 0.4
    // comes out just under 0.8 in doubles, so a bare comparison with 0.8 would keep the words
    // together. In the fourth, "three" ends at 2.9 and "four" at 3.3, past 3.2, so "four" is the
    // last word in and "five" opens a new cue although its gap is just 0.1.
    const QList<GroupingCase> cases = {
        {"a gap of 0.9 s closes a cue; each is stretched to 0.6 s",
         {{"hello", 0.0, 0.4}, {"world", 1.3, 0.3}},
         10,
         {{10.0, 10.6, "hello"}, {11.3, 11.9, "world"}}},
        {"a gap of exactly 0.8 s closes a cue", {{"a", 0.0, 0.4}, {"b", 1.2, 0.3}}, 0, {{0.0, 0.6, "a"}, {1.2, 1.8, "b"}}},
        {"a cue holds six words at most",
         sevenWords,
         0,
         {{0.0, 1.1, "w1 w2 w3 w4 w5 w6"}, {1.2, 1.8, "w7"}}},
        {"the word that reaches 3.2 s stays in the cue it closes",
         {{"one", 0.0, 0.9}, {"two", 1.0, 0.9}, {"three", 2.0, 0.9}, {"four", 3.0, 0.3}, {"five", 3.4, 0.2}},
         0,
         {{0.0, 3.3, "one two three four"}, {3.4, 4.0, "five"}}},
        {"a stretched cue ends where the next begins",
         sevenQuickWords,
         0,
         {{0.0, 0.06, "q1 q2 q3 q4 q5 q6"}, {0.06, 0.66, "q7"}}},
        {"blank words are skipped and a negative duration counts as none",
         {{"  ", 0.0, 0.2}, {" late\n", 2.0, -1.0}},
         1,
         {{3.0, 3.6, "late"}}},
        {"no words, no cues", {}, 5, {}},
    };
    for (const GroupingCase& c : cases) {
        // The helper's failure lines look alike for every case, so the trace says which one was
        // running.
        SCOPED_TRACE(c.name);
        expectCues(groupWordsIntoCues(c.words, c.offset, cueClosingGap), c.cues);
    }
    // Words with nothing but blanks give no cue at all, not a cue with empty text.
    EXPECT_FALSE(makeCue({{QStringLiteral(" "), 1, 1}}, 0));
}

// Both lists carry times on the movie's own clock, with window offsets already added, so a join
// compares them directly.
struct JoiningCase {
    const char* name;
    QList<CaptionCue> existing;
    QList<CaptionCue> incoming;
    QList<Span> joined;
};

TEST(WordTimestampTranscriberRules, WindowsAreJoinedWithoutTheWordsHeardTwice)
{
    // Words are matched without case or punctuation: "Settings" equals "settings,". In the first
    // case that word goes and the rest moves from 50.0 to 50.1, the last cue's end. In the third,
    // cutting "settings" would leave "now" with a cue ending at 50.1, just 0.1 s after the last,
    // so it is dropped. Where no words match, the earlier cue gives way instead: 12.0 becomes
    // 11.5. With an incoming start of 9.0 that cut stops at the earlier cue's own start, which
    // leaves a cue of no length at 10.0.
    const QList<JoiningCase> cases = {
        {"the repeated word is cut and the cue starts where the last one ends",
         {cue(47.0, 50.1, "so we open the Settings")},
         {cue(50.0, 51.5, "settings, then click")},
         {{47.0, 50.1, "so we open the Settings"}, {50.1, 51.5, "then click"}}},
        {"a cue whose words all repeat the last cue's end is dropped",
         {cue(47.0, 50.0, "open the settings")},
         {cue(49.2, 50.6, "The settings.")},
         {{47.0, 50.0, "open the settings"}}},
        {"a partial repeat that ends within 0.15 s of the last cue is dropped",
         {cue(47.0, 50.0, "open the settings")},
         {cue(49.9, 50.1, "settings now")},
         {{47.0, 50.0, "open the settings"}}},
        {"an overlapping cue sharing no words keeps its text and cuts the last one short",
         {cue(10.0, 12.0, "first words")},
         {cue(11.5, 13.0, "other words")},
         {{10.0, 11.5, "first words"}, {11.5, 13.0, "other words"}}},
        {"the last cue is never cut before its own start",
         {cue(10.0, 12.0, "first words")},
         {cue(9.0, 13.0, "other words")},
         {{10.0, 10.0, "first words"}, {9.0, 13.0, "other words"}}},
        {"a cue 0.15 s or more after the last one is kept whole, repeats and all",
         {cue(0.0, 1.0, "hello")},
         {cue(1.15, 2.0, "hello")},
         {{0.0, 1.0, "hello"}, {1.15, 2.0, "hello"}}},
        {"the first cues are taken as they are; each incoming cue joins the ones before it",
         {},
         {cue(0.0, 2.0, "one two"), cue(1.9, 3.0, "two three")},
         {{0.0, 2.0, "one two"}, {2.0, 3.0, "three"}}},
    };
    for (const JoiningCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectCues(mergeWindowCues(c.existing, c.incoming), c.joined);
    }
}

// ---------------------------------------------------------------- the pipeline, scripted recogniser

// Records what each recognition was given, and answers from a script.
class ScriptedRecognizer : public SpeechRecognizer {
public:
    // A snapshot taken while the recognition runs. The chunk is expected to be gone once the
    // transcription ends, so nothing about the file could be read later.
    struct Call {
        QString path;
        // Empty when the file can't be loaded. The tests read it with value_or(0), which turns
        // that into a failed length check instead of a crash.
        std::optional<double> duration;
        QJsonObject audio;
        // All chunks present during the call, not just the one being recognised, so a chunk left
        // from an earlier window would show up here.
        QStringList chunkFiles;
        // Seconds shared with the window before and the window after, in that order; both are zero
        // for a single piece.
        SpeechWindowOverlap overlap;
    };
    using Script = std::function<Outcome(int call, std::stop_token stop)>;

    // Without a script every call gives the same answer, one "word" at 1.0 s, which lets a test
    // work out the cue times from the window starts alone.
    explicit ScriptedRecognizer(Script script = {}) : script_(std::move(script)) {}

    bool isAvailable() override { return true; }
    bool supportsOnDeviceRecognition() override { return true; }
    // Inspects the file first, then stores the call under the lock, then answers. The file has to
    // be read here, while the path is still good.
    Outcome recognize(const QString& path, const SpeechWindowOverlap& overlap, std::stop_token stop) override
    {
        Call call{path, {}, {}, chunkFiles(), overlap};
        if (auto asset = MediaAsset::load(path))
            call.duration = asset->duration;
        call.audio = MovieFixtures::stream(MovieFixtures::probe(path), QStringLiteral("audio"));
        // The call's number, counted from 0 in order of arrival; a script that tests for 2 acts on
        // the third window.
        int index = 0;
        {
            // Held for the append alone and released before the script runs. A script may block
            // until it is stopped, and calls() on the test's thread would wait with it if the lock
            // were still held.
            std::lock_guard lock(lock_);
            // Taken before the append, so the count of earlier calls is this call's index.
            index = int(calls_.size());
            calls_ << call;
        }
        if (script_)
            return script_(index, stop);
        // One word a second into every piece.
        return SpeechRecognitionResult{{{QStringLiteral("word"), 1.0, 0.3}}, QStringLiteral("word")};
    }

    // Returns a copy made under the lock: after a cancel the recogniser's thread may still be
    // running when the test reads the list.
    QList<Call> calls() const
    {
        std::lock_guard lock(lock_);
        return calls_;
    }

private:
    // Set in the constructor and not changed after that, so recognize() reads it without the lock.
    Script script_;
    // Mutable because calls() is const and still has to lock.
    mutable std::mutex lock_;
    QList<Call> calls_;
};

// Runs the whole pipeline on real audio files with a scripted recogniser. The sounds are made once
// for the suite, while the probe and the progress list are new for each test.
class WordTimestampTranscriberPipeline : public ::testing::Test {
protected:
    // The lengths sit around the window rules: 55 s stays one piece, 55.5 s needs two windows, 120
    // s needs three, and 0.03 s is too short to be cut into a chunk. The tones are made at 22050
    // Hz, so a chunk at 16000 Hz shows that the sound was converted.
    static void SetUpTestSuite()
    {
        dir = new QTemporaryDir;
        const auto tone = [](const QString& name, const QString& seconds) {
            return MovieFixtures::makeFromSources(dir->filePath(name), {QStringLiteral("sine=f=440:sample_rate=22050")},
                                                  {QStringLiteral("-t"), seconds, QStringLiteral("-c:a"),
                                                   QStringLiteral("pcm_s16le")});
        };
        seconds55 = tone(QStringLiteral("55.wav"), QStringLiteral("55"));
        seconds55half = tone(QStringLiteral("55.5.wav"), QStringLiteral("55.5"));
        seconds120 = tone(QStringLiteral("120.wav"), QStringLiteral("120"));
        blip = tone(QStringLiteral("blip.wav"), QStringLiteral("0.03"));
    }
    // Deleting the QTemporaryDir also removes the folder and the tones in it, so this has to wait
    // until the last test is done.
    static void TearDownTestSuite() { delete dir; }

    // The shared probe is global to the process, so it is put in place before each test and taken
    // out in TearDown.
    void SetUp() override { PermissionProbe::setShared(std::make_shared<GrantingProbe>()); }
    void TearDown() override
    {
        PermissionProbe::setShared(nullptr);
        // Checked after every test of the fixture, so the cancelled and the failed transcriptions
        // have to clean up their chunks just as the successful ones do.
        EXPECT_EQ(chunkFiles(), QStringList{}) << "a speech chunk was left behind";
    }

    // Transcribes in English with the given fake. The default stop token has no source behind it,
    // so a test that passes none can't be cancelled.
    std::expected<QList<CaptionCue>, JobError> run(const QString& path, const std::shared_ptr<ScriptedRecognizer>& fake,
                                                   std::stop_token stop = {})
    {
        // The factory ignores the locale and hands out the same fake each time, so one list holds
        // the calls of all windows. It captures the shared pointer by value, which keeps the fake
        // alive as long as the factory is.
        return transcribe(
            path, SubtitleLanguage::english, [this](double value) { progress.push_back(value); }, stop,
            [fake](const QLocale&) { return fake; });
    }

    static inline QTemporaryDir* dir = nullptr;
    static inline QString seconds55, seconds55half, seconds120, blip;
    // Values in the order they were reported. GoogleTest builds a new fixture object for each
    // test, so the list starts empty.
    std::vector<double> progress;
};

TEST_F(WordTimestampTranscriberPipeline, FiftyFiveSecondsAreOneMonoPieceAt16kHz)
{
    auto fake = std::make_shared<ScriptedRecognizer>();
    const auto cues = run(seconds55, fake);
    ASSERT_TRUE(cues) << cues.error().userFacingMessage().toStdString();
    // A single piece gives two reports, 0.12 and then 1.0, with no fractions per window between
    // them.
    EXPECT_EQ(progress, (std::vector<double>{0.12, 1.0}));
    const auto calls = fake->calls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(QFileInfo(calls[0].path).fileName().startsWith(QStringLiteral("brimora-speech-chunk-")));
    // One chunk and no other existed during the recognition, and it was the very file the
    // recogniser was given.
    EXPECT_EQ(calls[0].chunkFiles, QStringList{QFileInfo(calls[0].path).fileName()});
    EXPECT_NEAR(calls[0].duration.value_or(0), 55.0, 0.01);
    EXPECT_EQ(calls[0].audio.value(QStringLiteral("codec_name")).toString(), QStringLiteral("pcm_s16le"));
    // The probe's JSON holds the sample rate as text and the channel count as a number, hence
    // toString here and toInt below; the wrong one would give an empty or zero value.
    EXPECT_EQ(calls[0].audio.value(QStringLiteral("sample_rate")).toString(), QStringLiteral("16000"));
    EXPECT_EQ(calls[0].audio.value(QStringLiteral("channels")).toInt(), 1);
    EXPECT_EQ(calls[0].overlap, SpeechWindowOverlap{});
    // The word runs from 1.0 to 1.3 and is stretched to the shortest cue, 0.6 s, so it ends at
    // 1.6.
    expectCues(*cues, {{1.0, 1.6, "word"}});
}

TEST_F(WordTimestampTranscriberPipeline, LongerAudioGoesInFiftySecondWindowsEvery48Seconds)
{
    auto fake = std::make_shared<ScriptedRecognizer>();
    const auto cues = run(seconds55half, fake);
    ASSERT_TRUE(cues) << cues.error().userFacingMessage().toStdString();
    // One report per window, 1/2 and 2/2, then a closing 1.0 when the cues are ready, which is why
    // 1.0 comes twice.
    EXPECT_EQ(progress, (std::vector<double>{0.5, 1.0, 1.0}));
    const auto calls = fake->calls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_NEAR(calls[0].duration.value_or(0), 50.0, 0.01);
    // The second window starts at 48 and runs to the end: 55.5 - 48 = 7.5 s. The first keeps its
    // full 50 s and so shares 48–50 with it.
    EXPECT_NEAR(calls[1].duration.value_or(0), 7.5, 0.01);
    // Every window gets a file name of its own, so two chunks can't overwrite each other.
    EXPECT_NE(calls[0].path, calls[1].path);
    // Each window knows the 2 s it shares with the other.
    EXPECT_EQ(calls[0].overlap, (SpeechWindowOverlap{0, 2}));
    EXPECT_EQ(calls[1].overlap, (SpeechWindowOverlap{2, 0}));
    // The second window's word sits at its own start plus one second.
    expectCues(*cues, {{1.0, 1.6, "word"}, {49.0, 49.6, "word"}});
}

TEST_F(WordTimestampTranscriberPipeline, AudioOf30msIsRecognizedFromTheSourceFileItself)
{
    auto fake = std::make_shared<ScriptedRecognizer>();
    const auto cues = run(blip, fake);
    ASSERT_TRUE(cues);
    EXPECT_EQ(progress, (std::vector<double>{0.12, 1.0}));
    const auto calls = fake->calls();
    ASSERT_EQ(calls.size(), 1);
    // The source's own path reaches the recogniser, and the check after it finds no chunk at all,
    // so nothing was cut or converted for so short a sound.
    EXPECT_EQ(calls[0].path, blip);
    EXPECT_EQ(calls[0].chunkFiles, QStringList{});
}

TEST_F(WordTimestampTranscriberPipeline, ACancelDuringTheSecondWindowEndsAtOnceWithNoCues)
{
    // Owned with the recogniser: its thread may still run when the test is over.
    struct Hold {
        // The user's side of the cancel: its token goes to transcribe(), while the recogniser
        // waits on the separate token that the transcriber passes to it.
        std::stop_source user;
        std::mutex lock;
        // The _any kind is needed because its wait() can take a stop token;
        // std::condition_variable has no such overload.
        std::condition_variable_any stopped;
    };
    auto hold = std::make_shared<Hold>();
    // The second recognition is cancelled by the user, and goes on until the
    // transcriber tells it to stop.
    auto fake = std::make_shared<ScriptedRecognizer>([hold](int call, std::stop_token stop) -> Outcome {
        // Call 1 is the second window. The first returns its word normally, so there are finished
        // cues to throw away when the cancel comes.
        if (call == 1) {
            hold->user.request_stop();
            std::unique_lock held(hold->lock);
            // The condition is always false, so nothing but a stop request ends the wait. If the
            // transcriber did not pass the cancel on, this thread would wait for ever.
            hold->stopped.wait(held, stop, [] { return false; });
        }
        return SpeechRecognitionResult{{{QStringLiteral("word"), 1.0, 0.3}}, {}};
    });
    const auto cues = run(seconds120, fake, hold->user.get_token());
    ASSERT_FALSE(cues);
    EXPECT_TRUE(cues.error().isCancellation());
    // The third window of the 120 s must not be started once the user has cancelled.
    EXPECT_EQ(fake->calls().size(), 2);
    // Only the first of three windows was finished, so a single 1/3 is reported and no closing
    // 1.0.
    EXPECT_EQ(progress, (std::vector<double>{1.0 / 3}));
}

TEST_F(WordTimestampTranscriberPipeline, AFailureInTheThirdWindowFailsTheWholeTranscription)
{
    auto fake = std::make_shared<ScriptedRecognizer>([](int call, std::stop_token) -> Outcome {
        // Call 2 is the third and last window. The cues of the two before it are given up, so the
        // caller gets an error and not part of a transcript.
        if (call == 2)
            return std::unexpected(JobError::systemFailure(QStringLiteral("The decoder broke.")));
        return SpeechRecognitionResult{{{QStringLiteral("word"), 1.0, 0.3}}, {}};
    });
    const auto cues = run(seconds120, fake);
    ASSERT_FALSE(cues);
    // The recogniser's message comes through word for word, without a general text around it.
    EXPECT_EQ(cues.error().userFacingMessage(), QStringLiteral("The decoder broke."));
    EXPECT_EQ(fake->calls().size(), 3);
    EXPECT_EQ(progress, (std::vector<double>{1.0 / 3, 2.0 / 3}));
}

TEST_F(WordTimestampTranscriberPipeline, NoSpeechInAnyWindowGivesNoCues)
{
    // An empty optional means that nothing was said, which is a success; std::unexpected would be
    // a failure and end the transcription.
    auto fake = std::make_shared<ScriptedRecognizer>([](int, std::stop_token) -> Outcome { return std::nullopt; });
    const auto cues = run(seconds120, fake);
    ASSERT_TRUE(cues);
    EXPECT_TRUE(cues->isEmpty());
    // Windows without speech count as finished too: 1/3, 2/3 and 3/3, followed by the closing 1.0.
    EXPECT_EQ(progress, (std::vector<double>{1.0 / 3, 2.0 / 3, 1.0, 1.0}));
    const auto calls = fake->calls();
    ASSERT_EQ(calls.size(), 3);
    // The third window starts at 2 × 48 = 96, which leaves 120 - 96 = 24 s.
    EXPECT_NEAR(calls[2].duration.value_or(0), 24.0, 0.01);
}

TEST_F(WordTimestampTranscriberPipeline, AResultWithoutWordTimesIsOneFourSecondCue)
{
    auto fake = std::make_shared<ScriptedRecognizer>(
        [](int, std::stop_token) -> Outcome { return SpeechRecognitionResult{{}, QStringLiteral(" Okay.\n")}; });
    // The last argument is where the piece starts in the movie. With no word times to go by, the
    // cue begins there and lasts 4 s, 48 + 4 = 52, and the text loses its outer blanks.
    const auto cues = transcribeSingleAudioURL(blip, fake, 48);
    ASSERT_TRUE(cues);
    expectCues(*cues, {{48.0, 52.0, "Okay."}});
}

// ---------------------------------------------------------------- failures

TEST(WordTimestampTranscriberFailures, EachCheckFailsWithItsCodeAndText)
{
    QTemporaryDir dir;
    // Made from a colour source alone, so the file is a valid movie that has a picture and no
    // audio stream.
    const QString silentMovie = MovieFixtures::makeFromSources(
        dir.filePath(QStringLiteral("silent.mp4")), {QStringLiteral("color=c=teal:s=64x36:r=10:d=2")},
        {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")});
    // A plain tone is enough: the cases that use it are expected to fail over the language or the
    // model, so what can be heard in it plays no part.
    const QString speech = MovieFixtures::makeFromSources(dir.filePath(QStringLiteral("tone.wav")),
                                                          {QStringLiteral("sine=f=440:d=2")}, {});
    const PermissionProbe::Places emptyModel = placesWithoutAModel(dir);

    struct Case {
        const char* name;
        std::shared_ptr<PermissionProbe> probe;
        SubtitleLanguage language;
        // Stands in for the user's system language. It decides the outcome where the case asks for
        // SubtitleLanguage::system; elsewhere the language is named outright.
        QLocale defaultLocale;
        QString path;
        // 2 is a language without a recogniser, 3 a file without sound and 4 a model that is not
        // installed. German with an empty model folder gives 2 and not 4, because installing the
        // English model would not help there.
        int code;
        QString text;
    };
    // Each names the language asked for.
    const QList<Case> cases = {
        {"Vietnamese has no model and never falls back to English", std::make_shared<GrantingProbe>(),
         SubtitleLanguage::vietnamese, QLocale(QLocale::English), speech, 2,
         QStringLiteral("No speech recognizer is available for Vietnamese.")},
        {"the system language is German and no model is here at all", std::make_shared<PermissionProbe>(emptyModel),
         SubtitleLanguage::system, QLocale(QLocale::German, QLocale::Germany), speech, 2,
         QStringLiteral("No speech recognizer is available for German.")},
        {"the model folder is empty", std::make_shared<PermissionProbe>(emptyModel), SubtitleLanguage::english,
         QLocale(QLocale::English), speech, 4,
         QStringLiteral("The offline speech model for English is not installed. Install the "
                        "pocketsphinx-en-us package.")},
        {"the movie has no sound", std::make_shared<GrantingProbe>(), SubtitleLanguage::english,
         QLocale(QLocale::English), silentMovie, 3, QStringLiteral("This file has no audio track to transcribe.")},
    };
    // A default-built QLocale copies the current default, so it has to be taken before the first
    // setDefault() to have something to go back to.
    const QLocale previous;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PermissionProbe::setShared(c.probe);
        QLocale::setDefault(c.defaultLocale);
        const auto cues = transcribe(c.path, c.language);
        // The locale and the probe are global to the process. Both are put back before the first
        // ASSERT, which could leave the test early and carry this case's settings into later
        // tests.
        QLocale::setDefault(previous);
        PermissionProbe::setShared(nullptr);
        ASSERT_FALSE(cues);
        const TranscriberError* error = transcriberError(cues.error());
        // Must hold before code() is read through the pointer. An error of another kind prints its
        // own message here.
        ASSERT_TRUE(error) << cues.error().userFacingMessage().toStdString();
        EXPECT_EQ(TranscriberError::domain(), QStringLiteral("Transcriber"));
        EXPECT_EQ(error->code(), c.code);
        EXPECT_EQ(error->errorDescription(), c.text);
    }
}

// Auto is the user's language only where it can be recognised; otherwise the
// language that can (English here), and each chip's language says whether it can.
TEST(WordTimestampTranscriberLanguages, AutoStandsForALanguageWithAModel)
{
    QTemporaryDir dir;
    const PermissionProbe::Places emptyModel = placesWithoutAModel(dir);
    const QLocale previous;
    struct Case {
        const char* name;
        std::shared_ptr<PermissionProbe> probe;
        QLocale user;
        // The locale's name, language and country together, so that en_GB and en_US count as
        // different answers.
        QString automatic;
        SpeechLanguages expected;
    };
    // The Vietnamese user has no Vietnamese model, so automatic becomes en_US. The British user's
    // language can be recognised and keeps its country, en_GB. With no model there is nothing to
    // fall back to, so the user's own vi_VN stays and is marked as not available.
    const QList<Case> cases = {
        {"a Vietnamese desktop with the English model", std::make_shared<GrantingProbe>(),
         QLocale(QLocale::Vietnamese, QLocale::Vietnam), QStringLiteral("en_US"),
         {true, false, QLocale(QStringLiteral("en_US")), true}},
        {"an English desktop", std::make_shared<GrantingProbe>(), QLocale(QLocale::English, QLocale::UnitedKingdom),
         QStringLiteral("en_GB"), {true, false, QLocale(QLocale::English, QLocale::UnitedKingdom), true}},
        {"no model at all", std::make_shared<PermissionProbe>(emptyModel),
         QLocale(QLocale::Vietnamese, QLocale::Vietnam), QStringLiteral("vi_VN"),
         {false, false, QLocale(QLocale::Vietnamese, QLocale::Vietnam), false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PermissionProbe::setShared(c.probe);
        QLocale::setDefault(c.user);
        // Both lookups run while the case's probe and locale are in place; the checks come after
        // these are put back and use the stored results.
        const QLocale automatic = recognitionLocale(SubtitleLanguage::system);
        const SpeechLanguages installed = installedSpeechLanguages();
        QLocale::setDefault(previous);
        PermissionProbe::setShared(nullptr);
        EXPECT_EQ(automatic.name(), c.automatic);
        EXPECT_EQ(installed, c.expected);
        EXPECT_EQ(installed.isAvailable(SubtitleLanguage::system), c.expected.automaticAvailable);
    }
    EXPECT_EQ(languageName(QLocale(QLocale::Vietnamese, QLocale::Vietnam)), QStringLiteral("Vietnamese"));
    // The C locale names no human language, so it is shown as English and not as "C".
    EXPECT_EQ(languageName(QLocale::c()), QStringLiteral("English"));
}

// ---------------------------------------------------------------- real recognition

// Sentences spoken by espeak-ng at known places of a 70 s movie over a quiet
// room's pink noise floor, none in the windows' overlap. espeak-ng's words are
// recognised poorly, so only timing and structure are checked, not the words.
TEST(WordTimestampTranscriberPocketSphinx, SpokenSpansOfAMovieBecomeTimedCuesInOrder)
{
    QTemporaryDir dir;
    const QStringList sentences = {
        QStringLiteral("Open the settings window and choose the display you want to record."),
        QStringLiteral("Then press the red button to start the recording."),
        QStringLiteral("When you are done, click stop and the editor opens by itself."),
    };
    // The 70 s movie is heard as 0–50 and 48–70. Speech from 6 and 24 s ends before 48, and speech
    // from 56 s starts after 50, so each sentence falls into one window and no joining is
    // involved.
    const QList<double> starts = {6.0, 24.0, 56.0};
    QList<std::pair<double, double>> spoken;
    // The picture is ffmpeg's input 0, so the sentences added below are inputs 1 to 3 and the
    // noise after them is input 4. The filter text refers to them by these numbers, which ties it
    // to the order of the arguments.
    QStringList arguments = {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                             QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                             QStringLiteral("color=c=teal:s=64x36:r=5:d=70")};
    QString mix;
    for (qsizetype i = 0; i < sentences.size(); ++i) {
        const QString wav = dir.filePath(QStringLiteral("sentence-%1.wav").arg(i));
        ASSERT_EQ(QProcess::execute(QStringLiteral("espeak-ng"), {QStringLiteral("-w"), wav, sentences[i]}), 0);
        const auto asset = MediaAsset::load(wav);
        ASSERT_TRUE(asset && asset->duration);
        // The end comes from the length of the file just spoken, so the spans stay right even if
        // another voice version speaks faster or slower.
        spoken << std::pair{starts[i], starts[i] + *asset->duration};
        arguments << QStringLiteral("-i") << wav;
        // Moves a sentence to its place and pads it with silence to 70 s. adelay takes
        // milliseconds, so 6.0 becomes 6000. arg() replaces both places of %1, the input number
        // and the label.
        mix += QStringLiteral("[%1:a]adelay=%2:all=1,apad=whole_dur=70[s%1];")
                   .arg(i + 1)
                   .arg(qRound(starts[i] * 1000));
    }
    // Checks the premise first: a sentence that reached into 48–50 would test the overlap as well,
    // and a failure would then say little.
    ASSERT_LT(spoken[1].second, 48.0);
    ASSERT_GT(spoken[2].first, 50.0);
    ASSERT_LT(spoken[2].second, 70.0);
    arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
              << QStringLiteral("anoisesrc=color=pink:amplitude=0.003:r=48000:seed=5");
    // normalize=0 leaves each input at its own level; by default amix would turn the voices down
    // for the number of inputs. The labels are written out, so another sentence needs a change
    // here too.
    mix += QStringLiteral("[s1][s2][s3][4:a]amix=inputs=4:duration=longest:normalize=0[a]");
    const QString movie = dir.filePath(QStringLiteral("talk.mp4"));
    arguments << QStringLiteral("-filter_complex") << mix << QStringLiteral("-map") << QStringLiteral("0:v")
              << QStringLiteral("-map") << QStringLiteral("[a]") << QStringLiteral("-t") << QStringLiteral("70")
              << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-pix_fmt")
              << QStringLiteral("yuv420p") << QStringLiteral("-c:a") << QStringLiteral("aac") << movie;
    ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"), arguments), 0);

    PermissionProbe::setShared(std::make_shared<GrantingProbe>());
    std::vector<double> progress;
    // Up to four decoders here and a single one in the next run. Both must give the same cues, so
    // sharing out the work may not change what is heard or when.
    const auto cues = transcribe(movie, SubtitleLanguage::english, [&](double value) { progress.push_back(value); },
                                 {}, onDeviceSpeechRecognizers(4));
    // The pieces between the pauses decoded one after another by one decoder.
    const auto alone = transcribe(movie, SubtitleLanguage::english, {}, {}, onDeviceSpeechRecognizers(1));
    PermissionProbe::setShared(nullptr);
    ASSERT_TRUE(cues) << cues.error().userFacingMessage().toStdString();
    ASSERT_TRUE(alone) << alone.error().userFacingMessage().toStdString();
    // The loop reads both lists at the same i, so unequal counts have to stop the test first.
    ASSERT_EQ(alone->size(), cues->size());
    for (qsizetype i = 0; i < cues->size(); ++i) {
        EXPECT_EQ(alone->at(i).text, cues->at(i).text) << i;
        EXPECT_NEAR(alone->at(i).start, cues->at(i).start, 1e-9) << i;
        EXPECT_NEAR(alone->at(i).end, cues->at(i).end, 1e-9) << i;
    }

    // Two windows cover the 70 s, which gives 1/2, 2/2 and the closing 1.0. How many pieces the
    // decoders split a window into does not show in the progress.
    EXPECT_EQ(progress, (std::vector<double>{0.5, 1.0, 1.0}));
    EXPECT_EQ(chunkFiles(), QStringList{});
    ASSERT_FALSE(cues->isEmpty());
    // Counts the cues found for each sentence, so that one sentence full of cues can't hide
    // another that gave none.
    QList<int> cuesPerSpan(spoken.size(), 0);
    for (qsizetype i = 0; i < cues->size(); ++i) {
        const CaptionCue& c = cues->at(i);
        SCOPED_TRACE(QStringLiteral("cue %1 %2–%3 \"%4\"").arg(i).arg(c.start).arg(c.end).arg(c.text).toStdString());
        EXPECT_LE(c.text.split(QLatin1Char(' ')).size(), maxWordsPerCue);
        EXPECT_LT(c.start, c.end);
        // Touching is allowed, since a stretched cue ends exactly where the next one begins;
        // overlapping is not. The first cue has none before it.
        if (i > 0) {
            EXPECT_GE(c.start, cues->at(i - 1).end);
        }
        bool inside = false;
        for (qsizetype s = 0; s < spoken.size(); ++s) {
            // The 0.7 s on either side leave room for cue stretching: a last word of 0.1 s at the
            // end of the speech becomes a cue of 0.6 s that reaches 0.5 s past it.
            if (c.start >= spoken[s].first - 0.7 && c.end <= spoken[s].second + 0.7) {
                inside = true;
                ++cuesPerSpan[s];
            }
        }
        EXPECT_TRUE(inside) << "the cue lies outside every spoken span";
    }
    for (qsizetype s = 0; s < spoken.size(); ++s)
        EXPECT_GE(cuesPerSpan[s], 1) << "span " << s << " gave no cue";
}

// An espeak-ng en-us sentence at this many words a minute, spoken 1 s into a
// 16 kHz mono WAV of `seconds` over seeded pink noise of this amplitude.
QString spokenOverPinkNoise(const QTemporaryDir& dir, const QString& name, const QString& wordsPerMinute,
                            const QString& text, double amplitude, int seed, double seconds)
{
    const QString spoken = dir.filePath(name + QStringLiteral("-voice.wav"));
    const QString sound = dir.filePath(name + QStringLiteral(".wav"));
    // If either program fails, the result is an empty path. The callers check for that before
    // recognising, so a missing tool shows up as such and not as unheard speech.
    if (QProcess::execute(QStringLiteral("espeak-ng"),
                          {QStringLiteral("-v"), QStringLiteral("en-us"), QStringLiteral("-s"), wordsPerMinute,
                           QStringLiteral("-w"), spoken, text})
        != 0)
        return {};
    // Used twice, to pad the voice up to this length and to cut the output at it. The voice starts
    // at 1 s, so a length of 2.4 keeps its first 1.4 s and ends in the middle of the sentence.
    const QString length = QString::number(seconds);
    // The noise source has no end of its own, so duration=first makes the mix stop with the padded
    // voice. The fixed seed gives the same noise on each run.
    if (QProcess::execute(QStringLiteral("ffmpeg"),
                          {QStringLiteral("-v"),
                           QStringLiteral("error"),
                           QStringLiteral("-y"),
                           QStringLiteral("-i"),
                           spoken,
                           QStringLiteral("-f"),
                           QStringLiteral("lavfi"),
                           QStringLiteral("-i"),
                           QStringLiteral("anoisesrc=color=pink:amplitude=%1:r=22050:seed=%2").arg(amplitude).arg(seed),
                           QStringLiteral("-filter_complex"),
                           QStringLiteral("[0:a]adelay=1000:all=1,apad=whole_dur=%1[s];"
                                          "[s][1:a]amix=inputs=2:duration=first:normalize=0,aresample=16000[a]")
                               .arg(length),
                           QStringLiteral("-map"),
                           QStringLiteral("[a]"),
                           QStringLiteral("-t"),
                           length,
                           QStringLiteral("-ac"),
                           QStringLiteral("1"),
                           QStringLiteral("-c:a"),
                           QStringLiteral("pcm_s16le"),
                           sound})
        != 0)
        return {};
    return sound;
}

// An espeak-ng sentence over a pink noise floor that the recording stops in
// the middle of, as a window's end cuts one: the decoder's search then has no
// end of sentence in its last frame, and at some cuts it found no path at all
// and every word was lost. The words up to the cut are heard at each.
TEST(WordTimestampTranscriberPocketSphinx, ASentenceCutByTheRecordingsEndIsHeardUpToTheCut)
{
    QTemporaryDir dir;
    PermissionProbe::setShared(std::make_shared<GrantingProbe>());
    // The factory is called once, with the granting probe already in place, and the one recogniser
    // then serves both cuts.
    const std::shared_ptr<SpeechRecognizer> recognizer = onDeviceSpeechRecognizers(1)(QLocale(QLocale::English));
    for (const double cut : {2.4, 2.6}) {
        SCOPED_TRACE(QStringLiteral("cut at %1 s").arg(cut).toStdString());
        const QString sound = spokenOverPinkNoise(
            dir, QStringLiteral("cut-%1").arg(cut), QStringLiteral("175"),
            QStringLiteral("Trim the start of the clip and add a zoom where the dialog appears."), 0.03, 1, cut);
        ASSERT_FALSE(sound.isEmpty());
        // The empty overlap says that no neighbouring window shares this sound, and the empty stop
        // token can never ask for a stop.
        const auto heard = recognizer->recognize(sound, {}, {});
        // There are two layers to open: the outer one is empty after an error, the inner one when
        // no word was heard. Each is checked before the text is read through it.
        ASSERT_TRUE(heard) << heard.error().userFacingMessage().toStdString();
        ASSERT_TRUE(*heard) << "no word heard";
        // Looks for words from well before the cut, and leaves open what the decoder makes of the
        // one that is cut through.
        EXPECT_TRUE((*heard)->formattedString.contains(QStringLiteral("the start of")))
            << (*heard)->formattedString.toStdString();
    }
    PermissionProbe::setShared(nullptr);
}

// espeak-ng's slow voice over pink noise some 20 dB under it, as a noisy
// room's recording has it: searched as tightly as speech over quiet, the
// sentence came back as "move the point thirds of the menu at the thought".
TEST(WordTimestampTranscriberPocketSphinx, SpeechOverANoiseFloorIsSearchedWideEnoughForItsWords)
{
    QTemporaryDir dir;
    // 140 words a minute is slower than the 175 of the cut sentences, and 6.7 s leave room for the
    // sentence after its 1 s of lead.
    const QString sound = spokenOverPinkNoise(
        dir, QStringLiteral("noisy"), QStringLiteral("140"),
        QStringLiteral("Move the pointer to the menu at the top and pick the second item."), 0.05, 3, 6.7);
    ASSERT_FALSE(sound.isEmpty());
    PermissionProbe::setShared(std::make_shared<GrantingProbe>());
    const auto heard = onDeviceSpeechRecognizers(1)(QLocale(QLocale::English))->recognize(sound, {}, {});
    PermissionProbe::setShared(nullptr);
    ASSERT_TRUE(heard) << heard.error().userFacingMessage().toStdString();
    ASSERT_TRUE(*heard) << "no word heard";
    const QString text = (*heard)->formattedString;
    // Two phrases from different parts of the sentence are enough; asking for every word would tie
    // the test to the decoder's small slips.
    EXPECT_TRUE(text.contains(QStringLiteral("at the top")) && text.contains(QStringLiteral("second item")))
        << text.toStdString();
}

// Words of the cues that lie within [from, to], lower case.
QStringList wordsWithin(const QList<CaptionCue>& cues, double from, double to)
{
    QStringList words;
    for (const CaptionCue& c : cues) {
        // A cue has to lie inside the range as a whole. One that sticks out on either side adds
        // none of its words, so a badly timed cue counts as missing words.
        if (c.start >= from && c.end <= to)
            words << c.text.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return words;
}

// Edits (word insertions, deletions, substitutions) from truth to heard.
qsizetype wordEdits(const QStringList& heard, const QStringList& truth)
{
    // One row of the edit distance table is kept instead of all of it: after round i, row[j] is
    // the number of edits between the first i words of truth and the first j of heard. The extra
    // place is for no words at all, so an empty heard gives truth.size().
    std::vector<qsizetype> row(size_t(heard.size()) + 1);
    // Row zero: against an empty truth, each of the j heard words is one insertion, so the row
    // starts as 0, 1, 2 and so on.
    std::iota(row.begin(), row.end(), qsizetype(0));
    for (qsizetype i = 1; i <= truth.size(); ++i) {
        // The previous round's value one place to the left. It has to be saved before row[0] is
        // overwritten, because a match or a substitution builds on it.
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= heard.size(); ++j) {
            const qsizetype above = row[size_t(j)];
            // The smallest of three: a truth word left out, an extra word heard, or the two words
            // paired, free if equal and 1 if not. "share a link" against "share the link" ends at
            // 1: the rows are 1 0 1 2, then 2 1 1 2, then 3 2 2 1.
            row[size_t(j)] = std::min({above + 1, row[size_t(j - 1)] + 1,
                                       diagonal + (truth[i - 1] == heard[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

// A pink noise floor of this amplitude under the sentences, from a quiet room
// to a movie's sound; each floor is a test entry of its own, so the three
// run side by side.
struct NoiseFloor {
    double amplitude;
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
};

class WordTimestampTranscriberOverlap : public ::testing::TestWithParam<NoiseFloor> {};

// flite sentences across the overlaps of four windows (0–50, 48–98, 96–146,
// 144–150 s) over a pink noise floor, as a room or a movie's sound has one:
// one ends inside the first overlap, one starts inside the second and is cut
// by the end of the middle window, one runs across the third. Each is heard
// once and whole: by the window that holds it whole, not cut and repeated by
// the other, or word by word on each window's side of the overlap's middle.
TEST_P(WordTimestampTranscriberOverlap, SpeechAcrossTheWindowsOverlapIsHeardOnce)
{
    QTemporaryDir dir;
    struct Sentence {
        QString text;
        double start;
        // Filled in once the sentence has been spoken and its file measured.
        double end = 0;
    };
    // The first starts before 48, so only window 0–50 holds it whole. The second starts after 96
    // and runs past 98, so 48–98 cuts it and 96–146 holds it whole. The third starts before 144
    // and ends after 146, so no window holds all of it and its words have to be shared between
    // two.
    QList<Sentence> sentences = {
        {QStringLiteral("Share the link with your team."), 46.9},
        {QStringLiteral("Then press the red button and wait for the countdown to finish."), 96.4},
        {QStringLiteral("Finally export the movie and share the link with your team."), 143.2},
    };
    QStringList inputs;
    QString mix;
    // No picture comes first here, so the sentences are inputs 0 to 2, the same as i, and the
    // noise follows as input 3.
    for (qsizetype i = 0; i < sentences.size(); ++i) {
        const QString wav = dir.filePath(QStringLiteral("sentence-%1.wav").arg(i));
        ASSERT_EQ(QProcess::execute(QStringLiteral("flite"),
                                    {QStringLiteral("-voice"), QStringLiteral("slt"), QStringLiteral("-t"),
                                     sentences[i].text, QStringLiteral("-o"), wav}),
                  0);
        const auto asset = MediaAsset::load(wav);
        ASSERT_TRUE(asset && asset->duration);
        sentences[i].end = sentences[i].start + *asset->duration;
        inputs << QStringLiteral("-i") << wav;
        mix += QStringLiteral("[%1:a]adelay=%2:all=1,apad=whole_dur=150[s%1];")
                   .arg(i)
                   .arg(qRound(sentences[i].start * 1000));
    }
    // The places depend on how fast the voice speaks, so the measured ends are checked against the
    // windows. Otherwise a change in the voice could move a sentence out of its overlap and the
    // test would pass without testing it.
    ASSERT_GT(sentences[0].end, 48.2);
    ASSERT_LT(sentences[0].end, 49.6);
    ASSERT_GT(sentences[1].end, 98.5);
    ASSERT_LT(sentences[2].start, 144.0);
    ASSERT_GT(sentences[2].end, 146.2);
    mix += QStringLiteral("[s0][s1][s2][3:a]amix=inputs=4:duration=first:normalize=0[a]");

    PermissionProbe::setShared(std::make_shared<GrantingProbe>());
    // Two decoders, each reused from window to window.
    const std::shared_ptr<SpeechRecognizer> recognizer = onDeviceSpeechRecognizers(2)(QLocale(QLocale::English));
    const double amplitude = GetParam().amplitude;
    const QString sound = dir.filePath(QStringLiteral("talk.m4a"));
    // The sentence inputs have to come before the noise, as the filter text counts on the noise
    // being [3:a].
    const QStringList arguments =
        QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} + inputs
        + QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("anoisesrc=color=pink:amplitude=%1:r=48000:seed=7").arg(amplitude),
                      QStringLiteral("-filter_complex"), mix, QStringLiteral("-map"), QStringLiteral("[a]"),
                      QStringLiteral("-t"), QStringLiteral("150"), QStringLiteral("-ar"), QStringLiteral("48000"),
                      QStringLiteral("-c:a"), QStringLiteral("aac"), sound};
    ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"), arguments), 0);
    // Every request for a recogniser gets the same one, so its two decoders carry over from window
    // to window and anything left from an earlier one would show in the words.
    const auto cues = transcribe(sound, SubtitleLanguage::english, {}, {},
                                 [recognizer](const QLocale&) { return recognizer; });
    ASSERT_TRUE(cues) << cues.error().userFacingMessage().toStdString();
    // The whole transcript with its times, so a failure for one sentence also shows where its
    // words went instead.
    QStringList all;
    for (const CaptionCue& c : *cues)
        all << QStringLiteral("%1–%2 \"%3\"").arg(c.start).arg(c.end).arg(c.text);
    SCOPED_TRACE(all.join(QStringLiteral("; ")).toStdString());
    // Kept in the XML report, so repeated runs can be compared word for word.
    RecordProperty("heard", all.join(QStringLiteral("; ")).toStdString());
    for (const Sentence& sentence : sentences) {
        SCOPED_TRACE(sentence.text.toStdString());
        // Brought to the form of the heard words: lower case and no punctuation, so "team."
        // becomes "team". Otherwise a full stop would count as an edit.
        const QStringList truth = sentence.text.toLower().remove(QRegularExpression(QStringLiteral("[^a-z ]")))
                                      .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QStringList heard = wordsWithin(*cues, sentence.start - 0.7, sentence.end + 0.7);
        // No word heard twice or made up from a cut, and flite's voice is
        // heard nearly word for word.
        EXPECT_LE(heard.size(), truth.size()) << heard.join(QLatin1Char(' ')).toStdString();
        // Whole-number division: 6 words allow 1 edit, 12 allow 3 and 11 allow 2.
        EXPECT_LE(wordEdits(heard, truth), truth.size() / 4) << heard.join(QLatin1Char(' ')).toStdString();
    }
    PermissionProbe::setShared(nullptr);
}

INSTANTIATE_TEST_SUITE_P(PinkNoise, WordTimestampTranscriberOverlap,
                         ::testing::Values(NoiseFloor{0.0003, "Faint"}, NoiseFloor{0.001, "Quiet"},
                                           NoiseFloor{0.003, "Audible"}),
                         [](const ::testing::TestParamInfo<NoiseFloor>& info) { return std::string(info.param.name); });

} // namespace WordTimestampTranscriberTestFile

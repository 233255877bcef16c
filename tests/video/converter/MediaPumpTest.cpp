#include "framework/ByteCountFormatter.h"
#include "framework/movie/MovieFixtures.h"
#include "video/converter/ConverterFixture.h"
#include "video/converter/AudioExtractOperation.h"
#include "video/converter/MediaPump.h"
#include "video/converter/VideoTargetCompressOperation.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QMutex>
#include <QProcess>
#include <gtest/gtest.h>

#include <atomic>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace MediaPumpTestFile {

namespace {

using Format = VideoOperation::Format;
using Codec = VideoOperation::Codec;

// Gives a std::string because a gtest failure message can stream one.
std::string message(const JobError& error) { return error.userFacingMessage().toStdString(); }

// A missing key or a value of another type gives an empty string, so a comparison fails cleanly
// instead of crashing.
QString text(const QJsonObject& object, const char* key) { return object.value(QLatin1String(key)).toString(); }
// Gives 0 for a missing key and also for a number that JSON holds as a string. ffprobe writes
// sample_rate as a string but channels as a number, which is why the tests read the first with
// text() and the second with this.
int number(const QJsonObject& object, const char* key) { return object.value(QLatin1String(key)).toInt(); }

class MediaPump : public ConverterFixture {};

// A video output of NV12 pictures at the given times (1/25 s), for the pump's time checks.
class TimedPictures final : public AssetReaderOutput {
public:
    explicit TimedPictures(QList<int64_t> times) : times_(std::move(times)) {}

private:
    std::expected<void, MovieExportError> start() override { return {}; }
    // Hands out one picture for each time in the list, in the list's order, without sorting or
    // dropping repeats. The uneven times therefore reach the pump just as the test wrote them.
    std::expected<std::optional<SampleBuffer>, MovieExportError> readNext() override
    {
        // An empty optional marks the ordinary end of the track, as opposed to an error in the
        // expected.
        if (times_.isEmpty())
            return std::nullopt;
        // A new frame is made on each call, since the sample returned below takes ownership of it.
        FFmpeg::Frame frame = FFmpeg::makeFrame();
        frame->format = AV_PIX_FMT_NV12;
        frame->width = 64;
        frame->height = 64;
        // The format and size must be set before this call, which works out the planes and their
        // line sizes from them. The fills below depend on those line sizes.
        av_frame_get_buffer(frame.get(), 0);
        av_frame_make_writable(frame.get());
        // Fills whole lines, padding included: linesize bytes times 64 rows of luma.
        std::fill_n(frame->data[0], frame->linesize[0] * 64, uint8_t(100));
        // NV12 keeps both chroma parts interleaved in one plane of half the height, so 64 rows of
        // luma go with 32 rows here. The value 128 is neutral, which makes the picture plain grey.
        std::fill_n(frame->data[1], frame->linesize[1] * 32, uint8_t(128));
        // The time counts in the 1/25 s units given with the sample, so a 3 means 0.12 s. Taking
        // it off the list is also what brings the track to its end.
        frame->pts = times_.takeFirst();
        return std::optional<SampleBuffer>(SampleBuffer{std::move(frame), AVRational{1, 25}});
    }

    QList<int64_t> times_;
};

// A writer input that takes a few samples and then refuses one, with no error of its own.
class RefusingInput final : public AssetWriterInput {
public:
    // Atomic so that a count made on another thread can be read by the test without a lock.
    std::atomic<int> appended{0};

    // fetch_add returns the count before this call: calls one to five see 0 to 4 and are accepted,
    // the sixth sees 5 and is refused. The refused call is counted too, so the total stands at 6
    // after the first refusal.
    bool append(const SampleBuffer&) override { return appended.fetch_add(1) < 5; }

private:
    // This and encode report 0 and leave the format context alone, so the refusal in append is the
    // sole sign of trouble that this class gives.
    int open(AVFormatContext*) override { return 0; }
    int encode(const AVFrame*, AVRational) override { return 0; }
};

// Settings small enough for quick test encodes; the callers put in their own frame duration
// afterwards.
VideoEncoderSettings smallH264(int width, int height)
{
    VideoEncoderSettings settings;
    settings.hevc = false;
    settings.width = width;
    settings.height = height;
    settings.averageBitRate = 500'000;
    // 24/600 s is 0.04 s, the same length as 1/25 s.
    settings.frameDuration = AVRational{24, 600};
    return settings;
}

// A reader over a movie's picture (upright, at its own size, for H.264) and its sound,
// and a writer into path with the picture's input; the sound's input is the test's.
struct MoviePump {
    AssetReader reader;
    // Stays null when the writer can't be made, and then videoInput stays null as well.
    std::unique_ptr<AssetWriter> writer;
    // This and the two pointers below are borrowed: the objects were moved into the reader or the
    // writer, so they must not be used after their owner is gone.
    AssetReaderOutput* videoOutput = nullptr;
    AssetReaderOutput* audioOutput = nullptr;
    AssetWriterInput* videoInput = nullptr;

    // Reports no error itself. A test has to check videoInput before it calls run, which
    // dereferences both the writer and that input.
    MoviePump(const MediaAsset& asset, const QString& path)
    {
        // Needs an asset with at least one video track, as first() on an empty list is not
        // allowed.
        const MediaAsset::Track& track = asset.videoTracks.first();
        const QSize size = track.naturalSize;
        const UprightVideoComposition composition =
            makeUprightVideoComposition(asset, track, size.width(), size.height(), 25);
        videoOutput = reader.add(makeVideoCompositionOutput(composition));
        // The sound passes through the same choice of tracks that UsesTheEnabledAudioTracksOnly
        // checks below.
        audioOutput = reader.add(makeAudioMixOutput(asset, loadUsableAudioTracks(asset)));
        if (auto made = AssetWriter::create(path, "mp4", true))
            writer = std::move(*made);
        VideoEncoderSettings settings = smallH264(size.width(), size.height());
        // The encoder takes over the composition's frame duration, so both ends count pictures in
        // the same step instead of the default from smallH264.
        settings.frameDuration = composition.frameDuration;
        if (writer)
            videoInput = writer->add(makeVideoWriterInput(settings));
    }

    // The sound's input comes from the caller, so one test can pass an input that refuses samples
    // and another a real encoder.
    std::expected<void, JobError> run(AssetWriterInput* audioInput, double seconds, const JobContext& context)
    {
        return pumpReaderToWriter(reader, *writer, *videoOutput, *videoInput, audioOutput, audioInput, seconds, context);
    }
};

} // namespace

// A finisher registered before the end must run once however many times the end is signalled, and
// one registered later must still run, or whoever waits for it would wait for ever.
TEST(MediaPumpControl, FiresEachFinisherOnceAndAtOnceAfterTheEnd)
{
    std::atomic<int> first{0};
    std::atomic<int> late{0};
    {
        // The queue is declared before the control, so it is destroyed after it. Leaving the inner
        // scope drains the queue, which is why both counters are read outside it.
        SerialQueue queue(QStringLiteral("test"));
        MediaPumpControl control;
        control.addFinisher(queue, [&] { ++first; });
        // Two cancels and a failure give three chances to fire the first finisher, while its count
        // is expected to be 1.
        control.cancel();
        control.cancel();
        control.markFailed();
        // Both states hold together: a failure marked after a cancel doesn't wipe out the cancel.
        EXPECT_TRUE(control.isCancelled());
        EXPECT_TRUE(control.didFail());
        // Nothing signals an end after this point, so a count of 1 shows that adding the finisher
        // was enough to get it run.
        control.addFinisher(queue, [&] { ++late; });
    } // the queue runs what it holds before it goes
    EXPECT_EQ(first.load(), 1);
    EXPECT_EQ(late.load(), 1);
}

TEST_F(MediaPump, KeepsOnlyVideoTimesThatIncrease)
{
    const QString path = picture(QStringLiteral("times.mp4"));
    AssetReader reader;
    // Going through the list, the second 1 and the second 5 repeat the time before them, and the 2
    // comes after a 3. What should remain is 0, 1, 3, 4, 5, 6.
    AssetReaderOutput* output = reader.add(std::make_unique<TimedPictures>(QList<int64_t>{0, 1, 1, 3, 2, 4, 5, 5, 6}));
    auto writer = AssetWriter::create(path, "mp4", false);
    ASSERT_TRUE(writer);
    VideoEncoderSettings settings = smallH264(64, 64);
    settings.frameDuration = AVRational{1, 25};
    AssetWriterInput* input = (*writer)->add(makeVideoWriterInput(settings));
    ASSERT_TRUE(input);

    // Null for both the audio output and the audio input pumps a movie with a picture track alone.
    const auto pumped = pumpReaderToWriter(reader, **writer, *output, *input, nullptr, nullptr, 1, context());
    ASSERT_TRUE(pumped) << message(pumped.error());
    // Destroys the writer inside the expected before another process opens its file.
    writer->reset();
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"),
                                            QStringLiteral("-select_streams"), QStringLiteral("v:0"),
                                            QStringLiteral("-show_entries"), QStringLiteral("frame=pts_time"),
                                            QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    probe.waitForFinished(60000);
    QList<double> times;
    // ffprobe prints one time to a line, and the newline at the end leaves an empty last piece
    // that must not be read as a time of 0.
    for (const QByteArray& line : probe.readAllStandardOutput().split('\n')) {
        if (!line.trimmed().isEmpty())
            times << line.toDouble();
    }
    // The six kept times divided by 25, for example 3/25 = 0.12. Comparing doubles exactly works
    // here because both sides come from the same short decimal numbers.
    EXPECT_EQ(times, (QList<double>{0, 0.04, 0.12, 0.16, 0.2, 0.24}));
}

// One track's refusal has to end the other track too, otherwise the picture would go on being
// encoded for a movie that can't be finished.
TEST_F(MediaPump, ARefusedAudioAppendStopsBothTracks)
{
    const QString input = MovieFixtures::make(picture(QStringLiteral("clip.mp4")), 10, 320, 180);
    auto asset = MediaAsset::load(input);
    ASSERT_TRUE(asset);
    MoviePump pump(*asset, picture(QStringLiteral("out.mp4")));
    ASSERT_TRUE(pump.videoInput);
    // add returns a pointer to the base class. The cast gets back to the counter, and a null
    // pointer stays null for the assertion below.
    auto* refusing = static_cast<RefusingInput*>(pump.writer->add(std::make_unique<RefusingInput>()));
    ASSERT_TRUE(refusing);

    const auto pumped = pump.run(refusing, 10, context());
    ASSERT_FALSE(pumped);
    // The refusing input offers no error of its own, so the pump has to supply this general
    // message.
    EXPECT_EQ(pumped.error().userFacingMessage(), QStringLiteral("Writing compressed video failed."));
    // Five samples taken and one refused: the pump must not offer another after the refusal.
    EXPECT_EQ(refusing->appended.load(), 6);
    // The failure is reported as an error, yet both ends finish in the cancelled state, which
    // shows that they were stopped and not left running.
    EXPECT_EQ(pump.reader.status(), AssetReader::Status::cancelled);
    EXPECT_EQ(pump.writer->status(), AssetWriter::Status::cancelled);
}

// Checks a cancel at two levels: the pump must stop its reader and writer, and the whole operation
// must also clean up the directory.
TEST_F(MediaPump, CancellingMidwayCancelsReadingAndWritingAndLeavesNoFile)
{
    // A minute of 1280×720 leaves plenty to do once the progress has passed 0.05, so the cancel
    // arrives in the middle of the work.
    const QString input = MovieFixtures::make(picture(QStringLiteral("long.mp4")), 60, 1280, 720);
    auto asset = MediaAsset::load(input);
    ASSERT_TRUE(asset);

    // The pump itself: both ends cancelled.
    {
        MoviePump pump(*asset, picture(QStringLiteral("pump.mp4")));
        ASSERT_TRUE(pump.videoInput);
        AssetWriterInput* audioInput = pump.writer->add(makeAudioWriterInput({}));
        std::stop_source stop;
        // The stop is requested from inside the progress callback, so it falls after work has
        // begun. Later progress calls may request it again, which has no further effect on a
        // stop_source.
        const auto pumped = pump.run(audioInput, 60, context([&](double f) {
                                         if (f > 0.05)
                                             stop.request_stop();
                                     },
                                                             stop.get_token()));
        ASSERT_FALSE(pumped);
        // A cancel must be told apart from a failure, so that callers needn't show it as an error.
        EXPECT_TRUE(pumped.error().isCancellation()) << message(pumped.error());
        EXPECT_EQ(pump.reader.status(), AssetReader::Status::cancelled);
        EXPECT_EQ(pump.writer->status(), AssetWriter::Status::cancelled);
        // The writer goes before its file is removed. The removal itself is needed because the
        // listing at the end of this test allows the input alone.
        pump.writer.reset();
        QFile::remove(picture(QStringLiteral("pump.mp4")));
    }

    // The whole run: nothing is left beside the input.
    std::stop_source stop;
    const VideoTargetCompressOperation operation{25, Format::mp4, Codec::h264, true, std::nullopt, true};
    // Uses a stop_source of its own, since the one in the block above has already been stopped and
    // a stop can't be taken back.
    const auto artifact = operation.run(url(input), context([&](double f) {
                                                        if (f > 0.05)
                                                            stop.request_stop();
                                                    },
                                                            stop.get_token()));
    ASSERT_FALSE(artifact);
    EXPECT_TRUE(artifact.error().isCancellation()) << message(artifact.error());
    EXPECT_EQ(files(), QStringList{QStringLiteral("long.mp4")});
}

// The progress has to keep 1.0 back until the finished movie stands under its final name, as a
// listener may open the file at that moment.
TEST_F(MediaPump, ProgressRunsFromThreePercentToOneAfterTheMove)
{
    // Coded richly enough that its re-encode is smaller and gets written.
    const QString input = MovieFixtures::make(picture(QStringLiteral("ten.mp4")), 10, 320, 180, QStringLiteral("aac"),
                                              {QStringLiteral("-b:v"), QStringLiteral("2M")});
    // Guards values against progress calls from other threads. The checks below read the list
    // without it because the run has returned by then.
    QMutex lock;
    QList<double> values;
    bool outputAtOne = false;
    const QString expected = picture(QStringLiteral("ten-compressed.mp4"));
    const VideoTargetCompressOperation operation{25, Format::mp4, Codec::h264, true, std::nullopt, false};
    const auto artifact = operation.run(url(input), context([&](double f) {
                                            QMutexLocker locker(&lock);
                                            values << f;
                                            // Looks for the output during the callback itself; a
                                            // look after the run couldn't tell whether the move
                                            // came before or after the report of 1.0.
                                            if (f == 1.0)
                                                outputAtOne = QFile::exists(expected);
                                        }));
    ASSERT_TRUE(artifact) << message(artifact.error());
    // Three values make sure that the last but one, read at the end, exists and isn't the first.
    ASSERT_GE(values.size(), 3);
    EXPECT_EQ(values.first(), 0.03);
    EXPECT_EQ(values.last(), 1.0);
    EXPECT_TRUE(outputAtOne);
    // Leaves out the last value, which is 1.0. With 0.03, 0.5, 0.95 and 1.0, the first three are
    // held to the range from 0.03 to 0.97.
    for (qsizetype i = 0; i + 1 < values.size(); ++i) {
        EXPECT_GE(values[i], 0.03);
        EXPECT_LE(values[i], 0.97);
    }
    // The step to 1.0 must come from near the end, not from a progress that stood still early on.
    EXPECT_GT(values[values.size() - 2], 0.9);
}

// Both formats go through the same checks, so the channel count and the sample rate don't depend
// on the codec.
TEST_F(MediaPump, ExtractsMonoSoundAsStereoAt44100)
{
    const QString input = MovieFixtures::make(picture(QStringLiteral("clip.mov")), 3, 160, 90);
    // The source has to be mono, or two channels in the output wouldn't show any conversion.
    ASSERT_EQ(number(MovieFixtures::stream(MovieFixtures::probe(input), QStringLiteral("audio")), "channels"), 1);
    const struct {
        AudioExtractFormat format;
        const char* codec;
        const char* name;
    } cases[] = {{AudioExtractFormat::wav, "pcm_s16le", "clip-audio.wav"}, {AudioExtractFormat::m4a, "aac", "clip-audio.m4a"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codec);
        const auto artifact = AudioExtractOperation{c.format, 128}.run(url(input), context());
        ASSERT_TRUE(artifact) << message(artifact.error());
        EXPECT_EQ(artifact->url->toLocalFile(), picture(QLatin1String(c.name)));
        EXPECT_EQ(artifact->kind, ArtifactKind::file);
        // The note holds nothing but the file's size, worded by the shared formatter.
        EXPECT_EQ(artifact->note, sharedByteCountFormatter().string(QFileInfo(picture(QLatin1String(c.name))).size()));
        const QJsonObject probed = MovieFixtures::probe(artifact->url->toLocalFile());
        const QJsonObject audio = MovieFixtures::stream(probed, QStringLiteral("audio"));
        EXPECT_EQ(text(audio, "codec_name"), QLatin1String(c.codec));
        EXPECT_EQ(text(audio, "sample_rate"), QStringLiteral("44100"));
        EXPECT_EQ(number(audio, "channels"), 2);
        // The slack covers codec padding: AAC works in blocks of 1024 samples, about 23 ms at
        // 44100 Hz, so a length seldom comes out exact.
        EXPECT_NEAR(MovieFixtures::duration(probed), 3.0, 0.1);
        EXPECT_TRUE(MovieFixtures::stream(probed, QStringLiteral("video")).isEmpty());
    }
    // A name that is taken gets the next number.
    const auto again = AudioExtractOperation{AudioExtractFormat::m4a, 192}.run(url(input), context());
    ASSERT_TRUE(again) << message(again.error());
    // The loop above has already written clip-audio.m4a, so this run must step aside to -2 and
    // leave that file alone.
    EXPECT_EQ(again->url->toLocalFile(), picture(QStringLiteral("clip-audio-2.m4a")));
    // The list is in name order, where a hyphen sorts before a dot; clip-audio-2.m4a therefore
    // stands ahead of clip-audio.m4a.
    EXPECT_EQ(files(), (QStringList{QStringLiteral("clip-audio-2.m4a"), QStringLiteral("clip-audio.m4a"),
                                    QStringLiteral("clip-audio.wav"), QStringLiteral("clip.mov")}));
}

TEST_F(MediaPump, ASilentMovieHasNoSoundToExtract)
{
    // -an drops the sound from the output although an audio codec is named.
    const QString input = MovieFixtures::make(picture(QStringLiteral("silent.mp4")), 2, 160, 90, QStringLiteral("aac"),
                                              {QStringLiteral("-an")});
    const auto artifact = AudioExtractOperation{}.run(url(input), context());
    ASSERT_FALSE(artifact);
    EXPECT_EQ(artifact.error().userFacingMessage(), QStringLiteral("This file doesn't contain an audio track."));
    // The operation must fail without leaving an empty sound file.
    EXPECT_EQ(files(), QStringList{QStringLiteral("silent.mp4")});
}

TEST_F(MediaPump, UsesTheEnabledAudioTracksOnly)
{
    // Two pitches make two separate sound tracks in a movie that has no picture.
    const QStringList tones = {QStringLiteral("sine=frequency=440:sample_rate=48000:duration=2"),
                               QStringLiteral("sine=frequency=880:sample_rate=48000:duration=2")};
    const QString both = MovieFixtures::makeFromSources(
        picture(QStringLiteral("two.mov")), tones,
        {QStringLiteral("-map"), QStringLiteral("0"), QStringLiteral("-map"), QStringLiteral("1"), QStringLiteral("-c:a"),
         QStringLiteral("aac"), QStringLiteral("-disposition:a:0"), QStringLiteral("default"),
         QStringLiteral("-disposition:a:1"), QStringLiteral("0")});
    auto asset = MediaAsset::load(both);
    ASSERT_TRUE(asset);
    // Loading has to keep both tracks. That places the choice between them in
    // loadUsableAudioTracks, which is what this test is about.
    ASSERT_EQ(asset->audioTracks.size(), 2);
    const QList<MediaAsset::Track> used = loadUsableAudioTracks(*asset);
    ASSERT_EQ(used.size(), 1);
    // Compares stream indexes, as the count alone wouldn't show which of the two tracks was taken.
    EXPECT_EQ(used.first().streamIndex, asset->audioTracks.first().streamIndex);

    // Only a disabled track: that one is used.
    MediaAsset onlyDisabled = *asset;
    // Works on a copy of the asset, so the list used for the last case still has both tracks.
    onlyDisabled.audioTracks = {asset->audioTracks[1]};
    ASSERT_FALSE(onlyDisabled.audioTracks.first().isEnabled);
    EXPECT_EQ(loadUsableAudioTracks(onlyDisabled).size(), 1);
    // A track without length is no sound at all.
    MediaAsset empty = *asset;
    // The enabled track gets a length of zero and the other one is removed. Falling back to
    // whatever is left must not bring a track without length back in.
    empty.audioTracks.first().timeRange = MediaAsset::Track::TimeRange{0, 0};
    empty.audioTracks.removeLast();
    EXPECT_TRUE(loadUsableAudioTracks(empty).isEmpty());
}

// Follows one movie through the whole compression: size limit, scaling, codecs, box order and
// metadata, first with the tags removed and then with them kept.
TEST_F(MediaPump, CompressesToTheTargetWithoutTheLocation)
{
    const QString input = MovieFixtures::make(
        picture(QStringLiteral("clip.mov")), 20, 1280, 720, QStringLiteral("aac"),
        {QStringLiteral("-metadata"), QStringLiteral("title=Holiday"), QStringLiteral("-metadata"),
         QStringLiteral("location=+12.3456+045.6789/")});
    // The first value is the target in MB and the last decides whether metadata is removed; the
    // second run below passes false there and keeps the tags.
    const VideoTargetCompressOperation operation{2, Format::mp4, Codec::h264, true, std::nullopt, true};
    const auto artifact = operation.run(url(input), context());
    ASSERT_TRUE(artifact) << message(artifact.error());
    const QString output = artifact->url->toLocalFile();
    EXPECT_EQ(output, picture(QStringLiteral("clip-compressed.mp4")));
    EXPECT_EQ(artifact->kind, ArtifactKind::video);

    const QJsonObject probed = MovieFixtures::probe(output);
    const QJsonObject video = MovieFixtures::stream(probed, QStringLiteral("video"));
    EXPECT_EQ(text(video, "codec_name"), QStringLiteral("h264"));
    EXPECT_EQ(text(video, "profile"), QStringLiteral("High"));
    // 1280×720 brought down to a height of 480 gives a width of 853.33. The result is the even
    // number 854, as 4:2:0 video needs even sides.
    EXPECT_EQ(number(video, "width"), 854);
    EXPECT_EQ(number(video, "height"), 480);
    const QJsonObject audio = MovieFixtures::stream(probed, QStringLiteral("audio"));
    EXPECT_EQ(text(audio, "codec_name"), QStringLiteral("aac"));
    EXPECT_EQ(text(audio, "sample_rate"), QStringLiteral("44100"));
    EXPECT_EQ(number(audio, "channels"), 2);
    const qint64 size = QFileInfo(output).size();
    // The target of 2 MB in bytes: 2 × 1,048,576.
    EXPECT_LE(size, 2'097'152);
    // With the index in moov ahead of the media in mdat, a player can start before it has the
    // whole file.
    const QStringList boxes = MovieFixtures::topLevelBoxes(output);
    EXPECT_LT(boxes.indexOf(QStringLiteral("moov")), boxes.indexOf(QStringLiteral("mdat"))) << boxes.join(',').toStdString();
    EXPECT_TRUE(MovieFixtures::tag(probed, QStringLiteral("location")).isEmpty());
    // Removal isn't limited to the location: an ordinary title goes too.
    EXPECT_TRUE(MovieFixtures::tag(probed, QStringLiteral("title")).isEmpty());

    const QString sizeText = sharedByteCountFormatter().string(size);
    ASSERT_TRUE(artifact->note);
    // The note opens with the size of the written file, so it is compared with the size on disk
    // and not with an estimate.
    EXPECT_TRUE(artifact->note->startsWith(sizeText + QStringLiteral(" · Removed: "))) << artifact->note->toStdString();
    EXPECT_TRUE(artifact->note->contains(QStringLiteral("GPS Location"))) << artifact->note->toStdString();

    // Kept, the container's tags are copied.
    const auto kept = VideoTargetCompressOperation{2, Format::mov, Codec::h264, true, std::nullopt, false}.run(
        url(input), context());
    ASSERT_TRUE(kept) << message(kept.error());
    // The name differs from the first result by its extension, so no number is added to it.
    EXPECT_EQ(kept->url->toLocalFile(), picture(QStringLiteral("clip-compressed.mov")));
    const QJsonObject keptProbe = MovieFixtures::probe(kept->url->toLocalFile());
    EXPECT_EQ(MovieFixtures::tag(keptProbe, QStringLiteral("title")), QStringLiteral("Holiday"));
    EXPECT_FALSE(MovieFixtures::tag(keptProbe, QStringLiteral("location")).isEmpty());
}

TEST_F(MediaPump, StandsATurnedMovieUpright)
{
    const QString input = quarterTurnedMovie(5, QSize(640, 360), true);
    // ffprobe lists a stream's display matrix under side_data_list. Without one in the input,
    // there would be no turn for the operation to undo.
    ASSERT_TRUE(MovieFixtures::stream(MovieFixtures::probe(input), QStringLiteral("video"))
                    .contains(QStringLiteral("side_data_list")));

    const auto artifact =
        VideoTargetCompressOperation{25, Format::mp4, Codec::hevc, true, std::nullopt, true}.run(url(input), context());
    ASSERT_TRUE(artifact) << message(artifact.error());
    const QString output = artifact->url->toLocalFile();
    const QJsonObject video = MovieFixtures::stream(MovieFixtures::probe(output), QStringLiteral("video"));
    EXPECT_EQ(text(video, "codec_name"), QStringLiteral("hevc"));
    // Apple's players expect HEVC in an MP4 under the tag hvc1 and may not play it under hev1.
    EXPECT_EQ(text(video, "codec_tag_string"), QStringLiteral("hvc1"));
    // The sides of the stored 640×360 picture change places once the turn is part of the picture
    // itself.
    EXPECT_EQ(number(video, "width"), 360);
    EXPECT_EQ(number(video, "height"), 640);
    // A matrix left in the output would make players turn the upright picture a second time.
    EXPECT_FALSE(video.contains(QStringLiteral("side_data_list")));

    // The size is the same for a quarter turn either way. The side on which the band lies shows
    // that the picture was turned in the right direction.
    expectBandOnTheSameSide(firstFrame(input, QStringLiteral("shown.png")),
                            firstFrame(output, QStringLiteral("ours.png")));
}

// Missing the target is no error: the operation still gives its movie and puts the overshoot into
// the note.
TEST_F(MediaPump, AResultWellOverTheTargetSaysSo)
{
    // Even the lowest rates give more than 1 MB in a minute.
    const QString input = MovieFixtures::make(picture(QStringLiteral("minute.mp4")), 60, 320, 180);
    const auto artifact =
        VideoTargetCompressOperation{1, Format::mp4, Codec::h264, true, std::nullopt, true}.run(url(input), context());
    ASSERT_TRUE(artifact) << message(artifact.error());
    const qint64 size = QFileInfo(artifact->url->toLocalFile()).size();
    // The note is due when the size is more than 5 % over the target, here 1,101,004.8 bytes for 1
    // MB.
    EXPECT_GT(size, 1.05 * 1048576);
    // The size against the target first; what was removed follows.
    ASSERT_TRUE(artifact->note);
    EXPECT_TRUE(artifact->note->startsWith(sharedByteCountFormatter().string(size) + QStringLiteral(" · Over the ")
                                           + sharedByteCountFormatter().string(1048576) + QStringLiteral(" target")))
        << artifact->note->toStdString();
    // Integer division makes this 1,101,004 bytes, just within the 5 %, so no note is wanted.
    EXPECT_EQ(overTargetNote(1048576 * 105 / 100, 1), std::nullopt);
}

// Covers both ways to keep the promise: a re-encode planned at the source's own rate, and giving
// back the input when the re-encode comes out larger.
TEST_F(MediaPump, CompressingNeverMakesAFileLargerThanItWas)
{
    // About 2 MB, well under the 25 MB preset: planned at its own rate, so it shrinks.
    const QString small = MovieFixtures::makeFromSources(
        picture(QStringLiteral("small.mp4")),
        {QStringLiteral("testsrc2=size=640x360:rate=25:d=8"), QStringLiteral("sine=frequency=440:duration=8")},
        {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
         QStringLiteral("-b:v"), QStringLiteral("1900k"), QStringLiteral("-c:a"), QStringLiteral("aac"),
         QStringLiteral("-b:a"), QStringLiteral("96k")});
    const qint64 smallSize = QFileInfo(small).size();
    // The sizes are bounded first: 1900k and 96k for 8 s come to about 2.0 million bytes. Far
    // outside this range, the file would no longer test the case of a source well below the
    // preset.
    ASSERT_GT(smallSize, 1'500'000);
    ASSERT_LT(smallSize, 2'500'000);
    const VideoTargetCompressOperation preset{25, Format::mp4, Codec::hevc, true, std::nullopt, true};
    const auto shrunk = preset.run(url(small), context());
    ASSERT_TRUE(shrunk) << message(shrunk.error());
    EXPECT_EQ(shrunk->url->toLocalFile(), picture(QStringLiteral("small-compressed.mp4")));
    const qint64 shrunkSize = QFileInfo(shrunk->url->toLocalFile()).size();
    EXPECT_LE(shrunkSize, smallSize);
    ASSERT_TRUE(shrunk->note);
    // Why first, then what went (the encoder's name).
    EXPECT_EQ(*shrunk->note, sharedByteCountFormatter().string(shrunkSize)
                                 + QStringLiteral(" · Already under 25 MB: planned at its own bit rate")
                                 + QStringLiteral(" · Removed: Device / Software"));

    // A still picture with thin sound: even the least rates outgrow it, so the
    // input itself is the result and nothing is written.
    const QString tiny = MovieFixtures::makeFromSources(
        picture(QStringLiteral("tiny.mp4")),
        {QStringLiteral("color=c=gray:s=320x180:r=25:d=10"), QStringLiteral("sine=frequency=440:duration=10")},
        {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-crf"), QStringLiteral("40"),
         QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("16k")});
    const qint64 tinySize = QFileInfo(tiny).size();
    // QFileInfo gives 0 for a missing file, so this also catches an input that couldn't be made.
    ASSERT_GT(tinySize, 0);
    const auto kept = VideoTargetCompressOperation{8, Format::mp4, Codec::h264, true, std::nullopt, true}.run(
        url(tiny), context());
    ASSERT_TRUE(kept) << message(kept.error());
    // The result names the input itself and not a copy of it, so a caller must not treat the
    // artifact as a new file that it may delete.
    EXPECT_EQ(kept->url, url(tiny));
    EXPECT_EQ(kept->note, sharedByteCountFormatter().string(tinySize)
                              + QStringLiteral(" · Kept the original: its re-encode came out larger"));
    EXPECT_EQ(QFileInfo(tiny).size(), tinySize);
    // There is no tiny-compressed.mp4 here: the larger re-encode hasn't been left behind.
    EXPECT_EQ(files(), (QStringList{QStringLiteral("small-compressed.mp4"), QStringLiteral("small.mp4"),
                                    QStringLiteral("tiny.mp4")}));
}

} // namespace MediaPumpTestFile

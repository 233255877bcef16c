/*
 * Exports small generated movies and drawn canvases through MovieExportSession and checks the
 * written movie with ffmpeg and ffprobe, so a test does not rest on the session's own report
 * alone. A test usually makes a source in its temporary folder, opens a session on it, starts
 * exportCompat, waits for the future with a time limit and then probes the target. Listing the
 * folder afterwards shows whether a temporary or partial file was left behind. The composition
 * classes take an editor's place: they hand the encoder a fixed picture, with no source movie at
 * all.
 */
#include "framework/movie/FFmpegHandles.h"
#include "framework/movie/MovieComposition.h"
#include "framework/movie/MovieExportSession.h"
#include "framework/movie/MovieFixtures.h"
#include "support/TempHome.h"

#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace MovieExportTestFile {

using namespace MovieFixtures;

namespace {

// GoogleTest builds a new fixture for each test, so the folder starts empty and goes away with its
// contents afterwards. Tests rely on that when they compare the whole folder listing.
class MovieExport : public ::testing::Test {
protected:
    QTemporaryDir dir;

    // Only builds a path and creates nothing, which matters because an export to an existing name
    // is refused.
    QString file(const QString& name) const { return dir.filePath(name); }

    // Gives null after recording the failure, so the caller must ASSERT the pointer before using
    // it. The error is read only when make failed, since asking a filled expected for its error is
    // undefined.
    static std::unique_ptr<MovieExportSession> session(const QString& source, MovieExportPreset preset)
    {
        auto made = MovieExportSession::make(source, preset);
        EXPECT_TRUE(made.has_value()) << (made ? QString() : made.error().localizedMessage());
        return made ? std::move(*made) : nullptr;
    }

    // Waits for the export with a bound that fits the slowest machine we build on.
    static MovieExportResult await(QFuture<MovieExportResult> future, int timeoutMs = 240000)
    {
        // result() on an unfinished future would block without limit. After a timeout the failed
        // expectation is already recorded and a cancelled error takes the result's place, so a
        // cancellation returned from here can also mean that time ran out.
        EXPECT_TRUE(waitUntil([&] { return future.isFinished(); }, timeoutMs));
        return future.isFinished() ? future.result() : MovieExportResult(std::unexpected(MovieExportError::cancelled()));
    }
};

// One drawn picture, 10 a second for the duration, as an editor's frames reach the encoder.
class CanvasComposition : public MovieComposition {
public:
    // Leaves the picture null. A derived constructor has to set pixels_ before a session asks for
    // renderSize(), which is 0 × 0 until then.
    explicit CanvasComposition(double seconds) : seconds_(seconds) {}
    QSize renderSize() const override { return pixels_.size(); }
    AVRational frameRate() const override { return {10, 1}; }
    double duration() const override { return seconds_; }
    // nullopt announces a movie without sound; renderAudio returns an empty block just to satisfy
    // the interface.
    std::optional<MovieCompositionAudio> audioFormat() const override { return std::nullopt; }
    std::expected<void, MovieExportError> renderFrames(const QList<double>& outputTimes,
                                                       const FrameDelivery& deliver) override
    {
        // Hands over the same picture for each time asked. When deliver returns false the loop
        // stops early, and that still counts as success, not as an error.
        for (double time : outputTimes)
            if (!deliver(time, pixels_))
                break;
        return {};
    }
    std::expected<std::vector<float>, MovieExportError> renderAudio(qint64, qint64) override { return {}; }

protected:
    QImage pixels_;

private:
    double seconds_;
};

// A tiny canvas whose pixels end right where memory does: the page after them
// cannot be touched, so a read past the picture stops the program.
class EdgeOfMemoryComposition final : public CanvasComposition {
public:
    EdgeOfMemoryComposition() : CanvasComposition(1)
    {
        // Protection works on whole pages, so the forbidden part has to be a page of its own, and
        // the page size is asked from the system.
        const size_t page = size_t(::sysconf(_SC_PAGESIZE));
        pages_ = static_cast<uchar*>(::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        // mmap reports failure as MAP_FAILED, not as null. Turning it into null lets ok() and the
        // destructor test one value, and the picture stays null.
        if (pages_ == MAP_FAILED) {
            pages_ = nullptr;
            return;
        }
        ::mprotect(pages_ + page, page, PROT_NONE);
        const qsizetype bytes = qsizetype(size.width()) * size.height() * 4;
        // The picture has to end exactly on the border between the pages, so it starts its own
        // length before it: 2 × 2 × 4 = 16 bytes, which is offset 4080 when a page has 4096.
        pixels_ = QImage(pages_ + page - bytes, size.width(), size.height(), size.width() * 4,
                         QImage::Format_ARGB32_Premultiplied);
        // The QImage wraps a writable buffer it does not own, so fill writes into the mapped page
        // itself. A copy on the heap would no longer lie against the forbidden page.
        pixels_.fill(QColor(200, 40, 40));
    }
    ~EdgeOfMemoryComposition() override
    {
        // The picture only borrows the mapped pages. As a member of the base class it would
        // outlive this destructor body, so it is dropped before the memory goes.
        pixels_ = QImage();
        if (pages_)
            ::munmap(pages_, 2 * size_t(::sysconf(_SC_PAGESIZE)));
    }
    // False when the mapping failed. The test checks it before making a session, because the
    // canvas then has no picture.
    bool ok() const { return pages_ != nullptr; }

    static constexpr QSize size{2, 2};

private:
    uchar* pages_ = nullptr;
};

// A drawn canvas of one colour.
class SolidComposition final : public CanvasComposition {
public:
    // Half a second is enough, since only the first frame is decoded and compared. The image owns
    // its memory here, unlike the canvas at the edge of a page.
    SolidComposition(QSize size, QColor colour) : CanvasComposition(0.5)
    {
        pixels_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
        pixels_.fill(colour);
    }
};

} // namespace

// A drawn canvas is full-range RGB and the movie says BT.709: the encoder gets
// the colour by that matrix, limited range (by BT.601 its Y would be 91).
TEST_F(MovieExport, ADrawnCanvasIsConvertedByTheMatrixTheMovieNames)
{
    auto made = MovieExportSession::make(std::make_shared<SolidComposition>(QSize(96, 64), QColor(200, 40, 40)),
                                         MovieExportPreset::highestQuality);
    ASSERT_TRUE(made) << made.error().localizedMessage().toStdString();
    const QString target = file(QStringLiteral("solid.mp4"));
    const MovieExportResult result = await((*made)->exportCompat(QUrl::fromLocalFile(target), MovieFileType::mp4));
    ASSERT_TRUE(result.has_value()) << result.error().localizedMessage().toStdString();
    // The tag and the pixels are checked separately. A player picks its matrix by the tag, so
    // right pixels under a wrong tag would still show wrong colours.
    EXPECT_EQ(stream(probe(target), QStringLiteral("video")).value(QStringLiteral("color_space")).toString(),
              QStringLiteral("bt709"));

    QProcess ffmpeg;
    // Decodes the first frame to raw planes on standard output. In this form the Y, Cb and Cr
    // planes follow one another without padding, so plain offsets reach a sample.
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), target,
                                            QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-f"),
                                            QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"),
                                            QStringLiteral("yuv420p"), QStringLiteral("-")});
    ASSERT_TRUE(ffmpeg.waitForFinished(60000));
    const QByteArray planes = ffmpeg.readAllStandardOutput();
    // 96 × 64 = 6144 bytes of Y, then 48 × 32 = 1536 each of Cb and Cr, make 9216. A failed decode
    // stops here, before the offsets are used.
    ASSERT_EQ(planes.size(), 96 * 64 * 3 / 2);
    // The middle of each plane, away from the edges the encoder may soften.
    const auto at = [&](int offset) { return int(uchar(planes.at(offset))); };
    // For (200, 40, 40) the BT.709 luma is 0.2126 × 200 + 0.7152 × 40 + 0.0722 × 40 ≈ 74, and 16 +
    // 74 × 219 / 255 ≈ 80. In the same way Cb comes to 128 - 16 = 112 and Cr to 128 + 70 = 198.
    // The tolerance of 2 leaves room for lossy coding.
    EXPECT_NEAR(at(32 * 96 + 48), 80, 2);                      // Y
    // Chroma rows are 48 samples wide, so row 16, column 24 sits at 6144 + 768 + 24 = 6936. The
    // same place in Cr is one plane of 1536 further on, at 8472.
    EXPECT_NEAR(at(96 * 64 + 16 * 48 + 24), 112, 2);           // Cb
    EXPECT_NEAR(at(96 * 64 + 48 * 32 + 16 * 48 + 24), 198, 2); // Cr
}

// A 2 × 2 canvas once had its pixels read past their end while they were scaled.
TEST_F(MovieExport, ATinyCanvasIsEncodedWithoutReadingPastItsPixels)
{
    auto composition = std::make_shared<EdgeOfMemoryComposition>();
    ASSERT_TRUE(composition->ok());
    auto made = MovieExportSession::make(composition, MovieExportPreset::highestQuality);
    ASSERT_TRUE(made) << made.error().localizedMessage().toStdString();
    const QString target = file(QStringLiteral("tiny.mp4"));

    const MovieExportResult result = await((*made)->exportCompat(QUrl::fromLocalFile(target), MovieFileType::mp4));

    ASSERT_TRUE(result.has_value()) << result.error().localizedMessage().toStdString();
    const QJsonObject video = stream(probe(target), QStringLiteral("video"));
    // The canvas size must come through neither rounded up nor padded, and one second at the
    // canvas's 10 pictures a second makes the ten frames.
    EXPECT_EQ(video.value(QStringLiteral("width")).toInt(), 2);
    EXPECT_EQ(video.value(QStringLiteral("height")).toInt(), 2);
    EXPECT_EQ(video.value(QStringLiteral("nb_frames")).toString(), QStringLiteral("10"));
}

TEST_F(MovieExport, TranscodesAMovieIntoQuickTime)
{
    // The source already has the preset's size and the expected codecs, so a plain copy would pass
    // those checks too. Only the packet hash further down tells an encode from a copy.
    const QString source = make(file(QStringLiteral("long.mp4")), 4, 1280, 720);
    auto export_ = session(source, MovieExportPreset::preset1280x720);
    ASSERT_TRUE(export_);
    const QString target = file(QStringLiteral("long.mov"));

    const MovieExportResult result = await(export_->exportCompat(QUrl::fromLocalFile(target), MovieFileType::mov));

    ASSERT_TRUE(result.has_value()) << result.error().localizedMessage();
    EXPECT_EQ(export_->status(), MovieExportStatus::completed);
    EXPECT_EQ(export_->progress(), 1.0);
    EXPECT_EQ(export_->outputURL(), QUrl::fromLocalFile(target));
    const QJsonObject probed = probe(target);
    // Brands are four characters long, so the QuickTime one is padded with two spaces.
    EXPECT_EQ(tag(probed, QStringLiteral("major_brand")), QStringLiteral("qt  "));
    EXPECT_NEAR(duration(probed), 4.0, 0.2);
    const QJsonObject video = stream(probed, QStringLiteral("video"));
    EXPECT_EQ(video.value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
    EXPECT_EQ(video.value(QStringLiteral("width")).toInt(), 1280);
    EXPECT_EQ(video.value(QStringLiteral("height")).toInt(), 720);
    EXPECT_EQ(stream(probed, QStringLiteral("audio")).value(QStringLiteral("codec_name")).toString(),
              QStringLiteral("aac"));
    // A fresh encode, not a copy of the source's packets.
    EXPECT_NE(videoPacketHash(target), videoPacketHash(source));
    // The listing is sorted by name, so .mov comes before .mp4. A third entry would be a temporary
    // file left behind.
    EXPECT_EQ(entries(dir.path()), (QStringList{QStringLiteral("long.mov"), QStringLiteral("long.mp4")}));
}

TEST_F(MovieExport, CancellingTheCallerEndsInACancellationAndLeavesNoFile)
{
    // Sixty seconds at 25 frames a second are 1500 pictures, meant to keep the encoder busy until
    // the stop request arrives.
    const QString source = make(file(QStringLiteral("long.mp4")), 60, 1280, 720);
    auto export_ = session(source, MovieExportPreset::highestQuality);
    ASSERT_TRUE(export_);
    // The export gets only a token. The test stops it through the source kept here, without
    // calling the session.
    std::stop_source caller;
    QFuture<MovieExportResult> future =
        export_->exportCompat(QUrl::fromLocalFile(file(QStringLiteral("long.mov"))), MovieFileType::mov,
                              caller.get_token());

    // Mid-export: the temporary file is there and the movie is partly read.
    ASSERT_TRUE(waitUntil([&] { return export_->progress() > 0.02 && entries(dir.path()).size() == 2; }, 60000));
    // Had the export already finished, the stop request would have nothing to cancel and the
    // checks below would prove nothing.
    ASSERT_FALSE(future.isFinished());
    caller.request_stop();
    const MovieExportResult result = await(future, 30000);

    ASSERT_FALSE(result.has_value());
    EXPECT_TRUE(result.error().isCancellation());
    // A cancellation needs wording of its own, apart from the general failure text that an empty
    // time range gives.
    EXPECT_NE(result.error().localizedMessage(), QStringLiteral("Video export failed."));
    EXPECT_EQ(export_->status(), MovieExportStatus::cancelled);
    // Progress well short of the end shows that the work stopped early instead of running on and
    // being thrown away.
    EXPECT_LT(export_->progress(), 0.9);
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("long.mp4")});
}

TEST_F(MovieExport, ContainerThatCannotHoldTheCodecsFailsAtOnceAndStartsNothing)
{
    // The MP4 muxer refuses 16-bit PCM sound, QuickTime takes it.
    const QString source = make(file(QStringLiteral("pcm.mov")), 2, 320, 240, QStringLiteral("pcm_s16le"));
    auto passthrough = session(source, MovieExportPreset::passthrough);
    ASSERT_TRUE(passthrough);
    EXPECT_EQ(passthrough->supportedFileTypes(), QList<MovieFileType>{MovieFileType::mov});

    // The future must be finished as soon as the call returns, so the test reads it directly;
    // await would also accept a refusal that came late.
    QFuture<MovieExportResult> future =
        passthrough->exportCompat(QUrl::fromLocalFile(file(QStringLiteral("out.mp4"))), MovieFileType::mp4);

    ASSERT_TRUE(future.isFinished());
    const MovieExportResult result = future.result();
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().domain(), QStringLiteral("AVAssetExportSession"));
    EXPECT_EQ(result.error().code(), -1);
    EXPECT_EQ(result.error().localizedMessage(), QStringLiteral("Unsupported output container format for this video."));
    // The refusal leaves the session as it was: the status stays unknown and no output URL is set.
    // The cases in FailuresLeaveTheDestinationAsItWas end in failed instead.
    EXPECT_EQ(passthrough->status(), MovieExportStatus::unknown);
    EXPECT_FALSE(passthrough->outputURL().isValid());
    EXPECT_EQ(entries(dir.path()), QStringList{QStringLiteral("pcm.mov")});
}

// Passthrough copies packets, so the source's codecs limit the containers: PCM sound leaves only
// QuickTime. A transcoding preset replaces the sound and lifts that limit, but its own video codec
// can set another, as HEVC does by ruling out M4V.
TEST_F(MovieExport, SupportedTypesFollowThePresetAndTheSourceCodecs)
{
    const QString pcm = make(file(QStringLiteral("pcm.mov")), 1, 320, 240, QStringLiteral("pcm_s16le"));
    const QString aac = make(file(QStringLiteral("aac.mp4")), 1, 320, 240);
    const QList<MovieFileType> all = {MovieFileType::mov, MovieFileType::mp4, MovieFileType::m4v};
    struct Case {
        QString source;
        MovieExportPreset preset;
        QList<MovieFileType> expected;
    };
    const Case cases[] = {
        {aac, MovieExportPreset::passthrough, all},
        {pcm, MovieExportPreset::passthrough, {MovieFileType::mov}},
        {pcm, MovieExportPreset::highestQuality, all}, // sound becomes AAC
        {pcm, MovieExportPreset::hevcHighestQuality, {MovieFileType::mov, MovieFileType::mp4}},
    };
    for (const Case& c : cases) {
        // Two cases share a preset and three share a source, so the trace needs both to name the
        // one that failed.
        SCOPED_TRACE(toString(c.preset) + QLatin1Char(' ') + c.source);
        auto export_ = session(c.source, c.preset);
        ASSERT_TRUE(export_);
        EXPECT_EQ(export_->supportedFileTypes(), c.expected);
    }
}

TEST_F(MovieExport, PassthroughCopiesThePacketsAndWritesTheMetadataAsked)
{
    const QString source = make(file(QStringLiteral("clip.mp4")), 4, 320, 240, QStringLiteral("aac"),
                                {QStringLiteral("-metadata"), QStringLiteral("title=Source title")});
    const QString copied = file(QStringLiteral("copied.mov"));
    const QString retitled = file(QStringLiteral("retitled.mp4"));

    // This session sets no metadata, so the source's title must carry over. The second one sets a
    // title, which must replace the source's.
    auto keep = session(source, MovieExportPreset::passthrough);
    ASSERT_TRUE(keep);
    ASSERT_TRUE(await(keep->exportCompat(QUrl::fromLocalFile(copied), MovieFileType::mov)).has_value());
    auto replace = session(source, MovieExportPreset::passthrough);
    ASSERT_TRUE(replace);
    // Letters beyond ASCII show that the title keeps its encoding through the container and back
    // out of ffprobe.
    replace->setMetadata(QList<MovieMetadataItem>{{QStringLiteral("title"), QStringLiteral("Nhật ký")}});
    ASSERT_TRUE(await(replace->exportCompat(QUrl::fromLocalFile(retitled), MovieFileType::mp4)).has_value());

    // The hash covers the video packets and not the container around them, so a QuickTime copy and
    // an MP4 copy can both equal the source.
    EXPECT_EQ(videoPacketHash(copied), videoPacketHash(source));
    EXPECT_EQ(videoPacketHash(retitled), videoPacketHash(source));
    EXPECT_EQ(tag(probe(copied), QStringLiteral("title")), QStringLiteral("Source title"));
    const QJsonObject probedRetitled = probe(retitled);
    EXPECT_EQ(tag(probedRetitled, QStringLiteral("title")), QStringLiteral("Nhật ký"));
    // FFmpeg's muxers normally add an encoder tag of their own; none may turn up beside the
    // metadata asked for.
    EXPECT_TRUE(tag(probedRetitled, QStringLiteral("encoder")).isEmpty());
    EXPECT_NEAR(duration(probedRetitled), 4.0, 0.1);
}

TEST_F(MovieExport, TimeRangeCutsBothWays)
{
    const QString source = make(file(QStringLiteral("clip.mp4")), 10, 320, 240);
    // A range is a start and a length: {2.5, 4.0} keeps 2.5 s to 6.5 s of the ten. A copy can
    // begin only at a key frame, here the one at 2 s, yet the movie must still last four seconds
    // and not four and a half.
    for (const MovieExportPreset preset : {MovieExportPreset::passthrough, MovieExportPreset::highestQuality}) {
        SCOPED_TRACE(toString(preset));
        // Each preset writes to a name of its own, since an existing destination is refused.
        const QString target = file(toString(preset) + QStringLiteral(".mov"));
        auto export_ = session(source, preset);
        ASSERT_TRUE(export_);
        // Starts between keyframes (one a second), so passthrough must keep the keyframe before it.
        export_->setTimeRange(MovieTimeRange{2.5, 4.0});
        const MovieExportResult result = await(export_->exportCompat(QUrl::fromLocalFile(target), MovieFileType::mov));
        ASSERT_TRUE(result.has_value()) << result.error().localizedMessage();
        const QJsonObject probed = probe(target);
        EXPECT_NEAR(duration(probed), 4.0, 0.1);
        // The first frame kept (2.52 s at 25 frames a second) shows at the start.
        EXPECT_EQ(stream(probed, QStringLiteral("video")).value(QStringLiteral("start_time")).toString().toDouble(), 0.0);
        EXPECT_NEAR(stream(probed, QStringLiteral("audio")).value(QStringLiteral("duration")).toString().toDouble(),
                    4.0, 0.1);
    }
}

TEST_F(MovieExport, SoundWhoseLayoutChangesMidwayIsTranscodedWhole)
{
    // A broadcast recording: 5.1 sound at 48 kHz, then mono at 44.1 kHz in the same stream.
    const QString first = make(file(QStringLiteral("a.ts")), 2, 320, 240, QStringLiteral("aac"),
                               {QStringLiteral("-ac"), QStringLiteral("6")});
    // The offset moves this half's timestamps on by two seconds, so they carry on from the first
    // half once the two are joined.
    const QString second = make(file(QStringLiteral("b.ts")), 2, 320, 240, QStringLiteral("aac"),
                                {QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-ar"),
                                 QStringLiteral("44100"), QStringLiteral("-output_ts_offset"), QStringLiteral("2")});
    const QString source = file(QStringLiteral("recording.ts"));
    {
        // MPEG-TS is a run of self-contained packets, so joining the bytes of two streams gives
        // one that can be read through. The inner block closes the files, and so writes out the
        // buffer, before a session opens the recording.
        QFile out(source), a(first), b(second);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly) && a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        out.write(a.readAll() + b.readAll());
    }
    const QString target = file(QStringLiteral("recording.mov"));
    auto export_ = session(source, MovieExportPreset::preset1280x720);
    ASSERT_TRUE(export_);

    const MovieExportResult result = await(export_->exportCompat(QUrl::fromLocalFile(target), MovieFileType::mov));

    ASSERT_TRUE(result.has_value()) << result.error().localizedMessage();
    const QJsonObject audio = stream(probe(target), QStringLiteral("audio"));
    EXPECT_EQ(audio.value(QStringLiteral("codec_name")).toString(), QStringLiteral("aac"));
    // Four seconds of sound show that the mono half was kept as well; stopping at the change would
    // leave about two.
    EXPECT_NEAR(audio.value(QStringLiteral("duration")).toString().toDouble(), 4.0, 0.1);
}

TEST_F(MovieExport, TranscodingPresetsWriteTheirCodecs)
{
    // PCM sound in the source means that AAC in the target can only come from an encode.
    const QString source = make(file(QStringLiteral("clip.mov")), 1, 320, 240, QStringLiteral("pcm_s16le"));
    struct Case {
        MovieExportPreset preset;
        QString video;
        QString tag;
    };
    // FFmpeg marks HEVC in MP4 as hev1 by default, so hvc1 appears only when it is asked for. The
    // codec name also serves as the target's file name, which keeps the two apart.
    const Case cases[] = {
        {MovieExportPreset::highestQuality, QStringLiteral("h264"), QStringLiteral("avc1")},
        {MovieExportPreset::hevcHighestQuality, QStringLiteral("hevc"), QStringLiteral("hvc1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toString(c.preset));
        const QString target = file(c.video + QStringLiteral(".mp4"));
        auto export_ = session(source, c.preset);
        ASSERT_TRUE(export_);
        ASSERT_TRUE(await(export_->exportCompat(QUrl::fromLocalFile(target), MovieFileType::mp4)).has_value());
        const QJsonObject probed = probe(target);
        const QJsonObject video = stream(probed, QStringLiteral("video"));
        EXPECT_EQ(video.value(QStringLiteral("codec_name")).toString(), c.video);
        EXPECT_EQ(video.value(QStringLiteral("codec_tag_string")).toString(), c.tag);
        EXPECT_EQ(stream(probed, QStringLiteral("audio")).value(QStringLiteral("codec_name")).toString(),
                  QStringLiteral("aac"));
    }
}

// Key frames of the first video stream, from the packets' flags.
int keyFrames(const QString& path)
{
    // ffprobe prints one line of flags for each packet, and p=0 leaves out the section name. A key
    // packet's flags hold one capital K, so counting that letter counts key frames. No output
    // counts as 0.
    QProcess process;
    process.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), QStringLiteral("v:0"),
                   QStringLiteral("-show_entries"), QStringLiteral("packet=flags"), QStringLiteral("-of"),
                   QStringLiteral("csv=p=0"), path});
    process.waitForFinished(60000);
    return int(QString::fromUtf8(process.readAllStandardOutput()).count(QLatin1Char('K')));
}

TEST_F(MovieExport, PicturesAlreadyOfTheEncodersFormLeaveTheirFrameTypesBehind)
{
    // Decoded at the export's own size and form, the pictures go to the encoder as
    // they are: the source's key frame every ten pictures must not become the output's.
    const QString source = make(file(QStringLiteral("keys.mp4")), 3, 320, 240, QStringLiteral("aac"),
                                {QStringLiteral("-g"), QStringLiteral("10")});
    // Three seconds are 75 pictures, and key frames at 0, 10 and so on up to 70 make eight. The -g
    // 10 comes after the 25 that make passes, so it wins. Without this check a low count below
    // could come from a source that had few key frames itself.
    ASSERT_GE(keyFrames(source), 7);
    for (const MovieExportPreset preset : {MovieExportPreset::highestQuality, MovieExportPreset::hevcHighestQuality}) {
        SCOPED_TRACE(toString(preset));
        const QString target = file(toString(preset) + QStringLiteral(".mp4"));
        auto export_ = session(source, preset);
        ASSERT_TRUE(export_);
        ASSERT_TRUE(await(export_->exportCompat(QUrl::fromLocalFile(target), MovieFileType::mp4)).has_value());
        EXPECT_EQ(stream(probe(target), QStringLiteral("video")).value(QStringLiteral("nb_frames")).toString(),
                  QStringLiteral("75"));
        // Frame types carried over from the source would give about eight; the limit lets the
        // encoder place one more after the first.
        EXPECT_LE(keyFrames(target), 2);
    }
}

TEST_F(MovieExport, FailuresLeaveTheDestinationAsItWas)
{
    const QString source = make(file(QStringLiteral("clip.mp4")), 1, 320, 240);
    const QString taken = file(QStringLiteral("taken.mov"));
    {
        QFile f(taken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's own file");
    }
    struct Case {
        QString name;
        QString target;
        std::optional<MovieTimeRange> range;
        QString domain;
        qint64 code;
        QString message;
    };
    // AVERROR negates the errno value, so those two codes are negative. The last range starts at
    // 30 s in a movie of one second, so it holds nothing to export.
    const Case cases[] = {
        {QStringLiteral("taken"), taken, std::nullopt, QStringLiteral("FFmpeg"), AVERROR(EEXIST),
         QStringLiteral("The file “taken.mov” already exists.")},
        {QStringLiteral("no folder"), file(QStringLiteral("missing/out.mov")), std::nullopt, QStringLiteral("FFmpeg"),
         AVERROR(ENOENT), QStringLiteral("Video export failed: No such file or directory")},
        {QStringLiteral("empty range"), file(QStringLiteral("late.mov")), MovieTimeRange{30.0, 5.0},
         QStringLiteral("AVAssetExportSession"), 4, QStringLiteral("Video export failed.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new session for each case, so a failed status cannot be left over from the case
        // before.
        auto export_ = session(source, MovieExportPreset::passthrough);
        ASSERT_TRUE(export_);
        export_->setTimeRange(c.range);
        const MovieExportResult result = await(export_->exportCompat(QUrl::fromLocalFile(c.target), MovieFileType::mov));
        ASSERT_FALSE(result.has_value());
        EXPECT_FALSE(result.error().isCancellation());
        EXPECT_EQ(result.error().domain(), c.domain);
        EXPECT_EQ(result.error().code(), c.code);
        EXPECT_EQ(result.error().localizedMessage(), c.message);
        EXPECT_EQ(export_->status(), MovieExportStatus::failed);
    }
    // The listing holds files only: neither late.mov nor a temporary file may remain after the
    // failures.
    EXPECT_EQ(entries(dir.path()), (QStringList{QStringLiteral("clip.mp4"), QStringLiteral("taken.mov")}));
    // The name alone in the listing would not show that the file had been emptied or overwritten,
    // so its bytes are compared too.
    QFile kept(taken);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the user's own file"));
}

TEST_F(MovieExport, SourcesThatAreNotMoviesAreRefusedUnread)
{
    // A playlist named like a movie, pointing at a segment that is a real movie:
    // default probing would play the segment through the playlist.
    const QString segment = make(file(QStringLiteral("segment.ts")), 1, 320, 240);
    // Shows that the segment by itself is accepted, so the refusal below is due to the playlist
    // and not to what it points at.
    ASSERT_TRUE(MovieExportSession::make(segment, MovieExportPreset::passthrough).has_value());
    const QString disguised = file(QStringLiteral("holiday.mp4"));
    {
        QFile f(disguised);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The segment is named relative to the playlist and lies beside it, so a reader that
        // followed the list would find a real movie.
        f.write("#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\nsegment.ts\n#EXT-X-ENDLIST\n");
    }
    const QString text = file(QStringLiteral("notes.mov"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("plain words, not a movie\n");
    }
    // Both names end like a movie's, so only the content can give them away.
    for (const QString& path : {disguised, text}) {
        SCOPED_TRACE(path);
        const auto made = MovieExportSession::make(path, MovieExportPreset::passthrough);
        ASSERT_FALSE(made.has_value());
        EXPECT_EQ(made.error().localizedMessage(), QStringLiteral("This file is not a movie that can be exported."));
    }
}

} // namespace MovieExportTestFile

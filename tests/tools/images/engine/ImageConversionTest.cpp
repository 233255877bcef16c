/*
 * Checks image conversion from a saved picture to the file written beside it: names, sizes,
 * transparency, metadata, failures and cancellation. Most tests go through the fixture's
 * convert(), which calls convertImage() with a context tied to the fixture's one stop source. For
 * WebP through an external program, FakeEncoder writes a shell script that records how it was
 * called, and a WebPEncoderSupport pointing at that script is handed to convert(). The last test
 * calls WebPEncoderSupport directly, for its child processes and quality numbers.
 */
#include "framework/jobs/JobEngineFixture.h"
#include "tools/images/engine/ImageConversionEngine.h"
#include "tools/images/engine/WebPEncoderSupport.h"
#include "tools/metadata/ImageMetadataAudit.h"

#include <QImageReader>
#include <QPainter>
#include <QProcess>
#include <QUuid>
#include <gtest/gtest.h>

#include <thread>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace ImageConversionTestFile {

using Format = ImageConversion::Format;

namespace {

// Waits up to a minute and returns only the standard output, trimmed, so expected values need no
// final newline.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// A file that cannot be opened reads as empty, which lets FakeEncoder::signal() be asked when no
// signal was ever recorded.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The left half is red and the right half blue. The temporary painter is destroyed at the end of
// its statement, so painting has ended before the image is returned.
QImage painted(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(30, 90, 200));
    QPainter(&image).fillRect(QRect(0, 0, width / 2, height), QColor(200, 40, 30));
    return image;
}

// Conversions over the test home's own places: outputs land beside the inputs
// in its Pictures folder.
class ImageConversionEngine : public JobEngineFixture {
protected:
    // A stop request cannot be taken back, and every context() shares this source. Any conversion
    // after request_stop() is therefore cancelled too, which is why the tests cancel last.
    std::stop_source stop;

    JobContext context() const { return workContext(stop.get_token()); }

    QString picture(const QString& name) const { return pictures() + QLatin1Char('/') + name; }
    // Sorted by name and with hidden files included, so whole folder listings can be compared and
    // a leftover temporary file would break them.
    QStringList files() const { return QDir(pictures()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // Unless a test passes its own WebPEncoderSupport, the pointer is null. A passed one is a
    // local of the test and has to live until the call returns.
    std::expected<Artifact, JobError> convert(const QString& path, ImageConversion conversion,
                                              const WebPEncoderSupport* webp = nullptr) const
    {
        return convertImage(conversion, QUrl::fromLocalFile(path), context(), webp);
    }
};

} // namespace

TEST_F(ImageConversionEngine, NamesOutputsByFormatAndNeverTouchesTheInput)
{
    const QString input = picture(QStringLiteral("photo.png"));
    ASSERT_TRUE(painted(64, 48).save(input, "PNG"));
    const QByteArray original = readAll(input);

    // The input already holds photo.png, so only the PNG output needs a number. The JPEG suffix is
    // "jpeg" and not "jpg".
    const std::pair<Format, const char*> cases[] = {
        {Format::png, "photo-2.png"}, {Format::jpeg, "photo.jpeg"}, {Format::tiff, "photo.tiff"}};
    for (const auto& [format, name] : cases) {
        const auto artifact = convert(input, {.format = format});
        ASSERT_TRUE(artifact) << name << ": " << artifact.error().userFacingMessage().toStdString();
        EXPECT_EQ(artifact->url, QUrl::fromLocalFile(picture(QLatin1String(name))));
        EXPECT_EQ(artifact->kind, ArtifactKind::image);
        EXPECT_EQ(artifact->contentType, ContentType(contentTypeName(format)));
        EXPECT_FALSE(artifact->note) << "nothing was removed";
        EXPECT_EQ(QImage(picture(QLatin1String(name))).size(), QSize(64, 48)) << name;
    }
    EXPECT_EQ(readAll(input), original);
    // The listing holds the input and three outputs and nothing else, so no temporary file was
    // left beside them.
    EXPECT_EQ(files(), (QStringList{QStringLiteral("photo-2.png"), QStringLiteral("photo.jpeg"),
                                    QStringLiteral("photo.png"), QStringLiteral("photo.tiff")}));
}

TEST_F(ImageConversionEngine, JPEGLaysTransparencyOnWhite)
{
    QImage image(40, 40, QImage::Format_ARGB32);
    // Qt::transparent is black with zero alpha. If the alpha were simply dropped the left half
    // would turn black, so a white corner shows real blending.
    image.fill(Qt::transparent);
    QPainter(&image).fillRect(QRect(20, 0, 20, 40), QColor(30, 90, 200));
    const QString input = picture(QStringLiteral("cutout.png"));
    ASSERT_TRUE(image.save(input, "PNG"));

    const auto artifact = convert(input, {.format = Format::jpeg});
    ASSERT_TRUE(artifact);
    const QImage jpeg(artifact->url->toLocalFile());
    EXPECT_FALSE(jpeg.hasAlphaChannel());
    // Both samples keep well away from the edge at column 20, where JPEG blurs colours into each
    // other. The limits leave room for its losses: 250 for white, and 150 for a blue painted as
    // 200.
    const QColor corner = jpeg.pixelColor(4, 20);
    EXPECT_GE(std::min({corner.red(), corner.green(), corner.blue()}), 250) << corner.name().toStdString();
    EXPECT_GT(jpeg.pixelColor(34, 20).blue(), 150);
}

TEST_F(ImageConversionEngine, WebPSidesStopAtItsLimitUnlessResized)
{
    const QString fits = picture(QStringLiteral("fits.png"));
    const QString wide = picture(QStringLiteral("wide.png"));
    const QString panorama = picture(QStringLiteral("panorama.png"));
    // One picture is exactly at the limit and the next a single pixel over it. Their height of 16
    // keeps them small.
    ASSERT_TRUE(painted(16383, 16).save(fits, "PNG"));
    ASSERT_TRUE(painted(16384, 16).save(wide, "PNG"));
    ASSERT_TRUE(painted(20000, 1000).save(panorama, "PNG"));

    const auto atLimit = convert(fits, {.format = Format::webp});
    ASSERT_TRUE(atLimit) << atLimit.error().userFacingMessage().toStdString();
    EXPECT_EQ(QImageReader(atLimit->url->toLocalFile()).size(), QSize(16383, 16));

    // Taken after the first conversion, so the list already includes its output and any change
    // comes from the refused one.
    const QStringList before = files();
    const auto tooWide = convert(wide, {.format = Format::webp});
    ASSERT_FALSE(tooWide);
    EXPECT_EQ(tooWide.error().userFacingMessage(),
              QStringLiteral("WebP supports dimensions up to 16,383 pixels. Enable Resize and choose a smaller size."));
    EXPECT_EQ(files(), before);

    // The limit applies to the size after resizing: 20,000 pixels would be refused, but the longer
    // side is brought down to 4096 first.
    const auto resized = convert(panorama, {.format = Format::webp, .maxPixelSize = 4096});
    ASSERT_TRUE(resized) << resized.error().userFacingMessage().toStdString();
    EXPECT_EQ(QImageReader(resized->url->toLocalFile()).size().width(), 4096);
}

TEST_F(ImageConversionEngine, KeepsOrRemovesTheSourceMetadata)
{
    const QString input = picture(QStringLiteral("camera.jpg"));
    ASSERT_TRUE(painted(64, 48).save(input, "JPEG", 90));
    QProcess exiftool;
    // Orientation 6 asks viewers for a quarter turn, and the # makes exiftool take the number as
    // it is. -overwrite_original keeps it from leaving a backup copy beside the photo.
    exiftool.start(QStringLiteral("exiftool"),
                   {QStringLiteral("-Make=Cam"), QStringLiteral("-GPSLatitude=48.85"), QStringLiteral("-GPSLatitudeRef=N"),
                    QStringLiteral("-DateTimeOriginal=2024:05:06 07:08:09"), QStringLiteral("-Orientation#=6"),
                    QStringLiteral("-overwrite_original"), QStringLiteral("-q"), input});
    ASSERT_TRUE(exiftool.waitForFinished(60000) && exiftool.exitCode() == 0);

    const auto kept = convert(input, {.format = Format::jpeg, .keepMetadata = true});
    ASSERT_TRUE(kept) << kept.error().userFacingMessage().toStdString();
    const QString keptPath = kept->url->toLocalFile();
    QImageReader reader(keptPath);
    // The pixels are measured as stored. 48 × 64 from a 64 × 48 source therefore shows that the
    // turn was made in the pixels and not left to a tag.
    reader.setAutoTransform(false);
    EXPECT_EQ(reader.size(), QSize(48, 64)) << "upright: width and height exchanged";
    // With the pixels already turned, the tag has to be 1. A kept 6 would make viewers turn the
    // picture a second time.
    EXPECT_EQ(run(QStringLiteral("exiftool"), {QStringLiteral("-n"), QStringLiteral("-s3"), QStringLiteral("-Orientation"),
                                               keptPath}),
              QStringLiteral("1"));
    EXPECT_EQ(run(QStringLiteral("exiftool"), {QStringLiteral("-s3"), QStringLiteral("-Make"), keptPath}),
              QStringLiteral("Cam"));
    EXPECT_FALSE(run(QStringLiteral("exiftool"), {QStringLiteral("-GPS:all"), keptPath}).isEmpty());
    // The size tags have to follow the turned picture as well, so width comes out as 48 and height
    // as 64.
    EXPECT_EQ(run(QStringLiteral("exiftool"), {QStringLiteral("-s3"), QStringLiteral("-ExifImageWidth"),
                                               QStringLiteral("-ExifImageHeight"), keptPath}),
              QStringLiteral("48\n64"));
    EXPECT_FALSE(kept->note);

    // The same input is converted again while the first output is still there, so the path is
    // taken from the artifact and not assumed.
    const auto removed = convert(input, {.format = Format::jpeg, .keepMetadata = false});
    ASSERT_TRUE(removed) << removed.error().userFacingMessage().toStdString();
    EXPECT_EQ(run(QStringLiteral("exiftool"), {QStringLiteral("-EXIF:all"), QStringLiteral("-GPS:all"),
                                               removed->url->toLocalFile()}),
              QString());
    // The note names each group the source had: the camera tags, the position and the date written
    // by exiftool above.
    EXPECT_EQ(removed->note,
              QStringLiteral("Removed: EXIF / Camera, GPS Location, Device / Software, Creation Date"));
}

TEST_F(ImageConversionEngine, UnreadableAndCancelledInputsWriteNothing)
{
    // The suffix promises a PNG but the content is text, so the file has to fail when it is
    // decoded.
    const QString text = picture(QStringLiteral("notes.png"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("just words\n") > 0);
    file.close();
    const auto unreadable = convert(text, {.format = Format::jpeg});
    ASSERT_FALSE(unreadable);
    EXPECT_EQ(unreadable.error().userFacingMessage(), QStringLiteral("This image couldn't be opened."));

    const QString input = picture(QStringLiteral("photo.png"));
    ASSERT_TRUE(painted(16, 16).save(input, "PNG"));
    // Requested only now, so the first failure above is a real read error and not a cancellation.
    stop.request_stop();
    const auto cancelled = convert(input, {.format = Format::jpeg});
    ASSERT_FALSE(cancelled);
    EXPECT_TRUE(cancelled.error().isCancellation());
    EXPECT_EQ(files(), (QStringList{QStringLiteral("notes.png"), QStringLiteral("photo.png")}));
}

namespace {

// A stand-in for cwebp in a resource folder of the test's own: it records its
// arguments, its environment and a SIGTERM, then does what body says. The
// environment it gets is empty, so every path in it is absolute.
class FakeEncoder {
public:
    // arg(folder, body) fills both places in one pass, so a %1 inside body is not replaced. A body
    // that needs the folder has to fill it in before it gets here.
    FakeEncoder(const QString& folder, const QString& body) : folder_(folder)
    {
        QDir().mkpath(folder + QStringLiteral("/bin"));
        const QString script = QStringLiteral(R"(#!/bin/sh
for argument in "$@"; do printf '%s\n' "$argument"; done > '%1/arguments'
/usr/bin/env > '%1/environment'
trap 'echo TERM > "%1/signal"; exit 143' TERM
%2
)").arg(folder, body);
        QFile file(path());
        file.open(QIODevice::WriteOnly);
        file.write(script.toUtf8());
        file.close();
        // The script needs the execute bit to be started as a program. It is closed before that,
        // because Linux refuses to run a file that is still open for writing.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString path() const { return folder_ + QStringLiteral("/bin/cwebp"); }
    // The script writes one argument per line. Skipping empty parts drops the piece after the last
    // newline, which would otherwise count as a ninth argument.
    QStringList arguments() const { return QString::fromUtf8(readAll(folder_ + QStringLiteral("/arguments"))).split('\n', Qt::SkipEmptyParts); }
    QByteArray environment() const { return readAll(folder_ + QStringLiteral("/environment")); }
    // Gives "TERM" once the script has caught a SIGTERM, and an empty array if it never did.
    QByteArray signal() const { return readAll(folder_ + QStringLiteral("/signal")).trimmed(); }

private:
    QString folder_;
};

} // namespace

TEST_F(ImageConversionEngine, RunsTheBundledEncoderWhenTheInProcessWriterIsOff)
{
    const QString input = picture(QStringLiteral("photo.png"));
    ASSERT_TRUE(painted(32, 24).save(input, "PNG"));
    const QString temporary = home.path() + QStringLiteral("/private");
    ASSERT_TRUE(QDir().mkpath(temporary));
    // Writes the intermediate PNG where -o points: enough for a non-empty output.
    const FakeEncoder encoder(home.path() + QStringLiteral("/resources"), QStringLiteral(R"(/bin/cp "$6" "$8")"));
    // The false turns the in-process writer off, and only the resource path is filled in, so the
    // fake script is the one encoder to choose.
    const WebPEncoderSupport webp(false, {.resourceCWebP = encoder.path(), .packageCWebP = {}, .ffmpeg = {}}, temporary);
    // This stays false although the conversion below succeeds through the script, so it does not
    // count the external encoder.
    EXPECT_FALSE(webp.isWebPEncodingAvailable());

    const auto artifact = convert(input, {.format = Format::webp, .quality = 0.625}, &webp);
    ASSERT_TRUE(artifact) << artifact.error().userFacingMessage().toStdString();
    EXPECT_EQ(artifact->url, QUrl::fromLocalFile(picture(QStringLiteral("photo.webp"))));
    const QStringList arguments = encoder.arguments();
    // The shell counts from 1: $6 in the script's body is arguments[5], the intermediate PNG, and
    // $8 is arguments[7], the output. A changed argument order would break the copy as well as
    // these checks.
    ASSERT_EQ(arguments.size(), 8) << arguments.join(' ').toStdString();
    // The quality 0.625 becomes 62.5 and is rounded up to 63.
    EXPECT_EQ(arguments.mid(0, 5), (QStringList{QStringLiteral("-quiet"), QStringLiteral("-q"), QStringLiteral("63"),
                                                QStringLiteral("-metadata"), QStringLiteral("none")}));
    EXPECT_EQ(QFileInfo(arguments[5]).path(), temporary);
    // fromString() returns a null UUID for text that is not one, so this checks that the
    // intermediate file is named by a UUID.
    EXPECT_FALSE(QUuid::fromString(QFileInfo(arguments[5]).completeBaseName()).isNull()) << arguments[5].toStdString();
    EXPECT_EQ(QFileInfo(arguments[5]).suffix(), QStringLiteral("png"));
    EXPECT_EQ(arguments[6], QStringLiteral("-o"));
    EXPECT_EQ(QFileInfo(arguments[7]).path(), pictures()) << "written in the output folder, then placed";
    // env prints nothing but what the shell itself sets.
    for (const QByteArray& line : encoder.environment().split('\n'))
        EXPECT_TRUE(line.isEmpty() || line.startsWith("PWD=") || line.startsWith("OLDPWD=")) << line.toStdString();
    EXPECT_TRUE(QDir(temporary).isEmpty()) << "the intermediate PNG is gone";
}

TEST_F(ImageConversionEngine, ExternalEncoderFailuresAndCancellationLeaveNothing)
{
    const QString input = picture(QStringLiteral("photo.png"));
    ASSERT_TRUE(painted(32, 24).save(input, "PNG"));
    const QString temporary = home.path() + QStringLiteral("/private");
    ASSERT_TRUE(QDir().mkpath(temporary));

    const FakeEncoder silent(home.path() + QStringLiteral("/silent"), QStringLiteral("exit 0"));
    const WebPEncoderSupport silentWebP(false, {.resourceCWebP = silent.path(), .packageCWebP = {}, .ffmpeg = {}},
                                        temporary);
    // The script ends with 0 but writes nothing. A clean exit alone is not accepted as a
    // conversion, and the message still gives the exit code.
    const auto nothingWritten = convert(input, {.format = Format::webp}, &silentWebP);
    ASSERT_FALSE(nothingWritten);
    EXPECT_EQ(nothingWritten.error().userFacingMessage(), QStringLiteral("WebP conversion failed (cwebp exit 0)."));

    // The one path given points to no file and the other two are empty, so there is no encoder to
    // fall back on.
    const WebPEncoderSupport none(false, {.resourceCWebP = home.path() + QStringLiteral("/missing/cwebp"),
                                          .packageCWebP = {}, .ffmpeg = {}},
                                  temporary);
    const auto noEncoder = convert(input, {.format = Format::webp}, &none);
    ASSERT_FALSE(noEncoder);
    EXPECT_EQ(noEncoder.error().userFacingMessage(), QStringLiteral("WebP encoding requires the bundled cwebp encoder."));

    // A shell runs a trap only once its foreground command ends, so the sleep goes to the
    // background and wait is what the signal interrupts. The trap also kills the sleep, which
    // would otherwise live on. "started" is written after the trap is set, so a stop sent on
    // seeing it cannot arrive too early.
    const FakeEncoder waiting(home.path() + QStringLiteral("/waiting"),
                              QStringLiteral("/bin/sleep 30 &\nchild=$!\ntrap 'echo TERM > \"%1/signal\"; kill $child; exit 143' TERM\n"
                                             "echo started > '%1/started'\nwait $child")
                                  .arg(home.path() + QStringLiteral("/waiting")));
    const WebPEncoderSupport waitingWebP(false, {.resourceCWebP = waiting.path(), .packageCWebP = {}, .ffmpeg = {}},
                                         temporary);
    std::optional<std::expected<Artifact, JobError>> result;
    // The conversion blocks until its encoder ends, so it runs on a thread of its own while this
    // one waits for the marker. result is read only after join().
    std::thread worker([&] { result = convert(input, {.format = Format::webp}, &waitingWebP); });
    // Kept in a variable and asserted only after join(). An ASSERT that returned here would
    // destroy a thread still joinable, which ends the whole program.
    const bool started = waitUntil([&] { return QFile::exists(home.path() + QStringLiteral("/waiting/started")); });
    stop.request_stop();
    worker.join();
    ASSERT_TRUE(started);
    ASSERT_TRUE(result && !*result);
    EXPECT_TRUE(result->error().isCancellation());
    // The script was asked to stop with SIGTERM and had time to record it, which a SIGKILL would
    // not have allowed.
    EXPECT_EQ(waiting.signal(), QByteArray("TERM"));

    // Covers all three failures: neither an intermediate PNG nor a partly written output is left.
    EXPECT_TRUE(QDir(temporary).isEmpty());
    EXPECT_EQ(files(), QStringList{QStringLiteral("photo.png")});
}

TEST(WebPEncoderSupport, RunsChildrenAndReportsHowTheyEnded)
{
    EXPECT_EQ(WebPEncoderSupport::runProcessCancellable(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")}, true),
              3);
    // A child ended by a signal is reported the way shells do it, as 128 plus the signal's number,
    // here 137.
    EXPECT_EQ(WebPEncoderSupport::runProcessCancellable(QStringLiteral("/bin/sh"),
                                                        {QStringLiteral("-c"), QStringLiteral("kill -9 $$")}, true),
              128 + 9);
    // A program that cannot be started comes back as an error and not as an exit code, and that
    // error must not pass for a cancellation.
    const auto missing = WebPEncoderSupport::runProcessCancellable(QStringLiteral("/nonexistent/cwebp"), {}, true);
    ASSERT_FALSE(missing);
    EXPECT_FALSE(missing.error().isCancellation());

    // Already cancelled: the child is started, stopped at once, and only the cancellation comes back.
    std::stop_source stop;
    stop.request_stop();
    QElapsedTimer clock;
    clock.start();
    const auto cancelled = WebPEncoderSupport::runProcessCancellable(QStringLiteral("/bin/sleep"), {QStringLiteral("30")},
                                                                     true, stop.get_token());
    ASSERT_FALSE(cancelled);
    EXPECT_TRUE(cancelled.error().isCancellation());
    // The sleep would take 30 seconds, so returning within 10 shows that the child was stopped and
    // not waited for.
    EXPECT_LT(clock.elapsed(), 10000);

    // Each row holds a quality from 0 to 1 and the numbers for cwebp and ffmpeg. They differ only
    // at the bottom, where cwebp gets at least 1 and ffmpeg gets 0.
    const std::tuple<double, int, int> qualities[] = {{0.0, 1, 0}, {1.0, 100, 100}, {0.625, 63, 63}, {0.8, 80, 80}};
    for (const auto& [quality, cwebp, ffmpeg] : qualities) {
        EXPECT_EQ(WebPEncoderSupport::cwebpQuality(quality), cwebp) << quality;
        EXPECT_EQ(WebPEncoderSupport::ffmpegQuality(quality), ffmpeg) << quality;
    }
}

} // namespace ImageConversionTestFile

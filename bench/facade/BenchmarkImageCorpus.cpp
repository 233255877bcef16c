/*
 * Times image optimization and conversion on a small set of pictures and reports what each one
 * leaves in its output. Two pictures are drawn in code, encoded with metadata and written to a
 * temporary folder; a real screenshot can be added by path. Each case runs once untimed and then
 * several times on a worker while the calling thread serves events. The output of the last run is
 * then examined for size, leftover metadata, colour profile and thumbnail. The folder is removed
 * however the benchmark ends.
 */
#include "BrimoraBenchmarkFacade.h"

#include "PeerTiming.h"
#include "Waiting.h"
#include "framework/jobs/PlacedOutputs.h"
#include "imaging/ImagePropertyWriter.h"
#include "platform/AtomicFileWrite.h"
#include "platform/PrivateFolder.h"
#include "services/futures/WaitingWork.h"
#include "tools/images/engine/ImageConversionEngine.h"
#include "tools/images/engine/ImageOptimization.h"
#include "tools/metadata/ImageMetadataAudit.h"
#include "tools/metadata/MetadataCategory.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <cmath>
#include <limits>
#include <numeric>
#include <variant>

namespace {

using CorpusOp = std::variant<ImageOptimization, ImageConversion>;

// One row of the benchmark. The type held in op decides whether runCorpusCaseOnce optimizes or
// converts. A row whose inputPath names no file is skipped.
struct CorpusCase {
    QString name;
    QString kind;
    QString inputPath;
    CorpusOp op;
};

// What one run left behind. It is first filled with the input's own path and size, and a run
// overwrites only what it has produced.
struct CorpusRunState {
    QString outputPath;
    qint64 outputBytes = 0;
    bool alreadyOptimal = false;
};

// The fraction is dropped before the noise is added, and the sum is held in the range of a byte:
// 250.9 with noise 8 gives 258 and so 255.
int corpusChannel(double value, int noise) { return std::clamp(int(std::trunc(value)) + noise, 0, 255); }

// Draws a window from flat areas, tested from the top bar inwards. The first match wins, so the
// bar covers the sidebar's top and the background is what remains. The coordinates are fixed and
// fit a picture of 1440 x 900.
QRgb uiMockPixel(int x, int y)
{
    if (y <= 87)
        return qRgb(28, 32, 40);
    // Two lighter rows in each 44 make the sidebar's separators.
    if (x < 280)
        return y % 44 < 2 ? qRgb(44, 49, 58) : qRgb(36, 40, 48);
    if (y >= 520 && y < 850 && x >= 320 && x < 1380) {
        // The curve swings 90 rows around row 660, so it stays inside the panel's rows 520 to 849.
        // At x = 320 it lies at 570, and rows 567 to 573 are drawn green.
        const int line = int(std::trunc(std::sin(0.015 * x) * 90 + 660));
        return std::abs(y - line) < 4 ? qRgb(22, 163, 74) : qRgb(242, 244, 248);
    }
    // Two panels side by side with a gap from column 840 to 879. The upper bounds are exclusive,
    // which is why the borders below sit at 839, 1379 and 479.
    if (y >= 130 && y < 480 && ((x >= 320 && x < 840) || (x >= 880 && x < 1380))) {
        if (x == 320 || x == 839 || x == 880 || x == 1379 || y == 130 || y == 479)
            return qRgb(74, 84, 102);
        // Only the left panel has this button, as columns 360 to 539 lie within it.
        if (y >= 390 && y < 440 && x >= 360 && x < 540)
            return qRgb(42, 128, 246);
        return qRgb(248, 249, 252);
    }
    return qRgb(232, 236, 242);
}

// The block every fixture carries: camera, dates, a long comment, a place and a by-line.
ImageProperties corpusMetadataBlock()
{
    ImageProperties properties;
    const QString taken = QStringLiteral("2026:11:24 10:15:30");
    properties.tiff = {{QStringLiteral("Make"), QStringLiteral("Apple")},
                       {QStringLiteral("Model"), QStringLiteral("MacBookPro18,1")},
                       {QStringLiteral("Software"), QStringLiteral("Brimora Corpus Fixture Generator")},
                       {QStringLiteral("DateTime"), taken}};
    // The 20-character comment text repeated 120 times makes 2400 characters, enough for the block
    // to show in the file size.
    properties.exif = {{QStringLiteral("DateTimeOriginal"), taken},
                       {QStringLiteral("UserComment"), QStringLiteral("corpus-exif-comment-").repeated(120)},
                       {QStringLiteral("LensModel"), QStringLiteral("35mm f/1.4")}};
    // 21.0278 N, 105.8342 E as degrees, minutes and seconds.
    properties.gps = {{QStringLiteral("GPSLatitude"), QStringLiteral("21/1 1/1 4008/100")},
                      {QStringLiteral("GPSLatitudeRef"), QStringLiteral("N")},
                      {QStringLiteral("GPSLongitude"), QStringLiteral("105/1 50/1 312/100")},
                      {QStringLiteral("GPSLongitudeRef"), QStringLiteral("E")}};
    properties.iptc = {{QStringLiteral("Byline"), QStringLiteral("Brimora Bench")},
                       {QStringLiteral("Copyright"), QStringLiteral("C2PA DigitalSourceType Corpus Fixture")}};
    return properties;
}

qint64 corpusFileSize(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

// The caller must make sure that four bytes are there from at on. The casts to uchar keep bytes of
// 0x80 and above from turning negative and spoiling the other bits.
quint32 corpusBigEndian32(const QByteArray& data, qsizetype at)
{
    return (quint32(uchar(data[at])) << 24) | (quint32(uchar(data[at + 1])) << 16) | (quint32(uchar(data[at + 2])) << 8)
        | quint32(uchar(data[at + 3]));
}

// Walks the PNG's chunks and returns the size of the first iCCP chunk with its framing, or 0 if
// there is none. The size is that of the compressed chunk, not of the profile inside.
int pngICCBytes(const QByteArray& data)
{
    if (data.size() <= 7)
        return 0;
    // The first chunk follows the 8-byte signature. Each chunk has 12 bytes besides its data:
    // length, type and checksum. A 13-byte IHDR therefore puts the next chunk at 8 + 25 = 33.
    qsizetype at = 8;
    while (data.size() - at >= 12) {
        const qint64 length = corpusBigEndian32(data, at);
        // A chunk that claims to run past the end stops the search. The 64-bit length keeps the
        // sum from overflowing on a huge claim.
        if (at + 12 + length > data.size())
            return 0;
        if (data.mid(at + 4, 4) == "iCCP")
            return int(length + 12);
        at += 12 + length;
    }
    return 0;
}

// Walks the JPEG's segments up to the image data and adds up those that carry a colour profile.
// They are summed because a large profile is split over several segments.
int jpegICCBytes(const QByteArray& data)
{
    if (data.size() <= 3 || uchar(data[0]) != 0xFF || uchar(data[1]) != 0xD8)
        return 0;
    int total = 0;
    qsizetype at = 2;
    while (at < data.size()) {
        if (uchar(data[at]) != 0xFF)
            break;
        // A marker may be preceded by any number of 0xFF fill bytes, so they are all skipped to
        // reach its code.
        while (at < data.size() && uchar(data[at]) == 0xFF)
            ++at;
        if (at >= data.size())
            break;
        const uchar code = uchar(data[at++]);
        // These markers stand alone. Reading a length after them would take the next marker's
        // bytes for one.
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD7))
            continue;
        // The end of the image or the start of a scan ends the walk, since what follows a scan
        // header is compressed data. The last test ensures that both length bytes can be read.
        if (code == 0xD9 || code == 0xDA || at + 2 > data.size())
            break;
        const int length = (int(uchar(data[at])) << 8) | int(uchar(data[at + 1]));
        // The length counts its own two bytes, so less than 2 is malformed and 0 would keep the
        // walk on the spot.
        if (length <= 1 || at + length > data.size())
            break;
        // The explicit 12 keeps the closing zero byte in the comparison. The marker's two bytes
        // aren't part of length, hence the + 2: a 548-byte profile in one segment has length 564
        // and counts as 566.
        if (code == 0xE2 && length > 13 && data.mid(at + 2, 12) == QByteArray("ICC_PROFILE\0", 12))
            total += length + 2;
        at += length;
    }
    return total;
}

// One run of a case on a worker, the GUI thread serving its events meanwhile.
CorpusRunState runCorpusCaseOnce(const CorpusCase& corpusCase, qint64 inputBytes, const QString& outputsFolder)
{
    JobContext context;
    context.outputPolicy.destination = OutputDestination::customFolder(QUrl::fromLocalFile(outputsFolder));
    context.noteTemplates = {QStringLiteral("%n page(s)"), QStringLiteral("Page %d"), QStringLiteral("%n OCR page(s)"),
                             QStringLiteral("Saved %@"), QStringLiteral("Processed")};
    context.onProgress = [](double) {};
    context.outputLocations = OutputLocations::system();
    context.placedOutputs = std::make_shared<PlacedOutputs>();

    // The result if the work fails or yields no file: the input itself at its own size, which the
    // report shows as a change of 0 bytes.
    CorpusRunState state{corpusCase.inputPath, inputBytes, false};
    const QUrl input = QUrl::fromLocalFile(corpusCase.inputPath);
    // The lambda holds references to state, context and input, all locals of this function, so the
    // function must not return before the work is done.
    QFuture<void> work = runComputing([&] {
        if (const auto* optimization = std::get_if<ImageOptimization>(&corpusCase.op)) {
            const std::expected<ImageOptimization::Result, JobError> result = optimization->optimize(input, context);
            if (!result)
                return;
            // Without a URL the path stays that of the input, and the later checks then read the
            // input file.
            if (result->artifact.url)
                state.outputPath = result->artifact.url->toLocalFile();
            state.outputBytes = result->optimizedBytes;
            state.alreadyOptimal = result->alreadyOptimal;
            return;
        }
        const std::expected<Artifact, JobError> artifact =
            convertImage(std::get<ImageConversion>(corpusCase.op), input, context);
        if (!artifact || !artifact->url)
            return;
        state.outputPath = artifact->url->toLocalFile();
        const QFileInfo written(state.outputPath);
        if (written.exists())
            state.outputBytes = written.size();
        state.alreadyOptimal = false;
    });
    // The limit is the largest value there is, so in practice the wait ends only when the work
    // does. The call after it makes sure of that before state is read.
    serveUntil([&] { return work.isFinished(); }, std::numeric_limits<qint64>::max());
    work.waitForFinished();
    return state;
}

QString corpusDimensions(const QString& path)
{
    QImageReader reader(path);
    // The reader takes the size from the file without decoding the pixels. A file it can't read
    // gives an invalid size and so "unknown".
    const QSize size = reader.size();
    if (!size.isValid())
        return QStringLiteral("unknown");
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

} // namespace

// Draws the window of uiMockPixel, or smooth waves with noise that stand in for a photo. The same
// arguments give the same pixels each time. An image that can't be allocated comes back null.
QImage BrimoraBenchmarkFacade::makeSyntheticCorpusImage(int width, int height, bool uiLike)
{
    QImage image(width, height, QImage::Format_RGBA8888_Premultiplied);
    if (image.isNull())
        return {};
    // This only tags the image: the values written below are meant as Display P3 and aren't
    // converted.
    image.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    quint64 s = 0x123456789abcdef0ull;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uchar*>(image.scanLine(y));
        // These two terms depend on the row alone, so they are worked out once per row and not for
        // each pixel.
        const double f = std::cos(0.011 * y);
        const double b = std::sin(0.017 * y) * 96 + 128;
        for (int x = 0; x < width; ++x) {
            uchar* pixel = row + 4 * x;
            if (uiLike) {
                const QRgb c = uiMockPixel(x, y);
                pixel[0] = uchar(qRed(c));
                pixel[1] = uchar(qGreen(c));
                pixel[2] = uchar(qBlue(c));
            } else {
                // A linear congruential step that relies on unsigned wrap-around. The noise comes
                // from high bits, because the low bits of such a generator repeat after short
                // periods.
                s = s * 6364136223846793005ull + 1442695040888963407ull;
                // Four bits less 7 give -7 to 8. The same n goes into all three channels, so the
                // noise changes brightness more than hue.
                const int n = int((s >> 56) & 15) - 7;
                // The wave spans 30 to 226, or 23 to 234 with noise, so no channel of the photo is
                // cut off by the clamp.
                pixel[0] = uchar(corpusChannel(f * std::sin(0.013 * x) * 98 + 128, n));
                pixel[1] = uchar(corpusChannel(std::cos(0.009 * (x + y)) * 92 + 128, n));
                pixel[2] = uchar(corpusChannel(b, n));
            }
            // Fully opaque, so the premultiplied format holds the colours unchanged.
            pixel[3] = 255;
        }
    }
    return image;
}

// Encodes in memory, adds properties and thumbnail to the encoded bytes and then writes the file
// in one go. Returns false if the encoding or the write fails. Without a quality the encoder's
// default applies.
bool BrimoraBenchmarkFacade::writeCorpusFixture(const QImage& image, const QByteArray& format,
                                                std::optional<double> quality, bool embedThumbnail,
                                                bool includeMetadata, const QString& path)
{
    QImage picture = image;
    const bool png = format == "png";
    // PNG text has to be set on the picture before encoding. It comes on top of the metadata block
    // that both formats get afterwards.
    if (includeMetadata && png) {
        picture.setText(QStringLiteral("Author"), QStringLiteral("Brimora Bench"));
        picture.setText(QStringLiteral("Software"), QStringLiteral("FixtureGen"));
        picture.setText(QStringLiteral("Description"), QStringLiteral("C2PA trainedAlgorithmicMedia benchmark payload"));
    }
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // Rounded, not cut: 0.29 * 100 is slightly under 29 in floating point and would end up as 28.
    if (quality)
        writer.setQuality(int(std::lround(*quality * 100)));
    if (!writer.write(picture))
        return false;
    QByteArray thumbnail;
    if (embedThumbnail) {
        QBuffer small(&thumbnail);
        small.open(QIODevice::WriteOnly);
        // Fits the picture into 160 x 160 and keeps its shape, so 1440 x 900 would become 160 x
        // 100. RGB888 drops the alpha channel, which JPEG can't hold.
        QImageWriter(&small, "jpeg").write(
            image.scaled(160, 160, Qt::KeepAspectRatio, Qt::SmoothTransformation).convertedTo(QImage::Format_RGB888));
    }
    // With a thumbnail but no metadata wanted, an empty block goes in beside it. With neither, the
    // encoder's bytes are written as they are.
    if (includeMetadata || !thumbnail.isEmpty())
        encoded = withImageProperties(encoded, includeMetadata ? corpusMetadataBlock() : ImageProperties{}, {}, thumbnail);
    return writeFileAtomically(path, encoded).has_value();
}

// Chooses the parser by the file's suffix, not by its content. Only PNG and JPEG are looked into,
// so 0 for another format says nothing about its profile.
int BrimoraBenchmarkFacade::embeddedICCByteCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray data = file.readAll();
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("png"))
        return pngICCBytes(data);
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
        return jpegICCBytes(data);
    return 0;
}

QList<BrimoraBenchmarkFacade::ImageCorpusCaseResult>
BrimoraBenchmarkFacade::runImageCorpusBenchmark(const QString& realRetinaPNGPath, int iterations)
{
    const std::expected<QString, QString> privateFolder = PrivateFolder::path();
    // The random part keeps two runs at the same time out of each other's folders.
    const QString folder = (privateFolder ? *privateFolder : QDir::tempPath()) + QStringLiteral("/brimora-qel2-corpus-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString inputs = folder + QStringLiteral("/inputs");
    const QString outputs = folder + QStringLiteral("/outputs");
    QDir().mkpath(inputs);
    QDir().mkpath(outputs);
    // Its destructor deletes the folder on each way out of the function, the early return for a
    // null picture included.
    struct RemoveCorpusFolder {
        QString path;
        ~RemoveCorpusFolder() { QDir(path).removeRecursively(); }
    } removeAtEnd{folder};

    const QImage photo = makeSyntheticCorpusImage(1024, 1024, false);
    const QImage ui = makeSyntheticCorpusImage(1440, 900, true);
    if (photo.isNull() || ui.isNull())
        return {};
    const QString photoPNG = inputs + QStringLiteral("/photo_1024_p3.png");
    const QString uiPNG = inputs + QStringLiteral("/ui_1440_p3.png");
    const QString photoJPEG = inputs + QStringLiteral("/photo_1024_p3_meta.jpg");
    // The results aren't checked here: a fixture that was never written fails the isFile test in
    // the loop and its cases are left out.
    writeCorpusFixture(photo, "png", std::nullopt, false, true, photoPNG);
    writeCorpusFixture(ui, "png", std::nullopt, false, true, uiPNG);
    writeCorpusFixture(photo, "jpeg", 0.92, true, true, photoJPEG);

    const ImageOptimization lossless{ImageOptimization::Mode::losslessPNG, 0.78, true};
    const ImageOptimization smaller{ImageOptimization::Mode::smallerJPEG, 0.8, true};
    const ImageConversion tiff{ImageConversion::Format::tiff, 0.85, std::nullopt, false};
    const QList<CorpusCase> corpus{
        {QStringLiteral("photo_png_1024_p3"), QStringLiteral("Optimize losslessPNG"), photoPNG, lossless},
        {QStringLiteral("ui_png_1440_p3"), QStringLiteral("Optimize losslessPNG"), uiPNG, lossless},
        {QStringLiteral("real_retina_vx318_png"), QStringLiteral("Optimize losslessPNG"), realRetinaPNGPath, lossless},
        {QStringLiteral("photo_jpeg_1024_p3_meta"), QStringLiteral("Optimize smallerJPEG (q=0.80)"), photoJPEG, smaller},
        {QStringLiteral("photo_tiff_1024_convert"), QStringLiteral("Convert TIFF (keepMetadata=false)"), photoPNG, tiff},
    };
    // At least one run, so that samples is never empty when the mean divides by its size.
    const int runs = std::max(iterations, 1);

    QList<ImageCorpusCaseResult> results;
    for (const CorpusCase& corpusCase : corpus) {
        // Also passes over the real screenshot when no path was given, so there can be fewer
        // results than cases.
        if (corpusCase.inputPath.isEmpty() || !QFileInfo(corpusCase.inputPath).isFile())
            continue;
        ImageCorpusCaseResult result;
        result.name = corpusCase.name;
        result.kind = corpusCase.kind;
        result.inputBytes = corpusFileSize(corpusCase.inputPath);
        result.inputMetadataItems = auditImageMetadata(corpusCase.inputPath).itemCount;
        result.dimensions = corpusDimensions(corpusCase.inputPath);
        // An untimed run first, so that one-time costs such as loading plugins and filling caches
        // stay out of the samples.
        runCorpusCaseOnce(corpusCase, result.inputBytes, outputs);

        CorpusRunState last;
        std::vector<double> samples;
        for (int run = 0; run < runs; ++run) {
            // Each run starts with an empty folder, so earlier outputs can't affect the name or
            // the size of the new one. The clearing happens before the clock starts.
            QDir(outputs).removeRecursively();
            QDir().mkpath(outputs);
            const auto t0 = std::chrono::steady_clock::now();
            last = runCorpusCaseOnce(corpusCase, result.inputBytes, outputs);
            const auto t1 = std::chrono::steady_clock::now();
            samples.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        result.wallSamplesMs = QList<double>(samples.begin(), samples.end());
        result.wallP50Ms = peertiming::median(samples);
        result.wallMeanMs = std::accumulate(samples.begin(), samples.end(), 0.0) / double(samples.size());
        result.outputBytes = last.outputBytes;
        result.alreadyOptimal = last.alreadyOptimal;

        // This and the checks below read the last run's file, so they must come before the next
        // case empties the folder.
        const MetadataAuditReport residual = auditImageMetadata(last.outputPath);
        result.residualMetadataItems = residual.itemCount;
        for (MetadataCategory category : residual.categories)
            result.residualMetadataCategories.append(toString(category));
        // Sorted so that the list reads the same whatever order the audit found the categories in.
        result.residualMetadataCategories.sort();
        result.embeddedICCBytes = embeddedICCByteCount(last.outputPath);
        QImageReader reader(last.outputPath);
        result.hasEmbeddedThumbnail = reader.imageCount() >= 2;
        const QImage decoded = reader.read();
        // Both a missing profile and one without a description end up as "none".
        const QString description = decoded.colorSpace().isValid() ? decoded.colorSpace().description() : QString();
        result.profileName = description.isEmpty() ? QStringLiteral("none") : description;

        result.deltaBytes = result.outputBytes - result.inputBytes;
        // Negative when the output is smaller: 200000 bytes in and 150000 out give -50000 and -25
        // percent. An empty input reports 0 instead of dividing by zero.
        result.deltaPercent = result.inputBytes < 1 ? 0 : double(result.deltaBytes) / double(result.inputBytes) * 100;
        results.append(result);
    }
    return results;
}

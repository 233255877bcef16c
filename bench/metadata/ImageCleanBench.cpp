// imageClean: "-clean" copies of 200 camera-style JPEGs (EXIF, GPS, XMP, IPTC and
// a comment, upright) against `exiftool -all= -o DIR/` over the same files.

#include "BenchRegistry.h"
#include "PeerTiming.h"

#include "framework/jobs/JobContext.h"
#include "tools/metadata/ImageMetadataCleaner.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// The file names run from DSCF1000 to DSCF1199 with this count. The registered description spells
// out 200 separately, so change both together.
constexpr int fileCount = 200;

// Everything is computed from the index, so each run of the bench draws the same pictures. The
// background hue steps by 37 degrees, which does not repeat within 200 photos. An ellipse may
// reach past the right edge, where the painter clips it.
QImage photo(int index)
{
    QImage image(1024, 768, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(index * 37 % 360, 60, 220));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 12; ++i) {
        painter.setBrush(QColor::fromHsv((index * 53 + i * 29) % 360, 180, 170));
        painter.drawEllipse(QRect((i * 83 + index * 7) % 900, (i * 61) % 640, 120 + i * 6, 90 + i * 4));
    }
    return image;
}

QByteArray jpeg(const QImage& image)
{
    // Encoded in memory rather than straight to disk, because writePhotos splices the metadata
    // into the bytes before saving them.
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return data;
}

// The segments exiftool wrote before the frame header of a JPEG it tagged.
QByteArray metadataSegments(const QByteArray& data)
{
    QByteArray kept;
    // Starts after the two-byte start-of-image marker and needs four bytes for a marker and its
    // length. Data that is too short, or a byte other than 0xff where a marker is due, ends the
    // walk with what was kept so far.
    for (qsizetype at = 2; at + 4 <= data.size() && uchar(data[at]) == 0xff;) {
        const uchar marker = uchar(data[at + 1]);
        // Stops at the scan data or at a baseline or progressive frame header; the metadata sits
        // before these.
        if (marker == 0xda || marker == 0xc0 || marker == 0xc2)
            break;
        // The big-endian length counts its own two bytes but not the marker. With at = 2 and
        // length bytes 00 10, end is 2 + 2 + 16 = 20, so 18 bytes belong to the segment. Even a
        // zero length moves the walk on by two.
        const qsizetype end = at + 2 + (uchar(data[at + 2]) << 8 | uchar(data[at + 3]));
        // APP1 carries EXIF and XMP, APP13 carries IPTC, and 0xfe is a comment. Other segments,
        // such as the quantisation tables, are passed over because each generated photo has its
        // own.
        if (marker == 0xe1 || marker == 0xed || marker == 0xfe)
            kept += data.mid(at, end - at);
        at = end;
    }
    return kept;
}

// One template tagged by exiftool; its segments go into every generated photo.
bool writePhotos(const QDir& folder, QList<QUrl>& inputs)
{
    // Tagging one template takes a single exiftool run instead of one for each photo.
    const QString templatePath = folder.filePath(QStringLiteral("template.jpg"));
    if (!photo(0).save(templatePath, "JPEG", 90))
        return false;
    // The # after Orientation makes exiftool take 1 as the raw value, which means upright. Without
    // -overwrite_original it would leave a backup of the template in the photo folder.
    const QStringList camera{
        QStringLiteral("-Make=Fujifilm"), QStringLiteral("-Model=X-T5"), QStringLiteral("-Software=Camera 1.2"),
        QStringLiteral("-Orientation#=1"), QStringLiteral("-DateTimeOriginal=2024:05:06 07:08:09"),
        QStringLiteral("-ExposureTime=1/250"), QStringLiteral("-FNumber=5.6"), QStringLiteral("-ISO=200"),
        QStringLiteral("-FocalLength=35"), QStringLiteral("-LensModel=XF35mmF1.4 R"),
        QStringLiteral("-SerialNumber=12345"), QStringLiteral("-Artist=Ann"), QStringLiteral("-GPSLatitude=48.85"),
        QStringLiteral("-GPSLatitudeRef=N"), QStringLiteral("-GPSLongitude=2.35"), QStringLiteral("-GPSLongitudeRef=E"),
        QStringLiteral("-GPSAltitude=35"), QStringLiteral("-XMP-dc:Title=Street"), QStringLiteral("-IPTC:Keywords=city"),
        QStringLiteral("-Comment=evening walk"), QStringLiteral("-overwrite_original"), QStringLiteral("-q"),
        templatePath};
    if (!peertiming::runPeer(QStringLiteral("exiftool"), camera))
        return false;
    QFile templateFile(templatePath);
    const QByteArray segments = templateFile.open(QIODevice::ReadOnly) ? metadataSegments(templateFile.readAll())
                                                                       : QByteArray();
    templateFile.close();
    QFile::remove(templatePath);
    // No segments means there would be nothing to strip, so the set-up fails here instead of
    // timing plain copies.
    if (segments.isEmpty())
        return false;
    for (int i = 0; i < fileCount; ++i) {
        const QString path = folder.filePath(QStringLiteral("DSCF%1.jpg").arg(1000 + i));
        QFile file(path);
        // Offset 2 is directly behind the start-of-image marker, ahead of the photo's own
        // segments.
        const QByteArray data = jpeg(photo(i)).insert(2, segments);
        // A short write counts as failure. inputs may then be partly filled, and the caller gives
        // up without using it.
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            return false;
        inputs << QUrl::fromLocalFile(path);
    }
    return true;
}

// Deletes everything under the path, so pass only folders the bench owns. A folder that does not
// exist yet counts as removed, which lets the first round pass.
bool emptyFolder(const QString& path)
{
    QDir folder(path);
    return folder.removeRecursively() && QDir().mkpath(path);
}

// Clean copies of every input into the context's folder, one after another.
bool cleanAll(const QList<QUrl>& inputs, const JobContext& context, qint64& savedBytes)
{
    // Reset on each call, so the total is that of one round and does not grow with the number of
    // rounds.
    savedBytes = 0;
    for (const QUrl& input : inputs) {
        const auto result = cleanImageMetadata(input, context);
        // An input reported as already clean fails the round too, since every photo was given
        // metadata to remove.
        if (!result || result->alreadyClean)
            return false;
        savedBytes += result->originalBytes - result->cleanedBytes;
    }
    return true;
}

JobContext contextInto(const QString& folder)
{
    // The custom destination sends the copies to the given folder, keeping the inputs untouched
    // for the next round.
    JobContext context;
    context.outputLocations = OutputLocations::system();
    context.outputPolicy.destination = OutputDestination::customFolder(QUrl::fromLocalFile(folder));
    return context;
}

// The whole command: clean copies of FILES… into DIR, as the peer's run does.
int cleanOnce(const QStringList& arguments)
{
    // The first argument is the output folder and the rest are files; mid(1) of an empty list is
    // simply empty.
    QList<QUrl> inputs;
    for (const QString& path : arguments.mid(1))
        inputs << QUrl::fromLocalFile(path);
    qint64 savedBytes = 0;
    // The emptiness check comes first so that arguments[0] is read only when it exists. A folder
    // without files succeeds with nothing done.
    return !arguments.isEmpty() && cleanAll(inputs, contextInto(arguments[0]), savedBytes) ? 0 : 1;
}

int imageClean(const QStringList& arguments)
{
    // Handled before any set-up, because this is the branch the bench's own child process takes:
    // it must clean the files it was given, not generate photos and start rounds again.
    if (const qsizetype once = arguments.indexOf(QStringLiteral("--once")); once >= 0)
        return cleanOnce(arguments.mid(once + 1));
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int runs = peertiming::runsFrom(arguments, 5);
    QTemporaryDir dir;
    const QString inputFolder = dir.filePath(QStringLiteral("photos"));
    const QString ourFolder = dir.filePath(QStringLiteral("ours"));
    const QString wholeFolder = dir.filePath(QStringLiteral("ours-whole"));
    const QString peerFolder = dir.filePath(QStringLiteral("peer"));
    QList<QUrl> inputs;
    // The order matters: the photo folder must exist before writePhotos saves into it.
    if (!dir.isValid() || !QDir().mkpath(inputFolder) || !writePhotos(QDir(inputFolder), inputs)) {
        err << "imageClean: could not generate the photos (is exiftool installed? bench/install-peers)\n";
        return 1;
    }
    QStringList files;
    for (const QUrl& input : inputs)
        files << input.toLocalFile();

    const JobContext context = contextInto(ourFolder);
    qint64 savedBytes = 0;
    // savedBytes is captured by reference, so after the rounds it holds the total of the last one,
    // which the summary prints.
    const auto oursRound = [&] { return emptyFolder(ourFolder) && cleanAll(inputs, context, savedBytes); };
    // Runs the same cleaning as a separate process, start-up included, which is the fair match for
    // launching exiftool. The folder is created beforehand by emptyFolder.
    const auto oursWhole = peertiming::selfCommand(QStringList{QStringLiteral("imageClean"), QStringLiteral("--once"),
                                                               wholeFolder} + files);
    const auto oursWholeRound = [&] { return emptyFolder(wholeFolder) && oursWhole(); };
    // The trailing slash makes exiftool treat the name as a folder and create it when it is
    // absent.
    const QStringList peerArguments = QStringList{QStringLiteral("-all="), QStringLiteral("-q"), QStringLiteral("-o"),
                                                  peerFolder + QLatin1Char('/')} + files;
    const auto peerRound = [&] {
        // The last round's copies have to go first, because exiftool does not overwrite existing
        // files given through -o.
        return QDir(peerFolder).removeRecursively() && peertiming::runPeer(QStringLiteral("exiftool"), peerArguments);
    };
    const peertiming::Rounds t = peertiming::interleavedWithWhole(runs, oursRound, oursWholeRound, peerRound);
    out << "files: " << inputs.size() << " camera-style 1024x768 JPEGs (upright), " << runs
        << " rounds, ours and the peer in turns; " << savedBytes << " bytes removed by ours\n";
    return peertiming::printRounds(out, t, QStringLiteral("cleanImageMetadata, one thread"),
                                   QStringLiteral("exiftool -all= -o DIR/, one process"))
        ? 0
        : 1;
}

} // namespace

BRIMORA_BENCH(imageClean, "\"-clean\" copies of 200 camera-style JPEGs against exiftool -all= -o DIR/", imageClean);

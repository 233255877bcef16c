// metadataAudit: the image metadata audit of 500 generated JPEG and PNG files
// (camera-style EXIF, GPS, XMP, IPTC, text chunks) against one
// `exiftool -fast2 -a -G1 -q` run over the same files.

#include "BenchRegistry.h"
#include "PeerTiming.h"

#include "imaging/BigEndian.h"
#include "tools/metadata/ImageMetadataAudit.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// Times auditImageMetadata, called on one path after another, against a single exiftool process
// given the whole folder. writeFiles has exiftool tag two templates, cuts out their metadata bytes
// and splices them into freshly encoded pictures, so hundreds of tagged files cost two tagging
// runs. The files live in a temporary folder that must outlast the rounds, and nothing but the
// listed files may be in it when the peer scans it. Each round overwrites the counters it shares
// with the report, so the printed counts describe the last round and the times are medians.
constexpr int fileCount = 500;

QImage picture(int index)
{
    // Sizes run from 320x240 to 336x252; index 20 gives 323x247, since 20 % 17 is 3 and 20 % 13 is
    // 7. The two periods share no factor, so a size pair comes back after 221 pictures.
    QImage image(320 + index % 17, 240 + index % 13, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(index * 37 % 360, 80, 230));
    QPainter painter(&image);
    painter.setBrush(QColor::fromHsv(index * 53 % 360, 200, 160));
    painter.drawEllipse(QRect(20 + index % 40, 20, 200, 150));
    return image;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 88);
    return data;
}

bool exiftool(const QString& path, QStringList arguments)
{
    // The path goes last, after the tag assignments. Without -overwrite_original exiftool would
    // leave a backup of each template in the folder, which the removal of the templates does not
    // cover.
    arguments << QStringLiteral("-overwrite_original") << QStringLiteral("-q") << path;
    return peertiming::runPeer(QStringLiteral("exiftool"), arguments).has_value();
}

// The APP1 and APP13 segments of a JPEG, as they stand.
QByteArray jpegMetadataSegments(const QByteArray& data)
{
    QByteArray kept;
    // Starts after the two-byte start marker and needs four readable bytes for a marker and its
    // length. Data that is too short, an unreadable template included, gives an empty result.
    for (qsizetype at = 2; at + 4 <= data.size() && uchar(data[at]) == 0xff;) {
        const uchar marker = uchar(data[at + 1]);
        // Compressed image data follows the start of scan, and it is not divided into segments
        // with lengths, so the walk has to end here.
        if (marker == 0xda)
            break;
        // The stored length counts its own two bytes but not the two of the marker. A segment at
        // 20 with length bytes 01 10 (272) ends at 20 + 2 + 272 = 294. Even a length of zero moves
        // the walk forward by two.
        const qsizetype end = at + 2 + (uchar(data[at + 2]) << 8 | uchar(data[at + 3]));
        if (marker == 0xe1 || marker == 0xed)
            kept += data.mid(at, end - at);
        at = end;
    }
    return kept;
}

// The text, EXIF and time chunks of a PNG, as they stand.
QByteArray pngMetadataChunks(const QByteArray& data)
{
    QByteArray kept;
    // Skips the eight-byte signature. Twelve bytes are the smallest chunk: length, type and
    // checksum of four bytes each, with no data.
    for (qsizetype at = 8; at + 12 <= data.size();) {
        // The length field counts the data alone, so the other twelve bytes are added: a tIME
        // chunk with 7 bytes of data takes 19.
        const qsizetype end = at + 12 + qsizetype(bigEndian32(data, at));
        const QByteArray type = data.mid(at + 4, 4);
        // Chunks are kept whole with their checksums, which cover type and data but not the
        // position, so they stay valid in another file.
        if (type == "tEXt" || type == "iTXt" || type == "zTXt" || type == "eXIf" || type == "tIME")
            kept += data.mid(at, end - at);
        at = end;
    }
    return kept;
}

// One file of each kind tagged by exiftool; their metadata goes into every
// generated file, whose pixels differ.
bool writeFiles(const QDir& folder, QStringList& paths)
{
    const QString jpegTemplate = folder.filePath(QStringLiteral("template.jpg"));
    const QString pngTemplate = folder.filePath(QStringLiteral("template.png"));
    if (!picture(0).save(jpegTemplate, "JPEG") || !picture(0).save(pngTemplate, "PNG"))
        return false;
    const QStringList camera{
        QStringLiteral("-Make=Fujifilm"), QStringLiteral("-Model=X-T5"), QStringLiteral("-Software=Camera 1.2"),
        QStringLiteral("-DateTimeOriginal=2024:05:06 07:08:09"), QStringLiteral("-ExposureTime=1/250"),
        QStringLiteral("-FNumber=5.6"), QStringLiteral("-ISO=200"), QStringLiteral("-FocalLength=35"),
        QStringLiteral("-LensModel=XF35mmF1.4 R"), QStringLiteral("-SerialNumber=12345"), QStringLiteral("-Artist=Ann"),
        QStringLiteral("-GPSLatitude=48.85"), QStringLiteral("-GPSLatitudeRef=N"), QStringLiteral("-GPSLongitude=2.35"),
        QStringLiteral("-GPSLongitudeRef=E"), QStringLiteral("-GPSAltitude=35"), QStringLiteral("-XMP-dc:Title=Street"),
        QStringLiteral("-XMP-dc:Subject=city"), QStringLiteral("-XMP-dc:Subject=evening")};
    // Each format also gets tags of its own: IPTC, which lands in the APP13 segment of the JPEG,
    // and text chunks in the PNG.
    if (!exiftool(jpegTemplate, camera + QStringList{QStringLiteral("-IPTC:Keywords=city")})
        || !exiftool(pngTemplate, camera + QStringList{QStringLiteral("-PNG:Comment=evening walk"),
                                                       QStringLiteral("-PNG:Author=Ann")}))
        return false;
    const auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray jpegMetadata = jpegMetadataSegments(read(jpegTemplate));
    const QByteArray pngMetadata = pngMetadataChunks(read(pngTemplate));
    // The peer reads the whole folder while ours goes by the path list, so templates left here
    // would give exiftool two more files to read.
    QFile::remove(jpegTemplate);
    QFile::remove(pngTemplate);
    // Catches a template that could not be read as well as one without the expected metadata;
    // otherwise the benchmark would time untagged files.
    if (jpegMetadata.isEmpty() || pngMetadata.isEmpty())
        return false;
    for (int i = 0; i < fileCount; ++i) {
        const bool jpeg = i % 2 == 0;
        QByteArray data = encoded(picture(i), jpeg ? "JPEG" : "PNG");
        // Offset 2 is right behind the start marker, ahead of the segments the encoder wrote.
        if (jpeg)
            data.insert(2, jpegMetadata);
        else
            data.insert(data.size() - 12, pngMetadata);
        // Zero padding keeps names in index order: 7 becomes photo-007.png and 8 becomes
        // photo-008.jpg.
        const QString path = folder.filePath(QStringLiteral("photo-%1.%2").arg(i, 3, 10, QLatin1Char('0')).arg(jpeg ? QStringLiteral("jpg") : QStringLiteral("png")));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            return false;
        paths << path;
    }
    return true;
}

int metadataAudit(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int runs = peertiming::runsFrom(arguments, 5);
    QTemporaryDir dir;
    QStringList paths;
    if (!dir.isValid() || !writeFiles(QDir(dir.path()), paths)) {
        err << "metadataAudit: could not generate the files (is exiftool installed? bench/install-peers)\n";
        return 1;
    }
    qint64 items = 0;
    int withGps = 0;
    const auto oursRound = [&] {
        // Reset in each round; otherwise the totals would grow with the number of rounds.
        items = 0;
        withGps = 0;
        for (const QString& path : paths) {
            const MetadataAuditReport report = auditImageMetadata(path);
            items += report.itemCount;
            withGps += report.categories.contains(MetadataCategory::gps) ? 1 : 0;
        }
        return true;
    };
    qint64 peerLines = 0;
    const auto peerRound = [&] {
        // One process takes the whole folder, so the start of exiftool is paid once a round and
        // not once a file.
        const auto output = peertiming::runPeer(
            QStringLiteral("exiftool"),
            {QStringLiteral("-fast2"), QStringLiteral("-a"), QStringLiteral("-G1"), QStringLiteral("-q"), dir.path()});
        if (!output)
            return false;
        // Counts newlines in the text output, whereas ours sums itemCount, so the two printed
        // counts need not match.
        peerLines = output->count('\n');
        return true;
    };
    const auto rounds = peertiming::interleaved(runs, oursRound, peerRound);
    const auto& ours = rounds.ours;
    const auto& peer = rounds.peer;
    if (ours.empty() || peer.empty()) {
        err << "metadataAudit: a run failed\n";
        return 1;
    }
    const double oursMs = peertiming::median(ours);
    const double peerMs = peertiming::median(peer);
    out << "files: " << paths.size() << " (half JPEG, half PNG), runs: " << runs << "\n";
    out << "ours (auditImageMetadata, one thread): " << QString::number(oursMs, 'f', 1) << " ms median; "
        << items << " items, " << withGps << " files with GPS\n";
    out << "peer (exiftool -fast2 -a -G1 -q, one process): " << QString::number(peerMs, 'f', 1) << " ms median; "
        << peerLines << " lines\n";
    out << "ratio ours/peer: " << peertiming::ratioText(ours, peer) << "\n";
    return 0;
}

} // namespace

BRIMORA_BENCH(metadataAudit, "image metadata audit of 500 generated JPEG and PNG files against exiftool", metadataAudit);

// dropShelfTiles: the shelf's tile list for a drag of 5,000 generated files of
// mixed types (every file's type read, the tools matched) against
// `file --mime-type -b` over the same files.

#include "framework/ToolIDs.h"
#include "BenchRegistry.h"
#include "PeerTiming.h"

#include "navigation/ToolRegistry.h"
#include "platform/SettingsStore.h"
#include "tools/disk/pages/FreeUpSpaceTool.h"
#include "tools/dropshelf/DropShelfTiles.h"
#include "tools/dropshelf/QuickDropRepeatMemory.h"
#include "tools/pdf/studio/PDFToolModule.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWidget>

namespace {

// Used when --files is absent. Over the seven kinds this gives 715 PNG and 715 JPEG files and 714
// of each other kind.
constexpr int defaultFileCount = 5000;

// A tool that is only its description.
class BenchTool : public ToolModule {
public:
    BenchTool(QString id, QList<ContentType> accepts)
    {
        // The id is moved into the manifest first, and the title is then copied from there,
        // because the parameter no longer holds the text.
        manifest_.id = std::move(id);
        manifest_.title = manifest_.id;
        manifest_.accepts = std::move(accepts);
    }
    const ToolManifest& manifest() const override { return manifest_; }
    // There is no view to build, so this tool can be matched by its manifest but not opened.
    std::unique_ptr<QWidget> makeMainView() const override { return nullptr; }

private:
    ToolManifest manifest_;
};

// Encodes a small plain image in memory, so the bench needs no sample files; the buffer writes
// straight into the returned array.
QByteArray encoded(const char* format)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data;
}

// PNG, JPEG, PDF, MP4, MP3, text, and bytes of no kind without an extension, in turn.
QList<QUrl> makeFiles(const QDir& dir, int count)
{
    const QByteArray png = encoded("PNG");
    const QByteArray jpeg = encoded("JPG");
    const QByteArray pdf("%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n");
    const QByteArray mp4 = QByteArray::fromHex("0000001866747970") + "mp42" + QByteArray(12, '\0');
    // The length is given because the literal contains zero bytes: without it the array would end
    // at the first one and keep 4 bytes instead of 10.
    const QByteArray mp3 = QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00", 10) + QByteArray(64, '\x55');
    const QByteArray text("notes for the shelf\n");
    const QByteArray blob = QByteArray::fromHex("8f13c2d7e90a4b6155aa01fe");
    const struct {
        const char* suffix;
        // A reference to one of the arrays above, which therefore have to live as long as the
        // table does.
        const QByteArray& bytes;
    } kinds[] = {{".png", png}, {".jpg", jpeg}, {".pdf", pdf}, {".mp4", mp4}, {".mp3", mp3}, {".txt", text}, {"", blob}};
    QList<QUrl> urls;
    for (int i = 0; i < count; ++i) {
        // The index wraps over the table: file 0 is a PNG, file 6 has no extension, and file 7 is
        // a PNG again.
        const auto& kind = kinds[i % std::size(kinds)];
        const QString path = dir.filePath(QStringLiteral("file-%1%2").arg(i).arg(QLatin1String(kind.suffix)));
        QFile file(path);
        // A short write counts as a failure too. The empty list is how the caller learns of it, so
        // a partly written set is never measured.
        if (!file.open(QIODevice::WriteOnly) || file.write(kind.bytes) != kind.bytes.size())
            return {};
        urls.append(QUrl::fromLocalFile(path));
    }
    return urls;
}

// Writes the files and fills the registry before any timing, then times both sides over the same
// list and prints medians and their ratio. It returns 1 if the files could not be written or
// either side has no timings.
int dropShelfTiles(const QStringList& arguments)
{
    QTextStream out(stdout);
    const int runs = peertiming::runsFrom(arguments, 5);
    const int count = int(peertiming::numberAfter(arguments, QStringLiteral("--files"), defaultFileCount));
    // Holds the generated files and the settings file, and removes them when the bench returns.
    QTemporaryDir dir;
    const QList<QUrl> urls = makeFiles(QDir(dir.path()), count);
    if (urls.isEmpty()) {
        out << "could not write the files\n";
        return 1;
    }

    ToolRegistry registry;
    registry.install(std::make_shared<BenchTool>(ToolID::convertImages, QList{ContentType::image()}));
    registry.install(std::make_shared<BenchTool>(ToolID::removeBackground, QList{ContentType::image()}));
    registry.install(std::make_shared<BenchTool>(ToolID::screenshot, QList{ContentType::image()}));
    registry.install(
        std::make_shared<BenchTool>(ToolID::convertVideo, QList{ContentType::movie(), ContentType::audio()}));
    registry.install(std::make_shared<PDFToolModule>());
    registry.install(std::make_shared<FreeUpSpaceTool>());
    SettingsStore settings(dir.filePath(QStringLiteral("bench.conf")));
    // Backed by a settings file in the new folder, so repeats remembered on the user's machine do
    // not affect the tiles.
    const QuickDropRepeatMemory memory(settings);

    // Overwritten by each round, so the figure printed at the end comes from the last one.
    int tiles = 0;
    const auto oursRound = [&] {
        tiles = int(dropShelfTileList(registry.modules(), urls, memory, 0).size());
        // A list without tiles fails the round, so a shelf that matched nothing is not reported as
        // a fast one.
        return tiles > 0;
    };
    // All paths go on one command line, so each round pays for one process start however many
    // files there are. The system's limit on argument size therefore bounds --files.
    QStringList paths = {QStringLiteral("--mime-type"), QStringLiteral("-b")};
    for (const QUrl& url : urls)
        paths.append(url.toLocalFile());
    int typed = 0;
    const auto peerRound = [&] {
        const std::optional<QByteArray> output = peertiming::runPeer(QStringLiteral("file"), paths);
        // With -b the peer prints one line per file, so the newline count shows how many it typed:
        // 5,000 files should give 5,000. It is printed for comparison and does not decide whether
        // the round passes.
        typed = output ? int(output->count('\n')) : 0;
        return output.has_value();
    };
    const auto rounds = peertiming::interleaved(runs, oursRound, peerRound);
    const auto& ours = rounds.ours;
    const auto& peer = rounds.peer;
    // Checked before the medians, which need at least one timing from each side.
    if (ours.empty() || peer.empty()) {
        out << "a run failed (is `file` installed? bench/install-peers)\n";
        return 1;
    }
    const double oursMs = peertiming::median(ours);
    const double peerMs = peertiming::median(peer);
    out << "files: " << urls.size() << " (PNG, JPEG, PDF, MP4, MP3, text, unknown in turn), runs: " << runs << "\n";
    out << "ours (tile list): " << QString::number(oursMs, 'f', 1) << " ms median, " << tiles << " tiles\n";
    out << "peer (file --mime-type -b, one process): " << QString::number(peerMs, 'f', 1) << " ms median, " << typed
        << " types\n";
    // Takes the timings of the rounds themselves, not the two medians printed above.
    out << "ratio ours/peer: " << peertiming::ratioText(ours, peer) << "\n";
    return 0;
}

} // namespace

BRIMORA_BENCH(dropShelfTiles, "drop shelf tile list of 5,000 mixed files against file --mime-type", dropShelfTiles);

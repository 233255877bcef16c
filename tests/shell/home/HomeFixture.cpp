/*
 * Supplies the home tests with a fixed set of tool descriptions and with small sample files.
 * installTwelveTools fills a registry with tools built by describe(), and the HomeFixture methods
 * each create one item in the fixture's temporary directory and return its local file URL. The GIF
 * and WAV are assembled here byte by byte and saved by write(); the other kinds come from the
 * shared Fixtures helpers.
 */
#include "HomeFixture.h"

#include "support/TestTools.h"
#include "support/Fixtures.h"

#include <QFile>

namespace {

// Builds a manifest from literals. They are read as Latin-1, so a title with characters beyond
// that would come out garbled. The summary is derived from the title: "Displays" gives "Displays
// summary".
ToolManifest describe(const char* id, const char* title, ToolCategory category, QList<ContentType> accepts)
{
    ToolManifest manifest;
    manifest.id = QString::fromLatin1(id);
    manifest.title = QString::fromLatin1(title);
    manifest.summary = manifest.title + QStringLiteral(" summary");
    manifest.category = category;
    manifest.symbol = QStringLiteral("photo.fill");
    manifest.accepts = std::move(accepts);
    dressAsShippedTool(manifest);
    return manifest;
}

QUrl write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    // WriteOnly truncates, so a second call with the same name replaces the first file. The file
    // is closed when this object goes out of scope, so the bytes are flushed before the caller
    // uses the URL.
    QFile file(dir.filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return QUrl::fromLocalFile(file.fileName());
}

} // namespace

void installTwelveTools(ToolRegistry& registry, const QStringList& onlyIDs)
{
    const ContentType image = ContentType::image();
    const ContentType movie = ContentType::movie();
    // Tests compare against these ids, titles and accepted types. images.optimize lists four
    // concrete types where its neighbours take the general image type, and a tool with an empty
    // list declares no file type at all.
    const QList<ToolManifest> tools{
        describe("video.record-screen", "Record Screen", ToolCategory::screen, {movie}),
        describe("images.screenshot", "Screenshots & OCR", ToolCategory::screen, {image}),
        describe("screen.displays", "Displays", ToolCategory::screen, {}),
        describe("images.remove-background", "Remove Background", ToolCategory::media, {image}),
        describe("images.convert", "Convert Images", ToolCategory::media, {image}),
        describe("images.optimize", "Optimize Images", ToolCategory::media,
                 {ContentType(QStringLiteral("image/png")), ContentType(QStringLiteral("image/jpeg")),
                  ContentType(QStringLiteral("image/heic")), ContentType(QStringLiteral("image/tiff"))}),
        describe("video.convert-video", "Video Studio", ToolCategory::media, {movie, ContentType::audio()}),
        describe("windows.window-manager", "Window Manager", ToolCategory::windows, {}),
        describe("files.clipboard-manager", "Clipboard Manager", ToolCategory::files, {}),
        describe("files.finder-cut-paste", "Cut & Paste Files", ToolCategory::files, {}),
        describe("files.free-up-space", "Free Up Space", ToolCategory::files, {ContentType::folder()}),
        describe("files.pdf-studio", "PDF Studio", ToolCategory::files, {ContentType::pdf()}),
    };
    // Installed last to first: the registry puts them in its own order.
    for (auto it = tools.rbegin(); it != tools.rend(); ++it) {
        // An empty filter lets every tool in; otherwise the id must match exactly, and a filter
        // entry that matches no tool has no effect.
        if (onlyIDs.isEmpty() || onlyIDs.contains(it->id))
            registry.install(std::make_shared<DescribedTool>(*it));
    }
}

QUrl HomeFixture::png(const QString& name) const { return QUrl::fromLocalFile(Fixtures::png(files.path(), name)); }

QUrl HomeFixture::gif(const QString& name) const
{
    // One transparent pixel.
    static const char bytes[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff\x21\xf9\x04\x01\x00"
                                "\x00\x00\x00\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b";
    // The length is given because the data contains zero bytes, at which a plain C string would
    // end; the -1 drops the terminator the literal adds.
    return write(files, name, QByteArray(bytes, sizeof bytes - 1));
}

QUrl HomeFixture::mp4(const QString& name) const { return QUrl::fromLocalFile(Fixtures::mp4(files.path(), name)); }

QUrl HomeFixture::wav(const QString& name) const
{
    // A RIFF/WAVE header of 16-bit mono at 8 kHz, with a few silent samples.
    QByteArray bytes("RIFF");
    // RIFF numbers are little-endian whatever the host: 8000 (0x1F40) is written as 40 1F 00 00.
    const auto le32 = [&bytes](quint32 v) {
        for (int i = 0; i < 4; ++i)
            bytes.append(char((v >> (8 * i)) & 0xff));
    };
    const auto le16 = [&bytes](quint16 v) {
        bytes.append(char(v & 0xff));
        bytes.append(char(v >> 8));
    };
    const quint32 samples = 64;
    // The size of all that follows this field: 4 for "WAVE", 24 for the format chunk, 8 for the
    // data chunk's header and 128 of samples, 164 in all. Changing the header's layout means
    // changing the 36.
    le32(36 + samples * 2);
    bytes.append("WAVEfmt ");
    // The format chunk's body is 16 bytes: PCM (1), one channel, 8000 samples a second, 16000
    // bytes a second (8000 × 2), 2 bytes a frame, 16 bits a sample. These depend on each other, so
    // change them together.
    le32(16);
    le16(1);
    le16(1);
    le32(8000);
    le32(16000);
    le16(2);
    le16(16);
    bytes.append("data");
    // 64 samples of 2 bytes make 128 bytes, 8 ms of sound. The count must equal what is appended
    // next; zero is silence in signed 16-bit samples.
    le32(samples * 2);
    bytes.append(QByteArray(int(samples * 2), '\0'));
    return write(files, name, bytes);
}

QUrl HomeFixture::pdf(const QString& name) const { return QUrl::fromLocalFile(Fixtures::pdf(files.path(), name)); }

QUrl HomeFixture::text(const QString& name) const { return QUrl::fromLocalFile(Fixtures::text(files.path(), name)); }

QUrl HomeFixture::folder(const QString& name) const
{
    return QUrl::fromLocalFile(Fixtures::folder(files.path(), name));
}

// Reading a drag as Qt hands it over: local files first, then image data and
// web images (HTML and addresses as browsers send them, UTF-16 included).
#include "ui/drops/DragContents.h"

#include <QMimeData>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace DragContentsTestFile {

namespace {

// The units are copied in the machine's own byte order, while the mark FF FE declares
// little-endian, so the two agree on a little-endian host. The size counts 16-bit units, hence the
// factor of two.
QByteArray utf16(const QString& text, bool withMark)
{
    QByteArray bytes = withMark ? QByteArray("\xff\xfe", 2) : QByteArray();
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

QString touch(const QTemporaryDir& dir, const QString& name)
{
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write("x");
    return file.fileName();
}

} // namespace

TEST(DragContents, LocalFilesWinOverEverythingElseWhileTheyExist)
{
    QTemporaryDir dir;
    const QString photo = touch(dir, QStringLiteral("photo.png"));
    QMimeData mime;
    // Four addresses go in and two come out: the "/./" spelling is the same photo and counts once,
    // the directory counts as a local file, and the web address is dropped.
    mime.setUrls({QUrl::fromLocalFile(photo), QUrl::fromLocalFile(dir.path() + QStringLiteral("/./photo.png")),
                  QUrl::fromLocalFile(dir.path()), QUrl(QStringLiteral("https://example.com/x.png"))});
    mime.setHtml(QStringLiteral("<img src=\"https://example.com/x.png\">"));
    DroppedFileURLs read = readDroppedFileURLs(mime);
    EXPECT_EQ(read.fileURLs, (QList<QUrl>{QUrl::fromLocalFile(photo), QUrl::fromLocalFile(dir.path())}));
    // The HTML does hold a web image, but it is not reported while a local file exists.
    EXPECT_FALSE(read.hasMediaContent);

    // Gone files leave the other contents to decide.
    QFile::remove(photo);
    // Only the address list is replaced. The HTML set earlier is still there and supplies x.png.
    mime.setUrls({QUrl::fromLocalFile(photo)});
    read = readDroppedFileURLs(mime);
    EXPECT_TRUE(read.fileURLs.isEmpty());
    EXPECT_TRUE(read.hasMediaContent);
    EXPECT_EQ(read.suggestedName, QStringLiteral("x.png"));
}

TEST(DragContents, TextAndFilePromisesAloneOfferNothing)
{
    QMimeData text;
    text.setText(QStringLiteral("https://example.com/cat.png"));
    QMimeData promise;
    // These formats only promise a file: they carry a name or an address, and neither is taken as
    // an image.
    promise.setData(QStringLiteral("XdndDirectSave0"), "cat.png");
    promise.setData(QStringLiteral("application/x-moz-file-promise-url"), "https://example.com/cat");
    QMimeData selection;
    // Words beside the image make this a text selection. The link in the next line does not change
    // that, although a link to an image on its own is accepted in TheLinkTitleNamesTheImage.
    selection.setHtml(QStringLiteral("<p>Some words <img src=\"https://example.com/cat.png\"></p>"));
    selection.setData(QStringLiteral("text/x-moz-url"), utf16(QStringLiteral("https://example.com/cat.png\nCat"), false));
    for (const QMimeData* mime : {&text, &promise, &selection}) {
        const DroppedFileURLs read = readDroppedFileURLs(*mime);
        EXPECT_TRUE(read.fileURLs.isEmpty());
        EXPECT_FALSE(read.hasMediaContent);
        EXPECT_TRUE(gatherDropPayload(*mime, std::nullopt).isEmpty());
    }
}

TEST(DragContents, ReadsBrowserTextInUTF8AndUTF16)
{
    EXPECT_EQ(decodeDragText(utf16(QStringLiteral("<img src=a>"), true)), QStringLiteral("<img src=a>"));
    // Without a mark the UTF-16 form must be recognised from the bytes themselves; the accented
    // letter shows that it is decoded, not just stripped of zeros.
    EXPECT_EQ(decodeDragText(utf16(QStringLiteral("https://x/\nT\u00edtulo"), false)), QStringLiteral("https://x/\nT\u00edtulo"));
    // Big-endian: after the mark FE FF come 00 3C and 00 62. The literal is split because "b" is a
    // hex digit and would otherwise become part of the escape.
    EXPECT_EQ(decodeDragText(QByteArray("\xfe\xff\x00<\x00" "b", 6)), QStringLiteral("<b"));
    // The sixth byte is a closing zero, which must not end up in the text.
    EXPECT_EQ(decodeDragText(QByteArray("caf\xc3\xa9\0", 6)), QString::fromUtf8("caf\xc3\xa9"));

    QMimeData mime;
    // The address ends in "p" without an extension, so the img tag alone marks it as an image, and
    // its alt text gives the name.
    mime.setData(QStringLiteral("text/html"), utf16(QStringLiteral("<meta charset=utf-8><img src=\"https://example.com/p\" alt=\"Cat\">"), true));
    const DroppedFileURLs read = readDroppedFileURLs(mime);
    EXPECT_TRUE(read.hasMediaContent);
    EXPECT_EQ(read.suggestedName, QStringLiteral("Cat"));
    const DropPayload payload = gatherDropPayload(mime, read.suggestedName);
    ASSERT_TRUE(payload.webImage && payload.webImage->asRemoteURL());
    EXPECT_EQ(payload.webImage->asRemoteURL()->url, QUrl(QStringLiteral("https://example.com/p")));
    EXPECT_EQ(payload.webImage->asRemoteURL()->suggestedName, QStringLiteral("Cat"));
}

TEST(DragContents, TheLinkTitleNamesTheImage)
{
    QMimeData mime;
    // This format holds the address on its first line and the title on its second; the title wins
    // over b.jpeg.
    mime.setData(QStringLiteral("text/x-moz-url"), utf16(QStringLiteral("https://example.com/a/b.jpeg\nMy Picture"), false));
    DroppedFileURLs read = readDroppedFileURLs(mime);
    EXPECT_TRUE(read.hasMediaContent);
    EXPECT_EQ(read.suggestedName, QStringLiteral("My Picture"));

    QMimeData bare;
    // The comment line is skipped. With no title, the last part of the path becomes the name,
    // extension included.
    bare.setData(QStringLiteral("text/uri-list"), "# comment\r\nhttps://example.com/a/b.jpeg\r\n");
    read = readDroppedFileURLs(bare);
    EXPECT_TRUE(read.hasMediaContent);
    EXPECT_EQ(read.suggestedName, QStringLiteral("b.jpeg"));

    QMimeData data;
    // A data address has no path to take a name from, so it counts as media with no suggested
    // name.
    data.setData(QStringLiteral("text/uri-list"), "data:image/png;base64,iVBORw0KGgo=\r\n");
    read = readDroppedFileURLs(data);
    EXPECT_TRUE(read.hasMediaContent);
    EXPECT_EQ(read.suggestedName, std::nullopt);
    const DropPayload payload = gatherDropPayload(data, std::nullopt);
    ASSERT_TRUE(payload.webImage && payload.webImage->asDataURI());
}

TEST(DragContents, ImageDataIsTakenInItsOrderAndOtherImagesAreConverted)
{
    QMimeData mime;
    mime.setData(QStringLiteral("image/png"), "png-bytes");
    // PNG was set first, yet the JPEG bytes are chosen below, so the reader's own order decides
    // and not the order in the drag.
    mime.setData(QStringLiteral("image/jpeg"), "jpeg-bytes");
    // The link only lends its title here; the image bytes come from the drag itself.
    mime.setData(QStringLiteral("text/x-moz-url"), utf16(QStringLiteral("https://example.com/page\nHoliday"), false));
    const DroppedFileURLs read = readDroppedFileURLs(mime);
    EXPECT_TRUE(read.hasMediaContent);
    EXPECT_EQ(read.suggestedName, QStringLiteral("Holiday"));
    DropPayload payload = gatherDropPayload(mime, read.suggestedName);
    EXPECT_EQ(payload.inlineImage, QByteArray("jpeg-bytes"));
    EXPECT_EQ(payload.inlineImageExtension, QStringLiteral("jpg"));
    EXPECT_EQ(payload.suggestedName, QStringLiteral("Holiday"));
    EXPECT_FALSE(payload.tiffData);

    QMimeData other;
    other.setData(QStringLiteral("image/bmp"), "bmp-bytes");
    EXPECT_TRUE(readDroppedFileURLs(other).hasMediaContent);
    payload = gatherDropPayload(other, QStringLiteral("Scan"));
    EXPECT_FALSE(payload.inlineImage);
    // The BMP bytes arrive unchanged in tiffData, so gathering the payload does not convert them
    // yet.
    EXPECT_EQ(payload.tiffData, QByteArray("bmp-bytes"));
    EXPECT_EQ(payload.suggestedName, QStringLiteral("Scan"));

    QMimeData empty;
    // The presence of the format is enough to report media, while the bytes are judged only when
    // the payload is gathered. A drag can therefore look usable and still give an empty payload.
    empty.setData(QStringLiteral("image/png"), QByteArray());
    EXPECT_TRUE(readDroppedFileURLs(empty).hasMediaContent);
    EXPECT_TRUE(gatherDropPayload(empty, std::nullopt).isEmpty());
}

} // namespace DragContentsTestFile

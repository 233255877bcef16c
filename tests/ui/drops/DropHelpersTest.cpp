// The pure readers and rules behind drops: HTML entities, attributes, srcset,
// visible text, extensions, image addresses, data URIs, web-image recognition
// and safe file names.
#include "ui/drops/BrowserImageSource.h"
#include "ui/drops/HtmlImageText.h"
#include "ui/drops/ImageVocabulary.h"

#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace DropHelpersTestFile {

namespace {

// A null pointer becomes nullopt, while "" becomes a present but empty string. The tables below
// rely on that difference: a null cell means that nothing was given or found, and an empty one
// means that an empty string was passed.
std::optional<QString> opt(const char* text) { return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt; }

} // namespace

// The rows fix three rules: names and the x of a hex reference match in either case, decimal and
// hex references count like the named ones, and the entities for angle brackets stay as written,
// so decoding alone can't turn text into a tag.
TEST(DropHelpers, DecodesTheFiveEntitiesInOrder)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a &amp; b &AMP; c", "a & b & c"},
        {"&#38;&#x26;&#X26;", "&&&"},
        {"&QUOT;x&quot;", "\"x\""},
        {"it&#39;s &APOS;", "it's '"},
        // The ampersand goes first, so an encoded ampersand before "quot;" ends as a quote.
        {"&amp;quot;", "\""},
        {"&lt;b&gt;", "&lt;b&gt;"},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed
    // input tells which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(decodeHTMLEntities(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// Quotes may be double, single or absent; an unquoted value ends at a space or at the closing
// bracket. The value comes back raw, so "&amp;" stays encoded and decoding is a separate step. The
// name is plain text, not a pattern: were the dot in "a.b" a wildcard, the last row would find axb
// and return "1".
TEST(DropHelpers, ReadsAttributeValuesAsWritten)
{
    const struct {
        const char* name;
        const char* tag;
        // Null stands for an attribute the tag doesn't have, which must come back as nullopt and
        // not as an empty value.
        const char* value;
    } cases[] = {
        {"src", "<img src=\"a.png\" alt='x'>", "a.png"},
        {"alt", "<img src=\"a.png\" alt='The cat'>", "The cat"},
        {"src", "<img src=a.png alt=x>", "a.png"},
        {"src", "<img src=a.png>", "a.png"},
        {"SRC", "<IMG Src = \"b.png\">", "b.png"},
        // The word boundary also holds right after a hyphen.
        {"src", "<img data-src=\"lazy.png\" src=\"real.png\">", "lazy.png"},
        {"alt", "<img alt=\"&amp;\">", "&amp;"},
        {"srcset", "<img src=a.png>", nullptr},
        {"a.b", "<img axb=1>", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(htmlAttributeValue(QString::fromUtf8(c.name), QString::fromUtf8(c.tag)), opt(c.value)) << c.tag;
}

// A srcset is a comma-separated list of candidates, each an address followed by an optional
// descriptor such as "1x" or "480w". The descriptor has to be cut off, or it would become part of
// the address.
TEST(DropHelpers, TakesTheFirstSrcsetAddress)
{
    EXPECT_EQ(firstSrcsetURL(QStringLiteral("a.png 1x, b.png 2x")), QStringLiteral("a.png"));
    // The address keeps its missing scheme here. Completing it to https is left to a later step,
    // as the srcset row of the browser drag test shows.
    EXPECT_EQ(firstSrcsetURL(QStringLiteral(" //cdn/a.png 480w,\n//cdn/b.png 800w")), QStringLiteral("//cdn/a.png"));
    // The leading comma makes an empty first candidate, which is skipped: the pieces are "" and "
    // c.png 2x", and the second gives "c.png".
    EXPECT_EQ(firstSrcsetURL(QStringLiteral(", c.png 2x")), QStringLiteral("c.png"));
    // With nothing but blanks between the commas the answer is nullopt, so a caller can go on to
    // another attribute instead of using an empty address.
    EXPECT_EQ(firstSrcsetURL(QStringLiteral(" , ,  ")), std::nullopt);
    EXPECT_EQ(firstSrcsetURL(QString()), std::nullopt);
}

// The answer decides whether a drag is a text selection or an image. A page title, a comment, and
// the contents of script and style elements don't count as visible, and a no-break space counts as
// blank both as an entity and as the character itself. Element and entity names match in either
// case.
TEST(DropHelpers, FindsVisibleTextOnlyOutsideMarkup)
{
    const struct {
        const char* html;
        bool visible;
    } cases[] = {
        {"<img src=\"a.png\">", false},
        {"<html><head><title>Page</title></head><body><!-- c --><img src=a.png>&nbsp;\u00a0</body></html>", false},
        {"<script>var x = 1;</script><STYLE>p{}</STYLE><img src=a>", false},
        {"<p>Hello <img src=a.png></p>", true},
        {"plain words", true},
        {"&NBSP;", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(htmlHasVisibleText(QString::fromUtf8(c.html)), c.visible) << c.html;
}

// Both lookups return an extension without a dot, or nullopt for a type that isn't accepted as an
// image. Being called image/ is not enough: image/svg+xml is turned down by both.
TEST(DropHelpers, MapsMIMETypesAndTypeIdentifiersToExtensions)
{
    // Parameters, blanks and case are taken off before the lookup: " Image/JPEG ; charset=x" is
    // looked up as "image/jpeg" and gives "jpg".
    EXPECT_EQ(imageExtensionForMIMEType(QStringLiteral(" Image/JPEG ; charset=x")), QStringLiteral("jpg"));
    EXPECT_EQ(imageExtensionForMIMEType(QStringLiteral("image/avif")), QStringLiteral("avif"));
    EXPECT_EQ(imageExtensionForMIMEType(QStringLiteral("image/svg+xml")), std::nullopt);
    EXPECT_EQ(imageExtensionForMIMEType(QString()), std::nullopt);

    // Identifiers match in either case, like the MIME types above.
    EXPECT_EQ(imageExtensionForTypeIdentifier(QStringLiteral("PUBLIC.JPEG")), QStringLiteral("jpg"));
    EXPECT_EQ(imageExtensionForTypeIdentifier(QStringLiteral("com.microsoft.bmp")), QStringLiteral("bmp"));
    // MIME names, as the desktop's type database gives them, go through its preferred extension.
    EXPECT_EQ(imageExtensionForTypeIdentifier(QStringLiteral("image/png")), QStringLiteral("png"));
    EXPECT_EQ(imageExtensionForTypeIdentifier(QStringLiteral("image/jpeg")), QStringLiteral("jpg"));
    // A MIME name of a type in the identifier table takes that table's extension, not the database's "tif".
    EXPECT_EQ(imageExtensionForTypeIdentifier(QStringLiteral("image/tiff")), QStringLiteral("tiff"));
    // The result can differ from the subtype: heif shares the extension "heic", so code that
    // compares extensions must expect the table's spelling.
    EXPECT_EQ(imageExtensionForTypeIdentifier(QStringLiteral("image/heif")), QStringLiteral("heic"));
    // A well-known type that isn't an image and a type nobody knows end the same way, as nullopt.
    EXPECT_EQ(imageExtensionForTypeIdentifier(QStringLiteral("application/pdf")), std::nullopt);
    EXPECT_EQ(imageExtensionForTypeIdentifier(QStringLiteral("image/svg+xml")), std::nullopt);
    EXPECT_EQ(imageExtensionForTypeIdentifier(QStringLiteral("no.such.type")), std::nullopt);
}

// The address alone decides. An image extension at the end of the path is enough, even with a
// query after it. Some hosts count as a whole and others only under one path, such as /media/ or
// /attachments/. A query counts when fm or format names an accepted type, or when auto=format
// comes with a width that isn't empty, in either order; a width alone proves nothing.
TEST(DropHelpers, RecognisesImageAddresses)
{
    const struct {
        const char* url;
        bool image;
    } cases[] = {
        {"https://example.com/a/photo.JPG", true},
        {"https://example.com/a/photo.avif?x=1", true},
        {"https://example.com/page.html", false},
        {"https://i.imgur.com/abc", true},
        {"https://pbs.twimg.com/media/xyz", true},
        {"https://pbs.twimg.com/profile/xyz", false},
        {"https://lh3.googleusercontent.com/abc", true},
        {"https://cdn.discordapp.com/attachments/1/2/x", true},
        {"https://cdn.discordapp.com/emojis/1", false},
        {"https://img.example.com/p?fm=webp", true},
        {"https://img.example.com/p?FORMAT=PNG", true},
        {"https://img.example.com/p?format=svg", false},
        {"https://img.example.com/p?auto=format&w=400", true},
        {"https://img.example.com/p?width=400&auto=format", true},
        {"https://img.example.com/p?auto=format&w=", false},
        {"https://img.example.com/p?w=400", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(looksLikeImageURL(QUrl(QString::fromUtf8(c.url))), c.image) << c.url;
}

TEST(DropHelpers, DecodesBase64ImageDataURIsOnly)
{
    // Blanks and line breaks inside the payload are dropped before decoding, so this reads as
    // "iVBORw0KGgo=", whose eight bytes are compared below.
    const auto png = BrowserImageSource::fromDataURI(QStringLiteral("data:image/png;base64,iVBO Rw0K\nGgo="));
    // ASSERT stops the test here, since the following lines dereference both the source and its
    // data form.
    ASSERT_TRUE(png && png->asDataURI());
    EXPECT_EQ(png->asDataURI()->fileExtension, QStringLiteral("png"));
    // Building the array from a bare literal works because these eight bytes hold no zero; with
    // one, the length would have to be given.
    EXPECT_EQ(png->asDataURI()->data, QByteArray("\x89PNG\r\n\x1a\n"));
    // Scheme, type and marker match in either case, and another parameter may stand between the
    // type and the base64 marker.
    EXPECT_TRUE(BrowserImageSource::fromDataURI(QStringLiteral("DATA:IMAGE/JPEG;charset=x;BASE64,/9j/")));

    // Each entry breaks one condition: an accepted image type, the base64 marker, a comma before
    // the payload, a type at all, a payload that isn't empty, the marker after the type, and the
    // data scheme.
    for (const char* refused : {"data:image/svg+xml;base64,PHN2Zz4=", "data:image/png,iVBORw0KGgo=",
                                "data:image/png;base64", "data:;base64,iVBORw0KGgo=", "data:image/png;base64,",
                                "data:base64;image/png,iVBORw0KGgo=", "http://x/a.png"})
        EXPECT_FALSE(BrowserImageSource::fromDataURI(QString::fromUtf8(refused))) << refused;
}

// HTML is looked at first, and visible text in it ends the search. An image tag then gives the
// address; a relative src has no page to resolve against, so a full address in srcset or data-src
// takes its place. HTML that is empty or has no image leaves the choice to the URL string, which
// must be http or https with a host and look like an image. The suggested name, trimmed, goes
// before the decoded alt text, and a blank one counts as none.
TEST(DropHelpers, RecognisesTheImageABrowserDragMeans)
{
    using S = BrowserImageSource;
    // Builds the expected source from plain literals; a null name means that the result must carry
    // no name, which differs from an empty one.
    const auto remote = [](const char* url, const char* name) { return S::remoteURL(QUrl(QString::fromUtf8(url)), opt(name)); };
    const struct {
        const char* html;
        const char* urlString;
        const char* suggested;
        std::optional<S> expected;
    } cases[] = {
        {"<img src=\"https://example.com/cat.png\" alt=\"A &amp; B\">", nullptr, nullptr,
         remote("https://example.com/cat.png", "A & B")},
        {"<img src=\"https://example.com/cat.png\" alt=\"Cat\">", nullptr, " Mine ", remote("https://example.com/cat.png", "Mine")},
        // A text selection around the image is text, whatever URL comes with it.
        {"<p>Look at this <img src=\"https://example.com/cat.png\"></p>", "https://example.com/cat.png", nullptr, std::nullopt},
        {"<img src=\"pics/a.png\" srcset=\"//cdn.example.com/a1.png 1x, //cdn.example.com/a2.png 2x\">", nullptr, nullptr,
         remote("https://cdn.example.com/a1.png", nullptr)},
        {"<img src=\"pics/a.png\" data-src=\"https://example.com/lazy\">", nullptr, nullptr,
         remote("https://example.com/lazy", nullptr)},
        {"<img src=\"ftp://example.com/a.png\">", nullptr, nullptr, std::nullopt},
        // A tag's address needs no image look; a bare URL does.
        {nullptr, "https://example.com/page", nullptr, std::nullopt},
        {nullptr, " //example.com/x.webp ", nullptr, remote("https://example.com/x.webp", nullptr)},
        {nullptr, "https://example.com/x.gif", "  ", remote("https://example.com/x.gif", nullptr)},
        {nullptr, "file:///etc/passwd.png", nullptr, std::nullopt},
        {nullptr, "https:///nohost.png", nullptr, std::nullopt},
        {"", "https://example.com/x.png", "Name", remote("https://example.com/x.png", "Name")},
        {"<b></b>", "https://example.com/x.png", nullptr, remote("https://example.com/x.png", nullptr)},
    };
    // Going through opt keeps a null html cell apart from the "" row, so both the missing and the
    // empty case are covered.
    for (const auto& c : cases)
        EXPECT_EQ(S::from(opt(c.html), opt(c.urlString), opt(c.suggested)), c.expected)
            << (c.html ? c.html : "") << " | " << (c.urlString ? c.urlString : "");

    // A data URI can also come as the bare URL string. It then yields the decoded bytes and not a
    // remote address.
    const auto data = S::from(std::nullopt, QStringLiteral("data:image/gif;base64,R0lGODlh"), std::nullopt);
    ASSERT_TRUE(data && data->asDataURI());
    EXPECT_EQ(data->asDataURI()->fileExtension, QStringLiteral("gif"));
    const auto tagData = S::fromImageTag(QStringLiteral("<img src=\"data:image/png;base64,iVBORw0KGgo=\">"), std::nullopt);
    ASSERT_TRUE(tagData && tagData->asDataURI());
}

// The base comes from the name, or else from the last, percent-decoded part of the URL's path, or
// else from the default. Separators, reserved and control characters become dashes, runs of spaces
// shrink to one, and dots, dashes and blanks at the ends go. So "../../etc/passwd" turns into
// "..-..-etc-passwd" and then "etc-passwd". An ending equal to the extension isn't doubled, while
// "archive.tar" keeps its own.
TEST(DropHelpers, MakesSafeImageFileNames)
{
    // Twenty letters over the limit of 80 that applies to the base, not counting the extension.
    const QString hundred(100, QLatin1Char('a'));
    // In the control character row the literal is split after \x01 on purpose: a hex escape takes
    // as many hex digits as follow, so the "be" of "bell" would otherwise be read into it.
    const struct {
        std::optional<QString> name;
        std::optional<QUrl> url;
        QString ext;
        QString expected;
    } cases[] = {
        {std::nullopt, std::nullopt, QString(), QStringLiteral("Brimora-Image.png")},
        {QStringLiteral("  Holiday.JPG "), std::nullopt, QStringLiteral(".JPG"), QStringLiteral("Holiday.jpg")},
        {QStringLiteral("a/b:c\\d?e%f*g|h\"i<j>k"), std::nullopt, QStringLiteral("png"), QStringLiteral("a-b-c-d-e-f-g-h-i-j-k.png")},
        {QStringLiteral(".."), std::nullopt, QStringLiteral("png"), QStringLiteral("Brimora-Image.png")},
        {QStringLiteral("../../etc/passwd"), std::nullopt, QStringLiteral("png"), QStringLiteral("etc-passwd.png")},
        {QStringLiteral("  -.hidden name.- "), std::nullopt, QStringLiteral("gif"), QStringLiteral("hidden name.gif")},
        {QStringLiteral("a    b  c"), std::nullopt, QStringLiteral("png"), QStringLiteral("a b c.png")},
        {QStringLiteral("tab\tand\x01" "bell\x7f"), std::nullopt, QStringLiteral("png"), QStringLiteral("tab-and-bell.png")},
        {hundred, std::nullopt, QStringLiteral("png"), QString(80, QLatin1Char('a')) + QStringLiteral(".png")},
        {std::nullopt, QUrl(QStringLiteral("https://example.com/img/Sunset%20Beach.webp?x=1")), QStringLiteral("webp"),
         QStringLiteral("Sunset Beach.webp")},
        {std::nullopt, QUrl(QStringLiteral("https://example.com/")), QStringLiteral("png"), QStringLiteral("Brimora-Image.png")},
        {QStringLiteral("archive.tar"), std::nullopt, QStringLiteral("png"), QStringLiteral("archive.tar.png")},
        // An extension that is not a plain word could carry a path.
        {QStringLiteral("x"), std::nullopt, QStringLiteral("p/../ng"), QStringLiteral("x.png")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(safeImageFileName(c.name, c.url, c.ext), c.expected) << c.expected.toStdString();
}

TEST(DropHelpers, CutsLongNamesAtCodePointsAndWithin255Bytes)
{
    // 79 letters and then an emoji: the 80th code point is the whole emoji, never half of it.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x90\xB1");
    // In UTF-16 this is 79 + 2 + 2 = 83 units but only 81 code points. A cut after 80 units would
    // fall between the two surrogates of the first emoji.
    const QString name = QString(79, QLatin1Char('c')) + emoji + emoji;
    EXPECT_EQ(safeImageFileName(name, std::nullopt, QStringLiteral("png")), QString(79, QLatin1Char('c')) + emoji + QStringLiteral(".png"));

    // 80 four-byte code points are 320 bytes: the base shrinks until the whole name fits 255 bytes.
    QString wide;
    // Ninety emoji exceed both limits: 90 code points against 80, and 360 bytes against 255.
    for (int i = 0; i < 90; ++i)
        wide += emoji;
    const QString cut = safeImageFileName(wide, std::nullopt, QStringLiteral("jpeg"));
    EXPECT_LE(cut.toUtf8().size(), 255);
    // left() counts UTF-16 units, two for each emoji, hence 62 * 2. One emoji more would make 63 ×
    // 4 + 5 = 257 bytes, over the limit.
    EXPECT_EQ(cut, QString(wide.left(62 * 2)) + QStringLiteral(".jpeg")); // 62 × 4 + 5 = 253
    // toUcs4 turns a lone surrogate into U+FFFD, so finding none shows that no emoji was cut in
    // half.
    EXPECT_FALSE(cut.toUcs4().contains(0xFFFD));

    // Three-byte characters: 80 of them are 240 bytes, plus ".png" 244, within the cap.
    const QString kana = QString(90, QChar(0x30AB));
    // Here the limit of 80 characters is the one that bites, and the byte limit takes nothing more
    // away.
    EXPECT_EQ(safeImageFileName(kana, std::nullopt, QStringLiteral("png")), QString(80, QChar(0x30AB)) + QStringLiteral(".png"));
}

} // namespace DropHelpersTestFile

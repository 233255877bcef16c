// Which tiles dragged files get, and where drops and clicks on them lead.
#include "tools/dropshelf/DropShelfFixture.h"

#include "framework/ContentType.h"
#include "tools/dropshelf/DropShelfTiles.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

#include <vector>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace DropShelfTilesTestFile {

namespace {

// Builds the tile list for sets of real files and compares it by id, then sends drops and clicks
// through the shelf's routing. tileIDs covers which tiles appear and in what order, while
// performDrop and activateTile cover what a chosen tile leads to. The effects are read back from
// the shelf's placement, from the fixture's navigation object and from its count of window
// openings, which grows through a test, so later checks depend on the earlier steps. The copy test
// reads the system clipboard as well.
class DropShelfTiles : public ::testing::Test {
protected:
    DropShelfFixture fixture;
    // Declared after the fixture, so it is destroyed before the services it was built from. It is
    // held by pointer because the copy test destroys the controller early and then goes on using
    // the fixture.
    std::unique_ptr<ScreenDropShelfController> shelf =
        std::make_unique<ScreenDropShelfController>(fixture.services());

    // Keeps the order of the routing's list, so comparing the result checks the ranking of the
    // tiles as well as the choice.
    QStringList tileIDs(const QList<QUrl>& urls) const
    {
        QStringList ids;
        for (const DropShelfAction& tile : shelf->routing().tileList(urls))
            ids << tile.id();
        return ids;
    }
};

} // namespace

TEST_F(DropShelfTiles, FollowTheFilesTypesAndEndWithTheStash)
{
    const QUrl pdfA = fixture.pdf(QStringLiteral("a.pdf"));
    const QUrl pdfB = fixture.pdf(QStringLiteral("b.pdf"));
    const QUrl unknown = fixture.unknownFile(QStringLiteral("blob"));
    // The rows with an unknown file rest on this: if the type database gave the name a real type,
    // they would test another mix. The assertion stops the test before that.
    ASSERT_EQ(contentType(unknown)->name(), QStringLiteral("application/octet-stream"));
    const QUrl jpeg = fixture.image(QStringLiteral("photo.jpg"), "JPG");
    const QList<QUrl> pngs = {fixture.image(QStringLiteral("1.png")), fixture.image(QStringLiteral("2.png")),
                              fixture.image(QStringLiteral("3.png"))};
    const QUrl gif = fixture.image(QStringLiteral("anim.gif"), "GIF");
    // The length is given because the bytes contain zeros; without it the array would end at the
    // first one.
    const QUrl song = fixture.file(QStringLiteral("song.mp3"), QByteArray("ID3\x03\x00\x00\x00\x00\x00\x00", 10));
    const QUrl folder = fixture.folder(QStringLiteral("Projects"));

    // Shared by two rows, because a PDF next to an unknown file must get exactly the tiles that
    // two PDFs get.
    const std::vector<const char*> manyPDFs = {"pdf.Merge PDF", "pdf.Compress PDF", "pdf.PDF → Images",
                                               "pdf.Text & OCR AI", "action.stash"};
    // Each row holds the complete expected list, so a tile too many fails just as a missing or
    // misplaced one does.
    const struct {
        const char* name;
        QList<QUrl> urls;
        std::vector<const char*> tiles;
    } cases[] = {
        {"one PDF", {pdfA},
         {"pdf.Compress PDF", "pdf.PDF → Images", "pdf.Protect & Unlock", "pdf.Text & OCR AI", "pdf.Organize & Split",
          "action.stash"}},
        {"two PDFs", {pdfA, pdfB}, manyPDFs},
        // Only PDF Studio takes any of them: the workflows count every file.
        {"a PDF and an unknown file", {pdfA, unknown}, manyPDFs},
        {"a PDF and a JPEG", {pdfA, jpeg}, {"pdf.Merge PDF", "tool.files.pdf-studio", "action.stash"}},
        {"three PNGs", pngs,
         {"tool.images.convert", "tool.images.remove-background", "tool.images.optimize", "tool.images.screenshot",
          "pdf.Images → PDF", "action.stash"}},
        // The optimiser takes no GIF: its place is skipped.
        {"a GIF", {gif},
         {"tool.images.convert", "tool.images.remove-background", "tool.images.screenshot", "pdf.Images → PDF",
          "action.stash"}},
        {"audio", {song}, {"tool.video.convert-video", "action.stash"}},
        {"a folder", {folder}, {"tool.files.free-up-space", "action.clipboard", "action.stash"}},
        {"the unknown file alone", {unknown}, {"action.clipboard", "action.open", "action.stash"}},
    };
    for (const auto& c : cases) {
        QStringList expected;
        // Some ids contain an arrow outside Latin-1, so the literals have to be read as UTF-8.
        for (const char* id : c.tiles)
            expected << QString::fromUtf8(id);
        EXPECT_EQ(tileIDs(c.urls), expected) << c.name;
    }
}

TEST_F(DropShelfTiles, TheRememberedActionLeadsExceptAMerge)
{
    const QUrl pdfA = fixture.pdf(QStringLiteral("a.pdf"));
    const QUrl pdfB = fixture.pdf(QStringLiteral("b.pdf"));
    const QUrl png = fixture.image(QStringLiteral("1.png"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    shelf->quickOptions().repeatMemory().remember(QuickDropPresetRecord::make(QuickDropPresetKind::pdfCompressBalanced, now));

    const QList<DropShelfAction> tiles = shelf->routing().tileList({pdfA});
    // Six tiles for one PDF, as in the table of the test above, plus the remembered one in front.
    // Asserted, so that first() is not called on an empty list.
    ASSERT_EQ(tiles.size(), 7);
    EXPECT_EQ(tiles.first().id(), QStringLiteral("repeat.pdf.pdfCompressBalanced"));
    EXPECT_EQ(tiles.first().title(), QStringLiteral("Balanced"));
    EXPECT_EQ(tiles.first().theme(), ToolTheme::forKey(ToolThemeKey::pdfStudio));
    // Images are not affected.
    EXPECT_FALSE(tileIDs({png}).first().startsWith(QStringLiteral("repeat.")));

    // Several PDFs already have their merge tile.
    shelf->quickOptions().repeatMemory().remember(QuickDropPresetRecord::make(QuickDropPresetKind::pdfMerge, now));
    // The merge preset was remembered last, yet the plain merge tile leads and no second one with
    // a "repeat." id comes before it.
    EXPECT_EQ(tileIDs({pdfA, pdfB}).first(), QStringLiteral("pdf.Merge PDF"));

    // The stash tile counts what is held.
    shelf->stash().setStashState({{png, pdfA}});
    // Two URLs are held, so the tile must equal one made for a count of two. Its title stays the
    // same and shows no number.
    EXPECT_EQ(shelf->routing().tileList({png}).last(), DropShelfAction::stash(2));
    EXPECT_EQ(shelf->routing().tileList({png}).last().title(), QStringLiteral("Add to Stash"));
}

TEST_F(DropShelfTiles, DropsActAtOnceOrStepAsideAndClicksActOnlyInThePreview)
{
    const QUrl png = fixture.image(QStringLiteral("a.png"));
    const QUrl unknown = fixture.unknownFile(QStringLiteral("blob"));

    // Files deleted before the drop landed: the shelf just hides.
    shelf->placement().show(ShelfStage::dropTargets(), false);
    // Plain objects are enough, as they serve just to tell two targeted tiles apart. Both are
    // marked so that the drop has to clear the whole count, not one entry of it.
    QObject tileA, tileB;
    shelf->tileDrops().setTileTargeted(&tileA, true);
    shelf->tileDrops().setTileTargeted(&tileB, true);
    // This path was never created, which gives the routing the same view as a file deleted in
    // mid-drag.
    shelf->routing().performDrop({QUrl::fromLocalFile(fixture.dir.filePath(QStringLiteral("gone.png")))},
                       DropShelfAction::copyToClipboard());
    EXPECT_FALSE(shelf->placement().isVisible());
    EXPECT_EQ(shelf->tileDrops().activeTileTargetedCount(), 0);

    // "Open Brimora" hands the files to the Studio's routing, which brings its window up.
    shelf->routing().performDrop({unknown}, DropShelfAction::openStudio());
    EXPECT_FALSE(shelf->placement().isVisible());
    EXPECT_TRUE(fixture.nav.dropFeedbackMessage().value_or(QString()).contains(QStringLiteral("blob")));
    EXPECT_EQ(fixture.windowOpens, 1);

    // A click on a tile while a drag shows them does nothing.
    const DropShelfAction convert = shelf->routing().tileList({png}).first();
    // The flag separates the two cases: with false the click below is ignored, while the loop
    // further down passes true and the same tile acts.
    shelf->placement().showDropTargets(false);
    shelf->routing().activateTile(convert);
    EXPECT_TRUE(shelf->placement().isVisible());
    EXPECT_EQ(fixture.windowOpens, 1);

    // Each row names the tool the click must select and the subtab it must ask for, where nullopt
    // stands for no subtab.
    const struct {
        DropShelfAction tile;
        QString tool;
        std::optional<QString> subtab;
    } clicks[] = {
        {convert, QStringLiteral("images.convert"), std::nullopt},
        {pdfSubtabAction(PDFStudioTab::ocr), QStringLiteral("files.pdf-studio"), QStringLiteral("Text & OCR AI")},
        {DropShelfAction::smartRepeat(QuickDropPresetRecord::make(QuickDropPresetKind::imagesToPDFA4, {})),
         QStringLiteral("files.pdf-studio"), QStringLiteral("Images → PDF")},
        {DropShelfAction::copyToClipboard(), QStringLiteral("files.clipboard-manager"), std::nullopt},
    };
    for (const auto& click : clicks) {
        // Shown again for each row, because the click before it has hidden the shelf.
        shelf->placement().showDropTargets(true);
        shelf->routing().activateTile(click.tile);
        EXPECT_FALSE(shelf->placement().isVisible()) << click.tool.toStdString();
        EXPECT_EQ(fixture.nav.selection(), SidebarSelection::tool(click.tool));
        // A click carries no files, unlike a drop, so the tool must open without any waiting for
        // it.
        EXPECT_FALSE(fixture.nav.initialFilesByTool().contains(click.tool));
        // value() gives an empty string for a tool without an entry, which is what nullopt turns
        // into here.
        EXPECT_EQ(fixture.nav.preferredSubtabByTool().value(click.tool), click.subtab.value_or(QString()));
    }
    // One opening from the "Open Brimora" drop and one from each of the four clicks in the table.
    // The ignored click added none.
    EXPECT_EQ(fixture.windowOpens, 5);
    shelf->placement().showDropTargets(true);
    shelf->routing().activateTile(DropShelfAction::openStudio());
    EXPECT_EQ(fixture.windowOpens, 6);
}

TEST_F(DropShelfTiles, CopyingFilesFillsTheClipboardAndShowsAShortResult)
{
    const QUrl a = fixture.image(QStringLiteral("a.png"));
    const QUrl b = fixture.unknownFile(QStringLiteral("notes"));
    // The first file is passed twice on purpose: three URLs go in, and the clipboard, the summary
    // and the artifacts must show two, in the order of first appearance.
    shelf->routing().performDrop({a, b, a}, DropShelfAction::copyToClipboard());

    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->urls(), (QList<QUrl>{a, b}));
    // This format starts with the operation on a line of its own, followed by the encoded URLs,
    // with no line break at the end. The plain text below holds local paths instead.
    EXPECT_EQ(data->data(QStringLiteral("x-special/gnome-copied-files")),
              "copy\n" + a.toEncoded() + "\n" + b.toEncoded());
    EXPECT_EQ(data->text(), a.toLocalFile() + QLatin1Char('\n') + b.toLocalFile());

    // Checked first, because the next line dereferences the stage's result, which the completed
    // stage is expected to have.
    ASSERT_EQ(shelf->placement().stage().kind(), ShelfStage::Kind::completed);
    const QuickDropResult& result = *shelf->placement().stage().result();
    EXPECT_EQ(result.title, QStringLiteral("Copied to Clipboard"));
    EXPECT_EQ(result.summary, QStringLiteral("2 items"));
    ASSERT_EQ(result.artifacts.size(), 2);
    EXPECT_EQ(result.artifacts[0].contentType, ContentType(QStringLiteral("image/png")));
    // No extension gives no type.
    EXPECT_EQ(result.artifacts[1].contentType, std::nullopt);
    EXPECT_TRUE(result.clipboardFilesCopied);
    EXPECT_TRUE(shelf->dismissal().autoDismissArmed());
    EXPECT_TRUE(shelf->dismissal().dismissMonitorsInstalled());

    // Its Studio action opens the clipboard history, also once the shelf is gone.
    const std::function<void()> open = result.openInStudio;
    // The action was copied out beforehand, since the reference to the result must not be used
    // once the controller is gone. The call below therefore has to work without the controller,
    // through what the fixture still owns.
    shelf.reset();
    open();
    EXPECT_EQ(fixture.nav.selection(), SidebarSelection::tool(QStringLiteral("files.clipboard-manager")));
    EXPECT_EQ(fixture.windowOpens, 1);
}

} // namespace DropShelfTilesTestFile

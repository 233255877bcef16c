// Files dragged from another X client onto a tool tile bring up the quick
// options; a card runs its preset as a job of the test's own engine, whose
// outputs land beside the dragged files.
#include "tools/dropshelf/QuickDropJobsDesktop.h"

// A namespace of its own keeps this file's local names apart in a batch build.
namespace QuickDropJobsDesktopTestFile {

using namespace desktop;
using namespace quickdropdesktop;

// Converts the same two files twice: first by clicking the card, then through the repeat tile that
// the first run earned.
TEST_F(DropShelfQuickJobsOnDesktop, WebPFromTheConvertTileDropsTheGPSTagsAndIsRememberedForTheNextDrag)
{
    QList<QUrl> files = {jpeg(QStringLiteral("a.jpg"), {320, 240}), jpeg(QStringLiteral("b.jpg"), {320, 240})};
    // The painted pictures carry no position, so one is written into them. Without
    // -overwrite_original the tool would leave a backup copy beside each file.
    for (const QUrl& file : files)
        output(QStringLiteral("exiftool"), {QStringLiteral("-overwrite_original"), QStringLiteral("-GPSLatitude=1"),
                                         QStringLiteral("-GPSLatitudeRef=N"), file.toLocalFile()});
    // Proves that the tags are there and that the tool runs; otherwise the empty reading after the
    // conversion would prove nothing.
    ASSERT_FALSE(output(QStringLiteral("exiftool"), {QStringLiteral("-gps:all"), files[0].toLocalFile()}).isEmpty());

    ASSERT_TRUE(dropOn(files, QStringLiteral("tool.images.convert")));
    // The card can exist before the panel has reached its final size, so both are awaited. On
    // failure the message gives the size the panel really had.
    ASSERT_TRUE(waitUntil([&] { return card(QStringLiteral("webp")) && settledAtTop(QSize(546, 294)); }))
        << panelGeometry().width() << "x" << panelGeometry().height();
    EXPECT_EQ(stageView<DropShelfQuickOptionsView>()->cards().size(), 5);
    click(*card(QStringLiteral("webp")));

    ASSERT_TRUE(waitUntil([&] { return shelf->placement().stage().kind() == ShelfStage::Kind::completed; }, 20000));
    for (const char* name : {"a.webp", "b.webp"}) {
        const QString path = fixture.dir.filePath(QLatin1String(name));
        // Existence comes first, because a missing file would also give empty output and pass the
        // check for tags.
        ASSERT_TRUE(QFileInfo::exists(path)) << name;
        EXPECT_TRUE(output(QStringLiteral("exiftool"), {QStringLiteral("-gps:all"), path}).trimmed().isEmpty()) << name;
    }
    EXPECT_EQ(shelf->placement().stage().result()->title, QStringLiteral("Converted 2 images"));
    // The newest job stands first in the history. Its title names the action, while the card's
    // title above counts the images.
    const QJsonObject newest = history().first().toObject();
    EXPECT_EQ(newest.value(QStringLiteral("title")).toString(), QStringLiteral("Convert Images → WebP"));
    EXPECT_EQ(newest.value(QStringLiteral("outputs")).toArray().size(), 2);
    // Asserted before the value is read, as a missing key would give a default record.
    ASSERT_TRUE(shelf->quickOptions().repeatMemory().cache().contains(QStringLiteral("image")));
    EXPECT_EQ(shelf->quickOptions().repeatMemory().cache().value(QStringLiteral("image")).kind, QuickDropPresetKind::imageConvertWebP);

    // Puts the finished card away, so that the second drag has to bring the shelf up again.
    shelf->placement().hide(false);
    QStringList tiles;
    ASSERT_TRUE(dropOn(files, QStringLiteral("repeat.image.imageConvertWebP"), &tiles));
    // The repeat tile has to lead the list; value(0) gives an empty string, not a crash, if no
    // tile was noted.
    EXPECT_EQ(tiles.value(0), QStringLiteral("repeat.image.imageConvertWebP"));
    // The repeat runs at once: no list, and a running stage with nothing to go back to.
    ASSERT_TRUE(waitUntil([&] { return shelf->placement().stage().kind() != ShelfStage::Kind::dropTargets; }));
    EXPECT_NE(shelf->placement().stage().kind(), ShelfStage::Kind::quickOptions);
    // Waits for the repeated job, so the fixture is not taken down around running work.
    ASSERT_TRUE(finished(engine->jobs().first()));
}

// Scans a picture with text, then one without, and follows the failure back to the option cards.
TEST_F(DropShelfQuickJobsOnDesktop, ScanTextCopiesWhatItReadsAndAnEmptyPictureFailsWithARetry)
{
    QImage picture(520, 160, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        // The block ends the painter before the picture is saved and filled again.
        QPainter painter(&picture);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(48);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("HELLO 42"));
    }
    const QString textPath = fixture.dir.filePath(QStringLiteral("hello.png"));
    ASSERT_TRUE(picture.save(textPath));
    // The blank picture has the same size and format as the first, so the text is the only
    // difference between the two scans.
    picture.fill(Qt::white);
    const QString blankPath = fixture.dir.filePath(QStringLiteral("blank.png"));
    ASSERT_TRUE(picture.save(blankPath));

    ASSERT_TRUE(dropOn({QUrl::fromLocalFile(textPath)}, QStringLiteral("tool.images.screenshot")));
    ASSERT_TRUE(waitUntil([&] { return card(QStringLiteral("ocrCopy")) && settledAtTop(QSize(480, 198)); }))
        << panelGeometry().width() << "x" << panelGeometry().height();
    EXPECT_EQ(stageView<DropShelfQuickOptionsView>()->cards().size(), 2);
    click(*card(QStringLiteral("ocrCopy")));
    ASSERT_TRUE(waitUntil([&] { return shelf->placement().stage().kind() == ShelfStage::Kind::completed; }, 20000));
    // The result carries the text as well; the clipboard is checked apart from it, and polled
    // because it may change a little later than the stage.
    EXPECT_EQ(shelf->placement().stage().result()->copiedText, QStringLiteral("HELLO 42"));
    EXPECT_TRUE(waitUntil([&] { return clipboardText() == QLatin1String("HELLO 42"); }, 5000));
    // A larger panel than a compact card needs, which the next check confirms on the view itself.
    EXPECT_TRUE(waitUntil([&] { return settledAtTop(QSize(548, 256)); }))
        << panelGeometry().width() << "x" << panelGeometry().height();
    EXPECT_FALSE(stageView<DropShelfCompletedView>()->isCompact());

    shelf->placement().hide(false);
    ASSERT_TRUE(dropOn({QUrl::fromLocalFile(blankPath)}, QStringLiteral("tool.images.screenshot")));
    ASSERT_TRUE(waitUntil([&] { return card(QStringLiteral("ocrCopy")) != nullptr; }));
    click(*card(QStringLiteral("ocrCopy")));
    ASSERT_TRUE(waitUntil([&] { return shelf->placement().stage().kind() == ShelfStage::Kind::failed; }, 20000));
    EXPECT_EQ(shelf->placement().stage().failure()->message, QStringLiteral("No readable text found on selected pages."));
    EXPECT_TRUE(waitUntil([&] { return settledAtTop(QSize(500, 176)); }))
        << panelGeometry().width() << "x" << panelGeometry().height();
    // A scan that finds nothing has to leave the clipboard alone, so the first text is still
    // there.
    EXPECT_EQ(clipboardText(), QStringLiteral("HELLO 42"));
    auto* failed = stageView<DropShelfFailedView>();
    // The button is there because this job was started from the option cards.
    ASSERT_TRUE(failed && failed->tryAgainButton());
    click(*failed->tryAgainButton());
    // Both cards have to return, which shows that the whole list was restored and not just the
    // option that failed.
    ASSERT_TRUE(waitUntil([&] { return card(QStringLiteral("ocrCopy")) && card(QStringLiteral("openScreenshotStudio")); }));
}

// Cancels from the running card and checks two separate things: the shelf returning to its
// options, and the engine recording the outcome.
TEST_F(DropShelfQuickJobsOnDesktop, CancellingALargeConversionReturnsToTheFormatsAndIsRecordedAsCancelled)
{
    QList<QUrl> files;
    // Four pictures of 6000 by 4000, 24 million pixels each, keep the PNG encoder busy long enough
    // for the click on Cancel to land while the job runs.
    for (int i = 0; i < 4; ++i)
        files << jpeg(QStringLiteral("big-%1.jpg").arg(i), {6000, 4000});
    ASSERT_TRUE(dropOn(files, QStringLiteral("tool.images.convert")));
    ASSERT_TRUE(waitUntil([&] { return card(QStringLiteral("png")) != nullptr; }));
    click(*card(QStringLiteral("png")));
    // The running view has to be up before its button is used, since the next line dereferences
    // it.
    ASSERT_TRUE(waitUntil([&] { return stageView<DropShelfRunningView>() != nullptr; }));
    click(*stageView<DropShelfRunningView>()->cancelButton());

    ASSERT_TRUE(waitUntil([&] { return shelf->placement().stage().kind() == ShelfStage::Kind::quickOptions; }, 20000));
    EXPECT_EQ(stageView<DropShelfQuickOptionsView>()->cards().size(), 5);
    // The work stops at its next file; the history is written once it has.
    const Job* job = engine->jobs().first();
    // The stage can return to the options while the work is still winding down. Reading the
    // history before the state has settled and the task is gone could miss the entry.
    ASSERT_TRUE(waitUntil([&] { return !job->state().isRunning() && !job->hasTask(); }, 30000));
    const QJsonObject newest = history().first().toObject();
    EXPECT_EQ(newest.value(QStringLiteral("title")).toString(), QStringLiteral("Convert Images → PNG"));
    // The state is saved as an object keyed by its name, so the key's presence is what is tested.
    EXPECT_TRUE(newest.value(QStringLiteral("state")).toObject().contains(QStringLiteral("cancelled")));
}

} // namespace QuickDropJobsDesktopTestFile

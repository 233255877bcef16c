// The Studio's output actions over the real renderer and files: copies that
// report only what reached the clipboard, Copy & Close and a load during its
// render, saves with their job records, the JPEG flattening of a plain
// backdrop, and the private hand-off file for the background remover.
#include "StudioOutputFixture.h"

#include "screenshot/studio/StudioOutputRendering.h"
#include "ui/controls/StudioButton.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

#include <sys/stat.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StudioOutputTestFile {

namespace {

using Rendering = StudioOutputRendering::Renderer;

// Bytes that do not decode give a null image of size 0×0, so a size comparison in the caller fails
// instead of crashing.
QImage decoded(const QByteArray& bytes)
{
    QImage image;
    image.loadFromData(bytes);
    return image;
}

// Uses the multiplication sign, as the toast and the job note do: 912 by 612 becomes 912×612.
QString sizeText(QSize size) { return QStringLiteral("%1×%2").arg(size.width()).arg(size.height()); }

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class StudioOutput : public StudioOutputFixture {};

} // namespace

TEST_F(StudioOutput, WithoutAnImageEveryActionDoesNothing)
{
    makePage();
    // A valid path is ready, so a save that wrongly went ahead would reach the chooser and show up
    // in proposedPaths.
    chosenPath = outputFolder() + QStringLiteral("/never.png");
    bool finished = false;
    // runs() does not fit here: it would wait out its whole time limit for a signal that must not
    // come.
    QObject::connect(actions.get(), &StudioOutputActions::actionFinished, [&] { finished = true; });
    page->outputActions().copyStyledImage();
    page->outputActions().copyStyledImageAndClose();
    page->outputActions().pinStyledImage();
    page->outputActions().saveStyledImage(false);
    page->outputActions().sendToBackgroundRemover();
    // Gives queued work a chance to arrive, so the checks below would notice an action that had
    // started after all.
    settle();
    EXPECT_FALSE(finished);
    EXPECT_TRUE(proposedPaths.isEmpty()) << "no save dialog without an image";
    EXPECT_TRUE(clipboard.isEmpty());
    EXPECT_EQ(hides, 0);
    EXPECT_TRUE(store->exportState().statusMessage().isEmpty());
    EXPECT_EQ(pins->pinnedCount(), 0);
    EXPECT_TRUE(QDir(spillFolder()).entryList(QDir::Files).isEmpty());
}

TEST_F(StudioOutput, CopyImagePutsTheStyledPngOnTheClipboardAndConfirmsForOnePointSixSeconds)
{
    makeLoadedPage({800, 500});
    const QSize final = finalSize();
    // With the default style the output is 112 pixels larger each way: 800 + 112 = 912 and 500 +
    // 112 = 612. The decoded size can therefore tell the styled image from the bare capture.
    ASSERT_EQ(final, QSize(912, 612));
    ASSERT_TRUE(runs([&] { page->outputActions().copyStyledImage(); }));
    ASSERT_EQ(clipboard.size(), 1);
    EXPECT_EQ(decoded(clipboard.first()).size(), final) << "the styled output, not the capture";
    EXPECT_EQ(store->exportState().statusMessage(), QStringLiteral("Copied styled screenshot (912×612) to clipboard."));
    EXPECT_TRUE(store->exportState().didCopyExport());
    EXPECT_EQ(inspector().copyButton()->text(), QStringLiteral("Copied!"));

    // A second copy 1 s later does not stretch the first one's confirmation.
    actionClock->advanceTo(1000);
    // The first copy at 0 ends its confirmation at 1600. Had this one at 1000 restarted the
    // period, it would last until 2600 and the check at 1600 would fail.
    ASSERT_TRUE(runs([&] { page->outputActions().copyStyledImage(); }));
    actionClock->advanceTo(1599);
    EXPECT_TRUE(store->exportState().didCopyExport());
    actionClock->advanceTo(1600);
    EXPECT_FALSE(store->exportState().didCopyExport());
    // The button follows the store's flag, so its label has to return together with it.
    EXPECT_EQ(inspector().copyButton()->text(), QStringLiteral("Copy Image"));
}

TEST_F(StudioOutput, ACopyTheClipboardRefusedIsNeverReported)
{
    makeLoadedPage();
    clipboardTakes = false;
    ASSERT_TRUE(runs([&] { page->outputActions().copyStyledImage(); }));
    EXPECT_FALSE(store->exportState().didCopyExport());
    EXPECT_FALSE(store->exportState().statusMessage().startsWith(QStringLiteral("Copied")));
    // No scheduled call is left: a refused copy starts no confirmation, so there is nothing to end
    // later.
    EXPECT_EQ(actionClock->pending(), 0u);

    // The same refusal through the closing variant. Clearing the image here would lose work that
    // reached no clipboard, so the source stays, no toast shows and nothing hides.
    ASSERT_TRUE(runs([&] { page->outputActions().copyStyledImageAndClose(); }));
    EXPECT_TRUE(store->hasSource()) << "Copy & Close keeps an image it could not copy";
    EXPECT_TRUE(toastTitle().isEmpty());
    EXPECT_EQ(hides, 0);
}

TEST_F(StudioOutput, CopyAndCloseCopiesClearsShowsTheToastAndHides)
{
    makeLoadedPage({800, 500});
    // The name and the padding are moved off their defaults first; otherwise the checks for a
    // reset name and style would pass even if nothing were reset.
    store->exportState().setExportFileName(QStringLiteral("Renamed"));
    ScreenshotDocument styled = store->history().document();
    styled.style.padding = 10;
    store->history().setDocument(styled);
    // Read before the action, since the source is cleared by the time it finishes and the size
    // could not be asked for then.
    const QSize final = finalSize();
    ASSERT_TRUE(runs([&] { page->outputActions().copyStyledImageAndClose(); }));
    ASSERT_EQ(clipboard.size(), 1);
    EXPECT_EQ(decoded(clipboard.first()).size(), final);
    EXPECT_FALSE(store->hasSource());
    EXPECT_EQ(store->exportState().exportFileName(), QStringLiteral("Brimora-Screenshot"));
    // The whole style is compared with a fresh one, so a leftover in any field that takes part in
    // the comparison fails the test, not just the padding.
    EXPECT_EQ(store->history().document().style, ScreenshotStyle{});
    EXPECT_TRUE(store->exportState().statusMessage().isEmpty());
    EXPECT_EQ(toastTitle(), QStringLiteral("Copied to Clipboard"));
    EXPECT_EQ(toastSubtitle(), QStringLiteral("Styled screenshot (%1 px) is ready to paste.").arg(sizeText(final)));
    EXPECT_EQ(hides, 1);
}

TEST_F(StudioOutput, AnImageLoadedWhileCopyAndCloseRendersStaysAndTheWindowsStillHide)
{
    // The windows must really hide here, because the test checks the page's visibility and not
    // just the number of requests.
    realHide = true;
    makeLoadedPage({800, 500});
    // The page has to be visible first, or finding it hidden at the end would prove nothing.
    page->show();
    ASSERT_TRUE(waitUntil([&] { return page->isVisible(); }));
    *holdRenders = true;
    bool finished = false;
    QObject::connect(actions.get(), &StudioOutputActions::actionFinished, [&] { finished = true; });
    // Started directly instead of through runs(), because the newer image has to be loaded between
    // the start of the action and its end.
    page->outputActions().copyStyledImageAndClose();
    // Once the counter is 1 the render has been called with its document and image, so the load
    // below falls in the middle of the action.
    ASSERT_TRUE(waitUntil([&] { return *rendersWaiting == 1; }));

    store->loadImage(pattern(300, 200, QColor(10, 200, 200)), QStringLiteral("newer.png"));
    // One permit for the one held render. The hold flag stays set, so a further render would block
    // as well.
    heldRenders->release();
    ASSERT_TRUE(waitUntil([&] { return finished; }, 20000));

    // The action clears the page just when its own image is still the one loaded; here the 300×200
    // image took its place and must survive.
    EXPECT_EQ(store->sourceImage().size(), QSize(300, 200)) << "the newer image stays";
    ASSERT_EQ(clipboard.size(), 1);
    // 912×612 belongs to the 800×500 capture, so the swap did not leak into the render already
    // under way.
    EXPECT_EQ(decoded(clipboard.first()).size(), QSize(912, 612)) << "the image the action started with";
    EXPECT_EQ(hides, 1);
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(toastTitle(), QStringLiteral("Copied to Clipboard"));
}

TEST_F(StudioOutput, SavePngProposesTheExportNameInTheOutputFolderWritesItAndRecordsTheJob)
{
    makeLoadedPage({800, 500});
    // The proposal is this folder, the default export name and the format's suffix, which together
    // give the target below.
    jobEngine->setOutputFolder(QUrl::fromLocalFile(outputFolder()));
    const QString target = outputFolder() + QStringLiteral("/Brimora-Screenshot.png");
    chosenPath = target;
    ASSERT_TRUE(runs([&] { page->outputActions().saveStyledImage(false); }));

    ASSERT_EQ(proposedPaths, QStringList{target});
    // The reader reports a format just when it can read the file, so this shows that a PNG was
    // written at the chosen path and not an empty file.
    QImageReader reader(target);
    EXPECT_EQ(reader.format(), QByteArray("png"));
    EXPECT_EQ(reader.size(), finalSize());
    EXPECT_EQ(store->exportState().statusMessage(), QStringLiteral("Saved Brimora-Screenshot.png"));
    ASSERT_FALSE(jobEngine->jobs().isEmpty());
    const Job& job = *jobEngine->jobs().first();
    EXPECT_EQ(job.title(), QStringLiteral("Save PNG — Brimora-Screenshot.png"));
    EXPECT_EQ(job.toolID(), QStringLiteral("images.screenshot"));
    ASSERT_EQ(job.outputs().size(), 1);
    EXPECT_EQ(job.outputs().first().kind, ArtifactKind::image);
    EXPECT_EQ(job.outputs().first().url, QUrl::fromLocalFile(target));
    // The note carries the size of the styled output, in the same form as the toast text.
    EXPECT_EQ(job.outputs().first().note, sizeText(finalSize()));
}

TEST_F(StudioOutput, TheSavedFormatIsTheButtonsWhateverTheTypedNameAndAFailedSaveRecordsNoJob)
{
    makeLoadedPage();
    // The typed name ends in the wrong suffix for a JPEG. The proposal must replace it, giving
    // "Quarterly report.jpg", and not append a second one.
    store->exportState().setExportFileName(QStringLiteral("Quarterly report.png"));
    chosenPath = outputFolder() + QStringLiteral("/typed.png");
    ASSERT_TRUE(runs([&] { page->outputActions().saveStyledImage(true); }));
    EXPECT_EQ(QFileInfo(proposedPaths.last()).fileName(), QStringLiteral("Quarterly report.jpg"));
    // The chosen name ends in .png, yet the content is JPEG. QImageReader turns to the content
    // when the suffix does not fit, so it reports what was really written, and the chosen path is
    // kept as it is.
    EXPECT_EQ(QImageReader(*chosenPath).format(), QByteArray("jpeg"));
    EXPECT_EQ(jobEngine->jobs().first()->title(), QStringLiteral("Save JPEG — typed.png"));
    // Taken after the one good save, so that both the failed and the cancelled save can be
    // compared with it.
    const qsizetype jobs = jobEngine->jobs().size();

    // A folder that cannot be made: its parent is a file.
    QFile blocker(outputFolder() + QStringLiteral("-file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    chosenPath = blocker.fileName() + QStringLiteral("/inside/shot.png");
    // A failed save also sends the finishing signal, so runs() returns true here; the failure
    // shows in the status text instead.
    ASSERT_TRUE(runs([&] { page->outputActions().saveStyledImage(false); }));
    EXPECT_TRUE(store->exportState().statusMessage().startsWith(QStringLiteral("Save failed: ")))
        << store->exportState().statusMessage().toStdString();
    EXPECT_EQ(jobEngine->jobs().size(), jobs);

    // Cancelling the dialog: nothing written, nothing said.
    store->exportState().setStatusMessage({});
    chosenPath.reset();
    // Called without runs(), so the test does not depend on a finishing signal from a cancelled
    // dialog.
    page->outputActions().saveStyledImage(false);
    settle();
    EXPECT_TRUE(store->exportState().statusMessage().isEmpty());
    EXPECT_EQ(jobEngine->jobs().size(), jobs);
}

TEST_F(StudioOutput, JpegFlattensAPlainBackdropOntoWhiteAndKeepsAGradientAsRendered)
{
    makeLoadedPage({400, 300});
    ScreenshotDocument document = store->history().document();
    document.style.fill = ScreenshotStyle::Fill::plain();
    // With padding and no shadow, the corner pixel belongs to the backdrop alone, so its value
    // shows how the backdrop was written.
    document.style.padding = 40;
    document.style.shadow = 0;
    store->history().setDocument(document);
    const QString png = outputFolder() + QStringLiteral("/plain.png");
    const QString jpeg = outputFolder() + QStringLiteral("/plain.jpg");
    chosenPath = png;
    ASSERT_TRUE(runs([&] { page->outputActions().saveStyledImage(false); }));
    chosenPath = jpeg;
    ASSERT_TRUE(runs([&] { page->outputActions().saveStyledImage(true); }));
    // The PNG keeps the plain backdrop transparent. JPEG has no alpha channel, so the same pixel
    // must have been blended onto something, and white is required.
    EXPECT_EQ(QImage(png).pixelColor(0, 0).alpha(), 0);
    const QColor white = QImage(jpeg).pixelColor(0, 0);
    // JPEG is lossy, so white may come back slightly darker; the lowest of the three channels must
    // still reach 250 of 255.
    EXPECT_GE(std::min({white.red(), white.green(), white.blue()}), 250);

    document.style.fill = ScreenshotStyle::Fill::gradient(ScreenshotStyle::GradientPreset::aurora);
    store->history().setDocument(document);
    // Both paths are used again, so the second pair of saves replaces the first files. The images
    // are read after both saves are done.
    chosenPath = png;
    ASSERT_TRUE(runs([&] { page->outputActions().saveStyledImage(false); }));
    chosenPath = jpeg;
    ASSERT_TRUE(runs([&] { page->outputActions().saveStyledImage(true); }));
    const QImage pngImage(png);
    const QImage jpegImage(jpeg);
    for (const QPoint corner : {QPoint(0, 0), QPoint(pngImage.width() - 1, pngImage.height() - 1)}) {
        const QColor a = pngImage.pixelColor(corner);
        const QColor b = jpegImage.pixelColor(corner);
        EXPECT_EQ(a.alpha(), 255);
        // The limit covers the three channels together: differences of 10, 8 and 6 add up to 24
        // and pass, while 10, 8 and 7 fail. That leaves room for JPEG loss but not for a backdrop
        // blended with white.
        EXPECT_LE(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()), 24)
            << corner.x() << "," << corner.y();
    }
}

TEST_F(StudioOutput, RemoveBackgroundHandsAPrivateStyledPngToTheInstalledTool)
{
    // Both tools are installed before the page is built, so the actions and the button already
    // find the remover when they are checked.
    navigation.registry.install(std::make_shared<TestTool>(QStringLiteral("images.screenshot"), QList<ContentType>{}));
    navigation.registry.install(
        std::make_shared<TestTool>(QStringLiteral("images.remove-background"), QList<ContentType>{}));
    makeLoadedPage({640, 400});
    EXPECT_TRUE(actions->canRemoveBackground());
    EXPECT_FALSE(inspector().removeBackgroundButton()->isHidden());
    const QSize final = finalSize();
    ASSERT_TRUE(runs([&] { page->outputActions().sendToBackgroundRemover(); }));

    // The hand-off travels through navigation: the file waits under the target tool's ID, and
    // exactly one is expected.
    const QList<QUrl> files = navigation.nav.initialFilesByTool().value(QStringLiteral("images.remove-background"));
    ASSERT_EQ(files.size(), 1);
    const QString path = files.first().toLocalFile();
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(spillFolder()).absoluteFilePath());
    // The name is a fixed prefix and a UUID in upper-case hexadecimal, which keeps two hand-offs
    // from meeting on one name. The anchors rule out anything before or after it.
    static const QRegularExpression name(
        QStringLiteral("^brimora-studio-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.png$"));
    EXPECT_TRUE(name.match(QFileInfo(path).fileName()).hasMatch()) << path.toStdString();
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // The mask drops the file type bits. 0600 lets the owner read and write and gives group and
    // others nothing, which matters as the picture may show private content.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(QImage(path).size(), final);
}

TEST_F(StudioOutput, WithoutTheRemoverTheButtonIsHiddenAndTheHandOffNeverTakesAnExistingName)
{
    makeLoadedPage();
    // No tool was installed in this test, so the registry has no remover to offer and the button
    // must hide.
    EXPECT_FALSE(actions->canRemoveBackground());
    EXPECT_TRUE(inspector().removeBackgroundButton()->isHidden());

    // The writer refuses a name that is taken and leaves that file as it was.
    const QString taken = spillFolder() + QStringLiteral("/taken.png");
    QFile file(taken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("mine");
    file.close();
    // Calls the writer directly, because the action makes up a new name each time and could not be
    // led to a taken one.
    const auto written = StudioOutputRendering::writeStyledPNG(store->sourceImage(), store->history().document(),
                                                               taken);
    ASSERT_FALSE(written.has_value());
    EXPECT_EQ(written.error().description, QStringLiteral("Could not create image destination."));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Reading the old bytes back shows that the refusal came before the file was truncated or
    // replaced.
    EXPECT_EQ(file.readAll(), QByteArray("mine"));

    // A render that gives nothing writes nothing and says so.
    const Rendering nothing = [](const ScreenshotDocument&, const QImage&) {
        // The optional is spelled out because the lambda's return type is deduced from it; a bare
        // nullopt would deduce another type.
        return std::optional<ScreenshotRenderer::RenderOutput>();
    };
    const QString fresh = spillFolder() + QStringLiteral("/fresh.png");
    // Comparing the result with false passes just when it holds a value and that value is false.
    // An error would not compare equal, so an empty render stays distinct from a failed write.
    EXPECT_EQ(StudioOutputRendering::writeStyledPNG(store->sourceImage(), store->history().document(), fresh, nothing),
              false);
    EXPECT_FALSE(QFileInfo::exists(fresh));
}

} // namespace StudioOutputTestFile

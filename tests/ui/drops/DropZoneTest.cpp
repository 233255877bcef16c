// The drop zone's choices: which files it hands on, when it says a drop held
// nothing the tool takes and for how long, its look per state, and the chooser.
#include "ui/drops/DropZoneFixture.h"

#include "support/TempHome.h"
#include "ui/controls/StudioButton.h"

#include <QElapsedTimer>
#include <QFileDialog>
#include <QTimer>
#include "services/theme/EasedProgress.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace DropZoneTestFile {

namespace {

// The file is closed on return, so its bytes are on disk before the caller uses the address.
QUrl makeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content)
{
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return QUrl::fromLocalFile(file.fileName());
}

// The length is needed because of the zero bytes: without it the array would end after the first 8
// of the 16 bytes. These are the signature and the start of the first chunk, a header only and not
// an image that could be decoded.
const QByteArray pngHeader("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
const QByteArray pdfHeader("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");

} // namespace

TEST(DropZone, HandsOnAcceptedFilesAndNamesTheFirstRefusedOne)
{
    DropZoneFixture f;
    QTemporaryDir dir;
    const QUrl png = makeFile(dir, QStringLiteral("cat.png"), pngHeader);
    const QUrl pdf = makeFile(dir, QStringLiteral("x.pdf"), pdfHeader);
    const QUrl gone = QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.png")));

    // An empty list of types sets no limit, so even a folder is handed on.
    auto anything = f.makeZone({});
    anything->handleDroppedURLs({pdf, QUrl::fromLocalFile(dir.path()), pdf});
    ASSERT_EQ(f.deliveries.size(), 1);
    // The repeated pdf is delivered once, at its first place. takeFirst also empties the list, so
    // the next count starts from zero.
    EXPECT_EQ(f.deliveries.takeFirst(), (QList<QUrl>{pdf, QUrl::fromLocalFile(dir.path())}));

    auto images = f.makeZone({ContentType::image()});
    // One acceptable file is enough for a delivery. The pdf and the missing file are left out
    // without a message.
    images->handleDroppedURLs({pdf, png, gone});
    ASSERT_EQ(f.deliveries.size(), 1);
    EXPECT_EQ(f.deliveries.takeFirst(), QList<QUrl>{png});
    EXPECT_FALSE(images->rejectedMessage());

    // A file that doesn't exist is not a refusal: no message appears, and the check for empty
    // deliveries below shows that nothing was handed on either.
    images->handleDroppedURLs({gone});
    EXPECT_FALSE(images->rejectedMessage());

    images->handleDroppedURLs({pdf});
    EXPECT_TRUE(f.deliveries.isEmpty());
    EXPECT_EQ(images->rejectedMessage(), QStringLiteral("This tool doesn't accept x.pdf."));

    // The next accepted drop clears the message at once.
    images->handleDroppedURLs({png});
    EXPECT_FALSE(images->rejectedMessage());
    EXPECT_EQ(f.deliveries.size(), 1);
}

TEST(DropZone, TheRefusalFadesInAndOutAndThenTakesNoRoom)
{
    DropZoneFixture f;
    QTemporaryDir dir;
    const QUrl pdf = makeFile(dir, QStringLiteral("x.pdf"), pdfHeader);
    const QUrl png = makeFile(dir, QStringLiteral("p.png"), pngHeader);
    auto zone = f.makeZone({ContentType::image()});
    // Looks the label up anew on each call and knows it by the start of its text. It returns null
    // once the text is cleared, even though findChildren also finds hidden labels.
    const auto label = [&]() -> QLabel* {
        for (QLabel* l : zone->findChildren<QLabel*>())
            if (l->text().startsWith(QStringLiteral("This tool")))
                return l;
        return nullptr;
    };
    const auto opacity = [&] {
        const auto* fade = label() ? qobject_cast<QGraphicsOpacityEffect*>(label()->graphicsEffect()) : nullptr;
        // The value -1 lies outside the range of an opacity, so a missing label or effect can't
        // pass for a finished fade.
        return fade ? fade->opacity() : -1.0;
    };
    zone->handleDroppedURLs({pdf});
    ASSERT_TRUE(label());
    // The zone is never shown in this test, so isVisible would be false for its children.
    // isVisibleTo asks whether the label would show if the zone did.
    EXPECT_TRUE(label()->isVisibleTo(zone.get()));
    EXPECT_EQ(zone->rejectedMessageFade().durationMs(), 150);
    EXPECT_TRUE(zone->rejectedMessageFade().isRunning());
    EXPECT_LT(opacity(), 1.0) << "it comes in, not at once";
    ASSERT_TRUE(waitUntil([&] { return !zone->rejectedMessageFade().isRunning(); }, 2000));
    EXPECT_EQ(opacity(), 1.0);

    // Cleared, it fades out before it goes.
    zone->handleDroppedURLs({png});
    // The message itself is cleared at once, while the label keeps its text until the fade is
    // over. Code that needs the state should ask rejectedMessage, not the label.
    EXPECT_FALSE(zone->rejectedMessage());
    ASSERT_TRUE(label());
    EXPECT_TRUE(label()->isVisibleTo(zone.get()));
    ASSERT_TRUE(waitUntil([&] { return !zone->rejectedMessageFade().isRunning(); }, 2000));
    EXPECT_FALSE(label()) << "the label is hidden and empty once faded";
}

TEST(DropZone, ANewerRejectionOutlivesTheTimerOfAnOlderOne)
{
    DropZoneFixture f;
    QTemporaryDir dir;
    const QUrl a = makeFile(dir, QStringLiteral("a.pdf"), pdfHeader);
    const QUrl b = makeFile(dir, QStringLiteral("b.pdf"), pdfHeader);
    auto zone = f.makeZone({ContentType::image()});
    // A reference to the zone's own timer, so each later reading shows its current state.
    const QTimer& timer = zone->rejectionTimer();
    // The same file again, then another: neither may go with an older refusal's time.
    for (const QUrl& newer : {a, b}) {
        zone->handleDroppedURLs({a});
        ASSERT_TRUE(timer.isActive());
        // The older refusal's time well under way, far past the margin below.
        ASSERT_TRUE(waitUntil([&] { return timer.remainingTime() <= DropZone::rejectionMilliseconds - 1000; }, 8000));
        ASSERT_TRUE(zone->rejectedMessage());
        zone->handleDroppedURLs({newer});
        QElapsedTimer shown;
        shown.start();
        ASSERT_TRUE(waitUntil([&] { return !zone->rejectedMessage(); }, 8000)) << newer.fileName().toStdString();
        // Had the second refusal kept the first one's time, the message would go about 1000 ms
        // early, far more than the 50 ms allowed here for timer precision.
        EXPECT_GE(shown.elapsed(), DropZone::rejectionMilliseconds - 50) << newer.fileName().toStdString();
        // The upper bound is loose to leave room for a busy machine; it only shows that the times
        // of the two refusals don't add up.
        EXPECT_LE(shown.elapsed(), DropZone::rejectionMilliseconds + 1500) << newer.fileName().toStdString();
        EXPECT_FALSE(timer.isActive());
    }
}

TEST(DropZone, LookFollowsStateAndScheme)
{
    const QColor primary(59, 130, 247);
    // Each is the foreground for the scheme of that name: white on dark, black on light.
    const QColor dark = Qt::white;
    const QColor light = Qt::black;
    const struct {
        // A progress from 0 to 1 and not a flag, since the look is also computed for the steps in
        // between.
        double targeted;
        bool hovered;
        bool compact;
        ColorScheme scheme;
        QColor fill;
        QColor border;
        double width;
        double radius;
    } cases[] = {
        {0, false, false, ColorScheme::dark, QColor(255, 255, 255, 9), QColor(255, 255, 255, 41), 1.25, 16},
        {0, true, false, ColorScheme::dark, QColor(255, 255, 255, 14), QColor(255, 255, 255, 66), 1.25, 16},
        {0, false, true, ColorScheme::light, QColor(0, 0, 0, 6), QColor(0, 0, 0, 41), 1.25, 13},
        {0, true, true, ColorScheme::light, QColor(0, 0, 0, 10), QColor(0, 0, 0, 66), 1.25, 13},
        {1, true, false, ColorScheme::light, QColor(59, 130, 247, 28), primary, 2.0, 16},
        {1, false, true, ColorScheme::dark, QColor(59, 130, 247, 28), primary, 2.0, 13},
    };
    // In the rows, hovering only raises the alpha of fill and border, as from 9 to 14 in dark. At
    // full targeting the primary colour takes over in both schemes, whether hovered or not. The
    // compact form changes the radius, 13 instead of 16, but not the border width.
    for (const auto& c : cases) {
        const DropZoneLook look = dropZoneLook(c.targeted, c.hovered, c.compact, c.scheme, primary,
                                               c.scheme == ColorScheme::dark ? dark : light);
        // rgba() compares in 8 bits per channel. QColor holds 16 bits and compares those, so a
        // colour computed from a fraction could differ from the literal while looking the same.
        EXPECT_EQ(look.fill.rgba(), c.fill.rgba()) << c.targeted << c.hovered << c.compact;
        EXPECT_EQ(look.border.rgba(), c.border.rgba()) << c.targeted << c.hovered << c.compact;
        EXPECT_DOUBLE_EQ(look.borderWidth, c.width);
        EXPECT_DOUBLE_EQ(look.cornerRadius, c.radius);
    }
    // The icon grows while targeted, a little less in the compact form.
    EXPECT_DOUBLE_EQ(dropZoneLook(1, false, false, ColorScheme::dark, primary, dark).iconScale, 1.12);
    EXPECT_DOUBLE_EQ(dropZoneLook(1, false, true, ColorScheme::dark, primary, dark).iconScale, 1.1);
    // Half way through the animation the border is half way too.
    EXPECT_DOUBLE_EQ(dropZoneLook(0.5, false, false, ColorScheme::dark, primary, dark).borderWidth, 1.625);
}

TEST(DropZone, TheZoneFollowsTheAppearance)
{
    DropZoneFixture f;
    // The zone is made before the appearance is set, so it has to react to the change; reading the
    // theme once when constructed would fail here.
    auto zone = f.makeZone({ContentType::image()});
    f.theme.setAppearance(AppAppearance::light);
    const QColor lightFill = zone->look().fill;
    f.theme.setAppearance(AppAppearance::dark);
    EXPECT_NE(zone->look().fill, lightFill);
    // This is the idle dark fill from the table above, which ties the live zone to dropZoneLook.
    EXPECT_EQ(zone->look().fill.rgba(), QColor(255, 255, 255, 9).rgba());
}

TEST(DropZone, TheChooserOffersTheAcceptedTypesAndHandsOnTheChoice)
{
    // "Name (patterns)": the patterns of one filter.
    const auto patterns = [](const QString& filter) {
        const qsizetype open = filter.indexOf(QLatin1Char('('));
        // Takes what lies between the parentheses and expects the closing one to be the last
        // character. For "Images (*.png *.PNG)", 20 characters with the opening one at 7, it takes
        // 20 - 7 - 2 = 11 characters from position 8.
        return filter.mid(open + 1, filter.size() - open - 2).split(QLatin1Char(' '));
    };
    const QStringList pdf = fileDialogNameFilters({ContentType::pdf()});
    ASSERT_EQ(pdf.size(), 1);
    EXPECT_TRUE(pdf.first().startsWith(QStringLiteral("PDF documents (*.pdf *.PDF"))) << pdf.first().toStdString();
    // Patterns come in small and capital letters, so that a name like X.PDF is offered where
    // matching heeds case.
    EXPECT_TRUE(patterns(pdf.first()).contains(QStringLiteral("*.PDF")));
    EXPECT_FALSE(pdf.first().contains(QLatin1String("*.png")));
    // value(0) gives an empty string for an empty list, so a missing filter fails the check below
    // instead of ending the run.
    const QString imageFilter = fileDialogNameFilters({ContentType::image()}).value(0);
    EXPECT_TRUE(imageFilter.startsWith(QStringLiteral("Images (*.png *.PNG *.jpg *.JPG *.jpeg"))) << imageFilter.toStdString();
    const QStringList images = patterns(imageFilter);
    EXPECT_TRUE(images.contains(QStringLiteral("*.png")) && images.contains(QStringLiteral("*.jpg")));
    EXPECT_FALSE(images.contains(QStringLiteral("*.pdf")));
    // Videos and sound: named so, the common kinds first, the rare ones after.
    const QString media = fileDialogNameFilters({ContentType::movie(), ContentType::audio()}).value(0);
    EXPECT_TRUE(media.startsWith(QStringLiteral("Videos and audio (*.mp4 *.MP4 *.mov *.MOV"))) << media.toStdString();
    EXPECT_LT(patterns(media).indexOf(QStringLiteral("*.mp3")), patterns(media).indexOf(QStringLiteral("*.viv")));
    // Documents and images share no narrower name, so the filter gets a general one.
    EXPECT_EQ(fileDialogFilterName({ContentType::pdf(), ContentType::image()}), QStringLiteral("Supported files"));
    // No types and the all-embracing item type both mean no restriction, and so no filter at all.
    EXPECT_TRUE(fileDialogNameFilters({}).isEmpty());
    EXPECT_TRUE(fileDialogNameFilters({ContentType::item()}).isEmpty());

    DropZoneFixture f;
    QTemporaryDir dir;
    const QUrl doc = makeFile(dir, QStringLiteral("doc.pdf"), pdfHeader);
    auto zone = f.makeZone({ContentType::pdf()});
    QStringList seenFilters;
    // chooseFiles blocks in the dialog's own event loop, so the steps that work the dialog are
    // queued beforehand and run from inside that loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        // Copied while the dialog is open, since the comparison comes after chooseFiles has
        // returned.
        seenFilters = dialog->nameFilters();
        dialog->setDirectory(dir.path());
        dialog->selectFile(doc.toLocalFile());
        // accept is protected in QFileDialog but public in QDialog. Calling it through the base
        // still reaches the file dialog's override, as it is virtual.
        static_cast<QDialog*>(dialog)->accept();
    });
    zone->chooseFiles();
    EXPECT_EQ(seenFilters, fileDialogNameFilters({ContentType::pdf()}));
    ASSERT_EQ(f.deliveries.size(), 1);
    EXPECT_EQ(f.deliveries.first(), QList<QUrl>{doc});

    // Closing the dialog counts as cancelling, and the count stays at 1: no delivery is made, not
    // even one with an empty list.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    zone->chooseFiles();
    EXPECT_EQ(f.deliveries.size(), 1);
}

} // namespace DropZoneTestFile

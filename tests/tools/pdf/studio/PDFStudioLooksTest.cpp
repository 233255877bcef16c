/*
 * Checks layout rules, hit areas and colours of the PDF Studio, and saves pictures of it for
 * people to look at. The plain tests feed fixed numbers to static functions and need no window.
 * The fixture tests show a real page, wait until the store has loaded its files, switch between
 * light and dark, and then measure widgets or sample pixels from a grab. The waiting has to come
 * first, because files and thumbnails arrive through the event loop and an early grab would show a
 * half-filled page.
 */
#include "PDFStudioPageFixture.h"

#include "support/ReviewPictures.h"

#include "tools/pdf/studio/PDFOrganizePanel.h"
#include "tools/pdf/studio/PDFPageGrid.h"
#include "tools/pdf/studio/PDFStudioLayout.h"
#include "tools/pdf/studio/PDFTabGrid.h"
#include "tools/pdf/studio/PDFToolModule.h"
#include "tools/pdf/studio/PDFWorkflowTabButton.h"

#include <QDir>
#include <QPainter>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace PDFStudioLooksTestFile {

namespace {

// Adds up the differences of the three colour channels, so equal colours give 0 and black against
// white gives 765. Alpha plays no part.
double distance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// Where renders for review go: build/review/pdf beside the test binary's build folder.
QString reviewFolder()
{
    // The result of mkpath is not looked at; if the folder cannot be made, the tests notice
    // through their checks on saving the picture.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../review/pdf");
    QDir().mkpath(folder);
    return QDir(folder).absolutePath();
}

} // namespace

TEST(PDFStudioGridRules, ColumnsFollowTheWidthAndTheFontSize)
{
    struct Case {
        double scale;
        double minimum;
    };
    // The expected minimums sit on half steps: 132 × 0.88 = 116.16 gives 116, and 132 × 1.14 =
    // 150.48 gives 150.5. The tiny scale expects 8.5 where plain proportion would give 6.6. Halves
    // are exact in a double, so comparing with EXPECT_EQ works.
    for (const Case c : {Case{1.0, 132}, Case{0.05, 8.5}, Case{0.88, 116}, Case{1.14, 150.5}})
        EXPECT_EQ(PDFStudioGrid::tabMinimum(c.scale), c.minimum) << c.scale;

    struct Columns {
        double width, minimum, maximum, spacing;
        PDFGridColumns expected;
    };
    // Another column fits as long as the minimum and its spacing do: (901 + 7) / (132 + 7) = 6.5
    // gives 6 columns, each (901 - 5 × 7) / 6 = 144.33 wide. At 100 wide one column remains and
    // keeps its minimum of 132, wider than the space. At 200 a single page column stops at its
    // maximum of 160, and half of the 40 left over becomes the leading inset of 20.
    const Columns cases[] = {
        {901, 132, 220, 7, {6, 144.33, 0}},
        {700, 132, 220, 7, {5, 134.4, 0}},
        {560, 132, 220, 7, {4, 134.75, 0}},
        {139, 132, 220, 7, {1, 139, 0}},
        {100, 132, 220, 7, {1, 132, 0}},
        // Pages: 136 to 160 with 12 between.
        {900, 136, 160, 12, {6, 140, 0}},
        {1200, 136, 160, 12, {8, 139.5, 0}},
        {150, 136, 160, 12, {1, 150, 0}},
        {200, 136, 160, 12, {1, 160, 20}},
    };
    for (const Columns& c : cases) {
        const PDFGridColumns got = adaptiveGridColumns(c.width, c.minimum, c.maximum, c.spacing);
        EXPECT_EQ(got.count, c.expected.count) << c.width;
        EXPECT_NEAR(got.width, c.expected.width, 0.01) << c.width;
        EXPECT_NEAR(got.leading, c.expected.leading, 0.01) << c.width;
    }
}

TEST(PDFStudioManifest, DescribesTheToolForSearch)
{
    const ToolManifest& manifest = PDFToolModule::staticManifest();
    EXPECT_EQ(manifest.id, QStringLiteral("files.pdf-studio"));
    EXPECT_EQ(manifest.summary,
              QStringLiteral("Merge, split, compress, password-protect, watermark, OCR & convert PDFs locally on this "
                             "computer."));
    EXPECT_TRUE(manifest.keywords.contains(QStringLiteral("a4")));
    EXPECT_TRUE(manifest.keywords.contains(QStringLiteral("ocr")));
    EXPECT_EQ(manifest.accepts, QList<ContentType>{ContentType::pdf()});
    // The tool offers no settings view, which callers see as a null pointer.
    EXPECT_EQ(PDFToolModule().makeSettingsView(), nullptr);
}

TEST(PDFPageCardRules, TurnedPagesShrinkAndNameTheirAngle)
{
    struct Case {
        qint64 rotation;
        double scale;
        const char* text;
    };
    // Quarter turns in either direction lay the page on its side and shrink it to 0.72, while a
    // half turn keeps full size. An unturned page has an empty label, and a negative angle keeps
    // its sign.
    for (const Case c : {Case{0, 1.0, ""}, Case{90, 0.72, "90°"}, Case{180, 1.0, "180°"}, Case{270, 0.72, "270°"},
                         Case{-90, 0.72, "-90°"}}) {
        EXPECT_EQ(PDFPageThumbnailCard::imageScale(c.rotation), c.scale) << c.rotation;
        EXPECT_EQ(PDFPageThumbnailCard::rotationText(c.rotation), QString::fromUtf8(c.text)) << c.rotation;
    }
    // The whole thumbnail area answers a click, the buttons their own squares.
    const QRectF card(0, 0, 150, PDFPageThumbnailCard::height);
    EXPECT_EQ(PDFPageThumbnailCard::hit(card, {9, 9}), PDFPageThumbnailCard::Part::thumbnail);
    EXPECT_EQ(PDFPageThumbnailCard::hit(card, {141, 159}), PDFPageThumbnailCard::Part::thumbnail);
    // A round trip: the centre of the rectangle that partRect gives for a button must lead hit
    // back to the same button.
    for (const auto part : {PDFPageThumbnailCard::Part::moveLeft, PDFPageThumbnailCard::Part::moveRight,
                            PDFPageThumbnailCard::Part::rotate, PDFPageThumbnailCard::Part::remove})
        EXPECT_EQ(PDFPageThumbnailCard::hit(card, PDFPageThumbnailCard::partRect(card, part).center()), part);
    EXPECT_EQ(PDFPageThumbnailCard::hit(card, {75, 180}), std::nullopt);
}

using PDFStudioLooks = PDFStudioPageFixture;

TEST_F(PDFStudioLooks, TabTitlesAreWholeAndTabsEquallyWideInBothLanguages)
{
    // The page's width in the Studio at its default size, and in a 1440 px wide window.
    for (const int width : {820, 1160}) {
        const auto page = showPage(QSize(width, 700));
        for (const AppLanguage language : {AppLanguage::english, AppLanguage::vietnamese}) {
            l10n.setLanguage(language);
            // Lets pending layout work from the language change run, so the widths below belong to
            // the new titles.
            QCoreApplication::processEvents();
            // Zero means no tab measured yet. It starts again for each language, so tabs are
            // compared with one another within one language and not across the two.
            int tabWidth = 0;
            for (const PDFStudioTab tab : allPDFStudioTabs()) {
                PDFWorkflowTabButton* button = page->tabButton(tab);
                EXPECT_GE(button->width(), button->sizeHint().width())
                    << width << " " << button->text().toStdString() << " is cut";
                if (tabWidth == 0)
                    tabWidth = button->width();
                EXPECT_EQ(button->width(), tabWidth) << button->text().toStdString();
            }
            if (width != 820)
                continue;
            for (const AppAppearance appearance : {AppAppearance::light, AppAppearance::dark}) {
                paint(*page, appearance);
                const QString name = QStringLiteral("pdf-tabs-%1-%2.png")
                                         .arg(language == AppLanguage::english ? "en" : "vi",
                                              appearance == AppAppearance::light ? "light" : "dark");
                EXPECT_TRUE(saveReviewPicture(*page, QStringLiteral("first-use"), name));
            }
        }
        // The page for the next width is built in English again.
        l10n.setLanguage(AppLanguage::english);
    }
}

TEST_F(PDFStudioLooks, TheSelectedTabIsTheToolGradientAndTheSelectedCardHasThePrimaryBorder)
{
    const QUrl report = pdf(QStringLiteral("report.pdf"), 6);
    navigation->openTool(QStringLiteral("files.pdf-studio"), {report}, QStringLiteral("Organize & Split"));
    const auto page = showPage(QSize(900, 900));
    PDFOrganizePanel* organize = nullptr;
    // The panel is asked for anew on each poll, so the pointer kept is the one that met every
    // condition.
    ASSERT_TRUE(waitUntil([&] {
        organize = qobject_cast<PDFOrganizePanel*>(page->panel());
        return organize && organize->grid() && organize->grid()->isVisible() && !store->pages().isEmpty();
    }, 20000));
    QList<PDFPageItem> pages = store->pages();
    // Only the second page is selected; the first stays plain and serves as the comparison further
    // down.
    pages[1].isSelected = true;
    store->setPages(pages);
    ASSERT_TRUE(waitUntil(
        [&] {
            // Six thumbnails for six pages and no load in progress, so no card is still waiting
            // for its image when the grab is taken.
            return !store->thumbnailCache().isLoadingThumbnails() && store->thumbnailCache().thumbnails().size() == 6;
        },
        20000));

    const ToolTheme theme = ToolTheme::forKey(ToolThemeKey::pdfStudio);
    for (const AppAppearance appearance : {AppAppearance::light, AppAppearance::dark}) {
        paint(*page, appearance);
        QCoreApplication::processEvents();
        const QImage shot = page->grab().toImage();
        const QString name = appearance == AppAppearance::light ? QStringLiteral("organize-light.png")
                                                                : QStringLiteral("organize-dark.png");
        EXPECT_TRUE(shot.save(reviewFolder() + QLatin1Char('/') + name));

        // The selected tab: primary near its top-leading corner, secondary near its bottom-trailing one.
        PDFWorkflowTabButton* tab = page->tabButton(PDFStudioTab::organize);
        const QImage tabShot = tab->grab().toImage();
        // Widget geometry is in logical units, the grabbed image in device pixels. On a screen
        // with a ratio of 2, the point 5 units in is pixel 10.
        const double ratio = tabShot.width() / double(tab->width());
        const QColor topLeading = tabShot.pixelColor(QPointF(5 * ratio, 5 * ratio).toPoint());
        const QColor bottomTrailing =
            tabShot.pixelColor(QPointF((tab->width() - 5) * ratio, (tab->height() - 5) * ratio).toPoint());
        // Five units in, the gradient has already moved a little away from its end colour, so the
        // check asks which end is nearer and not for an exact match.
        EXPECT_LT(distance(topLeading, theme.primary), distance(topLeading, theme.secondary));
        EXPECT_LT(distance(bottomTrailing, theme.secondary), distance(bottomTrailing, theme.primary));

        // The selected card's border, halfway down its left edge.
        PDFPageGridView* grid = organize->grid();
        // The card rectangles are used as viewport coordinates, so the viewport is grabbed and not
        // the whole grid.
        const QImage gridShot = grid->viewport()->grab().toImage();
        const QRectF card = grid->cardRect(1);
        const QColor border = gridShot.pixelColor(QPointF((card.left() + 1) * ratio, card.center().y() * ratio).toPoint());
        // Up to 40 of 765 allows for blending at the edge, while the unselected card must be more
        // than 100 away. The gap between the limits keeps the two cases apart.
        EXPECT_LT(distance(border, theme.primary), 40) << border.name().toStdString();
        const QRectF other = grid->cardRect(0);
        const QColor plain = gridShot.pixelColor(QPointF((other.left() + 1) * ratio, other.center().y() * ratio).toPoint());
        EXPECT_GT(distance(plain, theme.primary), 100) << plain.name().toStdString();
    }
}

TEST_F(PDFStudioLooks, MergeRenderForReview)
{
    navigation->openTool(QStringLiteral("files.pdf-studio"),
                         {pdf(QStringLiteral("a.pdf"), 3), pdf(QStringLiteral("b.pdf"), 10), photo(QStringLiteral("photo.png"))});
    const auto page = showPage(QSize(900, 700));
    // The hand-over is loaded in the background; all three rows must be there before a picture is
    // worth taking.
    ASSERT_TRUE(waitUntil([&] { return store->inputs().mergeItems().size() == 3; }, 20000));
    for (const AppAppearance appearance : {AppAppearance::light, AppAppearance::dark}) {
        paint(*page, appearance);
        QCoreApplication::processEvents();
        const QString name = appearance == AppAppearance::light ? QStringLiteral("merge-light.png")
                                                                : QStringLiteral("merge-dark.png");
        EXPECT_TRUE(page->grab().toImage().save(reviewFolder() + QLatin1Char('/') + name));
    }
}

} // namespace PDFStudioLooksTestFile

// The findings banners on the Studio page: redactions made from findings, the
// chip texts, dismissing, the scan button's look, and a scan overtaken by a new image.
#include "StudioAnnotatingFixture.h"

#include "screenshot/studio/AnalysisRegion.h"
#include "screenshot/studio/StudioAnnotationToolbar.h"
#include "screenshot/studio/StudioFindingsBanners.h"
#include "ui/controls/StudioButton.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPromise>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StudioFindingsTestFile {

namespace {

using Finding = SensitiveFinding;
using FKind = SensitiveFinding::Kind;

// Each call makes a new UUID, so two findings with the same kind, text and rectangle still count
// as separate ones. The rectangle is given in fractions of the image, where 1 is the full width or
// height.
Finding finding(FKind kind, const QString& preview, QRectF rect)
{
    return {QUuid::createUuid(), kind, preview, rect};
}

// The type and the rectangle are fixed because the tests vary the payload alone. Codes published
// together therefore lie on the same spot, and the banner is still expected to count each of them.
DetectedBarcode barcode(const QString& payload)
{
    return {QUuid::createUuid(), payload, QStringLiteral("QR"), QRectF(0.7, 0.7, 0.1, 0.1)};
}

// Asks for the widget's own hidden flag. isVisible() would also be false whenever a parent is not
// on screen, so it could not tell a banner that was put away from a page that is not shown.
bool shown(const QWidget* widget) { return !widget->isHidden(); }

class StudioFindings : public StudioAnnotating {
protected:
    // Publishes findings and barcodes as a scan of the whole image would.
    void publish(std::vector<Finding> findings, std::vector<DetectedBarcode> barcodes = {}) const
    {
        SmartScreenshotAnalysis analysis;
        analysis.findings = std::move(findings);
        analysis.barcodes = std::move(barcodes);
        // The key is built from the store's current image ID and no crop, so an image has to be
        // loaded before publish() is called. The unit rectangle stands for the whole image.
        store->results().applySmartAnalysis(analysis, analysisCropKey(store->sourceImageID(), std::nullopt),
                                            QRectF(0, 0, 1, 1));
    }
    // Returns copies in document order. The tests index this list to match each redaction with the
    // finding it came from, and a list already taken does not change on a later undo.
    QList<ScreenshotAnnotation> redactions() const
    {
        QList<ScreenshotAnnotation> found;
        for (const ScreenshotAnnotation& a : store->history().document().annotations)
            if (a.kind == Kind::redact)
                found.append(a);
        return found;
    }
};

// A redaction runs from its top left (start) to its bottom right (end), so swapped corners fail
// here too. The comparison allows a few units in the last place, which absorbs the rounding in
// sums such as 0.2 - 0.004.
void expectRect(const ScreenshotAnnotation& a, QRectF rect)
{
    EXPECT_DOUBLE_EQ(a.start.x(), rect.left());
    EXPECT_DOUBLE_EQ(a.start.y(), rect.top());
    EXPECT_DOUBLE_EQ(a.end.x(), rect.right());
    EXPECT_DOUBLE_EQ(a.end.y(), rect.bottom());
}

} // namespace

TEST_F(StudioFindings, RedactAllWidensAndClampsEachFindingAsOneUndoStep)
{
    ScreenshotStudioView& page = makeLoadedPage();
    // Set before the click, because each redaction is expected to carry the style the tools hold
    // when it is made.
    store->tools().setRedactStyle(ScreenshotAnnotation::RedactStyle::pixelate);
    // One finding lies well inside the image and two lie closer to a corner than the 0.004 margin,
    // so widening alone would push those two past the edge.
    const QRectF inside(0.2, 0.3, 0.1, 0.02);
    const QRectF atTopLeft(0.001, 0.002, 0.05, 0.02);
    const QRectF atBottomRight(0.95, 0.97, 0.048, 0.029);
    publish({finding(FKind::email, QStringLiteral("a@b.c"), inside), finding(FKind::ip, QStringLiteral("1.2.3.4"), atTopLeft),
             finding(FKind::card, QStringLiteral("4111"), atBottomRight)},
            {barcode(QStringLiteral("x"))});
    ASSERT_TRUE(shown(page.privateDataBanner()));
    EXPECT_EQ(page.privateDataBanner()->headerText(), QStringLiteral("Found 3 sensitive items"));
    EXPECT_EQ(page.privateDataBanner()->redactAllButton()->text(), QStringLiteral("Redact All (3)"));
    EXPECT_EQ(page.privateDataBanner()->chips().size(), 3);

    page.privateDataBanner()->redactAllButton()->click();
    const QList<ScreenshotAnnotation> made = redactions();
    ASSERT_EQ(made.size(), 3);
    // Widened on all four sides: 0.2 to 0.3 across becomes 0.196 to 0.304, and 0.3 to 0.32 down
    // becomes 0.296 to 0.324.
    expectRect(made[0], inside.adjusted(-0.004, -0.004, 0.004, 0.004));
    // 0.001 - 0.004 and 0.002 - 0.004 are negative, so the start is held at 0, 0. The far corner
    // still gets the full margin and moves from 0.051, 0.022 to 0.055, 0.026.
    expectRect(made[1], QRectF(QPointF(0, 0), atTopLeft.bottomRight() + QPointF(0.004, 0.004)));
    // The far corner at 0.998, 0.999 would reach 1.002, 1.003 and is held at 1, 1, while the start
    // moves from 0.95, 0.97 to 0.946, 0.966.
    expectRect(made[2], QRectF(atBottomRight.topLeft() - QPointF(0.004, 0.004), QPointF(1, 1)));
    for (const ScreenshotAnnotation& a : made) {
        EXPECT_EQ(a.redactStyle, ScreenshotAnnotation::RedactStyle::pixelate);
        EXPECT_EQ(a.color, RGBAColor(0.08, 0.09, 0.11, 1.0));
        EXPECT_EQ(a.lineWidth, 4);
        EXPECT_TRUE(a.hasTextBackground);
    }
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_TRUE(store->results().sensitiveFindings().empty());
    EXPECT_FALSE(shown(page.privateDataBanner()));
    EXPECT_TRUE(shown(page.barcodeBanner())) << "barcodes are not findings";

    // A single undo has to take back all three redactions, which would fail if each finding were
    // its own step.
    store->history().undo();
    EXPECT_TRUE(redactions().isEmpty());
}

TEST_F(StudioFindings, OneChipRedactsItsExactRectangleAndDismissKeepsTheBarcodes)
{
    ScreenshotStudioView& page = makeLoadedPage();
    // Ends exactly at the right edge, 0.98 + 0.02 = 1. With the margin of Redact All the left side
    // would be 0.976, so the exact comparison below tells the two ways of redacting apart.
    const QRectF edge(0.98, 0.1, 0.02, 0.03);
    publish({finding(FKind::email, QStringLiteral("a@b.c"), QRectF(0.1, 0.1, 0.2, 0.02)),
             finding(FKind::phone, QStringLiteral("555 0100"), edge),
             finding(FKind::url, QStringLiteral("example.org"), QRectF(0.1, 0.5, 0.2, 0.02))},
            {barcode(QStringLiteral("payload"))});
    StudioPrivateDataBanner& banner = *page.privateDataBanner();
    ASSERT_EQ(banner.chips().size(), 3);
    EXPECT_EQ(banner.chips()[1]->text(), QStringLiteral("Phone: 555 0100"));

    banner.chips()[1]->click();
    // Lets events posted by the click run before the redactions and the remaining chips are
    // counted.
    QCoreApplication::processEvents();
    ASSERT_EQ(redactions().size(), 1);
    expectRect(redactions()[0], edge);
    EXPECT_EQ(undoSteps(), 1);
    ASSERT_EQ(banner.chips().size(), 2);
    EXPECT_EQ(banner.headerText(), QStringLiteral("Found 2 sensitive items"));
    EXPECT_TRUE(shown(&banner));

    banner.dismissButton()->click();
    EXPECT_TRUE(store->results().sensitiveFindings().empty());
    EXPECT_TRUE(store->results().dismissedSmartBanner());
    EXPECT_FALSE(shown(&banner));
    EXPECT_TRUE(shown(page.barcodeBanner()));
    // A later automatic scan's findings stay hidden, the scan button still looks active.
    publish({finding(FKind::email, QStringLiteral("a@b.c"), QRectF(0.1, 0.1, 0.2, 0.02))});
    EXPECT_FALSE(shown(&banner));
    EXPECT_TRUE(page.toolbar()->findPrivateInfoButton()->secondaryStyle()->isActive);

    page.barcodeBanner()->dismissButton()->click();
    EXPECT_FALSE(shown(page.barcodeBanner()));
}

TEST_F(StudioFindings, ChipTextsNameTheKindAndNumberFaces)
{
    ScreenshotStudioView& page = makeLoadedPage();
    // Each row expects the kind's name, a colon and the preview unchanged. The face rows include a
    // missing number, a letter before the digit, a space before it, and twenty nines, which is
    // more than a 64-bit integer holds. The email row shows that the kind, not the text, picks the
    // name.
    const struct {
        FKind kind;
        const char* preview;
        const char* label;
    } cases[] = {
        {FKind::face, "Face #3", "Face: Face #3"},
        {FKind::face, "Face #", "Face: Face #"},
        {FKind::face, "Face #x2", "Face: Face #x2"},
        {FKind::face, "Face # 3", "Face: Face # 3"},
        {FKind::face, "Face #99999999999999999999", "Face: Face #99999999999999999999"},
        {FKind::email, "Face #3", "Email: Face #3"},
        {FKind::ip, "10.0.0.1", "IP Address: 10.0.0.1"},
        {FKind::apiKey, "sk-123", "API Key: sk-123"},
    };
    // Asks for the label directly, with an empty rectangle and nothing published, since the text
    // depends on kind and preview alone.
    for (const auto& c : cases)
        EXPECT_EQ(page.findings().findingLabel(finding(c.kind, QString::fromUtf8(c.preview), {})),
                  QString::fromUtf8(c.label))
            << c.preview;
}

TEST_F(StudioFindings, BarcodeChipsOfferOpenLinkOnlyForWebLinks)
{
    ScreenshotStudioView& page = makeLoadedPage();
    // The link before the letters has 20 characters, so with 100 more the payload has 120, the
    // number the status message must give.
    const QString long120 = QStringLiteral("https://example.org/") + QString(100, QLatin1Char('a'));
    // Only the first of the first four is a usable web link: its outer spaces and capital scheme
    // are accepted. The others fail on a space inside the host, a scheme that is not a web one,
    // and a missing host.
    publish({}, {barcode(QStringLiteral("  HTTPS://Example.org/a  ")), barcode(QStringLiteral("https://exa mple.org")),
                 barcode(QStringLiteral("mailto:a@b.c")), barcode(QStringLiteral("https://")), barcode(long120)});
    const QList<StudioBarcodeBanner::Chip>& chips = page.barcodeBanner()->chips();
    ASSERT_EQ(chips.size(), 5);
    EXPECT_EQ(page.barcodeBanner()->headerText(), QStringLiteral("Found 5 QR / barcodes"));
    EXPECT_NE(chips[0].openLink, nullptr);
    EXPECT_EQ(chips[1].openLink, nullptr);
    EXPECT_EQ(chips[2].openLink, nullptr);
    EXPECT_EQ(chips[3].openLink, nullptr);
    EXPECT_NE(chips[4].text->text(), long120) << "the chip shows the shortened text";

    // Copy must deliver the whole payload although the chip displays less of it.
    chips[4].copy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), long120);
    EXPECT_EQ(store->exportState().statusMessage(), QStringLiteral("Copied QR content (120 chars)."));
}

TEST_F(StudioFindings, AScanOvertakenByANewImageLeavesNoTrace)
{
    // Holds one promise per scan, so the test decides when each scan ends. The list is shared
    // because the store works with a copy of the analyzer, and both copies must append to the same
    // list.
    auto pending = std::make_shared<QList<std::shared_ptr<QPromise<SmartScreenshotAnalysis>>>>();
    ScreenshotStudioStore::Analyzer held = ScreenshotStudioStore::Analyzer::of(ScreenshotAnalyzer::shared());
    // Replaces the smart scan alone; line recognition stays with the shared analyzer. The promise
    // is started before its future is handed out and kept in the list, since a QPromise destroyed
    // unfinished cancels its future.
    held.analyzeSmart = [pending](const QImage&) {
        auto promise = std::make_shared<QPromise<SmartScreenshotAnalysis>>();
        promise->start();
        pending->append(promise);
        return promise->future();
    };
    // makeStore() reads the override when it builds the store, so it has to be set before the page
    // and its store are made.
    analyzerOverride = held;
    ScreenshotStudioView& page = makeLoadedPage();
    StudioButton* scan = page.toolbar()->findPrivateInfoButton();
    EXPECT_EQ(scan->text(), QStringLiteral("Find Private Info"));

    scan->click();
    ASSERT_EQ(pending->size(), 1);
    EXPECT_TRUE(store->results().isScanningPII());
    EXPECT_EQ(scan->text(), QStringLiteral("Scanning…"));
    EXPECT_FALSE(scan->isEnabled());

    // The first scan's promise is still open here: loading an image must end the scanning state
    // without waiting for the old result.
    store->loadImage(pattern(800, 500), QStringLiteral("next.png"));
    EXPECT_FALSE(store->results().isScanningPII());
    SmartScreenshotAnalysis stale;
    stale.findings = {finding(FKind::email, QStringLiteral("old@x.y"), QRectF(0.1, 0.1, 0.1, 0.1))};
    // The old scan now delivers a finding for an image that is gone. After settle() has run the
    // event loop, the findings must still be empty and the status must still speak of next.png.
    pending->first()->addResult(stale);
    pending->first()->finish();
    settle();
    EXPECT_TRUE(store->results().sensitiveFindings().empty());
    EXPECT_FALSE(store->results().isScanningPII());
    EXPECT_TRUE(store->exportState().statusMessage().startsWith(QStringLiteral("Loaded next.png")));
    EXPECT_TRUE(scan->isEnabled());

    // A scan of the image in place publishes, and says what it found.
    scan->click();
    // The second click adds a second promise, so last() is the scan of the new image and first()
    // remains the old one.
    ASSERT_EQ(pending->size(), 2);
    SmartScreenshotAnalysis fresh;
    fresh.barcodes = {barcode(QStringLiteral("code"))};
    pending->last()->addResult(fresh);
    pending->last()->finish();
    settle();
    EXPECT_FALSE(store->results().isScanningPII());
    EXPECT_EQ(store->exportState().statusMessage(), QStringLiteral("Found 1 QR / barcode."));
    // The analyzer copies still hold the list through the lambda, so the promises are released
    // here instead of with the last copy.
    pending->clear();
}

} // namespace StudioFindingsTestFile

// Find Private Info on the Studio page shown on a display, with the real
// recognizer and barcode reader: the messages and banners it ends with, and
// the barcode's Open Link and Copy reaching the desktop's URL handler and the
// X clipboard.
#include "screenshot/analysis/FaceDetector.h"
#include "screenshot/studio/ScreenshotStudioView.h"
#include "screenshot/studio/StudioAnnotationToolbar.h"
#include "screenshot/studio/StudioFindingsBanners.h"
#include "StudioFixture.h"

#include "support/ViewServices.h"
#include "support/X11Probe.h"
#include "ui/controls/StudioButton.h"

#include <QDesktopServices>
#include <QProcess>
#include <QTest>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace StudioFindingsDesktopTestFile {

namespace {

// A cascade can take a QR code for a face; this test is about the text and the code.
class NoFaces final : public FaceDetector {
public:
    std::vector<QRectF> detectFaces(const QImage&) const override { return {}; }
};

class OpenedUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls.append(url); }
};

const QString qrLink = QStringLiteral("https://example.org/a");

// Three private items as text and a QR code of the link.
QImage fixture()
{
    QImage image(1400, 700, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(34);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(60, 140), QStringLiteral("alice@example.com"));
    painter.drawText(QPoint(60, 300), QStringLiteral("4111 1111 1111 1111"));
    painter.drawText(QPoint(60, 460), QStringLiteral("192.168.1.10"));
    const ZXing::BitMatrix matrix =
        ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(10).encode(qrLink.toStdString(), 260, 260);
    QImage code(matrix.width(), matrix.height(), QImage::Format_RGB32);
    for (int y = 0; y < matrix.height(); ++y)
        for (int x = 0; x < matrix.width(); ++x)
            code.setPixel(x, y, matrix.get(x, y) ? 0xff000000 : 0xffffffff);
    painter.drawImage(QPoint(1020, 200), code);
    return image;
}

class StudioFindingsOnDesktop : public StudioFixture {
protected:
    ViewServices view;
    ScreenshotAnalyzer realAnalyzer{std::make_shared<NoFaces>()};
    std::unique_ptr<ScreenshotStudioView> page;

    void SetUp() override
    {
        StudioFixture::SetUp();
        X11Probe x11;
        ASSERT_TRUE(x11.connected()) << "run under scripts/with-display";
        analyzerOverride = ScreenshotStudioStore::Analyzer::of(realAnalyzer);
        makeStore();
        store->setAutoSmartScanEnabled(false);
        page = std::make_unique<ScreenshotStudioView>(ScreenshotStudioView::Services{
            store.get(), &navigation.nav, captures.get(), &view.theme, &view.l10n});
        page->setGeometry(300, 40, 1100, 900);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    void TearDown() override
    {
        page.reset();
        StudioFixture::TearDown();
    }
};

// The X clipboard as another client reads it; our process answers meanwhile.
QString xClipboardText()
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
    if (!waitUntil([&] { return xclip.state() == QProcess::NotRunning; }, 10000) || xclip.exitCode() != 0)
        return {};
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

} // namespace

TEST_F(StudioFindingsOnDesktop, FindPrivateInfoShowsTheFindingsAndTheQRCodesLinkAndCopy)
{
    store->loadImage(fixture(), QStringLiteral("private.png"));
    advance(ScreenshotStudioStore::renderSettleMs);
    page->toolbar()->findPrivateInfoButton()->click();
    EXPECT_TRUE(store->results().isScanningPII());
    ASSERT_TRUE(waitUntil([&] { return !store->results().isScanningPII(); }, 120000));

    EXPECT_EQ(store->exportState().statusMessage(), QStringLiteral("Found 3 items to redact."));
    StudioPrivateDataBanner& findings = *page->privateDataBanner();
    ASSERT_TRUE(findings.isVisible());
    EXPECT_EQ(findings.headerText(), QStringLiteral("Found 3 sensitive items"));
    EXPECT_EQ(findings.redactAllButton()->text(), QStringLiteral("Redact All (3)"));
    StudioBarcodeBanner& codes = *page->barcodeBanner();
    ASSERT_TRUE(codes.isVisible());
    EXPECT_EQ(codes.headerText(), QStringLiteral("Found 1 QR / barcode"));
    ASSERT_EQ(codes.chips().size(), 1);
    const StudioBarcodeBanner::Chip chip = codes.chips().first();
    ASSERT_NE(chip.openLink, nullptr);

    OpenedUrls opened;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &opened, "open");
    QTest::mouseClick(chip.openLink, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl(qrLink)});

    QTest::mouseClick(chip.copy, Qt::LeftButton);
    EXPECT_EQ(xClipboardText(), qrLink);
    EXPECT_EQ(store->exportState().statusMessage(), QStringLiteral("Copied QR content (21 chars)."));
}

#include "StudioFindingsDesktopTest.moc"

} // namespace StudioFindingsDesktopTestFile

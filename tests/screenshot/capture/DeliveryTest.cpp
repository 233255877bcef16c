// Delivery of a capture: the clipboard with its TIFF on request, the hand-off
// to the Studio and the capture card, and the card's actions.
#include "screenshot/capture/CaptureClipboard.h"
#include "imaging/CaptureMimeData.h"
#include "screenshot/capture/DeliveryFixture.h"
#include "screenshot/capture/ScreenCaptureHelper.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace DeliveryTestFile {

namespace {

// Follows a delivered capture to its ends: the application clipboard, the controller's pending
// capture, the history and the recorded toasts. Tests that go through a controller see the card at
// once but the clipboard only later, so they poll for the PNG or for the failure. Tests of write
// ordering and purging build their own CaptureClipboard, whose writes return their outcome
// directly. The application clipboard outlives a single delivery, so what one step leaves there
// can be mistaken for the result of the next.
class Delivery : public DeliveryFixture {
protected:
    static QClipboard& clipboard() { return *QGuiApplication::clipboard(); }
    // Looks only at the advertised formats and never asks for the data, so polling it does not
    // trigger any conversion. A clipboard without mime data counts as having no PNG.
    static bool clipboardHasPNG()
    {
        const QMimeData* data = clipboard().mimeData();
        return data && data->formats().contains(QStringLiteral("image/png"));
    }
    // The buffer is left closed because QImageReader opens its device itself. Bytes that cannot be
    // decoded give a null image, which then fails the caller's comparison.
    static QImage decoded(const QByteArray& bytes, const char* format)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer, format);
        return reader.read();
    }
};

TEST_F(Delivery, HandOffAndCardFollowTheToastFlagAndWhatTheStudioShows)
{
    struct Case {
        bool showToast;
        bool studioShowsTool;
        bool handedOver;
        bool carded;
    };
    // The card follows showToast alone. The hand-off happens when the Studio shows the tool or
    // when no card is asked for, so only the first row, a card with another tool selected, leaves
    // the pending capture as it was.
    const QList<Case> cases{{true, false, false, true}, {true, true, true, true}, {false, false, true, false},
                            {false, true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "showToast " << c.showToast << ", studio shows tool " << c.studioShowsTool);
        captureToasts.clear();
        navigation.nav.setMainWindowVisible(true);
        navigation.nav.setSelection(c.studioShowsTool ? SidebarSelection::tool(QStringLiteral("images.screenshot"))
                                                      : SidebarSelection::tool(QStringLiteral("images.convert")));
        auto controller = makeController();
        const QUuid before = controller->pendingCaptureID();
        const QImage image = pattern(1440, 900);

        controller->deliverCapture(image, QStringLiteral("Full Screen"), c.showToast);
        EXPECT_EQ(controller->pendingCaptureID() != before, c.handedOver);
        EXPECT_EQ(controller->pendingCapturedImage() == image, c.handedOver);
        // Checked without waiting: the card is up by the time deliverCapture returns, before the
        // clipboard write is known to be done.
        ASSERT_EQ(captureToasts.size(), c.carded ? 1 : 0);
        if (c.carded) {
            const ShownCaptureToast& card = captureToasts.first();
            EXPECT_EQ(card.title, QStringLiteral("Screenshot Copied"));
            EXPECT_EQ(card.subtitle, QStringLiteral("1440×900 · Click to edit in Studio"));
            EXPECT_EQ(card.image, image);
            EXPECT_TRUE(card.onSavePNG && card.onPin && card.onTap);
        }
        // Wait for this row's PNG before clearing. Otherwise a late write could land after the
        // clear and satisfy the next row's wait.
        ASSERT_TRUE(waitUntil([&] { return clipboardHasPNG(); }));
        clipboard().clear();
    }

    // A hidden Studio counts as not showing the tool.
    navigation.nav.setMainWindowVisible(false);
    auto controller = makeController();
    const QUuid before = controller->pendingCaptureID();
    // The last row left the screenshot tool selected, so only the hidden window can hold back the
    // hand-off here.
    controller->deliverCapture(pattern(20, 10), QStringLiteral("Area"), true);
    EXPECT_EQ(controller->pendingCaptureID(), before);
}

TEST_F(Delivery, TheClipboardHoldsThePNGAndMakesTIFFWhenAsked)
{
    auto controller = makeController();
    const QImage image = pattern(301, 203);
    controller->deliverCapture(image, QStringLiteral("Area"), false);
    ASSERT_TRUE(waitUntil([&] { return clipboardHasPNG(); }));

    const QMimeData* data = clipboard().mimeData();
    EXPECT_EQ(data->formats(), (QStringList{QStringLiteral("image/png"), QStringLiteral("image/tiff")}));
    const QImage png = decoded(data->data(QStringLiteral("image/png")), "png");
    // QImage equality also compares the pixel format, so the decoded image is brought to RGB32
    // first.
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), image);
    const QImage tiff = decoded(data->data(QStringLiteral("image/tiff")), "tiff");
    EXPECT_EQ(tiff.size(), image.size());
    EXPECT_EQ(tiff.convertToFormat(QImage::Format_RGB32), image);
}

TEST_F(Delivery, TheNewestCaptureWinsTheClipboardAndTheTopOfTheHistory)
{
    // The large capture's encode ends long after the small one's.
    auto controller = makeController();
    // The shared clipboard's counter runs on across tests, so only its growth from here means
    // anything.
    const int supersededBefore = CaptureClipboard::shared().supersededWrites();
    controller->deliverCapture(pattern(5000, 5000), QStringLiteral("Full Screen"), false);
    const QImage small = pattern(40, 30);
    controller->deliverCapture(small, QStringLiteral("Area"), false);
    ASSERT_TRUE(waitUntil([&] { return history.items().size() == 2; }, 30000));
    // History order follows the order of delivery, newest first, even though the small capture
    // finishes encoding first.
    EXPECT_EQ(history.items().first().width, 40);
    EXPECT_EQ(history.items().last().width, 5000);
    // Wait until the large capture's write has been turned away. Checking the clipboard earlier
    // could pass simply because that write had not arrived yet.
    ASSERT_TRUE(waitUntil([&] { return CaptureClipboard::shared().supersededWrites() > supersededBefore; }, 30000));
    ASSERT_TRUE(clipboardHasPNG());
    EXPECT_EQ(decoded(clipboard().mimeData()->data(QStringLiteral("image/png")), "png").convertToFormat(QImage::Format_RGB32),
              small);
}

TEST_F(Delivery, ACopyAskedForEarlierNeverReplacesALaterOne)
{
    CaptureClipboard captures(clipboard(), purgeCenter);
    // Reserving fixes a write's place in the order but does not cancel earlier ones: the first
    // write below still succeeds although the second is already reserved. Only a later write that
    // was carried out supersedes an older one.
    const quint64 first = captures.reserveWrite();
    const quint64 second = captures.reserveWrite();
    const QByteArray older = *ScreenCaptureHelper::encodeImage(pattern(10, 10), false);
    const QByteArray newer = *ScreenCaptureHelper::encodeImage(pattern(20, 10), false);
    // In order: both are written, the newer last.
    EXPECT_EQ(captures.write(older, first), CaptureClipboard::Outcome::written);
    EXPECT_EQ(captures.write(newer, second), CaptureClipboard::Outcome::written);
    // Out of order: the older one is dropped, also as text.
    const quint64 third = captures.reserveWrite();
    const quint64 fourth = captures.reserveWrite();
    EXPECT_EQ(captures.writeText(QStringLiteral("newest"), fourth), CaptureClipboard::Outcome::written);
    EXPECT_EQ(captures.write(older, third), CaptureClipboard::Outcome::superseded);
    // A fresh CaptureClipboard counts from zero, so the exact number can be checked: three writes
    // went through and one was dropped.
    EXPECT_EQ(captures.supersededWrites(), 1);
    EXPECT_EQ(clipboard().text(), QStringLiteral("newest"));
}

TEST_F(Delivery, APurgeReleasesTheCopiedPNGOnlyOnceTheClipboardChanged)
{
    CaptureClipboard captures(clipboard(), purgeCenter);
    ASSERT_TRUE(captures.write(*ScreenCaptureHelper::encodeImage(pattern(64, 48), false)));
    // Without a registered handler the purge would do nothing, and the check that the capture
    // survives it would prove nothing.
    ASSERT_TRUE(purgeCenter.hasHandler(CaptureClipboard::purgeHandlerName));

    purgeCenter.purge(PurgeLevel::aggressive());
    EXPECT_TRUE(captures.holdsCapture()) << "nothing else was copied";
    // The TIFF is made from the held capture on request, so getting one after the purge shows the
    // capture is still usable.
    EXPECT_FALSE(clipboard().mimeData()->data(QStringLiteral("image/tiff")).isEmpty());

    // Now the clipboard belongs to other content and no TIFF can be asked of the capture any more,
    // so even a soft purge lets it go.
    clipboard().setText(QStringLiteral("copied elsewhere"));
    purgeCenter.purge(PurgeLevel::soft());
    EXPECT_FALSE(captures.holdsCapture());
}

TEST_F(Delivery, AFailedCopyIsReportedNeverShownAsCopied)
{
    auto controller = makeController();
    // An image that cannot be encoded stands for any copy that fails.
    controller->deliverCapture(QImage(), QStringLiteral("Area"), true);
    // Two toasts: the card shown at once on delivery, then the failure once the encode has come to
    // nothing.
    ASSERT_TRUE(waitUntil([&] { return captureToasts.size() == 2; }));
    EXPECT_EQ(captureToasts.last().title, QStringLiteral("Screenshot Not Copied"));
    EXPECT_EQ(captureToasts.last().subtitle, QStringLiteral("Could not put the screenshot on the clipboard."));

    // Without a card of its own the failure gets a toast.
    controller->deliverCapture(QImage(), QStringLiteral("Area"), false);
    ASSERT_TRUE(waitUntil([&] { return !failureTitle().isEmpty(); }));
    EXPECT_EQ(failureTitle(), QStringLiteral("Screenshot Not Copied"));
    // Still the two from before, so this failure went to the ordinary toast and not to a capture
    // card.
    EXPECT_EQ(captureToasts.size(), 2);
}

TEST_F(Delivery, TappingTheCardOpensTheCaptureInTheStudio)
{
    navigation.nav.setSelection(SidebarSelection::home());
    auto controller = makeController();
    const QImage image = pattern(80, 60);
    controller->deliverCapture(image, QStringLiteral("Area"), true);
    ASSERT_EQ(captureToasts.size(), 1);
    // Read after the delivery, so a changed ID can only come from the tap.
    const QUuid before = controller->pendingCaptureID();

    captureToasts.first().onTap();
    EXPECT_EQ(controller->pendingCapturedImage(), image);
    EXPECT_NE(controller->pendingCaptureID(), before);
    EXPECT_EQ(navigation.nav.selection(), SidebarSelection::tool(QStringLiteral("images.screenshot")));
    EXPECT_TRUE(navigation.nav.pendingOpenMainWindow()) << "the Studio opens once it can";

    controller->takePendingCapturedImage();
    EXPECT_TRUE(controller->pendingCapturedImage().isNull());
}

} // namespace

} // namespace DeliveryTestFile

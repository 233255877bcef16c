// The camera bubble drawn into a frame: the centred square, mirroring, the
// blurred background and the cut-out person, and the real person segmenter.
#include "video/engine/CameraBubble.h"
#include "video/engine/CameraPersonSegmenter.h"
#include "video/engine/SelfieSegmentationModel.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace CameraBubbleTestFile {


namespace {

using Mode = CameraOverlayStyle::BackgroundMode;

// Composites a camera frame into a grey canvas and compares pixels: where the bubble lands, how it
// is mirrored, and what blur and cutout do with a person matte. sceneWith builds the scene,
// greenSquareFrame and texturedFrame the camera picture, and fakeSession wraps a fixed matte so
// that no model is needed; only the last test gives the real model its files. The colours are
// opaque, so premultiplied storage leaves them unchanged and pixels can be compared exactly.
// Mattes are cached process-wide, so the cache is cleared around the tests.
constexpr QRgb canvasGrey = 0xff404040;
constexpr QRgb green = 0xff00ff00;
constexpr QRgb red = 0xffff0000;
constexpr QRgb blue = 0xff0000ff;

// Canvas 400 × 300; the bubble's rectangle in the bottom-left space is
// (20, 30, 200, 200), so in the canvas's rows it starts at (20, 70).
const QRectF bubbleRect(20, 30, 200, 200);
// QRect counts whole pixels, so right() is 219 and bottom() is 269, the last ones inside; loops
// over it therefore run with <=.
const QRect bubbleRows(20, 70, 200, 200);

QImage greyCanvas()
{
    QImage canvas(400, 300, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(canvasGrey);
    return canvas;
}

// 1280 × 720, the centred 720 × 720 square green and the rest red.
QImage greenSquareFrame()
{
    QImage frame(1280, 720, QImage::Format_ARGB32_Premultiplied);
    frame.fill(red);
    QPainter(&frame).fillRect(280, 0, 720, 720, green);
    return frame;
}

// Neighbouring pixels differ strongly, so a blur changes nearly every one of them, and the formula
// gives the same picture on every call.
QImage texturedFrame()
{
    QImage frame(1280, 720, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            frame.setPixel(x, y, qRgb((x * 37) % 256, (y * 53) % 256, ((x ^ y) * 11) % 256));
    return frame;
}

// Radius 100 on a 200-pixel square makes a circle; outside it the mask stays transparent. It is
// drawn in the image's own rows, counted from the top, unlike cameraTargetRect.
QImage roundMask()
{
    QImage mask(400, 300, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(bubbleRows, 100, 100);
    return mask;
}

// The 400 × 300 has to match greyCanvas and roundMask. Without a session there is no matte to be
// had, and without a mask the bubble is the plain square.
RenderScene sceneWith(Mode mode, bool mirrored, std::shared_ptr<CameraSegmentationSession> session = {},
                      std::optional<QImage> mask = {})
{
    RenderScene scene;
    scene.canvasSize = QSizeF(400, 300);
    scene.cameraTargetRect = bubbleRect;
    scene.project.cameraStyle.backgroundMode = mode;
    scene.project.cameraStyle.isMirrored = mirrored;
    scene.segmentationSession = std::move(session);
    scene.cameraMaskCI = std::move(mask);
    return scene;
}

class FakeSegmenter : public PersonSegmenter {
public:
    explicit FakeSegmenter(QImage matte) : matte(std::move(matte)) {}
    QImage personMatte(const QImage&) override { return matte; }
    const QImage matte;
};

std::shared_ptr<CameraSegmentationSession> fakeSession(const QImage& matte)
{
    return std::make_shared<CameraSegmentationSession>(std::make_shared<FakeSegmenter>(matte));
}

// A matte over the camera frame: a person on the frame's left half.
QImage leftHalfMatte()
{
    QImage matte(1280, 720, QImage::Format_Grayscale8);
    matte.fill(0);
    QPainter(&matte).fillRect(0, 0, 640, 720, Qt::white);
    return matte;
}

// At 64 × 36 it has the frame's 16:9 shape at a twentieth of its size, so it has to be stretched
// to cover the frame.
QImage filledMatte(int value)
{
    QImage matte(64, 36, QImage::Format_Grayscale8);
    matte.fill(value);
    return matte;
}

// clearMatteCache is static, and the tests reuse the same frames and last arguments with different
// segmenters; with the cache cleared on both sides, no test can be answered with another's matte.
class CameraBubble : public ::testing::Test {
protected:
    void SetUp() override { CameraPersonSegmenter::clearMatteCache(); }
    void TearDown() override { CameraPersonSegmenter::clearMatteCache(); }
};

TEST_F(CameraBubble, CentredSquareFillsTheBubbleAndNothingElse)
{
    const QImage out = compositeCameraBubble(greenSquareFrame(), greyCanvas(), sceneWith(Mode::normal, false), 1);
    int notGreen = 0;
    int changedOutside = 0;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            if (bubbleRows.contains(x, y))
                notGreen += out.pixel(x, y) != green;
            else
                changedOutside += out.pixel(x, y) != canvasGrey;
        }
    // Holds at the border too: red sits right beside the green square in the frame, and a single
    // blended-in column would count here.
    EXPECT_EQ(notGreen, 0);
    EXPECT_EQ(changedOutside, 0);
}

TEST_F(CameraBubble, MirroringFlipsTheSquareLeftToRight)
{
    QImage frame = greenSquareFrame();
    // Rows 300 to 399 of 720 land on about rows 83 to 111 of the bubble's 200, so the row at
    // offset 97 crosses the marker's middle.
    QPainter(&frame).fillRect(280, 300, 100, 100, blue); // left side of the square
    const auto markerSide = [&](bool mirrored) {
        const QImage out = compositeCameraBubble(frame, greyCanvas(), sceneWith(Mode::normal, mirrored), 1);
        // The marker covers about 28 of the bubble's 200 columns, at mid height.
        const int y = bubbleRows.top() + 97;
        const bool left = out.pixel(bubbleRows.left() + 10, y) == blue;
        const bool right = out.pixel(bubbleRows.right() - 10, y) == blue;
        return std::pair(left, right);
    };
    EXPECT_EQ(markerSide(false), std::pair(true, false));
    EXPECT_EQ(markerSide(true), std::pair(false, true));
}

TEST_F(CameraBubble, BlurKeepsThePersonSharpAndBlursTheRest)
{
    const QImage frame = texturedFrame();
    const QImage normal = compositeCameraBubble(frame, greyCanvas(), sceneWith(Mode::normal, false), 10);
    const QImage blurred =
        compositeCameraBubble(frame, greyCanvas(), sceneWith(Mode::blur, false, fakeSession(leftHalfMatte())), 10);
    // The person covers the square's left 360 of 720 columns: the bubble's left 100.
    int personDiffers = 0;
    int backgroundSame = 0;
    for (int y = bubbleRows.top(); y <= bubbleRows.bottom(); ++y) {
        // The edge of the person falls on bubble column 100; ten columns on each side are left
        // out, as the matte's edge may be softened by scaling.
        for (int x = bubbleRows.left(); x < bubbleRows.left() + 90; ++x)
            personDiffers += blurred.pixel(x, y) != normal.pixel(x, y);
        for (int x = bubbleRows.left() + 110; x <= bubbleRows.right(); ++x)
            backgroundSame += blurred.pixel(x, y) == normal.pixel(x, y);
    }
    EXPECT_EQ(personDiffers, 0);
    // 90 columns × 200 rows are 18,000 pixels, and fewer than a twentieth of them, 900, may match
    // by chance.
    EXPECT_LT(backgroundSame, 90 * 200 / 20) << "nearly every background pixel is blurred";
}

TEST_F(CameraBubble, CutoutIgnoresTheBubbleShape)
{
    const QImage frame = texturedFrame();
    const QImage normal =
        compositeCameraBubble(frame, greyCanvas(), sceneWith(Mode::normal, false, {}, roundMask()), 1);
    const QImage cutout = compositeCameraBubble(
        frame, greyCanvas(), sceneWith(Mode::cutout, false, fakeSession(filledMatte(255)), roundMask()), 1);
    const QImage square = compositeCameraBubble(frame, greyCanvas(), sceneWith(Mode::normal, false), 1);
    // Three pixels in from the corner lies about 137 from the circle's centre, well beyond its
    // radius of 100, so the mask hides it.
    for (const QPoint corner : {bubbleRows.topLeft() + QPoint(3, 3), bubbleRows.bottomRight() - QPoint(3, 3)}) {
        EXPECT_EQ(normal.pixel(corner), canvasGrey) << "the rounded mask cuts the corner away";
        EXPECT_EQ(cutout.pixel(corner), square.pixel(corner)) << "the person stands free";
    }
    EXPECT_EQ(cutout.pixel(bubbleRows.center()), square.pixel(bubbleRows.center()));
}

TEST_F(CameraBubble, WithoutAMatteBlurAndCutoutDrawTheNormalBubble)
{
    QTemporaryDir emptyModels;
    ASSERT_TRUE(emptyModels.isValid());
    const QImage frame = texturedFrame();
    // Mirrored and masked, so the fallback has to keep both the flip and the bubble's shape, even
    // for cutout.
    const QImage normal =
        compositeCameraBubble(frame, greyCanvas(), sceneWith(Mode::normal, true, {}, roundMask()), 1);
    // Three ways to have no matte: no session, a model whose folder is empty, and a segmenter
    // returning a null image.
    const std::shared_ptr<CameraSegmentationSession> sessions[] = {
        nullptr,
        std::make_shared<CameraSegmentationSession>(std::make_shared<SelfieSegmentationModel>(emptyModels.path())),
        fakeSession(QImage()),
    };
    for (const auto& session : sessions)
        for (Mode mode : {Mode::blur, Mode::cutout})
            EXPECT_EQ(compositeCameraBubble(frame, greyCanvas(), sceneWith(mode, true, session, roundMask()), 1),
                      normal)
                << "mode " << toString(mode).toStdString() << ", session " << (session ? "set" : "none");
}

TEST_F(CameraBubble, AMatteOfNobodyBlursTheWholeBubbleOrLeavesTheCanvas)
{
    const QImage frame = texturedFrame();
    const QImage normal = compositeCameraBubble(frame, greyCanvas(), sceneWith(Mode::normal, false), 1);
    const QImage blurred =
        compositeCameraBubble(frame, greyCanvas(), sceneWith(Mode::blur, false, fakeSession(filledMatte(0))), 1);
    int same = 0;
    for (int y = bubbleRows.top(); y <= bubbleRows.bottom(); ++y)
        for (int x = bubbleRows.left(); x <= bubbleRows.right(); ++x)
            same += blurred.pixel(x, y) == normal.pixel(x, y);
    EXPECT_LT(same, 200 * 200 / 20);

    const QImage cutout =
        compositeCameraBubble(frame, greyCanvas(), sceneWith(Mode::cutout, false, fakeSession(filledMatte(0))), 2);
    // QImage's == compares size, format and pixels, so the result must also keep the canvas's
    // format.
    EXPECT_EQ(cutout, greyCanvas());
}

TEST_F(CameraBubble, DegenerateBubbleLeavesTheCanvas)
{
    // A width of exactly 1 already counts as degenerate, as does a height below 1 or a null
    // rectangle.
    for (const QRectF rect : {QRectF(20, 30, 1, 200), QRectF(20, 30, 200, 0.5), QRectF()}) {
        RenderScene scene = sceneWith(Mode::normal, false);
        scene.cameraTargetRect = rect;
        EXPECT_EQ(compositeCameraBubble(greenSquareFrame(), greyCanvas(), scene, 1), greyCanvas());
    }
}

TEST(SelfieSegmentationModel, FindsTheAstronaut)
{
    const QString photo = QCoreApplication::applicationDirPath() + QStringLiteral("/../test-data/astronaut.png");
    ASSERT_TRUE(QFileInfo::exists(photo)) << "no photo: run scripts/fetch-test-data for " << photo.toStdString();
    const QString models = SelfieSegmentationModel::installedModelsFolder();
    ASSERT_TRUE(QFileInfo::exists(models + QStringLiteral("/selfie_segmentation.onnx"))) << "no models: run scripts/install-models for " << models.toStdString();

    const QImage frame = QImage(photo).scaled(512, 512).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    CameraSegmentationSession session(std::make_shared<SelfieSegmentationModel>(models));
    CameraPersonSegmenter::clearMatteCache();
    const std::optional<QImage> matte = CameraPersonSegmenter::matte(frame, &session, 0);
    // The returned image shares its data by reference count, so it outlives the emptied cache;
    // this test has no fixture to do the clearing.
    CameraPersonSegmenter::clearMatteCache();
    ASSERT_TRUE(matte);
    ASSERT_EQ(matte->size(), frame.size());
    // Reads one byte per pixel, so the matte has to be 8-bit grey, and the area must lie inside
    // the image. The result runs from 0 to 1.
    const auto average = [&](const QRect& area) {
        double sum = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                sum += matte->constScanLine(y)[x] / 255.0;
        return sum / (area.width() * area.height());
    };
    const double suit = average(QRect(256 - 25, 256 - 25, 51, 51));
    EXPECT_GT(suit, 0.8);
    // Rules out a matte that is bright everywhere: the centre has to stand above the whole
    // picture's mean.
    EXPECT_GT(suit, average(matte->rect()));
}

} // namespace

} // namespace CameraBubbleTestFile

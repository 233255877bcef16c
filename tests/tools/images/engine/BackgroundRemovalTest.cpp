/*
 * Checks background removal from a saved picture to the PNG written beside it, and the rules for
 * crop bounds, subject detection and blur on their own. The fixture installs a DiscSegmenter as
 * the shared segmenter, which removeBackground() and extractSubject() then use, so the mask is
 * known and the expected pixels can be worked out by hand. Tests steer the mask through the disc's
 * fields or put an ISNetSegmenter in its place. TearDown() clears the shared segmenter after each
 * test, whichever one was set last.
 */
#include "framework/jobs/JobEngineFixture.h"
#include "framework/ToolIDs.h"
#include "imaging/GaussianBlur.h"
#include "tools/images/engine/BackgroundRemoval.h"
#include "tools/images/engine/DiscSegmenter.h"
#include "tools/images/engine/ISNetSegmenter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace BackgroundRemovalTestFile {

using namespace BackgroundRemoval;

namespace {

class BackgroundRemovalEngine : public JobEngineFixture {
protected:
    // The fixture keeps its own reference, so a test can still change the disc after it has been
    // handed over as the shared segmenter.
    std::shared_ptr<DiscSegmenter> disc = std::make_shared<DiscSegmenter>();

    void SetUp() override
    {
        JobEngineFixture::SetUp();
        setSharedSegmenter(disc);
    }
    void TearDown() override { setSharedSegmenter(nullptr); }

    QString picture(const QString& name) const { return pictures() + QLatin1Char('/') + name; }
    // QImage::save() picks the file format from the suffix, so the name decides whether the input
    // is a JPEG or a PNG.
    QUrl savedPhoto(const QString& name, int width, int height) const
    {
        EXPECT_TRUE(bandedPhoto(width, height).save(picture(name)));
        return QUrl::fromLocalFile(picture(name));
    }
    std::expected<Artifact, JobError> cutOut(const QUrl& input, Settings settings = {}) const
    {
        return removeBackground(settings, input, workContext());
    }
    // Hidden files are listed too, so a leftover dot file with -nobg in its name would also show
    // up.
    QStringList outputs() const
    {
        return QDir(pictures()).entryList({QStringLiteral("*-nobg*")}, QDir::Files | QDir::Hidden, QDir::Name);
    }
};

} // namespace

TEST_F(BackgroundRemovalEngine, WritesTheTransparentCutOutBesideTheInputUnderFreeNames)
{
    const QUrl input = savedPhoto(QStringLiteral("photo.jpg"), 1000, 750);
    const auto first = cutOut(input);
    ASSERT_TRUE(first) << first.error().userFacingMessage().toStdString();
    EXPECT_EQ(first->url->fileName(), QStringLiteral("photo-nobg.png"));
    EXPECT_EQ(first->kind, ArtifactKind::image);
    EXPECT_EQ(first->note, QStringLiteral("1000×750 PNG"));
    const QImage written(first->url->toLocalFile());
    ASSERT_EQ(written.size(), QSize(1000, 750));
    // The 200 × 150 mask is stretched five times to 1000 × 750, which puts the disc at (500, 375)
    // with a radius of 200. The two corner samples lie well outside it and the third is its
    // centre.
    EXPECT_EQ(qAlpha(written.pixel(20, 20)), 0);
    EXPECT_EQ(qAlpha(written.pixel(980, 730)), 0);
    EXPECT_EQ(qAlpha(written.pixel(500, 375)), 255);
    // Alpha alone would also pass for a black disc. The bands have no black, so a sum above zero
    // shows that the picture's colours were kept.
    EXPECT_GT(qRed(written.pixel(500, 375)) + qGreen(written.pixel(500, 375)) + qBlue(written.pixel(500, 375)), 0);

    // The first output still exists, so the second run has to take a numbered name and not
    // overwrite it.
    const auto second = cutOut(input);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->url->fileName(), QStringLiteral("photo-nobg-2.png"));
}

TEST_F(BackgroundRemovalEngine, CropsToTheDiscAndFillsOpaque)
{
    const QUrl input = savedPhoto(QStringLiteral("photo.png"), 1000, 750);
    // Disc of radius 40 mask pixels around (100, 75): columns 60…139, rows 35…114,
    // five image pixels per mask pixel.
    const auto cropped = cutOut(input, {true, BackgroundFill::transparent, 18});
    ASSERT_TRUE(cropped);
    // Columns 60 to 139 and rows 35 to 114 are 80 mask pixels each, and 80 × 5 = 400. The note
    // gives the size after the crop, not that of the input.
    EXPECT_EQ(QImage(cropped->url->toLocalFile()).size(), QSize(400, 400));
    EXPECT_EQ(cropped->note, QStringLiteral("400×400 PNG"));

    for (const bool crop : {false, true})
        for (const BackgroundFill fill : {BackgroundFill::white, BackgroundFill::black}) {
            const auto filled = cutOut(input, {crop, fill, 18});
            ASSERT_TRUE(filled);
            const QImage image = QImage(filled->url->toLocalFile()).convertToFormat(QImage::Format_ARGB32);
            bool opaque = true;
            // Every seventh pixel in both directions is sampled, and both loops stop at the first
            // one that is not opaque.
            for (int y = 0; y < image.height() && opaque; y += 7)
                for (int x = 0; x < image.width() && opaque; x += 7)
                    opaque = qAlpha(image.pixel(x, y)) == 255;
            EXPECT_TRUE(opaque) << toString(fill).toStdString() << " crop " << crop;
            // The corner of the uncropped picture lies outside the disc and so shows the bare
            // fill. qRgb() sets alpha to 255, so the comparison covers opacity as well.
            if (!crop) {
                EXPECT_EQ(image.pixel(0, 0), fill == BackgroundFill::white ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
            }
        }
}

TEST(BackgroundRemovalRules, CropBoundsCountOnlyValuesAboveTheThreshold)
{
    SubjectMask mask{10, 10, std::vector<float>(100, 0.0f)};
    // Columns 3 to 7 at three pixels each cover 9 up to, not including, 24, so the last column is
    // 23. Rows 2 to 6 at 1.5 each cover 3 up to 10.5, which rounds out to 11, so the last row is
    // 10.
    mask.values[size_t(2 * 10 + 3)] = 0.9f;  // (3, 2)
    mask.values[size_t(6 * 10 + 7)] = 0.06f; // (7, 6): counts
    mask.values[size_t(9 * 10 + 9)] = 0.05f; // (9, 9): exactly the threshold, does not
    // Three image pixels per mask pixel across, 1.5 down: 4.5 rounds outward.
    EXPECT_EQ(subjectBounds(mask, QRect(0, 0, 30, 15)), QRect(QPoint(9, 3), QPoint(23, 10)));
    // With both values lowered to exactly the threshold nothing lies above it, and the result is
    // nullopt instead of an empty rectangle.
    mask.values[size_t(6 * 10 + 7)] = 0.05f;
    mask.values[size_t(2 * 10 + 3)] = 0.05f;
    EXPECT_EQ(subjectBounds(mask, QRect(0, 0, 30, 15)), std::nullopt);

    // No subject: below 0.5 everywhere, or on fewer than 0.1 % of the pixels.
    SubjectMask faint{100, 100, std::vector<float>(10000, 0.49f)};
    EXPECT_FALSE(hasSubject(faint));
    // One pixel of 10,000 is 0.01 %, still too few although its value now counts.
    faint.values[0] = 0.5f;
    EXPECT_FALSE(hasSubject(faint));
    // The fill starts at the pixel set above, so ten pixels count and not eleven. That is exactly
    // 0.1 %, which is enough.
    std::fill_n(faint.values.begin(), 10, 0.5f);
    EXPECT_TRUE(hasSubject(faint));
}

// The set sigma of 18 holds for a longer side of 1200. A side of 4800 is four times that and gives
// 72, while 600 stays at 18 and is not halved to 9.
TEST_F(BackgroundRemovalEngine, BlurScalesItsSigmaWithTheLongerSide)
{
    for (const auto& [side, sigma] : {std::pair{4800, 72.0}, std::pair{600, 18.0}, std::pair{1200, 18.0}}) {
        const QImage source = bandedPhoto(side, side * 3 / 4);
        EXPECT_DOUBLE_EQ(blurSigma({false, BackgroundFill::blurred, 18}, source.size()), sigma) << side;
        if (side > 1200)
            continue; // the big image's sigma is checked above; blurring it twice is slow
        // extractSubject() gets its mask from the shared disc, and render() then works on the
        // extracted subject without writing a file.
        auto subject = extractSubject(source);
        ASSERT_TRUE(subject);
        const auto rendered = render({false, BackgroundFill::blurred, 18}, **subject);
        ASSERT_TRUE(rendered);
        const QImage expected =
            gaussianBlurred(source.convertToFormat(QImage::Format_ARGB32_Premultiplied), sigma)
                .convertToFormat(QImage::Format_ARGB32);
        const QImage got = rendered->convertToFormat(QImage::Format_ARGB32);
        // Outside the disc the background is the blur alone.
        EXPECT_EQ(got.pixel(3, 3), expected.pixel(3, 3)) << side;
        // Column side - 4 mirrors column 3, so both upper corners are compared.
        EXPECT_EQ(got.pixel(side - 4, 3), expected.pixel(side - 4, 3)) << side;
        EXPECT_EQ(qAlpha(got.pixel(3, 3)), 255);
    }
}

TEST_F(BackgroundRemovalEngine, FailuresWriteNothing)
{
    // A value of 0.49 lies just under the 0.5 a pixel needs to count, so no pixel of the mask
    // belongs to a subject.
    disc->everywhere = 0.49f;
    const QUrl input = savedPhoto(QStringLiteral("photo.jpg"), 1000, 750);
    const auto none = cutOut(input);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().userFacingMessage(), QStringLiteral("No foreground subject was detected in this image."));

    // The disc is back from here on, so the two failures that follow cannot come from an empty
    // mask.
    disc->everywhere.reset();
    QFile text(picture(QStringLiteral("x.png")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // The name ends in .png but the content is text, so the refusal has to come from reading the
    // file.
    text.write("not a picture");
    text.close();
    const auto unreadable = cutOut(QUrl::fromLocalFile(text.fileName()));
    ASSERT_FALSE(unreadable);
    EXPECT_EQ(unreadable.error().userFacingMessage(), QStringLiteral("This image couldn't be opened."));

    // Cancelled before the write.
    std::stop_source stop;
    // The token is already stopped when the call begins, and the picture is a good one, so
    // cancellation is the only reason left to fail.
    stop.request_stop();
    const auto cancelled = removeBackground({}, input, workContext(stop.get_token()));
    ASSERT_FALSE(cancelled);
    EXPECT_TRUE(cancelled.error().isCancellation());
    // One look at the end covers all three failures, since they share the same Pictures folder.
    EXPECT_TRUE(outputs().isEmpty()) << outputs().join(QLatin1Char(' ')).toStdString();
}

// The installed model, when scripts/install-models has put it beside the program.
TEST_F(BackgroundRemovalEngine, InstalledModelCutsOutTheAstronaut)
{
    const QString models = ISNetSegmenter::installedModelsFolder();
    const QString photoPath = QCoreApplication::applicationDirPath() + QStringLiteral("/../test-data/astronaut.png");
    // Without the model or the photo the test fails and is not skipped. The message names the
    // script that fetches what is needed.
    ASSERT_TRUE(QFileInfo::exists(models + QStringLiteral("/isnet.onnx"))) << "no background model: run scripts/install-models";
    ASSERT_TRUE(QFileInfo::exists(photoPath)) << "no photo: run scripts/fetch-test-data";
    auto isnet = std::make_shared<ISNetSegmenter>(models);
    setSharedSegmenter(isnet);
    // The cut-out lands beside its input, so the photo is first copied into the test's Pictures
    // folder to keep test-data unchanged.
    QFile::copy(photoPath, picture(QStringLiteral("astronaut.png")));
    const auto cut = cutOut(QUrl::fromLocalFile(picture(QStringLiteral("astronaut.png"))));
    ASSERT_TRUE(cut) << cut.error().userFacingMessage().toStdString();
    const QImage image = QImage(cut->url->toLocalFile()).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(512, 512));
    // Gives the part of an area's pixels whose alpha passes the test. QRect's bottom() and right()
    // are the last row and column inside it, hence the <= in both loops.
    const auto share = [&](const QRect& area, auto&& test) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += test(qAlpha(image.pixel(x, y)));
        return double(count) / double(area.width() * area.height());
    };
    // The model's edges are not known to the pixel, so whole areas are judged. Of the 1600 pixels
    // in the first, 1520 must be mostly opaque, and of the 1024 in the upper right corner, 973
    // must be mostly clear.
    EXPECT_GE(share(QRect(200, 100, 40, 40), [](int a) { return a >= 128; }), 0.95);
    EXPECT_GE(share(QRect(480, 0, 32, 32), [](int a) { return a < 128; }), 0.95);

    // A soft purge naming another tool lets the model go; the next cut-out loads it again.
    EXPECT_TRUE(isnet->isModelLoaded());
    // The level names the tool that uses this model, so the model has to stay loaded.
    purgeSharedContext(PurgeLevel::soft(ToolID::removeBackground));
    EXPECT_TRUE(isnet->isModelLoaded());
    purgeSharedContext(PurgeLevel::soft(QStringLiteral("images.convert")));
    EXPECT_FALSE(isnet->isModelLoaded());
    ASSERT_TRUE(cutOut(QUrl::fromLocalFile(picture(QStringLiteral("astronaut.png")))));
    EXPECT_TRUE(isnet->isModelLoaded());
}

TEST_F(BackgroundRemovalEngine, MissingModelFailsWithTheInstallHint)
{
    // The folder exists but is empty, so the segmenter gets a valid place without a model in it.
    const QString empty = home.path() + QStringLiteral("/no-models");
    QDir().mkpath(empty);
    setSharedSegmenter(std::make_shared<ISNetSegmenter>(empty));
    const auto result = cutOut(savedPhoto(QStringLiteral("photo.jpg"), 300, 200));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().userFacingMessage(),
              QStringLiteral("Background removal needs its AI model, which is not installed. Run Brimora's set-up command again (scripts/run in the Brimora folder) to add it."));
    EXPECT_TRUE(outputs().isEmpty());
}

} // namespace BackgroundRemovalTestFile

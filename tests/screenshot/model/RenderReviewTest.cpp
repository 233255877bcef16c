/*
 * Paints an imaginary window, lays marks over it, renders the result under several styles and
 * saves each picture as a PNG. The test checks only that each render returns a result and each
 * file saves; how the marks look is left to the viewer. The mark positions are fractions worked
 * out for the 1400 × 900 picture, so fakeWindow and everyKind have to change together. The
 * wallpaper file is written before the render loop, because the dark document refers to it by URL
 * alone.
 */
#include "Marks.h"
#include "screenshot/model/ScreenshotRenderer.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A namespace of its own keeps this file's local names apart in a batch build.
namespace RenderReviewTestFile {

using Kind = ScreenshotAnnotation::ToolKind;

// Writes rendered pictures of styled documents with every kind of mark for a
// person to look at: <build dir>/review/screenshot/*.png.
namespace {

// A made-up application window: a toolbar, a sidebar and lines of text to hide.
QImage fakeWindow(QSize size)
{
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    image.fill(QColor(250, 250, 252));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(0, 0, size.width(), 70), QColor(232, 236, 242));
    painter.fillRect(QRect(0, 70, 260, size.height() - 70), QColor(240, 242, 246));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(26);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 40));
    painter.drawText(QPoint(24, 46), QStringLiteral("Invoices — March"));
    const QStringList rows{QStringLiteral("Card 4111 1111 1111 1111   exp 09/27"),
                           QStringLiteral("Email: le.thi.hoa@example.com"),
                           QStringLiteral("Phone: +84 90 123 4567"),
                           QStringLiteral("Total due: 12,480,000 VND"),
                           QStringLiteral("Address: 12 Nguyễn Huệ, Quận 1"),
                           QStringLiteral("Reference: INV-2024-0042")};
    // Baselines run from 140 to 490 in steps of 70, and the marks in everyKind aim at these rows.
    // The coloured bars share the step but stay inside the 260-pixel sidebar.
    for (int i = 0; i < rows.size(); ++i) {
        painter.drawText(QPoint(300, 140 + i * 70), rows[i]);
        painter.fillRect(QRect(24, 110 + i * 70, 200, 30), QColor::fromHsv((i * 50) % 360, 120, 230));
    }
    painter.setBrush(QColor(52, 120, 246));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(size.width() - 260, size.height() - 110, 220, 64), 12, 12);
    return image;
}

// Positions are fractions of the picture from its top-left corner. On 1400 × 900 the first
// redaction spans x 294 to 840 and y 108 to 157, which covers the card row with its baseline at
// 140.
QList<ScreenshotAnnotation> everyKind()
{
    const RGBAColor red{0.95, 0.23, 0.27, 1};
    const RGBAColor yellow{1, 0.84, 0.1, 1};
    QList<ScreenshotAnnotation> marks;
    auto blur = mark(Kind::redact, {0.21, 0.12}, {0.6, 0.175}, red);
    marks << blur;
    auto pixels = mark(Kind::redact, {0.21, 0.27}, {0.5, 0.33}, red);
    pixels.redactStyle = ScreenshotAnnotation::RedactStyle::pixelate;
    marks << pixels;
    auto block = mark(Kind::redact, {0.21, 0.425}, {0.55, 0.49}, {0.1, 0.1, 0.12, 1});
    block.redactStyle = ScreenshotAnnotation::RedactStyle::block;
    marks << block;
    // The spotlight spans y 450 to 522 around the reference row at 490, and the rectangle after it
    // sits just inside, so its outline falls in the undimmed hole.
    marks << mark(Kind::spotlight, {0.2, 0.5}, {0.52, 0.58}, red);
    marks << mark(Kind::rectangle, {0.205, 0.505}, {0.515, 0.575}, red);
    marks << mark(Kind::highlight, {0.21, 0.355}, {0.46, 0.41}, yellow);
    marks << mark(Kind::arrow, {0.85, 0.3}, {0.56, 0.53}, red);
    // Ends at about (1148, 774), just above the left end of the blue button painted at the lower
    // right.
    auto curved = mark(Kind::arrow, {0.95, 0.6}, {0.82, 0.86}, red);
    curved.isCurvedArrow = true;
    marks << curved;
    marks << mark(Kind::step, {0.08, 0.2}, {}, {0.2, 0.45, 0.96, 1});
    marks << mark(Kind::step, {0.08, 0.45}, {}, yellow);
    auto callout = mark(Kind::text, {0.7, 0.08}, {}, yellow);
    callout.text = QStringLiteral("Ẩn số thẻ trước khi gửi");
    callout.hasTextBackground = true;
    // This is entry 10 of the list, the one the test selects by index. A mark inserted before it
    // would move the selection to another mark.
    marks << callout;
    marks << mark(Kind::text, {0.72, 0.94}, {}, red);
    marks << mark(Kind::select, {0.1, 0.1}, {0.2, 0.2}, red);
    marks << mark(Kind::crop, {0.1, 0.1}, {0.2, 0.2}, red);
    return marks;
}

QString reviewFolder()
{
    const QString folder = QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../review/screenshot")).absolutePath();
    // Succeeds when the folder already exists, so repeated runs overwrite the earlier pictures. If
    // the folder cannot be made, the saves into it fail and the test reports them.
    QDir().mkpath(folder);
    return folder;
}

} // namespace

TEST(ScreenshotReview, WritesStyledDocumentsWithEveryMark)
{
    const QImage source = fakeWindow({1400, 900});
    // Deletes its folder when it goes out of scope, so it has to live until the render loop has
    // read the wallpaper.
    QTemporaryDir dir;
    QImage wallpaper(1920, 1080, QImage::Format_RGB32);
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&wallpaper);
        QLinearGradient sky(0, 0, 0, 1080);
        sky.setColorAt(0, QColor(255, 170, 90));
        sky.setColorAt(1, QColor(70, 40, 120));
        painter.fillRect(wallpaper.rect(), sky);
        painter.setBrush(QColor(30, 20, 60));
        // The ellipse is centred below the picture and its top reaches y = 800, so only a dark
        // hill shows along the bottom.
        painter.drawEllipse(QPointF(960, 1300), 1400, 500);
    }
    const QString wallpaperPath = dir.filePath(QStringLiteral("wallpaper.png"));
    ASSERT_TRUE(wallpaper.save(wallpaperPath));

    struct Review {
        const char* file;
        ScreenshotDocument document;
        bool select = false;
        double scale = 1;
    };
    std::vector<Review> reviews;

    ScreenshotDocument light;
    light.style.windowFrame = ScreenshotStyle::WindowFrame::light;
    light.annotations = everyKind();
    reviews.push_back({"every-mark-light-aurora.png", light, true});

    // A copy of light, so the marks keep the same ids and positions and only the style differs.
    ScreenshotDocument dark = light;
    dark.style.windowFrame = ScreenshotStyle::WindowFrame::dark;
    dark.style.fill = ScreenshotStyle::Fill::wallpaper(QUrl::fromLocalFile(wallpaperPath));
    dark.style.backgroundBlur = 12;
    dark.style.aspect = ScreenshotStyle::AspectRatioPreset::r16x9;
    dark.style.padding = 96;
    dark.style.cornerRadius = 22;
    reviews.push_back({"every-mark-dark-wallpaper-16x9.png", dark});

    ScreenshotDocument cropped = light;
    cropped.style.fill = ScreenshotStyle::Fill::gradient(ScreenshotStyle::GradientPreset::midnight);
    cropped.style.windowFrame = ScreenshotStyle::WindowFrame::none;
    // Keeps 840 × 495 of the 1400 × 900 pixels; some marks, such as the curved arrow's start at x
    // = 0.95, lie outside it.
    cropped.cropRect = QRectF(0.15, 0.1, 0.6, 0.55);
    reviews.push_back({"every-mark-cropped-midnight.png", cropped});

    ScreenshotDocument plain = light;
    plain.style.fill = ScreenshotStyle::Fill::plain();
    plain.style.aspect = ScreenshotStyle::AspectRatioPreset::r1x1;
    reviews.push_back({"every-mark-plain-square-preview.png", plain, false, 0.5});

    for (const auto preset : ScreenshotStyle::allGradientPresets) {
        ScreenshotDocument swatch;
        swatch.style.fill = ScreenshotStyle::Fill::gradient(preset);
        swatch.style.aspect = ScreenshotStyle::AspectRatioPreset::r4x3;
        // 280 × 180 is a fifth of the source in both directions, so the plain scaled call does not
        // distort it.
        const auto out = ScreenshotRenderer::render(swatch, source.scaled(280, 180), std::nullopt, 0.4);
        ASSERT_TRUE(out.has_value());
        EXPECT_TRUE(out->image.save(reviewFolder() + QStringLiteral("/gradient-") + toString(preset) + QStringLiteral(".png")));
    }

    for (const Review& review : reviews) {
        // A preview hands the renderer a picture already reduced by the same factor: at 0.5 the
        // input is 700 × 450 and the scale argument is 0.5 too.
        const QImage input = review.scale == 1 ? source : source.scaled(source.size() * review.scale, Qt::KeepAspectRatio,
                                                                        Qt::SmoothTransformation);
        const std::optional<QUuid> selected =
            review.select ? std::optional(review.document.annotations[10].id) : std::nullopt;
        const auto out = ScreenshotRenderer::render(review.document, input, selected, review.scale);
        // A failed render stops the test, as there is no image to save, whereas a failed save
        // below lets the remaining pictures be written.
        ASSERT_TRUE(out.has_value()) << review.file;
        const QString path = reviewFolder() + QLatin1Char('/') + QLatin1String(review.file);
        EXPECT_TRUE(out->image.save(path)) << path.toStdString();
        std::cout << "review picture: " << path.toStdString() << "\n";
    }
}

} // namespace RenderReviewTestFile

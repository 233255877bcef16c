// Frames of a built edit by output time: the trim and speed mapping onto the
// recording's own frames, seeks back and forth, and a turned recording drawn upright.
#include "video/engine/EditCompositor.h"

#include "framework/movie/MovieFixtures.h"

#include <QColor>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QStringList kSecondColours = {
    QStringLiteral("red"),  QStringLiteral("lime"),    QStringLiteral("blue"),  QStringLiteral("yellow"),
    QStringLiteral("cyan"), QStringLiteral("magenta"), QStringLiteral("white"), QStringLiteral("gray"),
    QStringLiteral("black"), QStringLiteral("orange"),
};

const QStringList kH264 = {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                           QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")};

// Ten one-second solid colours, ten frames a second, a key frame only every four seconds.
QString tenColours(const QTemporaryDir& dir)
{
    QStringList sources;
    QString graph;
    for (int i = 0; i < kSecondColours.size(); ++i) {
        sources << QStringLiteral("color=c=%1:s=64x36:r=10:d=1").arg(kSecondColours[i]);
        graph += QStringLiteral("[%1:v]").arg(i);
    }
    graph += QStringLiteral("concat=n=%1:v=1:a=0").arg(kSecondColours.size());
    return MovieFixtures::makeFromSources(dir.filePath(QStringLiteral("ten.mp4")), sources,
                                          QStringList{QStringLiteral("-filter_complex"), graph, QStringLiteral("-g"),
                                                      QStringLiteral("40")}
                                              + kH264);
}

bool near(QRgb actual, const QColor& expected)
{
    // 4:2:0 and limited-range rounding moves a solid colour by a few steps.
    constexpr int tolerance = 24;
    return std::abs(qRed(actual) - expected.red()) <= tolerance
           && std::abs(qGreen(actual) - expected.green()) <= tolerance
           && std::abs(qBlue(actual) - expected.blue()) <= tolerance;
}

std::string describe(QRgb pixel) { return QColor(pixel).name().toStdString(); }

VideoEditProject plainProject(double trimStart, double trimEnd, double speed)
{
    VideoEditProject project(trimEnd);
    project.trimStart = trimStart;
    project.playbackSpeed = speed;
    project.background.fill = ScreenshotStyle::Fill::plain();
    return project;
}

TEST(EditCompositor, OutputTimesShowTheTrimmedSpedUpRecording)
{
    QTemporaryDir dir;
    const QString movie = tenColours(dir);
    const auto built = buildEditComposition(movie, std::nullopt, std::nullopt, plainProject(2, 8, 2));
    ASSERT_TRUE(built) << built.error().userFacingMessage().toStdString();
    EXPECT_NEAR(built->duration, 3.0, 0.01);
    auto pump = EditFramePump::open(*built);
    ASSERT_TRUE(pump);

    struct Probe {
        double outputTime;
        int sourceSecond;
    };
    // Going back to 0.25 after 2.9 needs an exact seek: back to the key frame at 0 s, then forward.
    const Probe probes[] = {{0.25, 2}, {1.75, 5}, {0.6, 3}, {2.9, 7}, {0.25, 2}, {1.45, 4}};
    for (const Probe& probe : probes) {
        const auto frame = (*pump)->frame(probe.outputTime);
        ASSERT_TRUE(frame) << probe.outputTime;
        ASSERT_EQ(frame->size(), QSize(64, 36)) << "the plain fill's canvas is the recording";
        const QRgb centre = frame->pixel(32, 18);
        EXPECT_TRUE(near(centre, QColor(kSecondColours[probe.sourceSecond])))
            << "output " << probe.outputTime << " s shows " << describe(centre) << ", not source second "
            << probe.sourceSecond;
    }
}

TEST(EditCompositor, TurnedRecordingIsDrawnUpright)
{
    QTemporaryDir dir;
    // Left half red, right half blue, stored on its side with a 90° display matrix.
    const QString flat = MovieFixtures::makeFromSources(
        dir.filePath(QStringLiteral("flat.mp4")),
        {QStringLiteral("color=c=red:s=32x36:r=10:d=1"), QStringLiteral("color=c=blue:s=32x36:r=10:d=1")},
        QStringList{QStringLiteral("-filter_complex"), QStringLiteral("[0:v][1:v]hstack")} + kH264);
    // The muxer writes the matrix for a copied stream only.
    const QString movie = dir.filePath(QStringLiteral("turned.mp4"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"),
                                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), flat,
                                 QStringLiteral("-c"), QStringLiteral("copy"), QStringLiteral("-metadata:s:v:0"),
                                 QStringLiteral("rotate=90"), movie}),
              0);
    // ffmpeg's own upright picture of the same file says which way up is.
    const QString upright = dir.filePath(QStringLiteral("upright.png"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("ffmpeg"),
                                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), movie,
                                 QStringLiteral("-frames:v"), QStringLiteral("1"), upright}),
              0);
    const QImage reference(upright);
    ASSERT_EQ(reference.size(), QSize(36, 64));

    const auto built = buildEditComposition(movie, std::nullopt, std::nullopt, plainProject(0, 1, 1));
    ASSERT_TRUE(built);
    EXPECT_EQ(built->renderSize, QSize(36, 64)) << "the sides are swapped";
    auto pump = EditFramePump::open(*built);
    ASSERT_TRUE(pump);
    const auto frame = (*pump)->frame(0.5);
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->size(), QSize(36, 64));
    for (const QPoint at : {QPoint(18, 8), QPoint(18, 56), QPoint(4, 16), QPoint(32, 48)}) {
        const QRgb expected = reference.pixel(at);
        EXPECT_TRUE(near(frame->pixel(at), QColor(expected)))
            << at.x() << "," << at.y() << ": " << describe(frame->pixel(at)) << " where ffmpeg shows "
            << describe(expected);
    }
    EXPECT_FALSE(near(reference.pixel(18, 8), QColor(reference.pixel(18, 56))))
        << "the two halves differ, so the probe tells up from down";
}

} // namespace

#pragma once

#include "framework/jobs/JobEngineFixture.h"
#include "framework/movie/MovieFixtures.h"

#include <QImage>
#include <QProcess>
#include <QUrl>

#include <functional>
#include <stop_token>

// Converter runs over the test home: inputs in its Pictures folder, outputs beside them.
class ConverterFixture : public JobEngineFixture {
protected:
    QString picture(const QString& name) const { return pictures() + QLatin1Char('/') + name; }
    QStringList files() const { return MovieFixtures::entries(pictures()); }

    JobContext context(std::function<void(double)> onProgress = {}, std::stop_token stop = {}) const
    {
        JobContext c = workContext(std::move(stop));
        c.onProgress = std::move(onProgress);
        return c;
    }

    static QUrl url(const QString& path) { return QUrl::fromLocalFile(path); }

    // A context whose job is cancelled once progress passes fraction.
    JobContext cancelledPast(double fraction, std::stop_source& stop) const
    {
        return context(
            [fraction, &stop](double p) {
                if (p > fraction)
                    stop.request_stop();
            },
            stop.get_token());
    }

    // "turned.mp4": a blue picture (640 × 360 unless given) with a red band along
    // its stored top edge, copied with a display matrix that shows it turned a quarter.
    // Loosely coded (Motion JPEG), it is large enough that a re-encode comes out smaller.
    QString quarterTurnedMovie(int seconds, QSize stored = QSize(640, 360), bool looselyCoded = false) const
    {
        const QStringList codec = looselyCoded
                                      ? QStringList{QStringLiteral("-c:v"), QStringLiteral("mjpeg"),
                                                    QStringLiteral("-q:v"), QStringLiteral("2")}
                                      : QStringList{QStringLiteral("-c:v"), QStringLiteral("libx264"),
                                                    QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")};
        const QString plain = MovieFixtures::makeFromSources(
            picture(QStringLiteral("stored.mp4")),
            {QStringLiteral("color=c=blue:s=%2x%3:d=%1:r=25,drawbox=x=0:y=0:w=iw:h=60:color=red:t=fill")
                 .arg(seconds)
                 .arg(stored.width())
                 .arg(stored.height())},
            codec);
        const QString turned = picture(QStringLiteral("turned.mp4"));
        QProcess turn;
        turn.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
                                              plain, QStringLiteral("-c"), QStringLiteral("copy"),
                                              QStringLiteral("-metadata:s:v:0"), QStringLiteral("rotate=90"), turned});
        turn.waitForFinished(60000);
        return turned;
    }

    // The first picture of a movie or GIF as ffmpeg shows it (turned upright by its display matrix).
    QImage firstFrame(const QString& movie, const QString& pngName) const
    {
        const QString png = home.path() + QStringLiteral("/tmp/") + pngName;
        QProcess process;
        process.start(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                                 QStringLiteral("-i"), movie, QStringLiteral("-frames:v"),
                                                 QStringLiteral("1"), png});
        process.waitForFinished(60000);
        return QImage(png);
    }

    static bool isRed(QRgb pixel) { return qRed(pixel) > 180 && qGreen(pixel) < 80 && qBlue(pixel) < 80; }

    // Both 360 × 640 upright pictures of quarterTurnedMovie show its band on the same side.
    static void expectBandOnTheSameSide(const QImage& shown, const QImage& ours)
    {
        ASSERT_EQ(shown.size(), QSize(360, 640));
        ASSERT_EQ(ours.size(), QSize(360, 640));
        const bool bandLeft = isRed(shown.pixel(10, 320));
        EXPECT_NE(bandLeft, isRed(shown.pixel(349, 320)));
        EXPECT_EQ(isRed(ours.pixel(10, 320)), bandLeft);
        EXPECT_EQ(isRed(ours.pixel(349, 320)), !bandLeft);
    }
};

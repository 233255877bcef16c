#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

// What a recorded movie holds, decoded with the FFmpeg libraries: its
// frames and the first channel of one audio track, on the movie's timeline.
namespace MovieDecoding {

struct Frame {
    double seconds = 0;
    QImage image;
};
QList<Frame> videoFrames(const QString& path);

struct Sound {
    double startSeconds = 0;
    int sampleRate = 0;
    std::vector<float> samples;
    // The movie time of the first sample louder than `level`; none when none is.
    std::optional<double> firstLouderThan(float level) const;
    // How many samples are louder than `level` outside [from, to).
    qsizetype louderOutside(float level, double from, double to) const;
};
// The audioIndex-th audio track (0 the first); empty when there is none.
Sound audio(const QString& path, int audioIndex);

// The mean of |a - b| over every channel of the two images' common part, 0..255.
double meanDifference(const QImage& a, const QImage& b);

// ffprobe with the given arguments before the file; its standard output.
QString ffprobe(const QStringList& arguments, const QString& path);

} // namespace MovieDecoding

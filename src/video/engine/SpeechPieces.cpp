#include "video/engine/SpeechPieces.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr size_t kFrame = 160; // 10 ms at 16 kHz
constexpr double kSampleRate = 16000;

} // namespace

std::vector<SpeechPiece> speechPieces(const std::vector<int16_t>& samples)
{
    // Sentences of flowing speech are apart by 0.2–0.4 s: cut there, each is
    // heard with its own context, and the decoders share a file evenly.
    constexpr size_t pauseFrames = 20;
    constexpr size_t marginFrames = 10;
    const size_t frames = samples.size() / kFrame;
    if (frames < 2 * pauseFrames)
        return {{0, samples.size(), 0, samples.size()}};
    std::vector<double> level(frames);
    for (size_t f = 0; f < frames; ++f) {
        double sum = 0;
        for (size_t i = f * kFrame; i < (f + 1) * kFrame; ++i)
            sum += double(samples[i]) * double(samples[i]);
        level[f] = std::sqrt(sum / kFrame);
    }
    std::vector<double> sorted = level;
    std::sort(sorted.begin(), sorted.end());
    const double floor = sorted[frames / 10];
    const double loud = sorted[frames * 9 / 10];
    const double quiet = floor + 0.1 * (loud - floor);
    std::vector<SpeechPiece> pieces;
    size_t f = 0;
    while (f < frames) {
        while (f < frames && level[f] <= quiet)
            ++f;
        if (f == frames)
            break;
        const size_t first = f;
        size_t last = f; // the last loud frame
        size_t run = 0;
        for (; f < frames && run < pauseFrames; ++f) {
            if (level[f] <= quiet) {
                ++run;
            } else {
                run = 0;
                last = f;
            }
        }
        const size_t from = first > marginFrames ? first - marginFrames : 0;
        const size_t to = std::min(frames, last + 1 + marginFrames);
        pieces.push_back({from * kFrame, to == frames ? samples.size() : to * kFrame, first * kFrame,
                          (last + 1) * kFrame});
    }
    return pieces;
}

std::vector<SpeechPiece> piecesHeardHere(std::vector<SpeechPiece> pieces, size_t sampleCount,
                                         const SpeechWindowOverlap& overlap)
{
    const auto samplesOf = [sampleCount](double seconds) {
        return std::min(sampleCount, size_t(std::max(0.0, std::round(seconds * kSampleRate))));
    };
    // The next window starts here; what sounds from its first frame on is its own.
    const size_t nextStart = sampleCount - samplesOf(overlap.withNext);
    const size_t previousEnd = samplesOf(overlap.withPrevious);
    std::erase_if(pieces, [&](const SpeechPiece& piece) {
        if (overlap.withNext > 0 && piece.firstSound > nextStart)
            return true;
        return overlap.withPrevious > 0 && piece.firstSound == 0 && piece.lastSound <= previousEnd;
    });
    return pieces;
}

#include "video/engine/SpeechPieces.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr size_t kFrame = 160; // 10 ms at 16 kHz
constexpr double kSampleRate = 16000;
// Sentences of flowing speech are apart by 0.2–0.4 s.
constexpr size_t kPauseFrames = 20;
constexpr size_t kMarginFrames = 10;
// Loud is this far above the recording's own floor. The frames of a steady
// noise floor (a room, a fan, pink noise) lie within 4 dB of each other once
// the lows are taken away, so none of them reaches it, while a voice 10 dB
// over the noise does.
constexpr double kLoudOverFloor = 2.0; // 6 dB
// Music or other voices under the speech, whose quietest frames are where
// they fade, hold some 6 dB over those frames between sentences, and their
// frames beat a few dB either way: loud is further over such a floor, or the
// bed between sentences reads as speech and a minute of it as one sentence.
constexpr double kLoudOverSwellingFloor = 3.0; // 9.5 dB
// Over digital silence (no floor), a frame is loud from about -70 dBFS on.
constexpr double kLeastLoudLevel = 10;

// Each frame's level above 150 Hz, as the decoder hears it (it listens from
// 130 Hz up): hum, rumble and the slow swell of pink noise would otherwise
// spread a noise floor's frame levels over 10 dB. The filter starts at rest
// on each frame's first sample, so no frame borrows sound from the one before.
std::vector<double> frameLevels(const std::vector<int16_t>& samples, size_t frames)
{
    static const double pole = std::exp(-2 * std::numbers::pi * 150 / kSampleRate);
    std::vector<double> level(frames);
    for (size_t f = 0; f < frames; ++f) {
        const int16_t* frame = samples.data() + f * kFrame;
        double before = frame[0];
        double filtered = 0;
        double sum = 0;
        for (size_t i = 0; i < kFrame; ++i) {
            filtered = double(frame[i]) - before + pole * filtered;
            before = frame[i];
            sum += filtered * filtered;
        }
        level[f] = std::sqrt(sum / double(kFrame));
    }
    return level;
}

// The level of the quietest frames: the noise between sentences however
// little of the window is speech.
double quietest(std::vector<double> levels, size_t rank)
{
    std::nth_element(levels.begin(), levels.begin() + ptrdiff_t(rank), levels.end());
    return levels[rank];
}

SpeechFloor floorOf(const std::vector<double>& level)
{
    const double floor = quietest(level, level.size() / 20);
    // A steady floor's quietest frames agree within 2 dB; music and other
    // voices swell and fall under the speech.
    return {floor, floor > 0 && quietest(level, level.size() / 100) >= 0.8 * floor};
}

} // namespace

SpeechFloor speechFloor(const std::vector<int16_t>& samples)
{
    const size_t frames = samples.size() / kFrame;
    if (frames < 2 * kPauseFrames)
        return {};
    return floorOf(frameLevels(samples, frames));
}

std::vector<SpeechPiece> speechPieces(const std::vector<int16_t>& samples)
{
    const size_t frames = samples.size() / kFrame;
    if (frames < 2 * kPauseFrames)
        return {{0, samples.size(), 0, samples.size()}};
    const std::vector<double> level = frameLevels(samples, frames);
    const SpeechFloor floor = floorOf(level);
    const double quiet = std::max((floor.steady ? kLoudOverFloor : kLoudOverSwellingFloor) * floor.level,
                                  kLeastLoudLevel);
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
        for (; f < frames && run < kPauseFrames; ++f) {
            if (level[f] <= quiet) {
                ++run;
            } else {
                run = 0;
                last = f;
            }
        }
        const size_t from = first > kMarginFrames ? first - kMarginFrames : 0;
        const size_t to = std::min(frames, last + 1 + kMarginFrames);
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
    // A pause's length past an edge: whichever noise frame either window takes
    // for the first or last loud one, a stretch is on the same side for both.
    const size_t pause = kPauseFrames * kFrame;
    const size_t nextStart = sampleCount - samplesOf(overlap.withNext);
    const size_t previousEnd = samplesOf(overlap.withPrevious);
    std::vector<SpeechPiece> heard;
    for (SpeechPiece piece : pieces) {
        if (overlap.withNext > 0) {
            if (piece.firstSound >= nextStart + pause)
                continue;
            if (piece.lastSound + pause > sampleCount)
                piece.wordsBefore = nextStart + (sampleCount - nextStart) / 2;
        }
        if (overlap.withPrevious > 0 && piece.firstSound < pause) {
            if (piece.lastSound + pause <= previousEnd)
                continue;
            piece.wordsFrom = previousEnd / 2;
        }
        heard.push_back(piece);
    }
    return heard;
}

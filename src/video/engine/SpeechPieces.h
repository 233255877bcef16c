#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// How a recording is cut for the decoder: 16 kHz mono samples into the
// stretches of speech between its pauses, each decoded as one utterance.

// Where a file sits in a longer recording cut into overlapping windows:
// seconds at its start that the window before also holds, and at its end
// that the window after also holds (0: the recording starts or ends here).
struct SpeechWindowOverlap {
    double withPrevious = 0;
    double withNext = 0;

    friend bool operator==(const SpeechWindowOverlap&, const SpeechWindowOverlap&) = default;
};

// A stretch of samples decoded as one utterance, with a little of the pause on
// each side; firstSound and lastSound are the first and one past the last
// sample of its loud frames.
struct SpeechPiece {
    size_t begin = 0;
    size_t end = 0;
    size_t firstSound = 0;
    size_t lastSound = 0;

    friend bool operator==(const SpeechPiece&, const SpeechPiece&) = default;
};

// The samples cut at their pauses (a run of at least 0.2 s of frames quiet
// against the recording's own levels), as a listener hears sentences. Each
// piece is decoded as a whole utterance: pauses are not decoded at all, and a
// sentence is heard with its own context, not a minute's.
std::vector<SpeechPiece> speechPieces(const std::vector<int16_t>& samples);

// The pieces this file is to be heard for: a stretch that starts inside the
// overlap with the next window is heard whole there, and one that was already
// sounding when the file started and ends inside the overlap with the window
// before was heard whole there. Both windows hearing it would give its words
// twice, or a word cut at the file's edge in one of them.
std::vector<SpeechPiece> piecesHeardHere(std::vector<SpeechPiece> pieces, size_t sampleCount,
                                         const SpeechWindowOverlap& overlap);

#pragma once

#include "video/engine/SpeechPieces.h"

#include <cstdint>
#include <expected>
#include <vector>

// The 16 kHz mono samples of a recording as the decoder is to hear them, on the
// same timeline: a steady noise floor (a room, a fan, a hiss) taken down by
// FFmpeg's FFT denoiser, told the floor's level; and under everything a faint
// steady hiss (about -66 dBFS), so that no frame is digital silence, which the
// decoder's per-utterance cepstral mean cannot take: synthetic voices over exact
// zeros were heard several times worse than over any floor at all. Fails with
// FFmpeg's error when the filter cannot run. floor is speechFloor(samples), which
// the caller has measured already to choose its search.
std::expected<std::vector<int16_t>, int> speechForTheDecoder(std::vector<int16_t> samples, const SpeechFloor& floor);

// Whether a recording with this floor has its noise taken down for the decoder:
// a steady floor from about -60 dBFS up.
bool isNoiseFloor(const SpeechFloor& floor);

// That hiss alone, count samples of it: the quiet the decoder hears between
// sentences.
std::vector<int16_t> decoderHiss(size_t count);

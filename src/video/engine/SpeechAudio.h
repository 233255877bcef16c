#pragma once

#include "framework/jobs/JobError.h"

#include <QString>

#include <cstdint>
#include <expected>
#include <stop_token>
#include <vector>

// The sound of a file's main audio stream as the recogniser hears it: 16 kHz
// mono 16-bit samples. Fails with the reader's error, TranscriberError code 3
// when the file has no audio stream, or cancellation once stop is requested.
std::expected<std::vector<int16_t>, JobError> readSpeechSamples(const QString& path, std::stop_token stop = {});

#pragma once

#include "framework/jobs/Artifact.h"
#include "framework/jobs/JobContext.h"
#include "framework/jobs/JobError.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <expected>
#include <optional>

// The file an audio extraction writes; the raw value is also its extension.
enum class AudioExtractFormat { m4a, wav };

QString toString(AudioExtractFormat format);
std::optional<AudioExtractFormat> audioExtractFormatFromString(const QString& text);
const QList<AudioExtractFormat>& allAudioExtractFormats();

// Writes the sound of a movie, every usable audio track mixed into 44.1 kHz
// stereo, as AAC in an MPEG-4 audio file or as 16-bit PCM in a WAVE file.
struct AudioExtractOperation {
    AudioExtractFormat format = AudioExtractFormat::m4a;
    // Used for m4a only, 96 to 320.
    int aacBitrateKbps = 192;

    friend bool operator==(const AudioExtractOperation&, const AudioExtractOperation&) = default;

    // Writes "<base>-audio.<ext>" beside the job's other outputs. Runs on the calling (worker) thread.
    std::expected<Artifact, JobError> run(const QUrl& input, const JobContext& context) const;
};

size_t qHash(const AudioExtractOperation& operation, size_t seed = 0);

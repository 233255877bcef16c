#pragma once

#include "framework/StudioLocalizableError.h"
#include "framework/jobs/Artifact.h"
#include "framework/jobs/JobError.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <expected>
#include <optional>

struct JobContext;

// The settings of one video conversion: the container, the codec family and the
// size class of the export, and whether the container metadata goes. Also the
// container and codec choices of the other converter runs.
struct VideoOperation {
    enum class Format { mp4, mov };
    enum class Codec { hevc, h264 };
    enum class Resolution { original, fullHD, ultraHD };
    class Failure;

    Format format = Format::mp4;
    Codec codec = Codec::hevc;
    Resolution resolution = Resolution::original;
    bool stripMetadata = true;

    friend bool operator==(const VideoOperation&, const VideoOperation&) = default;

    // Converts the movie at input into "<base>-convert.<format>" beside the job's
    // other outputs. Runs on the calling (worker) thread; defined by the converter.
    std::expected<Artifact, JobError> run(const QUrl& input, const JobContext& context) const;
};

size_t qHash(const VideoOperation& operation, size_t seed = 0);

// The raw values are the case names; the lists are in case order.
QString toString(VideoOperation::Format format);
QString toString(VideoOperation::Codec codec);
QString toString(VideoOperation::Resolution resolution);
std::optional<VideoOperation::Format> videoFormatFromString(const QString& text);
std::optional<VideoOperation::Codec> videoCodecFromString(const QString& text);
std::optional<VideoOperation::Resolution> videoResolutionFromString(const QString& text);
const QList<VideoOperation::Format>& allVideoFormats();
const QList<VideoOperation::Codec>& allVideoCodecs();
const QList<VideoOperation::Resolution>& allVideoResolutions();

class VideoOperation::Failure final : public StudioLocalizableError {
public:
    enum class Case { exportFailed, noVideoTrack, noAudioTrack, unsupportedPreset };

    // The message is an English text; it is the description, looked up when shown.
    static Failure exportFailed(QString message) { return Failure(Case::exportFailed, std::move(message)); }
    static Failure noVideoTrack() { return Failure(Case::noVideoTrack); }
    static Failure noAudioTrack() { return Failure(Case::noAudioTrack); }
    static Failure unsupportedPreset() { return Failure(Case::unsupportedPreset); }

    Case errorCase() const { return case_; }
    // The English text; for exportFailed the carried message.
    QString errorDescription() const;
    QString localizedMessage() const override;

    friend bool operator==(const Failure& a, const Failure& b)
    {
        return a.case_ == b.case_ && a.message_ == b.message_;
    }

private:
    explicit Failure(Case c, QString message = {}) : case_(c), message_(std::move(message)) {}

    Case case_;
    QString message_;
};

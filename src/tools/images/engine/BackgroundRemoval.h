#pragma once

#include "framework/jobs/Artifact.h"
#include "framework/jobs/JobContext.h"
#include "imaging/ImageFailures.h"
#include "services/purge/PurgeLevel.h"
#include "tools/images/engine/SubjectSegmenter.h"

#include <QImage>
#include <QRect>
#include <QUrl>

#include <expected>
#include <memory>
#include <mutex>
#include <optional>

class MemoryPurgeCenter;

// Cuts the foreground subject out of an image and renders it over a
// transparent, white, black or blurred background, optionally cropped to the
// subject, as a PNG. Segmentation is the expensive step; rendering is cheap and
// repeated on the same ExtractedSubject whenever the settings change.
namespace BackgroundRemoval {

enum class BackgroundFill { transparent, white, black, blurred };
QString toString(BackgroundFill fill);
std::optional<BackgroundFill> backgroundFillFromString(const QString& text);
QList<BackgroundFill> allBackgroundFills();

// The cut-out settings.
struct Settings {
    bool cropToSubject = false;
    BackgroundFill backgroundFill = BackgroundFill::transparent;
    // Gaussian sigma for the blurred fill at up to 1200 pixels; scaled up beyond.
    double blurRadius = 18;

    friend bool operator==(const Settings&, const Settings&) = default;
};
size_t qHash(const Settings& settings, size_t seed = 0);

// A mask pixel above this belongs to the subject when cropping.
inline constexpr float cropThreshold = 0.05f;
// No subject when the mask never reaches this, or reaches it on fewer than
// minimumSubjectShare of its pixels.
inline constexpr float subjectThreshold = 0.5f;
inline constexpr double minimumSubjectShare = 0.001;

// One segmentation of one source image; shared between threads.
class ExtractedSubject {
public:
    ExtractedSubject(QImage source, QImage uncroppedSubject, SubjectMask mask);

    const QImage& sourceImage() const { return source_; }
    // The source with alpha times the upsampled mask, premultiplied.
    const QImage& uncroppedSubject() const { return subject_; }
    QRect imageExtent() const { return source_.rect(); }
    // Computed once from the low-resolution mask, which is then let go.
    std::optional<QRect> cropRect() const;

private:
    QImage source_;
    QImage subject_;
    mutable std::mutex cropLock_;
    mutable std::optional<SubjectMask> mask_;
    mutable std::optional<std::optional<QRect>> cachedCropRect_;
};

// The box of mask pixels above cropThreshold, scaled to extent, rounded
// outward and clipped; nothing when no pixel qualifies.
std::optional<QRect> subjectBounds(const SubjectMask& mask, const QRect& extent);
// Whether the mask holds a subject at all.
bool hasSubject(const SubjectMask& mask);
// source with its alpha multiplied by the mask, upsampled bilinearly.
QImage maskedImage(const QImage& source, const SubjectMask& mask);
// The blur's sigma for an image of this size.
double blurSigma(const Settings& settings, QSize imageSize);

using Subject = std::shared_ptr<const ExtractedSubject>;
// Segments image with the shared segmenter (or the one given).
std::expected<Subject, JobError> extractSubject(const QImage& image, SubjectSegmenter* segmenter = nullptr,
                                                const std::stop_token& stop = {});
// The subject of image cut with a mask already made, for it or for a larger
// copy of the same picture; fails as extractSubject does for an empty mask.
std::expected<Subject, JobError> subjectWithMask(const QImage& image, SubjectMask mask,
                                                 const std::stop_token& stop = {});
std::expected<QImage, JobError> render(const Settings& settings, const ExtractedSubject& subject,
                                       const std::stop_token& stop = {});
std::optional<QByteArray> pngData(const QImage& image);
// Writes through a save file: a failed write leaves whatever was there.
std::expected<void, JobError> writePNG(const QImage& image, const QString& path);

// The whole file: "<name>-nobg.png" in the job's output folder; nothing is
// left behind on failure or cancellation.
std::expected<Artifact, JobError> removeBackground(const Settings& settings, const QUrl& input,
                                                   const JobContext& context);

// The process's segmenter: the installed model unless a test put another.
std::shared_ptr<SubjectSegmenter> sharedSegmenter();
void setSharedSegmenter(std::shared_ptr<SubjectSegmenter> segmenter);
// The purge handler "backgroundRemovalCI": the model stays only for a soft
// purge naming this tool; scratch memory goes every time.
void purgeSharedContext(const PurgeLevel& level);
// Registers the handler with the center (done once on first use with the shared one).
void registerPurgeHandler(MemoryPurgeCenter& center);

} // namespace BackgroundRemoval

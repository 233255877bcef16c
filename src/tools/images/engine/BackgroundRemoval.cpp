/*
 * Makes cut-outs in two stages. extractSubject gets a mask from a segmenter, and subjectWithMask
 * multiplies it into the image's alpha and keeps source, cut-out and mask as an ExtractedSubject.
 * render then lays that over the chosen fill, as often as the settings change, without segmenting
 * again. removeBackground runs both stages for one file and writes the PNG. The process-wide
 * segmenter is handed out as a shared pointer under a lock, so replacing it leaves a running job
 * with the one it has. Stop tokens are looked at between steps, not within them.
 */
#include "tools/images/engine/BackgroundRemoval.h"

#include "framework/ToolIDs.h"
#include "imaging/GaussianBlur.h"
#include "imaging/ImageEncoders.h"
#include "imaging/OrientedImage.h"
#include "imaging/ParallelRows.h"
#include "platform/AtomicFileWrite.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "tools/images/engine/ISNetSegmenter.h"
#include "tools/images/engine/ImageToolErrors.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace BackgroundRemoval {

namespace {

JobError failure(Failure f) { return BackgroundRemovalError(f).jobError(); }

// The lock guards the pointer only, not the segmenter's own work, so a long segmentation does not
// hold up sharedSegmenter().
struct Engine {
    std::mutex lock;
    std::shared_ptr<SubjectSegmenter> segmenter;
};

Engine& engine()
{
    static Engine shared;
    return shared;
}

std::atomic_bool purgeHandlerRegistered = false;

// On first use the handler goes into the shared center, on the GUI thread.
void registerPurgeHandlerOnce()
{
    // exchange returns the earlier value, so when several threads arrive together exactly one gets
    // past this line.
    if (purgeHandlerRegistered.exchange(true))
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // With app as the context the lambda runs in app's event loop, even when the first call comes
    // from a worker thread.
    QTimer::singleShot(0, app, [] { registerPurgeHandler(MemoryPurgeCenter::shared()); });
}

// The mask's value at (x, y) of the image, sampled between mask pixel centres.
struct MaskSampler {
    // Held by reference, so the mask has to outlive the sampler.
    const SubjectMask& mask;
    // The column positions and weights are the same for each row, so they are worked out once and
    // then only read by the row threads.
    std::vector<int> x0, x1;
    std::vector<float> wx;

    MaskSampler(const SubjectMask& m, int imageWidth) : mask(m)
    {
        x0.resize(size_t(imageWidth));
        x1.resize(size_t(imageWidth));
        wx.resize(size_t(imageWidth));
        for (int x = 0; x < imageWidth; ++x)
            axis(x, imageWidth, mask.width, x0[size_t(x)], x1[size_t(x)], wx[size_t(x)]);
    }

    // Maps pixel i of the image to the two mask pixels a and b around it and the weight w of b.
    // Pixel centres are lined up, hence the two halves. With 4 image pixels over 2 mask pixels, i
    // = 1 gives 1.5 * 2 / 4 - 0.5 = 0.25, so a = 0, b = 1, w = 0.25; i = 3 gives 1.25, which is
    // clamped to 1, so a = b = 1 and w = 0.
    static void axis(int i, int imageSide, int maskSide, int& a, int& b, float& w)
    {
        const double s = std::clamp((i + 0.5) * maskSide / imageSide - 0.5, 0.0, double(maskSide - 1));
        a = int(std::floor(s));
        b = std::min(a + 1, maskSide - 1);
        w = float(s - a);
    }
};

} // namespace

QString toString(BackgroundFill fill)
{
    switch (fill) {
    case BackgroundFill::transparent: return QStringLiteral("transparent");
    case BackgroundFill::white: return QStringLiteral("white");
    case BackgroundFill::black: return QStringLiteral("black");
    case BackgroundFill::blurred: return QStringLiteral("blurred");
    }
    return {};
}

// Searches by toString, so the names are spelled in one place; the match is exact, case included,
// and an unknown name gives nothing.
std::optional<BackgroundFill> backgroundFillFromString(const QString& text)
{
    for (const BackgroundFill fill : allBackgroundFills())
        if (toString(fill) == text)
            return fill;
    return std::nullopt;
}

// backgroundFillFromString finds only what is listed here, so a new fill needs an entry as well as
// a case in toString.
QList<BackgroundFill> allBackgroundFills()
{
    return {BackgroundFill::transparent, BackgroundFill::white, BackgroundFill::black, BackgroundFill::blurred};
}

// Covers the same three fields that the defaulted operator== compares. blurRadius counts even when
// the fill is not blurred, so two settings that render alike can still be different keys.
size_t qHash(const Settings& settings, size_t seed)
{
    return qHashMulti(seed, settings.cropToSubject, toString(settings.backgroundFill), settings.blurRadius);
}

// The cut-out must have the size of the source: cropRect() is measured on the source's extent, and
// render applies it to the cut-out.
ExtractedSubject::ExtractedSubject(QImage source, QImage uncroppedSubject, SubjectMask mask)
    : source_(std::move(source)), subject_(std::move(uncroppedSubject)), mask_(std::move(mask))
{
}

std::optional<QRect> ExtractedSubject::cropRect() const
{
    // The mask is copied under the lock and scanned outside it, so other threads are not kept
    // waiting. Two threads may both do the scan, but they reach the same rectangle, so it does not
    // matter which one stores it last.
    std::optional<SubjectMask> mask;
    {
        std::lock_guard lock(cropLock_);
        if (cachedCropRect_)
            return *cachedCropRect_;
        mask = mask_;
    }
    const std::optional<QRect> rect = mask ? subjectBounds(*mask, imageExtent()) : std::nullopt;
    std::lock_guard lock(cropLock_);
    // The outer optional says that the answer is known, the inner one whether there is a box. "No
    // box" is therefore remembered too, and the mask can be dropped in either case.
    cachedCropRect_ = rect;
    mask_.reset();
    return rect;
}

std::optional<QRect> subjectBounds(const SubjectMask& mask, const QRect& extent)
{
    if (mask.isEmpty() || extent.isEmpty())
        return std::nullopt;
    // The starting values are inverted, so the first qualifying pixel replaces all four; maxColumn
    // still at -1 afterwards means that none qualified.
    int minColumn = mask.width, maxColumn = -1, minRow = mask.height, maxRow = -1;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            if (mask.at(x, y) > cropThreshold) {
                minColumn = std::min(minColumn, x);
                maxColumn = std::max(maxColumn, x);
                minRow = std::min(minRow, y);
                maxRow = std::max(maxRow, y);
            }
    if (maxColumn < 0)
        return std::nullopt;
    // The + 1 below takes in the whole of the last mask pixel. With a mask 4 wide, an extent 10
    // wide at 0 and columns 1 to 2 set, left is 2.5 and right is 2.5 + 5 = 7.5. Rounded outward
    // that is 2 to 8, and since QRect's corners are inclusive the rectangle covers pixels 2 to 7.
    const double left = extent.x() + double(minColumn) / mask.width * extent.width();
    const double top = extent.y() + double(minRow) / mask.height * extent.height();
    const double right = left + double(maxColumn - minColumn + 1) / mask.width * extent.width();
    const double bottom = top + double(maxRow - minRow + 1) / mask.height * extent.height();
    // Outward to whole pixels, then inside the image.
    const QRect rounded(QPoint(int(std::floor(left)), int(std::floor(top))),
                        QPoint(int(std::ceil(right)) - 1, int(std::ceil(bottom)) - 1));
    const QRect clipped = rounded.intersected(extent);
    if (clipped.isEmpty())
        return std::nullopt;
    return clipped;
}

bool hasSubject(const SubjectMask& mask)
{
    if (mask.isEmpty())
        return false;
    // Single stray pixels don't make a subject: a 1024 × 1024 mask has 1,048,576 values, so at
    // least 1049 of them must reach the threshold.
    const auto reaching = std::count_if(mask.values.begin(), mask.values.end(),
                                        [](float v) { return v >= subjectThreshold; });
    return reaching > 0 && double(reaching) >= minimumSubjectShare * double(mask.values.size());
}

QImage maskedImage(const QImage& source, const SubjectMask& mask)
{
    QImage result = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (result.isNull() || mask.isEmpty())
        return result;
    const MaskSampler sampler(mask, result.width());
    const int width = result.width();
    const int height = result.height();
    // A full-size photo is tens of millions of pixels: rows in parallel.
    parallelRows(height, 16, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            int y0 = 0, y1 = 0;
            float wy = 0;
            // The row's position is found the same way as the columns', so both axes line up with
            // the mask alike.
            MaskSampler::axis(y, height, mask.height, y0, y1, wy);
            const float* above = &mask.values[size_t(y0) * size_t(mask.width)];
            const float* below = &mask.values[size_t(y1) * size_t(mask.width)];
            auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const size_t i = size_t(x);
                const float wx = sampler.wx[i];
                // Bilinear: each of the two mask rows is blended across by wx, then the two
                // results are blended down by wy.
                const float top = above[sampler.x0[i]] * (1 - wx) + above[sampler.x1[i]] * wx;
                const float bottom = below[sampler.x0[i]] * (1 - wx) + below[sampler.x1[i]] * wx;
                const float m = std::clamp(top * (1 - wy) + bottom * wy, 0.0f, 1.0f);
                const QRgb p = line[x];
                // Premultiplied: every channel scales with the alpha; halves round up.
                const auto scale = [m](uint c) { return uint(float(c) * m + 0.5f); };
                line[x] = (scale(qAlpha(p)) << 24) | (scale(qRed(p)) << 16) | (scale(qGreen(p)) << 8) | scale(qBlue(p));
            }
        }
    });
    return result;
}

// The blur grows with the picture so that it looks alike at any size. With a radius of 18, a
// longer side of 4000 gives 4000 / 1200 * 18 = 60, while 800 stays at 18 because the factor never
// drops below 1.
double blurSigma(const Settings& settings, QSize imageSize)
{
    const double longer = std::max(imageSize.width(), imageSize.height());
    return std::max(longer / 1200.0, 1.0) * settings.blurRadius;
}

std::expected<Subject, JobError> extractSubject(const QImage& image, SubjectSegmenter* segmenter,
                                                const std::stop_token& stop)
{
    registerPurgeHandlerOnce();
    if (stop.stop_requested())
        return std::unexpected(JobError::cancelled());
    // Keeps the shared segmenter alive during the run; setSharedSegmenter may swap the global
    // pointer meanwhile.
    std::shared_ptr<SubjectSegmenter> shared;
    if (!segmenter) {
        shared = sharedSegmenter();
        segmenter = shared.get();
    }
    // segment() gets no stop token, so a stop requested while it runs is noticed only at the start
    // of subjectWithMask.
    auto mask = segmenter->segment(image);
    if (!mask)
        return std::unexpected(mask.error());
    return subjectWithMask(image, std::move(*mask), stop);
}

std::expected<Subject, JobError> subjectWithMask(const QImage& image, SubjectMask mask, const std::stop_token& stop)
{
    if (stop.stop_requested())
        return std::unexpected(JobError::cancelled());
    if (!hasSubject(mask))
        return std::unexpected(failure(Failure::noForegroundDetected));
    QImage subject = maskedImage(image, mask);
    if (stop.stop_requested())
        return std::unexpected(JobError::cancelled());
    // The mask is moved only here, after hasSubject and maskedImage have read it.
    return std::make_shared<const ExtractedSubject>(image, std::move(subject), std::move(mask));
}

std::expected<QImage, JobError> render(const Settings& settings, const ExtractedSubject& subject,
                                       const std::stop_token& stop)
{
    registerPurgeHandlerOnce();
    if (stop.stop_requested())
        return std::unexpected(JobError::cancelled());
    const QImage& source = subject.sourceImage();
    QImage result;
    // The blur is made from the whole source before any crop, so the colours around the subject
    // still flow into the background at the crop's edges.
    if (settings.backgroundFill == BackgroundFill::blurred) {
        result = gaussianBlurred(source.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                                 blurSigma(settings, source.size()))
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (result.isNull())
            return std::unexpected(failure(Failure::renderingFailed));
        // The painter goes out of scope with this block, so it has let go of result before the
        // crop below replaces it.
        QPainter painter(&result);
        painter.drawImage(0, 0, subject.uncroppedSubject());
    } else {
        result = subject.uncroppedSubject();
    }
    // With no crop rectangle the full picture is kept; that is not an error.
    if (settings.cropToSubject)
        if (const std::optional<QRect> crop = subject.cropRect())
            result = result.copy(*crop);
    // Comes after the crop, so the solid image needs only the final size. The cut-out is painted
    // over it, and its half-transparent edges blend with the colour.
    if (settings.backgroundFill == BackgroundFill::white || settings.backgroundFill == BackgroundFill::black) {
        QImage filled(result.size(), QImage::Format_ARGB32_Premultiplied);
        filled.fill(settings.backgroundFill == BackgroundFill::white ? Qt::white : Qt::black);
        QPainter painter(&filled);
        painter.drawImage(0, 0, result);
        painter.end();
        result = filled;
    }
    if (stop.stop_requested())
        return std::unexpected(JobError::cancelled());
    if (result.isNull())
        return std::unexpected(failure(Failure::renderingFailed));
    return result;
}

std::optional<QByteArray> pngData(const QImage& image)
{
    // The encoder takes the premultiplied image and unpremultiplies as it lays out the rows.
    if (auto bytes = encodePNG(image, PngFilter::adaptive, {.inStrips = true}))
        return bytes;
    // Qt's own writer takes what the libpng path refuses (a source's colour space among others).
    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !straight.save(&buffer, "PNG"))
        return std::nullopt;
    return bytes;
}

// The PNG is encoded in full before the path is touched, so an encoding failure leaves an existing
// file as it was. The folder may have been created by then.
std::expected<void, JobError> writePNG(const QImage& image, const QString& path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return std::unexpected(JobError::systemFailure(QStringLiteral("The folder could not be created.")));
    const std::optional<QByteArray> bytes = pngData(image);
    if (!bytes)
        return std::unexpected(failure(Failure::encodingFailed));
    // A path the user chose: a link there stands for the file it names.
    if (const auto written = writeFileAtomically(path, *bytes, {.links = LinkAtPath::writeThrough}); !written)
        return std::unexpected(JobError::systemFailure(written.error().message()));
    return {};
}

std::expected<Artifact, JobError> removeBackground(const Settings& settings, const QUrl& input,
                                                   const JobContext& context)
{
    // The scratch memory goes back whatever the outcome.
    struct ReleaseScratch {
        // Runs on each return below, the early cancelled one included, and asks for the shared
        // segmenter anew.
        ~ReleaseScratch() { sharedSegmenter()->releaseScratch(); }
    } releaseScratch;
    if (context.isCancelled())
        return std::unexpected(JobError::cancelled());
    const auto image = loadUprightImage(input.toLocalFile());
    if (!image)
        return std::unexpected(failure(Failure::unreadableImage));
    context.reportProgress(0.35);
    auto subject = extractSubject(*image, nullptr, context.stopToken);
    if (!subject)
        return std::unexpected(subject.error());
    const auto rendered = render(settings, **subject, context.stopToken);
    if (!rendered)
        return std::unexpected(rendered.error());
    context.reportProgress(0.8);
    const std::optional<QByteArray> bytes = pngData(*rendered);
    if (!bytes)
        return std::unexpected(failure(Failure::encodingFailed));
    // The output is asked for only once the PNG bytes exist, so a failed decode, segmentation or
    // encoding never gets as far as claiming a name.
    auto output = context.makeOutput(input, QStringLiteral("-nobg"), QStringLiteral("png"));
    if (!output)
        return std::unexpected(output.error());
    QFile file(output->path());
    // A short write counts as a failure, hence the comparison with the full size.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(*bytes) != bytes->size() || !file.flush())
        return std::unexpected(JobError::systemFailure(file.errorString()));
    file.close();
    // Closing can fail as well, so the error is read once more before place() hands over the
    // result.
    if (file.error() != QFileDevice::NoError)
        return std::unexpected(JobError::systemFailure(file.errorString()));
    const auto placed = output->place();
    if (!placed)
        return std::unexpected(placed.error());
    context.reportProgress(1.0);
    Artifact artifact;
    artifact.kind = ArtifactKind::image;
    artifact.url = *placed;
    artifact.contentType = contentTypeForExtension(*placed);
    // Taken from the rendered image, so after a crop the note gives the cropped size.
    artifact.note = QStringLiteral("%1×%2 PNG").arg(rendered->width()).arg(rendered->height());
    return artifact;
}

// Creates the default segmenter on first use. That is cheap, as ISNetSegmenter reads its model
// only in segment().
std::shared_ptr<SubjectSegmenter> sharedSegmenter()
{
    Engine& e = engine();
    std::lock_guard lock(e.lock);
    if (!e.segmenter)
        e.segmenter = std::make_shared<ISNetSegmenter>();
    return e.segmenter;
}

// Setting a null pointer brings the default back: the next sharedSegmenter() call makes a new
// ISNetSegmenter.
void setSharedSegmenter(std::shared_ptr<SubjectSegmenter> segmenter)
{
    Engine& e = engine();
    std::lock_guard lock(e.lock);
    e.segmenter = std::move(segmenter);
}

void purgeSharedContext(const PurgeLevel& level)
{
    // An aggressive purge drops the model even while this tool is active; a softer one drops it
    // only when another tool, or none, is active.
    const bool keepModel = !level.isAggressive() && level.activeToolID() == ToolID::removeBackground;
    const std::shared_ptr<SubjectSegmenter> segmenter = sharedSegmenter();
    segmenter->releaseScratch();
    if (!keepModel)
        segmenter->releaseModel();
}

void registerPurgeHandler(MemoryPurgeCenter& center)
{
    center.setHandler(QStringLiteral("backgroundRemovalCI"), [](const PurgeLevel& level) { purgeSharedContext(level); });
}

} // namespace BackgroundRemoval

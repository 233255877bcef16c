/*
 * Keeps the state of background removal: the queued files, the active source, its preview and the
 * one export that may run at a time. Selecting a source clears the old preview and starts a worker
 * that decodes, runs the model and renders; the result comes back to the store and fills the
 * cache. Later setting changes and full-size exports reuse that cache where its key still fits.
 * Workers get copies and never touch the store, and serials and tokens let late callbacks see that
 * they have been replaced.
 */
#include "tools/images/pages/RemoveBackgroundStore.h"

#include "framework/ToolIDs.h"
#include "navigation/AppNavigation.h"
#include "framework/ContentType.h"
#include "imaging/BoundedImageLoader.h"
#include "imaging/Downscale.h"
#include "imaging/OrientedImage.h"
#include "services/futures/ThenWhileAlive.h"
#include "services/futures/WaitingWork.h"
#include "services/localization/LocalizationCenter.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "tools/images/engine/ImageToolErrors.h"
#include "tools/images/engine/SubjectSegmenter.h"
#include "tools/images/pages/ImagePagePieces.h"
#include "tools/images/pages/RemoveBgLazyTIFFProvider.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>
#include <QtConcurrent>

#include <charconv>
#include <cmath>
#include <sys/stat.h>

using BackgroundRemoval::Settings;

namespace {

JobError unreadableImage() { return BackgroundRemovalError(BackgroundRemoval::Failure::unreadableImage).jobError(); }

// Cleaned, so two spellings of one path, such as /a/../b.png and /b.png, give the same cache key.
QString filePath(const QUrl& url) { return QDir::cleanPath(url.toLocalFile()); }

// The shortest text that reads back as the same double, with a fractional part.
QString shortestDecimal(double value)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // A failed conversion gives an empty text. The buffer is far larger than the shortest form of
    // a double needs.
    QString text = QString::fromLatin1(buffer, ec == std::errc() ? int(end - buffer) : 0);
    // 5 becomes "5.0", while 0.5 and 1e+30 stay as they are. The check for "n" leaves "inf" and
    // "nan" alone.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('n')))
        text += QStringLiteral(".0");
    return text;
}

// A source's image for display when its preview failed.
QImage displayImage(const RemoveBackgroundStore::PreviewSource& source)
{
    if (!source.isFile())
        return downscaleImage(source.image, RemoveBackgroundStore::previewMaxPixelSize);
    // A null image is a valid answer here: the file may be unreadable, which can be the very
    // reason the preview failed.
    const auto loaded = loadUprightImage(filePath(source.url), RemoveBackgroundStore::previewMaxPixelSize);
    return loaded ? *loaded : QImage();
}

// The clipboard's image files, in its order.
QList<QUrl> imageFileURLs(const QMimeData& data)
{
    QList<QUrl> images;
    if (!data.hasUrls())
        return images;
    const ContentType image = ContentType::image();
    for (const QUrl& url : data.urls()) {
        // Remote URLs are skipped, and the type is judged by the extension alone; a file that
        // turns out not to decode fails later, in the preview.
        if (!url.isLocalFile())
            continue;
        const std::optional<ContentType> type = contentTypeForExtension(url);
        if (type && type->conforms(image))
            images.append(url);
    }
    return images;
}

// The clipboard's image contents, PNG first; bounded like any image we decode.
QImage clipboardImage(const QMimeData& data)
{
    QStringList formats = data.formats();
    // The partition is stable, so the formats after PNG keep the order in which the clipboard
    // offers them.
    std::stable_partition(formats.begin(), formats.end(),
                          [](const QString& format) { return format == QLatin1String("image/png"); });
    for (const QString& format : formats) {
        if (!format.startsWith(QLatin1String("image/")))
            continue;
        // A format that does not decode is passed over and the next one is tried.
        const auto decoded = decodeBoundedImage(data.data(format));
        if (decoded && !decoded->isNull())
            return *decoded;
    }
    // An image put there by this process, already decoded.
    return data.hasImage() ? qvariant_cast<QImage>(data.imageData()) : QImage();
}

} // namespace

// MARK: PreviewSource

RemoveBackgroundStore::PreviewSource RemoveBackgroundStore::PreviewSource::file(const QUrl& url)
{
    PreviewSource source;
    source.kind = Kind::file;
    source.url = url;
    return source;
}

RemoveBackgroundStore::PreviewSource RemoveBackgroundStore::PreviewSource::clipboard(QImage image)
{
    PreviewSource source;
    source.kind = Kind::clipboard;
    // A new id for each paste: the same picture pasted twice makes two unequal sources with
    // different cache keys.
    source.id = QUuid::createUuid();
    source.name = localized(BRIMORA_TEXT("Clipboard Image"));
    source.image = std::move(image);
    return source;
}

// Names the content as well as the source. Modification time and size are part of a file's key, so
// a file edited on disk misses the cache and is read again, although the source still compares
// equal.
QString RemoveBackgroundStore::PreviewSource::cacheKey() const
{
    if (!isFile())
        return QStringLiteral("clip:") + id.toString(QUuid::WithoutBraces).toUpper();
    const QString path = filePath(url);
    // Both stay zero when the file cannot be examined, which gives a key ending in "#0.0#0"
    // instead of an error.
    double modified = 0;
    qint64 size = 0;
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
        modified = double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) / 1e9;
        size = qint64(info.st_size);
    }
    // The three-argument arg() replaces all markers in one pass, so a path that itself contains %2
    // is left as it is.
    return QStringLiteral("file:%1#%2#%3").arg(path, shortestDecimal(modified), QString::number(size));
}

QString RemoveBackgroundStore::PreviewSource::suggestedFileName() const
{
    if (!isFile())
        return QStringLiteral("cutout-nobg.png");
    // Only the last extension goes: photo.v2.jpg becomes photo.v2-nobg.png.
    return QFileInfo(url.path()).completeBaseName() + QStringLiteral("-nobg.png");
}

QString RemoveBackgroundStore::PreviewSource::displayName() const
{
    return isFile() ? url.fileName() : name;
}

// Compares identity, not content: the URL for files, the id for clipboard images. Pixels and file
// times are not looked at.
bool operator==(const RemoveBackgroundStore::PreviewSource& a, const RemoveBackgroundStore::PreviewSource& b)
{
    if (a.kind != b.kind)
        return false;
    return a.isFile() ? a.url == b.url : a.id == b.id;
}

// MARK: Output size

QString RemoveBackgroundStore::OutputSizeEstimate::label() const
{
    if (kind == Kind::none)
        return {};
    return QStringLiteral("%1%2×%3 px")
        .arg(kind == Kind::approximate ? QStringLiteral("~") : QString())
        .arg(width)
        .arg(height);
}

// Tells how large the saved picture will be before it is rendered. The result is exact when the
// size follows from known sizes, approximate when a cropped preview must be scaled up, and none
// when cropping is on and no cut-out exists yet.
RemoveBackgroundStore::OutputSizeEstimate
RemoveBackgroundStore::outputSizeEstimate(std::optional<QSize> full, std::optional<QSize> preview,
                                          std::optional<QSize> cutout, bool cropToSubject,
                                          bool previewIsFullResolution)
{
    using Kind = OutputSizeEstimate::Kind;
    const auto exact = [](QSize size) { return OutputSizeEstimate{size.width(), size.height(), Kind::exact}; };
    if (!cutout)
        return !cropToSubject && full ? exact(*full) : OutputSizeEstimate{};
    // Without cropping the output keeps the source's size, so the preview's own size matters only
    // when the source's is unknown.
    if (!cropToSubject)
        return exact(full.value_or(*cutout));
    if (previewIsFullResolution || !full)
        return exact(*cutout);
    // A missing or empty preview gives no scale and would divide by zero, so the cut-out's own
    // size stands in as a rough value.
    if (!preview || preview->width() < 1 || preview->height() < 1)
        return {cutout->width(), cutout->height(), Kind::approximate};
    const auto scaled = [](int part, int whole, int of) {
        return std::max(1, int(std::round(double(part) * double(whole) / double(of))));
    };
    // With a 4000×3000 source, a 2000×1500 preview and a 500×600 cut-out this gives 500·4000/2000
    // = 1000 by 600·3000/1500 = 1200, shown as "~1000×1200 px".
    return {scaled(cutout->width(), full->width(), preview->width()),
            scaled(cutout->height(), full->height(), preview->height()), Kind::approximate};
}

// MARK: Store

struct RemoveBackgroundStore::ComputedCutout {
    QImage previewImage;
    BackgroundRemoval::Subject subject;
    // Set only when the source is larger than the preview, so a later save can cut the full
    // picture without running the model. Null when the preview already has full resolution or the
    // cached entry had none.
    std::shared_ptr<const SubjectMask> sourceMask;
    QImage cutout;
    // The size of the whole source, not of previewImage.
    QSize fullSize;
    bool isFullResolution = false;
};

// One preview run, waiting or working. The serial lets timers and results check that the run is
// still the current one; the stop source reaches its worker.
struct RemoveBackgroundStore::PreviewTask {
    quint64 serial = 0;
    std::stop_source stop;
};

RemoveBackgroundStore::RemoveBackgroundStore(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services))
{
    if (services_.purgeCenter) {
        // The handler holds a weak pointer because the purge center keeps it and may outlive this
        // store.
        services_.purgeCenter->setHandler(QStringLiteral("removeBackgroundStore"),
                                          [weak = QPointer(this)](const PurgeLevel& level) {
                                              if (weak)
                                                  weak->handleMemoryPurge(level);
                                          });
    }
}

// Asks the workers to stop but does not wait for them: they own copies of what they need.
RemoveBackgroundStore::~RemoveBackgroundStore()
{
    cancelPreviewTask();
    if (exportTask_)
        exportTask_->request_stop();
}

RemoveBackgroundStore& RemoveBackgroundStore::shared()
{
    // Created on first use and never deleted, so its destructor does not run during shutdown.
    static RemoveBackgroundStore* store =
        new RemoveBackgroundStore(Services{&AppNavigation::shared(), &MemoryPurgeCenter::shared(), {}});
    return *store;
}

SubjectSegmenter& RemoveBackgroundStore::segmenter() const
{
    return services_.segmenter ? *services_.segmenter : *BackgroundRemoval::sharedSegmenter();
}

// MARK: Fields

void RemoveBackgroundStore::setFiles(const QList<QUrl>& files)
{
    // Like most setters here, it stays silent when nothing changes and stores the value before
    // emitting, so a listener reads the new state.
    if (files == files_)
        return;
    files_ = files;
    Q_EMIT filesChanged();
}

void RemoveBackgroundStore::setRemoval(const Settings& removal)
{
    if (removal == removal_)
        return;
    // The old value travels with the signal, so a listener can tell which setting changed. Nothing
    // is rendered here; that takes a call to refreshPreview().
    const Settings old = std::exchange(removal_, removal);
    Q_EMIT removalChanged(old, removal_);
}

void RemoveBackgroundStore::setPreviewError(const std::optional<QString>& error)
{
    if (error == previewError_)
        return;
    previewError_ = error;
    Q_EMIT previewErrorChanged();
}

void RemoveBackgroundStore::setClipboardNotice(const std::optional<QString>& notice)
{
    if (notice == clipboardNotice_)
        return;
    clipboardNotice_ = notice;
    Q_EMIT clipboardNoticeChanged();
}

void RemoveBackgroundStore::setCopiedFeedback(bool on)
{
    if (on == copiedFeedback_)
        return;
    copiedFeedback_ = on;
    Q_EMIT copiedFeedbackChanged();
}

void RemoveBackgroundStore::setSavedFeedback(const std::optional<QString>& text)
{
    if (text == savedFeedback_)
        return;
    savedFeedback_ = text;
    Q_EMIT savedFeedbackChanged();
}

RemoveBgLazyTIFFProvider* RemoveBackgroundStore::activeClipboardProvider() const
{
    return activeClipboardProvider_.data();
}

void RemoveBackgroundStore::setActiveClipboardProvider(RemoveBgLazyTIFFProvider* provider)
{
    // Only a new provider advances the serial. Releasing one with null must leave it alone, since
    // the serial names the latest provider made.
    if (provider)
        ++clipboardProviderSerial_;
    activeClipboardProvider_ = provider;
    Q_EMIT activeClipboardProviderChanged();
}

RemoveBgLazyTIFFProvider* RemoveBackgroundStore::makeClipboardProvider(QByteArray pngData)
{
    // An earlier provider finishes when this one replaces it on the clipboard;
    // its late callback must not release this one.
    const quint64 serial = clipboardProviderSerial_ + 1;
    // The serial is worked out ahead and must match the increment in setActiveClipboardProvider()
    // below. With the serial at 4, this provider gets 5; the next copy moves it to 6, and the late
    // callback of 5 then does nothing.
    auto* provider = new RemoveBgLazyTIFFProvider(std::move(pngData), [weak = QPointer(this), serial] {
        if (weak && weak->clipboardProviderSerial_ == serial)
            weak->setActiveClipboardProvider(nullptr);
    });
    setActiveClipboardProvider(provider);
    return provider;
}

void RemoveBackgroundStore::setActiveSource(const std::optional<PreviewSource>& source)
{
    // Emits without comparing; select() does the comparison before it gets here.
    activeSource_ = source;
    Q_EMIT activeSourceChanged();
}

void RemoveBackgroundStore::setLastClipboardSource(const std::optional<PreviewSource>& source)
{
    // The new value is stored even when it is equal; sameness only holds back the signal.
    const bool same = source.has_value() == lastClipboardSource_.has_value() && (!source || *source == *lastClipboardSource_);
    lastClipboardSource_ = source;
    if (!same)
        Q_EMIT lastClipboardSourceChanged();
}

void RemoveBackgroundStore::setProcessingPreview(bool on)
{
    if (on == isProcessingPreview_)
        return;
    isProcessingPreview_ = on;
    Q_EMIT isProcessingPreviewChanged();
}

void RemoveBackgroundStore::setExporting(bool on)
{
    if (on == isExporting_)
        return;
    isExporting_ = on;
    Q_EMIT isExportingChanged();
}

// Empties what is shown but leaves cache_ alone, so returning to the cached source needs no new
// model run. Because of this, a filled cache does not prove that cutoutImage_ is set.
void RemoveBackgroundStore::clearPreviewFields()
{
    originalPreview_ = {};
    cutoutImage_ = {};
    fullSourceSize_.reset();
    previewSourceSize_.reset();
    previewIsFullResolution_ = false;
    Q_EMIT previewChanged();
}

// MARK: Sources

void RemoveBackgroundStore::handleInitialFiles(const QList<QUrl>& files, const std::optional<QUuid>& revision)
{
    // Each revision is applied once. Showing the page again with the same revision therefore does
    // not put back a queue the user has changed since.
    if (revision && revision != lastHandledRevision_) {
        lastHandledRevision_ = revision;
        if (!files.isEmpty()) {
            setFiles(files);
            select(PreviewSource::file(files.first()));
            return;
        }
    }
    // An active source with no cut-out, no error and no run is what a memory purge leaves behind,
    // so the preview is made again.
    if (activeSource_ && cutoutImage_.isNull() && !previewError_ && !isProcessingPreview_)
        refreshPreview(false);
}

// Switches the page to another source, or to none. Everything tied to the old source, from a
// running export to its error, is cleared before the new one is announced, so listeners do not see
// the new source with the old picture.
void RemoveBackgroundStore::select(const std::optional<PreviewSource>& source)
{
    if (source.has_value() == activeSource_.has_value() && (!source || *source == *activeSource_))
        return;
    cancelExport();
    setClipboardNotice(std::nullopt);
    clearPreviewFields();
    setPreviewError(std::nullopt);
    // Choosing a file forgets the pasted image, so removeFile() cannot fall back to it afterwards.
    if (source && source->isFile())
        setLastClipboardSource(std::nullopt);
    setActiveSource(source);
    refreshPreview(false);
}

// Files win over image data when the clipboard has both. Without either, the selection stays and a
// notice is shown.
void RemoveBackgroundStore::pasteFromClipboard()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data) {
        const QList<QUrl> images = imageFileURLs(*data);
        if (!images.isEmpty()) {
            // Only files not yet queued are appended, but the first pasted one is selected even if
            // it was there before.
            setFiles(files_ + filesNotYetQueued(images, files_));
            select(PreviewSource::file(images.first()));
            return;
        }
        QImage image = clipboardImage(*data);
        if (!image.isNull()) {
            const PreviewSource source = PreviewSource::clipboard(std::move(image));
            setLastClipboardSource(source);
            select(source);
            return;
        }
    }
    showClipboardNotice(localized(BRIMORA_TEXT("No image found in clipboard. Copy an image or screenshot first.")));
}

void RemoveBackgroundStore::showClipboardNotice(const QString& notice)
{
    const quint64 serial = ++clipboardNoticeSerial_;
    setClipboardNotice(notice);
    QTimer::singleShot(clipboardNoticeMs, this, [this, serial, notice] {
        // The serial keeps an earlier timer from cutting short a repeat of the same notice; the
        // text check covers a notice that was replaced without a new serial.
        if (serial == clipboardNoticeSerial_ && clipboardNotice_ == notice)
            setClipboardNotice(std::nullopt);
    });
}

void RemoveBackgroundStore::removeFile(const QUrl& url)
{
    QList<QUrl> files = files_;
    files.removeAll(url);
    setFiles(files);
    // Removing a file that is not active leaves the preview alone. Otherwise the first remaining
    // file takes over, then the last pasted image, then nothing.
    if (!activeSource_ || !(*activeSource_ == PreviewSource::file(url)))
        return;
    if (!files_.isEmpty())
        select(PreviewSource::file(files_.first()));
    else
        select(lastClipboardSource_);
}

// Returns the store to its empty state. The source is reset directly and not through select(), so
// no refresh is started along the way.
void RemoveBackgroundStore::clearAll()
{
    cancelPreviewTask();
    // Makes a notice timer that is still waiting do nothing when it fires.
    ++clipboardNoticeSerial_;
    cancelExport();
    setFiles({});
    setActiveSource(std::nullopt);
    setLastClipboardSource(std::nullopt);
    cache_.reset();
    clearPreviewFields();
    setPreviewError(std::nullopt);
    setClipboardNotice(std::nullopt);
    setSavedFeedback(std::nullopt);
    setCopiedFeedback(false);
    setProcessingPreview(false);
    // lastHandledRevision_ is kept, so a revision already applied is not applied again after
    // clearing.
    if (services_.navigation)
        services_.navigation->forgetInitialFiles(ToolID::removeBackground);
}

// MARK: Preview

void RemoveBackgroundStore::cancelPreviewTask()
{
    // The worker may run on until its next stop check. Dropping the task is what makes its result
    // be ignored.
    if (previewTask_)
        previewTask_->stop.request_stop();
    previewTask_.reset();
}

// Replaces any earlier run with a new one for the current source and settings. Saved and copied
// feedback is cleared too, since it spoke of the previous result.
void RemoveBackgroundStore::refreshPreview(bool debounced)
{
    cancelPreviewTask();
    setSavedFeedback(std::nullopt);
    setCopiedFeedback(false);
    if (!activeSource_) {
        originalPreview_ = {};
        cutoutImage_ = {};
        Q_EMIT previewChanged();
        setPreviewError(std::nullopt);
        setProcessingPreview(false);
        return;
    }
    // Set before the debounce delay, so the page counts as busy while the timer still waits, and a
    // purge in that time leaves it alone.
    setProcessingPreview(true);
    setPreviewError(std::nullopt);

    const PreviewSource source = *activeSource_;
    const Settings removal = removal_;
    std::optional<CutoutCache> cached;
    if (cache_ && cache_->key == source.cacheKey())
        cached = cache_;

    const quint64 serial = ++previewSerial_;
    previewTask_ = std::make_unique<PreviewTask>();
    previewTask_->serial = serial;
    if (!debounced) {
        startPreviewComputation(serial, source, std::move(cached), removal);
        return;
    }
    // With three quick changes numbered 5, 6 and 7, the timers of 5 and 6 find serial 7 and do
    // nothing, so only the last settings are rendered.
    QTimer::singleShot(debounceMs, this, [this, serial, source, cached, removal] {
        if (previewTask_ && previewTask_->serial == serial)
            startPreviewComputation(serial, source, cached, removal);
    });
}

// Must be called while previewTask_ is set, as its stop token is taken from there. Runs
// computeCutout() on a worker and takes the result back into the store's fields.
void RemoveBackgroundStore::startPreviewComputation(quint64 serial, const PreviewSource& source,
                                                    std::optional<CutoutCache> cached, Settings removal)
{
    struct Outcome {
        std::optional<std::expected<ComputedCutout, JobError>> result;
        QImage fallbackOriginal;
    };
    const std::stop_token stop = previewTask_->stop.get_token();
    // Taken before the worker reads the file. If the file changes during the decode, the result is
    // stored under the old key and the next lookup misses.
    const QString key = cached ? cached->key : source.cacheKey();
    // A shared owner goes into the worker, so the segmenter lives until the run is over.
    std::shared_ptr<SubjectSegmenter> segmenter =
        services_.segmenter ? services_.segmenter : BackgroundRemoval::sharedSegmenter();
    QFuture<Outcome> work = runLong([source, cached, removal, segmenter, stop] {
        Outcome outcome;
        outcome.result = computeCutout(source, cached, removal, segmenter.get(), stop);
        // The star opens the optional and the negation tests the expected inside it. The fallback
        // image is loaded here on the worker, and only for a real failure.
        if (!*outcome.result && !outcome.result->error().isCancellation())
            outcome.fallbackOriginal = displayImage(source);
        return outcome;
    });
    thenWhileAlive(work, this, [this, serial, source, key, removal](const Outcome& outcome) {
        // A result counts only if its run is still the current one and the source is still
        // selected; otherwise a newer run or a reset owns the fields.
        if (!previewTask_ || previewTask_->serial != serial || !activeSource_ || !(*activeSource_ == source))
            return;
        previewTask_.reset();
        setProcessingPreview(false);
        const auto& result = *outcome.result;
        if (!result) {
            if (result.error().isCancellation())
                return;
            originalPreview_ = outcome.fallbackOriginal;
            cutoutImage_ = {};
            Q_EMIT previewChanged();
            setPreviewError(result.error().userFacingMessage());
            return;
        }
        // The cache has one entry and holds the extraction, not the rendered cut-out. That is why
        // its key leaves the settings out and a changed setting needs only a new render.
        cache_ = CutoutCache{key, result->previewImage, result->subject, result->isFullResolution, result->sourceMask};
        fullSourceSize_ = result->fullSize;
        previewSourceSize_ = result->previewImage.size();
        previewIsFullResolution_ = result->isFullResolution;
        originalPreview_ = result->previewImage;
        cutoutImage_ = result->cutout;
        // Remembers which settings cutoutImage_ was made with; fullResolutionCutout() hands the
        // image out as it is only when they still match.
        renderedRemoval_ = removal;
        Q_EMIT previewChanged();
        setPreviewError(std::nullopt);
    });
}

std::expected<RemoveBackgroundStore::ComputedCutout, JobError>
RemoveBackgroundStore::computeCutout(const PreviewSource& source, const std::optional<CutoutCache>& cached,
                                     const Settings& removal, SubjectSegmenter* segmenter,
                                     const std::stop_token& stop)
{
    if (stop.stop_requested())
        return std::unexpected(JobError::cancelled());
    ComputedCutout computed;
    // With a cached extraction there is no decoding and no model run, only the render at the end.
    // The full size is not cached, so a file's is read again, with the preview's size as the
    // fallback.
    if (cached) {
        computed.previewImage = cached->sourceImage;
        computed.subject = cached->subject;
        computed.sourceMask = cached->sourceMask;
        computed.isFullResolution = cached->isFullResolution;
        computed.fullSize = source.isFile() ? orientedPixelSize(filePath(source.url)).value_or(computed.previewImage.size())
                                            : source.image.size();
    } else {
        // One decode serves the preview and the model. A larger picture is
        // decoded no larger than the model reads it, which a JPEG decoder does
        // for a fraction of a full decode's cost; the mask still covers the
        // whole picture, so the save cuts with it and runs no model.
        QImage modelInput;
        if (source.isFile()) {
            const auto file = ImageSource::open(filePath(source.url));
            if (!file || file->imageCount() < 1)
                return std::unexpected(unreadableImage());
            const std::optional<QSize> full = orientedPixelSize(*file);
            const bool larger = full && std::max(full->width(), full->height()) > previewMaxPixelSize;
            // A picture within the preview's limit, or one of unknown size, passes 0 instead of a
            // computed side.
            const int side = larger ? decodeSideForModel(*full, segmenter->modelInputSide()) : 0;
            auto decoded = makeOrientedImage(*file, side);
            if (!decoded)
                return std::unexpected(unreadableImage());
            modelInput = std::move(*decoded);
            computed.fullSize = full.value_or(modelInput.size());
        } else {
            modelInput = source.image;
            computed.fullSize = source.image.size();
        }
        // Judged by the source's size and not the decoded one, since a large file may have been
        // decoded at a reduced size.
        computed.isFullResolution =
            std::max(computed.fullSize.width(), computed.fullSize.height()) <= previewMaxPixelSize;
        computed.previewImage = downscaleImage(modelInput, previewMaxPixelSize);
        // Checked here because segment() takes no stop token: once the model has started, it runs
        // to its end.
        if (stop.stop_requested())
            return std::unexpected(JobError::cancelled());
        auto mask = segmenter->segment(modelInput);
        // Lets go of the decoded picture before the subject is built, as only the smaller preview
        // is needed from here on.
        modelInput = {};
        if (!mask)
            return std::unexpected(mask.error());
        // Must come before the next step, which moves the mask away. A picture already at full
        // resolution needs no copy, because its subject serves the save directly.
        if (!computed.isFullResolution)
            computed.sourceMask = std::make_shared<const SubjectMask>(*mask);
        auto subject = BackgroundRemoval::subjectWithMask(computed.previewImage, std::move(*mask), stop);
        if (!subject)
            return std::unexpected(subject.error());
        computed.subject = std::move(*subject);
    }
    if (stop.stop_requested())
        return std::unexpected(JobError::cancelled());
    auto cutout = BackgroundRemoval::render(removal, *computed.subject, stop);
    if (!cutout)
        return std::unexpected(cutout.error());
    computed.cutout = std::move(*cutout);
    return computed;
}

// Halves the decode size up to three times, while the longer side still fills the preview and the
// shorter side still covers the model's input. If the preview limit were 1000 and the model side
// 1024, a 6000×4000 picture passes at 2 (3000 and 2000) but not at 4 (1500 and 1000), so the
// answer is 3000.
int RemoveBackgroundStore::decodeSideForModel(QSize fullSize, int modelSide)
{
    const int longer = std::max(fullSize.width(), fullSize.height());
    const int shorter = std::min(fullSize.width(), fullSize.height());
    // Without a usable model side there is nothing to measure against, so the picture keeps its
    // full size.
    if (modelSide <= 0)
        return longer;
    int divisor = 1;
    while (divisor < 8 && longer / (divisor * 2) >= previewMaxPixelSize && shorter / (divisor * 2) >= modelSide)
        divisor *= 2;
    return longer / divisor;
}

// MARK: Full resolution

QFuture<RemoveBackgroundStore::CutoutResult>
RemoveBackgroundStore::fullResolutionCutout(const PreviewSource& source, const Settings& removal,
                                            std::stop_token stop)
{
    // Takes the cheapest way that still gives full size: the shown cut-out itself, a new render of
    // the cached subject, or a full decode. The cut-out must be present too, because
    // clearPreviewFields() empties it while the cache stays.
    if (cache_ && cache_->key == source.cacheKey() && cache_->isFullResolution && !cutoutImage_.isNull()) {
        if (removal == renderedRemoval_)
            return QtFuture::makeReadyFuture(CutoutResult(cutoutImage_));
        // The preview was made with other settings: the extraction still holds.
        return runLong([subject = cache_->subject, removal, stop] {
            return CutoutResult(BackgroundRemoval::render(removal, *subject, stop));
        });
    }
    // Null when the cache belongs to another source or holds no mask; renderFullResolution() then
    // runs the model itself.
    std::shared_ptr<const SubjectMask> mask =
        cache_ && cache_->key == source.cacheKey() ? cache_->sourceMask : nullptr;
    std::shared_ptr<SubjectSegmenter> segmenter =
        services_.segmenter ? services_.segmenter : BackgroundRemoval::sharedSegmenter();
    return runLong([source, removal, segmenter, mask, stop] {
        return renderFullResolution(source, removal, segmenter.get(), mask.get(), stop);
    });
}

RemoveBackgroundStore::CutoutResult RemoveBackgroundStore::renderFullResolution(const PreviewSource& source,
                                                                                const Settings& removal,
                                                                                SubjectSegmenter* segmenter,
                                                                                const SubjectMask* sourceMask,
                                                                                const std::stop_token& stop)
{
    // A full-size run leaves large buffers behind; they go whatever the outcome.
    struct ReleaseScratch {
        // Null when a ready mask is used: that path never runs the model, so there is no scratch
        // of its own to release.
        SubjectSegmenter* segmenter;
        ~ReleaseScratch()
        {
            if (segmenter)
                segmenter->releaseScratch();
        }
    } releaseScratch{sourceMask ? nullptr : segmenter};
    QImage image = source.image;
    if (source.isFile()) {
        // Loaded without a size limit, unlike the preview's decode, because the result is what
        // gets saved.
        auto loaded = loadUprightImage(filePath(source.url));
        if (!loaded)
            return std::unexpected(unreadableImage());
        image = std::move(*loaded);
    }
    if (stop.stop_requested())
        return std::unexpected(JobError::cancelled());
    // The mask was made from a smaller decode but covers the whole picture, so it can cut the
    // full-size image.
    auto subject = sourceMask ? BackgroundRemoval::subjectWithMask(image, *sourceMask, stop)
                              : BackgroundRemoval::extractSubject(image, segmenter, stop);
    if (!subject)
        return std::unexpected(subject.error());
    return BackgroundRemoval::render(removal, **subject, stop);
}

// MARK: Exports

void RemoveBackgroundStore::runExport(ExportOperation operation)
{
    cancelExport();
    // Read after cancelExport(), which has just made it. The operation compares this copy with the
    // store's token to learn whether it was replaced.
    const QUuid token = exportToken_;
    setExporting(true);
    std::stop_source stop;
    // Copies of a stop source share one state, so cancelExport() reaches the token handed to the
    // operation.
    exportTask_ = stop;
    QFuture<void> done = operation(token, stop.get_token());
    // Cancelled or not, the export has to end.
    whenFinished(done, [self = QPointer(this), token](const QFuture<void>&) {
        if (self)
            self->finishExport(token);
    });
}

void RemoveBackgroundStore::cancelExport()
{
    // A new token is made even when nothing runs. From here on the old operation's steps fail
    // stillCurrent() and its finishExport() is ignored.
    exportToken_ = QUuid::createUuid();
    if (exportTask_)
        exportTask_->request_stop();
    exportTask_.reset();
    setExporting(false);
}

void RemoveBackgroundStore::finishExport(const QUuid& token)
{
    // An export that ends after being replaced must not switch off the exporting state of its
    // successor.
    if (token != exportToken_)
        return;
    setExporting(false);
    exportTask_.reset();
}

// MARK: Memory

void RemoveBackgroundStore::handleMemoryPurge(const PurgeLevel& level)
{
    // A running preview is left to finish, since dropping it would leave the page waiting for a
    // result.
    if (isProcessingPreview_)
        return;
    const QString self = ToolID::removeBackground;
    if (level.isAggressive()) {
        // An aggressive purge spares the preview only while this tool is visible, and then gives
        // up just the remembered clipboard source. A milder one leaves the active tool alone and
        // elsewhere keeps that source.
        const std::optional<QString> visible =
            services_.purgeCenter ? services_.purgeCenter->visibleSelectedToolID() : std::nullopt;
        if (visible == self)
            setLastClipboardSource(std::nullopt);
        else
            resetPreview(true);
        return;
    }
    if (level.activeToolID() == self)
        return;
    resetPreview(false);
}

// Drops the cache, the images and any running export but keeps the active source and the queue, so
// handleInitialFiles() can build the preview again when it is next called.
void RemoveBackgroundStore::resetPreview(bool forgetClipboardSource)
{
    cancelPreviewTask();
    cancelExport();
    cache_.reset();
    clearPreviewFields();
    if (forgetClipboardSource)
        setLastClipboardSource(std::nullopt);
}

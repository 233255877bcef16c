/*
 * Holds the picture being edited, the file behind it, its edit history and its results, and keeps
 * them in step. Handed-over files and captures end in loadImage(), which swaps everything through
 * replaceSource() and then schedules a render and a smart analysis; clearSource() makes the same
 * swap with an empty image. Changes to the document or the selection schedule a render through
 * signals. Files are decoded on a thread pool, and a result is used only if its hand-over is still
 * the latest. A temporary backing file belongs to the store, which deletes it on a swap and at
 * quit.
 */
#include "screenshot/studio/ScreenshotStudioStore.h"

#include "framework/ToolIDs.h"
#include "navigation/AppNavigation.h"
#include "imaging/OrientedImage.h"
#include "platform/PrivateFolder.h"
#include "platform/SettingsStore.h"
#include "screenshot/capture/ScreenshotShortcutController.h"
#include "screenshot/model/ExportFileName.h"
#include "screenshot/studio/PreviewReduction.h"
#include "services/futures/ThenWhileAlive.h"
#include "services/futures/WaitingWork.h"
#include "services/localization/LocalizationCenter.h"
#include "services/localization/TextFormat.h"
#include "services/purge/MemoryPurgeCenter.h"
#include "services/purge/TimerPurgeScheduler.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent/qtconcurrenttask.h>

namespace {

ScreenshotDocument documentKeepingStyle(const ScreenshotStyle& style)
{
    ScreenshotDocument document;
    document.style = style;
    return document;
}

struct DecodedFile {
    QImage image;
    FileStamp stamp;
};

} // namespace

// The functions keep a reference to the analyzer, so it must outlive every store that uses them.
ScreenshotStudioStore::Analyzer ScreenshotStudioStore::Analyzer::of(const ScreenshotAnalyzer& analyzer)
{
    return {[&analyzer](const QImage& image) { return analyzer.analyzeSmart(image); },
            [&analyzer](const QImage& image) { return analyzer.recognizeLines(image); }};
}

ScreenshotStudioStore::ScreenshotStudioStore(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services))
{
    // Both functions are needed: if one is missing, the shared analyzer replaces the pair.
    if (!services_.analyzer.analyzeSmart || !services_.analyzer.recognizeLines)
        services_.analyzer = Analyzer::of(ScreenshotAnalyzer::shared());
    if (!services_.scheduler)
        services_.scheduler = std::make_unique<TimerPurgeScheduler>();
    if (!services_.spillFolder)
        services_.spillFolder = &PrivateFolder::path;

    connect(&history_, &StudioDocumentHistory::documentChanged, this, &ScreenshotStudioStore::scheduleRender);
    // The selection mark is drawn into the preview.
    connect(&history_, &StudioDocumentHistory::selectedAnnotationIDChanged, this,
            &ScreenshotStudioStore::scheduleRender);

    // Read only: construction neither stores the choice nor starts a scan.
    autoSmartScanEnabled_ = readAutoSmartScanPreference();

    MemoryPurgeCenter& center = services_.purgeCenter ? *services_.purgeCenter : MemoryPurgeCenter::shared();
    // The destructor does not remove the handler; the QPointer makes a purge after that do
    // nothing.
    center.setHandler(purgeHandlerName, [self = QPointer(this)](const PurgeLevel& level) {
        if (self)
            self->handleMemoryPurge(level);
    });
    // The private folder is in memory: a spill file must not outlive the run.
    if (auto* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &ScreenshotStudioStore::applicationWillQuit);
}

ScreenshotStudioStore::~ScreenshotStudioStore()
{
    // A spill still being written deletes its file when it sees the flag.
    cancel(sourceSpillTask_);
    cancel(renderTask_);
    cancelScans();
}

ScreenshotStudioStore& ScreenshotStudioStore::shared()
{
    // Never deleted, so its destructor does not run at exit; aboutToQuit is what clears the
    // temporary file of this instance.
    static auto* store = new ScreenshotStudioStore(Services{});
    return *store;
}

SettingsStore& ScreenshotStudioStore::defaults() const
{
    return services_.defaults ? *services_.defaults : SettingsStore::shared();
}

AppNavigation& ScreenshotStudioStore::navigation() const
{
    return services_.navigation ? *services_.navigation : AppNavigation::shared();
}

ScreenshotShortcutController& ScreenshotStudioStore::captures() const
{
    return services_.captures ? *services_.captures : ScreenshotShortcutController::shared();
}

// Only raises the flag: the running work has to look at it and stop by itself. An empty flag means
// there is nothing to cancel.
void ScreenshotStudioStore::cancel(CancelFlag& flag)
{
    if (flag)
        flag->store(true);
}

// MARK: fields

void ScreenshotStudioStore::setSourceImage(const QImage& image)
{
    // Compared by identity: comparing pixels of two large images is a long wait.
    if (image.cacheKey() == sourceImage_.cacheKey() && image.isNull() == sourceImage_.isNull())
        return;
    sourceImage_ = image;
    Q_EMIT sourceImageChanged();
}

void ScreenshotStudioStore::setBacking(const QUrl& url, bool isTemp, std::optional<FileStamp> stamp)
{
    // The flag and stamp are set first, so they already match when the URL changes.
    sourceBackingIsTemp_ = isTemp;
    sourceBackingStamp_ = url.isEmpty() ? std::nullopt : stamp;
    setSourceBackingURL(url);
}

std::optional<QSize> ScreenshotStudioStore::outputPixelSize() const
{
    if (sourceImage_.isNull())
        return std::nullopt;
    return ScreenshotRenderer::outputSize(history_.document(), sourceImage_.size());
}

// MARK: taking sources in

void ScreenshotStudioStore::activate(const QList<QUrl>& initialFiles, const QUuid& revision)
{
    // The order of the steps is a priority: a new hand-over, then a parked capture, then a source
    // whose image is gone but whose file is known, and last a missing render. A revision is
    // recorded even when it brings no files, and the lower steps then still run.
    if (!revision.isNull() && lastHandledRevision_ != revision) {
        lastHandledRevision_ = revision;
        if (!initialFiles.isEmpty()) {
            loadHandedOverFile(initialFiles.first(), revision);
            return;
        }
    }
    const ScreenshotShortcutController& parked = captures();
    if (!parked.pendingCapturedImage().isNull() && lastHandledCaptureID_ != parked.pendingCaptureID()) {
        consumePendingCapture();
        return;
    }
    if (sourceImage_.isNull() && !sourceBackingURL_.isEmpty()) {
        reloadSourceFromBacking(sourceBackingURL_, sourceImageID_);
        return;
    }
    if (!sourceImage_.isNull() && !renderedOutput_)
        scheduleRender();
}

void ScreenshotStudioStore::loadHandedOverFile(const QUrl& url, const QUuid& revision)
{
    const QString path = url.toLocalFile();
    auto decode = [path] {
        DecodedFile file;
        // The stamp is filled by the same call that reads the pixels and is passed on to
        // loadImage(); stamping the file again later could describe a newer version than the one
        // decoded.
        if (auto image = loadUprightImage(path, std::nullopt, &file.stamp))
            file.image = *image;
        return file;
    };
    auto decoded = QtConcurrent::task(std::move(decode)).onThreadPool(*computingWorkPool()).withPriority(1).spawn();
    thenWhileAlive(decoded, this, [this, url, revision](const DecodedFile& file) {
        // If revision B arrives while A is decoding, A's result is dropped here; a failed decode
        // leaves the current source in place.
        if (lastHandledRevision_ != revision || file.image.isNull())
            return;
        loadImage(file.image, QFileInfo(url.toLocalFile()).fileName(), url, file.stamp);
    });
}

void ScreenshotStudioStore::consumePendingCapture()
{
    ScreenshotShortcutController& parked = captures();
    const QImage image = parked.pendingCapturedImage();
    if (image.isNull() || lastHandledCaptureID_ == parked.pendingCaptureID())
        return;
    // Recorded before the load, so a repeated activate() does not take the same capture again.
    lastHandledCaptureID_ = parked.pendingCaptureID();
    parked.takePendingCapturedImage();
    loadImage(image, QStringLiteral("%1×%2").arg(image.width()).arg(image.height()));
}

void ScreenshotStudioStore::loadImage(const QImage& image, const QString& name, const QUrl& sourceURL)
{
    loadImage(image, name, sourceURL,
              sourceURL.isEmpty() ? std::nullopt : FileStamp::of(sourceURL.toLocalFile()));
}

void ScreenshotStudioStore::loadImage(const QImage& image, const QString& name, const QUrl& sourceURL,
                                      std::optional<FileStamp> stamp)
{
    // The style is copied out before the swap resets the history, so the look carries over while
    // the other edits go.
    replaceSource(image, sourceURL, stamp, documentKeepingStyle(history_.document().style));

    QString exportName = StudioExportState::defaultExportFileName;
    if (!sourceURL.isEmpty()) {
        // completeBaseName() drops just the last suffix: shot.v2.png gives shot.v2.
        const QString base = QFileInfo(sourceURL.toLocalFile()).completeBaseName();
        // The application's own temporary files carry no name worth keeping.
        if (!base.startsWith(QStringLiteral("brimora-")))
            exportName = sanitizedExportFileName(base, StudioExportState::defaultExportFileName);
    }
    exportState_.setExportFileName(exportName);
    exportState_.setStatusMessage(formatText(localized(QStringLiteral("Loaded %@ (%d×%d)")),
                                             {name, qint64(image.width()), qint64(image.height())}));

    scheduleRender();
    scheduleSmartAnalysis(smartAnalysisDelayMs);
}

// What a load and a clear share: the old source, its file, edits and results go.
void ScreenshotStudioStore::replaceSource(const QImage& image, const QUrl& sourceURL, std::optional<FileStamp> stamp,
                                          const ScreenshotDocument& document)
{
    cancel(sourceSpillTask_);
    cancelScans();
    results_.setIsScanningPII(false);

    // Must come before setBacking(), which overwrites the path and the flag that tell which file
    // to delete.
    removeTemporaryBacking();
    setBacking(sourceURL, false, stamp);
    setSourceImageID(QUuid::createUuid());
    setSourceImage(image);
    resetPreviewSource(image);

    // Reset once the new image is in place, so a render scheduled by documentChanged does not meet
    // the old one.
    history_.reset(document);
    results_.clear();
}

void ScreenshotStudioStore::clearSource()
{
    cancelRender();
    // A fresh document, so unlike a load, a clear drops the style as well.
    replaceSource({}, {}, std::nullopt, ScreenshotDocument{});

    exportState_.setExportFileName(StudioExportState::defaultExportFileName);
    exportState_.setStatusMessage({});
    exportState_.setDidCopyExport(false);
    setRenderedOutput(std::nullopt);

    ScreenshotShortcutController& parked = captures();
    parked.takePendingCapturedImage();
    // Read after the take, so the ID the controller holds now counts as handled and activate()
    // does not load it.
    lastHandledCaptureID_ = parked.pendingCaptureID();
    navigation().forgetInitialFiles(ToolID::screenshot);
}

void ScreenshotStudioStore::removeTemporaryBacking()
{
    if (sourceBackingIsTemp_ && !sourceBackingURL_.isEmpty())
        QFile::remove(sourceBackingURL_.toLocalFile());
    sourceBackingIsTemp_ = false;
}

void ScreenshotStudioStore::applicationWillQuit()
{
    // Covers both states of a spill: one still being written is told to stop, and a finished one
    // is deleted.
    cancel(sourceSpillTask_);
    removeTemporaryBacking();
}

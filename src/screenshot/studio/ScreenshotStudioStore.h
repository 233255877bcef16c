#pragma once

#include "framework/StoredProperty.h"
#include "imaging/BoundedImageLoader.h"
#include "screenshot/analysis/ScreenshotAnalyzer.h"
#include "screenshot/model/ScreenshotRenderer.h"
#include "screenshot/studio/StudioDocumentHistory.h"
#include "screenshot/studio/StudioExportState.h"
#include "screenshot/studio/StudioScanResults.h"
#include "screenshot/studio/StudioToolChoices.h"
#include "services/purge/PurgeLevel.h"
#include "services/purge/PurgeScheduler.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <atomic>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppNavigation;
class MemoryPurgeCenter;
class ScreenshotShortcutController;
class SettingsStore;

// The state of the Screenshot Studio: the one source image being edited and
// its live preview, and the parts views observe on their own: the document
// and its history, the toolbar's choices, the scan results and the export.
// Every image that enters or leaves the Studio passes through it. GUI thread
// only; decoding, rendering and the spill run on the thread pool and come
// back here.
class ScreenshotStudioStore : public QObject {
    Q_OBJECT
    Q_PROPERTY(QImage sourceImage READ sourceImage NOTIFY sourceImageChanged)
    Q_PROPERTY(bool autoSmartScanEnabled READ autoSmartScanEnabled WRITE setAutoSmartScanEnabled NOTIFY
                   autoSmartScanEnabledChanged)
    Q_PROPERTY(QImage renderedImage READ renderedImage NOTIFY renderedImageChanged)
    BRIMORA_PUBLISHED_PROPERTY(QUuid, sourceImageID, setSourceImageID, QUuid::createUuid())
    // Empty when no file holds the source.
    BRIMORA_PUBLISHED_PROPERTY(QUrl, sourceBackingURL, setSourceBackingURL)

public:
    static inline const QString purgeHandlerName = QStringLiteral("screenshotStudioStore");
    static inline const QString autoSmartScanKey = QStringLiteral("brimora.screenshot.autoSmartScan");
    static constexpr int renderSettleMs = 25;
    static constexpr int smartAnalysisDelayMs = 120;

    // The analysis entry points the scans call (a test can count them).
    struct Analyzer {
        std::function<QFuture<SmartScreenshotAnalysis>(const QImage&)> analyzeSmart;
        std::function<QFuture<std::expected<RecognizedLines, TextRecognitionError>>(const QImage&)> recognizeLines;

        static Analyzer of(const ScreenshotAnalyzer& analyzer);
    };

    // What the store works with; an empty member stands for the process-wide one.
    struct Services {
        SettingsStore* defaults = nullptr;
        MemoryPurgeCenter* purgeCenter = nullptr;
        AppNavigation* navigation = nullptr;
        ScreenshotShortcutController* captures = nullptr;
        Analyzer analyzer;
        // The settle time of renders and the delay of the automatic scan.
        std::unique_ptr<PurgeScheduler> scheduler;
        // Where spill files go (PrivateFolder::path()).
        std::function<std::expected<QString, QString>()> spillFolder;
    };

    explicit ScreenshotStudioStore(Services services, QObject* parent = nullptr);
    ~ScreenshotStudioStore() override;
    static ScreenshotStudioStore& shared();

    // The parts: a change of the document or of the selection requests a render.
    StudioDocumentHistory& history() { return history_; }
    const StudioDocumentHistory& history() const { return history_; }
    StudioToolChoices& tools() { return tools_; }
    const StudioToolChoices& tools() const { return tools_; }
    StudioScanResults& results() { return results_; }
    const StudioScanResults& results() const { return results_; }
    StudioExportState& exportState() { return exportState_; }
    const StudioExportState& exportState() const { return exportState_; }

    QImage sourceImage() const { return sourceImage_; }
    // Null until a render reduced a large source.
    QImage previewSourceImage() const { return previewSourceImage_; }
    bool sourceBackingIsTemp() const { return sourceBackingIsTemp_; }
    // A source exists, in memory or in its backing file.
    bool hasSource() const { return !sourceImage_.isNull() || !sourceBackingURL_.isEmpty(); }
    // The styled result's pixel size; none without a source in memory.
    std::optional<QSize> outputPixelSize() const;

    bool autoSmartScanEnabled() const { return autoSmartScanEnabled_; }
    // The user's switch: stored, and a scan scheduled when it comes on.
    void setAutoSmartScanEnabled(bool enabled);

    // The live preview.
    const std::optional<ScreenshotRenderer::RenderOutput>& renderedOutput() const { return renderedOutput_; }
    QImage renderedImage() const { return renderedOutput_ ? renderedOutput_->image : QImage(); }
    int renderGeneration() const { return renderGeneration_; }

    // The page became active: takes a new hand-over (only its first file), else
    // a parked capture, else decodes a spilled source, else renders a purged
    // preview. A null revision means none. Safe to call any number of times.
    void activate(const QList<QUrl>& initialFiles, const QUuid& revision);
    // Takes the capture parked with the capture dispatcher, once per capture id.
    void consumePendingCapture();
    // Makes image the new source; sourceURL is the file it came from, if any.
    void loadImage(const QImage& image, const QString& name, const QUrl& sourceURL = {});
    // Empties the Studio and forgets anything waiting to come in.
    void clearSource();

    // Renders the preview after the settle time, unless a newer request comes.
    void scheduleRender();
    // Runs the automatic scan after the delay, unless switched off, without a
    // source in memory, or when the region's results are held already.
    void scheduleSmartAnalysis(int delayMs);

    // The purge handler "screenshotStudioStore".
    void handleMemoryPurge(const PurgeLevel& level);

    const Analyzer& analyzer() const { return services_.analyzer; }

Q_SIGNALS:
    void sourceImageChanged();
    void autoSmartScanEnabledChanged();
    void renderedOutputChanged();
    void renderedImageChanged();

private:
    // One per task field: set to stop the task; the task looks before each step.
    using CancelFlag = std::shared_ptr<std::atomic_bool>;
    static CancelFlag newFlag() { return std::make_shared<std::atomic_bool>(false); }
    static void cancel(CancelFlag& flag);

    void setSourceImage(const QImage& image);
    void setBacking(const QUrl& url, bool isTemp, std::optional<FileStamp> stamp);
    void setRenderedOutput(std::optional<ScreenshotRenderer::RenderOutput> output);
    void cancelScans();
    void cancelRender();

    void loadHandedOverFile(const QUrl& url, const QUuid& revision);
    void loadImage(const QImage& image, const QString& name, const QUrl& sourceURL, std::optional<FileStamp> stamp);
    void replaceSource(const QImage& image, const QUrl& sourceURL, std::optional<FileStamp> stamp,
                       const ScreenshotDocument& document);
    void removeTemporaryBacking();
    bool readAutoSmartScanPreference() const;

    void releasePreviewCaches();
    // The preview source of a newly set source: the source itself when small,
    // else a reduced copy started at once, so it is made while the render
    // waits for edits to settle.
    void resetPreviewSource(const QImage& source);
    void spillSourceIfNeeded();
    void adoptSpilledFile(const QString& path, const FileStamp& stamp, const QUuid& imageID);
    void reloadSourceFromBacking(const QUrl& url, const QUuid& imageID);
    bool backingFileUnchanged() const;
    void applicationWillQuit();

    SettingsStore& defaults() const;
    AppNavigation& navigation() const;
    ScreenshotShortcutController& captures() const;

    Services services_;
    StudioDocumentHistory history_;
    StudioToolChoices tools_;
    StudioScanResults results_;
    StudioExportState exportState_;

    QImage sourceImage_;
    QImage previewSourceImage_;
    // The source whose reduced copy is being made, and the render waiting for it.
    QUuid previewReductionID_;
    std::function<void()> renderAwaitingReduction_;
    bool autoSmartScanEnabled_ = true;
    std::optional<ScreenshotRenderer::RenderOutput> renderedOutput_;
    bool sourceBackingIsTemp_ = false;
    // What the backing file was when its image was read or written; a file
    // that no longer matches does not hold this source any more.
    std::optional<FileStamp> sourceBackingStamp_;

    CancelFlag sourceSpillTask_;
    QUuid spillingImageID_; // the source a running spill writes; null when none runs
    CancelFlag renderTask_;
    PurgeScheduler::TaskID renderWait_ = 0;
    CancelFlag smartAnalysisTask_;
    PurgeScheduler::TaskID smartAnalysisWait_ = 0;
    QUuid reloadingImageID_; // the source a running reload decodes; null when none runs
    int renderGeneration_ = 0;
    std::optional<QUuid> lastHandledRevision_;
    std::optional<QUuid> lastHandledCaptureID_;
};

#pragma once

#include "framework/jobs/JobError.h"
#include "services/purge/PurgeLevel.h"
#include "tools/images/engine/BackgroundRemoval.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QUrl>
#include <QUuid>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

class AppNavigation;
class MemoryPurgeCenter;
class RemoveBgLazyTIFFProvider;
class SubjectSegmenter;

// The Remove Background page's state: the listed files, the source being
// previewed, the cut-out settings, a live preview computed on a copy of the
// source at most 1200 pixels long, and the copy or save that is running. One per
// process; only its contents are ever cleared. GUI thread.
class RemoveBackgroundStore : public QObject {
    Q_OBJECT
public:
    static constexpr int previewMaxPixelSize = 1200;
    static constexpr int debounceMs = 120;
    static constexpr int clipboardNoticeMs = 3500;

    // An image file, or an image taken from the clipboard.
    struct PreviewSource {
        enum class Kind { file, clipboard };

        static PreviewSource file(const QUrl& url);
        // A new source with a new id, named "Clipboard Image" in the user's language.
        static PreviewSource clipboard(QImage image);

        Kind kind = Kind::file;
        QUrl url;      // file
        QUuid id;      // clipboard
        QString name;  // clipboard
        QImage image;  // clipboard, at full size

        bool isFile() const { return kind == Kind::file; }
        // Changes when the file on disk changes (its size or modification time).
        QString cacheKey() const;
        // "cutout-nobg.png", or the file's base name with "-nobg.png".
        QString suggestedFileName() const;
        // The clipboard name or the file's name, as the preview card shows it.
        QString displayName() const;

        // Files by URL, clipboard images by id.
        friend bool operator==(const PreviewSource& a, const PreviewSource& b);
    };

    // The size shown under the preview.
    struct OutputSizeEstimate {
        enum class Kind { exact, approximate, none };
        int width = 0;
        int height = 0;
        Kind kind = Kind::none;

        // "4000×3000 px", "~2000×1500 px"; empty for none.
        QString label() const;
        friend bool operator==(const OutputSizeEstimate&, const OutputSizeEstimate&) = default;
    };
    static OutputSizeEstimate outputSizeEstimate(std::optional<QSize> full, std::optional<QSize> preview,
                                                 std::optional<QSize> cutout, bool cropToSubject,
                                                 bool previewIsFullResolution);

    // The longest side a picture larger than the preview is decoded at for its
    // preview and the model: its own halved while the copy keeps
    // previewMaxPixelSize on its longer side and modelSide on its shorter one,
    // at most three times (the steps a JPEG decoder scales by); its own when
    // modelSide is 0, a model that reads the picture as given.
    static int decodeSideForModel(QSize fullSize, int modelSide);

    using CutoutResult = std::expected<QImage, JobError>;
    // A copy or save: started with the export's token and a stop token that is
    // triggered when the export is superseded or cancelled; its future finishes
    // when the operation is done.
    using ExportOperation = std::function<QFuture<void>(const QUuid& token, const std::stop_token& stop)>;

    struct Services {
        AppNavigation* navigation = nullptr;       // clearAll() forgets its hand-over
        MemoryPurgeCenter* purgeCenter = nullptr;  // gets the "removeBackgroundStore" handler
        std::shared_ptr<SubjectSegmenter> segmenter; // none: the engine's shared one
    };

    explicit RemoveBackgroundStore(Services services, QObject* parent = nullptr);
    ~RemoveBackgroundStore() override;
    // Attached to the shared navigation and purge center.
    static RemoveBackgroundStore& shared();

    // Fields the page reads.
    const QList<QUrl>& files() const { return files_; }
    void setFiles(const QList<QUrl>& files);
    const std::optional<PreviewSource>& activeSource() const { return activeSource_; }
    const std::optional<PreviewSource>& lastClipboardSource() const { return lastClipboardSource_; }
    const BackgroundRemoval::Settings& removal() const { return removal_; }
    // Only stores the settings; the page refreshes the preview on removalChanged.
    void setRemoval(const BackgroundRemoval::Settings& removal);
    const QImage& originalPreview() const { return originalPreview_; }
    const QImage& cutoutImage() const { return cutoutImage_; }
    const std::optional<QSize>& fullSourceSize() const { return fullSourceSize_; }
    const std::optional<QSize>& previewSourceSize() const { return previewSourceSize_; }
    bool previewIsFullResolution() const { return previewIsFullResolution_; }
    bool isProcessingPreview() const { return isProcessingPreview_; }
    bool isExporting() const { return isExporting_; }
    const std::optional<QString>& previewError() const { return previewError_; }
    void setPreviewError(const std::optional<QString>& error);
    const std::optional<QString>& clipboardNotice() const { return clipboardNotice_; }
    void setClipboardNotice(const std::optional<QString>& notice);
    bool copiedFeedback() const { return copiedFeedback_; }
    void setCopiedFeedback(bool on);
    const std::optional<QString>& savedFeedback() const { return savedFeedback_; }
    void setSavedFeedback(const std::optional<QString>& text);
    RemoveBgLazyTIFFProvider* activeClipboardProvider() const;
    void setActiveClipboardProvider(RemoveBgLazyTIFFProvider* provider);
    // A provider for these PNG bytes, held here as the active one until the
    // clipboard is done with it; the caller hands it to the clipboard, which owns it.
    RemoveBgLazyTIFFProvider* makeClipboardProvider(QByteArray pngData);
    const QUuid& exportToken() const { return exportToken_; }
    const std::optional<QUuid>& lastHandledRevision() const { return lastHandledRevision_; }

    // Takes a new hand-over once, else restores a preview a purge dropped.
    void handleInitialFiles(const QList<QUrl>& files, const std::optional<QUuid>& revision);
    void select(const std::optional<PreviewSource>& source);
    // Image files from the clipboard, else its image, else a notice for 3.5 s.
    void pasteFromClipboard();
    void removeFile(const QUrl& url);
    void clearAll();
    void refreshPreview(bool debounced);

    void runExport(ExportOperation operation);
    void cancelExport();
    void finishExport(const QUuid& token);
    // The cut-out at full size: the preview's when it was made at full size,
    // else rendered off the GUI thread; stopping stops that render.
    QFuture<CutoutResult> fullResolutionCutout(const PreviewSource& source,
                                               const BackgroundRemoval::Settings& removal,
                                               std::stop_token stop = {});

    // The "removeBackgroundStore" purge handler.
    void handleMemoryPurge(const PurgeLevel& level);

Q_SIGNALS:
    void filesChanged();
    void activeSourceChanged();
    void lastClipboardSourceChanged();
    void removalChanged(const BackgroundRemoval::Settings& from, const BackgroundRemoval::Settings& to);
    // originalPreview, cutoutImage, fullSourceSize, previewSourceSize, previewIsFullResolution
    void previewChanged();
    void isProcessingPreviewChanged();
    void isExportingChanged();
    void previewErrorChanged();
    void clipboardNoticeChanged();
    void copiedFeedbackChanged();
    void savedFeedbackChanged();
    void activeClipboardProviderChanged();

private:
    struct CutoutCache {
        QString key;
        QImage sourceImage;
        BackgroundRemoval::Subject subject;
        bool isFullResolution = false;
        // Made from the whole picture, so a save cuts with it and runs no model.
        std::shared_ptr<const SubjectMask> sourceMask;
    };
    struct ComputedCutout;
    struct PreviewTask;

    static std::expected<ComputedCutout, JobError> computeCutout(const PreviewSource& source,
                                                                 const std::optional<CutoutCache>& cached,
                                                                 const BackgroundRemoval::Settings& removal,
                                                                 SubjectSegmenter* segmenter,
                                                                 const std::stop_token& stop);
    // With sourceMask the picture is cut with it, else segmented afresh.
    static CutoutResult renderFullResolution(const PreviewSource& source, const BackgroundRemoval::Settings& removal,
                                             SubjectSegmenter* segmenter, const SubjectMask* sourceMask,
                                             const std::stop_token& stop);

    SubjectSegmenter& segmenter() const;
    void startPreviewComputation(quint64 serial, const PreviewSource& source, std::optional<CutoutCache> cached,
                                 BackgroundRemoval::Settings removal);
    void applyPreviewFailure(const PreviewSource& source, const JobError& error);
    void cancelPreviewTask();
    void resetPreview(bool forgetClipboardSource);
    void clearPreviewFields();
    void setActiveSource(const std::optional<PreviewSource>& source);
    void setLastClipboardSource(const std::optional<PreviewSource>& source);
    void setProcessingPreview(bool on);
    void setExporting(bool on);
    void showClipboardNotice(const QString& notice);

    Services services_;

    QList<QUrl> files_;
    std::optional<PreviewSource> activeSource_;
    std::optional<PreviewSource> lastClipboardSource_;
    BackgroundRemoval::Settings removal_;
    QImage originalPreview_;
    QImage cutoutImage_;
    std::optional<QSize> fullSourceSize_;
    std::optional<QSize> previewSourceSize_;
    bool previewIsFullResolution_ = false;
    bool isProcessingPreview_ = false;
    bool isExporting_ = false;
    std::optional<QString> previewError_;
    std::optional<QString> clipboardNotice_;
    bool copiedFeedback_ = false;
    std::optional<QString> savedFeedback_;
    QPointer<RemoveBgLazyTIFFProvider> activeClipboardProvider_;
    quint64 clipboardProviderSerial_ = 0;
    QUuid exportToken_ = QUuid::createUuid();
    std::optional<CutoutCache> cache_;
    std::unique_ptr<PreviewTask> previewTask_;
    quint64 previewSerial_ = 0;
    // The settings cutoutImage_ was rendered with.
    BackgroundRemoval::Settings renderedRemoval_;
    std::optional<std::stop_source> exportTask_;
    quint64 clipboardNoticeSerial_ = 0;
    std::optional<QUuid> lastHandledRevision_;
};

#pragma once

#include "framework/jobs/Artifact.h"
#include "framework/jobs/JobError.h"
#include "tools/metadata/MetadataCleanBatchTracker.h"
#include "ui/pages/StudioPageContext.h"
#include "video/converter/pages/VideoRunOutputs.h"
#include "video/converter/store/VideoConverterStore.h"

#include <QList>
#include <QUrl>
#include <QWidget>

#include <expected>
#include <functional>
#include <memory>
#include <optional>

class DropZone;
class Job;
struct JobContext;
class MediaStatusBannerCard;
class QLabel;
class QVBoxLayout;
class QueuedFilesCard;
class VideoMediaInfoRow;
class VideoSuiteTabButton;
class VideoTabSection;

// The Video Studio page's content: the tab bar, the drop zone, the queue, the
// first file's media info, the section of the chosen sub-tab and the last run's
// banner, all over the one store. It keeps nothing of its own: each time it
// comes on screen it hands the store what navigation holds for the tool, and
// each time it leaves, the Quick Trim preview stops.
class VideoToolView : public QWidget {
    Q_OBJECT
public:
    using StatusBanner = VideoRunState::StatusBanner;
    // Shows a toast (title, subtitle, symbol) for a number of seconds; the default
    // is the shared toast in the tool's colours.
    using ToastPresenter = std::function<void(const StatusBanner& banner, const QString& symbol, double seconds)>;
    // How long a batch's summary shows.
    static constexpr double summarySeconds = 4.5;
    // One input's work in a run, on a worker thread.
    using ItemWork = std::function<std::expected<Artifact, JobError>(const QUrl& input, const JobContext& context)>;

    // What a run reaches. The store outlives every page, so a summary still
    // lands when the page has gone meanwhile.
    struct RunContext {
        VideoConverterStore& store;
        JobEngine& engine;
        const LocalizationCenter& l10n;
        ToastPresenter toast;
    };

    // What a finished batch shows: the banner (the toast carries the same
    // texts), the toast's symbol and the files to reveal.
    struct Summary {
        StatusBanner banner;
        QString symbol;
        QList<QUrl> reveal;
        friend bool operator==(const Summary&, const Summary&) = default;
    };

    // A submitted batch and the totals its items add to.
    struct Submitted {
        Job* job = nullptr;
        std::shared_ptr<MetadataCleanBatchTracker> tracker;
    };

    VideoToolView(StudioPageContext context, VideoConverterStore& store, ToastPresenter toast = {},
                  QWidget* parent = nullptr);
    ~VideoToolView() override;

    // "m:ss" of the rounded seconds; minutes are not capped at 59.
    static QString durationText(double seconds);
    // The first file is inspected (and could be opened) and has no video track.
    static bool inspectedFileLacksVideo(const VideoInputQueue& queue);

    // Submits one batch under the tool's id for the tab's run: each item audits
    // its input when the run strips metadata, runs the work and records what
    // the input carried and what it wrote. The tab's start buttons wait while it
    // runs; once it completed, its card (titled completionNote) names what was
    // removed and the files written with their size.
    static Submitted runVideoBatch(const RunContext& run, VideoSuiteTab tab, const QString& title,
                                   const LocalizedText& completionNote, const QList<QUrl>& inputs, bool stripMetadata,
                                   ItemWork work);
    // The Convert tab's run over every queued file with the tab's settings as they are now.
    static Submitted startConversion(const RunContext& run);
    // Lossless clean of each file into a "-clean" copy; nothing for an empty list.
    static Submitted startMetadataStrip(const RunContext& run, const QList<QUrl>& files);
    // The tab's start buttons wait until the job has ended.
    static void holdTabWhileRunning(const RunContext& run, VideoSuiteTab tab, Job* job);
    // The card of a completed run: the completion note, the removed categories,
    // and the written files with their size (and how much larger than its input
    // a movie came out); none when no file was written.
    static std::optional<Summary> runSummary(VideoSuiteTab tab, const LocalizedText& title,
                                             const QList<VideoRunOutputs::File>& files,
                                             const QList<MetadataCategory>& removed);
    // The strip batch's texts from its totals and files; none when there is nothing to say.
    static std::optional<Summary> metadataStripSummary(const MetadataCleanBatchTracker::Totals& totals,
                                                       const QList<VideoRunOutputs::File>& files);
    // Puts the summary in the banner and the toast, and asks for its files to be shown.
    static void present(const RunContext& run, const Summary& summary);

    RunContext runContext() const;
    void consumeHandOver();

    VideoSuiteTabButton* tabButton(VideoSuiteTab tab) const;
    DropZone* dropZone() const { return dropZone_; }
    QueuedFilesCard* queuedFilesCard() const { return queued_; }
    VideoMediaInfoRow* mediaInfoRow() const { return infoRow_; }
    QLabel* inspectionWarning() const { return inspectionWarning_; }
    VideoTabSection* section() const { return section_; }
    MediaStatusBannerCard* bannerCard() const { return banner_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build();
    void rebuildDropZone();
    void rebuildSection();
    void rebuildBanner();
    void refreshQueue();
    void refreshInspection();
    void selectTab(VideoSuiteTab tab);
    void applyTexts();

    StudioPageContext context_;
    VideoConverterStore& store_;
    ToastPresenter toast_;
    QVBoxLayout* layout_ = nullptr;
    QList<std::pair<VideoSuiteTab, VideoSuiteTabButton*>> tabButtons_;
    DropZone* dropZone_ = nullptr;
    bool dropZoneCompact_ = false;
    QueuedFilesCard* queued_ = nullptr;
    VideoMediaInfoRow* infoRow_ = nullptr;
    QLabel* inspectionWarning_ = nullptr;
    VideoTabSection* section_ = nullptr;
    MediaStatusBannerCard* banner_ = nullptr;
};

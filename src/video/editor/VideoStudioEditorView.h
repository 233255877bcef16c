#pragma once

#include "services/futures/ThenIfNewest.h"
#include "services/purge/PurgeScheduler.h"
#include "video/editor/VideoEditActions.h"
#include "video/editor/VideoEditDocument.h"
#include "video/editor/VideoEditSelection.h"
#include "video/editor/VideoEditorParts.h"

#include <QUrl>
#include <QWidget>

#include <memory>
#include <stop_token>

class PlayheadClock;
class PreviewFrameView;
class PreviewPlayer;
class QLabel;
class QFrame;
class StudioButton;
class StudioFlowLayout;
class StudioIconButton;
class StudioInspectorPane;
class StudioTimelineView;
class TransportPlayheadLabel;

// The Studio Editor's content for one recording: the document's preview with
// the transport, its timeline and its inspector. It rebuilds the preview 0.3 s
// after the last change that is not only the export settings; going away
// closes the document, which saves it.
class VideoStudioEditorView : public QWidget {
    Q_OBJECT
public:
    static constexpr int debounceMs = VideoEditDocument::debounceMs;
    static constexpr double maxPreviewHeight = 720;
    static constexpr int maxPreviewFrameRate = 30;
    static constexpr int waveformBucketCount = VideoEditDocument::waveformBucketCount;
    static constexpr double previewCornerRadius = 10;

    // The scheduler runs the debounces; it outlives the view.
    VideoStudioEditorView(const QUrl& videoURL, PurgeScheduler& scheduler, QWidget* parent = nullptr);
    ~VideoStudioEditorView() override;

    VideoEditDocument& document() const { return *document_; }
    VideoEditSelection& selection() const { return *selection_; }
    VideoEditActions& actions() const { return *actions_; }
    VideoEditorParts parts() const { return {*document_, *selection_, *actions_, *playhead_}; }

    PreviewPlayer& player() const { return *player_; }
    PlayheadClock& playhead() const { return *playhead_; }
    PreviewFrameView& preview() const { return *preview_; }
    TransportPlayheadLabel& transportLabel() const { return *transportLabel_; }
    StudioTimelineView& timeline() const { return *timeline_; }
    StudioInspectorPane& inspector() const { return *inspector_; }
    bool isPlaying() const { return isPlaying_; }

    void seekToStart();
    void togglePlayback();
    // A seek from the timeline, in source time.
    void seekToSourceTime(double sourceSeconds);
    // Builds the preview from the project now; the result shows unless a later
    // build started meanwhile.
    void rebuildPreview();

    // The transport's auto-zoom button, shown once the metadata has clicks.
    StudioButton* autoZoomButton() const { return autoZoomButton_; }
    StudioButton* autoBlurButton() const { return autoBlurButton_; }

Q_SIGNALS:
    void rebuildStarted();
    // A built item went into the player.
    void previewReplaced();

private:
    struct Built;
    void loadFinished();
    void schedulePreviewRebuild();
    double currentOutputPosition() const;
    void showStatusText();
    void setPlaying(bool playing);
    void refreshTransport();
    void addTransportActions(StudioFlowLayout& row);
    void refreshTransportActions();
    void tearDown();

    PurgeScheduler& scheduler_;
    std::unique_ptr<VideoEditDocument> document_;
    std::unique_ptr<VideoEditSelection> selection_;
    std::unique_ptr<VideoEditActions> actions_;
    bool isPlaying_ = false;
    PurgeScheduler::TaskID rebuildTask_ = 0;
    NewestRequest rebuildGeneration_;
    std::stop_source rebuildStop_;
    double lastBuiltTrimStart_ = 0;
    double lastBuiltPlaybackSpeed_ = 1.0;

    PreviewPlayer* player_ = nullptr;
    PlayheadClock* playhead_ = nullptr;
    PreviewFrameView* preview_ = nullptr;
    StudioIconButton* startButton_ = nullptr;
    StudioIconButton* playButton_ = nullptr;
    TransportPlayheadLabel* transportLabel_ = nullptr;
    StudioTimelineView* timeline_ = nullptr;
    StudioButton* autoBlurButton_ = nullptr;
    StudioButton* autoZoomButton_ = nullptr;
    QFrame* statusBar_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    StudioInspectorPane* inspector_ = nullptr;
};

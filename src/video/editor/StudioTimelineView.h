#pragma once

#include "video/editor/VideoEditSelection.h"
#include "video/editor/VideoEditorParts.h"
#include "video/engine/EditProject.h"
#include "video/engine/RecordingAnalysis.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class LocalizationCenter;
class PlayheadClock;
class QLabel;
class ThemeManager;
class TimelineSegmentBlock;
class TimelinePlayheadNeedle;

// The editor's timeline: the trim range and a hint, a ruler that scrubs, the
// waveforms with the trim window and its handles, and one track each for zoom
// segments, masks and (when there are any) caption cues. Every time on it is a
// source time; the whole recording always fits the track width.
//
// Edits reach the project only when a drag ends; during one only view-local
// offsets change, and only the dragged block or the audio track repaints.
// The playhead is not observed here: its needle is a child that moves itself,
// over a cached image of the tracks.
class StudioTimelineView : public QWidget {
    Q_OBJECT
public:
    using InspectorTab = VideoEditSelection::InspectorTab;

    static constexpr double rulerBaseHeight = 18;
    static constexpr double audioTrackHeight = 36;
    static constexpr double segmentTrackHeight = 22;
    static constexpr double captionTrackHeight = 20;
    static constexpr double trackSpacing = 4;
    static constexpr int trackAreaHeight = 108;
    static constexpr int trackAreaHeightWithCaptions = 132;
    static constexpr double trimHandleWidth = 10;
    static constexpr double trimHandleHeight = 34;
    static constexpr double zoomMinLength = 0.25;
    static constexpr double maskMinLength = 0.25;
    static constexpr double captionMinLength = 0.2;
    // The widget reaches this far right of its drawn panel, so that a block at the
    // track's end, which keeps its minimum width, is drawn and pressed whole; a
    // host lines the panel up with its other content by this much.
    static constexpr int rightGutter = 8;

    // The editor state the timeline reads and writes, as the host holds it.
    struct Bindings {
        std::function<const VideoEditProject&()> project;
        std::function<void(const VideoEditProject&)> setProject;
        std::function<std::optional<QUuid>()> selectedZoomID;
        std::function<void(std::optional<QUuid>)> setSelectedZoomID;
        std::function<std::optional<QUuid>()> selectedMaskID;
        std::function<void(std::optional<QUuid>)> setSelectedMaskID;
        std::function<void(InspectorTab)> setInspectorTab;
        std::function<double()> totalDuration;
        std::function<QString(double)> formatClock;
        std::function<void(double)> onSeekSourceTime;
    };

    // The host tells the timeline when its project or selection changed.
    StudioTimelineView(PlayheadClock& playhead, Bindings bindings, ThemeManager& themeManager,
                       LocalizationCenter& l10n, QWidget* parent = nullptr);
    ~StudioTimelineView() override;

    // A timeline bound to the editor's document and selection, kept up to date
    // by their signals; a scrub asks seekSourceTime.
    static StudioTimelineView* attach(const VideoEditorParts& editor, std::function<void(double)> seekSourceTime,
                                      QWidget* parent);

    void projectDidChange();
    void selectionDidChange();
    void setWaveforms(AudioWaveform system, AudioWaveform mic);

    // The shown trim range: the project's, moved by a handle being dragged.
    double shownTrimStart() const;
    double shownTrimEnd() const;
    QString trimText() const;
    // The column of tracks, whose left edge is x = 0 of every drag.
    QWidget& trackArea() const;
    double trackWidth() const;
    // In the track area's coordinates.
    QRectF rulerRect() const;
    QRectF audioTrackRect() const;
    QRectF trimHandleRect(bool right) const;
    bool showsCaptionTrack() const;
    QList<TimelineSegmentBlock*> zoomBlocks() const;
    QList<TimelineSegmentBlock*> maskBlocks() const;
    QList<TimelineSegmentBlock*> captionBlocks() const;
    TimelinePlayheadNeedle& needle() const;

    // Drawings of the ruler, waveforms, trim overlay and blocks so far; copies of
    // their cached images are not counted.
    int contentDrawCount() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class TrackArea;
    enum class SegmentTrack { zoom, masks, captions };
    struct BlockEntry;

    double scaled(double base) const;
    void applyFontScale();
    void retranslate();
    void layoutTracks();
    void syncBlocks();
    void refreshHeader();
    void trimDragged(bool right, double deltaSeconds, bool ended);
    void syncTrack(SegmentTrack track, const QList<BlockEntry>& entries, double top, double height);
    void blockTapped(SegmentTrack track, const QUuid& id);
    void blockCommitted(SegmentTrack track, const QUuid& id, double start, double end);
    double trackTop(int index) const;

    PlayheadClock& playhead_;
    Bindings bindings_;
    ThemeManager& themeManager_;
    LocalizationCenter& l10n_;
    AudioWaveform systemWaveform_;
    AudioWaveform micWaveform_;
    double trimLeftDeltaSeconds_ = 0;
    double trimRightDeltaSeconds_ = 0;
    double drawnTotalDuration_ = -1;

    QLabel* trimLabel_ = nullptr;
    QLabel* hintLabel_ = nullptr;
    QWidget* labelColumn_ = nullptr;
    QLabel* rulerSpacer_ = nullptr;
    QLabel* audioLabel_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    QLabel* masksLabel_ = nullptr;
    QLabel* captionsLabel_ = nullptr;
    TrackArea* trackArea_ = nullptr;
    TimelinePlayheadNeedle* needle_ = nullptr;
    // One per segment track, blocks by element id and in array order (later ones drawn above).
    struct BlockTrack {
        QHash<QUuid, TimelineSegmentBlock*> byID;
        QList<TimelineSegmentBlock*> inOrder;
    };
    std::array<BlockTrack, 3> blockTracks_;
};

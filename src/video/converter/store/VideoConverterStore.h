#pragma once

#include "framework/StoredProperty.h"
#include "services/purge/PurgeLevel.h"
#include "video/converter/store/VideoInputQueue.h"
#include "video/converter/store/VideoOutputSettings.h"
#include "video/converter/store/VideoRunState.h"
#include "video/converter/store/VideoSubtitleSession.h"
#include "video/converter/store/VideoSuiteTab.h"
#include "video/converter/store/VideoTrimPreview.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

class MemoryPurgeCenter;

// The Video Studio page's state, in the parts its views observe: the queue and
// its inspection, the tabs' output settings, the Subtitles tab's session, the
// Quick Trim preview and the runs with their banner. The store holds the tab on
// show and the rules that cross parts. One per process on the GUI thread, made
// on first use and never destroyed; nothing of it is saved.
class VideoConverterStore : public QObject {
    Q_OBJECT
    BRIMORA_STORED_PROPERTY(VideoSuiteTab, activeTab, setActiveTab, VideoSuiteTab::convert)

public:
    using Transcribe = VideoSubtitleSession::Transcribe;
    using SpeechLanguagesCheck = VideoSubtitleSession::SpeechLanguagesCheck;

    // Without a check, the on-device recogniser's own.
    VideoConverterStore(MemoryPurgeCenter& purgeCenter, Transcribe transcribe, QObject* parent = nullptr,
                        SpeechLanguagesCheck speechLanguages = {});
    // Made on first use with the on-device transcriber; never destroyed.
    static VideoConverterStore& shared();

    VideoInputQueue& queue() { return queue_; }
    const VideoInputQueue& queue() const { return queue_; }
    VideoOutputSettings& settings() { return settings_; }
    const VideoOutputSettings& settings() const { return settings_; }
    VideoSubtitleSession& subtitles() { return subtitles_; }
    const VideoSubtitleSession& subtitles() const { return subtitles_; }
    VideoTrimPreview& preview() { return preview_; }
    const VideoTrimPreview& preview() const { return preview_; }
    VideoRunState& runs() { return runs_; }
    const VideoRunState& runs() const { return runs_; }

    // The navigation's hand-over: a sub-tab raw value is applied on every call,
    // the files once per revision.
    void applyNavigation(const QList<QUrl>& files, const std::optional<QString>& subtab,
                         const std::optional<QUuid>& revision);
    const std::optional<QUuid>& lastHandledRevision() const { return lastHandledRevision_; }
    // The preview plays on the Quick Trim tab only.
    void updatePreviewPlayer();

    void handleMemoryPurge(const PurgeLevel& level);

private:
    void fitToInspection(const VideoFileInspection& inspection);

    VideoInputQueue queue_;
    VideoOutputSettings settings_;
    VideoSubtitleSession subtitles_;
    VideoTrimPreview preview_;
    VideoRunState runs_;
    std::optional<QUuid> lastHandledRevision_;
};

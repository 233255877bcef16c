#pragma once

#include "framework/StoredProperty.h"
#include "services/localization/LocalizedText.h"
#include "video/converter/store/VideoSuiteTab.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

// The tabs whose runs are going and the last run's banner.
class VideoRunState : public QObject {
    Q_OBJECT

public:
    // The summary the page shows after a run.
    // Its texts are kept as they are made, to be looked up when shown.
    struct StatusBanner {
        LocalizedText title;
        std::optional<LocalizedText> subtitle;
        // The run found nothing to do; drawn in its own accent.
        bool isAllClean = false;
        // The tab whose run it reports; it shows on that tab only. None: on every tab.
        std::optional<VideoSuiteTab> tab;
        // What the run wrote, and the line naming it with its size.
        QList<QUrl> files;
        std::optional<LocalizedText> filesLine;
        // The seal's symbol when the banner is not about removed metadata.
        std::optional<QString> symbol;
        friend bool operator==(const StatusBanner&, const StatusBanner&) = default;
    };

private:
    BRIMORA_STORED_PROPERTY(std::optional<VideoRunState::StatusBanner>, lastStatusBanner, setLastStatusBanner)

public:
    using QObject::QObject;

    // A job started from a tab is running: that tab's start buttons wait for it.
    bool isTabRunning(VideoSuiteTab tab) const { return runningTabs_.value(tab) > 0; }
    void beginTabRun(VideoSuiteTab tab);
    void endTabRun(VideoSuiteTab tab);

Q_SIGNALS:
    void tabRunsChanged();

private:
    QHash<VideoSuiteTab, int> runningTabs_;
};

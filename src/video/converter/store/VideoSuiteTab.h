#pragma once

#include <QList>
#include <QString>

#include <optional>

// The Video Studio page's sub-tabs, in the order the tab bar shows them. The raw
// values are also what the navigation hands over as a preferred sub-tab.
enum class VideoSuiteTab { convert, compress, audio, trim, subtitles, gif };

const QList<VideoSuiteTab>& allVideoSuiteTabs();
QString toString(VideoSuiteTab tab);
// Exactly the six raw values, letter case included; none for anything else.
std::optional<VideoSuiteTab> videoSuiteTabFromString(const QString& raw);
// English; looked up where shown.
QString title(VideoSuiteTab tab);
QString symbol(VideoSuiteTab tab);

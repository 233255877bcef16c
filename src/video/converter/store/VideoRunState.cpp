/*
 * Counts running jobs per tab, so overlapping runs keep a tab busy until the last one ends.
 */
#include "video/converter/store/VideoRunState.h"

void VideoRunState::beginTabRun(VideoSuiteTab tab)
{
    ++runningTabs_[tab];
    Q_EMIT tabRunsChanged();
}

void VideoRunState::endTabRun(VideoSuiteTab tab)
{
    if (runningTabs_.value(tab) < 1)
        return;
    if (--runningTabs_[tab] == 0)
        runningTabs_.remove(tab);
    Q_EMIT tabRunsChanged();
}

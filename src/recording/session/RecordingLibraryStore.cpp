/*
 * Holds the scanned recordings, the selected URL and its preview player, and announces a change of
 * each with its own signal. Selection and player are separate: a recording can be selected with no
 * player while the page is not active, and a later refresh on the active page supplies it.
 * Deleting changes the folder and then rescans, so the list follows the disk.
 */
#include "recording/session/RecordingLibraryStore.h"

#include "framework/ToolIDs.h"
#include "navigation/AppNavigation.h"
#include "framework/movie/PreviewPlayer.h"
#include "recording/session/RecordingSessionStore.h"
#include "services/futures/WaitingWork.h"
#include "video/editor/VideoStudioWindowController.h"

#include <QFileInfo>

namespace {
} // namespace

RecordingLibraryStore::RecordingLibraryStore(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services))
{
}

// Defined here because the header only forward-declares PreviewPlayer, and unique_ptr needs the
// complete type to destroy it.
RecordingLibraryStore::~RecordingLibraryStore() = default;

// Leaves the player alone, so a caller that changes the selection must also replace or release it.
void RecordingLibraryStore::setSelectedVideoURL(const std::optional<QUrl>& url)
{
    if (url == selectedVideoURL_)
        return;
    selectedVideoURL_ = url;
    Q_EMIT selectedVideoURLChanged();
}

void RecordingLibraryStore::setLibraryItems(QList<RecordingLibraryItem> items)
{
    // Every applied refresh is announced, equal list or not.
    libraryItems_ = std::move(items);
    Q_EMIT libraryItemsChanged();
}

// Choosing the selected URL again still makes a fresh player. Listeners to the selection signal
// see the new URL with the old player until playerChanged follows.
void RecordingLibraryStore::selectVideo(const QUrl& url)
{
    setSelectedVideoURL(url);
    if (player_) {
        player_->pause();
        player_->clear();
    }
    player_ = std::make_unique<PreviewPlayer>();
    player_->load(url);
    Q_EMIT playerChanged();
}

void RecordingLibraryStore::releasePlayer()
{
    if (!player_)
        return;
    player_->pause();
    player_->clear();
    // Reset before the signal, so listeners already read a null player.
    player_.reset();
    Q_EMIT playerChanged();
}

// Keeps the same request from being applied twice in a row. Without a revision only the first call
// counts; with revisions A, A, B the first and third select. Only the first file is used.
void RecordingLibraryStore::handleInitialFiles(const QList<QUrl>& files, const std::optional<QUuid>& revision)
{
    if (files.isEmpty())
        return;
    if (!revision) {
        if (hasHandledInitialWithoutRevision_)
            return;
        hasHandledInitialWithoutRevision_ = true;
        selectVideo(files.first());
        return;
    }
    if (lastHandledRevision_ == revision)
        return;
    lastHandledRevision_ = revision;
    selectVideo(files.first());
}

bool RecordingLibraryStore::isPageActive() const
{
    const AppNavigation& nav = services_.navigation();
    return services_.editors().windows().isEmpty() && nav.isMainWindowVisible()
        && nav.selection() == SidebarSelection::tool(ToolID::recordScreen);
}

QFuture<void> RecordingLibraryStore::refreshLibrary()
{
    // Read on the calling thread and copied into the worker's function.
    const QString folder = RecordingLibrary::recordingsFolder();
    auto scan = runWaiting([folder] { return RecordingLibrary::scan(folder); });
    // A later refresh supersedes this one; its own scan decides.
    return thenIfNewest(scan, this, libraryRefreshes_, [this](const QList<RecordingLibraryItem>& items) {
        setLibraryItems(items);
        const bool active = isPageActive();
        if (!selectedVideoURL_) {
            if (items.isEmpty())
                return;
            if (active)
                selectVideo(items.first().url);
            else
                setSelectedVideoURL(items.first().url);
            return;
        }
        // Checks the disk, not the list, since a dropped video may lie outside the recordings
        // folder.
        if (!player_ && active && QFileInfo::exists(selectedVideoURL_->toLocalFile()))
            selectVideo(*selectedVideoURL_);
    });
}

void RecordingLibraryStore::deleteRecording(const QUrl& url)
{
    services_.editors().close(url);
    // The player lets go of the file before it is moved. The emptied selection lets the refresh
    // pick the first recording left.
    if (selectedVideoURL_ == url) {
        releasePlayer();
        setSelectedVideoURL(std::nullopt);
    }
    RecordingLibrary::moveRecordingToTrash(url.toLocalFile());
    refreshLibrary();
}

void RecordingLibraryStore::editRecording(const QUrl& url)
{
    if (player_)
        player_->pause();
    services_.editors().open(url);
}

void RecordingLibraryStore::openInStudioEditor()
{
    if (!selectedVideoURL_)
        return;
    if (player_)
        player_->pause();
    services_.editors().open(*selectedVideoURL_);
}

void RecordingLibraryStore::openDroppedVideos(const QList<QUrl>& files)
{
    if (files.isEmpty())
        return;
    setSelectedVideoURL(files.first());
    releasePlayer();
    services_.editors().open(files.first());
}

void RecordingLibraryStore::openWithDefaultApplication()
{
    if (selectedVideoURL_)
        services_.openWithDefaultApplication(*selectedVideoURL_);
}

void RecordingLibraryStore::showInFiles()
{
    if (selectedVideoURL_)
        services_.showInFiles(*selectedVideoURL_);
}

void RecordingLibraryStore::convertSelectedVideo()
{
    if (selectedVideoURL_)
        services_.navigation().openTool(ToolID::convertVideo, {*selectedVideoURL_});
}

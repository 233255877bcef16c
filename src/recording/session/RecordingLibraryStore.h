#pragma once

#include "recording/engine/RecordingLibrary.h"
#include "services/futures/ThenIfNewest.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class AppNavigation;
class PreviewPlayer;
class VideoStudioWindowController;

// The recordings library of the Record Screen page: the scanned list, the
// selected recording with its preview player, and the actions on them.
// GUI thread; the folder scan runs on a worker.
class RecordingLibraryStore : public QObject {
    Q_OBJECT
public:
    struct Services {
        std::function<AppNavigation&()> navigation;
        std::function<VideoStudioWindowController&()> editors;
        // Opens a file with the desktop's default application, and shows one in the file manager.
        std::function<void(const QUrl&)> openWithDefaultApplication;
        std::function<void(const QUrl&)> showInFiles;
    };

    explicit RecordingLibraryStore(Services services, QObject* parent = nullptr);
    ~RecordingLibraryStore() override;

    const QList<RecordingLibraryItem>& libraryItems() const { return libraryItems_; }
    const std::optional<QUrl>& selectedVideoURL() const { return selectedVideoURL_; }
    void setSelectedVideoURL(const std::optional<QUrl>& url);
    PreviewPlayer* player() const { return player_.get(); }
    // Shows the recording in the preview: a new player, loaded and paused.
    void selectVideo(const QUrl& url);
    void releasePlayer();
    void handleInitialFiles(const QList<QUrl>& files, const std::optional<QUuid>& revision);

    // Scans the recordings folder on a worker and applies the result, unless
    // a later refresh started meanwhile. The future ends when it is applied or dropped.
    QFuture<void> refreshLibrary();
    // Closes its editor, forgets it in the preview, moves it and its companions to the Trash.
    void deleteRecording(const QUrl& url);
    // The Record Screen page is in front, with no editor window open.
    bool isPageActive() const;

    // The library's and preview card's actions.
    void editRecording(const QUrl& url);
    void openInStudioEditor();
    void openDroppedVideos(const QList<QUrl>& files);
    void openWithDefaultApplication();
    void showInFiles();
    void convertSelectedVideo();

Q_SIGNALS:
    void libraryItemsChanged();
    void selectedVideoURLChanged();
    void playerChanged();

private:
    void setLibraryItems(QList<RecordingLibraryItem> items);

    Services services_;
    QList<RecordingLibraryItem> libraryItems_;
    std::optional<QUrl> selectedVideoURL_;
    std::unique_ptr<PreviewPlayer> player_;
    NewestRequest libraryRefreshes_;
    std::optional<QUuid> lastHandledRevision_;
    bool hasHandledInitialWithoutRevision_ = false;
};

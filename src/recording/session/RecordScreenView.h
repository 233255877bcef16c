#pragma once

#include "recording/session/RecordingSourcesSection.h"
#include "ui/pages/StudioPageContext.h"

#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class DesktopIconHider;
class QLabel;
class RecordingLibrarySection;
class RecordingOptionsSection;
class RecordingSessionStore;
class StudioButton;
class StudioCard;

// The Record Screen page's content: the sources card (tiles, source controls,
// countdown, options, devices), the controls row, the status line, and the
// preview and library. It keeps no recording state: every control reads and
// writes the store.
class RecordScreenView : public QWidget {
    Q_OBJECT
public:
    // What the page asks of the desktop; tests put in their own.
    struct Desktop {
        // "Open Video in Studio…": a movie chosen by the user, or nothing.
        std::function<std::optional<QUrl>(QWidget* parent)> chooseVideo;
        // "Recordings Folder": shows a folder in the file manager.
        std::function<void(const QUrl& folder)> openFolder;
        RecordingSourcesSection::AreaChooser chooseArea;
    };

    RecordScreenView(StudioPageContext context, RecordingSessionStore& store, DesktopIconHider& desktopHider,
                     Desktop desktop = {}, QWidget* parent = nullptr);
    ~RecordScreenView() override;

    StudioCard* sourcesCard() const { return card_; }
    RecordingSourcesSection* sources() const { return sources_; }
    RecordingOptionsSection* options() const { return options_; }
    StudioButton* startButton() const { return start_; }
    StudioButton* pauseButton() const { return pause_; }
    StudioButton* stopButton() const { return stop_; }
    StudioButton* nativeHUDButton() const { return nativeHUD_; }
    StudioButton* openVideoButton() const { return openVideo_; }
    StudioButton* recordingsFolderButton() const { return folder_; }
    QLabel* statusLine() const { return status_; }
    RecordingLibrarySection* library() const { return library_; }

    void openVideoInStudio();
    void openRecordingsFolder();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildControls(QWidget* parent);
    void refreshControls();
    void applyTexts();
    // Devices, then the library, unless the page has gone by then.
    void runPageTask();

    StudioPageContext context_;
    RecordingSessionStore& store_;
    Desktop desktop_;
    StudioCard* card_ = nullptr;
    RecordingSourcesSection* sources_ = nullptr;
    RecordingOptionsSection* options_ = nullptr;
    StudioButton* start_ = nullptr;
    StudioButton* pause_ = nullptr;
    StudioButton* stop_ = nullptr;
    StudioButton* nativeHUD_ = nullptr;
    StudioButton* openVideo_ = nullptr;
    StudioButton* folder_ = nullptr;
    QLabel* status_ = nullptr;
    RecordingLibrarySection* library_ = nullptr;
    // Raised each time the page goes, so a page task of an earlier showing stops.
    quint64 showing_ = 0;
};

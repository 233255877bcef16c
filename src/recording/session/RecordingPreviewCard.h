#pragma once

#include <QWidget>

class LocalizationCenter;
class PreviewPlayerView;
class RecordingSessionStore;
class StudioButton;
class StudioCard;

// The preview of the selected recording: its player and the buttons that
// take it to the Studio Editor, the default application, the file manager
// and the converter (the last only while that tool is registered).
class RecordingPreviewCard : public QWidget {
    Q_OBJECT
public:
    RecordingPreviewCard(RecordingSessionStore& store, bool converterAvailable, LocalizationCenter& l10n,
                         QWidget* parent = nullptr);

    StudioCard* card() const { return card_; }
    PreviewPlayerView* playerView() const { return playerView_; }
    StudioButton* openInEditorButton() const { return openInEditor_; }
    StudioButton* convertButton() const { return convert_; }

private:
    void refresh();
    void applyTexts();

    RecordingSessionStore& store_;
    LocalizationCenter& l10n_;
    StudioCard* card_ = nullptr;
    PreviewPlayerView* playerView_ = nullptr;
    StudioButton* openInEditor_ = nullptr;
    StudioButton* convert_ = nullptr;
    StudioButton* openDefault_ = nullptr;
    StudioButton* showInFiles_ = nullptr;
};

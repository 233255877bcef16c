#pragma once

class CaptionCueListView;
class InspectorSliderRow;
class LinearProgressBar;
class QComboBox;
class QLineEdit;
class QVBoxLayout;
class QWidget;
class StudioButton;
class StudioInspectorPane;
class StudioToggleRow;

// The inspector's Captions tab: language and transcription, the burn-in style,
// find and replace over every cue, subtitle files and the editable cue list.
// The find and replace texts and the transcription are the editor's.
namespace InspectorCaptionsPage {

void build(StudioInspectorPane& pane, QVBoxLayout* page);

// Replaces the editor's find text by its replace text in every cue, letter case
// ignored, in one write; an empty find text changes nothing.
void fixAllCaptions(StudioInspectorPane& pane);

// The tab's controls while it is shown; all null otherwise, and the find row,
// save buttons and list while the project has no cues.
struct Controls {
    QWidget* languageRow = nullptr;
    QComboBox* language = nullptr;
    StudioButton* transcribe = nullptr;
    QWidget* progressRow = nullptr;
    LinearProgressBar* progress = nullptr;
    StudioButton* cancel = nullptr;
    StudioToggleRow* burnIn = nullptr;
    InspectorSliderRow* fontSize = nullptr;
    InspectorSliderRow* background = nullptr;
    QLineEdit* find = nullptr;
    QLineEdit* replace = nullptr;
    StudioButton* fixAll = nullptr;
    StudioButton* saveSRT = nullptr;
    StudioButton* saveVTT = nullptr;
    CaptionCueListView* cues = nullptr;
};
Controls controls(const StudioInspectorPane& pane);

} // namespace InspectorCaptionsPage

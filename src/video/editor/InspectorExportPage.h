#pragma once

class LinearProgressBar;
class QComboBox;
class QLabel;
class QVBoxLayout;
class QWidget;
class StudioButton;
class StudioInspectorPane;

// The inspector's Export tab: the "Studio Render" card with the export settings,
// the running export's progress and the export button. It holds no state: the
// settings are the project's, the export is the editor's.
namespace InspectorExportPage {

void build(StudioInspectorPane& pane, QVBoxLayout* page);

// The tab's controls while it is shown; all null otherwise.
struct Controls {
    QComboBox* format = nullptr;
    QWidget* resolutionRow = nullptr;
    QComboBox* resolution = nullptr;
    QWidget* frameRateRow = nullptr;
    QComboBox* frameRate = nullptr;
    QLabel* gifNote = nullptr;
    LinearProgressBar* progress = nullptr;
    QWidget* progressLine = nullptr;
    QLabel* progressText = nullptr;
    StudioButton* cancel = nullptr;
    StudioButton* exportButton = nullptr;
};
Controls controls(const StudioInspectorPane& pane);

} // namespace InspectorExportPage

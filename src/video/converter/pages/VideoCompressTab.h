#pragma once

#include "services/theme/ToolTheme.h"
#include "ui/controls/StudioButton.h"
#include "video/converter/pages/VideoToolView.h"

#include <QWidget>

#include <functional>

class QSlider;
class StudioChipButton;
class StudioToggleRow;
class ThemeManager;
class VideoEstimateBox;
class VideoValueLabel;

// The Compress tab: a target size from presets or a slider, codec and container
// chips, the audio and metadata switches, and the plan for the inspected file;
// its run control is the compress button.
class VideoCompressTab : public QWidget {
    Q_OBJECT
public:
    VideoCompressTab(VideoToolView::RunContext run, const ToolTheme& theme, ThemeManager& themeManager,
                     QWidget* parent = nullptr);

    // The button, for the page column under the card.
    QWidget* runControls() const { return compress_; }
    StudioButton* compressButton() const { return compress_; }
    QList<StudioChipButton*> presetChips() const { return presetChips_; }
    QList<StudioChipButton*> codecChips() const { return codecChips_; }
    QList<StudioChipButton*> formatChips() const { return formatChips_; }
    QSlider* sizeSlider() const { return slider_; }
    VideoValueLabel* sizeValue() const { return value_; }
    StudioToggleRow* keepAudioRow() const { return keepAudioRow_; }
    StudioToggleRow* stripRow() const { return stripRow_; }
    VideoEstimateBox* planBox() const { return planBox_; }

private:
    void refresh();
    void edit(const std::function<void(VideoTargetCompressOperation&)>& change);

    VideoToolView::RunContext run_;
    QList<StudioChipButton*> presetChips_;
    QList<StudioChipButton*> codecChips_;
    QList<StudioChipButton*> formatChips_;
    QSlider* slider_ = nullptr;
    VideoValueLabel* value_ = nullptr;
    StudioToggleRow* keepAudioRow_ = nullptr;
    StudioToggleRow* stripRow_ = nullptr;
    VideoEstimateBox* planBox_ = nullptr;
    StudioButton* compress_ = nullptr;
};

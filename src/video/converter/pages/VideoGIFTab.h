#pragma once

#include "services/theme/ToolTheme.h"
#include "ui/controls/StudioButton.h"
#include "video/converter/pages/VideoToolView.h"

#include <QWidget>

class StudioChipButton;
class StudioToggleRow;
class ThemeManager;
class VideoClipRangeRows;
class VideoEstimateBox;

// The GIF tab: size-limit and frame-rate chips, the clip-range switch with its
// sliders, and the estimate for the inspected video; its run control is the
// export button.
class VideoGIFTab : public QWidget {
    Q_OBJECT
public:
    VideoGIFTab(VideoToolView::RunContext run, const ToolTheme& theme, ThemeManager& themeManager,
                QWidget* parent = nullptr);

    static const QList<int>& frameRateChoices();

    QWidget* runControls() const { return export_; }
    StudioButton* exportButton() const { return export_; }
    QList<StudioChipButton*> widthChips() const { return widthChips_; }
    QList<StudioChipButton*> frameRateChips() const { return fpsChips_; }
    StudioToggleRow* trimRow() const { return trimRow_; }
    VideoClipRangeRows* rangeRows() const { return range_; }
    VideoEstimateBox* estimateBox() const { return estimate_; }

private:
    void refresh();

    VideoToolView::RunContext run_;
    QList<StudioChipButton*> widthChips_;
    QList<StudioChipButton*> fpsChips_;
    StudioToggleRow* trimRow_ = nullptr;
    VideoClipRangeRows* range_ = nullptr;
    VideoEstimateBox* estimate_ = nullptr;
    StudioButton* export_ = nullptr;
};

#pragma once

#include "services/theme/ToolTheme.h"
#include "video/converter/pages/VideoToolView.h"

#include <QWidget>

class QLabel;
class StudioButton;
class StudioChipButton;
class StudioToggleRow;
class ThemeManager;

// The Convert tab: container, resolution and codec chips and the metadata
// switch over the store's operation; its run controls are the convert button
// and the lossless strip button.
class VideoConvertTab : public QWidget {
    Q_OBJECT
public:
    VideoConvertTab(VideoToolView::RunContext run, const ToolTheme& theme, ThemeManager& themeManager,
                    QWidget* parent = nullptr);

    // The buttons' row, for the page column under the card.
    QWidget* runControls() const { return runControls_; }
    StudioButton* convertButton() const { return convert_; }
    StudioButton* stripButton() const { return strip_; }
    QList<StudioChipButton*> formatChips() const { return formatChips_; }
    QList<StudioChipButton*> resolutionChips() const { return resolutionChips_; }
    QList<StudioChipButton*> codecChips() const { return codecChips_; }
    StudioToggleRow* stripRow() const { return stripRow_; }

private:
    void refresh();

    VideoToolView::RunContext run_;
    ToolTheme theme_;
    QList<StudioChipButton*> formatChips_;
    QList<StudioChipButton*> resolutionChips_;
    QList<StudioChipButton*> codecChips_;
    StudioToggleRow* stripRow_ = nullptr;
    QWidget* runControls_ = nullptr;
    StudioButton* convert_ = nullptr;
    StudioButton* strip_ = nullptr;
};

#pragma once

#include "services/theme/ToolTheme.h"
#include "ui/controls/StudioButton.h"
#include "video/converter/pages/VideoToolView.h"

#include <QWidget>

class StudioChipButton;
class ThemeManager;

// The Extract Audio tab: the format chips and, for AAC, the bit-rate chips;
// its run control is the extract button, which takes audio files too.
class VideoAudioTab : public QWidget {
    Q_OBJECT
public:
    VideoAudioTab(VideoToolView::RunContext run, const ToolTheme& theme, ThemeManager& themeManager,
                  QWidget* parent = nullptr);

    static const QList<int>& bitrateChoices();

    QWidget* runControls() const { return extract_; }
    StudioButton* extractButton() const { return extract_; }
    QList<StudioChipButton*> formatChips() const { return formatChips_; }
    QList<StudioChipButton*> bitrateChips() const { return bitrateChips_; }
    QWidget* bitrateGroup() const { return bitrateGroup_; }

private:
    void refresh();

    VideoToolView::RunContext run_;
    QList<StudioChipButton*> formatChips_;
    QList<StudioChipButton*> bitrateChips_;
    QWidget* bitrateGroup_ = nullptr;
    StudioButton* extract_ = nullptr;
};

#pragma once

#include "services/theme/ToolTheme.h"
#include "ui/controls/StudioCard.h"
#include "video/converter/pages/VideoToolView.h"

#include <QList>

class CaptionCueListView;
class QLabel;
class QLineEdit;
class QSlider;
class StudioButton;
class StudioToggleRow;
class ThemeManager;

// The Subtitles tab's transcript of the one queued file: its cues to edit,
// delete, find and replace in, copy and save as SRT, WebVTT or text, and, for a
// video, the burn-in of the cues into an MP4 copy. Everything it shows and
// edits lives in the store.
class VideoTranscriptCard : public StudioCard {
    Q_OBJECT
public:
    static constexpr int cueListMaximumHeight = 240;

    VideoTranscriptCard(VideoToolView::RunContext run, const ToolTheme& theme, ThemeManager& themeManager,
                        QWidget* parent = nullptr);

    QLabel* header() const { return header_; }
    StudioButton* copyButton() const { return copy_; }
    QLineEdit* findField() const { return find_; }
    QLineEdit* replaceField() const { return replace_; }
    StudioButton* replaceAllButton() const { return replaceAll_; }
    CaptionCueListView* cueList() const { return cues_; }
    // Save .SRT, .VTT and .TXT, in this order.
    const QList<StudioButton*>& saveButtons() const { return saves_; }

    QWidget* burnInSection() const { return burnIn_; }
    QSlider* fontSizeSlider() const { return fontSize_; }
    QLabel* fontSizeValue() const { return fontSizeValue_; }
    QSlider* backgroundSlider() const { return background_; }
    QLabel* backgroundValue() const { return backgroundValue_; }
    StudioToggleRow* stripRow() const { return strip_; }
    StudioButton* burnInButton() const { return burnInButton_; }

private:
    void addBurnIn(const ToolTheme& theme, ThemeManager& themeManager);
    void refreshCues();
    void refreshStyle();
    void refreshBurnIn();

    VideoToolView::RunContext run_;
    QLabel* header_ = nullptr;
    StudioButton* copy_ = nullptr;
    QLineEdit* find_ = nullptr;
    QLineEdit* replace_ = nullptr;
    StudioButton* replaceAll_ = nullptr;
    CaptionCueListView* cues_ = nullptr;
    QList<StudioButton*> saves_;
    QWidget* burnIn_ = nullptr;
    QSlider* fontSize_ = nullptr;
    QLabel* fontSizeValue_ = nullptr;
    QSlider* background_ = nullptr;
    QLabel* backgroundValue_ = nullptr;
    StudioToggleRow* strip_ = nullptr;
    StudioButton* burnInButton_ = nullptr;
};

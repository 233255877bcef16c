#pragma once

#include "services/theme/ToolTheme.h"
#include "video/converter/pages/VideoToolView.h"

#include <QList>
#include <QWidget>

class LinearProgressBar;
class QLabel;
class StudioButton;
class StudioChipButton;
class ThemeManager;
class VideoTranscriptCard;

// The Subtitles tab: the language chips, with two or more files the format
// chips, the on-device note, the transcription's progress and the last
// warning. Its run controls are the button (one file: transcribe it; more:
// write a subtitle file for each) and, for one file with cues, the transcript.
class VideoSubtitlesTab : public QWidget {
    Q_OBJECT
public:
    // The bar never shows less than this.
    static constexpr double progressFloor = 0.02;

    VideoSubtitlesTab(VideoToolView::RunContext run, const ToolTheme& theme, ThemeManager& themeManager,
                      QWidget* parent = nullptr);

    QWidget* runControls() const { return runControls_; }
    StudioButton* runButton() const { return runButton_; }
    VideoTranscriptCard* transcriptCard() const { return transcript_; }
    const QList<StudioChipButton*>& languageChips() const { return languageChips_; }
    const QList<StudioChipButton*>& formatChips() const { return formatChips_; }
    QWidget* formatGroup() const { return formatGroup_; }
    QLabel* note() const { return note_; }
    QWidget* progressRow() const { return progressRow_; }
    LinearProgressBar* progressBar() const { return progress_; }
    QLabel* progressText() const { return progressText_; }
    StudioButton* cancelButton() const { return cancel_; }
    QWidget* warningRow() const { return warningRow_; }
    QLabel* warningText() const { return warningText_; }

private:
    void refresh();

    VideoToolView::RunContext run_;
    QList<StudioChipButton*> languageChips_;
    QList<StudioChipButton*> formatChips_;
    QWidget* formatGroup_ = nullptr;
    QLabel* note_ = nullptr;
    QWidget* progressRow_ = nullptr;
    LinearProgressBar* progress_ = nullptr;
    QLabel* progressText_ = nullptr;
    StudioButton* cancel_ = nullptr;
    QWidget* warningRow_ = nullptr;
    QLabel* warningText_ = nullptr;
    QWidget* runControls_ = nullptr;
    StudioButton* runButton_ = nullptr;
    VideoTranscriptCard* transcript_ = nullptr;
};

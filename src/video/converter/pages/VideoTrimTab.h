/*
 * Declares a widget that holds its child controls as plain pointers and hands them out through
 * read-only accessors. The clip points and settings are not among its fields; what it needs from
 * outside comes in through the constructor, and the run context is kept for later use. Two private
 * refresh methods and two move methods taking seconds work on that state from inside the class.
 */
#pragma once

#include "services/theme/ToolTheme.h"
#include "ui/controls/StudioButton.h"
#include "video/converter/pages/VideoToolView.h"

#include <QWidget>

// Forward declarations are enough here because these types are used through pointers and
// references. StudioButton needs its full header, since runControls() converts a StudioButton
// pointer to a QWidget pointer.
class PreviewPlayerView;
class QLabel;
class StudioChipButton;
class StudioSymbolView;
class StudioToggleRow;
class ThemeManager;
class VideoClipRangeRows;
class VideoValueLabel;

// The Quick Trim tab: the first file's preview with play, "Set Start Here" and
// "Set End Here", the start and end sliders over the clip, the mode chips and
// the metadata switch; its run control is the export button.
class VideoTrimTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int previewHeight = 210;

    VideoTrimTab(VideoToolView::RunContext run, const ToolTheme& theme, ThemeManager& themeManager,
                 QWidget* parent = nullptr);

    // The same object as exportButton(), given as a plain widget so that a caller can place it
    // without knowing it is a button.
    QWidget* runControls() const { return export_; }
    StudioButton* exportButton() const { return export_; }
    QLabel* firstFileHint() const { return hint_; }
    QWidget* hintRow() const { return hintRow_; }
    PreviewPlayerView* playerView() const { return playerView_; }
    QWidget* playerControls() const { return playerControls_; }
    QLabel* noPlayerText() const { return noPlayer_; }
    StudioButton* playButton() const { return play_; }
    StudioButton* setStartButton() const { return setStart_; }
    StudioButton* setEndButton() const { return setEnd_; }
    VideoValueLabel* selectionText() const { return selection_; }
    VideoClipRangeRows* rangeRows() const { return range_; }
    // Returns a copy of the list, so changing it leaves the tab's own list alone, but the pointers
    // in it still lead to the tab's chips.
    QList<StudioChipButton*> modeChips() const { return modeChips_; }
    StudioToggleRow* stripRow() const { return stripRow_; }

protected:
    // Qt calls this when a state of the widget changes, for example its language, font or enabled
    // state.
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void refreshPlayer();
    void moveStart(double seconds);
    void moveEnd(double seconds);

    VideoToolView::RunContext run_;
    // The control pointers start as null, so an accessor called before its member is assigned
    // returns null.
    QWidget* hintRow_ = nullptr;
    StudioSymbolView* hintSymbol_ = nullptr;
    QLabel* hint_ = nullptr;
    PreviewPlayerView* playerView_ = nullptr;
    QWidget* playerControls_ = nullptr;
    QLabel* noPlayer_ = nullptr;
    StudioButton* play_ = nullptr;
    StudioButton* setStart_ = nullptr;
    StudioButton* setEnd_ = nullptr;
    VideoValueLabel* selection_ = nullptr;
    VideoClipRangeRows* range_ = nullptr;
    QList<StudioChipButton*> modeChips_;
    StudioToggleRow* stripRow_ = nullptr;
    StudioButton* export_ = nullptr;
};

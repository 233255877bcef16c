#pragma once

#include "services/theme/ToolTheme.h"
#include "video/converter/VideoTrimOperation.h"
#include "framework/movie/VideoOperation.h"

#include <QLabel>
#include <QString>
#include <QWidget>

#include <functional>

class LocalizationCenter;
class QLayout;
class QSlider;
class QVBoxLayout;
class StudioButton;
class StudioSymbolView;
class StudioToggleRow;
class ThemeManager;
class VideoInputQueue;
class VideoRunState;

// Pieces the Compress, Extract Audio, Quick Trim and GIF tabs share.

// A clip point as "m:ss.s": whole minutes, then the seconds with one decimal
// padded to four characters; a negative value counts as 0.
QString formatClipTime(double seconds);

// A caption (caption style, medium, secondary) above a row of chips; the chips
// go into the returned layout. A group that sits in another flow keeps its
// chips on one line (wraps false): a nested flow would ask its row for the
// height of its narrowest wrapping.
QLayout* videoChipGroup(const QString& caption, double fontScale, QWidget* parent, QLayout* into, bool wraps);

// A tab's card content: a leading column with spacing 12.
QVBoxLayout* videoTabColumn(QWidget* tab);

// Calls refresh for receiver whenever the queue, the first file's inspection or
// the runs change: what every tab's run button depends on. The inspection's error
// counts as well as its facts: a file that cannot be opened has its facts first.
void refreshOnQueueAndRuns(const VideoInputQueue& queue, const VideoRunState& runs, QObject* receiver,
                           const std::function<void()>& refresh);

// A tab's run button: primary in the tool's colours, large, with its symbol;
// pressing it calls run.
StudioButton* videoRunButton(const QString& title, const QString& symbol, const ToolTheme& theme,
                             ThemeManager& themeManager, QWidget* parent, std::function<void()> run);

// The "Strip Container Metadata" switch row; toggling it calls apply.
StudioToggleRow* videoStripMetadataRow(const LocalizationCenter& l10n, bool isOn, const ToolTheme& theme,
                                       ThemeManager& themeManager, QWidget* parent, std::function<void(bool)> apply);

// The shortest clip a start and an end may select.
inline constexpr double videoShortestClip = VideoTrimOperation::minimumLength;

// "HEVC" or "H.264", as the codec chips read.
inline QString videoCodecTitle(VideoOperation::Codec codec)
{
    return codec == VideoOperation::Codec::hevc ? QStringLiteral("HEVC") : QStringLiteral("H.264");
}

// A caption label in the caption style and the secondary colour.
QLabel* videoCaptionLabel(const QString& text, double fontScale, QWidget* parent,
                          QFont::Weight weight = QFont::Medium);

// A value text in the tool's colour: its pastel on dark, its primary on light.
class VideoValueLabel : public QLabel {
    Q_OBJECT
public:
    VideoValueLabel(ToolTheme theme, const QFont& font, QWidget* parent = nullptr);
    QColor color() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void recolor();
    ToolTheme theme_;
};

// A symbol and one line of secondary text on a faint rounded plate: the plan of
// a compression, the estimate of a GIF.
class VideoEstimateBox : public QWidget {
    Q_OBJECT
public:
    VideoEstimateBox(const QString& symbol, const ToolTheme& theme, double fontScale, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;
    QString symbol() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StudioSymbolView* symbol_ = nullptr;
    QLabel* text_ = nullptr;
};

// Start and end of a clip: a captioned time row and a slider for each, the
// start over 0 … max(D − 0.25, 0.25), the end over 0.25 … D, on hundredths of
// a second. Moves are reported; the shown range is set from outside.
class VideoClipRangeRows : public QWidget {
    Q_OBJECT
public:
    static constexpr int stepsPerSecond = 100;

    VideoClipRangeRows(const QString& startCaption, const QString& endCaption, const ToolTheme& theme,
                       ThemeManager& themeManager, QWidget* parent = nullptr);

    // The effective start and end in a clip of duration seconds.
    void setRange(double start, double end, double duration);

    QSlider* startSlider() const { return startSlider_; }
    QSlider* endSlider() const { return endSlider_; }
    QString startText() const { return startTime_->text(); }
    QString endText() const { return endTime_->text(); }
    static double secondsOf(int sliderValue) { return double(sliderValue) / stepsPerSecond; }

Q_SIGNALS:
    void startMoved(double seconds);
    void endMoved(double seconds);

private:
    QLabel* startTime_ = nullptr;
    QLabel* endTime_ = nullptr;
    QSlider* startSlider_ = nullptr;
    QSlider* endSlider_ = nullptr;
};

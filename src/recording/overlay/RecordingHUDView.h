#pragma once

#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class RecordingHUDController;

// The recording HUD's capsule: a red dot (orange while paused), "REC mm:ss" or
// "PAUSED mm:ss", the pause/resume button and the red Stop button. It is its
// own floating window and is moved by dragging its background.
class RecordingHUDView : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 320;
    static constexpr int panelHeight = 48;

    RecordingHUDView(RecordingHUDController& hud, std::function<void()> onTogglePause, std::function<void()> onStop,
                     QWidget* parent = nullptr);

    // "%02d:%02d" of whole minutes and seconds; minutes never wrap into hours.
    static QString elapsedText(int elapsedSeconds);
    // The line the HUD shows: "REC 62:05", or "PAUSED 62:05", through the lookup.
    static QString statusText(int elapsedSeconds, bool isPaused);
    QString shownStatus() const;

    QAbstractButton* pauseButton() const { return pauseButton_; }
    QAbstractButton* stopButton() const { return stopButton_; }
    // The capsule, where the window's shape comes from without a compositor.
    QRegion capsuleRegion() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refresh();

    RecordingHUDController& hud_;
    QAbstractButton* pauseButton_;
    QAbstractButton* stopButton_;
    std::optional<QPointF> dragOffset_;
};

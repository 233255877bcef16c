#pragma once

#include <QObject>

#include <functional>
#include <memory>

class FloatingPanelSystem;
class RecordingHUDView;

// Owns the recording HUD and the two values it shows. The owner sets the
// elapsed seconds (paused time left out) and the pause state while it shows.
class RecordingHUDController : public QObject {
    Q_OBJECT
    Q_PROPERTY(int elapsedSeconds READ elapsedSeconds WRITE setElapsedSeconds NOTIFY changed)
    Q_PROPERTY(bool isPaused READ isPaused WRITE setPaused NOTIFY changed)
public:
    explicit RecordingHUDController(QObject* parent = nullptr);
    ~RecordingHUDController() override;

    int elapsedSeconds() const { return elapsedSeconds_; }
    void setElapsedSeconds(int seconds);
    bool isPaused() const { return isPaused_; }
    void setPaused(bool paused);

    // Replaces a HUD shown before and starts again at 0, not paused: 320 × 48,
    // centred 16 below the top of the primary screen's work area, above other
    // windows on every desktop, never taking the focus, so its buttons work
    // while the recorded application keeps the keyboard.
    void show(std::function<void()> onTogglePause, std::function<void()> onStop);
    // Harmless when nothing is shown.
    void hide();
    // The HUD window while shown, else null.
    RecordingHUDView* panel() const { return panel_.get(); }

Q_SIGNALS:
    void changed();

private:
    std::unique_ptr<FloatingPanelSystem> windowSystem_;
    std::unique_ptr<RecordingHUDView> panel_;
    int elapsedSeconds_ = 0;
    bool isPaused_ = false;
};

#pragma once

#include "services/hotkeys/KeyCombo.h"

#include <QAbstractButton>
#include <QUuid>

#include <array>
#include <functional>
#include <optional>

class QGraphicsDropShadowEffect;
class QKeyEvent;
class ShortcutRecorderCoordinator;

// The button that records a global shortcut: a click starts listening, the
// next acceptable key press becomes the combination, Backspace clears it and
// Escape cancels. While listening every key press of the application comes here.
class ShortcutRecorder : public QAbstractButton {
    Q_OBJECT
public:
    using RecordingChange = std::function<void(bool)>;
    using Change = std::function<void(std::optional<KeyCombo>)>;

    // Never recorded with command (Ctrl) as the only modifier: A, H, Z, X, C, V,
    // Q, W, M, Tab, Space.
    static constexpr std::array<int, 11> reservedCommandKeyCodes{0, 4, 6, 7, 8, 9, 12, 13, 46, 48, 49};

    ShortcutRecorder(std::optional<KeyCombo> shortcut, RecordingChange onRecordingChange, Change onChange,
                     QWidget* parent = nullptr);
    // For tests: a coordinator of their own.
    ShortcutRecorder(std::optional<KeyCombo> shortcut, RecordingChange onRecordingChange, Change onChange,
                     ShortcutRecorderCoordinator& coordinator, QWidget* parent = nullptr);
    ~ShortcutRecorder() override;

    std::optional<KeyCombo> shortcut() const { return shortcut_; }
    void setShortcut(std::optional<KeyCombo> shortcut);
    bool isRecording() const { return isRecording_; }
    QUuid recorderID() const { return recorderID_; }
    // What the button shows now.
    QString labelText() const;

    void toggleRecording();
    void startRecording();
    void stopRecording();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handleKeyDown(const QKeyEvent& event);
    QFont labelFont() const;
    void themeDidChange();

    std::optional<KeyCombo> shortcut_;
    RecordingChange onRecordingChange_;
    Change onChange_;
    ShortcutRecorderCoordinator& coordinator_;
    const QUuid recorderID_ = QUuid::createUuid();
    bool isRecording_ = false;
    bool monitoring_ = false;
    QGraphicsDropShadowEffect* glow_ = nullptr;
};

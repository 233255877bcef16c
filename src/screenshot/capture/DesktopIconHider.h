#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <QWidget>
class SettingsStore;

struct DesktopIconHiderState {
    bool manualHidden = false;
    qint64 temporaryHideDepth = 0;

    bool hidesIcons() const { return manualHidden || temporaryHideDepth > 0; }
    friend bool operator==(const DesktopIconHiderState&, const DesktopIconHiderState&) = default;
};

// Covers the desktop's icons on every screen with a click-through window that
// shows the desktop picture, so captures and recordings show a clean desktop.
class DesktopIconHider : public QObject {
    Q_OBJECT
public:
    static inline const QString autoHideKey = QStringLiteral("brimora.capture.autoHideDesktopDuringRecording");

    explicit DesktopIconHider(SettingsStore& defaults, QObject* parent = nullptr);
    ~DesktopIconHider() override;
    static DesktopIconHider& shared();

    DesktopIconHiderState state() const { return state_; }
    bool autoHideDuringRecording() const { return autoHideDuringRecording_; }

    void toggle();
    void setManualHidden(bool hidden);
    void setAutoHideDuringRecording(bool enabled);
    void beginTemporaryHide();
    void endTemporaryHide();

    // The cover windows, one per screen.
    QList<QWidget*> overlayWindows() const;

Q_SIGNALS:
    // Emitted on every state change, also when a call leaves the state as it was.
    void stateChanged();
    void autoHideDuringRecordingChanged(bool);

private:
    void applyState();

    SettingsStore& defaults_;
    DesktopIconHiderState state_;
    bool autoHideDuringRecording_ = false;
    QList<QPointer<QWidget>> overlayWindows_;
};

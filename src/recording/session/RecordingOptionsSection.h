#pragma once

#include "framework/ToolManifest.h"
#include "services/theme/ToolTheme.h"

#include <QList>
#include <QWidget>

class DesktopIconHider;
class LocalizationCenter;
class QCheckBox;
class QComboBox;
class QLabel;
class RecordingSessionStore;
class StudioSymbolView;
class ThemeManager;

// The option checkboxes of the Record Screen page's sources card and the
// devices box after them (microphone, camera, bubble corner, mirroring).
// Switching the microphone, the camera or the keycaps on checks what they need.
class RecordingOptionsSection : public QWidget {
    Q_OBJECT
public:
    enum class Option {
        systemAudio, microphone, cameraBubble, autoZoomClicks, smoothCursor, keycaps, hideDesktopIcons
    };

    RecordingOptionsSection(RecordingSessionStore& store, DesktopIconHider& desktopHider, ThemeManager& themeManager,
                            LocalizationCenter& l10n, QWidget* parent = nullptr);

    QCheckBox* checkbox(Option option) const { return checkboxes_.value(int(option)); }
    // Shown when the microphone is on with one listed, or the camera bubble is on.
    QWidget* devicesBox() const { return devicesBox_; }
    QWidget* microphoneRow() const { return microphoneRow_; }
    QComboBox* microphonePicker() const { return microphonePicker_; }
    QWidget* cameraGroup() const { return cameraGroup_; }
    StudioSymbolView* cameraSymbol() const { return cameraSymbol_; }
    QComboBox* cameraPicker() const { return cameraPicker_; }
    QComboBox* cornerPicker() const { return cornerPicker_; }
    QCheckBox* mirrorCheckbox() const { return mirror_; }

private:
    void buildDevicesBox(QWidget* parent);
    void refresh();
    void applyTexts();
    // Linux asks nobody: a missing device is probed again, then the lists are refreshed.
    void ensureMediaAccess(bool on, Permission permission);
    void promptAccessibilityIfNeeded(bool on);

    RecordingSessionStore& store_;
    DesktopIconHider& desktopHider_;
    LocalizationCenter& l10n_;
    ToolTheme theme_;
    double fontScale_;
    QList<QCheckBox*> checkboxes_;
    QWidget* devicesBox_ = nullptr;
    QWidget* microphoneRow_ = nullptr;
    QLabel* microphoneLabel_ = nullptr;
    QComboBox* microphonePicker_ = nullptr;
    QWidget* cameraGroup_ = nullptr;
    StudioSymbolView* cameraSymbol_ = nullptr;
    QComboBox* cameraPicker_ = nullptr;
    QLabel* cornerLabel_ = nullptr;
    QComboBox* cornerPicker_ = nullptr;
    QCheckBox* mirror_ = nullptr;
};

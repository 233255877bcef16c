#pragma once

#include "video/editor/StudioInspectorPane.h"

#include <QString>

#include <functional>
#include <memory>

class OpenFilePicker;

// The inspector's pointer-and-camera tab (pointer, keycap and camera cards) and
// its audio-and-speed tab (speed chips, recording audio, music track). Controls
// carry object names (pointer.customCursor, camera.background, speed.chips,
// music.choose …) so tests and the desktop suite find them.
namespace InspectorCameraAudioPages {

// What the tabs ask of the world; an empty member stands for the real one.
struct Services {
    // Whether the person segmentation models are installed (the installed models folder).
    std::function<bool()> segmentationModelsInstalled;
    // The "Choose Audio…" chooser (a file dialog).
    std::shared_ptr<OpenFilePicker> picker;
};

StudioInspectorPane::PageBuilder pointerCameraPage(Services services = {});
StudioInspectorPane::PageBuilder audioSpeedPage(Services services = {});

// The speed chips' values, in order, and a chip's label ("1.25×").
inline constexpr double speedChips[] = {0.5, 0.75, 1, 1.25, 1.5, 2};
QString speedChipTitle(double speed);
// A chip is marked while the speed is within 0.05 of its value.
bool isSpeedChipActive(double playbackSpeed, double chip);

} // namespace InspectorCameraAudioPages

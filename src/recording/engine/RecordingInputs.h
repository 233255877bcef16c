#pragma once

#include "platform/AudioCapture.h"
#include "platform/ScreenStream.h"
#include "recording/engine/CaptureSources.h"

#include <QRect>

#include <expected>
#include <memory>
#include <optional>

// Where a recorder gets its pictures and sound: the X display and the sound
// server in the program, sources of their own in tests.
class RecordingInputs {
public:
    virtual ~RecordingInputs() = default;

    virtual std::expected<ShareableSources, RecorderError> shareableSources() = 0;
    // A display's rectangle on the root, and its device pixel ratio (the
    // factor from Qt's logical pixels, which an area is dragged in).
    struct DisplayPlace {
        QRect rootRect;
        double devicePixelRatio = 1;
    };
    virtual std::optional<DisplayPlace> displayPlace(quint32 displayID) = 0;
    virtual std::unique_ptr<ScreenStream> openScreen(const ScreenStreamRequest& request) = 0;
    virtual std::unique_ptr<AudioCaptureStream> openAudio(AudioCaptureStream::Source source, const QString& deviceID,
                                                          int channels, AudioCaptureStream::ChunkHandler onChunk,
                                                          QString* error) = 0;

    // The X display and the sound server. Display places read the QScreens:
    // GUI thread.
    static std::shared_ptr<RecordingInputs> system();
};

/*
 * Implements the system-backed inputs by passing each request on to the platform layer. Only the
 * display lookup does work of its own, pairing a Qt screen with the rectangle the screen grabber
 * reports.
 */
#include "recording/engine/RecordingInputs.h"

#include "platform/DisplayIdentity.h"
#include "platform/ScreenGrabbing.h"

#include <QScreen>

namespace {

class SystemInputs : public RecordingInputs {
public:
    std::expected<ShareableSources, RecorderError> shareableSources() override { return loadShareableSources(); }

    std::optional<DisplayPlace> displayPlace(quint32 displayID) override
    {
        QScreen* screen = DisplayIdentity::screenForDisplayID(displayID);
        if (!screen)
            return std::nullopt;
        const double ratio = screen->devicePixelRatio();
        QRect rect = ScreenGrabbing::create()->displayRect(displayID).value_or(QRect());
        // Qt's logical geometry is used only when the grabber reports no rectangle or an empty
        // one, and must then be scaled. With a ratio of 2, a 1280x720 screen at (100, 0) becomes
        // 2560x1440 at (200, 0).
        if (rect.isEmpty())
            rect = QRect(screen->geometry().topLeft() * ratio, screen->geometry().size() * ratio);
        return DisplayPlace{rect, ratio};
    }

    std::unique_ptr<ScreenStream> openScreen(const ScreenStreamRequest& request) override
    {
        return ScreenStream::create(request);
    }

    std::unique_ptr<AudioCaptureStream> openAudio(AudioCaptureStream::Source source, const QString& deviceID,
                                                  int channels, AudioCaptureStream::ChunkHandler onChunk,
                                                  QString* error) override
    {
        return AudioCaptureStream::open(source, deviceID, channels, 48000, std::move(onChunk), error);
    }
};

} // namespace

std::shared_ptr<RecordingInputs> RecordingInputs::system() { return std::make_shared<SystemInputs>(); }

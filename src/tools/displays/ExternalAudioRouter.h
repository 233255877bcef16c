#pragma once

#include "platform/AudioOutputSource.h"
#include "tools/displays/DisplayModels.h"

#include <QMetaObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Which monitor, if any, plays the computer's sound, so the volume and mute
// keys can drive its own speakers over DDC/CI.
class ExternalAudioRouter {
public:
    explicit ExternalAudioRouter(std::shared_ptr<AudioOutputSource> source);
    ~ExternalAudioRouter();

    std::function<void()> onOutputChanged;
    // A second start keeps the one watch; stop without start does nothing.
    void start();
    void stop();
    bool isListening() const { return listening_; }

    std::optional<AudioOutputDescription> defaultOutputDevice() const;
    std::optional<quint32> ddcAudioDisplayID(const std::vector<ManagedDisplay>& displays) const;
    // The rule itself: the first external DDC-volume display whose name and
    // the output's contain one another (ignoring case); else, over HDMI or
    // DisplayPort, the only such display.
    static std::optional<quint32> ddcAudioDisplayID(const std::optional<AudioOutputDescription>& output,
                                                    const std::vector<ManagedDisplay>& displays);

private:
    std::shared_ptr<AudioOutputSource> source_;
    QMetaObject::Connection listener_;
    bool listening_ = false;
};

#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// The sound server's default output, as the volume keys need it.
struct AudioOutputDescription {
    enum class Transport { other, hdmi, displayPort };
    // The monitor's own name when the server knows it, else the output's description.
    QString name;
    Transport transport = Transport::other;
};

// Watches the default output. `defaultOutputDevice()` answers at once from
// what the watch last saw; `defaultOutputChanged` comes on the GUI thread.
class AudioOutputSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~AudioOutputSource() override = default;

    virtual std::optional<AudioOutputDescription> defaultOutputDevice() const = 0;
    virtual void startListening() = 0;
    virtual void stopListening() = 0;

    // PulseAudio (or PipeWire's service of it), never spawning a server.
    static std::shared_ptr<AudioOutputSource> createPulse();

Q_SIGNALS:
    void defaultOutputChanged();
};

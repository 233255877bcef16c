#pragma once

#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>

#include <memory>
#include <optional>
#include <vector>

// One mode an output offers, as the display server lists it.
struct DisplayBackendMode {
    quint32 id = 0;
    int width = 0;
    int height = 0;
    // Hz; 0 when the mode has no dot clock.
    double refreshRate = 0;
    bool preferred = false;
    bool interlaced = false;
    bool doubleScan = false;
    friend bool operator==(const DisplayBackendMode&, const DisplayBackendMode&) = default;
};

// A connected output. Active outputs drive a CRTC; bounds are its rectangle.
struct DisplayBackendOutput {
    quint32 id = 0;
    QString outputName;
    // Raw EDID bytes; empty when the output has none.
    QByteArray edid;
    // The output's "ConnectorType" property ("Panel", "HDMI", …); empty when absent.
    QString connectorType;
    bool active = false;
    bool primary = false;
    QRect bounds;
    std::optional<quint32> currentModeID;
    std::vector<DisplayBackendMode> modes;
};

// A red, green and blue ramp of one CRTC, all of one length.
struct GammaRamp {
    QVector<quint16> red, green, blue;
    bool isEmpty() const { return red.isEmpty(); }
    friend bool operator==(const GammaRamp&, const GammaRamp&) = default;
};

// Changes gathered and then applied together; nothing happens before complete().
class DisplayConfiguration {
public:
    virtual ~DisplayConfiguration() = default;
    // False when the output or mode is unknown.
    virtual bool configureMode(quint32 outputID, quint32 modeID) = 0;
    // False when the output cannot take that state now.
    virtual bool setEnabled(quint32 outputID, bool enabled) = 0;
    // Applies every change; false when the server refused them.
    virtual bool complete() = 0;
    virtual void cancel() = 0;
};

// The display server's outputs and the changes Brimora makes to them.
class DisplayBackend : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~DisplayBackend() override = default;

    // Connected outputs in the server's order, from its current state only.
    virtual std::vector<DisplayBackendOutput> outputs() = 0;
    // Outputs can be switched off and on without unplugging.
    virtual bool supportsDisplayEnable() = 0;
    // Null when no configuration can be begun.
    virtual std::unique_ptr<DisplayConfiguration> beginConfiguration() = 0;
    // The ramp of the output's CRTC; none when it has none or is inactive.
    virtual std::optional<GammaRamp> gammaRamp(quint32 outputID) = 0;
    virtual bool setGammaRamp(quint32 outputID, const GammaRamp& ramp) = 0;
    // The pointer in global coordinates; (0, 0) when it cannot be read.
    virtual QPoint pointerLocation() = 0;

Q_SIGNALS:
    // The server reported a change of its outputs; may come in bursts.
    void reconfigured();
};

// Hz of a mode from its timings: dot clock ÷ (htotal × vtotal), doubled for
// interlaced and halved for double-scan modes; 0 without a clock or totals.
double modeRefreshRate(quint32 dotClock, quint32 htotal, quint32 vtotal, bool interlaced, bool doubleScan);

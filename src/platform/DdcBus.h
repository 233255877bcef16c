#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One I2C bus with a monitor's DDC/CI address (0x37) already selected: raw
// bytes out and in. Every call blocks until the bus answered.
class DdcBus {
public:
    virtual ~DdcBus() = default;
    virtual bool write(const QByteArray& bytes) = 0;
    // Exactly `length` bytes, or none.
    virtual std::optional<QByteArray> read(int length) = 0;
};

// A bus number ("i2c-N") opened as a DdcBus; null when it cannot be opened.
using DdcBusOpener = std::function<std::unique_ptr<DdcBus>(int busNumber)>;

// /dev/i2c-N with I2C_SLAVE 0x37; null when the device is missing or not ours
// to open (a user outside the "i2c" group), which counts as no DDC service.
std::unique_ptr<DdcBus> openI2cDevBus(int busNumber);

// A connected external DRM connector that has a DDC bus.
struct DdcConnector {
    // The connector's folder, e.g. "/sys/class/drm/card0-HDMI-A-1": its entry id.
    QString path;
    int busNumber = -1;
    // The sysfs "edid" file; empty when unreadable.
    QByteArray edid;
};

// The connectors under the DRM root (/sys/class/drm) whose "status" is
// "connected" and whose "ddc" link names an i2c-N bus, in name order; the
// built-in kinds (eDP, LVDS, DSI) are left out.
std::vector<DdcConnector> listDdcConnectors(const QString& drmRoot);

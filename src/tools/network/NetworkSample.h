#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// One interface at one moment.
struct NetworkInterfaceSnapshot {
    QString name;
    bool isUp = false;
    bool isRunning = false;
    bool isLoopback = false;
    bool isPointToPoint = false;
    uint64_t rxBytes = 0;
    uint64_t txBytes = 0;
    std::optional<QString> ipv4;
    // Backed by a device (wired, wireless, cellular) rather than made in software.
    bool isPhysical = false;
    // A tun/tap device, whatever its name.
    bool hasTunFlags = false;

    friend bool operator==(const NetworkInterfaceSnapshot&, const NetworkInterfaceSnapshot&) = default;
};

// The interface that carries the default route, and that route's gateway.
struct NetworkPrimaryInterface {
    std::optional<QString> name;
    std::optional<QString> router;

    friend bool operator==(const NetworkPrimaryInterface&, const NetworkPrimaryInterface&) = default;
};

// What one sampling pass hands to the GUI thread.
struct NetworkSample {
    double uploadBps = 0;
    double downloadBps = 0;
    bool isOnline = false;
    bool isVPNActive = false;
    QString interfaceLabel;
    std::optional<QString> localIP;
    std::optional<QString> gatewayIP;
    uint64_t sessionTxBytes = 0;
    uint64_t sessionRxBytes = 0;
    QList<double> uploadHistory;
    QList<double> downloadHistory;
};

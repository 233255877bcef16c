#pragma once

#include "tools/network/NetworkSample.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// One entry of the interface address list: an interface's flags and, for an
// IPv4 entry, its address in dotted form.
struct InterfaceAddressEntry {
    QString name;
    unsigned flags = 0;
    std::optional<QString> ipv4;
};

// Where the kernel's interface tables are read; tests point them at fake trees.
struct NetworkSystemPaths {
    QString sysClassNet = QStringLiteral("/sys/class/net");
    QString procNet = QStringLiteral("/proc/net");
};

// What a sampling pass reads the system through.
struct NetworkSystemSource {
    NetworkSystemPaths paths;
    std::function<QList<InterfaceAddressEntry>()> addresses = &readInterfaceAddressList;

    static QList<InterfaceAddressEntry> readInterfaceAddressList();
};

// Stateless readers of the interface tables and the rules over them.
namespace NetworkSystemSampler {

// Sorted by name; empty when the address list is empty.
QList<NetworkInterfaceSnapshot> readInterfaces(const NetworkSystemSource& source);
QList<NetworkInterfaceSnapshot> readInterfaces(const QList<InterfaceAddressEntry>& entries,
                                               const NetworkSystemPaths& paths);
// The interface and gateway of the lowest-metric default route, IPv4 first.
NetworkPrimaryInterface primaryInterface(const NetworkSystemPaths& paths);
// Physical interfaces when any is active, else the primary one when active.
QList<NetworkInterfaceSnapshot> countedInterfaces(const QList<NetworkInterfaceSnapshot>& interfaces,
                                                  const std::optional<QString>& primary);
bool isVPNActive(const QList<NetworkInterfaceSnapshot>& interfaces, const std::optional<QString>& primary);
// Device-backed interfaces to "Wi-Fi", "Cellular" or "Ethernet".
QHash<QString, QString> interfaceDisplayNames(const NetworkSystemPaths& paths);

} // namespace NetworkSystemSampler

#pragma once

#include "tools/network/NetworkSample.h"

#include <QByteArray>
#include <QByteArrayView>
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
    // The tables are this kernel's own, so its change messages say when to read
    // more than the counters (fake trees change without any).
    bool followsKernelChanges = false;

    static QList<InterfaceAddressEntry> readInterfaceAddressList();
    static NetworkSystemSource system() { return {.followsKernelChanges = true}; }
};

// Stateless readers of the interface tables and the rules over them.
namespace NetworkSystemSampler {

// Sorted by name; empty when the address list is empty.
QList<NetworkInterfaceSnapshot> readInterfaces(const NetworkSystemSource& source);
QList<NetworkInterfaceSnapshot> readInterfaces(const QList<InterfaceAddressEntry>& entries,
                                               const NetworkSystemPaths& paths);
// Sets the byte counters of the interfaces from the counter table
// (/proc/net/dev's text), zero for those it lacks; false when the table names
// an interface they lack.
bool updateCounters(QList<NetworkInterfaceSnapshot>& interfaces, QByteArrayView table);
// The interface and gateway of the lowest-metric default route, IPv4 first.
NetworkPrimaryInterface primaryInterface(const NetworkSystemPaths& paths);
// Physical interfaces when any is active, else the primary one when active.
QList<NetworkInterfaceSnapshot> countedInterfaces(const QList<NetworkInterfaceSnapshot>& interfaces,
                                                  const std::optional<QString>& primary);
bool isVPNActive(const QList<NetworkInterfaceSnapshot>& interfaces, const std::optional<QString>& primary);
// Device-backed interfaces to "Wi-Fi", "Cellular" or "Ethernet".
QHash<QString, QString> interfaceDisplayNames(const NetworkSystemPaths& paths);

} // namespace NetworkSystemSampler

// A kernel table read again and again through one open descriptor into one
// buffer: a /proc table is made afresh by every read from its start, and a
// pass that runs every second saves the opening and the copies.
class KernelTableReader {
public:
    explicit KernelTableReader(QString path) : path_(std::move(path)) {}
    ~KernelTableReader();
    KernelTableReader(const KernelTableReader&) = delete;
    KernelTableReader& operator=(const KernelTableReader&) = delete;

    // The whole table, valid until the next read; nothing when it cannot be read.
    std::optional<QByteArrayView> read();

private:
    QString path_;
    int fd_ = -1;
    QByteArray buffer_;
};

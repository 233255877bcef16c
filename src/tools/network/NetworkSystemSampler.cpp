/*
 * Reads the Linux interface list, sysfs and procfs to describe the network interfaces, find the
 * default route and decide which traffic counts. readInterfaces() merges the address entries by
 * name, adds what sysfs tells, and lets updateCounters() fill in the byte counts from the dev
 * table. The interface name found by primaryInterface() is the kind of value countedInterfaces()
 * and isVPNActive() take to judge those snapshots. updateCounters() also works alone on an
 * existing list, and its result tells whether the table named an interface the list lacks.
 * KernelTableReader keeps its descriptor and buffer between reads, while the sampler functions
 * hold no state.
 */
#include "tools/network/NetworkSystemSampler.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString interfaceFolder(const NetworkSystemPaths& paths, const QString& name)
{
    return paths.sysClassNet + QLatin1Char('/') + name;
}

// A kernel file read to its end (procfs and sysfs give no size): the route tables
// of a host with many routes run past any one buffer. Plain calls, as this runs
// every second.
std::optional<QByteArray> readSmallFile(const QString& path)
{
    // 4 MiB. A longer file is cut off near this size and still returned, not reported as a
    // failure.
    constexpr qsizetype kLimit = 4 << 20;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray data;
    char buffer[4096];
    while (data.size() < kLimit) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the call before it read anything, so it is simply repeated.
        if (count < 0 && errno == EINTR)
            continue;
        // Gives up the part already read, since a caller could not tell half a table from a whole
        // one.
        if (count < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (count == 0)
            break;
        data.append(buffer, count);
    }
    ::close(fd);
    return data;
}

bool pathExists(const QString& path) { return ::access(QFile::encodeName(path).constData(), F_OK) == 0; }

bool startsWithAny(const QString& name, std::initializer_list<QLatin1String> prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(), [&](QLatin1String prefix) { return name.startsWith(prefix); });
}

// Tests prefixes only, so "tun0" and "wg-home" both match. A tunnel named otherwise is recognised
// by its tun_flags file in isVPNActive().
bool isTunnelName(const QString& name)
{
    return startsWithAny(name, {QLatin1String("tun"), QLatin1String("tap"), QLatin1String("wg"), QLatin1String("ppp"),
                                QLatin1String("ipsec"), QLatin1String("vti")});
}

bool isLinkLocal(const QString& address) { return address.startsWith(QLatin1String("169.254.")); }

// /proc/net/route holds addresses as host-order hex of the network-order bytes.
std::optional<QString> routeAddress(const QByteArray& hex)
{
    bool ok = false;
    const uint32_t raw = hex.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    in_addr address{};
    // Stored without a byte swap. On a little-endian machine "0101A8C0" lands in memory as C0 A8
    // 01 01, which prints as 192.168.1.1.
    address.s_addr = raw;
    char text[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &address, text, sizeof text))
        return std::nullopt;
    return QString::fromLatin1(text);
}

// A default route with no gateway is valid, for instance on a point-to-point link. Among several
// routes the lowest metric wins.
struct DefaultRoute {
    QString interface;
    std::optional<QString> gateway;
    uint64_t metric = 0;
};

std::optional<DefaultRoute> ipv4DefaultRoute(const QString& procNet)
{
    const std::optional<QByteArray> table = readSmallFile(procNet + QStringLiteral("/route"));
    if (!table)
        return std::nullopt;
    std::optional<DefaultRoute> best;
    const QList<QByteArray> lines = table->split('\n');
    // Columns: Iface Destination Gateway Flags RefCnt Use Metric Mask ...
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        if (fields.size() < 8 || fields[1] != "00000000" || fields[7] != "00000000")
            continue;
        const uint flags = fields[3].toUInt(nullptr, 16);
        if (!(flags & 0x1)) // RTF_UP
            continue;
        // This table prints the metric in decimal; the IPv6 table prints it in hexadecimal, hence
        // the base 16 there.
        DefaultRoute route{QString::fromLatin1(fields[0]), std::nullopt, fields[6].toULongLong()};
        if (flags & 0x2) // RTF_GATEWAY
            route.gateway = routeAddress(fields[2]);
        // The strict comparison keeps the first of several routes with equal metrics.
        if (!best || route.metric < best->metric)
            best = route;
    }
    return best;
}

std::optional<QString> ipv6Text(const QByteArray& hex)
{
    const QByteArray bytes = QByteArray::fromHex(hex);
    // fromHex() skips characters that are not hex digits, so the length shows whether 32 real
    // digits were there. The bytes are already in network order.
    if (bytes.size() != 16)
        return std::nullopt;
    char text[INET6_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET6, bytes.constData(), text, sizeof text))
        return std::nullopt;
    return QString::fromLatin1(text);
}

std::optional<DefaultRoute> ipv6DefaultRoute(const QString& procNet)
{
    const std::optional<QByteArray> table = readSmallFile(procNet + QStringLiteral("/ipv6_route"));
    if (!table)
        return std::nullopt;
    std::optional<DefaultRoute> best;
    // Columns: dest destlen src srclen nexthop metric refcnt use flags iface
    const QByteArray any(32, '0');
    // Unlike the IPv4 table, this one has no heading, so the first line counts too.
    for (const QByteArray& line : table->split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 10 || fields[0] != any || fields[1] != "00")
            continue;
        const uint flags = fields[8].toUInt(nullptr, 16);
        if (!(flags & 0x1) || (flags & 0x200)) // up, and not a reject route
            continue;
        const QString interface = QString::fromLatin1(fields[9]);
        if (interface == QLatin1String("lo"))
            continue;
        DefaultRoute route{interface, std::nullopt, fields[5].toULongLong(nullptr, 16)};
        // An all-zero next hop means the destination is reached directly, so the gateway stays
        // empty.
        if (fields[4] != any)
            route.gateway = ipv6Text(fields[4]);
        if (!best || route.metric < best->metric)
            best = route;
    }
    return best;
}

} // namespace

// Yields one entry per address, so a name can occur several times. Entries without IPv4 are kept,
// so an interface that has no address still appears. On failure the list is empty.
QList<InterfaceAddressEntry> NetworkSystemSource::readInterfaceAddressList()
{
    QList<InterfaceAddressEntry> entries;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return entries;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_name)
            continue;
        InterfaceAddressEntry item{QString::fromLocal8Bit(entry->ifa_name), entry->ifa_flags, std::nullopt};
        // ifa_addr can be null for an interface without an address, so it is checked before its
        // family is read.
        if (entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET) {
            char text[INET_ADDRSTRLEN] = {};
            const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
            if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text))
                item.ipv4 = QString::fromLatin1(text);
        }
        entries.append(item);
    }
    freeifaddrs(list);
    return entries;
}

namespace NetworkSystemSampler {

QList<NetworkInterfaceSnapshot> readInterfaces(const NetworkSystemSource& source)
{
    return readInterfaces(source.addresses(), source.paths);
}

QList<NetworkInterfaceSnapshot> readInterfaces(const QList<InterfaceAddressEntry>& entries,
                                               const NetworkSystemPaths& paths)
{
    struct Accumulator {
        unsigned flags = 0;
        std::optional<QString> ipv4;
    };
    QHash<QString, Accumulator> byName;
    for (const InterfaceAddressEntry& entry : entries) {
        Accumulator& accumulator = byName[entry.name];
        accumulator.flags = entry.flags;
        // Loopback and link-local addresses are passed over without clearing an earlier usable
        // one. With several usable addresses the last one wins.
        if (entry.ipv4 && !isLinkLocal(*entry.ipv4) && !entry.ipv4->startsWith(QLatin1String("127.")))
            accumulator.ipv4 = entry.ipv4;
    }

    QList<NetworkInterfaceSnapshot> snapshots;
    for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
        const QString folder = interfaceFolder(paths, it.key());
        NetworkInterfaceSnapshot snapshot;
        snapshot.name = it.key();
        snapshot.isUp = it->flags & IFF_UP;
        snapshot.isRunning = it->flags & IFF_RUNNING;
        snapshot.isLoopback = it->flags & IFF_LOOPBACK;
        snapshot.isPointToPoint = it->flags & IFF_POINTOPOINT;
        snapshot.ipv4 = it->ipv4;
        // sysfs has a device entry for interfaces backed by hardware; bridges and other virtual
        // ones lack it.
        snapshot.isPhysical = pathExists(folder + QStringLiteral("/device"));
        snapshot.hasTunFlags = pathExists(folder + QStringLiteral("/tun_flags"));
        snapshots.append(snapshot);
    }
    // QHash has no stable order, so sorting by name gives the same sequence on each read.
    std::sort(snapshots.begin(), snapshots.end(),
              [](const NetworkInterfaceSnapshot& a, const NetworkInterfaceSnapshot& b) { return a.name < b.name; });
    if (const std::optional<QByteArray> table = readSmallFile(paths.procNet + QStringLiteral("/dev")))
        updateCounters(snapshots, *table);
    return snapshots;
}

bool updateCounters(QList<NetworkInterfaceSnapshot>& interfaces, QByteArrayView table)
{
    // Cleared first, so an interface that is no longer in the table shows 0 and not its previous
    // count.
    for (NetworkInterfaceSnapshot& snapshot : interfaces)
        snapshot.rxBytes = snapshot.txBytes = 0;
    qsizetype named = 0;
    qsizetype known = 0;
    while (!table.isEmpty()) {
        const qsizetype end = table.indexOf('\n');
        const QByteArrayView line = end < 0 ? table : table.first(end);
        table = end < 0 ? QByteArrayView() : table.sliced(end + 1);
        // "  eth0: rx_bytes rx_packets … (8 receive fields) tx_bytes …": names
        // hold no colon, the two heading lines have theirs after a bar or none.
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || line.first(colon).contains('|'))
            continue;
        // Nine numbers are enough: indexes 0 to 7 are the receive fields, so index 8 is the first
        // transmit field, its byte count.
        uint64_t fields[9];
        int count = 0;
        for (const char *at = line.data() + colon + 1, *stop = line.data() + line.size(); count < 9;) {
            while (at != stop && *at == ' ')
                ++at;
            if (at == stop || *at < '0' || *at > '9')
                break;
            uint64_t value = 0;
            for (; at != stop && *at >= '0' && *at <= '9'; ++at)
                value = value * 10 + uint64_t(*at - '0');
            fields[count++] = value;
        }
        // A line with too few numbers changes no counter and does not affect the result either.
        if (count < 9)
            continue;
        ++named;
        const QLatin1StringView name(line.first(colon).trimmed());
        for (NetworkInterfaceSnapshot& snapshot : interfaces) {
            if (snapshot.name == name) {
                snapshot.rxBytes = fields[0];
                snapshot.txBytes = fields[8];
                ++known;
                break;
            }
        }
    }
    // False means the table names an interface the list does not hold, so the list is out of date.
    // The reverse case, a listed interface absent from the table, does not make it false.
    return known == named;
}

NetworkPrimaryInterface primaryInterface(const NetworkSystemPaths& paths)
{
    std::optional<DefaultRoute> route = ipv4DefaultRoute(paths.procNet);
    // IPv6 is consulted only when there is no IPv4 default route; metrics are not compared between
    // the two.
    if (!route)
        route = ipv6DefaultRoute(paths.procNet);
    if (!route)
        return {};
    return {route->interface, route->gateway};
}

// With eth0 and tun0 both running only eth0 is returned; two running physical links are both
// returned. Without a physical one, the result is the primary interface if it is active, else
// nothing.
QList<NetworkInterfaceSnapshot> countedInterfaces(const QList<NetworkInterfaceSnapshot>& interfaces,
                                                  const std::optional<QString>& primary)
{
    QList<NetworkInterfaceSnapshot> active;
    for (const NetworkInterfaceSnapshot& snapshot : interfaces) {
        if (snapshot.isUp && snapshot.isRunning && !snapshot.isLoopback)
            active.append(snapshot);
    }
    QList<NetworkInterfaceSnapshot> physical;
    for (const NetworkInterfaceSnapshot& snapshot : active) {
        if (snapshot.isPhysical)
            physical.append(snapshot);
    }
    // A tunnel's traffic also crosses the physical link: count it only when it is all there is.
    if (!physical.isEmpty())
        return physical;
    if (primary) {
        for (const NetworkInterfaceSnapshot& snapshot : active) {
            if (snapshot.name == *primary)
                return {snapshot};
        }
    }
    return {};
}

// A default route through a tunnel is enough by itself. Otherwise a running tunnel counts when it
// has a usable IPv4 address, which also catches one that carries only part of the traffic and
// leaves out an idle device.
bool isVPNActive(const QList<NetworkInterfaceSnapshot>& interfaces, const std::optional<QString>& primary)
{
    if (primary) {
        if (isTunnelName(*primary))
            return true;
        for (const NetworkInterfaceSnapshot& snapshot : interfaces) {
            if (snapshot.name == *primary && snapshot.hasTunFlags)
                return true;
        }
    }
    return std::any_of(interfaces.begin(), interfaces.end(), [](const NetworkInterfaceSnapshot& snapshot) {
        return snapshot.isUp && snapshot.isRunning && (isTunnelName(snapshot.name) || snapshot.hasTunFlags)
            && snapshot.ipv4 && !isLinkLocal(*snapshot.ipv4);
    });
}

QHash<QString, QString> interfaceDisplayNames(const NetworkSystemPaths& paths)
{
    QHash<QString, QString> names;
    const QDir root(paths.sysClassNet);
    for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        const QString folder = root.filePath(name);
        // Virtual interfaces get no entry, so a lookup for them finds nothing.
        if (!pathExists(folder + QStringLiteral("/device")))
            continue;
        if (pathExists(folder + QStringLiteral("/wireless")) || pathExists(folder + QStringLiteral("/phy80211"))) {
            names.insert(name, QStringLiteral("Wi-Fi"));
            continue;
        }
        const std::optional<QByteArray> uevent = readSmallFile(folder + QStringLiteral("/uevent"));
        // Compares whole lines, so only this exact device type matches. A physical interface whose
        // uevent cannot be read ends up as Ethernet.
        const bool cellular = uevent && uevent->split('\n').contains("DEVTYPE=wwan");
        names.insert(name, cellular ? QStringLiteral("Cellular") : QStringLiteral("Ethernet"));
    }
    return names;
}

} // namespace NetworkSystemSampler

KernelTableReader::~KernelTableReader()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// The descriptor stays open, and pread() from offset 0 fetches the table afresh without a seek or
// a reopen.
std::optional<QByteArrayView> KernelTableReader::read()
{
    if (fd_ < 0)
        fd_ = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        return std::nullopt;
    if (buffer_.isEmpty())
        buffer_.resize(16 << 10);
    qsizetype size = 0;
    for (;;) {
        // A full buffer must grow before the next read: asking for zero bytes returns 0, which
        // would pass for the end of the file. It doubles from 16 KiB to at most 4 MiB and keeps
        // its size for later calls.
        if (size == buffer_.size()) {
            // Bounded as the full read is.
            if (buffer_.size() >= (4 << 20))
                break;
            buffer_.resize(buffer_.size() * 2);
        }
        const ssize_t count = ::pread(fd_, buffer_.data() + size, size_t(buffer_.size() - size), off_t(size));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            ::close(fd_);
            // Marks the descriptor as closed, so the next call opens the file again and the
            // destructor does not close it twice.
            fd_ = -1;
            return std::nullopt;
        }
        if (count == 0)
            break;
        size += count;
    }
    // The view points into buffer_, so it holds only until the next read() or the reader's
    // destruction. A caller that needs the data longer has to copy it.
    return QByteArrayView(buffer_.constData(), size);
}

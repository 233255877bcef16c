/*
 * Measures TCP traffic per process by joining two kernel views on the socket inode. tcpSockets
 * asks for the connection table over netlink and gets an inode and byte counters for each
 * connection; socketHolders walks /proc for the processes whose descriptors link to those inodes;
 * trafficSample combines both results. The two views are taken at different moments, so a
 * connection may have no holder by the time it is looked up. Descriptors are opened and closed
 * within each call, and only the receive buffer outlives it, one per thread.
 */
#include "tools/network/SocketDiagnostics.h"

#include <QSet>

#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace SocketDiagnostics {

namespace {

// Closes the descriptor on every return path; a negative value stands for a failed open and is
// left alone.
struct FdCloser {
    int fd;
    ~FdCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The kernel's TCP state numbers (include/net/tcp_states.h); <netinet/tcp.h>
// has them too but cannot be included beside <linux/tcp.h>.
enum TcpState : uint32_t { synReceived = 3, timeWait = 6, closed = 7, listening = 10 };
// The states `ss` shows by default: every connected one.
constexpr uint32_t connectedStates =
    ~((1u << listening) | (1u << closed) | (1u << timeWait) | (1u << synReceived));

// Sends one dump request; the answers come in messages of the request's type.
template <typename Request>
bool requestDump(int sock, uint16_t type, uint32_t sequence, const Request& request)
{
    // Header and payload must lie back to back in one datagram, and the empty initializer zeroes
    // every field not set below.
    struct {
        nlmsghdr header;
        Request request;
    } message{};
    message.header.nlmsg_len = sizeof(message);
    message.header.nlmsg_type = type;
    message.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    message.header.nlmsg_seq = sequence;
    message.request = request;
    // The port id stays zero, which addresses the kernel itself.
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    // True means only that the request was sent; a refusal arrives later as an NLMSG_ERROR message
    // in readDump.
    return ::sendto(sock, &message, sizeof(message), 0, reinterpret_cast<sockaddr*>(&kernel), sizeof(kernel)) >= 0;
}

// Appends one entry per connection until the kernel's closing message. On false, sockets may
// already hold part of the table, so the caller has to clear or discard it.
bool readDump(int sock, uint16_t type, uint32_t sequence, QList<TcpSocketCounters>& sockets)
{
    // Aligned because the message headers are read in place; static per thread, so the 32 KiB stay
    // off the stack and threads do not share them.
    alignas(nlmsghdr) static thread_local char buffer[32 * 1024];
    for (;;) {
        // Each recv takes one datagram, which can pack many messages, and a long dump spans
        // several datagrams; only NLMSG_DONE ends it.
        const ssize_t length = ::recv(sock, buffer, sizeof(buffer), 0);
        if (length < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (length == 0)
            return false;
        int remaining = int(length);
        for (auto* header = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(header, remaining);
             header = NLMSG_NEXT(header, remaining)) {
            // Skips leftovers of an earlier dump on the same socket. The combined dump uses
            // sequence 1 and the family dumps use AF_INET (2) and AF_INET6 (10), so they cannot be
            // confused.
            if (header->nlmsg_seq != sequence)
                continue;
            if (header->nlmsg_type == NLMSG_DONE)
                return true;
            if (header->nlmsg_type == NLMSG_ERROR)
                return false;
            // The length test also protects the subtraction below, which is unsigned and would
            // wrap on a message shorter than the fixed record.
            if (header->nlmsg_type != type || header->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg)))
                continue;
            const auto* diag = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
            // Inode 0 means no open file stands behind the connection, so no process could be
            // matched to it.
            if (diag->idiag_inode == 0)
                continue;
            TcpSocketCounters counters;
            counters.inode = diag->idiag_inode;
            int attributesLength = int(header->nlmsg_len - NLMSG_LENGTH(sizeof(inet_diag_msg)));
            for (auto* attribute = reinterpret_cast<rtattr*>(const_cast<inet_diag_msg*>(diag) + 1);
                 RTA_OK(attribute, attributesLength); attribute = RTA_NEXT(attribute, attributesLength)) {
                if (attribute->rta_type != INET_DIAG_INFO)
                    continue;
                // Older kernels send a shorter record: take what it holds.
                tcp_info info{};
                // The smaller of the two sizes is copied, so a longer record from a newer kernel
                // cannot overrun info, and a shorter one leaves its tail zero.
                std::memcpy(&info, RTA_DATA(attribute), std::min<size_t>(RTA_PAYLOAD(attribute), sizeof(info)));
                const size_t held = RTA_PAYLOAD(attribute);
                // A field counts only when the payload reaches its last byte.
                counters.bytesReceived = held >= offsetof(tcp_info, tcpi_bytes_received) + sizeof(info.tcpi_bytes_received)
                    ? info.tcpi_bytes_received
                    : 0;
                // Without a sent counter, the acknowledged bytes stand in; they trail the sent
                // bytes by whatever is still in flight. A record that ends right after
                // tcpi_bytes_received takes this path.
                counters.bytesSent = held >= offsetof(tcp_info, tcpi_bytes_sent) + sizeof(info.tcpi_bytes_sent)
                    ? info.tcpi_bytes_sent
                    : held >= offsetof(tcp_info, tcpi_bytes_acked) + sizeof(info.tcpi_bytes_acked) ? info.tcpi_bytes_acked
                                                                                                    : 0;
            }
            // A connection without an INET_DIAG_INFO attribute is kept too, with both counters
            // zero.
            sockets.append(counters);
        }
    }
}

// Both address families in one dump. The kernel walks its whole table of
// connections for each dump, and the per-family request needs one per family.
bool dumpBothFamilies(int sock, QList<TcpSocketCounters>& sockets)
{
    inet_diag_req request{};
    request.idiag_family = AF_UNSPEC;
    // Bit n selects state n: clearing bits 3, 6, 7 and 10 (together 0x4C8) leaves 0xFFFFFB37.
    request.idiag_states = connectedStates;
    // Extension numbers start at 1 but their bits at 0, hence the minus one: INET_DIAG_INFO is 2,
    // so bit 1 is set.
    request.idiag_ext = 1u << (INET_DIAG_INFO - 1);
    constexpr uint32_t sequence = 1;
    return requestDump(sock, TCPDIAG_GETSOCK, sequence, request) && readDump(sock, TCPDIAG_GETSOCK, sequence, sockets);
}

bool dumpFamily(int sock, uint8_t family, QList<TcpSocketCounters>& sockets)
{
    inet_diag_req_v2 request{};
    request.sdiag_family = family;
    request.sdiag_protocol = IPPROTO_TCP;
    request.idiag_states = connectedStates;
    request.idiag_ext = 1u << (INET_DIAG_INFO - 1);
    // The family number doubles as the sequence number, which keeps the answers of the two family
    // dumps apart.
    return requestDump(sock, SOCK_DIAG_BY_FAMILY, family, request)
        && readDump(sock, SOCK_DIAG_BY_FAMILY, family, sockets);
}

// "socket:[12345]" → 12345.
std::optional<uint64_t> socketInode(const char* target, ssize_t length)
{
    static constexpr char prefix[] = "socket:[";
    constexpr ssize_t prefixLength = sizeof(prefix) - 1;
    // readlinkat adds no terminating zero, so everything goes by length. The prefix has 8
    // characters, so the shortest match has 10: prefix, one digit and the bracket.
    if (length <= prefixLength + 1 || std::memcmp(target, prefix, prefixLength) != 0 || target[length - 1] != ']')
        return std::nullopt;
    uint64_t inode = 0;
    for (ssize_t i = prefixLength; i < length - 1; ++i) {
        if (target[i] < '0' || target[i] > '9')
            return std::nullopt;
        inode = inode * 10 + uint64_t(target[i] - '0');
    }
    return inode;
}

// Empty when the process has ended in the meantime or its name cannot be read; socketHolders then
// leaves the process out.
QString commandName(int procFd, const char* pid)
{
    char path[sizeof(dirent::d_name) + 8];
    std::snprintf(path, sizeof(path), "%s/comm", pid);
    const int fd = ::openat(procFd, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char name[64];
    const ssize_t length = ::read(fd, name, sizeof(name));
    ::close(fd);
    if (length <= 0)
        return {};
    const ssize_t end = name[length - 1] == '\n' ? length - 1 : length;
    return QString::fromUtf8(name, end);
}

} // namespace

std::optional<QList<TcpSocketCounters>> tcpSockets()
{
    const FdCloser sock{::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_SOCK_DIAG)};
    if (sock.fd < 0)
        return std::nullopt;
    QList<TcpSocketCounters> sockets;
    if (dumpBothFamilies(sock.fd, sockets))
        return sockets;
    // A kernel without the older request answers it with an error.
    sockets.clear();
    // Both families must answer: half a table would look like a drop in traffic.
    if (!dumpFamily(sock.fd, AF_INET, sockets) || !dumpFamily(sock.fd, AF_INET6, sockets))
        return std::nullopt;
    return sockets;
}

QHash<uint64_t, QList<NetworkChecks::SocketHolder>> socketHolders(const QList<uint64_t>& inodes)
{
    QHash<uint64_t, QList<NetworkChecks::SocketHolder>> holders;
    if (inodes.isEmpty())
        return holders;
    const QSet<uint64_t> wanted(inodes.cbegin(), inodes.cend());
    const int procFd = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (procFd < 0)
        return holders;
    // fdopendir takes over procFd on success, so closedir closes it and it stays usable for openat
    // while proc lives. On failure it is still ours to close.
    const std::unique_ptr<DIR, int (*)(DIR*)> proc(::fdopendir(procFd), ::closedir);
    if (!proc) {
        ::close(procFd);
        return holders;
    }
    char target[64];
    while (const dirent* process = ::readdir(proc.get())) {
        // Only process directories have names that start with a digit.
        if (process->d_name[0] < '1' || process->d_name[0] > '9')
            continue;
        char path[sizeof(dirent::d_name) + 8];
        std::snprintf(path, sizeof(path), "%s/fd", process->d_name);
        const int fdsFd = ::openat(procFd, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fdsFd < 0)
            continue;
        const std::unique_ptr<DIR, int (*)(DIR*)> fds(::fdopendir(fdsFd), ::closedir);
        if (!fds) {
            ::close(fdsFd);
            continue;
        }
        QString name;
        bool named = false;
        const qint64 pid = std::strtoll(process->d_name, nullptr, 10);
        while (const dirent* entry = ::readdir(fds.get())) {
            if (entry->d_name[0] == '.')
                continue;
            // A socket link is at most 29 characters, even with a 20-digit inode, so 64 bytes hold
            // it; a longer path is cut short, which does no harm because it is no socket.
            const ssize_t length = ::readlinkat(fdsFd, entry->d_name, target, sizeof(target));
            const std::optional<uint64_t> inode = length > 0 ? socketInode(target, length) : std::nullopt;
            if (!inode || !wanted.contains(*inode))
                continue;
            // The name is read once per process, and only after a wanted socket turns up, which
            // spares a file read for all the others.
            if (!named) {
                name = commandName(procFd, process->d_name);
                named = true;
            }
            if (name.isEmpty())
                break;
            QList<NetworkChecks::SocketHolder>& list = holders[*inode];
            const NetworkChecks::SocketHolder holder{name, pid};
            // Duplicated descriptors of one process lead to the same inode, and a second entry
            // would list the process twice.
            if (!list.contains(holder))
                list.append(holder);
        }
    }
    return holders;
}

NetworkTrafficSample trafficSample(const QList<TcpSocketCounters>& sockets,
                                   const QHash<uint64_t, QList<NetworkChecks::SocketHolder>>& holders)
{
    NetworkTrafficSample sample;
    // value() gives an empty list for an inode without holders, so such a socket is still passed
    // on.
    for (const TcpSocketCounters& socket : sockets)
        NetworkChecks::addSocketTraffic(sample, holders.value(socket.inode), socket.bytesReceived, socket.bytesSent);
    return sample;
}

} // namespace SocketDiagnostics

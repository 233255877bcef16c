#pragma once

#include "tools/network/NetworkChecks.h"

#include <QHash>
#include <QList>

#include <cstdint>
#include <optional>

// The kernel's own view of the TCP sockets (sock_diag over netlink) and the
// processes holding them (their /proc fd tables): what `ss -t -i -p` prints,
// read in process, without a program started per sample.
namespace SocketDiagnostics {

struct TcpSocketCounters {
    uint64_t inode = 0;
    uint64_t bytesSent = 0;
    uint64_t bytesReceived = 0;
};

// The connected TCP sockets of both address families with their byte
// counters; nothing when the kernel refuses the dump.
std::optional<QList<TcpSocketCounters>> tcpSockets();

// The processes whose open files include the given socket inodes, each once
// per socket, by the kernel's command name. Processes whose fd table cannot
// be read (other users' without privileges) hold nothing.
QHash<uint64_t, QList<NetworkChecks::SocketHolder>> socketHolders(const QList<uint64_t>& inodes);

// One sample in the form the `ss` reader gives.
NetworkTrafficSample trafficSample(const QList<TcpSocketCounters>& sockets,
                                   const QHash<uint64_t, QList<NetworkChecks::SocketHolder>>& holders);

} // namespace SocketDiagnostics

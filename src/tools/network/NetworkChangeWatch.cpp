#include "tools/network/NetworkChangeWatch.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <cerrno>
#include <unistd.h>

NetworkChangeWatch::NetworkChangeWatch()
{
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (fd < 0)
        return;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    // Links (added, removed, up, down, carrier), IPv4 addresses and both
    // families' routes: everything a pass reads besides the byte counters.
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

NetworkChangeWatch::~NetworkChangeWatch()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool NetworkChangeWatch::changedSinceLastAsk()
{
    bool changed = !asked_ || fd_ < 0;
    asked_ = true;
    if (fd_ < 0)
        return true;
    // Only that something came matters, so each message is read into a small
    // buffer and cut short.
    char buffer[256];
    for (;;) {
        const ssize_t count = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT | MSG_TRUNC);
        if (count >= 0) {
            changed = true;
            continue;
        }
        if (errno == EINTR)
            continue;
        // ENOBUFS: the queue overflowed and messages were dropped.
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            changed = true;
        return changed;
    }
}

// Moves traffic over a loopback TCP connection of its own for a while, so a
// scan of the sockets finds this process busy: it listens, connects to itself
// and sends from one end to the other.
//
//   brimora-tcp-sender SECONDS
//
// Prints "ready" once connected and "done" at the end.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 6;
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(listener, 1) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 1;
    const int sender = ::socket(AF_INET, SOCK_STREAM, 0);
    if (sender < 0 || ::connect(sender, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return 1;
    const int receiver = ::accept(listener, nullptr, nullptr);
    if (receiver < 0)
        return 1;
    std::thread drain([receiver] {
        char buffer[65536];
        while (::read(receiver, buffer, sizeof buffer) > 0) {
        }
    });
    std::puts("ready");
    std::fflush(stdout);
    static char chunk[16384] = {};
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (::write(sender, chunk, sizeof chunk) < 0)
            return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::shutdown(sender, SHUT_WR);
    drain.join();
    std::puts("done");
    return 0;
}

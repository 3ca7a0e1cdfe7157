/*
 * Reads the local or the remote address of a socket with getsockname or getpeername, and turns it
 * into address text and a port in host byte order.
 */
#include "services/SocketEnds.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

bool SocketEnd(int fd, bool peer, std::string& address, int& port)
{
    // sockaddr_storage can hold either family's address.
    sockaddr_storage storage {};
    socklen_t length = sizeof storage;
    auto* sa = reinterpret_cast<sockaddr*>(&storage);
    if ((peer ? getpeername(fd, sa, &length) : getsockname(fd, sa, &length)) != 0)
        return false;
    // A buffer sized for IPv6 text also fits any IPv4 text.
    char text[INET6_ADDRSTRLEN] = {};
    if (storage.ss_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(&storage);
        inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        port = ntohs(in->sin_port);
    } else if (storage.ss_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&storage);
        inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
        port = ntohs(in6->sin6_port);
    } else {
        return false;
    }
    // On any false return, address is left as it was.
    address = text;
    return true;
}

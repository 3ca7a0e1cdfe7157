#pragma once
// The two ends of a TCP socket, as the address text and port the access log and
// the requests carry.

#include <string>

// One end of a socket: the peer's (peer true) or our own. False when the socket
// has no such end or is not IPv4 or IPv6.
bool SocketEnd(int fd, bool peer, std::string& address, int& port);

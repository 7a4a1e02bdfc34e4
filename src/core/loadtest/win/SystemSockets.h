#pragma once
// The socket-address calls (getaddrinfo, inet_ntop, inet_pton) on Windows,
// from Winsock: libcurl's global initialisation has started it before any
// lookup. CMake puts this folder or ../posix on the include path.

#include <winsock2.h>
#include <ws2tcpip.h>

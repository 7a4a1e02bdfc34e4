#pragma once
// The socket-address calls (getaddrinfo, inet_ntop, inet_pton) on a POSIX
// system. CMake puts this folder or ../win on the include path.

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

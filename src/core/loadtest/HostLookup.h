#pragma once
// The system's part of a host lookup, for HostResolver: the same socket
// address calls on both systems, from the POSIX headers
// (HostLookup_posix.cpp) or from Winsock (HostLookup_win.cpp, started by
// libcurl's global initialisation before any lookup). SystemHostLookup
// (HostResolver.h) is defined there too.

#include <QByteArray>
#include <QString>

// Whether `host` is a numeric IPv4 or IPv6 address (without brackets).
bool IsNumericAddress(const QByteArray& host);

// The message of a host that does not resolve.
QString ResolveFailure(const QByteArray& host, const QString& reason);

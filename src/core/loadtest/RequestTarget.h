#pragma once
// What a load-test request puts on the wire besides its body, in one place
// for the plain client and the locustfile: the request target and Host
// header of a URL as libcurl sends them, and the engine's header lines.

#include <QByteArray>
#include <QString>

// The engine's request headers (set on every worker's client).
inline constexpr char kFormContentType[] = "application/x-www-form-urlencoded";
inline constexpr char kEngineAcceptValue[] = "UTF-8"; // Accept-Charset, -Encoding and -Language

// The header lines after the request line and Host, in libcurl's order
// (User-Agent, Accept, then the set ones; an empty value is left out), each
// ending in CR LF, without Content-Length.
QByteArray RequestHeaderLines(const QByteArray& contentType, const QByteArray& acceptCharset,
                              const QByteArray& acceptEncoding, const QByteArray& acceptLanguage);
// RequestHeaderLines with the engine's values.
QByteArray EngineHeaderLines();

// A URL as libcurl's parser reads it. `Path` is the request target: the path
// with blanks and bytes beyond ASCII percent-encoded (as libcurl encodes the
// path it sends), "/" when empty, then "?" and the query as given.
struct TRequestTarget {
    bool Valid = false;    // parsed, with a host and a port from 1 to 65535
    QByteArray Scheme;     // lower case
    QByteArray Host;       // as in the URL (an IPv6 address in brackets)
    QByteArray HostName;   // for messages and look-ups: without brackets
    QByteArray HostHeader; // Host, with ":port" unless the port is 80
    int Port = 0;
    QByteArray Path;
    bool HasUser = false; // a user name, password or login options in the URL
};
TRequestTarget RequestTargetOf(const QString& url);

#pragma once
// The host of a run's URL, looked up once when the run starts: every worker
// connects to the addresses found then instead of asking the resolver again
// (thousands of lookups at once cost more than the requests themselves, and
// a host that does not resolve fails the run before any worker starts).

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// The addresses of one host and port. Empty (`Host` empty) when there is
// nothing to look up: the URL names an address, or it is not an http(s) URL
// the client could use, which each request then reports as before.
struct TResolvedHost {
    QByteArray Host;             // as in the URL, without IPv6 brackets
    int Port = 0;                // the URL's port or the scheme's default
    QList<QByteArray> Addresses; // numeric ("127.0.0.1", "::1"), the resolver's order

    bool IsEmpty() const { return Host.isEmpty(); }
};

// Looks up `host` for a stream connection to `port`: numeric addresses in
// the resolver's order. Throws AppError with the resolver's reason when the
// host has no address.
using THostLookup = std::function<QList<QByteArray>(const QByteArray& host, int port)>;

// The system resolver (getaddrinfo). Blocks for as long as it takes, so the
// desktop program calls it off the user-interface thread.
QList<QByteArray> SystemHostLookup(const QByteArray& host, int port);

// Why the workers could not use `url`, or empty text when they can: the URL
// is read as the HTTP client reads it (a missing scheme means http), and
// only http and https are served. The text names the URL and the reason,
// e.g. a port outside 0-65535. Checked before any worker starts.
QString UrlProblem(const QString& url);

// Resolves the host of `url` with `lookup`. Throws AppError ("无法解析主机
// …") when the host does not resolve.
TResolvedHost ResolveUrlHost(const QString& url, const THostLookup& lookup = SystemHostLookup);

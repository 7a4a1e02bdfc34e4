#include "HostLookup.h"

#include "HostResolver.h"
#include "core/base/AppError.h"

#include <SystemSockets.h>

#include <memory>

namespace {

QByteArray AddressText(const sockaddr* address)
{
    char text[INET6_ADDRSTRLEN] = {0};
    const void* raw = nullptr;
    if (address->sa_family == AF_INET)
        raw = &reinterpret_cast<const sockaddr_in*>(address)->sin_addr;
    else if (address->sa_family == AF_INET6)
        raw = &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
    if (!raw || !inet_ntop(address->sa_family, raw, text, sizeof text))
        return {};
    return QByteArray(text);
}

} // namespace

bool IsNumericAddress(const QByteArray& host)
{
    unsigned char buffer[sizeof(in6_addr)];
    return inet_pton(AF_INET, host.constData(), buffer) == 1 || inet_pton(AF_INET6, host.constData(), buffer) == 1;
}

QList<QByteArray> SystemHostLookup(const QByteArray& host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &found);
    if (rc != 0)
        throw AppError(ResolveFailure(host, QString::fromLocal8Bit(gai_strerror(rc))));
    std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> guard(found, freeaddrinfo);
    QList<QByteArray> addresses;
    for (const addrinfo* a = found; a; a = a->ai_next) {
        const QByteArray text = AddressText(a->ai_addr);
        if (!text.isEmpty() && !addresses.contains(text))
            addresses << text;
    }
    if (addresses.isEmpty())
        throw AppError(ResolveFailure(host, QStringLiteral("没有可用的地址")));
    return addresses;
}

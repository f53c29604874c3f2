/*
 * Decides whether a host name or address refers to this machine, trying the cheap name comparisons
 * before walking the network interfaces.
 */
#include "platform/Host.h"

#include <QSysInfo>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

namespace abarrix::platform {

QString computerName()
{
    // The name is capped at 256 characters.
    return QSysInfo::machineHostName().left(256);
}

namespace {

bool isOwnAddress(const QString& host)
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    bool found = false;
    for (const ifaddrs* a = list; a && !found; a = a->ifa_next) {
        if (!a->ifa_addr)
            continue;
        char text[INET6_ADDRSTRLEN] = {};
        const int family = a->ifa_addr->sa_family;
        if (family == AF_INET)
            ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text);
        else if (family == AF_INET6)
            ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a->ifa_addr)->sin6_addr, text, sizeof text);
        // Only IPv4 and IPv6 entries fill text, so other families leave it empty and never match.
        // The comparison uses the text inet_ntop produces, ignoring case.
        found = text[0] && host.compare(QLatin1String(text), Qt::CaseInsensitive) == 0;
    }
    ::freeifaddrs(list);
    return found;
}

}  // namespace

bool isThisComputer(const QString& host)
{
    const QString h = host.trimmed();
    // A blank host, after trimming, counts as this computer.
    return h.isEmpty() || h.compare(computerName(), Qt::CaseInsensitive) == 0
        || h.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || isOwnAddress(h);
}

}  // namespace abarrix::platform

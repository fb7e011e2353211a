/*
 * Walks the system's interface list and stops at the first entry that is up, running, not loopback
 * and carries an IPv4 or IPv6 address; a failed query counts as unreachable.
 */
#include "platform/sdl/DesktopNetwork.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

bool DesktopNetwork::IsReachable() const {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return false;
    bool reachable = false;
    for (const ifaddrs* at = interfaces; at && !reachable; at = at->ifa_next) {
        // An interface without an address is listed with a null pointer.
        if (!at->ifa_addr) continue;
        const int family = at->ifa_addr->sa_family;
        const bool up = (at->ifa_flags & IFF_UP) && (at->ifa_flags & IFF_RUNNING);
        reachable = up && !(at->ifa_flags & IFF_LOOPBACK) && (family == AF_INET || family == AF_INET6);
    }
    freeifaddrs(interfaces);
    return reachable;
}

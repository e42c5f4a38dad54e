/*
 * Walks the interface list for a usable address unless an override is set, which is handed back
 * unchecked. The mutex guards the override only and is not held during the walk.
 */
#include "platform/services/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <mutex>

namespace platform {

namespace {

std::mutex g_lock;
std::optional<std::string> g_override;

}  // namespace

std::optional<std::string> reachabilityKind() {
    {
        std::lock_guard<std::mutex> hold(g_lock);
        if (g_override)
            return g_override;
    }
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return std::nullopt;
    bool up = false;
    for (ifaddrs const* entry = list; entry && !up; entry = entry->ifa_next) {
        if (!entry->ifa_addr || (entry->ifa_flags & IFF_LOOPBACK) || !(entry->ifa_flags & IFF_UP))
            continue;
        int const family = entry->ifa_addr->sa_family;
        // Only IPv4 and IPv6 count, so an interface with just a link-layer entry leaves the answer
        // at "N". The first match ends the loop.
        up = family == AF_INET || family == AF_INET6;
    }
    freeifaddrs(list);
    return std::string(up ? "W" : "N");
}

void setReachabilityOverride(std::optional<std::string> kind) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_override = std::move(kind);
}

}  // namespace platform

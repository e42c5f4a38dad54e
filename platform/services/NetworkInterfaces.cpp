/*
 * Lists the link-layer entries with their addresses, either from a list set by a test or from
 * getifaddrs. The search for one address filters that same list, so an override reaches both
 * queries. The override sits behind one mutex, which is released before the system is asked.
 */
#include "platform/services/NetworkInterfaces.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>

#include <mutex>

namespace platform {

namespace {

struct Override {
    std::mutex lock;
    // Kept apart from entries, because an active override without a list is itself an answer: the
    // list cannot be read.
    bool active = false;
    std::optional<std::vector<InterfaceEntry>> entries;
};

Override& overrideState() {
    static Override state;
    return state;
}

}  // namespace

std::optional<std::vector<InterfaceEntry>> linkLayerInterfaces() {
    {
        Override& state = overrideState();
        std::lock_guard<std::mutex> hold(state.lock);
        if (state.active)
            return state.entries;
    }
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return std::nullopt;
    std::vector<InterfaceEntry> entries;
    for (ifaddrs const* entry = list; entry; entry = entry->ifa_next) {
        // An entry may carry no address, so the pointer is tested before its family is read.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET || !entry->ifa_name)
            continue;
        auto const* link = reinterpret_cast<sockaddr_ll const*>(entry->ifa_addr);
        // sll_addr has room for 8 bytes. An entry that reports more, say 20, is kept with an empty
        // address instead of reading past the array.
        size_t const length = link->sll_halen <= sizeof link->sll_addr ? link->sll_halen : 0;
        // Name and bytes are copied here, since freeifaddrs releases what they point to.
        entries.push_back({entry->ifa_name, {link->sll_addr, link->sll_addr + length}});
    }
    ::freeifaddrs(list);
    return entries;
}

std::optional<HardwareAddress> hardwareAddressOf(std::string const& interfaceName) {
    std::optional<std::vector<InterfaceEntry>> const entries = linkLayerInterfaces();
    if (!entries)
        return std::nullopt;
    for (InterfaceEntry const& entry : *entries) {
        // The fixed array takes exactly 6 bytes. An entry of another length is passed over, and a
        // later one of the same name can still match.
        if (entry.name != interfaceName || entry.address.size() != 6)
            continue;
        HardwareAddress address{};
        std::copy(entry.address.begin(), entry.address.end(), address.begin());
        return address;
    }
    return std::nullopt;
}

void setInterfaceListOverride(std::optional<std::vector<InterfaceEntry>> entries) {
    Override& state = overrideState();
    std::lock_guard<std::mutex> hold(state.lock);
    state.active = true;
    state.entries = std::move(entries);
}

void clearInterfaceListOverride() {
    Override& state = overrideState();
    std::lock_guard<std::mutex> hold(state.lock);
    state.active = false;
    state.entries.reset();
}

}  // namespace platform

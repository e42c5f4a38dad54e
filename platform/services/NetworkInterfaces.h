// Stands in for the device's interface-address list as far as the screens ask it: the
// link-layer (hardware) address of one named interface, read with getifaddrs. A test may set
// the list instead.
// Limits: link-layer entries only; Linux names its interfaces otherwise than the device
// ("eth0", "enp3s0"), so a name the device uses is often absent here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

using HardwareAddress = std::array<uint8_t, 6>;

// One link-layer entry of the list.
struct InterfaceEntry {
    std::string name;
    std::vector<uint8_t> address;  // the hardware address as the entry gives it
};

// The list's link-layer entries; nothing when the list cannot be read.
std::optional<std::vector<InterfaceEntry>> linkLayerInterfaces();

// The 6-byte hardware address of the interface; nothing when the list cannot be read or has
// no such entry of that length.
std::optional<HardwareAddress> hardwareAddressOf(std::string const& interfaceName);

// Makes every later query answer this list (nothing: the list cannot be read); clear to go
// back to the machine's.
void setInterfaceListOverride(std::optional<std::vector<InterfaceEntry>> entries);
void clearInterfaceListOverride();

}  // namespace platform

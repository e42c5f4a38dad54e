// Stands in for the device object's identity and descriptions: the device identifier is a
// random id made once and kept in an owner-only file beside the user defaults (nothing of
// the machine's own hardware ids is read); model, name and system come from uname, the
// system version from foundation/SystemVersion.h.
// Limits: the identifier is a credential (it signs the player in): never log or show it.
#pragma once

#include <string>

namespace platform {

// The identifier kept in the folder of the standard user defaults, so a run's --defaults
// gives it its own device. 32 upper-case hexadecimal digits; empty when it cannot be kept.
std::string deviceIdentifier();
// The identifier kept in that folder, made on first use; one test can play two devices.
std::string deviceIdentifier(std::string const& folder);

// A fresh random id of 32 upper-case hexadecimal digits (128 bits); empty when the system has
// no randomness to give.
std::string newRandomIdentifier();

// The machine identifier the device reports as "hw.machine" ("x86_64" here).
std::string machineModel();
// The device's name (the host name).
std::string deviceName();
// The operating system's name ("Linux").
std::string systemName();

}  // namespace platform

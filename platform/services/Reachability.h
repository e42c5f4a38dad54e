// Stands in for the device's network reachability: "W" while a network interface other than
// loopback is up and has an address, else "N"; a run (--reachability) or a test may set the
// answer instead.
// Limits: no cellular kind ("G") exists here; a link that is up but routes nowhere still
// counts as reachable.
#pragma once

#include <optional>
#include <string>

namespace platform {

// "W" or "N"; nothing when the interfaces cannot be read.
std::optional<std::string> reachabilityKind();

// Makes every later query answer kind ("W", "G" or "N"; any thread); nothing goes back to
// the interfaces.
void setReachabilityOverride(std::optional<std::string> kind);

}  // namespace platform

// Stands in for the device's hand-off of a URL to the system browser: http and https URLs
// go to xdg-open, started with an argument list (never through a shell), not waited for.
// Limits: every other scheme is refused; whether a browser appears is up to the desktop.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// An http or https URL with a host and no spaces or control characters.
bool isBrowsableUrl(std::string_view url);

// False when the URL is refused or the opener could not be started.
bool openUrl(std::string const& url);

// Starts a program from its argument list; tests install one that records it. An empty
// launcher restores the real one.
using ProgramLauncher = std::function<bool(std::vector<std::string> const& argv)>;
void setProgramLauncher(ProgramLauncher launcher);

}  // namespace platform

// Stands in for the device's launch parameters: what a run of the program is told on its
// command line (headless or windowed, frames to render, screenshot, script, folders, the music
// folder, a notification to launch from).
// Limits: options only in the "--name value" form; no option reads a shell.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct CommandLine {
    bool headless = false;
    // Frames to render before the run ends; none means until closed or scripted to end.
    std::optional<int> frames;
    std::string screenshot;
    std::string script;
    std::string bundle;
    std::string documents;
    std::string caches;
    std::string defaults;
    // The music folder the music picker lists (else the XDG one).
    std::string music;
    // The free bytes the documents file system reports, instead of its real figure.
    std::optional<uint64_t> freeSpace;
    // The network reachability ("W" or "N") the services report, instead of the interfaces'.
    std::optional<std::string> reachability;
    // "key=value" pairs of the notification the application is launched from.
    std::vector<std::string> push;
    bool help = false;
};

// Nothing, with the reason in error, for an unknown option or a missing or bad value.
std::optional<CommandLine> parseCommandLine(std::vector<std::string> const& arguments,
                                            std::string& error);

std::string usage(std::string const& program);

}  // namespace platform

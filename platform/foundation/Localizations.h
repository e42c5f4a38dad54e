// Stands in for the device's list of the main bundle's localizations: the language folders
// ("<name>.lproj") of the bundle's "res" folder, the development region of the Info.plist
// ("CFBundleDevelopmentRegion") first when the bundle has its folder, then the others sorted
// by name so every run lists them alike.
// Limits: read from the folder each call; no localizations declared only in the Info.plist.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The localization names ("en", "de"), each once; empty without a bundle or language folders.
std::vector<std::string> bundleLocalizations();

}  // namespace platform

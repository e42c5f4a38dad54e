/*
 * Scans the bundle's "res" folder for language directories and turns their names into a list with
 * a fixed order. The directory gives entries in no promised order, so the names are sorted first,
 * and then the development region is moved to the front.
 */
#include "platform/foundation/Localizations.h"

#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Paths.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace platform {

std::vector<std::string> bundleLocalizations() {
    std::string const bundle = folders().bundle;
    if (bundle.empty())
        return {};
    constexpr std::string_view SUFFIX = ".lproj";
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator entries(joinPath(bundle, "res"), error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        std::string const name = entries->path().filename().string();
        // A bare ".lproj" is skipped too, since it would give an empty name.
        if (name.size() <= SUFFIX.size() || !name.ends_with(SUFFIX) ||
            !entries->is_directory(error)) {
            continue;
        }
        names.push_back(name.substr(0, name.size() - SUFFIX.size()));
    }
    std::sort(names.begin(), names.end());
    std::optional<Value> const region = bundleInfoValue("CFBundleDevelopmentRegion");
    std::optional<std::string> const first = region ? region->toText() : std::nullopt;
    if (first) {
        auto const found = std::find(names.begin(), names.end(), *first);
        // Rotating keeps the others sorted: with "en" found in de, en, fr the list becomes en, de,
        // fr.
        if (found != names.end())
            std::rotate(names.begin(), found, found + 1);
    }
    return names;
}

}  // namespace platform

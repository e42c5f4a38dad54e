// Language files of the social texts written into a test's bundle folder, and the shared
// string manager made to read them again (it keeps its texts while the language stays).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testsupport {

using LanguageTexts = std::vector<std::pair<std::string, std::string>>;

// Writes "<resource>.plist" (e.g. "French Text") at the top of the bundle folder.
void writeLanguageFile(std::string const& bundleFolder, std::string_view resource,
                       LanguageTexts const& texts);

// The shared string manager drops its texts and loads the SDK core's language afresh.
void reloadSharedTexts();

}  // namespace testsupport

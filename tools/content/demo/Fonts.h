// The bundle's fonts: content/demo/fonts.json lists the font table's entries (written as
// "fonts.bin", resource 228) and the TrueType files they name, which are copied into the
// bundle from the installed Debian font packages (the project ships no font files).
#pragma once

#include "content/BundleBuilder.h"
#include "content/FontTableWriter.h"

#include <string>
#include <vector>

namespace content::demo {

void writeFonts(BundleBuilder& bundle);

// The font table's entries from the JSON text; errors go to the bundle.
std::vector<FontEntry> readFontEntries(BundleBuilder& bundle, std::string const& json);

}  // namespace content::demo

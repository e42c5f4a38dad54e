// The bundle's texts: content/demo/strings/<locale>.json, one object per locale keyed by the
// names of the game's text ids (src/common/text/StringIdList.inl), become that locale's
// "res/<locale>.lproj/strings_hdr.bin" and "strings_generic.bin". A name the list does not
// know, or a listed name a locale lacks, is an error.
#pragma once

#include "content/BundleBuilder.h"

#include <map>
#include <string>

namespace content::demo {

void writeStrings(BundleBuilder& bundle);

// One locale's texts by id, checked against the id list; errors go to the bundle.
std::map<int, std::string> readLocaleTexts(BundleBuilder& bundle, std::string const& locale,
                                           std::string const& json);

}  // namespace content::demo

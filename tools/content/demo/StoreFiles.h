// The store's bundle files: "storeconfig.plist" naming its four UTF-16 JSON files (error
// texts, texts and image names by language, the help page by language), from the readable
// source content/demo/store.json, and the store's pictures (bars, panels, dividers, category
// buttons, badges, the progress bar and the keyed buttons), drawn here since they are shapes
// and block letters only.
#pragma once

#include "content/BundleBuilder.h"

namespace content::demo {

void writeStoreFiles(BundleBuilder& bundle);

}  // namespace content::demo

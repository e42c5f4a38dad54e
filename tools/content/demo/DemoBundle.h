// The demo bundle: one part per data format, each reading its readable sources (content/demo)
// and writing its files through the bundle builder. skyvault-content runs every part in order.
#pragma once

#include "content/BundleBuilder.h"

#include <span>
#include <string_view>

namespace content::demo {

struct BundlePart {
    std::string_view name;
    void (*build)(BundleBuilder& bundle);
};

// Every part of the demo bundle, in the order they are built.
std::span<BundlePart const> bundleParts();

// Runs every part; false when any recorded an error.
bool buildDemoBundle(BundleBuilder& bundle);

}  // namespace content::demo

// The bundle's empty tracking database, "trackingdb.sqlite", which the SDK copies into the
// caches folder on first use.
#pragma once

#include "content/BundleBuilder.h"

namespace content::demo {

void writeTrackingTable(BundleBuilder& bundle);

}  // namespace content::demo

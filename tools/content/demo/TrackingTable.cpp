/*
 * Stores a newly made tracking database in the bundle; an empty result is recorded as an error and
 * nothing is written.
 */
#include "content/demo/TrackingTable.h"

#include "content/TrackingDbWriter.h"

namespace content::demo {

void writeTrackingTable(BundleBuilder& bundle) {
    std::vector<uint8_t> const bytes = trackingDatabase();
    if (bytes.empty()) {
        bundle.error("cannot make the tracking database");
        return;
    }
    bundle.writeFile("trackingdb.sqlite", bytes);
}

}  // namespace content::demo

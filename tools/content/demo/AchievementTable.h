// The demo's achievement table "achievement_data.bin" (resource 181), from
// content/demo/achievements.json: at least one achievement of every kind, with the ones the
// game addresses by index (3, 6 and 25) in their places.
#pragma once

#include "content/BundleBuilder.h"

namespace content::demo {

void writeAchievementTable(BundleBuilder& bundle);

}  // namespace content::demo

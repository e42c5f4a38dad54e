// The social UI root's pictures: the backgrounds behind its screens in each layout (the phone's
// portrait and landscape ones, the tablet's dimming layer in both orientations and its panel)
// and the tablet's header bar, plus the floating logo button that opens the social UI from the
// game. Drawn with the social drawing kit.
#pragma once

#include "content/BundleBuilder.h"

namespace content::demo::social {

void writeSocialRootPictures(BundleBuilder& bundle);

}  // namespace content::demo::social

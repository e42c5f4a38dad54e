// The profile headers' pictures: the large "default_avatar.png" a header shows before the
// player's own picture loads, the layout switch's expand and fold marks, and the edit button's
// faces.
#pragma once

#include "content/BundleBuilder.h"

namespace content::demo::social {

void writeSocialProfileRowPictures(BundleBuilder& bundle);

}  // namespace content::demo::social

// The profile tiles' pictures: the picked avatar's frame, the game button's faces and the
// catalogue's own tile, "more_games.png".
#pragma once

#include "content/BundleBuilder.h"

namespace content::demo::social {

void writeSocialTilePictures(BundleBuilder& bundle);

}  // namespace content::demo::social

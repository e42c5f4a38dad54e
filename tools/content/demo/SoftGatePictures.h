// The sign-in invitation's pictures: the black background and, for each of the game's
// languages, the foreground with the Close and Join marks where the invitation's touch areas
// are. Drawn here, since they are shapes only.
#pragma once

#include "content/BundleBuilder.h"

namespace content::demo {

void writeSoftGatePictures(BundleBuilder& bundle);

}  // namespace content::demo

// The pictures of the social screens' error and loading popups: the error popup's panel, its
// error mark, its button faces and the close mark both popups share, and the loading popup's
// panel in three slices (top, a middle that stretches with its texts, bottom).
#pragma once

#include "content/BundleBuilder.h"

namespace content::demo::social {

void writeSocialPopupPictures(BundleBuilder& bundle);

}  // namespace content::demo::social

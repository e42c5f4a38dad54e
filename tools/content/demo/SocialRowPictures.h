// The pictures of the social lists' rows: the arrow on rows that open something and a user
// row's background, clear at rest and lit while the finger is on it.
#pragma once

#include "content/BundleBuilder.h"

namespace content::demo::social {

void writeSocialRowPictures(BundleBuilder& bundle);

}  // namespace content::demo::social

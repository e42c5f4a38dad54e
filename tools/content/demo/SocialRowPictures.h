// The pictures of the social lists' rows: the arrow on rows that open something and a user
// row's background, clear at rest and lit while the finger is on it.
#pragma once

#include "content/BundleBuilder.h"
#include "content/demo/Picture.h"

namespace content::demo::social {

// A chevron pointing right, in the light text colour so it reads on the rows' dark face.
Picture moreArrow(int size);

void writeSocialRowPictures(BundleBuilder& bundle);

}  // namespace content::demo::social

// The social UI's bars' pictures: the navigation bar, the category bar along the bottom and
// standing at the side, the category pictures with their highlighted forms, the selected
// category's face, and the logo button the bars carry. Drawn with the social drawing kit.
#pragma once

#include "content/BundleBuilder.h"

namespace content::demo::social {

void writeSocialBarPictures(BundleBuilder& bundle);

}  // namespace content::demo::social

// The pictures of the News and Friends screens' tab bar: its background and the two tabs at
// rest and chosen.
#pragma once

#include "content/BundleBuilder.h"

namespace content::demo::social {

void writeSocialListPictures(BundleBuilder& bundle);

}  // namespace content::demo::social

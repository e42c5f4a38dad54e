// The pictures of the friends list's rows: the mini icons of the networks a section's people
// come from and the arrow of a collapsible section's header.
#pragma once

#include "content/BundleBuilder.h"

namespace content::demo::social {

void writeSocialFriendRowPictures(BundleBuilder& bundle);

}  // namespace content::demo::social

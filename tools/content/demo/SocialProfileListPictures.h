// The pictures of the placeholder row an empty list shows: the empty invitations' envelope,
// "no_invites_icon.png", the friendless pair of figures, "my_friends_no_friends.png", and the
// row's go button at rest and pressed.
#pragma once

#include "content/BundleBuilder.h"

namespace content::demo::social {

void writeSocialProfileListPictures(BundleBuilder& bundle);

}  // namespace content::demo::social

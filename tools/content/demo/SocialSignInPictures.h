// The pictures of the account flow's e-mail entry and sign-in screens: the dark panel the
// registration panel's screens stand on and their wide submit button's two faces.
#pragma once

#include "content/BundleBuilder.h"

namespace content::demo::social {

void writeSocialSignInPictures(BundleBuilder& bundle);

}  // namespace content::demo::social

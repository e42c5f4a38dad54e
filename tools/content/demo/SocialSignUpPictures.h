// The sign-up form's pictures the account screens lack: the two-button choice's selected and
// deselected faces.
#pragma once

#include "content/BundleBuilder.h"

namespace content::demo::social {

void writeSocialSignUpPictures(BundleBuilder& bundle);

}  // namespace content::demo::social

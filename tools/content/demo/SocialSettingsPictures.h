// The pictures of the profile settings rows: the password fields' valid and invalid marks and
// the exclusive choices' radio mark, empty and chosen. The auto-posting toggles use the
// account screens' tick box.
#pragma once

#include "content/BundleBuilder.h"

namespace content::demo::social {

void writeSocialSettingsPictures(BundleBuilder& bundle);

}  // namespace content::demo::social

// The pictures of the account screens (password recovery, account set-up, legal documents):
// the screens' dark panel, their blue and grey button faces, the name check's green tick and
// red cross, and the licence box empty and ticked.
#pragma once

#include "content/BundleBuilder.h"

namespace content::demo::social {

void writeSocialAccountPictures(BundleBuilder& bundle);

}  // namespace content::demo::social

// The pictures of the account screens (password recovery, account set-up, legal documents):
// the screens' dark panel, their blue and grey button faces, the name check's green tick and
// red cross, and the licence box empty and ticked.
#pragma once

#include "content/BundleBuilder.h"
#include "content/demo/Picture.h"

namespace content::demo::social {

// Round marks of the size: a white tick on green (all is well) and a white cross on red
// (something is wrong), for the forms' checks.
Picture tickMark(int size);
Picture crossMark(int size);

void writeSocialAccountPictures(BundleBuilder& bundle);

}  // namespace content::demo::social

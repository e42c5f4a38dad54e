// The bundle's Info.plist, from content/demo/info.json: the version string the about screen
// shows and the GL flavour and colour format the host asks for.
#pragma once

#include "content/BundleBuilder.h"

namespace content::demo {

void writeInfoPlist(BundleBuilder& bundle);

}  // namespace content::demo

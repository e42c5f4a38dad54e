// The more-games catalogue's bundle files: its configurations ("prxconfig_ipad.plist",
// "prxconfig_iphone.plist"), its strings file (UTF-16) and static page from content/demo/
// moregames, and the pictures of its bars, buttons and static page, drawn here.
#pragma once

#include "content/BundleBuilder.h"

namespace content::demo {

void writeMoreGamesFiles(BundleBuilder& bundle);

}  // namespace content::demo

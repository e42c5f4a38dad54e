// The report popup's panel and the dark box the player's words are typed in.
#pragma once

#include "content/BundleBuilder.h"

namespace content::demo::social {

void writeSocialReportPictures(BundleBuilder& bundle);

}  // namespace content::demo::social

// The pages shown while the player platform is switched off and the server has none to give:
// "corvid_disabled_message_<lang>.html" for each language of the demo bundle, copied from
// content/demo/disabled.
#pragma once

#include "content/BundleBuilder.h"

namespace content::demo {

void writeDisabledMessages(BundleBuilder& bundle);

}  // namespace content::demo

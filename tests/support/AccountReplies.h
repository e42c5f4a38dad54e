// Replies of the account, friends and avatar servers for the account module's fuzzing: one
// well-formed seed body per module state, and a body handed to the module as the core hands
// it over (a JSON object as it is, anything else as {"data", "dataSize"}).
#pragma once

#include "sdk/requests/QKMTX_TESSELModule.h"

#include <string>
#include <vector>

namespace testsupport {

// Every state the module knows.
std::vector<int> const& accountModuleStates();
// A reply the state's server could give, rich enough to reach each of the state's readers.
std::string accountReplySeed(int state);
// Hands the body to the module as the state's reply; the number of events it sent.
int feedAccountReply(QKMTX_TESSELModule& module, int state, std::string const& body);

}  // namespace testsupport

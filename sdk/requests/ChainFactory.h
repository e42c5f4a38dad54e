// Makes the SDK's operation chains by name, so that the callers (the public functions, the
// leaderboard replies, the account module's event handler, the renewal timers) do not depend
// on where each chain is built. A chain whose maker is not registered yet is answered by a
// stand-in that ends on the manager's next completion pass with the chain's error event and
// a standard error dictionary whose "errorCode" is "-21003", as for a player who is not
// signed in. Each chain's own code registers its maker under its name, replacing the
// stand-in. Main thread only.
#pragma once

#include "platform/foundation/Value.h"
#include "sdk/requests/ChainedRequest.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// What a chain is started with.
struct ChainStart {
    std::string name;
    // The chain's own inputs (id lists, texts), by name.
    platform::Value inputs = platform::Value::dictionary();
    int requestId = -1;
    int successEvent = -1;
    int errorEvent = -1;
    bool removeRequestIdOnFinish = true;
};

using ChainMaker = std::function<ChainedRequestPtr(ChainStart const&)>;

// A chain the stand-in answers, with the error event its starters give it.
struct StandInChain {
    char const* name;
    int errorEvent;
};

// Every chain name the SDK starts before its chains are built.
std::vector<StandInChain> const& standInChains();

// Replaces the maker of the name and answers the one it replaced (empty for none); an empty
// maker puts the stand-in back.
ChainMaker registerChainMaker(std::string const& name, ChainMaker maker);
// The chain, initialised with the start's request id and events; null for a name that is
// neither registered nor a stand-in.
ChainedRequestPtr makeChain(ChainStart const& start);
// Makes the chain and hands it to the chained-request manager; false when none was made.
bool startChain(ChainStart const& start);

// The error code a stand-in ends with.
inline constexpr char kNotSignedInCode[] = "-21003";

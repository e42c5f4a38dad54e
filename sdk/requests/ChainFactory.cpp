#include "sdk/requests/ChainFactory.h"

#include "sdk/core/CoreLog.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/requests/ChainedRequestManager.h"
#include "sdk/requests/FriendListChains.h"
#include "sdk/requests/ServiceChains.h"

#include <algorithm>
#include <map>
#include <memory>

namespace {

std::map<std::string, ChainMaker, std::less<>>& makers() {
    // Built on the first call, so a registration made during static initialisation still finds a
    // table.
    static std::map<std::string, ChainMaker, std::less<>> table = friendAndProfileChainMakers();
    return table;
}

bool isStandIn(std::string_view name) {
    std::vector<StandInChain> const& chains = standInChains();
    return std::any_of(chains.begin(), chains.end(),
                       [&](StandInChain const& chain) { return name == chain.name; });
}

}  // namespace

std::vector<StandInChain> const& standInChains() {
    static std::vector<StandInChain> const CHAINS = {
        {"CRAutoLogin", 120},
        {"CRAnonymousLogin", 112},
        {"CRAuthenticateManual", 163},
        {"CRAuthenticateQuarryOnly", 163},
        {"CRAuthenticateEncryptedToken", 163},
        {"CRAuthenticatePylon", 94},
        {"CRRegisterTesselUser", 247},
        {"CRChangePassword", 195},
        {"CRRenewAuthToken", 114},
        {"CRRenewPylonToken", 116},
        {"CRGetCorvidDisabledMessage", 292},
    };
    return CHAINS;
}

ChainMaker registerChainMaker(std::string const& name, ChainMaker maker) {
    ChainMaker previous;
    if (auto const found = makers().find(name); found != makers().end()) {
        // Moved out before the erase destroys it, so the caller can register it again later.
        previous = std::move(found->second);
        makers().erase(found);
    }
    // An empty maker must leave no entry, or makeChain would find and call an empty function,
    // which throws.
    if (maker)
        makers()[name] = std::move(maker);
    return previous;
}

ChainedRequestPtr makeChain(ChainStart const& start) {
    ChainedRequestPtr chain;
    if (auto const found = makers().find(start.name); found != makers().end()) {
        chain = found->second(start);
    } else if (isStandIn(start.name)) {
        chain = std::make_shared<CRDelayedCompleteEvent>(
            CreateStandardErrorDictionary("", "", kNotSignedInCode, "", ""));
        // The stand-in answers with the error event alone.
        chain->initOriginalRequestId(start.requestId, -1, start.errorEvent);
        chain->removeRequestIdOnFinish(start.removeRequestIdOnFinish);
        return chain;
    } else {
        sdk::PRINT_WARNING("No chain is known by the name %s", start.name.c_str());
        return nullptr;
    }
    // A maker may answer null, which the calls below would dereference.
    if (!chain)
        return nullptr;
    chain->initOriginalRequestId(start.requestId, start.successEvent, start.errorEvent);
    chain->removeRequestIdOnFinish(start.removeRequestIdOnFinish);
    return chain;
}

bool startChain(ChainStart const& start) {
    ChainedRequestPtr chain = makeChain(start);
    if (!chain)
        return false;
    ChainedRequestManager::getInstance()->addChainedRequest(std::move(chain));
    return true;
}

/*
 * Brings up the SDK and then points its leaderboard server at a local fake, both on construction
 * and on restart. Requests go out through the controller under a fresh id, and their events are
 * read back from the recorder by that id. The fake must be serving before the SDK is pointed at
 * it, since its address is needed then.
 */
#include "support/SocialSdk.h"

#include "sdk/core/CoreController.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreServers.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/SocialInfo.h"
#include "sdk/requests/ChainedRequestManager.h"
#include "sdk/social/QKMTX_TESSELData.h"

#include <algorithm>

namespace testsupport {

SocialSdk::SocialSdk(std::function<void(SdkStartup&)> const& beforeStart)
    : SdkStartup(defaultInfo(), beforeStart) {
    leaderboard.start();
    startOnFakes();
}

void SocialSdk::restart() {
    CleanTQMS();
    // A new process holds nothing of the last one's cache in memory, only its files.
    installTesselData(nullptr);
    startOnFakes();
}

void SocialSdk::startOnFakes() {
    start();
    // The user record must exist with its id before its fields can be set below.
    tickUntil([] { return mtxUserInfo && !mtxUserInfo->m_QKUID.empty(); });
    // Lets the start-up's own responses drain before the server and social state are changed.
    tickUntil([] { return mtxController && mtxController->responseQ.empty(); });
    *serverBaseOf("pylon") = leaderboard.url("");
    mtxUserInfo->m_PylonGameCode = "skyvault";
    // Reset first, as the game version set next belongs to the fresh state.
    resetSocialInfo();
    socialInfo().gameVersion = "1.0";
}

SocialSdk::~SocialSdk() {
    resetSocialInfo();
    // A fresh social cache for the next test.
    installTesselData(nullptr);
}

int SocialSdk::queue(int type, platform::Value params) {
    // Set before the state is added, so the parameters are in place when the request runs.
    requestParams = std::move(params);
    int const id = mtxController->getNextRequestId();
    mtxController->addState(type, id);
    return id;
}

std::vector<SdkEvent> SocialSdk::eventsOf(int requestId) const {
    return recorder.forRequest(requestId);
}

bool SocialSdk::settle(int requestId) {
    if (!tickUntil([&] { return !eventsOf(requestId).empty(); }))
        return false;
    // Past the chain manager's next completion pass.
    int ticks = 0;
    // The condition turns true at its 21st check.
    tickUntil([&] { return ++ticks > 20; });
    return true;
}

void SocialSdk::answerXml(std::string const& route, std::string const& body) {
    std::string const document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body;
    Knobs knobs;
    // The length counts the XML declaration as well as the body.
    knobs.raw = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
                std::to_string(document.size()) + "\r\nConnection: close\r\n\r\n" + document;
    leaderboard.setKnobs(route, knobs);
}

PeerRequest SocialSdk::lastRequest() const {
    std::vector<PeerRequest> const all = leaderboard.requests();
    return all.empty() ? PeerRequest{} : all.back();
}

}  // namespace testsupport

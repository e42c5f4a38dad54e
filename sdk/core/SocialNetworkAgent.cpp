#include "sdk/core/SocialNetworkAgent.h"

#include "sdk/core/CoreEventIds.h"
#include "sdk/core/EventDispatch.h"

namespace sdk {
namespace {

SocialNetworkAgent*& installedAgent() {
    static SocialNetworkAgent* agent = nullptr;
    return agent;
}

GoogleAgent*& installedImporter() {
    static GoogleAgent* importer = nullptr;
    return importer;
}

}  // namespace

void SocialNetworkAgent::fbLogin(int requestId) {
    MTX_Events_Send_Delayed(
        MTXEvent::SocialLoginFailed, requestId,
        CreateStandardErrorDictionary("Facebook Connection Error", "", "-1003", "", ""));
}

void GoogleAgent::getContacts(int requestId, std::string const&, std::string const&) {
    // An empty list goes out as an ordinary import result, not as the failure event.
    platform::Value payload = platform::Value::dictionary();
    payload.set("contactsList", platform::Value::array());
    MTX_Events_Send_Delayed(MTXEvent::ContactsImported, requestId, payload);
}

SocialNetworkAgent& socialNetworkAgent() {
    static SocialNetworkAgent standIn;
    return installedAgent() ? *installedAgent() : standIn;
}

void installSocialNetworkAgent(SocialNetworkAgent* agent) {
    installedAgent() = agent;
}

GoogleAgent& googleAgent() {
    static GoogleAgent standIn;
    return installedImporter() ? *installedImporter() : standIn;
}

void installGoogleAgent(GoogleAgent* agent) {
    installedImporter() = agent;
}

}  // namespace sdk

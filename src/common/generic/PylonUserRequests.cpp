/*
 * Finds or registers a player at the service. The constructors gather the device data first, then
 * run works from these members alone, on a worker or, in the non-threaded form, directly on the
 * caller's thread. A lookup takes up to two exchanges, the first for the user id and the second
 * for that user's record, while a registration takes one. Both share the step that reads the id
 * from the reply.
 */
#include "generic/PylonUserRequests.h"

#include "generic/PylonConfig.h"
#include "generic/PylonHTTPRequest.h"
#include "generic/PylonReplies.h"
#include "microedition/JString.h"
#include "microedition/System.h"
#include "platform/services/DeviceInfo.h"
#include "text/LocaleManager.h"

namespace Pylon {

namespace {

std::string sellIdProperty() {
    midp::ReferenceCountedPointer<midp::String> const value =
        midp::System::getProperty(new midp::String("QKSellID"));
    return value ? value->toUTF8() : std::string();
}

std::string gameLocale() {
    LocaleManager* const manager = LocaleManager::getInstance();
    midp::ReferenceCountedPointer<midp::String> const locale =
        manager ? manager->getLocale() : nullptr;
    std::string text = locale ? locale->toUTF8() : std::string();
    // Only the first two bytes are sent: "en_US" becomes "en", and a missing locale stays empty.
    if (text.size() > 2)
        text.resize(2);
    return text;
}

}  // namespace

// Sets the result only on failure; on success the caller decides, since a lookup may still have
// the record to fetch.
bool UserRequest::ExchangeForUserId(HTTPRequest& http, std::string& id) {
    if (!Exchange(http)) {
        SetResult(RESULT_FAILED);
        return false;
    }
    std::optional<std::string> found = readResourceUserId(parser);
    if (!found) {
        Fail("the reply holds no user URI");
        return false;
    }
    id = std::move(*found);
    return true;
}

GetUserRequest::GetUserRequest() = default;

GetUserRequest::GetUserRequest(int64_t social, bool only) : socialId(social), idOnly(only) {
    start();
}

// socialId keeps its initial -1, which makes run look up by device identifier.
GetUserRequest::GetUserRequest(bool only) : idOnly(only) {
    deviceId = platform::deviceIdentifier();
    start();
}

GetUserRequest::~GetUserRequest() {
    finish();
}

void GetUserRequest::run() {
    if (pylonId.empty()) {
        std::string const query =
            socialId != -1 ? "application=facebook&applicationUserId=" + std::to_string(socialId)
                           : "application=iphone&applicationUserId=" + escape(deviceId);
        HTTPRequest lookup(ServiceURL("/users?" + query));
        lookup.SetMethod("GET");
        if (!ExchangeForUserId(lookup, pylonId))
            return;
        // The id alone completes the request here, and the User part stays unfilled.
        if (idOnly) {
            SetResult(RESULT_DONE);
            return;
        }
    }
    HTTPRequest record(ServiceURL("/users/" + escape(pylonId)));
    record.SetMethod("GET");
    if (!Exchange(record)) {
        SetResult(RESULT_FAILED);
        return;
    }
    if (!readUserReply(parser, pylonId, *this)) {
        Fail("the reply holds no user");
        return;
    }
    SetResult(RESULT_DONE);
}

// The base's default constructor starts no worker, so the fields can be set before run, and the
// result is final when this constructor returns.
GetUserRequestNonThreaded::GetUserRequestNonThreaded(int64_t social, bool only) {
    socialId = social;
    idOnly = only;
    if (social == -1)
        deviceId = platform::deviceIdentifier();
    run();
}

PostUserRequest::PostUserRequest(std::string name) : displayName(std::move(name)) {
    deviceId = platform::deviceIdentifier();
    sellId = sellIdProperty();
    locale = gameLocale();
    start();
}

PostUserRequest::~PostUserRequest() {
    finish();
}

void PostUserRequest::run() {
    HTTPRequest http(ServiceURL("/users"));
    http.SetMethod("POST");
    http.AddHeader("py_auth_method", "iphone");
    http.AddHeader("py_auth_params", deviceId);
    http.AddHeader("iphone_udid", deviceId);
    RequestBody body;
    body.Line("application", "iphone");
    body.Line("applicationUserId", deviceId);
    body.Line("game", getPylonGameName());
    body.Line("displayName", displayName);
    body.Line("sellId", sellId);
    body.Line("locale", locale);
    // A refused body ends the request before anything is sent.
    if (!body.ok()) {
        Fail(body.refusal());
        return;
    }
    http.SetBody(body.text());
    // On false the result is already set to failed.
    if (ExchangeForUserId(http, pylonId))
        SetResult(RESULT_DONE);
}

}  // namespace Pylon

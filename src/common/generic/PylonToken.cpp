/*
 * Obtains and keeps a session key: construction and each refresh gather the device data on the
 * calling thread, then a worker run sends the sign-in request and stores the key with its lifetime
 * and issue time. Those three values are shared between threads under the mutex. The device data
 * is written only between wait and start, so the run reads it without locking.
 */
#include "generic/PylonToken.h"

#include "generic/PylonConfig.h"
#include "generic/PylonHTTPRequest.h"
#include "generic/PylonReplies.h"
#include "microedition/Runtime.h"
#include "microedition/iphone/RuntimeIPhone.h"
#include "platform/services/DeviceInfo.h"
#include "util/TextEncoding.h"

namespace Pylon {

namespace {

std::vector<uint8_t> devicePushToken() {
    auto* const runtime = dynamic_cast<midp::RuntimeIPhone*>(midp::Runtime::getRuntime());
    std::vector<uint8_t> const* const token = runtime ? runtime->getDeviceToken() : nullptr;
    return token ? *token : std::vector<uint8_t>();
}

}  // namespace

Token::Token(std::string id, std::string social)
    : pylonId(std::move(id)), socialToken(std::move(social)) {
    Refresh();
}

Token::~Token() {
    finish();
}

void Token::Refresh() {
    wait();
    SetResult(RESULT_RUNNING);
    if (socialToken.empty())
        deviceId = platform::deviceIdentifier();
    pushToken = devicePushToken();
    // The push token is sent along with the device identifier, so a social sign-in needs the
    // identifier too.
    if (!pushToken.empty() && deviceId.empty())
        deviceId = platform::deviceIdentifier();
    start();
}

bool Token::IsExpired() const {
    std::lock_guard<std::mutex> hold(mutex);
    // Issued at 1000 with lifetime 3600, a key is expired from 4600 on.
    return lifetime < 0 || currentTimeSeconds() - issueTime >= lifetime;
}

bool Token::IsValid() const {
    // GetTokenString releases the mutex before IsExpired locks it again; std::mutex is not
    // recursive.
    bool const hasKey = !GetTokenString().empty();
    return hasKey && !IsExpired();
}

std::string Token::GetTokenString() const {
    std::lock_guard<std::mutex> hold(mutex);
    return sessionKey;
}

void Token::run() {
    HTTPRequest http(
        ServiceURL("/users/" + escape(pylonId) + "/token?game=" + escape(getPylonGameName())));
    http.SetMethod("GET");
    if (!socialToken.empty()) {
        http.AddHeader("py_auth_method", "facebook");
        http.AddHeader("py_auth_params", socialToken);
    } else {
        http.AddHeader("py_auth_method", "iphone");
        http.AddHeader("py_auth_params", deviceId);
    }
    if (!pushToken.empty()) {
        http.AddHeader("iphone_device_token",
                       util::stringWithHexBytes(pushToken.data(), pushToken.size()));
        http.AddHeader("iphone_udid", deviceId);
    }
    // A failed refresh leaves the earlier key and times in place.
    if (!Exchange(http)) {
        SetResult(RESULT_FAILED);
        return;
    }
    std::optional<TokenReply> const reply = readTokenReply(parser);
    if (!reply) {
        Fail("the reply holds no session key");
        return;
    }
    {
        std::lock_guard<std::mutex> hold(mutex);
        sessionKey = reply->sessionKey;
        lifetime = reply->lifetime;
        issueTime = currentTimeSeconds();
    }
    SetResult(RESULT_DONE);
}

}  // namespace Pylon

/*
 * Tells the catalogue server of this device with one form POST and ends by calling
 * MTXPRX_LoginDone. The stored flag is read first and spares the request; a reply head with status
 * 200 stores it. The transport then reports data and the end, or a failure. The reports hold weak
 * pointers, so the object must be owned by a shared_ptr when sendLoginRequest is called, or they
 * would do nothing.
 */
#include "sdk/screens/PRXLogin.h"

#include "platform/foundation/Hex.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/services/NetworkInterfaces.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CorePreferences.h"
#include "sdk/screens/PRXController.h"

#include <cstdio>

namespace {

constexpr char FLAG_NAME[] = "loggedIn";
constexpr long TIMEOUT_MS = 120000;
constexpr size_t MAX_REPLY_BYTES = size_t{1} << 20;

}  // namespace

PRXLogin::~PRXLogin() {
    // Zero means no exchange is under way; the end and failure reports put it back to zero.
    if (m_exchange && mtxController)
        mtxController->transport().cancel(m_exchange);
}

void PRXLogin::saveLoginFlag() {
    if (std::optional<std::string> const archive = platform::archivedData(platform::Value("1")))
        SavePreferences(*archive, FLAG_NAME, false);
}

bool PRXLogin::loadLoginFlag() {
    std::optional<std::string> const bytes = LoadPreferences(FLAG_NAME, false);
    if (!bytes || bytes->empty())
        return false;
    // Only a text is the flag; anything else in the file is not.
    std::optional<platform::Value> const root = platform::unarchivedRoot(*bytes);
    std::string const* text = root ? root->asString() : nullptr;
    // Any non-empty text counts as logged in; it is not compared with the "1" that saveLoginFlag
    // writes.
    return text && !text->empty();
}

std::string PRXLogin::macAddress() {
    std::optional<platform::HardwareAddress> const address = platform::hardwareAddressOf("en0");
    if (!address)
        return {};
    // Six pairs of digits, five dashes and the closing zero: 12 + 5 + 1 = 18.
    char text[18];
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", (*address)[0], (*address)[1],
                  (*address)[2], (*address)[3], (*address)[4], (*address)[5]);
    return text;
}

void PRXLogin::sendLoginRequest(int catalogueId) {
    // This path calls MTXPRX_LoginDone before the method returns, so a caller must be ready for it
    // by then.
    if (loadLoginFlag() || !mtxController) {
        MTXPRX_LoginDone();
        return;
    }
    platform::HttpRequest request;
    request.method = "POST";
    request.url = PRXController::serverAddress() + "/wendal-rest/auth/login";
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    // Encoding keeps an "&" or "=" inside a value from being read as a form separator.
    request.body = "socialid=" + platform::percentEncode(GetDeviceId()) +
                   "&password=" + platform::percentEncode(macAddress()) +
                   "&networkname=apple&screenname=guest&gameid=" + std::to_string(catalogueId) +
                   "&clienttype=iphone";
    request.connectTimeoutMs = TIMEOUT_MS;
    request.timeoutMs = TIMEOUT_MS;
    request.maxReplyBytes = MAX_REPLY_BYTES;
    sdk::PRINT_LOG("PRXLogin: URL: %s", request.url.c_str());
    std::weak_ptr<PRXLogin> const self = weak_from_this();
    platform::HttpTransport::Reports reports;
    // The flag is stored as soon as the head arrives, without waiting for the body.
    reports.head = [self](long status, std::string const&) {
        if (auto login = self.lock()) {
            login->m_status = status;
            sdk::PRINT_LOG("PRXLogin: Http Response Code: %ld", status);
            if (status == 200)
                saveLoginFlag();
        }
    };
    reports.data = [self](std::string_view bytes) {
        if (auto login = self.lock())
            login->receivedData.append(bytes);
    };
    reports.end = [self] {
        // The locked pointer keeps the object alive through MTXPRX_LoginDone, even if its owner
        // lets go of it there.
        if (auto login = self.lock()) {
            login->m_exchange = 0;
            sdk::PRINT_LOG("PRXLogin: Done Connection: status %ld, %zu bytes", login->m_status,
                           login->receivedData.size());
            MTXPRX_LoginDone();
        }
    };
    reports.failure = [self](platform::HttpFailure const& failure) {
        if (auto login = self.lock()) {
            login->m_exchange = 0;
            sdk::PRINT_LOG("PRXLogin: Connection Fail -- %s",
                           std::string(platform::reasonName(failure.reason)).c_str());
            MTXPRX_LoginDone();
        }
    };
    m_exchange = mtxController->transport().start(std::move(request), std::move(reports));
}

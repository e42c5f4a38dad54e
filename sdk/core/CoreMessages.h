// What the backend asks the game to show: the in-app message with its alert, banners and
// tickers cached per type and language on the SDK's clock, logo messages, message templates
// and the registration screens' messages and optional fields. The public calls queue the
// request types of sdk/core/BannerRequests.h and sdk/core/RegistrationRequests.h, whose
// replies come back here to build the records (sdk/core/MessageRecords.h). Main thread only.
// Left out: the chains of the logo messages and of the service-disabled message (their steps
// are here). A global logo message names a player without a display name by the string
// manager's player text.
#pragma once

#include "platform/foundation/Value.h"
#include "sdk/core/MessageRecords.h"

#include <optional>
#include <string>
#include <vector>

namespace sdk {
class JsonReply;

// The request state the builders read.
struct MessageRequestState {
    int m_iMessageType = 0;
    int m_iBannerType = 0;
    int m_iTickerType = 0;
    int m_iMaxTickers = 0;
    int m_iThumbsType = 0;
};
MessageRequestState& messageRequestState();

// The reply of the in-app message request (type 24).
void HandleInAppMessageReply(JsonReply const& reply, int code, int requestId);
// The replies of the banner (22), ticker (23) and banner-list (36) requests.
void HandleBannerReply(JsonReply const& reply, int code, int requestId);
void HandleTickersReply(JsonReply const& reply, int code, int requestId);
void HandleThumbNailsReply(JsonReply const& reply, int code, int requestId);

// The archived records of a list, for an event's payload.
template <typename Record>
platform::Value archivedList(std::vector<Record> const& records) {
    platform::Value list = platform::Value::array();
    for (Record const& record : records)
        list.append(record.encodeWithCoder().object());
    return list;
}

}  // namespace sdk

// Asks for an in-app message of the type; with show set, the message is shown as an alert
// (no event), else it arrives as event 27. Queued messages are answered without a request.
int GetMessage(int messageType, bool show);
// Event 21 with the banner, or 22; a banner of the same type and language younger than the
// cache time is answered without a request.
int GetBanner(int bannerType);
// Event 25 with at most maxTickers tickers, or 26; cached as the banner is.
int GetTickers(int tickerType, int maxTickers);
Banner GetBannerObj(platform::Value const& element);
Ticker GetTickerObj(platform::Value const& element);
std::vector<Ticker> GetTickerList(sdk::JsonReply const& reply);
std::vector<Banner> GetThumbNails(sdk::JsonReply const& reply);

// The first queued message as an alert over the key window (tracking event 30019, game event
// 137); its answer logs 30020 or 30021 and finishes the message (game event 138).
void ShowInAppMessage(IAMessage const& message);
// An alert of an in-app message is on screen.
bool IsInAppMessageVisible();
// The application pauses: a visible alert goes away without an answer and comes back with
// ResumeInAppMessage.
void PauseInAppMessage();
void ResumeInAppMessage();

// The platform's own logo messages (events as GetLogoMessages). Without values, the player's
// display name and the game's name fill "%DISPLAYNAME%" and "%GAMENAME%".
int GetGlobalLogoMessage(platform::Value const& replacementValues = platform::Value());
// The social cache records the global logo message as shown.
void SetGlobalLogoMessageDisplayed();
// Hands the message type to the platform's root controller, each value's key wrapped in
// percent signs (NAME becomes %NAME%); -1 always: the outcome arrives as game events.
int TriggerCorvidMessage(std::string const& messageType,
                         platform::Value const& replacementValues = platform::Value());
// The step of the logo-message chain: request type 20 for the type.
int GetLogoMessagesPrivate(std::string const& messageType);
bool IsGlobalMessageType(std::optional<std::string> const& messageType);
// The message made from a template with the values; event 95 {"resultCode", "message"} or 96.
int GetMessageTemplate(std::optional<std::string> const& templateTypeCode,
                       platform::Value const& overrideValues);
// Comma-separated message types (request type 18): event 233 or 234.
int GetRegistrationMessages(std::string const& types);
// The step of the service-disabled-message chain (request type 51): event 291 or 292.
int GetCorvidDisabledMessagePrivate();
// Comma-separated screen types (request type 19): event 235 or 236.
int GetOptionalRegistrationFields(std::string const& screenTypes);
platform::Value ParseRegistrationMessagesResponse(sdk::JsonReply const& reply, int requestId,
                                                  int resultCode);
void FillRegistrationMessages(sdk::JsonReply const& reply, int requestId, int resultCode);
void FillOptionalRegistrationFields(sdk::JsonReply const& reply, int requestId, int resultCode);
void FillLogoMessages(sdk::JsonReply const& reply, int requestId, int resultCode);

int SBGetMessage(int messageType, bool show, int clientId);
int SBGetBanner(int bannerType, int clientId);
int SBGetTickers(int tickerType, int maxTickers, int clientId);
int SBGetMessageTemplate(std::optional<std::string> const& templateTypeCode,
                         platform::Value const& overrideValues, int clientId);
int SBGetRegistrationMessages(std::string const& types, int clientId);
int SBGetOptionalRegistrationFields(std::string const& screenTypes, int clientId);
int SBGetGlobalLogoMessage(int clientId);
void SBSetGlobalLogoMessageDisplayed();
bool SBIsGlobalMessageType(std::optional<std::string> const& messageType);

// Back to the state at load: caches, the alert and its mark (the SDK's globals are released).
void ReleaseMessageState();

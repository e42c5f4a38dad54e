/*
 * Queues requests for in-app messages, banners, tickers, templates and registration texts, and
 * turns the replies into records and game events. A public call takes a request id, stores its
 * parameters and adds a state to the controller; the reply later reaches a handler or Fill
 * function, which reports under the same id. One static MessageState holds the parameters, the
 * banner and ticker caches, the alert and its pause mark, so a later call overwrites what an
 * earlier one left. Fresh banners and tickers are answered from it without a request. In-app
 * messages wait in the user record's queue until their alert is answered.
 */
#include "sdk/core/CoreMessages.h"

#include "sdk/core/AppLinks.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Window.h"
#include "sdk/core/AccountModule.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreRequestTable.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/CorvidState.h"
#include "sdk/core/CorvidUI.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/core/RegistrationRequests.h"
#include "sdk/core/SocialApi.h"
#include "sdk/core/TemplateRequests.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/social/QKMTX_TESSELData.h"

#include <chrono>
#include <map>
#include <memory>

namespace {

using platform::Value;

// Each of the three goes out with the message's id under KEY_MESSAGE_ID. An alert taken away by
// the pause logs neither a refusal nor an acceptance.
constexpr int TRACK_MESSAGE_SHOWN = 30019;
constexpr int TRACK_MESSAGE_REFUSED = 30020;
constexpr int TRACK_MESSAGE_ACCEPTED = 30021;
constexpr int KEY_MESSAGE_ID = 18;

// A cached banner or ticker list is reused only when its type, language and age all fit. Clearing
// the language alone is therefore enough to force a new request, and the failure handlers rely on
// that.
struct MessageState {
    sdk::MessageRequestState requests;
    std::shared_ptr<platform::ui::AlertView> alert;
    // Set by the pause hook when it took a visible alert away.
    bool showAgain = false;
    std::optional<Banner> cachedBanner;
    std::optional<std::string> bannerLanguage;
    std::optional<platform::TimePoint> bannerTime;
    std::optional<std::vector<Ticker>> tickers;
    std::optional<std::string> tickerLanguage;
    std::optional<platform::TimePoint> tickerTime;
    std::optional<Ticker> currentTicker;
    std::vector<Banner> thumbnails;
    std::optional<platform::TimePoint> thumbnailTime;
    // Written by the latest GetMessage and read when a reply arrives, so it decides between alert
    // and event for whichever message reply comes next.
    bool showMessage = false;
};

// Built on first use. ReleaseMessageState assigns a new value in place, so the reference handed
// out here stays valid across a release.
MessageState& state() {
    static MessageState s;
    return s;
}

// Cache stamps and age checks both take their time here, so ages are measured on the controller's
// clock alone. Without a controller it is the default time point.
platform::TimePoint now() {
    return mtxController ? mtxController->now() : platform::TimePoint();
}

std::string languageCode() {
    return mtxUserInfo ? mtxUserInfo->m_LangCode : std::string();
}

// The limit itself is already too old: with mCacheTime at 60, an entry stamped at second 100 is
// fresh at 159 and stale at 160. An entry without a stamp is not fresh.
bool fresh(std::optional<platform::TimePoint> const& time) {
    return time && now() - *time < std::chrono::seconds(mCacheTime);
}

// True while the user record has no m_QKUID and no request for one is queued. Banner and ticker
// calls then pass over their cache and use addStateNeedingUserId; with an id request already
// queued they take the normal path.
bool userIdFirst() {
    return mtxUserInfo && mtxUserInfo->m_QKUID.empty() && !mtxController->isUIDReqInQ();
}

// Answer callback of the alert. Button 1 counts as an acceptance only with a URL, as
// ShowInAppMessage adds the second button only then; button 0 is a refusal. Another value logs
// neither, yet the message is still finished. The dismissed event goes out before the pause check,
// so a pause sends it too.
void messageDismissed(IAMessage const& message, int button) {
    MessageState& s = state();
    SBSendGameEvent(MTXEvent::InAppMessageDismissed, -1, Value());
    if (s.showAgain)
        return;  // the pause hook took it away: it stays queued and comes back on resume
    std::string const id = message.mID.value_or(std::string());
    if (button == 1 && message.hasURL()) {
        LogQKServer(TRACK_MESSAGE_ACCEPTED, KEY_MESSAGE_ID, id);
        OpenURLFromTQMS(message.mURL);
    } else if (button == 0) {
        LogQKServer(TRACK_MESSAGE_REFUSED, KEY_MESSAGE_ID, id);
    }
    if (mtxUserInfo)
        mtxUserInfo->messageFinished(message, false);
}

// ",,3,4" becomes "3,4", while "3,,4" keeps its inner gap. A text of commas alone becomes empty.
std::string joinedTypes(std::string const& types) {
    // The pieces again joined by ",", without the empty ones at the start.
    size_t first = 0;
    while (first < types.size() && types[first] == ',')
        ++first;
    return types.substr(first);
}

// Shared path of the requests whose parameters are one ready-made string. The string is stored
// under the id before the state is added, so it is in place once the controller works on the
// request. A negative id is returned at once, with nothing stored or queued.
int queueWithParams(int type, std::string params) {
    int const requestId = TakeRequestId();
    if (requestId < 0)
        return requestId;
    sdk::SetRegistrationRequestParams(requestId, std::move(params));
    mtxController->addState(type, requestId);
    return requestId;
}

Value resultDictionary(int resultCode) {
    Value payload = Value::dictionary();
    payload.set("resultCode", std::to_string(resultCode));
    return payload;
}

}  // namespace

namespace sdk {

MessageRequestState& messageRequestState() {
    return state().requests;
}

// A failure sends the code as text. A reply without a message sends MessageReady with a null
// value, but stays silent when the caller had asked for an alert.
void HandleInAppMessageReply(JsonReply const& reply, int code, int requestId) {
    if (code < 0) {
        MTX_Events_Send(MTXEvent::MessageFailed, requestId, std::to_string(code));
        return;
    }
    Value const* object = reply.object();
    // A reply of the result code alone holds no message.
    bool const empty = !object || !object->asDictionary() ||
                       (!reply.value("messageId") && !reply.value("title") &&
                        !reply.value("message") && !reply.value("url"));
    if (empty) {
        if (!state().showMessage)
            MTX_Events_Send(MTXEvent::MessageReady, requestId, Value());
        return;
    }
    IAMessage message = IAMessage::fromReply(*object);
    message.setButtonsForLanguage(languageCode());
    // The message joins the user's queue in both modes, because showMessages takes its alert from
    // there. If an alert is already up, the new message just waits behind it.
    if (mtxUserInfo)
        mtxUserInfo->addMessage(message);
    if (state().showMessage) {
        if (!IsInAppMessageVisible() && mtxUserInfo)
            mtxUserInfo->showMessages();
        return;
    }
    MTX_Events_Send(MTXEvent::MessageReady, requestId, message.encodeWithCoder().object());
}

// On failure the language is cleared so that the next GetBanner cannot match the cache. A
// successful reply without an object still yields a banner, built from a null value, which is
// cached and reported as ready.
void HandleBannerReply(JsonReply const& reply, int code, int requestId) {
    MessageState& s = state();
    if (code < 0) {
        s.bannerLanguage.reset();
        MTX_Events_Send(MTXEvent::BannerFailed, requestId, std::to_string(code));
        return;
    }
    s.cachedBanner = GetBannerObj(reply.object() ? *reply.object() : Value());
    MTX_Events_Send(MTXEvent::BannerReady, requestId, s.cachedBanner->encodeWithCoder().object());
}

// GetTickerList does the caching while it builds the payload; the failure branch only has to clear
// the language to make the next call ask again.
void HandleTickersReply(JsonReply const& reply, int code, int requestId) {
    if (code < 0) {
        state().tickerLanguage.reset();
        MTX_Events_Send(MTXEvent::TickersFailed, requestId, std::to_string(code));
        return;
    }
    MTX_Events_Send(MTXEvent::TickersReady, requestId, archivedList(GetTickerList(reply)));
}

void HandleThumbNailsReply(JsonReply const& reply, int code, int requestId) {
    if (code < 0) {
        MTX_Events_Send(MTXEvent::BannersFailed, requestId, std::to_string(code));
        return;
    }
    MTX_Events_Send(MTXEvent::BannersReady, requestId, archivedList(GetThumbNails(reply)));
}

}  // namespace sdk

// A message already in the queue answers the call whatever type was asked for; request type 24 is
// added only when the queue is empty. The type and the show flag are stored in both cases.
int GetMessage(int messageType, bool show) {
    int const requestId = TakeRequestId();
    if (requestId < 0)
        return requestId;
    MessageState& s = state();
    s.requests.m_iMessageType = messageType;
    s.showMessage = show;
    if (mtxUserInfo && !mtxUserInfo->m_Messages.empty()) {
        if (show) {
            if (!IsInAppMessageVisible())
                mtxUserInfo->showMessages();
        } else {
            // Sent delayed so that this call can return the id first: SBGetMessage ties the id to
            // its client only after the return.
            MTX_Events_Send_Delayed(MTXEvent::MessageReady, requestId,
                                    mtxUserInfo->m_Messages.front().encodeWithCoder().object());
        }
        return requestId;
    }
    mtxController->addStateNeedingUserId(24, requestId);
    return requestId;
}

// Without a user id the cache is not consulted. Otherwise a cached banner answers when type,
// language and age fit, and request type 22 is added when one of them does not.
int GetBanner(int bannerType) {
    int const requestId = TakeRequestId();
    if (requestId < 0)
        return requestId;
    MessageState& s = state();
    if (userIdFirst()) {
        s.requests.m_iBannerType = bannerType;
        mtxController->addStateNeedingUserId(22, requestId);
        return requestId;
    }
    std::string const language = languageCode();
    // The wanted type is compared with the type of the last request, so this test has to come
    // before m_iBannerType is overwritten below.
    if (s.cachedBanner && bannerType == s.requests.m_iBannerType && s.bannerLanguage == language &&
        fresh(s.bannerTime)) {
        MTX_Events_Send_Delayed(MTXEvent::BannerReady, requestId,
                                s.cachedBanner->encodeWithCoder().object());
        return requestId;
    }
    // Dropping the old banner before the request makes a second call, made while the reply is
    // still out, miss the cache and ask as well.
    s.cachedBanner.reset();
    s.bannerLanguage = language;
    s.requests.m_iBannerType = bannerType;
    mtxController->addState(22, requestId);
    return requestId;
}

// Takes the same route as GetBanner, with request type 23 and the ticker fields. The maximum is
// stored first, since both request paths need it.
int GetTickers(int tickerType, int maxTickers) {
    int const requestId = TakeRequestId();
    if (requestId < 0)
        return requestId;
    MessageState& s = state();
    s.requests.m_iMaxTickers = maxTickers;
    if (userIdFirst()) {
        s.requests.m_iTickerType = tickerType;
        mtxController->addStateNeedingUserId(23, requestId);
        sdk::PRINT_LOG("Done Tickers");
        return requestId;
    }
    std::string const language = languageCode();
    if (s.tickers && tickerType == s.requests.m_iTickerType && s.tickerLanguage == language &&
        fresh(s.tickerTime)) {
        MTX_Events_Send_Delayed(MTXEvent::TickersReady, requestId, sdk::archivedList(*s.tickers));
        sdk::PRINT_LOG("Done Tickers");
        return requestId;
    }
    s.tickerLanguage = language;
    s.requests.m_iTickerType = tickerType;
    mtxController->addState(23, requestId);
    sdk::PRINT_LOG("Done Tickers");
    return requestId;
}

// Stamps the time along with building the record; GetBanner measures the banner's age from this
// stamp.
Banner GetBannerObj(Value const& element) {
    state().bannerTime = now();
    return Banner::fromReply(element);
}

Ticker GetTickerObj(Value const& element) {
    Ticker ticker = Ticker::fromReply(element);
    state().currentTicker = ticker;
    return ticker;
}

// A reply without a "tickers" array gives an empty list, which is stored and stamped like a full
// one. GetTickers can then answer with that empty list until it ages out. After the loop
// currentTicker holds the last element.
std::vector<Ticker> GetTickerList(sdk::JsonReply const& reply) {
    std::vector<Ticker> list;
    if (Value::Array const* elements = reply.array("tickers")) {
        for (Value const& element : *elements)
            list.push_back(GetTickerObj(element));
    }
    MessageState& s = state();
    s.tickerTime = now();
    s.tickers = list;
    return list;
}

// The list is cleared first, so a reply without "banners" leaves it empty and does not repeat the
// previous thumbnails.
std::vector<Banner> GetThumbNails(sdk::JsonReply const& reply) {
    MessageState& s = state();
    s.thumbnails.clear();
    if (Value::Array const* elements = reply.array("banners")) {
        for (Value const& element : *elements)
            s.thumbnails.push_back(GetBannerObj(element));
    }
    s.thumbnailTime = now();
    return s.thumbnails;
}

// Logs and reports the message as shown, then replaces the alert. The callback captures the
// message by value because the alert outlives this call's reference.
void ShowInAppMessage(IAMessage const& message) {
    MessageState& s = state();
    std::string const id = message.mID.value_or(std::string());
    LogQKServer(TRACK_MESSAGE_SHOWN, KEY_MESSAGE_ID, id);
    SBSendGameEvent(MTXEvent::InAppMessageShown, -1, Value());
    // The previous alert goes without an answer: only one is on screen at a time.
    if (s.alert)
        s.alert->removeFromSuperview();
    // The position in this list is the number messageDismissed receives: 0 refuses, 1 follows the
    // link.
    std::vector<std::string> buttons = {message.mBut1Title.value_or(std::string())};
    if (message.hasURL())
        buttons.push_back(message.mBut2Title.value_or(std::string()));
    // Title and message are shown as plain text, whatever markup they hold.
    s.alert = std::make_shared<platform::ui::AlertView>(
        message.mTitle.value_or(std::string()), message.mMessage.value_or(std::string()),
        std::move(buttons), [message](int button) { messageDismissed(message, button); });
    // Without a key window the alert is created but not put on screen.
    if (platform::ui::Window* window = platform::ui::Window::key())
        s.alert->show(*window);
}

bool IsInAppMessageVisible() {
    return state().alert && state().alert->isShown();
}

// The mark is set before the dismissal, so that the answer callback finds it and leaves the
// message unfinished in the queue. With no visible alert the call changes nothing, and a mark from
// an earlier pause stays.
void PauseInAppMessage() {
    MessageState& s = state();
    if (!IsInAppMessageVisible())
        return;
    s.showAgain = true;
    s.alert->dismiss(-1);
}

void ResumeInAppMessage() {
    MessageState& s = state();
    if (!s.showAgain)
        return;
    // Cleared before showing again; with the mark still set, messageDismissed would take the
    // player's real answer for another pause and not finish the message.
    s.showAgain = false;
    if (mtxUserInfo)
        mtxUserInfo->showMessages();
}

// A null argument is filled with the display name, or the string manager's player text, and the
// game name, or "Game". Values passed in are used as they stand, so their keys must already carry
// the percent signs.
int GetGlobalLogoMessage(Value const& replacementValues) {
    Value values = replacementValues;
    if (values.isNull()) {
        std::optional<SocialUser> const user = sdk::accountModule().currentUser();
        std::string displayName = user ? user->displayname.value_or("") : std::string();
        if (displayName.empty())
            displayName =
                TESSEL_StringManager::getSharedInstance()->getStringWithKey(TESSEL_LOGO_PLAYER_STR);
        std::string gameName = GetGameName().value_or(std::string());
        if (gameName.empty())
            gameName = "Game";
        values = Value::dictionary();
        values.set("%DISPLAYNAME%", displayName);
        values.set("%GAMENAME%", gameName);
    }
    return GetLogoMessages(LogoMessage::kGlobalType, values);
}

void SetGlobalLogoMessageDisplayed() {
    tesselData().updateLastGlobalLogoMessageId();
}

// Keys are wrapped here, so callers pass them bare: NAME becomes %NAME%, but %NAME% would become
// %%NAME%%. Anything other than a dictionary is handed on as a null value. The -1 means there is
// no request id to wait for.
int TriggerCorvidMessage(std::string const& messageType, Value const& replacementValues) {
    // Has to run before the main view controller is fetched, as the result of that fetch is used
    // without a check.
    CheckTESSELUIViewController();
    Value wrapped;
    if (Value::Dictionary const* entries = replacementValues.asDictionary()) {
        wrapped = Value::dictionary();
        for (auto const& [key, value] : *entries)
            wrapped.set("%" + key + "%", value);
    }
    GetTESSELUIMainViewController()->triggerLogoMessage(messageType, wrapped);
    return -1;
}

int GetLogoMessagesPrivate(std::string const& messageType) {
    return queueWithParams(20, "messageType=" + CoreController::stringURLEncode(messageType));
}

bool IsGlobalMessageType(std::optional<std::string> const& messageType) {
    return messageType && *messageType == LogoMessage::kGlobalType;
}

// The document is built and stored under the id first, then request type 76 is added, the same
// order queueWithParams keeps.
int GetMessageTemplate(std::optional<std::string> const& templateTypeCode,
                       Value const& overrideValues) {
    int const requestId = TakeRequestId();
    if (requestId < 0)
        return requestId;
    sdk::SetTemplatePostData(
        requestId, sdk::TemplateDocument(templateTypeCode, overrideValues, /*listWhenEmpty=*/true));
    mtxController->addState(76, requestId);
    return requestId;
}

// Leading commas are trimmed before encoding, since the trimming looks for plain commas.
int GetRegistrationMessages(std::string const& types) {
    return queueWithParams(18, "type=" + CoreController::stringURLEncode(joinedTypes(types)));
}

int GetCorvidDisabledMessagePrivate() {
    return queueWithParams(51,
                           "type=" + std::to_string(RegistrationMessage::SERVICE_DISABLED_TYPE));
}

int GetOptionalRegistrationFields(std::string const& screenTypes) {
    return queueWithParams(
        19, "screenType=" + CoreController::stringURLEncode(joinedTypes(screenTypes)));
}

// The payload has both keys even when the reply lacks the array; the list is then empty. The
// result code is stored as text.
Value ParseRegistrationMessagesResponse(sdk::JsonReply const& reply, int /*requestId*/,
                                        int resultCode) {
    std::vector<RegistrationMessage> messages;
    if (Value::Array const* elements = reply.array("registrationMessages")) {
        for (Value const& element : *elements)
            messages.push_back(RegistrationMessage::fromReply(element));
    }
    Value payload = resultDictionary(resultCode);
    payload.set("registrationMessagesData", sdk::archivedList(messages));
    return payload;
}

void FillRegistrationMessages(sdk::JsonReply const& reply, int requestId, int resultCode) {
    MTX_Events_Send(MTXEvent::RegistrationMessages, requestId,
                    ParseRegistrationMessagesResponse(reply, requestId, resultCode));
}

void FillOptionalRegistrationFields(sdk::JsonReply const& reply, int requestId, int resultCode) {
    std::vector<OptionalRegistrationField> fields;
    if (Value::Array const* elements = reply.array("optionalRegistrationFields")) {
        for (Value const& element : *elements)
            fields.push_back(OptionalRegistrationField::fromReply(element));
    }
    Value payload = resultDictionary(resultCode);
    payload.set("optionalRegistrationFieldsData", sdk::archivedList(fields));
    MTX_Events_Send(MTXEvent::OptionalRegistrationFields, requestId, payload);
}

// Unlike the list replies, the records go into a dictionary keyed by type; a message without a
// type lands under the empty key.
void FillLogoMessages(sdk::JsonReply const& reply, int requestId, int resultCode) {
    // Keyed by message type: a later element of a type replaces an earlier one.
    Value byType = Value::dictionary();
    if (Value::Array const* elements = reply.array("logoMessages")) {
        for (Value const& element : *elements) {
            LogoMessage const message = LogoMessage::fromReply(element);
            byType.set(message.m_messageType.value_or(std::string()),
                       message.encodeWithCoder().object());
        }
    }
    Value payload = resultDictionary(resultCode);
    payload.set("logoMessagesData", std::move(byType));
    MTX_Events_Send_By_CRManager(MTXEvent::LogoMessagesReady, requestId, payload);
}

// The SB calls that take a client id run the plain call and then record that client as owner of
// the returned request id, so the later event can be matched to it.
int SBGetMessage(int messageType, bool show, int clientId) {
    int const id = GetMessage(messageType, show);
    SBSetOwnerRequestId(clientId, id);
    return id;
}

int SBGetBanner(int bannerType, int clientId) {
    int const id = GetBanner(bannerType);
    SBSetOwnerRequestId(clientId, id);
    return id;
}

int SBGetTickers(int tickerType, int maxTickers, int clientId) {
    int const id = GetTickers(tickerType, maxTickers);
    SBSetOwnerRequestId(clientId, id);
    return id;
}

int SBGetMessageTemplate(std::optional<std::string> const& templateTypeCode,
                         Value const& overrideValues, int clientId) {
    int const id = GetMessageTemplate(templateTypeCode, overrideValues);
    SBSetOwnerRequestId(clientId, id);
    return id;
}

int SBGetRegistrationMessages(std::string const& types, int clientId) {
    int const id = GetRegistrationMessages(types);
    SBSetOwnerRequestId(clientId, id);
    return id;
}

int SBGetOptionalRegistrationFields(std::string const& screenTypes, int clientId) {
    int const id = GetOptionalRegistrationFields(screenTypes);
    SBSetOwnerRequestId(clientId, id);
    return id;
}

// Passes no values, so the display name and game name are filled in by GetGlobalLogoMessage.
int SBGetGlobalLogoMessage(int clientId) {
    int const id = GetGlobalLogoMessage();
    SBSetOwnerRequestId(clientId, id);
    return id;
}

void SBSetGlobalLogoMessageDisplayed() {
    SetGlobalLogoMessageDisplayed();
}

bool SBIsGlobalMessageType(std::optional<std::string> const& messageType) {
    return IsGlobalMessageType(messageType);
}

// The alert leaves the screen before the state that owns it is replaced, as dropping the pointer
// is no request to remove the view. Parameters and template documents still stored for queued
// requests are released too.
void ReleaseMessageState() {
    MessageState& s = state();
    if (s.alert)
        s.alert->removeFromSuperview();
    s = MessageState();
    sdk::ReleaseRegistrationRequests();
    sdk::ReleaseTemplateRequests();
}

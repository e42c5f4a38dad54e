#include "sdk/requests/QKMTX_TESSELModule.h"

#include "platform/foundation/BundleInfo.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreMain.h"

#include <algorithm>
#include <cctype>

namespace {

using platform::Value;

// The id as "%llu".
std::string idText(uint64_t id) {
    return std::to_string(id);
}

std::string encodedQuery(std::string const& text) {
    return stringURLEncodeForGetHttpMethod(text);
}

Value withParams(std::string params) {
    Value dict = Value::dictionary();
    dict.set("params", std::move(params));
    return dict;
}

Value textList(std::vector<std::string> const& texts) {
    Value list = Value::array();
    for (std::string const& text : texts)
        list.append(text);
    return list;
}

char const* audienceText(bool everyone) {
    return everyone ? "EVERYONE" : "NO_ONE";
}

}  // namespace

QKMTX_TESSELModule::QKMTX_TESSELModule() {
    m_FriendsServer = kLiveFriendsServer;
    m_AvatarServer = kLiveAvatarServer;
}

platform::Value QKMTX_TESSELModule::PrepareRequest(int, platform::Value const&) {
    return Value::dictionary();
}

void QKMTX_TESSELModule::OnNetworkDone(int requestId, int, platform::Value const& reply) {
    SendEvent(MTXEvent::ModuleRequestFailed, requestId, reply, false);
}

void QKMTX_TESSELModule::OnNetworkError(int requestId, int, platform::Value const* reply) {
    SendEvent(MTXEvent::ModuleRequestFailed, requestId, reply ? *reply : Value(), false);
}

void QKMTX_TESSELModule::SendEvent(int eventId, int requestId, platform::Value const& result,
                                   bool delayed) {
    if (m_EventCallback)
        m_EventCallback(eventId, requestId, result, delayed);
}

int QKMTX_TESSELModule::addState(int moduleState, platform::Value params) {
    return MTX_AddModuleState(m_iModuleId, moduleState, std::move(params), -1);
}

int QKMTX_TESSELModule::AuthenticateTesselUser(std::string const& backendId,
                                               std::string const& email,
                                               std::string const& password) {
    return addState(1, withParams("uid=" + encodedQuery(backendId) + "&email=" +
                                  encodedQuery(email) + "&password=" + encodedQuery(password) +
                                  "&udid=" + encodedQuery(GetDeviceId())));
}

int QKMTX_TESSELModule::AuthenticateTesselUser(std::string const& backendId,
                                               std::string const& encryptedToken) {
    if (encryptedToken.empty()) {
        Value result = Value::dictionary();
        result.set("resultCode", -1009);
        result.set("authenticated", 0);
        SendEvent(MTXEvent::AccountSignInFailed, 0, result, true);
        return 0;
    }
    return addState(1, withParams("uid=" + encodedQuery(backendId) +
                                  "&encryptedToken=" + encodedQuery(encryptedToken) +
                                  "&udid=" + encodedQuery(GetDeviceId())));
}

int QKMTX_TESSELModule::AuthenticateQuarryOnlyUser(std::string const& backendId,
                                                   std::string const& email,
                                                   std::string const& password,
                                                   std::string const& userName) {
    Value params = Value::dictionary();
    params.set("uid", backendId);
    params.set("email", email);
    params.set("password", password);
    params.set("userName", userName);
    return addState(2, std::move(params));
}

int QKMTX_TESSELModule::GetAuthToken(std::string const& backendId,
                                     std::string const& encryptedToken) {
    if (encryptedToken.empty()) {
        Value result = Value::dictionary();
        result.set("resultCode", -1);
        SendEvent(MTXEvent::AccountModuleState3Failed, 0, result, false);
        return 0;
    }
    return addState(3, withParams("uid=" + encodedQuery(backendId) +
                                  "&encryptedToken=" + encodedQuery(encryptedToken)));
}

int QKMTX_TESSELModule::GetRegisteredUsersByEmail(std::vector<std::string> const& emails) {
    Value params = Value::dictionary();
    params.set("emails", textList(emails));
    return addState(5, std::move(params));
}

int QKMTX_TESSELModule::IsUsernameAvailable(std::string const& userName,
                                            std::string const& nameSpace) {
    return addState(6, withParams("userName=" + encodedQuery(userName) +
                                  "&namespace=" + encodedQuery(nameSpace)));
}

int QKMTX_TESSELModule::GetUserInfo(std::vector<std::string> const& quarryIds,
                                    std::vector<std::string> const& backendIds) {
    Value params = Value::dictionary();
    if (!quarryIds.empty())
        params.set("quarryIds", textList(quarryIds));
    if (!backendIds.empty())
        params.set("uids", textList(backendIds));
    return addState(8, std::move(params));
}

int QKMTX_TESSELModule::SearchUser(std::string const& searchText, int pageNumber) {
    return addState(9, withParams("searchString=" + encodedQuery(searchText) +
                                  "&pageNumber=" + std::to_string(std::max(pageNumber, 1))));
}

int QKMTX_TESSELModule::ForgotPassword(std::string const& email) {
    return addState(10, withParams("email=" + encodedQuery(email)));
}

int QKMTX_TESSELModule::GetDocument(std::string const& docType, std::string const& language) {
    return addState(
        15, withParams("docType=" + encodedQuery(docType) + "&language=" + encodedQuery(language)));
}

int QKMTX_TESSELModule::RegisterTesselUser(std::string const& backendId, std::string const& email,
                                           std::string const& password,
                                           std::string const& birthDate, std::string const& country,
                                           std::string const& language,
                                           std::string const& tosVersion, std::string const& status,
                                           bool globalOptIn, bool partnerOptIn,
                                           std::string const& userName) {
    Value params = Value::dictionary();
    params.set("uid", backendId);
    params.set("email", email);
    params.set("password", password);
    params.set("dob", birthDate);
    params.set("country", country);
    params.set("language", language);
    params.set("tosVersion", tosVersion);
    params.set("status", status);
    params.set("globalOptin", globalOptIn);
    params.set("thirdPartyOptin", partnerOptIn);
    params.set("userName", userName);
    return addState(17, std::move(params));
}

int QKMTX_TESSELModule::MapFacebookUser(std::string const& backendId, std::string const& facebookId,
                                        std::string const& authToken) {
    Value params = Value::dictionary();
    params.set("uid", backendId);
    params.set("facebookId", facebookId);
    params.set("authToken", authToken);
    return addState(18, std::move(params));
}

int QKMTX_TESSELModule::ChangePassword(std::string const& backendId, std::string const& newPassword,
                                       std::string const& authToken) {
    return addState(22, withParams("uid=" + encodedQuery(backendId) +
                                   "&newPassword=" + encodedQuery(newPassword) +
                                   "&authToken=" + encodedQuery(authToken)));
}

namespace {

// "quarryId=%llu&friendId=%llu" with the token beside it: the friends server's pair requests.
Value friendPair(uint64_t quarryId, uint64_t friendId, std::string const& authToken) {
    Value params = withParams("quarryId=" + idText(quarryId) + "&friendId=" + idText(friendId));
    params.set("authToken", authToken);
    return params;
}

}  // namespace

int QKMTX_TESSELModule::DeleteFriend(uint64_t quarryId, uint64_t friendId,
                                     std::string const& authToken) {
    return addState(23, friendPair(quarryId, friendId, authToken));
}

int QKMTX_TESSELModule::InviteFriend(uint64_t quarryId, uint64_t friendId,
                                     std::string const& comment, std::string const& emailTemplate,
                                     std::string const& source, std::string const& authToken) {
    Value params = friendPair(quarryId, friendId, authToken);
    std::string query = *params.find("params")->asString();
    if (!comment.empty())
        query += "&comment=" + encodedQuery(comment);
    if (!emailTemplate.empty())
        query += "&emailtemplate=" + encodedQuery(emailTemplate);
    params.set("params", std::move(query));
    if (!source.empty())
        params.set("source", source);
    return addState(24, std::move(params));
}

int QKMTX_TESSELModule::AcceptInvite(uint64_t quarryId, uint64_t inviterId,
                                     std::string const& emailTemplate,
                                     std::string const& authToken) {
    Value params = friendPair(quarryId, inviterId, authToken);
    if (!emailTemplate.empty())
        params.set("params", *params.find("params")->asString() +
                                 "&emailtemplate=" + encodedQuery(emailTemplate));
    return addState(25, std::move(params));
}

int QKMTX_TESSELModule::DeclineInvite(uint64_t quarryId, uint64_t inviterId,
                                      std::string const& authToken) {
    return addState(26, friendPair(quarryId, inviterId, authToken));
}

int QKMTX_TESSELModule::GetPendingReceivedInvites(uint64_t quarryId, std::string const& authToken) {
    Value params = withParams("quarryId=" + idText(quarryId));
    params.set("authToken", authToken);
    return addState(27, std::move(params));
}

namespace {

// An empty query with the own id (as a number) for the path and the token.
Value ownIdInPath(uint64_t quarryId, std::string const& authToken) {
    Value params = withParams(std::string());
    params.set("quarryId", static_cast<int64_t>(quarryId));
    params.set("authToken", authToken);
    return params;
}

}  // namespace

int QKMTX_TESSELModule::GetPendingSentInvites(uint64_t quarryId, std::string const& authToken) {
    return addState(28, ownIdInPath(quarryId, authToken));
}

int QKMTX_TESSELModule::BlockUser(uint64_t quarryId, uint64_t blockedId,
                                  std::string const& authToken) {
    return addState(30, friendPair(quarryId, blockedId, authToken));
}

int QKMTX_TESSELModule::UnblockUser(uint64_t quarryId, uint64_t blockedId,
                                    std::string const& authToken) {
    return addState(31, friendPair(quarryId, blockedId, authToken));
}

int QKMTX_TESSELModule::GetRegisteredUsersByFacebookId(
    std::vector<std::string> const& facebookIds) {
    Value params = Value::dictionary();
    params.set("facebookIds", textList(facebookIds));
    return addState(33, std::move(params));
}

int QKMTX_TESSELModule::GetDiscoverableByFacebookStatus(uint64_t quarryId) {
    return addState(34, withParams("quarryUid=" + idText(quarryId)));
}

int QKMTX_TESSELModule::ChangeDiscoverableByFacebookStatus(uint64_t quarryId, bool discoverable,
                                                           std::string const& authToken) {
    return addState(35, withParams("quarryUid=" + idText(quarryId) +
                                   "&discoverable=" + audienceText(discoverable) +
                                   "&authToken=" + encodedQuery(authToken)));
}

int QKMTX_TESSELModule::GetFrontEndGalleries(std::string const& locale,
                                             std::string const& authToken) {
    Value params = withParams(std::string());
    params.set("authToken", authToken);
    params.set("locale", locale);
    return addState(36, std::move(params));
}

int QKMTX_TESSELModule::GetAvatarsByGalleryId(int galleryId, std::string const& authToken,
                                              std::optional<std::vector<int>> const& sizes,
                                              std::optional<std::string> const& status) {
    std::vector<int> const sizeList = sizes.value_or(std::vector<int>{0, 1, 2});
    std::string query;
    if (!sizeList.empty()) {
        query = "size=";
        for (size_t i = 0; i < sizeList.size(); ++i)
            query += (i ? "," : "") + std::to_string(sizeList[i]);
    }
    if (status)
        query += (query.empty() ? "status=" : "&status=") + encodedQuery(*status);
    Value params = withParams(std::move(query));
    params.set("galleryId", std::to_string(galleryId));
    params.set("authToken", authToken);
    return addState(37, std::move(params));
}

int QKMTX_TESSELModule::GetAvatarsByUserIds(std::vector<std::string> const& quarryIds,
                                            std::string const& authToken) {
    std::string joined;
    for (size_t i = 0; i < quarryIds.size(); ++i)
        joined += (i ? ";" : "") + quarryIds[i];
    Value params = withParams("size=0,1,2");
    params.set("userIds", std::move(joined));
    params.set("authToken", authToken);
    return addState(38, std::move(params));
}

int QKMTX_TESSELModule::SetUserAvatar(std::string const& quarryId, int avatarId,
                                      std::string const& authToken) {
    Value params = Value::dictionary();
    params.set("avatarId", avatarId);
    params.set("quarryId", quarryId);
    params.set("authToken", authToken);
    return addState(39, std::move(params));
}

int QKMTX_TESSELModule::GetEmailOptInStatus(uint64_t quarryId) {
    return addState(40, withParams("quarryUid=" + idText(quarryId)));
}

int QKMTX_TESSELModule::ChangeDiscoverableByEmail(uint64_t quarryId, bool discoverable,
                                                  std::string const& authToken) {
    return addState(41, withParams("quarryUid=" + idText(quarryId) +
                                   "&discoverable=" + audienceText(discoverable) +
                                   "&authToken=" + encodedQuery(authToken)));
}

int QKMTX_TESSELModule::ChangeEmailVisibility(uint64_t quarryId, MTX_UserRelation relation,
                                              std::string const& authToken) {
    return addState(42, withParams("quarryUid=" + idText(quarryId) + "&visible=" +
                                   audienceText(relation == MTX_UserRelationEveryone) +
                                   "&authToken=" + encodedQuery(authToken)));
}

int QKMTX_TESSELModule::SearchUsersByEmail(std::vector<std::string> const& emails) {
    std::vector<std::string> lowered = emails;
    for (std::string& email : lowered)
        std::transform(email.begin(), email.end(), email.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    Value params = Value::dictionary();
    params.set("emails", textList(lowered));
    return addState(43, std::move(params));
}

int QKMTX_TESSELModule::ReportUser(std::string const& quarryId, std::string const& targetQuarryId,
                                   std::optional<std::string> const& country,
                                   std::string const& language, std::string const& message,
                                   std::string const& authToken) {
    Value params = Value::dictionary();
    params.set("quarryId", quarryId);
    params.set("targetQuarryId", targetQuarryId);
    params.set("message", message);
    if (country)
        params.set("country", *country);
    params.set("language", language);
    params.set("authToken", authToken);
    return addState(44, std::move(params));
}

int QKMTX_TESSELModule::CheckProfileVisibility(std::string const& quarryId,
                                               std::string const& friendQuarryId,
                                               std::string const& authToken) {
    Value params = Value::dictionary();
    params.set("quarryId", quarryId);
    params.set("friendQuarryId", friendQuarryId);
    params.set("authToken", authToken);
    return addState(45, std::move(params));
}

int QKMTX_TESSELModule::GetProfilePrivacy(uint64_t quarryId, std::string const& authToken) {
    Value params = Value::dictionary();
    params.set("quarryId", idText(quarryId));
    params.set("authToken", authToken);
    return addState(46, std::move(params));
}

int QKMTX_TESSELModule::SetProfilePrivacy(uint64_t quarryId, MTX_UserRelation relation,
                                          std::string const& authToken) {
    Value params = Value::dictionary();
    params.set("quarryId", idText(quarryId));
    params.set("BYPASS_POST_DATA", relation == MTX_UserRelationEveryone ? "Everyone" : "NoOne");
    params.set("authToken", authToken);
    return addState(47, std::move(params));
}

int QKMTX_TESSELModule::GetAvailableUsername(std::string const& backendId) {
    return addState(48, withParams("quarryUid=" + encodedQuery(backendId)));
}

int QKMTX_TESSELModule::GetFriendIdListPrivate(uint64_t quarryId, std::string const& authToken) {
    return addState(49, ownIdInPath(quarryId, authToken));
}

std::string ToString(platform::Value const* object) {
    return object ? object->toText().value_or(std::string()) : std::string();
}

std::string ToString(std::optional<std::string> const& text) {
    return text.value_or(std::string());
}

std::string stringURLEncodeForGetHttpMethod(std::string const& text) {
    return CoreController::stringURLEncode(text, "@");
}

IdentityAvatar CreateIdentityAvatarFromXML(sdk::XmlReply::Node) {
    return IdentityAvatar();
}

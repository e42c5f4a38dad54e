/*
 * Offers the account, friend, profile, feed and social-network calls, which mostly return a
 * request id while the result arrives later as an event. Calls take one of four routes: chained()
 * starts a named chain with a success and an error event, moduleOperation() calls the account
 * module, queued() hands a numbered request type to the controller, and the social-network calls
 * use the agents held by socialInfo(). The queued route and the agents read shared state
 * (requestParams, the post data, state.requestId), so that state is filled before the request
 * starts. The SB functions at the end add an owning client.
 */
#include "sdk/core/SocialApi.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/Json.h"
#include "sdk/core/AccountModule.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreHooks.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/CorvidUI.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/core/SocialInfo.h"
#include "sdk/requests/ChainFactory.h"

namespace {

using platform::Value;

// The entries of an initializer list are const, so the values are passed on from there and not
// moved out; the caller's own values stay as they were.
Value inputs(std::initializer_list<std::pair<char const*, Value>> entries) {
    Value out = Value::dictionary();
    for (auto const& [key, value] : entries)
        out.set(key, value);
    return out;
}

// Takes the request id before the chain starts and returns that same id, so the caller can match
// the later event to this call. The success event is passed before the error event, whichever
// number is larger.
int chained(char const* name, Value chainInputs, int successEvent, int errorEvent) {
    ChainStart start;
    start.name = name;
    start.inputs = std::move(chainInputs);
    start.requestId = TakeRequestId();
    start.successEvent = successEvent;
    start.errorEvent = errorEvent;
    startChain(start);
    return start.requestId;
}

// A module operation: its request id, or its error event with "-21003" on a fresh id.
int moduleOperation(char const* operation, Value arguments, int errorEvent) {
    sdk::AccountModule& module = sdk::accountModule();
    // Started before each operation, so callers on this route need not do it themselves.
    module.start();
    int const answer = module.call(operation, arguments);
    // Only a negative answer is a refusal. UnblockUser passes 210, so a refusal there sends event
    // 210 with -21003 and the caller gets what SendImmediateErrorEvent returns. An errorEvent of
    // -1 turns this off and the module's own negative answer goes back.
    if (answer < 0 && errorEvent >= 0)
        return SendImmediateErrorEvent(errorEvent, -21003);
    return answer;
}

// A module operation whose refusal goes back to the caller as the module's answer.
int moduleAnswer(char const* operation, Value arguments) {
    return moduleOperation(operation, std::move(arguments), -1);
}

// Queues a numbered request type on the controller. A negative id is returned at once, before
// requestParams is touched, so nothing is queued and the earlier parameters stay.
int queued(int type, Value parameters = Value::dictionary()) {
    int const id = TakeRequestId();
    if (id < 0)
        return id;
    // There is one requestParams for all requests. It must be set before addState so the new state
    // finds its own parameters, and the next queued() call replaces it, with an empty dictionary
    // if it passes none.
    requestParams = std::move(parameters);
    mtxController->addState(type, id);
    return id;
}

// Joins a list's items with commas: "12" and "34" give "12,34". An item without a text form counts
// as empty, so one in the middle leaves two commas together. A value that is not an array gives an
// empty string.
std::string joined(Value const& list) {
    std::string text;
    if (Value::Array const* items = list.asArray()) {
        for (Value const& item : *items) {
            if (!text.empty())
                text += ",";
            text += item.toText().value_or(std::string());
        }
    }
    return text;
}

// Empty while there is no user info, so callers can put it into a request without a check of their
// own.
std::string backendId() {
    return mtxUserInfo ? mtxUserInfo->m_QKUID : std::string();
}

// Used by the SB functions below on whatever their core call returned. The id is not examined
// here, so a negative answer is recorded and returned like any other.
int owned(int requestId, int client) {
    SBSetOwnerRequestId(client, requestId);
    return requestId;
}

}  // namespace

namespace {

// Holds the choice last passed to StartCorvidWithSignIn and is true until then.
bool leaderboardLoginWanted = true;

}  // namespace

// Does by hand what chained() does, because event 117 has to go out between taking the id and
// starting the chain. Success arrives as 118 and failure as 120, both on the returned id.
int AutoLogin() {
    sdk::accountModule().start();
    int const id = TakeRequestId();
    // The game hears that a sign-in has started before the chain runs.
    SBSendGameEvent(117, 0, Value());
    ChainStart start;
    start.name = "CRAutoLogin";
    start.requestId = id;
    start.successEvent = 118;
    start.errorEvent = 120;
    startChain(start);
    return id;
}

// The flag is stored before AutoLogin, so code that runs during the sign-in already sees the new
// choice. The sign-in's request id is not handed back: the result is 1 in every case.
int StartCorvidWithSignIn(bool loginLeaderboard) {
    sdk::accountModule().start();
    leaderboardLoginWanted = loginLeaderboard;
    AutoLogin();
    return 1;
}

// Tells what was asked for at start-up, not whether someone is signed in; IsLoggedIn answers that.
bool IsSocialAuthenticationEnabled() {
    return leaderboardLoginWanted;
}

bool IsLoggedIn() {
    return sdk::accountModule().isLoggedIn();
}

// Ends the social network session first, if one is connected, and then the module's. The result is
// the module's answer, in which LogOut reads 0 as nobody having been signed in.
int LogoutClearState() {
    Social_Info& session = socialInfo();
    if (session.isSocialNetworkConnected())
        session.didLogoutFromSocialNetwork();
    return sdk::accountModule().logOut();
}

// Starts the requests that follow a sign-in: the user's games if they have not been fetched yet,
// and the invites if the interface is showing. Without a signed-in user it does nothing.
void MakeDefaultPostLoginCorvidRequests() {
    if (!IsLoggedIn())
        return;
    std::optional<SocialUser> const user = sdk::accountModule().currentUser();
    if (!user)
        return;
    if (!user->isGamesOwnedFetched()) {
        // The request takes a list of ids, so the single user is wrapped in an array. A user
        // without an id puts an empty string there.
        Value ids = Value::array();
        ids.append(user->qkmobileUserId.value_or(""));
        // No code here waits for the result, so the id is given to MTX_IgnoreResponse with both
        // events that could end the request.
        MTX_IgnoreResponse(SBGetGamesOwned(ids, MTXClient::Internal), MTXEvent::GamesOwnedReady,
                           MTXEvent::GamesOwnedFailed);
    }
    CorvidUIRoot* const root = GetTESSELUIMainViewController();
    // Invites are fetched only while the logo button or the interface is visible. The root is
    // tested for null first, because there may be no controller yet.
    if (root && (root->isLogoButtonShowing() || root->isTESSELUIShowing()))
        root->fetchInvites();
}

// Success is 164 and failure 163. The two sign-ins below use the same pair, so a listener tells
// them apart by request id, not by event number. The id from backendId() goes along and may be
// empty.
int AuthenticateTesselUser(std::string const& email, std::string const& password) {
    sdk::accountModule().start();
    sdk::PRINT_LOG("QK UID -- %s", backendId().c_str());
    return chained("CRAuthenticateManual",
                   inputs({{"email", email}, {"password", password}, {"meridianId", backendId()}}),
                   164, 163);
}

int AuthenticateQuarryOnlyUser(std::string const& email, std::string const& password,
                               std::string const& userName) {
    sdk::accountModule().start();
    return chained("CRAuthenticateQuarryOnly",
                   inputs({{"email", email}, {"password", password}, {"userName", userName}}), 164,
                   163);
}

int AuthenticateEncryptedTokenPrivate(std::string const& meridianId,
                                      std::string const& encryptedToken) {
    sdk::accountModule().start();
    return chained("CRAuthenticateEncryptedToken",
                   inputs({{"meridianId", meridianId}, {"encryptedToken", encryptedToken}}), 164,
                   163);
}

// Works on a copy, so the caller's registration is not changed. Anything other than a dictionary
// is replaced by an empty one, since the language must be set on a dictionary.
int RegisterTesselUser(Value const& registration) {
    sdk::accountModule().start();
    Value chainInputs = registration.asDictionary() ? registration : Value::dictionary();
    // Set last, so the user's language wins over a "language" key in the registration; without
    // user info it is empty.
    chainInputs.set("language", mtxUserInfo ? mtxUserInfo->m_LangCode : std::string());
    return chained("CRRegisterTesselUser", std::move(chainInputs), 248, 247);
}

// The chain gets the three values as they are; 93 reports success and 94 failure.
int AuthenticateSocialPrivate(std::string const& meridianId, std::string const& authMethod,
                              std::string const& authParams) {
    return chained(
        "CRAuthenticatePylon",
        inputs(
            {{"meridianId", meridianId}, {"authMethod", authMethod}, {"authParams", authParams}}),
        93, 94);
}

int ChangePassword(std::string const& newPassword) {
    return chained("CRChangePassword", inputs({{"newPassword", newPassword}}), 196, 195);
}

// Here the success event has the higher number, 103 against 102. For avatars below it is the lower
// one, 108 against 109, so the order in a pair cannot be guessed and has to be read at each call.
int GetFriendList(bool forceRefresh) {
    sdk::accountModule().start();
    return chained("CRGetFriendList", inputs({{"forceRefresh", forceRefresh}}), 103, 102);
}

// Both id lists are passed to one chain under separate keys, so one request can name users by
// either kind of id.
int GetUserInfo(Value const& quarryIds, Value const& meridianIds) {
    sdk::accountModule().start();
    return chained("CRGetUserInfos",
                   inputs({{"quarryIds", quarryIds}, {"meridianIds", meridianIds}}), 166, 165);
}

int GetAvatarsByUserIds(Value const& quarryIds) {
    sdk::accountModule().start();
    return chained("CRGetAvatarsByUserIds", inputs({{"quarryIds", quarryIds}}), 108, 109);
}

int SetUserAvatar(int avatarId) {
    sdk::accountModule().start();
    return chained("CRSetUserAvatar", inputs({{"avatarId", avatarId}}), 237, 238);
}

// The gallery name is fixed, so there is nothing for the caller to choose.
int GetDefaultAvatarGallery() {
    sdk::accountModule().start();
    return chained("CRGetDefaultAvatarGallery",
                   inputs({{"galleryName", "gallery.name.tesselmobile"}}), 219, 220);
}

// The source goes to the chain as a number; InviteFriendPrivate is where such a number becomes
// text. The three push values are passed on without being checked.
int InviteFriend(std::string const& quarryId, int friendSource, Value const& pushLabel,
                 Value const& pushOverrides, Value const& pushCustom) {
    return chained("CRInviteFriend",
                   inputs({{"quarryId", quarryId},
                           {"friendSource", friendSource},
                           {"pushLabel", pushLabel},
                           {"pushOverrides", pushOverrides},
                           {"pushCustom", pushCustom}}),
                   100, 101);
}

int AcceptInvite(std::string const& quarryId, Value const& pushLabel, Value const& pushOverrides,
                 Value const& pushCustom) {
    return chained("CRAcceptInvite",
                   inputs({{"quarryId", quarryId},
                           {"pushLabel", pushLabel},
                           {"pushOverrides", pushOverrides},
                           {"pushCustom", pushCustom}}),
                   199, 200);
}

int DeleteFriend(std::string const& quarryId) {
    sdk::accountModule().start();
    return chained("CRDeleteFriend", inputs({{"quarryId", quarryId}}), 203, 204);
}

// This chain needs no inputs, but it still gets an empty dictionary, so it receives the same kind
// of value as the others.
int GetPendingReceivedInvites() {
    return chained("CRGetReceivedInvites", Value::dictionary(), 171, 172);
}

int GetPendingSentInvites() {
    return chained("CRGetSentInvites", Value::dictionary(), 169, 170);
}

int GetProfilePrivacy() {
    return chained("CRGetProfilePrivacy", Value::dictionary(), 179, 180);
}

int CheckProfileVisibility(std::string const& quarryId) {
    return chained("CRCheckProfileVisibility", inputs({{"quarryId", quarryId}}), 255, 256);
}

int GetUserProfile(std::string const& quarryId) {
    return chained("CRGetUserProfile", inputs({{"quarryId", quarryId}}), 241, 242);
}

int ReportUser(std::string const& quarryId, int issue, std::string const& message) {
    return chained("CRReportUser",
                   inputs({{"quarryId", quarryId}, {"issue", issue}, {"message", message}}), 239,
                   240);
}

int IsAppUser(Value const& meridianIds) {
    return chained("CRIsAppUser", inputs({{"meridianIds", meridianIds}}), 106, 107);
}

int GetPylonIds(Value const& meridianIds) {
    return chained("CRGetPylonIds", inputs({{"meridianIds", meridianIds}}), 104, 105);
}

int GetGameInfo(Value const& sellIds) {
    return chained("CRGetGameInfo", inputs({{"sellIds", sellIds}}), 177, 178);
}

// Takes a list even for one user; MakeDefaultPostLoginCorvidRequests wraps its single id for this
// reason.
int GetGamesOwned(Value const& meridianIds) {
    return chained("CRGetGamesOwned", inputs({{"meridianIds", meridianIds}}), 175, 176);
}

int SetOwnedGame() {
    return chained("CRSetOwnedGame", Value::dictionary(), 245, 246);
}

int GetLogoMessages(std::string const& messageType, Value const& replacements) {
    return chained("CRGetLogoMessages",
                   inputs({{"messageType", messageType}, {"replacements", replacements}}), 167,
                   168);
}

int GetCorvidDisabledMessage() {
    return chained("CRGetCorvidDisabledMessage", Value::dictionary(), 291, 292);
}

// A feed that is not a dictionary becomes an empty one, so the chain runs without any filter from
// the caller.
int GetUserFeeds(Value const& feed) {
    return chained("CRGetUserFeeds", feed.asDictionary() ? feed : Value::dictionary(), 42, 43);
}

// Runs the same chain as GetUserFeeds but answers with 155 and 156 instead of 42 and 43, which
// keeps the two results apart for listeners.
int GetChallenges(Value const& feed) {
    Value chainInputs = feed.asDictionary() ? feed : Value::dictionary();
    // Set after the caller's feed is copied, so it replaces any "categories" given there.
    chainInputs.set("categories", "corvid_challenge");
    return chained("CRGetUserFeeds", std::move(chainInputs), 155, 156);
}

int PostStory(Value const& story) {
    return chained("CRPostStory", story.asDictionary() ? story : Value::dictionary(), 45, 46);
}

int DeleteStory(std::string const& storyId) {
    return chained("CRDeleteStory", inputs({{"storyId", storyId}}), 47, 48);
}

// The session is cleared before anything is decided, so that has happened even when the call then
// reports an error. Afterwards the anonymous login takes the place of the old session, with 111
// for success and 112 for failure.
int LogOut(bool force) {
    int const wasSignedIn = LogoutClearState();
    // Only an answer of exactly 0 without force stops here, with error event 112. With force, the
    // anonymous login runs even though nobody was signed in.
    if (wasSignedIn == 0 && !force)
        return SendImmediateErrorEvent(112, -21003);
    int const id = chained("CRAnonymousLogin", Value::dictionary(), 111, 112);
    // Sent once the chain has been started, while the returned id belongs to the chain and not to
    // this event.
    SBSendGameEvent(130, -1, Value());
    return id;
}

// Goes straight to the module, and a refusal uses 240, the same error event as the ReportUser
// chain, so listeners need only one handler for both.
int ReportUserPrivate(std::string const& quarryId, int, std::string const& message,
                      std::string const& country) {
    // The issue number is not sent.
    return moduleOperation(
        "ReportUser", inputs({{"quarryId", quarryId}, {"message", message}, {"country", country}}),
        240);
}

// As in the operations that follow, only the error event is named here. It is sent if the module
// refuses the call at once; otherwise the module's answer is returned as the request id.
int GetEmailOptInStatus() {
    return moduleOperation("GetEmailOptInStatus", Value::dictionary(), 174);
}

int GetFrontEndGalleries(std::string const& locale) {
    return moduleOperation("GetFrontEndGalleries", inputs({{"locale", locale}}), 222);
}

int ChangeDiscoverableByFacebookStatus(bool discoverable) {
    return moduleOperation("ChangeDiscoverableByFacebookStatus",
                           inputs({{"discoverable", discoverable}}), 218);
}

int GetDiscoverableByFacebookStatus() {
    return moduleOperation("GetDiscoverableByFacebookStatus", Value::dictionary(), 216);
}

int UnblockUser(std::string const& quarryId) {
    return moduleOperation("UnblockUser", inputs({{"quarryId", quarryId}}), 210);
}

int BlockUser(std::string const& quarryId) {
    return moduleOperation("BlockUser", inputs({{"quarryId", quarryId}}), 208);
}

// The parameter is called inviterId, but the module receives it under "quarryId", as it does in
// AcceptInvitePrivate.
int DeclineInvite(std::string const& inviterId) {
    return moduleOperation("DeclineInvite", inputs({{"quarryId", inviterId}}), 202);
}

// Shares error event 200 with the AcceptInvite chain; unlike the chain, it sends no push values.
int AcceptInvitePrivate(std::string const& inviterId) {
    return moduleOperation("AcceptInvite", inputs({{"quarryId", inviterId}}), 200);
}

int GetPendingReceivedInvitesPrivate() {
    return moduleOperation("GetPendingReceivedInvites", Value::dictionary(), 172);
}

int GetPendingSentInvitesPrivate() {
    return moduleOperation("GetPendingSentInvites", Value::dictionary(), 170);
}

// Turns the source number into the text the module expects: 1 is "mobile", 2 "googlecontact" and 3
// "facebook".
int InviteFriendPrivate(std::string const& quarryId, int friendSource) {
    Value arguments = inputs({{"quarryId", quarryId}});
    switch (friendSource) {
        case 1:
            arguments.set("source", "mobile");
            break;
        case 2:
            arguments.set("source", "googlecontact");
            break;
        case 3:
            arguments.set("source", "facebook");
            break;
        default:
            // An unlisted source such as 0 or 4 is logged but does not stop the invitation, which
            // then goes out without a "source" key.
            sdk::PRINT_LOG("****** Friend source not specified in friend invitation ******");
            break;
    }
    return moduleOperation("InviteFriend", std::move(arguments), 101);
}

int DeleteFriendPrivate(std::string const& quarryId) {
    return moduleOperation("DeleteFriend", inputs({{"quarryId", quarryId}}), 204);
}

// Reports a refusal with 195, which is also the error event of the ChangePassword chain.
int ChangePasswordPrivate(std::string const& newPassword) {
    return moduleOperation("ChangePassword", inputs({{"newPassword", newPassword}}), 195);
}

int SetProfilePrivacy(int audience) {
    return moduleOperation("SetProfilePrivacy", inputs({{"audience", audience}}), 258);
}

int GetProfilePrivacyPrivate() {
    return moduleOperation("GetProfilePrivacy", Value::dictionary(), 180);
}

// Shares error event 256 with the CheckProfileVisibility chain.
int CheckProfileVisibilityPrivate(std::string const& quarryId) {
    return moduleOperation("CheckProfileVisibility", inputs({{"quarryId", quarryId}}), 256);
}

int ChangeEmailVisibility(int audience) {
    return moduleOperation("ChangeEmailVisibility", inputs({{"audience", audience}}), 228);
}

int ChangeDiscoverableByEmail(bool discoverable) {
    return moduleOperation("ChangeDiscoverableByEmail", inputs({{"discoverable", discoverable}}),
                           226);
}

// From here to GetDocument a refusal sends no event: the module's negative answer is the return
// value, so the caller has to test it.
int AuthenticateQuarryOnlyUserPrivate(std::string const& email, std::string const& password,
                                      std::string const& userName) {
    return moduleAnswer("AuthenticateQuarryOnlyUser",
                        inputs({{"email", email}, {"password", password}, {"userName", userName}}));
}

int GetAvailableUsername(std::string const& userName) {
    return moduleAnswer("GetAvailableUsername", inputs({{"userName", userName}}));
}

int ForgotPassword(std::string const& email) {
    return moduleAnswer("ForgotPassword", inputs({{"email", email}}));
}

int SearchUser(std::string const& text, int page) {
    return moduleAnswer("SearchUser", inputs({{"text", text}, {"page", page}}));
}

// The namespace is fixed, so the name is checked in that one only.
int IsUsernameAvailable(std::string const& userName) {
    return moduleAnswer("IsUsernameAvailable",
                        inputs({{"userName", userName}, {"namespace", "cem_qk_id"}}));
}

int GetRegisteredUsersByFacebookId(Value const& facebookIds) {
    return moduleAnswer("GetRegisteredUsersByFacebookId", inputs({{"facebookIds", facebookIds}}));
}

int GetRegisteredUsersByEmail(Value const& emails) {
    return moduleAnswer("GetRegisteredUsersByEmail", inputs({{"emails", emails}}));
}

int SearchUsersByEmail(Value const& emails) {
    return moduleAnswer("SearchUsersByEmail", inputs({{"emails", emails}}));
}

// The document is asked for in the user's language; without user info the language is sent empty.
int GetDocument(std::string const& documentType) {
    return moduleAnswer("GetDocument",
                        inputs({{"documentType", documentType},
                                {"language", mtxUserInfo ? mtxUserInfo->m_LangCode : ""}}));
}

int GetLatestUId() {
    return queued(5);
}

// The digest covers the id followed directly by the device id, with no separator: "12" and "ab"
// are hashed as "12ab". Another order or an added separator would give a different digest from the
// one the peer expects.
int GetEncryptedToken(std::string const& meridianId) {
    // The peer reads the unkeyed digest of the ids; the request masks it in logs.
    return queued(6, inputs({{"uid", meridianId},
                             {"udidHash", platform::md5Hex(meridianId + GetDeviceId())}}));
}

int GetUserProfilePrivate(std::string const& quarryId) {
    return queued(41, inputs({{"quarryId", quarryId}}));
}

// The values travel as a JSON body in socialInfo(), not in requestParams, which queued() leaves
// empty for this type. Without user info hwId and productId are "0", and ids that are not an array
// become an empty one.
int IsAppUserPrivate(Value const& meridianIds) {
    Value body = inputs({{"clientApiVersion", "1.0.2"},
                         {"hwId", std::to_string(mtxUserInfo ? mtxUserInfo->m_iHWID : 0)},
                         {"productId", std::to_string(mtxUserInfo ? mtxUserInfo->m_iAppProdId : 0)},
                         {"uids", meridianIds.asArray() ? meridianIds : Value::array()}});
    // Stored before type 40 is queued, so the body is ready when the request is built. If the JSON
    // cannot be written, the body is an empty string.
    socialInfo().setPostParamsData(platform::writeJson(body).value_or(std::string()));
    return queued(40);
}

int PylonGetUserIndirectPrivate(std::string const& application,
                                std::string const& applicationUserId) {
    return queued(54,
                  inputs({{"application", application}, {"applicationUserId", applicationUserId}}));
}

int PylonPostUserPrivate(std::string const& application, std::string const& applicationUserId,
                         std::string const& authMethod, std::string const& authParams) {
    return queued(55, inputs({{"application", application},
                              {"applicationUserId", applicationUserId},
                              {"authMethod", authMethod},
                              {"authParams", authParams}}));
}

// A value that is not given is sent as an empty string, so all four keys are present whichever way
// the caller identifies the user.
int PylonGetTokenPrivate(std::optional<std::string> const& meridianId,
                         std::optional<std::string> const& pylonUserId,
                         std::optional<std::string> const& authMethod,
                         std::optional<std::string> const& authParams) {
    return queued(57, inputs({{"meridianUserId", meridianId.value_or("")},
                              {"pylonUserId", pylonUserId.value_or("")},
                              {"authMethod", authMethod.value_or("")},
                              {"authParams", authParams.value_or("")}}));
}

// Does the work of queued() itself, because the id and the user must be in socialInfo() before the
// state is added.
int GetFriendAchievementsByPylonId(std::string const& pylonUserId) {
    int const id = TakeRequestId();
    if (id < 0)
        return id;
    Social_Info& state = socialInfo();
    // This is the same field that the contacts, logout and friends calls below write, so it holds
    // only the latest request's id.
    state.requestId = id;
    state.achievementsUserId = pylonUserId;
    requestParams = Value::dictionary();
    // While no achievement types are loaded the request begins at type 67; once they are there it
    // goes directly to 65.
    mtxController->addState(state.achievementTypes.empty() ? 67 : 65, id);
    return id;
}

// The ids are sent as one comma-separated string rather than as a list.
int GetPylonIdsPrivate(Value const& meridianIds) {
    return queued(70, inputs({{"meridianIds", joined(meridianIds)}}));
}

int MTX_GetIPLocation() {
    return queued(74);
}

// The parameter is a ready-made piece of query text, so the story id is escaped here; a "&" inside
// it would otherwise begin another key.
int DeleteStoryPrivate(std::string const& storyId) {
    return queued(16,
                  inputs({{"params", "newsFeedId=" + CoreController::stringURLEncode(storyId)}}));
}

// Builds a JSON body with the identifying values and only those profile fields that are set, then
// queues type 42. As with IsAppUserPrivate, the body lies in socialInfo() and must be stored
// before queueing.
int ChangeUserProfile(IdentityUserProfile const& profile) {
    Value body = inputs({{"clientApiVersion", "1.0.2"},
                         {"hwId", std::to_string(mtxUserInfo ? mtxUserInfo->m_iHWID : 0)},
                         {"uid", backendId()},
                         {"authToken", sdk::accountModule().authTokenString()}});
    if (profile.first_name)
        body.set("firstName", *profile.first_name);
    if (profile.last_name)
        body.set("lastName", *profile.last_name);
    if (profile.mobileNumber)
        body.set("mobileNumber", *profile.mobileNumber);
    // 0 is sent as "male" and 1 as "female"; any other number means not given and adds no key.
    if (profile.gender == 0 || profile.gender == 1)
        body.set("gender", profile.gender == 0 ? "male" : "female");
    // Three states in one number: 0 leaves the setting out, 2 sends "1" to switch it on, and other
    // values, such as 1, send "0" to switch it off.
    if (profile.useRealnameAsDisplayname != 0)
        body.set("displayNameSwitch", profile.useRealnameAsDisplayname == 2 ? "1" : "0");
    socialInfo().setPostParamsData(platform::writeJson(body).value_or(std::string()));
    return queued(42);
}

// Logs in with the agent if there is one, creates it if the application id is known, and otherwise
// marks the login as awaited until the id arrives. The returned request id is the same in all
// three cases.
int FBLogin(std::optional<std::vector<std::string>> const& permissions) {
    int const id = TakeRequestId();
    Social_Info& state = socialInfo();
    // Stored before any login starts, so the agent can ask for them. Without a list, those set
    // earlier stay in force.
    if (permissions)
        state.setExtPermissions(*permissions);
    state.fbLoginRequestId = id;
    sdk::SocialSessionRecord& session = sdk::socialSessionRecord();
    if (state.mFacebookAgent) {
        // This login starts now, so a mark left by an earlier call is removed; otherwise the
        // director's reply could start a second one.
        session.clearLoginAwaited();
        state.mFacebookAgent->fbLogin();
    } else if (mtxUserInfo && !mtxUserInfo->m_FacebookAppId.empty()) {
        // initSocial has to leave mFacebookAgent set, because the next line uses it without a
        // check.
        state.initSocial(mtxUserInfo->m_FacebookAppId);
        state.mFacebookAgent->fbLogin();
    } else {
        // The director's reply hands out the application id and resumes the login.
        session.setLoginAwaited();
        // Adds request type 8 only if none is waiting already. In that case the reply to the
        // waiting one resumes the login, through the mark set above.
        if (mtxController && !mtxController->isHWIDReqInQ())
            mtxController->addState(8, id);
    }
    return id;
}

// The id is stored in the shared state before the agent starts, so it is in place when the
// contacts arrive.
int GetGoogleContacts(std::string const& userName, std::string const& password) {
    int const id = TakeRequestId();
    Social_Info& state = socialInfo();
    state.requestId = id;
    state.contactsAgent().getContacts(userName, password);
    return id;
}

// Without an agent there is no session to end, so event 69 is sent on the new id and the caller
// still gets an answer. Otherwise the agent does the logout and finds the id in the shared state.
int FBLogout() {
    int const id = TakeRequestId();
    Social_Info& state = socialInfo();
    if (!state.mFacebookAgent) {
        MTX_Events_Send_Delayed(69, id, Value());
        return id;
    }
    state.requestId = id;
    state.mFacebookAgent->fbLogout(false);
    return id;
}

bool IsFBLoggedIn() {
    return socialInfo().isConnected();
}

// Returns null until an agent exists, so the caller must test the button before using it.
std::shared_ptr<platform::SocialLoginButton> GetFBButton(int style) {
    Social_Info& state = socialInfo();
    return state.mFacebookAgent ? state.mFacebookAgent->getLoginButton(style) : nullptr;
}

// Answers in one of three ways: event 65 with "-1001" if there is no connected user or agent,
// event 78 with the kept list if that is still fresh, or a new fetch by the agent.
int GetFacebookFriends() {
    int const id = TakeRequestId();
    Social_Info& state = socialInfo();
    // Tested before the kept list, so a fresh list is not given out once the connection, the user
    // or the agent is gone.
    if (!sdk::isConnected || !state.mUser || !state.mFacebookAgent) {
        MTX_Events_Send_Delayed(65, id, Value("-1001"));
        return id;
    }
    if (state.isFbFriendListFresh()) {
        Value payload = Value::dictionary();
        payload.set("friendsList", state.fbFriendsList());
        MTX_Events_Send_Delayed(78, id, payload);
        return id;
    }
    // Set only for a real fetch. The two early answers carry their id themselves and leave the id
    // of a request still running in place.
    state.requestId = id;
    state.mFacebookAgent->getFriends();
    return id;
}

// The pattern for the functions below: the core call runs to its end, then its id is recorded for
// the client and returned unchanged. An event sent during the core call is therefore sent before
// the owner is recorded.
int SBAuthenticateTesselUser(std::string const& email, std::string const& password, int client) {
    return owned(AuthenticateTesselUser(email, password), client);
}
int SBAuthenticateQuarryOnlyUser(std::string const& email, std::string const& password,
                                 std::string const& userName, int client) {
    return owned(AuthenticateQuarryOnlyUser(email, password, userName), client);
}
int SBRegisterTesselUser(Value const& registration, int client) {
    return owned(RegisterTesselUser(registration), client);
}
int SBChangePassword(std::string const& newPassword, int client) {
    return owned(ChangePassword(newPassword), client);
}
int SBGetFriendList(bool forceRefresh, int client) {
    return owned(GetFriendList(forceRefresh), client);
}
int SBGetAvatarsByUserIds(Value const& quarryIds, int client) {
    return owned(GetAvatarsByUserIds(quarryIds), client);
}
int SBSetUserAvatar(int avatarId, int client) {
    return owned(SetUserAvatar(avatarId), client);
}
int SBGetDefaultAvatarGallery(int client) {
    return owned(GetDefaultAvatarGallery(), client);
}
// The client is the last argument and goes only to owned(); the core function does not learn who
// asked.
int SBInviteFriend(std::string const& quarryId, int friendSource, Value const& pushLabel,
                   Value const& pushOverrides, Value const& pushCustom, int client) {
    return owned(InviteFriend(quarryId, friendSource, pushLabel, pushOverrides, pushCustom),
                 client);
}
int SBAcceptInvite(std::string const& quarryId, Value const& pushLabel, Value const& pushOverrides,
                   Value const& pushCustom, int client) {
    return owned(AcceptInvite(quarryId, pushLabel, pushOverrides, pushCustom), client);
}
int SBDeleteFriend(std::string const& quarryId, int client) {
    return owned(DeleteFriend(quarryId), client);
}
int SBGetPendingReceivedInvites(int client) {
    return owned(GetPendingReceivedInvites(), client);
}
int SBGetPendingSentInvites(int client) {
    return owned(GetPendingSentInvites(), client);
}
int SBGetProfilePrivacy(int client) {
    return owned(GetProfilePrivacy(), client);
}
int SBGetUserProfile(std::string const& quarryId, int client) {
    return owned(GetUserProfile(quarryId), client);
}
int SBReportUser(std::string const& quarryId, int issue, std::string const& message, int client) {
    return owned(ReportUser(quarryId, issue, message), client);
}
int SBIsAppUser(Value const& meridianIds, int client) {
    return owned(IsAppUser(meridianIds), client);
}
int SBGetGameInfo(Value const& sellIds, int client) {
    return owned(GetGameInfo(sellIds), client);
}
int SBGetGamesOwned(Value const& meridianIds, int client) {
    return owned(GetGamesOwned(meridianIds), client);
}
int SBGetLogoMessages(std::string const& messageType, Value const& replacements, int client) {
    return owned(GetLogoMessages(messageType, replacements), client);
}
int SBGetUserFeeds(Value const& feed, int client) {
    return owned(GetUserFeeds(feed), client);
}
int SBGetChallenges(Value const& feed, int client) {
    return owned(GetChallenges(feed), client);
}
int SBDeleteStory(std::string const& storyId, int client) {
    return owned(DeleteStory(storyId), client);
}
// Without force and with nobody signed in, the recorded id is that of the immediate error event.
int SBLogOut(bool force, int client) {
    return owned(LogOut(force), client);
}
int SBBlockUser(std::string const& quarryId, int client) {
    return owned(BlockUser(quarryId), client);
}
int SBDeclineInvite(std::string const& inviterId, int client) {
    return owned(DeclineInvite(inviterId), client);
}
int SBChangeDiscoverableByEmail(bool discoverable, int client) {
    return owned(ChangeDiscoverableByEmail(discoverable), client);
}
int SBChangeDiscoverableByFacebookStatus(bool discoverable, int client) {
    return owned(ChangeDiscoverableByFacebookStatus(discoverable), client);
}
int SBGetDiscoverableByFacebookStatus(int client) {
    return owned(GetDiscoverableByFacebookStatus(), client);
}
int SBChangeEmailVisibility(int audience, int client) {
    return owned(ChangeEmailVisibility(audience), client);
}
int SBSetProfilePrivacy(int audience, int client) {
    return owned(SetProfilePrivacy(audience), client);
}
// The core call can return the module's refusal here, so a negative result means that no request
// is running and no event will follow from this call.
int SBGetAvailableUsername(std::string const& userName, int client) {
    return owned(GetAvailableUsername(userName), client);
}
int SBForgotPassword(std::string const& email, int client) {
    return owned(ForgotPassword(email), client);
}
int SBSearchUser(std::string const& text, int page, int client) {
    return owned(SearchUser(text, page), client);
}
int SBIsUsernameAvailable(std::string const& userName, int client) {
    return owned(IsUsernameAvailable(userName), client);
}
int SBGetRegisteredUsersByEmail(Value const& emails, int client) {
    return owned(GetRegisteredUsersByEmail(emails), client);
}
int SBSearchUsersByEmail(Value const& emails, int client) {
    return owned(SearchUsersByEmail(emails), client);
}
int SBGetDocument(std::string const& documentType, int client) {
    return owned(GetDocument(documentType), client);
}
// The core function carries the MTX prefix, unlike the other functions wrapped here.
int SBGetIPLocation(int client) {
    return owned(MTX_GetIPLocation(), client);
}
int SBChangeUserProfile(IdentityUserProfile const& profile, int client) {
    return owned(ChangeUserProfile(profile), client);
}
int SBFBLogin(std::optional<std::vector<std::string>> const& permissions, int client) {
    return owned(FBLogin(permissions), client);
}
int SBGetGoogleContacts(std::string const& userName, std::string const& password, int client) {
    return owned(GetGoogleContacts(userName, password), client);
}
int SBFBLogout(int client) {
    return owned(FBLogout(), client);
}
// This and SBIsLoggedIn answer at once with a bool. There is no request id to own, so they take no
// client.
bool SBIsFBLoggedIn() {
    return IsFBLoggedIn();
}
bool SBIsLoggedIn() {
    return IsLoggedIn();
}
int SBGetFacebookFriends(int client) {
    return owned(GetFacebookFriends(), client);
}

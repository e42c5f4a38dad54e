/*
 * Runs sign-in, token renewal, password change, registration and the disabled-service message as
 * state machines driven by request replies. In the common scheme sendStep sends for an odd state,
 * the state becomes even, and handle reads the reply and picks another sending state or a final
 * one. Once a final state is reached, sendCompleteEvent applies the outcome to the session, cache
 * and globals where needed and reports under the original request id. Registration has its own
 * state tests because two of its requests overlap. Sign-in chains share one logging-in flag, so a
 * raise must be matched by a lower.
 */
#include "sdk/requests/SignInChains.h"

#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/WholeFile.h"
#include "sdk/core/AppLinks.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreMessages.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/CorvidState.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/core/MessageRecords.h"
#include "sdk/core/RecordCoding.h"
#include "sdk/core/RovezoDadoviTrackingManager.h"
#include "sdk/core/SocialApi.h"
#include "sdk/core/SocialFeeds.h"
#include "sdk/core/SocialInfo.h"
#include "sdk/requests/ChainFactory.h"
#include "sdk/requests/ChainInputs.h"
#include "sdk/requests/ChainedRequestManager.h"
#include "sdk/requests/MTXTESSEL.h"
#include "sdk/social/QKMTX_TESSELData.h"

#include <algorithm>
#include <charconv>
#include <memory>

using platform::Value;

namespace {

constexpr int TRANSPORT_FAILURE = MTXEvent::GenericFailure;
constexpr int MODULE_FAILURE = MTXEvent::ModuleRequestFailed;
// The auto-login's success when the signed-in backend id is not the one the SDK held.
constexpr int IDENTITY_CHANGED = 119;

// StepChain::accepts takes both of these events for a pending step, whatever success and error
// events that step set. Handlers use the test to tell a lost exchange from a refusal by the
// service.
bool isTransportFailure(int eventId) {
    return eventId == TRANSPORT_FAILURE || eventId == MODULE_FAILURE;
}

// Gives an empty id when mtxUserInfo is null, which reRegisterDeviceToken reads as having no
// earlier identity to revoke. Chains call it in their constructors, because a successful sign-in
// overwrites m_QKUID.
std::string backendIdNow() {
    return mtxUserInfo ? mtxUserInfo->m_QKUID : std::string();
}

// A cached push token is registered again for the new identity; the previous id's
// registration is revoked when the identity changed.
void reRegisterDeviceToken(std::string const& previousId, std::string const& newId) {
    // Without a cached token no registration request is made, yet CheckAndSetOwnedGame below still
    // runs for the new identity.
    if (std::optional<std::vector<uint8_t>> const token = GetCachedDeviceToken()) {
        std::optional<std::string> revoke;
        // Going from id "12" to "34" puts "12" in revoke. An empty previous id, or one equal to
        // the new id, leaves revoke unset, so the token is registered with nothing to withdraw.
        if (!previousId.empty() && previousId != newId)
            revoke = previousId;
        // The sign-in does not depend on the push registration, so the request id and its two
        // events go to MTX_IgnoreResponse and no step waits for them.
        MTX_IgnoreResponse(RegisterDeviceTokenPrivate(token, revoke), MTXEvent::PushTokenStored,
                           MTXEvent::PushTokenFailed);
    }
    CheckAndSetOwnedGame();
}

// Called after a chain has passed on its own result, so the requester is served before the game
// gets UserSignedIn. When IsLoggedIn is false, neither the event nor the follow-up requests are
// made.
void loggedInFollowUp() {
    if (!IsLoggedIn())
        return;
    SBSendGameEvent(MTXEvent::UserSignedIn, -1, Value());
    MakeDefaultPostLoginCorvidRequests();
}

// The user record a sign-in reply carries under "userInfo"; none when it is missing or
// not a user record.
std::optional<SocialUser> replyUser(Value const& reply) {
    Value const* coded = reply.find("userInfo");
    if (!coded)
        return std::nullopt;
    // Opening names SocialUser::kClassName as the expected class. A failed open and a failed
    // initWithCoder both come back as nullopt, so a caller has one test for an unusable record.
    std::optional<platform::KeyedDecoder> const decoder =
        platform::KeyedDecoder::open(*coded, {SocialUser::kClassName});
    return decoder ? SocialUser::initWithCoder(*decoder) : std::nullopt;
}

// Adds the name of the failing step to the reply, so that one error event at the end of several
// requests can still tell where the sequence stopped.
Value withStage(Value const& results, char const* stage) {
    return ChainedRequest::logErrorStageInResultDictionary(results, stage, false);
}

// A reply's positive whole number, written as a number or as decimal text; 0 otherwise.
int positiveSeconds(Value const& reply, char const* key) {
    // A missing key, a value of another type and an unusable number all come back as 0, so 0 means
    // that the reply gave no usable time.
    Value const* value = reply.find(key);
    int64_t seconds = 0;
    if (!value)
        return 0;
    if (int64_t const* number = value->asInteger()) {
        seconds = *number;
    } else if (std::string const* text = value->asString()) {
        auto const [end, error] =
            std::from_chars(text->data(), text->data() + text->size(), seconds);
        // The text must be a number to its last character: "3600" gives 3600, while "3600s" stops
        // at the s and gives 0. Empty text and a number too large for int64_t set error and give 0
        // as well.
        if (error != std::errc() || end != text->data() + text->size())
            return 0;
    }
    // The range check comes before the cast, so the int cannot overflow: 3000000000 is above
    // 2147483647 and gives 0, as does -5. A value that is neither number nor text left seconds at
    // 0 and ends here too.
    return seconds > 0 && seconds <= INT32_MAX ? int(seconds) : 0;
}

}  // namespace

// --- helpers ---

void wipeSecret(std::string& secret) {
    // The characters are overwritten first, because clear only sets the length to zero and would
    // leave the old text in the buffer. shrink_to_fit then asks for the storage to be released.
    // The string ends empty and can be wiped again, which chains do when a completion is followed
    // by their destructor.
    std::fill(secret.begin(), secret.end(), '\0');
    secret.clear();
    secret.shrink_to_fit();
}

// A missing key, a value that is not text and an empty text all count as absent. Steps that need a
// token or a key therefore refuse an empty one by testing the optional alone.
std::optional<std::string> replyString(Value const& reply, char const* key) {
    Value const* value = reply.find(key);
    std::string const* text = value ? value->asString() : nullptr;
    if (!text || text->empty())
        return std::nullopt;
    return *text;
}

// Ids may arrive as a number or as text, and both 42 and "42" give "42". The number 0 gives "0"
// and counts as present; other types and empty text fall through to replyString and give nullopt.
std::optional<std::string> replyId(Value const& reply, char const* key) {
    Value const* value = reply.find(key);
    if (int64_t const* number = value ? value->asInteger() : nullptr)
        return std::to_string(*number);
    return replyString(reply, key);
}

// Counts this object's own raises beside the shared flag, so that lower can undo what this object
// raised and no more.
void SignInCount::raise() {
    ++m_LoggingInCount;
    SetIsLoggingIn(true);
}

// At zero this does nothing, so a repeated lower makes no further SetIsLoggingIn(false) call while
// another sign-in may be in progress.
void SignInCount::lower() {
    if (m_LoggingInCount <= 0)
        return;
    --m_LoggingInCount;
    SetIsLoggingIn(false);
}

// Undoes each outstanding raise with its own SetIsLoggingIn(false) call: a count of 2 makes two
// calls. The loop ends because lower reduces the count each time while it is positive.
void SignInCount::lowerAll() {
    while (m_LoggingInCount > 0)
        lower();
}

// --- the step machine ---

bool StepChain::isWaitingForResponseFromRequestId(int requestId, int eventId) {
    // Even states below the first final one wait for a reply. The test for a non-negative pending
    // id keeps a cleared id of -1 from matching a caller that passes -1, and accepts limits the
    // match to the events of the step just sent.
    return m_State < m_FirstFinalState && m_State % 2 == 0 && m_PendingRequestId >= 0 &&
           requestId == m_PendingRequestId && accepts(eventId);
}

// The pending id is cleared before handle runs, so a second answer with the same id no longer
// matches. handle must then leave the even state, or the chain would neither send nor wait.
void StepChain::handleResponseFromRequestId(int, int eventId, Value const& data) {
    m_PendingRequestId = -1;
    handle(eventId, data);
}

// Final states are excluded whatever their parity. In a chain built with StepChain(5), state 5 is
// odd but finished, so it must not be taken for a step to send.
bool StepChain::isWaitingToSendNextRequest() {
    return m_State < m_FirstFinalState && m_State % 2 == 1;
}

void StepChain::sendNextRequest() {
    // sendStep chooses its request by the odd state, so the increment has to follow it. State 3,
    // for example, sends its request and becomes 4, which is the number handle tests when the
    // reply comes. A refused request also reaches handle in that even state.
    int const id = sendStep();
    ++m_State;
    m_PendingRequestId = id;
    // A sub-request refused before anything was queued never answers: it fails like one
    // whose exchange failed, so the chain cannot wait for ever.
    if (id < 0)
        handle(TRANSPORT_FAILURE, Value());
}

// Reads the events that sendStep stored for the current step, so each sendStep branch must set
// both before the reply is matched. The Pylon chains override this to take a different set of
// failure events.
bool StepChain::accepts(int eventId) const {
    return eventId == m_StepSuccessEvent || eventId == m_StepErrorEvent ||
           isTransportFailure(eventId);
}

// Shared by the chains that can be cancelled: each passes its own final state, which
// sendCompleteEvent recognises. A chain already marked as cancelled returns early, so its network
// request is not cancelled twice.
bool StepChain::cancelInto(int cancelledState) {
    if (m_IsCanceled)
        return true;
    // An id of -1 means nothing is pending. A pending id equal to the chain's own original id is
    // left alone, so cancelling the chain does not issue a network cancel for its own id.
    if (m_PendingRequestId != -1 && m_PendingRequestId != m_OriginalRequestId)
        CancelNetworkRequest(m_PendingRequestId);
    // With the pending id gone and the state final, a late reply to the cancelled request fails
    // both tests in isWaitingForResponseFromRequestId and cannot move the chain on.
    m_PendingRequestId = -1;
    m_State = cancelledState;
    ChainedRequest::cancel();
    return true;
}

// --- CRRenewAuthToken: 1-2 token, 3-4 log-out; 5 renewed, 6 logged out, 7 log-out failed ---

CRRenewAuthToken::CRRenewAuthToken(std::string meridianId, std::string encryptedToken)
    : StepChain(5),
      m_MeridianId(std::move(meridianId)),
      m_EncryptedToken(std::move(encryptedToken)) {}

// Covers a chain destroyed before it completed; m_EncryptedToken is not wiped in
// sendCompleteEvent, so this is where it goes in either case.
CRRenewAuthToken::~CRRenewAuthToken() {
    wipeSecret(m_EncryptedToken);
    wipeSecret(m_AuthToken);
}

int CRRenewAuthToken::sendStep() {
    // State 1 may be sent twice, once for the first attempt and once for the retry, so both the id
    // and the encrypted token are kept after sending.
    if (m_State == 1) {
        m_StepSuccessEvent = MTXEvent::AccountModuleState3Done;
        m_StepErrorEvent = MTXEvent::AccountModuleState3Failed;
        return MTXTESSEL_GetAuthToken(m_MeridianId, m_EncryptedToken);
    }
    // State 3 is reached when the retry has failed as well, and the chain then logs the user out.
    // The log-out is a step of its own, so the error event is held back until it has been
    // answered.
    LogQKServer(80054, 15, "Automatic", 15, "No Data Connection");
    m_StepSuccessEvent = MTXEvent::LoggedOut;
    m_StepErrorEvent = MTXEvent::LogOutFailed;
    return LogOut(false);
}

void CRRenewAuthToken::handle(int eventId, Value const& data) {
    if (m_State == 2) {
        // The token is read only from the success event, so a refusal that happens to carry an
        // "authToken" entry is still counted as a failed attempt.
        std::optional<std::string> const token = eventId == MTXEvent::AccountModuleState3Done
                                                     ? replyString(data, "authToken")
                                                     : std::nullopt;
        if (token) {
            m_AuthToken = *token;
            m_State = 5;
            return;
        }
        // A refusal, a transport failure and a reply without a token are failed attempts.
        ++m_RetryAttemptNumber;
        // The counter is raised before the test: a value of 1 goes back to state 1 for another
        // attempt, and a value of 2 goes on to state 3, the log-out.
        m_State = m_RetryAttemptNumber <= 1 ? 1 : 3;
        return;
    }
    // Here the state is 4. LoggedOut and LogOutFailed both end in 6, while a transport or module
    // failure ends in 7, which is reported as a transport failure instead of the caller's error
    // event.
    m_State = isTransportFailure(eventId) ? 7 : 6;
}

// A successful renewal sends no event: it installs the token, restarts the renewal timer and
// writes a log line. The two failing outcomes are the ones reported to the requester.
void CRRenewAuthToken::sendCompleteEvent() {
    if (m_State == 5) {
        MTXTESSEL_SetAuthTokenString(m_AuthToken);
        MTXTESSEL_ResetRenewAuthTokenTimer();
        Social_Info& session = socialInfo();
        // The social session is signed in again only if social authentication is on and its
        // parameters differ from the new token. When MTXTESSEL_GetCurrentUser has no user, an
        // empty SocialUser goes with the ids.
        if (IsSocialAuthenticationEnabled() && m_AuthToken != session.getPylonSocialAuthParams())
            session.didLoginToSocialNetworkWithAppUserId(
                m_MeridianId, m_AuthToken, MTXTESSEL_GetCurrentUser().value_or(SocialUser()));
        sdk::PRINT_LOG("*** AuthToken Renewal SUCCESS.");
    } else if (m_State == 7) {
        MTX_Events_Send_By_CRManager(TRANSPORT_FAILURE, m_OriginalRequestId, Value());
    } else {
        sdk::PRINT_LOG("*** AuthToken Renewal ERROR!");
        MTX_Events_Send_By_CRManager(m_OriginalErrorEvent, m_OriginalRequestId,
                                     CreateStandardErrorDictionary("", "", "", "", ""));
    }
    wipeSecret(m_AuthToken);
    finishChainedRequest();
}

// --- CRChangePassword: 1-2 change, 3-4 sign in again; 5 done, 6 error, 7 transport ---

CRChangePassword::CRChangePassword(std::string newPassword)
    : StepChain(5), m_NewPassword(std::move(newPassword)) {
    // The email is taken at construction because the second step signs in with it and the new
    // password. With no current user, or no email on the user, it stays empty.
    if (std::optional<SocialUser> const user = MTXTESSEL_GetCurrentUser())
        m_Email = user->email.value_or(std::string());
}

CRChangePassword::~CRChangePassword() {
    wipeSecret(m_NewPassword);
}

// The new password is needed by both steps, so state 1 leaves it in place and state 3, the last to
// use it, wipes it.
int CRChangePassword::sendStep() {
    if (m_State == 1) {
        m_StepSuccessEvent = MTXEvent::PasswordChanged;
        m_StepErrorEvent = MTXEvent::PasswordChangeFailed;
        return ChangePasswordPrivate(m_NewPassword);
    }
    m_StepSuccessEvent = MTXEvent::AccountSignInDone;
    m_StepErrorEvent = MTXEvent::AccountSignInFailed;
    int const id = AuthenticateTesselUser(m_Email, m_NewPassword);
    // The sign-in chain holds its own copy from here on.
    wipeSecret(m_NewPassword);
    return id;
}

void CRChangePassword::handle(int eventId, Value const& data) {
    // Even a transport failure of the second sign-in ends in 5 here. m_CompletedResults still
    // holds the reply to the password change, and that reply is what the success event carries.
    if (m_State == 4) {
        // The password change stands whether or not the new sign-in succeeds.
        m_State = 5;
        return;
    }
    // A changed password keeps its reply and goes on to the sign-in. A lost exchange drops the
    // data and ends in 7, and a refusal is reformatted by AutoFormatTesselErrorResults and ends in
    // 6.
    if (eventId == MTXEvent::PasswordChanged) {
        m_CompletedResults = data;
        m_State = 3;
    } else if (isTransportFailure(eventId)) {
        m_CompletedResults = Value();
        m_State = 7;
    } else {
        m_CompletedResults = AutoFormatTesselErrorResults(data);
        m_State = 6;
    }
}

void CRChangePassword::sendCompleteEvent() {
    // In states 6 and 7 the second step never ran, so the password has not been wiped by sendStep
    // and is removed here.
    wipeSecret(m_NewPassword);
    int const eventId = m_State == 5   ? m_OriginalSuccessEvent
                        : m_State == 7 ? TRANSPORT_FAILURE
                                       : m_OriginalErrorEvent;
    MTX_Events_Send_By_CRManager(eventId, m_OriginalRequestId, m_CompletedResults);
    finishChainedRequest();
}

// --- CRAuthenticateEncryptedToken: 1-2 sign in, 3-4 auth token, 5-6 leaderboard;
// 7 success, 8 error, 9 transport, 10 cancelled ---

CRAuthenticateEncryptedToken::CRAuthenticateEncryptedToken(std::string encryptedToken,
                                                           std::string meridianId)
    : StepChain(7),
      m_EncryptedToken(std::move(encryptedToken)),
      m_MeridianId(std::move(meridianId)),
      m_PreviousMeridianId(backendIdNow()) {
    // The flag stays raised for the whole chain, and sendCompleteEvent lowers it for success,
    // failure and cancellation alike.
    m_LoggingInCount.raise();
}

CRAuthenticateEncryptedToken::~CRAuthenticateEncryptedToken() {
    wipeSecret(m_EncryptedToken);
    wipeSecret(m_AuthToken);
}

// State 1 signs in with the token given to the constructor, while state 3 uses the fresh one that
// handle stored from the first reply. The last request uses the auth token, and the meridian id as
// replaced by the second reply.
int CRAuthenticateEncryptedToken::sendStep() {
    if (m_State == 1) {
        m_StepSuccessEvent = MTXEvent::AccountSignInDone;
        m_StepErrorEvent = MTXEvent::AccountSignInFailed;
        return MTXTESSEL_AuthenticateTesselUser(m_MeridianId, m_EncryptedToken);
    }
    if (m_State == 3) {
        m_StepSuccessEvent = MTXEvent::AccountModuleState3Done;
        m_StepErrorEvent = MTXEvent::AccountModuleState3Failed;
        return MTXTESSEL_GetAuthToken(m_MeridianId, m_EncryptedToken);
    }
    m_StepSuccessEvent = MTXEvent::LeaderboardSignInDone;
    m_StepErrorEvent = MTXEvent::LeaderboardSignInFailed;
    return AuthenticateSocialPrivate(m_MeridianId, "meridian", m_AuthToken);
}

void CRAuthenticateEncryptedToken::handle(int eventId, Value const& data) {
    // Tested before the state, so a lost exchange at whichever step ends the chain in 9 with empty
    // results and is not retried.
    if (isTransportFailure(eventId)) {
        m_CompletedResults = Value();
        m_State = 9;
        return;
    }
    if (m_State == 2) {
        std::optional<SocialUser> user;
        std::optional<std::string> fresh;
        if (eventId == MTXEvent::AccountSignInDone) {
            user = replyUser(data);
            fresh = replyString(data, "encryptedToken");
        }
        // Both the user record and a non-empty fresh token are needed to go on. A success reply
        // lacking either is treated like a refusal and ends in 8 under the stage name
        // "AuthenticateEncryptedToken".
        if (user && fresh) {
            m_SocialUser = std::move(*user);
            m_EncryptedToken = std::move(*fresh);
            m_State = 3;
            return;
        }
        m_CompletedResults = withStage(data, "AuthenticateEncryptedToken");
        m_State = 8;
        return;
    }
    if (m_State == 4) {
        // The id in this reply is authoritative from here on: it replaces the one given to the
        // constructor and is copied into the user record, so the cache, the globals and the social
        // session get the same value. It is read with replyId, as it may be numeric.
        std::optional<std::string> token, uid;
        if (eventId == MTXEvent::AccountModuleState3Done) {
            token = replyString(data, "authToken");
            uid = replyId(data, "uid");
        }
        // A token reply without a token or an id refuses the step.
        if (!token || !uid) {
            m_CompletedResults = withStage(data, "GetAuthToken");
            m_State = 8;
            return;
        }
        m_AuthToken = std::move(*token);
        m_MeridianId = std::move(*uid);
        m_SocialUser.qkmobileUserId = m_MeridianId;
        // Without social authentication there is no leaderboard step, so the chain goes from 4
        // straight to success in 7 and skips 5 and 6.
        if (!IsSocialAuthenticationEnabled()) {
            m_State = 7;
            return;
        }
        // The session receives the id, token and user before state 5 sends the leaderboard
        // request.
        socialInfo().didLoginToSocialNetworkWithAppUserId(m_MeridianId, m_AuthToken, m_SocialUser);
        m_State = 5;
        return;
    }
    if (eventId == MTXEvent::LeaderboardSignInDone) {
        m_State = 7;
        return;
    }
    m_CompletedResults = withStage(data, "AuthenticateSocial");
    m_State = 8;
}

// Applies a successful sign-in and builds its results. It is called from sendCompleteEvent and not
// from handle, so that a chain failing at a later step leaves the stored token, the logged-in flag
// and the cached user as they were.
void CRAuthenticateEncryptedToken::signedIn() {
    MTXTESSEL_SetAuthTokenString(m_AuthToken);
    MTXTESSEL_ResetRenewAuthTokenTimer();
    g_LoggedIn = true;
    QKMTX_TESSELData& cache = tesselData();
    cache.setLoginTime();
    cache.setQkMobileID(m_MeridianId);
    // The account text is parsed from its first character: "123" gives 123, while empty or
    // non-numeric text leaves the 0 set here, as does a number too large for uint64_t.
    uint64_t quarryId = 0;
    std::string const account = m_SocialUser.quarryId.value_or(std::string());
    std::from_chars(account.data(), account.data() + account.size(), quarryId);
    g_UserInfo.quarryId = quarryId;
    if (mtxUserInfo)
        mtxUserInfo->m_QKUID = m_MeridianId;
    cache.setEncryptedToken(m_EncryptedToken);
    SetHasFriendCountBeenLogged(false);
    // The signed-in user is put into the cache and saved before the lookup below, which asks the
    // same cache for the full record by the new id.
    cache.updateBasicUserInfoWithSocialUsers({m_SocialUser});
    cache.save();
    std::vector<SocialUser> const full =
        cache.getFullSocialUserWithQuarryIds(std::nullopt, std::vector<std::string>{m_MeridianId});
    // If the cache finds no full record, the user from the sign-in reply is used, so the results
    // always have a "userInfo" entry.
    SocialUser const user = full.empty() ? m_SocialUser : full.front();
    // The social network's own login (fbuid) outlives the leaderboard sign-in, which replaces
    // the session's current user.
    Social_Info const& session = socialInfo();
    // The mapping is requested only for a connected session with a non-empty fbuid that differs
    // from the user's facebookId; an account already carrying that id needs no request.
    if (session.isConnected() && !session.fbuid.empty() && user.facebookId != session.fbuid)
        MTXTESSEL_MapFacebookUser(session.fbuid);
    // m_QKUID was overwritten above, so the id to revoke has to come from the copy made in the
    // constructor.
    reRegisterDeviceToken(m_PreviousMeridianId, m_MeridianId);
    m_CompletedResults = Value::dictionary();
    m_CompletedResults.set("userInfo", user.encodeWithCoder().object());
    m_CompletedResults.set("resultCode", "0");
}

void CRAuthenticateEncryptedToken::sendCompleteEvent() {
    // The error event is the default, so state 8 needs no branch of its own. State 7 replaces it
    // with the success event and 9 with the transport failure.
    int eventId = m_OriginalErrorEvent;
    if (m_State == 7) {
        // signedIn must run before the event is sent, because it fills m_CompletedResults and sets
        // the logged-in state that a receiver may look at.
        signedIn();
        eventId = m_OriginalSuccessEvent;
    } else if (m_State == 9) {
        eventId = TRANSPORT_FAILURE;
    }
    m_LoggingInCount.lower();
    // State 10 is the cancelled one: the count is lowered and the secrets are wiped as usual, but
    // no event goes out.
    if (m_State != 10)
        MTX_Events_Send_By_CRManager(eventId, m_OriginalRequestId, m_CompletedResults);
    wipeSecret(m_EncryptedToken);
    wipeSecret(m_AuthToken);
    finishChainedRequest();
}

// --- CRAuthenticateManual and CRAuthenticateQuarryOnly: 1-2 sign in, 3-4 encrypted-token
// sign-in; 5 success, 6 error, 7 transport, 8 login disabled, 9 cancelled ---

CRAuthenticateManual::CRAuthenticateManual(std::string meridianId, std::string email,
                                           std::string password)
    : StepChain(5),
      m_Email(std::move(email)),
      m_Password(std::move(password)),
      m_MeridianId(std::move(meridianId)) {
    // State 8 is already final, so a chain built while login is disabled sends no request. Its
    // completion reports the error dictionary made here under the caller's error event, without
    // calling ResetQKUIDOnError.
    if (IsCorvidLoginDisabled()) {
        m_CompletedResults = CreateStandardErrorDictionary(
            "", "", "-1013", "Corvid login disabled for this app.", "");
        m_State = 8;
    }
    // A manual sign-in takes over from whatever sign-in was counting.
    ResetIsLoggingIn();
    // The reset has to come before this raise; the other way round it would clear the flag this
    // chain has just set.
    m_LoggingInCount.raise();
}

// Delegates with an empty meridian id, so the disabled check and the flag handling are shared with
// the ordinary manual sign-in. The user name and the mode flag are set afterwards, which is early
// enough because the constructor sends nothing.
CRAuthenticateManual::CRAuthenticateManual(QuarryOnly, std::string email, std::string password,
                                           std::string username)
    : CRAuthenticateManual(std::string(), std::move(email), std::move(password)) {
    m_Username = std::move(username);
    m_QuarryOnly = true;
}

CRAuthenticateManual::~CRAuthenticateManual() {
    wipeSecret(m_Password);
    wipeSecret(m_EncryptedToken);
}

// Uses the shared cancel with state 9, for which sendCompleteEvent sends no event but still lowers
// the count and wipes the secrets.
bool CRAuthenticateManual::cancel() {
    return cancelInto(9);
}

int CRAuthenticateManual::sendStep() {
    if (m_State == 1) {
        int id;
        // The two variants differ in the request and in the events that answer it. handle compares
        // with m_StepSuccessEvent in state 2, so the same code reads either reply.
        if (m_QuarryOnly) {
            m_StepSuccessEvent = MTXEvent::AccountOnlySignInDone;
            m_StepErrorEvent = MTXEvent::AccountOnlySignInFailed;
            id = AuthenticateQuarryOnlyUserPrivate(m_Email, m_Password, m_Username);
        } else {
            m_StepSuccessEvent = MTXEvent::AccountSignInDone;
            m_StepErrorEvent = MTXEvent::AccountSignInFailed;
            id = MTXTESSEL_AuthenticateTesselUser(m_MeridianId, m_Email, m_Password);
        }
        // The password has gone with the request; the chain needs it no more.
        wipeSecret(m_Password);
        return id;
    }
    // Both variants come together here: state 3 signs in with the id and encrypted token that the
    // first reply supplied, in place of the password.
    m_StepSuccessEvent = MTXEvent::AccountSignInDone;
    m_StepErrorEvent = MTXEvent::AccountSignInFailed;
    return AuthenticateEncryptedTokenPrivate(m_MeridianId, m_EncryptedToken);
}

void CRAuthenticateManual::handle(int eventId, Value const& data) {
    if (isTransportFailure(eventId)) {
        m_CompletedResults = Value();
        m_State = 7;
        return;
    }
    if (m_State == 2) {
        std::optional<std::string> token, uid;
        // A reply is usable only with a non-empty token and a user record with a non-empty id. An
        // empty id is reset to nullopt, so the single test below covers a missing and an empty
        // one.
        if (eventId == m_StepSuccessEvent) {
            token = replyString(data, "encryptedToken");
            if (std::optional<SocialUser> const user = replyUser(data))
                uid = user->qkmobileUserId;
            if (uid && uid->empty())
                uid.reset();
        }
        if (token && uid) {
            m_EncryptedToken = std::move(*token);
            m_MeridianId = std::move(*uid);
            m_State = 3;
            return;
        }
        // The account system's own refusals (a user name not allowed) pass on unchanged.
        bool const passOn = m_QuarryOnly && eventId != m_StepSuccessEvent;
        m_CompletedResults = passOn ? data : withStage(data, "AuthenticateCorvidUser");
        m_State = 6;
        return;
    }
    // The state is 4 here. The second sign-in's reply is kept whole on success, and a failure gets
    // the stage name unless the chain is the quarry-only one.
    m_CompletedResults = data;
    if (eventId == MTXEvent::AccountSignInDone) {
        m_State = 5;
        return;
    }
    if (!m_QuarryOnly)
        m_CompletedResults = withStage(data, "AuthenticateEncryptedToken");
    m_State = 6;
}

void CRAuthenticateManual::sendCompleteEvent() {
    int eventId = m_OriginalErrorEvent;
    if (m_State == 5) {
        eventId = m_OriginalSuccessEvent;
        LogQKServer(80039, 15, "Manual");
    } else if (m_State == 6 || m_State == 7) {
        ResetQKUIDOnError();
        if (m_State == 7)
            eventId = TRANSPORT_FAILURE;
    }
    // The flag is lowered before the event goes out, so this chain no longer counts as signing in
    // when the receiver runs. The wider follow-up comes after the event and only for success.
    m_LoggingInCount.lower();
    if (m_State != 9) {
        MTX_Events_Send_By_CRManager(eventId, m_OriginalRequestId, m_CompletedResults);
        if (m_State == 5)
            loggedInFollowUp();
    }
    wipeSecret(m_Password);
    wipeSecret(m_EncryptedToken);
    finishChainedRequest();
}

// --- CRAuthenticatePylon: 1-2 find the user, 3-4 create it, 5-6 session key;
// 7 success, 8 error, 9 transport ---

CRAuthenticatePylon::CRAuthenticatePylon(std::string meridianId, std::string authMethod,
                                         std::string authParams)
    : StepChain(7),
      m_MeridianId(std::move(meridianId)),
      m_AuthMethod(std::move(authMethod)),
      m_AuthParams(std::move(authParams)) {}

CRAuthenticatePylon::~CRAuthenticatePylon() {
    wipeSecret(m_AuthParams);
    wipeSecret(m_SessionKey);
}

// A user who is new to the service takes the path 1, 2, 3, 4, then 1, 2 again and 5, 6. The last
// request needs the m_PylonUserId found by a lookup, so creating the user does not lead to it
// directly.
int CRAuthenticatePylon::sendStep() {
    if (m_State == 1) {
        m_StepSuccessEvent = MTXEvent::LeaderboardUserFound;
        m_StepErrorEvent = MTXEvent::LeaderboardUserLookupFailed;
        return PylonGetUserIndirectPrivate("meridian", m_MeridianId);
    }
    if (m_State == 3) {
        m_StepSuccessEvent = MTXEvent::LeaderboardUserCreated;
        m_StepErrorEvent = MTXEvent::LeaderboardUserCreateFailed;
        return PylonPostUserPrivate("meridian", m_MeridianId, m_AuthMethod, m_AuthParams);
    }
    m_StepSuccessEvent = MTXEvent::LeaderboardSessionToken;
    m_StepErrorEvent = MTXEvent::LeaderboardSessionTokenFailed;
    return PylonGetTokenPrivate(m_MeridianId, m_PylonUserId, m_AuthMethod, m_AuthParams);
}

// Replaces the common set: this chain waits for LeaderboardServiceFailed beside the transport
// failure, and handle ends in 9 for both. TRANSPORT_FAILURE has to stay handled, as
// sendNextRequest passes it in when a request is refused.
bool CRAuthenticatePylon::accepts(int eventId) const {
    return eventId == m_StepSuccessEvent || eventId == m_StepErrorEvent ||
           eventId == TRANSPORT_FAILURE || eventId == MTXEvent::LeaderboardServiceFailed;
}

void CRAuthenticatePylon::handle(int eventId, Value const& data) {
    if (eventId == TRANSPORT_FAILURE || eventId == MTXEvent::LeaderboardServiceFailed) {
        m_CompletedResults = Value();
        m_State = 9;
        return;
    }
    if (m_State == 2) {
        // The id is taken only from the success event and may be numeric. A found reply without
        // one counts as a failed lookup and follows the same branches below.
        std::optional<std::string> const pylonUserId =
            eventId == MTXEvent::LeaderboardUserFound ? replyId(data, "pylonUserId") : std::nullopt;
        if (pylonUserId) {
            m_PylonUserId = *pylonUserId;
            // Jumps over the creation states 3 and 4, since the user exists.
            m_State = 5;
        } else if (m_GetUserRetryCount < 1) {
            // Not known to the service yet: create the user, then look it up once more.
            m_State = 3;
        } else {
            m_CompletedResults = withStage(data, "PylonGetUser");
            m_State = 8;
        }
        return;
    }
    if (m_State == 4) {
        if (eventId == MTXEvent::LeaderboardUserCreated) {
            // Raising the count before returning to 1 limits the chain to one creation: if the
            // second lookup also fails, the count is no longer below 1 and state 2 ends in 8
            // instead of creating again.
            ++m_GetUserRetryCount;
            m_State = 1;
        } else {
            m_CompletedResults = withStage(data, "PylonPostUser");
            m_State = 8;
        }
        return;
    }
    std::optional<std::string> const key = eventId == MTXEvent::LeaderboardSessionToken
                                               ? replyString(data, "sessionKey")
                                               : std::nullopt;
    // A session reply without a key refuses the step.
    if (!key) {
        m_CompletedResults = withStage(data, "PylonGetToken");
        m_State = 8;
        return;
    }
    m_SessionKey = *key;
    // An absent or unusable lifetime gives 0, which does not fail the sign-in; the 0 is passed to
    // resetRenewTokenTimer on completion.
    m_SessionKeySecondsToExpiration = positiveSeconds(data, "secondsToExpiration");
    m_State = 7;
}

void CRAuthenticatePylon::sendCompleteEvent() {
    int eventId = m_OriginalSuccessEvent;
    if (m_State == 7) {
        // The session receives the key, then the user ids, then the lifetime for its renewal
        // timer. The key is copied out before the chain's own copy is wiped below.
        Social_Info& session = socialInfo();
        session.pySessionKey = m_SessionKey;
        session.didReceiveGetUserIndirectWithPylonUserID(m_PylonUserId, m_MeridianId);
        session.resetRenewTokenTimer(m_SessionKeySecondsToExpiration);
    } else {
        // Each other outcome logs the social session out before the event is sent, so the receiver
        // of a failure does not find the earlier login still in place.
        socialInfo().didLogoutFromSocialNetwork();
        eventId = m_State == 9 ? TRANSPORT_FAILURE : m_OriginalErrorEvent;
    }
    MTX_Events_Send_By_CRManager(eventId, m_OriginalRequestId, m_CompletedResults);
    wipeSecret(m_AuthParams);
    wipeSecret(m_SessionKey);
    finishChainedRequest();
}

// --- CRAnonymousLogin: 1-2 anonymous id, 3-4 leaderboard; 5 success, 6 error, 7 transport ---

CRAnonymousLogin::CRAnonymousLogin() : StepChain(5), m_PreviousMeridianId(backendIdNow()) {}

int CRAnonymousLogin::sendStep() {
    if (m_State == 1) {
        m_StepSuccessEvent = MTXEvent::AnonymousUserId;
        m_StepErrorEvent = MTXEvent::AnonymousUserIdFailed;
        // The argument is true only when neither login nor auto-login is disabled; either setting
        // alone makes it false.
        return GetAnonQKMobileUId(!(IsCorvidLoginDisabled() || IsCorvidAutoLoginDisabled()));
    }
    m_StepSuccessEvent = MTXEvent::LeaderboardSignInDone;
    m_StepErrorEvent = MTXEvent::LeaderboardSignInFailed;
    return AuthenticateSocialPrivate(m_MeridianId, "meridian_device", GetDeviceId());
}

void CRAnonymousLogin::handle(int eventId, Value const& data) {
    if (isTransportFailure(eventId)) {
        // The id is dropped even if the first step had already supplied one, so state 7 holds no
        // id from a sequence that was not completed.
        m_MeridianId.clear();
        m_State = 7;
        return;
    }
    if (m_State == 2) {
        // The payload is the id itself and not a dictionary, so it is wrapped under a key to let
        // replyId accept both a number and a text. A payload of 77 becomes "77".
        Value wrapped = Value::dictionary();
        wrapped.set("id", data);
        std::optional<std::string> const id =
            eventId == MTXEvent::AnonymousUserId ? replyId(wrapped, "id") : std::nullopt;
        if (!id) {
            m_State = 6;
            return;
        }
        m_MeridianId = *id;
        if (!IsSocialAuthenticationEnabled()) {
            m_State = 5;
            return;
        }
        // The old social login is ended before the new id logs in with the device id. The user
        // record made for it has just the backend id filled in.
        socialInfo().didLogoutFromSocialNetwork();
        SocialUser user;
        user.qkmobileUserId = m_MeridianId;
        socialInfo().didLoginToSocialNetworkWithAppUserId(m_MeridianId, GetDeviceId(), user);
        m_State = 3;
        return;
    }
    if (eventId == MTXEvent::LeaderboardSignInDone) {
        m_State = 5;
        return;
    }
    // Undoes the social login made in state 2, because the leaderboard service refused the id
    // behind it.
    socialInfo().didLogoutFromSocialNetwork();
    m_State = 6;
}

void CRAnonymousLogin::sendCompleteEvent() {
    Value payload;
    int eventId = m_OriginalSuccessEvent;
    if (m_State == 5) {
        // m_QKUID is written only on success. The previous id was saved at construction, so the
        // push token can still be moved from the old identity to the new one.
        if (mtxUserInfo)
            mtxUserInfo->m_QKUID = m_MeridianId;
        reRegisterDeviceToken(m_PreviousMeridianId, m_MeridianId);
        // Success sends the id as plain text and not inside a dictionary; failures send an empty
        // payload.
        payload = Value(m_MeridianId);
    } else {
        ResetQKUIDOnError();
        eventId = m_State == 7 ? TRANSPORT_FAILURE : m_OriginalErrorEvent;
    }
    MTX_Events_Send_By_CRManager(eventId, m_OriginalRequestId, payload);
    finishChainedRequest();
}

// --- CRAutoLogin: 1-2 latest id, 3-4 server token, 5-6 sign in with it, 7-8 sign in with
// the cached token, 9-10 leaderboard, 11-12 and 13-14 anonymous id; 15 success, 16 error,
// 17 cancelled ---

namespace {

std::string cachedEncryptedToken() {
    return tesselData().encryptedToken().value_or(std::string());
}

std::string cachedBackendId() {
    return tesselData().qkMobileID().value_or(std::string());
}

}  // namespace

// Disabled login starts at 13, which asks for an anonymous id at once. Disabled auto-login leaves
// the choice to byPassServerAutoLogin, which starts at 7 with a cached token or at 13 without one.
// In both cases the server's latest-id steps 1 to 6 are not used.
CRAutoLogin::CRAutoLogin() : StepChain(15), m_PreviousMeridianId(backendIdNow()) {
    if (IsCorvidLoginDisabled()) {
        logAutoLoginProgress("AutoLogin::Corvid Login Disabled. Force anonymous login.");
        m_UpdateAnonymousUidPriority = false;
        m_State = 13;
        LogoutClearState();
    } else if (IsCorvidAutoLoginDisabled()) {
        m_UpdateAnonymousUidPriority = false;
        byPassServerAutoLogin();
    }
    m_LoggingInCount.raise();
}

CRAutoLogin::~CRAutoLogin() {
    // A count still held means that sendCompleteEvent never ran, as it lowers the count and clears
    // the request id itself. After a normal completion the id is left alone, since it may by then
    // belong to a newer auto-login.
    if (m_LoggingInCount.held() > 0)
        SetAutoLoginRequestId(-1);
    wipeSecret(m_EncryptedTokenFromServer);
}

// The base keeps the id and events, and the id is then also published through
// SetAutoLoginRequestId; completion or the destructor resets it to -1.
void CRAutoLogin::initOriginalRequestId(int requestId, int successEvent, int errorEvent) {
    ChainedRequest::initOriginalRequestId(requestId, successEvent, errorEvent);
    SetAutoLoginRequestId(requestId);
}

// Each line is printed and kept, because sendCompleteEvent attaches the collected lines to the
// results under "log".
void CRAutoLogin::logAutoLoginProgress(std::string line) {
    sdk::PRINT_LOG("%s", line.c_str());
    m_ProgressLog.push_back(std::move(line));
}

void CRAutoLogin::byPassServerAutoLogin() {
    std::string const reason =
        IsCorvidAutoLoginDisabled() ? "Corvid AutoLogin Disabled" : "Bypass true";
    // The cached token is paired with the cached id, replacing an id the chain may have received
    // from the server, so that state 7 signs in with two values from the same source.
    if (!cachedEncryptedToken().empty()) {
        m_MeridianId = cachedBackendId();
        logAutoLoginProgress("AutoLogin::" + reason +
                             ". Authenticate with cached token, and cached uid (" + m_MeridianId +
                             ")");
        m_State = 7;
        return;
    }
    logAutoLoginProgress("AutoLogin::" + reason + ". No cached token. Get anonymous id.");
    // State 13 makes the anonymous id the intended result and ends in 15, a success. State 11 asks
    // for the same kind of id after a failed sign-in and ends in 16, an error.
    m_State = 13;
    LogoutClearState();
}

int CRAutoLogin::sendStep() {
    switch (m_State) {
        case 1:
            m_StepSuccessEvent = MTXEvent::LatestUserId;
            m_StepErrorEvent = MTXEvent::LatestUserIdFailed;
            return GetLatestUId();
        case 3:
            m_StepSuccessEvent = MTXEvent::EncryptedToken;
            m_StepErrorEvent = MTXEvent::EncryptedTokenFailed;
            return GetEncryptedToken(m_MeridianId);
        case 5:
        case 7:
            m_StepSuccessEvent = MTXEvent::AccountSignInDone;
            m_StepErrorEvent = MTXEvent::AccountSignInFailed;
            // State 5 uses the token just received from the server and state 7 the cached one. The
            // cache is read at sending time, so the chain keeps no second copy of that token.
            return AuthenticateEncryptedTokenPrivate(
                m_MeridianId, m_State == 5 ? m_EncryptedTokenFromServer : cachedEncryptedToken());
        case 9:
            m_StepSuccessEvent = MTXEvent::LeaderboardSignInDone;
            m_StepErrorEvent = MTXEvent::LeaderboardSignInFailed;
            return AuthenticateSocialPrivate(m_MeridianId, "meridian_device", GetDeviceId());
        default:
            m_StepSuccessEvent = MTXEvent::AnonymousUserId;
            m_StepErrorEvent = MTXEvent::AnonymousUserIdFailed;
            // Fallback state 11 always passes true. State 13 passes the member, which is false
            // when login or auto-login was found disabled.
            return GetAnonQKMobileUId(m_State == 11 ? true : m_UpdateAnonymousUidPriority);
    }
}

// Shared by the failing branches. LogoutClearState may affect the cached sign-in data, so handle
// reads what it needs from the cache before calling this.
void CRAutoLogin::serverErrorReport() {
    LogQKServer(80054, 15, "Automatic", 15, "Server Error");
    LogoutClearState();
}

void CRAutoLogin::handle(int eventId, Value const& data) {
    // Read on entry, ahead of the branches that clear the login state, so each decision below
    // rests on the cache as it was when the reply arrived.
    bool const hasCachedToken = !cachedEncryptedToken().empty();
    switch (m_State) {
        case 2: {
            std::optional<std::string> const uid =
                eventId == MTXEvent::LatestUserId ? replyId(data, "uid") : std::nullopt;
            // The bypass is tested before the id, so a bypass reply without a "uid" is not an
            // error. The setting is looked at again here because it may have changed since the
            // constructor ran.
            if (eventId == MTXEvent::LatestUserId &&
                (sdk::replyBool(data, "byPass") || IsCorvidAutoLoginDisabled())) {
                if (IsCorvidAutoLoginDisabled())
                    m_UpdateAnonymousUidPriority = false;
                byPassServerAutoLogin();
                return;
            }
            if (!uid) {
                logAutoLoginProgress("AutoLogin::Error getting latest uid.");
                m_CompletedResults = withStage(data, "GetLatestUid");
                // This flag makes sendCompleteEvent report the transport failure in place of the
                // caller's error event. A reply that arrived but had no id leaves it false.
                m_LastRequestServerError = isTransportFailure(eventId);
                m_State = 16;
                serverErrorReport();
                return;
            }
            m_MeridianId = *uid;
            // An anonymous id needs no account token. With social authentication on, the session
            // is logged out and in again under that id and state 9 signs in to the leaderboard;
            // with it off, the chain is finished and succeeds with this reply as its result.
            if (sdk::replyBool(data, "isAnon")) {
                LogoutClearState();
                if (IsSocialAuthenticationEnabled()) {
                    logAutoLoginProgress(
                        "AutoLogin::Got LatestUID. Anonymous, skip to AuthenticateSocial");
                    SocialUser user;
                    user.qkmobileUserId = m_MeridianId;
                    user.pylonApplicationUserId = m_MeridianId;
                    socialInfo().didLogoutFromSocialNetwork();
                    socialInfo().didLoginToSocialNetworkWithAppUserId(m_MeridianId, GetDeviceId(),
                                                                      user);
                    m_State = 9;
                } else {
                    logAutoLoginProgress(
                        "AutoLogin::Got LatestUID. Anonymous. SocialAuthentication not enabled. "
                        "Done.");
                    m_CompletedResults = data;
                    m_State = 15;
                }
                return;
            }
            // Both conditions are needed to skip the token request. With cached id "12" and server
            // id "12" the cached token is tried in 7; with server id "34", or without a token,
            // state 3 asks the server for one.
            if (cachedBackendId() == m_MeridianId && hasCachedToken) {
                logAutoLoginProgress(
                    "AutoLogin::Got LatestUID.  UID matches cached. Attempting authentication "
                    "with cached token.");
                m_State = 7;
            } else {
                logAutoLoginProgress(
                    "AutoLogin::Got LatestUID.  UID doesn't match cached or no cached token. "
                    "Requesting encrypted token.");
                m_State = 3;
            }
            return;
        }
        case 4: {
            std::optional<std::string> const token = eventId == MTXEvent::EncryptedToken
                                                         ? replyString(data, "encryptedToken")
                                                         : std::nullopt;
            // Three ways on: a server token goes to 5; without one, a cached token and its id go
            // to 7; with neither, the error is recorded and state 11 fetches an anonymous id.
            if (token) {
                m_EncryptedTokenFromServer = *token;
                logAutoLoginProgress("AutoLogin::Got non-empty encrypted token. Authenticating.");
                m_State = 5;
            } else if (!hasCachedToken) {
                logAutoLoginProgress("AutoLogin::Failed getting encrypted token. No cached token.");
                m_CompletedResults = withStage(data, "GetEncryptedToken");
                m_State = 11;
                serverErrorReport();
            } else {
                m_MeridianId = cachedBackendId();
                logAutoLoginProgress(
                    "AutoLogin::Failed getting encrypted token. Authenticate with cached token, "
                    "and cached uid (" +
                    m_MeridianId + ")");
                m_State = 7;
            }
            return;
        }
        // A failed server token still leaves the cached one to try in state 7. Without a cached
        // token the failure is stored in m_CompletedResults now, because the anonymous step that
        // follows has to report it at the end.
        case 6:
            if (eventId == MTXEvent::AccountSignInDone) {
                logAutoLoginProgress("AutoLogin::AUTHENTICATED with server encrypted token.");
                m_CompletedResults = data;
                m_State = 15;
            } else if (!hasCachedToken) {
                logAutoLoginProgress(
                    "AutoLogin::Failed server token authentication. No cached token. Error.");
                m_CompletedResults = withStage(data, "AuthenticateEncryptedToken");
                m_State = 11;
                serverErrorReport();
            } else {
                logAutoLoginProgress(
                    "AutoLogin::Failed server token authentication. Authenticate with cached "
                    "token.");
                m_State = 7;
            }
            return;
        case 8:
            m_CompletedResults = data;
            if (eventId == MTXEvent::AccountSignInDone) {
                logAutoLoginProgress("AutoLogin::AUTHENTICATED with cached token.");
                m_State = 15;
                return;
            }
            // The cached token is the last account sign-in the chain tries, so its failure is
            // recorded and state 11 takes over. A transport failure follows this path as well and
            // does not set m_LastRequestServerError.
            logAutoLoginProgress("AutoLogin::Failed authentication with cached token. Error.");
            m_State = 11;
            m_CompletedResults = withStage(m_CompletedResults, "AuthenticateEncryptedToken");
            serverErrorReport();
            return;
        case 10:
            if (eventId == MTXEvent::LeaderboardSignInDone) {
                logAutoLoginProgress("AutoLogin::Authenticated social with anonymous UID.");
                m_CompletedResults = data;
                m_State = 15;
                return;
            }
            logAutoLoginProgress("AutoLogin::Error authenticating social with anonymous UID.");
            m_CompletedResults = withStage(data, "AuthenticateSocial");
            // No anonymous fallback follows here, since the id in use is already anonymous. The
            // chain ends in 16 directly.
            m_LastRequestServerError = isTransportFailure(eventId);
            m_State = 16;
            return;
        default: {
            Value wrapped = Value::dictionary();
            wrapped.set("id", data);
            std::optional<std::string> const id =
                eventId == MTXEvent::AnonymousUserId ? replyId(wrapped, "id") : std::nullopt;
            if (!id) {
                logAutoLoginProgress("AutoLogin::Error getting an anonymous UID.");
                // The stage is added to the results already held and not to this reply, so after
                // state 11 the details of the earlier sign-in failure are kept.
                m_CompletedResults = withStage(m_CompletedResults, "GetAnonQKMobileUId");
                m_LastRequestServerError = isTransportFailure(eventId);
                m_State = 16;
                return;
            }
            logAutoLoginProgress("AutoLogin::Got an anonymous UID.");
            m_MeridianId = *id;
            // The new anonymous identity is applied in handle and not at completion, so it holds
            // for both endings below, the success 15 and the error 16.
            if (mtxUserInfo)
                mtxUserInfo->m_QKUID = m_MeridianId;
            reRegisterDeviceToken(m_PreviousMeridianId, m_MeridianId);
            if (m_State == 14) {
                // In state 14 the result is the bare id payload. In state 12 m_CompletedResults is
                // left untouched, so the error event still describes the sign-in that failed.
                m_CompletedResults = data;
                m_State = 15;
            } else {
                // The sign-in failed; the player goes on anonymously.
                m_State = 16;
            }
            return;
        }
    }
}

bool CRAutoLogin::cancel() {
    // The early return keeps a second cancel from adding another line to the progress log;
    // cancelInto makes the same test for the state change.
    if (m_IsCanceled)
        return true;
    logAutoLoginProgress("AutoLogin::AutoLogin CANCEL received.");
    return cancelInto(17);
}

void CRAutoLogin::sendCompleteEvent() {
    int eventId = m_OriginalErrorEvent;
    if (m_State == 15) {
        eventId = m_OriginalSuccessEvent;
        // With previous id "12" and new id "34" the event is 119. An empty or "0" previous id
        // means there was no identity to change from, so the ordinary success event is used, as it
        // is when the id stayed the same.
        if (!m_PreviousMeridianId.empty() && m_PreviousMeridianId != "0" &&
            m_PreviousMeridianId != m_MeridianId) {
            eventId = IDENTITY_CHANGED;
            logAutoLoginProgress(
                "AutoLogin::Sending AutoLogin success-IDENTITY CHANGED event. "
                "prevUid(" +
                m_PreviousMeridianId + ") currentUid(" + m_MeridianId + ")");
        } else {
            logAutoLoginProgress("AutoLogin::Sending AutoLogin success event. uid(" + m_MeridianId +
                                 ")");
        }
        if (IsLoggedIn())
            LogQKServer(80039, 15, "Automatic");
    } else if (m_State == 17) {
        logAutoLoginProgress("AutoLogin::AutoLogin CANCELED. Forcing logout.");
    } else {
        logAutoLoginProgress("AutoLogin::Sending AutoLogin error event. uid(" + m_MeridianId + ")");
    }
    m_LoggingInCount.lower();
    SetAutoLoginRequestId(-1);
    // Null results become an empty dictionary, so the log has somewhere to go. A result that is a
    // plain value, such as the anonymous id from state 14, is sent as it is and without a log.
    Value results = m_CompletedResults.isNull() ? Value::dictionary() : m_CompletedResults;
    if (results.asDictionary()) {
        Value log = Value::array();
        for (std::string const& line : m_ProgressLog)
            log.append(line);
        results.set("log", std::move(log));
    }
    // Cancellation logs out, stops the renewal timer and sends AutoLoginFinished to all in place
    // of the caller's events. It returns early, so the server token is wiped by the destructor.
    if (m_State == 17) {
        LogOut(true);
        MTXTESSEL_StopRenewAuthTokenTimer();
        SBDispatchEventsToAll(MTXEvent::AutoLoginFinished, m_OriginalRequestId, results);
        finishChainedRequest();
        return;
    }
    // The flag is set only on paths that end in 16, so it cannot turn a success into a transport
    // failure.
    if (m_LastRequestServerError)
        eventId = TRANSPORT_FAILURE;
    ChainedRequestManager* const manager = ChainedRequestManager::getInstance();
    // If another chain is waiting for this auto-login, the result goes to that chain alone;
    // otherwise it is dispatched to all listeners.
    if (manager->isChainedRequestWaitingforResponseFromRequestId(m_OriginalRequestId, eventId))
        manager->handleResponseFromRequestId(m_OriginalRequestId, eventId, results);
    else
        SBDispatchEventsToAll(eventId, m_OriginalRequestId, results);
    if (m_State == 15 && IsLoggedIn()) {
        loggedInFollowUp();
    } else if (m_State == 16) {
        // A failed auto-login must not leave an account signed in, so an existing login is logged
        // out. If nobody is logged in, it is enough to stop the renewal timer.
        if (IsLoggedIn()) {
            LogQKServer(80054, 15, "Automatic", 15, "No Data Connection");
            LogOut(true);
        } else {
            MTXTESSEL_StopRenewAuthTokenTimer();
        }
    }
    wipeSecret(m_EncryptedTokenFromServer);
    finishChainedRequest();
}

// --- CRRenewPylonToken: 1-2 session key; 3 renewed, 4 refused, 5 transport ---

CRRenewPylonToken::CRRenewPylonToken(std::string meridianId, std::string pylonUserId,
                                     std::string authMethod, std::string authParams)
    : StepChain(3),
      m_MeridianId(std::move(meridianId)),
      m_PylonUserId(std::move(pylonUserId)),
      m_AuthMethod(std::move(authMethod)),
      m_AuthParams(std::move(authParams)) {}

// The auth parameters are wiped only here, while the session key is normally wiped already by
// sendCompleteEvent.
CRRenewPylonToken::~CRRenewPylonToken() {
    wipeSecret(m_AuthParams);
    wipeSecret(m_SessionKey);
}

// The chain has one request, so the state is not examined: 1 is the only sending state below the
// first final state, 3.
int CRRenewPylonToken::sendStep() {
    m_StepSuccessEvent = MTXEvent::LeaderboardSessionToken;
    m_StepErrorEvent = MTXEvent::LeaderboardSessionTokenFailed;
    return PylonGetTokenPrivate(m_MeridianId, m_PylonUserId, m_AuthMethod, m_AuthParams);
}

// LeaderboardServiceFailed must be accepted as an answer, or the chain would go on waiting after
// it. handle gives it no branch of its own, so it yields no key and ends in 4 with its data.
bool CRRenewPylonToken::accepts(int eventId) const {
    return eventId == m_StepSuccessEvent || eventId == m_StepErrorEvent ||
           eventId == TRANSPORT_FAILURE || eventId == MTXEvent::LeaderboardServiceFailed;
}

void CRRenewPylonToken::handle(int eventId, Value const& data) {
    if (eventId == TRANSPORT_FAILURE) {
        m_CompletedResults = Value();
        m_State = 5;
        return;
    }
    std::optional<std::string> const key = eventId == MTXEvent::LeaderboardSessionToken
                                               ? replyString(data, "sessionKey")
                                               : std::nullopt;
    // A session reply without a key refuses the renewal.
    if (!key) {
        m_CompletedResults = data;
        m_State = 4;
        return;
    }
    m_SessionKey = *key;
    // An unusable lifetime becomes 0 and does not refuse the renewal, since the key itself was
    // received.
    m_SessionKeySecondsToExpiration = positiveSeconds(data, "secondsToExpiration");
    m_State = 3;
}

void CRRenewPylonToken::sendCompleteEvent() {
    // Success installs the key, restarts the timer with the new lifetime and sends no event. The
    // user ids are not announced again, as the renewal was started with them.
    if (m_State == 3) {
        Social_Info& session = socialInfo();
        session.pySessionKey = m_SessionKey;
        session.resetRenewTokenTimer(m_SessionKeySecondsToExpiration);
        sdk::PRINT_LOG("*** PylonToken Renewal SUCCESS.");
    } else {
        sdk::PRINT_LOG(m_State == 5 ? "*** PylonToken Renewal ERROR! Server error!"
                                    : "*** PylonToken Renewal ERROR!");
        // The session is logged out of the social network before the failure is reported, for a
        // refusal and a lost exchange alike.
        socialInfo().didLogoutFromSocialNetwork();
        MTX_Events_Send_By_CRManager(m_State == 5 ? TRANSPORT_FAILURE : m_OriginalErrorEvent,
                                     m_OriginalRequestId, m_CompletedResults);
    }
    wipeSecret(m_SessionKey);
    finishChainedRequest();
}

// --- CRRegisterTesselUser: 1-2 anonymous id, 3-4 id and IP location, 5 IP location alone,
// 6-7 register, 8-9 sign in; 10 success, 11 error, 12 cancelled ---

namespace {

Value registrationIdError() {
    return CreateStandardErrorDictionary(
        "", "", "-1010", "Error getting anonymous QKMobile UID for registration", "");
}

// An event's payload that is itself the value: a non-empty text or a whole number.
std::optional<std::string> payloadId(Value const& data) {
    // Wraps the bare payload in a dictionary so that replyId can read it: "PT" gives "PT", 42
    // gives "42", and empty or other payloads give nullopt.
    Value wrapped = Value::dictionary();
    wrapped.set("v", data);
    return replyId(wrapped, "v");
}

}  // namespace

CRRegisterTesselUser::CRRegisterTesselUser(Inputs inputs)
    : StepChain(10), m_Inputs(std::move(inputs)) {
    // A known country of two or more characters starts at 1, which asks for the anonymous id
    // alone. An empty or one-character value starts at 3, which asks for the IP location at the
    // same time.
    m_Country = tesselData().getRegistrationCountry().value_or(std::string());
    m_State = m_Country.size() > 1 ? 1 : 3;
}

CRRegisterTesselUser::~CRRegisterTesselUser() {
    wipeSecret(m_Inputs.password);
    wipeSecret(m_EncryptedToken);
}

// Overrides the odd-even rule, as the sending states here are 1, 3, 6 and 8. State 5 is odd but
// waits for the location, and 6 and 8 are even but send.
bool CRRegisterTesselUser::isWaitingToSendNextRequest() {
    return m_State == 1 || m_State == 3 || m_State == 6 || m_State == 8;
}

void CRRegisterTesselUser::sendNextRequest() {
    switch (m_State) {
        case 1:
        case 3:
            // States 1 and 3 share the id request. State 3 also starts the location request, whose
            // id is held in its own field so that the two replies can come in either order.
            m_PendingRequestId = GetAnonQKMobileUId(false);
            if (m_State == 3)
                m_IPLocationPendingRequestId = MTX_GetIPLocation();
            break;
        case 6:
            m_PendingRequestId = MTXTESSEL_RegisterTesselUser(
                m_MeridianId, m_Inputs.username, m_Inputs.email, m_Inputs.password,
                m_Inputs.birthDate, m_Country, m_Inputs.language, m_Inputs.tosVersion,
                m_Inputs.status, m_Inputs.globalOptIn, m_Inputs.thirdPartyOptIn);
            // The password has gone with the request; the chain needs it no more.
            wipeSecret(m_Inputs.password);
            break;
        default:
            m_PendingRequestId = AuthenticateEncryptedTokenPrivate(m_MeridianId, m_EncryptedToken);
            break;
    }
    // State 1 becomes 2, 3 becomes 4, 6 becomes 7 and 8 becomes 9. The increment precedes the
    // refusal check because handle chooses its branch by the waiting state.
    ++m_State;
    if (m_PendingRequestId < 0) {
        m_PendingRequestId = -1;
        handle(TRANSPORT_FAILURE, Value());
    }
}

bool CRRegisterTesselUser::isWaitingForResponseFromRequestId(int requestId, int eventId) {
    // Negative ids are turned away first, since both pending fields hold -1 when empty and would
    // otherwise match.
    if (m_State >= 10 || requestId < 0)
        return false;
    // The location is matched before the main request and only in 4 and 5, the states in which it
    // can still be outstanding.
    if ((m_State == 4 || m_State == 5) && requestId == m_IPLocationPendingRequestId)
        return eventId == MTXEvent::IpLocation || eventId == MTXEvent::IpLocationFailed ||
               eventId == TRANSPORT_FAILURE;
    bool const waitingState = m_State == 2 || m_State == 4 || m_State == 7 || m_State == 9;
    if (requestId != m_PendingRequestId || !waitingState)
        return false;
    if (eventId == TRANSPORT_FAILURE)
        return true;
    switch (m_State) {
        case 2:
        case 4:
            return eventId == MTXEvent::AnonymousUserId ||
                   eventId == MTXEvent::AnonymousUserIdFailed;
        case 7:
            return eventId == MTXEvent::RegistrationDone || eventId == MTXEvent::RegistrationFailed;
        default:
            return eventId == MTXEvent::AccountSignInDone ||
                   eventId == MTXEvent::AccountSignInFailed;
    }
}

void CRRegisterTesselUser::handleResponseFromRequestId(int requestId, int eventId,
                                                       Value const& data) {
    if ((m_State == 4 || m_State == 5) && requestId == m_IPLocationPendingRequestId) {
        takeCountry(eventId, data);
        return;
    }
    // Only the main id is cleared here. In state 4 the location request may still be running, and
    // its id has to survive until takeCountry or failedAnonymousId deals with it.
    m_PendingRequestId = -1;
    handle(eventId, data);
}

void CRRegisterTesselUser::takeCountry(int eventId, Value const& data) {
    m_IPLocationPendingRequestId = -1;
    std::optional<std::string> const country =
        eventId == MTXEvent::IpLocation ? payloadId(data) : std::nullopt;
    if (country) {
        m_Country = *country;
        // Only a country received from the service is written to the cache; the default below is
        // used for this registration alone.
        tesselData().updateCountryCache(m_Country);
    } else {
        // Without an IP location the registration goes on with the default country.
        m_Country = "PT";
    }
    // From state 4 the anonymous id is still awaited, so the chain continues in 2 as if the
    // country had been known from the start. From 5 the id is already there and 6 can register.
    m_State = m_State == 4 ? 2 : 6;
}

void CRRegisterTesselUser::failedAnonymousId() {
    // Without an id the registration cannot go on, but the location reply may still come. It is
    // handed to MTX_IgnoreResponse before the field is cleared, because the chain will no longer
    // wait for it.
    if (m_IPLocationPendingRequestId >= 0) {
        MTX_IgnoreResponse(m_IPLocationPendingRequestId, MTXEvent::IpLocation,
                           MTXEvent::IpLocationFailed);
        m_IPLocationPendingRequestId = -1;
    }
    m_CompletedResults = registrationIdError();
    m_State = 11;
}

void CRRegisterTesselUser::handle(int eventId, Value const& data) {
    switch (m_State) {
        case 2:
        case 4: {
            std::optional<std::string> const id =
                eventId == MTXEvent::AnonymousUserId ? payloadId(data) : std::nullopt;
            if (!id) {
                failedAnonymousId();
                return;
            }
            m_MeridianId = *id;
            // From 2 the country is already known and registration follows in 6. From 4 the
            // location is still missing, so 5 waits for it.
            m_State = m_State == 2 ? 6 : 5;
            return;
        }
        case 7: {
            std::optional<std::string> const token = eventId == MTXEvent::RegistrationDone
                                                         ? replyString(data, "encryptedToken")
                                                         : std::nullopt;
            // A refusal, a lost exchange and a success reply without a token all end in 11 with
            // the reply as the result. The registration event is uploaded only once a token has
            // been received.
            if (!token) {
                m_CompletedResults = data;
                m_State = 11;
                return;
            }
            RovezoDadoviTrackingManager::uploadRegistrationEvent("");
            m_EncryptedToken = *token;
            m_State = 8;
            return;
        }
        default:
            // This is state 9, the sign-in after registering. The reply becomes the result in both
            // cases, so a registration whose sign-in fails is reported as an error.
            m_CompletedResults = data;
            if (eventId != MTXEvent::AccountSignInDone) {
                m_State = 11;
                return;
            }
            m_State = 10;
            // The setting is requested after the sign-in has succeeded and its answer is ignored,
            // so a failure to change it does not affect the registration result.
            MTX_IgnoreResponse(SBChangeDiscoverableByEmail(true, MTXClient::Internal),
                               MTXEvent::DiscoverableByEmailChanged,
                               MTXEvent::DiscoverableByEmailChangeFailed);
            return;
    }
}

bool CRRegisterTesselUser::cancel() {
    if (m_IsCanceled)
        return true;
    // Two requests can be open at once in state 4, so both ids are cancelled and cleared. The
    // chain's own original id is left out, as in cancelInto, which handles just one pending id.
    for (int* pending : {&m_PendingRequestId, &m_IPLocationPendingRequestId}) {
        if (*pending != -1 && *pending != m_OriginalRequestId)
            CancelNetworkRequest(*pending);
        *pending = -1;
    }
    // The account may exist already: nobody stays signed in to half a registration.
    if (m_State > 6)
        LogOut(true);
    // Set after the test above, since 12 is itself greater than 6 and would cause a log-out at
    // every cancel.
    m_State = 12;
    ChainedRequest::cancel();
    return true;
}

void CRRegisterTesselUser::sendCompleteEvent() {
    // The requester gets its result first, then the game gets UserRegistered, and UserSignedIn if
    // the user is logged in. State 12, a cancelled registration, sends nothing.
    if (m_State == 10) {
        MTX_Events_Send_By_CRManager(m_OriginalSuccessEvent, m_OriginalRequestId,
                                     m_CompletedResults);
        SBSendGameEvent(MTXEvent::UserRegistered, -1, Value());
        if (IsLoggedIn())
            SBSendGameEvent(MTXEvent::UserSignedIn, -1, Value());
    } else if (m_State == 11) {
        MTX_Events_Send_By_CRManager(m_OriginalErrorEvent, m_OriginalRequestId, m_CompletedResults);
    }
    wipeSecret(m_Inputs.password);
    wipeSecret(m_EncryptedToken);
    finishChainedRequest();
}

// --- CRGetCorvidDisabledMessage: 1-2 the server's message; 3 fetched, 4 refused, 5 transport,
// 6 from the cache or the bundle ---

int CRGetCorvidDisabledMessage::sendStep() {
    // The chain has a single request, so no state is tested; the local copy is consulted in handle
    // only after this request has failed.
    m_StepSuccessEvent = MTXEvent::ServiceDisabledMessage;
    m_StepErrorEvent = MTXEvent::ServiceDisabledMessageFailed;
    return GetCorvidDisabledMessagePrivate();
}

Value CRGetCorvidDisabledMessage::buildResultDictionaryFromLocal() {
    // Tries the cached record first and then an HTML file from the bundle. A null return tells
    // handle that neither exists, so an error has to be reported.
    std::optional<RegistrationMessage> record = tesselData().getCorvidDisabledMessage();
    if (!record) {
        // Only a plain language code names the file, so no code can lead the path elsewhere.
        std::string const language = GetLanguage();
        // The language "en" leads to "corvid_disabled_message_en.html". A code with a dot, slash
        // or digit, or an empty one, fails the test and no file is looked up.
        bool const plain =
            !language.empty() && std::all_of(language.begin(), language.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
            });
        std::optional<std::string> const path =
            plain ? platform::bundleLookup("", "corvid_disabled_message_" + language + ".html")
                  : std::nullopt;
        std::optional<std::string> const text =
            path ? platform::readWholeFile(*path, 1 << 20, platform::FileLinks::Followed)
                 : std::nullopt;
        if (!text)
            return Value();
        // The file holds only message text, so the other fields are given id 0, empty title and
        // URL, and the disabled-service type, making a complete record to archive.
        record = RegistrationMessage{};
        record->m_messageId = 0;
        record->m_title = std::string();
        record->m_message = *text;
        record->m_URL = std::string();
        record->m_type = RegistrationMessage::SERVICE_DISABLED_TYPE;
    }
    // Packs the record as a list under "registrationMessagesData", the key handle reads from a
    // server reply, so a receiver can use local and server results in the same way.
    Value result = Value::dictionary();
    result.set("registrationMessagesData", sdk::archivedList(std::vector{*record}));
    result.set("resultCode", "0");
    return result;
}

void CRGetCorvidDisabledMessage::handle(int eventId, Value const& data) {
    if (eventId == MTXEvent::ServiceDisabledMessage) {
        m_CompletedResults = data;
        m_State = 3;
        Value const* list = data.find("registrationMessagesData");
        // Only the first entry is cached, and only if it decodes. The reply counts as fetched in
        // any case, as the state and results were set before this check.
        if (list && list->asArray() && !list->asArray()->empty()) {
            std::optional<platform::KeyedDecoder> const decoder = platform::KeyedDecoder::open(
                list->asArray()->front(), {RegistrationMessage::kClassName});
            if (decoder)
                tesselData().updateCorvidDisabledMessage(
                    RegistrationMessage::initWithCoder(*decoder));
        }
        return;
    }
    // The local message is tried before the kind of failure matters, so even a lost exchange ends
    // as a success in 6 when one is found. Without it, a transport failure ends in 5 with null
    // results and a refusal in 4 with the reformatted reply.
    m_CompletedResults = buildResultDictionaryFromLocal();
    if (!m_CompletedResults.isNull()) {
        m_State = 6;
    } else if (isTransportFailure(eventId)) {
        m_State = 5;
    } else {
        m_CompletedResults = AutoFormatTesselErrorResults(data);
        m_State = 4;
    }
}

void CRGetCorvidDisabledMessage::sendCompleteEvent() {
    // States 3 and 6 both send the success event, so the event does not show whether the message
    // came from the server or from local data.
    int const eventId = m_State == 3 || m_State == 6 ? m_OriginalSuccessEvent
                        : m_State == 5               ? TRANSPORT_FAILURE
                                                     : m_OriginalErrorEvent;
    MTX_Events_Send_By_CRManager(eventId, m_OriginalRequestId, m_CompletedResults);
    finishChainedRequest();
}

// --- registration ---

void registerSignInChains() {
    // Makes each chain startable by name. The makers read their inputs by key and must pass them
    // in constructor order; the arguments are all text, so the compiler would not notice two of
    // them exchanged.
    registerChainMaker("CRRenewAuthToken", [](ChainStart const& start) {
        return std::make_shared<CRRenewAuthToken>(scalarTextInput(start, "meridianId"),
                                                  scalarTextInput(start, "encryptedToken"));
    });
    registerChainMaker("CRChangePassword", [](ChainStart const& start) {
        return std::make_shared<CRChangePassword>(scalarTextInput(start, "newPassword"));
    });
    registerChainMaker("CRAuthenticateEncryptedToken", [](ChainStart const& start) {
        return std::make_shared<CRAuthenticateEncryptedToken>(
            scalarTextInput(start, "encryptedToken"), scalarTextInput(start, "meridianId"));
    });
    registerChainMaker("CRAuthenticateManual", [](ChainStart const& start) {
        return std::make_shared<CRAuthenticateManual>(scalarTextInput(start, "meridianId"),
                                                      scalarTextInput(start, "email"),
                                                      scalarTextInput(start, "password"));
    });
    // The constructor takes the email, password and user name without a meridian id, because that
    // id is first learned from the sign-in reply.
    registerChainMaker("CRAuthenticateQuarryOnly", [](ChainStart const& start) {
        return std::make_shared<CRAuthenticateQuarryOnly>(scalarTextInput(start, "email"),
                                                          scalarTextInput(start, "password"),
                                                          scalarTextInput(start, "userName"));
    });
    registerChainMaker("CRAuthenticatePylon", [](ChainStart const& start) {
        return std::make_shared<CRAuthenticatePylon>(scalarTextInput(start, "meridianId"),
                                                     scalarTextInput(start, "authMethod"),
                                                     scalarTextInput(start, "authParams"));
    });
    registerChainMaker("CRRenewPylonToken", [](ChainStart const& start) {
        return std::make_shared<CRRenewPylonToken>(
            scalarTextInput(start, "meridianId"), scalarTextInput(start, "pylonUserId"),
            scalarTextInput(start, "authMethod"), scalarTextInput(start, "authParams"));
    });
    registerChainMaker("CRRegisterTesselUser", [](ChainStart const& start) {
        CRRegisterTesselUser::Inputs inputs;
        inputs.username = scalarTextInput(start, "userName");
        inputs.email = scalarTextInput(start, "email");
        inputs.password = scalarTextInput(start, "password");
        inputs.birthDate = scalarTextInput(start, "birthDate");
        inputs.language = scalarTextInput(start, "language");
        inputs.tosVersion = scalarTextInput(start, "tosVersion");
        inputs.status = scalarTextInput(start, "status");
        // The opt-ins arrive as text and only "1" counts as consent; "true", "0" and an empty text
        // all give false.
        inputs.globalOptIn = scalarTextInput(start, "globalOptIn") == "1";
        inputs.thirdPartyOptIn = scalarTextInput(start, "thirdPartyOptIn") == "1";
        return std::make_shared<CRRegisterTesselUser>(std::move(inputs));
    });
    registerChainMaker("CRGetCorvidDisabledMessage", [](ChainStart const&) {
        return std::make_shared<CRGetCorvidDisabledMessage>();
    });
    registerChainMaker("CRAutoLogin",
                       [](ChainStart const&) { return std::make_shared<CRAutoLogin>(); });
    registerChainMaker("CRAnonymousLogin",
                       [](ChainStart const&) { return std::make_shared<CRAnonymousLogin>(); });
}

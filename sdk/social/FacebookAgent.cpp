/*
 * Keeps a Facebook session and runs one request at a time through the network client, reporting
 * each outcome to the delegate. m_state names the request under way; the client's answers do not
 * say what they belong to, so the handlers read it to interpret them. A login, fresh or resumed,
 * passes through loginCompleted, then the offline and publish permission checks, then the query
 * for the player's own row, and only then is the player reported as logged in. The token lives in
 * the secure store and its expiry date in the user defaults, and a timer reports the expiry. Photo
 * uploads stand outside this order and have their own delegate.
 */
#include "sdk/social/FacebookAgent.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/services/SecureStore.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/RecordCoding.h"
#include "sdk/social/FacebookUser.h"

#include <algorithm>
#include <cmath>
#include <ctime>

using platform::Value;

// Takes ASCII digits only, without sign, spaces or a limit on length. The query builders rely on
// it before they join an id into query text.
bool isDecimalId(std::string const& text) {
    if (text.empty())
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

namespace {

constexpr char METHOD_QUERY[] = "fql.query";
constexpr char METHOD_PUBLISH[] = "stream.publish";
constexpr char METHOD_UPLOAD[] = "photos.upload";

// Ignores what it is told.
class IgnoredAnswers : public platform::SocialRequestDelegate {
public:
    // Upload answers end here. Sent to the agent, they would be taken for the answer to whatever
    // request m_state names.
    void socialRequestLoaded(Value const&) override {}
    void socialRequestFailed(std::string const&) override {}
};

// A date as the log shows it; "(null)" without one.
std::string dateText(std::optional<double> const& date) {
    // The bound keeps the conversion to time_t and the calendar year within range; 1e12 seconds is
    // more than 31,000 years.
    if (!date || !std::isfinite(*date) || std::fabs(*date) > 1e12)
        return "(null)";
    std::time_t const seconds = std::time_t(*date);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &parts);
    return text;
}

// An array result stands for its first row; a row is a dictionary.
Value const* firstRow(Value const& result) {
    // The pointer leads into the result itself and is valid only as long as that value lives. An
    // empty list, or a first entry that is no dictionary, gives null.
    if (Value::Array const* rows = result.asArray())
        return !rows->empty() && (*rows)[0].asDictionary() ? &(*rows)[0] : nullptr;
    return result.asDictionary() ? &result : nullptr;
}

// The rows of a list result, dictionaries only; none when the result is no list.
std::optional<Value> dictionaryRows(Value const& result) {
    Value::Array const* rows = result.asArray();
    if (!rows)
        return std::nullopt;
    // Other entries are dropped without failing the list. An empty list stays an empty list, which
    // callers treat as success, unlike the missing value returned for a result that is no list.
    Value kept = Value::array();
    for (Value const& row : *rows) {
        if (row.asDictionary())
            kept.append(row);
    }
    return kept;
}

// A row's flag; false without the row.
bool rowBool(Value const* row, char const* key) {
    return row && sdk::replyBool(*row, key);
}

// The stored expiry date; anything but a date counts as none.
std::optional<double> storedExpiry() {
    std::optional<Value> const stored =
        platform::UserDefaults::standard().objectForKey(FacebookAgent::EXPIRATION_DATE_KEY);
    if (!stored || !stored->asDate() || !std::isfinite(stored->asDate()->secondsSinceEpoch))
        return std::nullopt;
    return stored->asDate()->secondsSinceEpoch;
}

// A token an earlier version left in the user defaults moves to the secure store; it leaves
// the defaults only once the store holds it.
void moveOldToken() {
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    std::optional<Value> const old = defaults.objectForKey(FacebookAgent::OLD_ACCESS_TOKEN_KEY);
    if (!old)
        return;
    std::string const* token = old->asString();
    // An empty or non-text entry skips the save and is simply removed. A failed save returns
    // early, so the old entry is still there for the next fbResume to try again.
    if (token && !token->empty() &&
        !platform::SecureStore::setSecret(FacebookAgent::ACCESS_TOKEN_ITEM, *token))
        return;
    defaults.removeObject(FacebookAgent::OLD_ACCESS_TOKEN_KEY);
}

}  // namespace

// The three default permissions apply only when no list is given; a given but empty list stays
// empty.
FacebookAgent::FacebookAgent(std::string appId, std::optional<std::vector<std::string>> permissions)
    : m_client(platform::makeSocialNetworkClient(appId)),
      m_permissions(permissions ? std::move(*permissions)
                                : std::vector<std::string>{"read_stream", "offline_access",
                                                           "publish_stream"}),
      m_appId(std::move(appId)),
      m_photoSink(std::make_unique<IgnoredAnswers>()) {
    m_fbButton = m_client->loginButton();
    // The button is shared with callers of getLoginButton and can outlive the agent. The action
    // therefore holds a weak pointer and does nothing once the agent's m_alive is gone.
    std::weak_ptr<bool> const alive = m_alive;
    if (m_fbButton) {
        m_fbButton->setFrame({0, 0, 50, 50});
        m_fbButton->addAction(platform::ui::ControlEvent::TouchDown, [this, alive] {
            if (alive.lock())
                fbButtonClicked();
        });
    }
}

FacebookAgent::~FacebookAgent() {
    *m_alive = false;
    // The timer's callback holds a bare pointer to the agent, so it must be cancelled before the
    // agent goes.
    cancelExpiryTimer();
    // The agent is registered under three delegate interfaces, and each cast picks the one to
    // forget. The photo sink is forgotten too, since it is destroyed together with the agent.
    m_client->forgetDelegate(static_cast<platform::SocialSessionDelegate*>(this));
    m_client->forgetDelegate(static_cast<platform::SocialRequestDelegate*>(this));
    m_client->forgetDelegate(static_cast<platform::SocialDialogDelegate*>(this));
    m_client->forgetDelegate(m_photoSink.get());
}

// The order matters: an old token is moved first so that the read from the secure store finds it,
// and the client gets token and date before it is asked whether the session is valid. Without a
// valid session this ends quietly, with no call to the delegate.
void FacebookAgent::fbResume() {
    moveOldToken();
    std::optional<std::string> const token = platform::SecureStore::secret(ACCESS_TOKEN_ITEM);
    std::optional<double> const expiry = storedExpiry();
    m_client->setAccessToken(token);
    m_client->setExpirationDate(expiry);
    sdk::PRINT_LOG("Resume: Exp Date: %s", dateText(expiry).c_str());
    if (token && expiry && m_client->isSessionValid()) {
        if (m_delegate)
            m_delegate->userLoggingIn();
        loginCompleted();
    }
}

// With a valid session this does nothing, and the delegate hears nothing either.
void FacebookAgent::fbLogin() {
    if (!m_client->isSessionValid())
        m_client->authorize(m_permissions, this);
}

void FacebookAgent::fbLogout(bool ignore) {
    // Kept until socialDidLogout reads and clears it. The agent passes true when it ends a session
    // itself after a failed login, so that the delegate is not told of a logout as well.
    m_ignoreCallback = ignore;
    m_client->logout(this);
}

// The choice follows the button's own flag, which loginCompleted and socialDidLogout maintain, not
// the client's session. Without a button it logs in.
void FacebookAgent::fbButtonClicked() {
    if (m_fbButton && m_fbButton->isLoggedIn())
        fbLogout(false);
    else
        fbLogin();
}

std::shared_ptr<platform::SocialLoginButton> FacebookAgent::getLoginButton(int buttonType) {
    if (m_fbButton) {
        m_fbButton->setButtonType(buttonType);
        m_fbButton->updateImage();
    }
    return m_fbButton;
}

bool FacebookAgent::isConnected() const {
    return m_client && m_client->isSessionValid();
}

std::optional<std::string> FacebookAgent::getFBAccessToken() const {
    return m_client->accessToken();
}

bool FacebookAgent::handleOpenURL(std::string const& url) {
    return m_client->handleOpenURL(url);
}

// Returns what the latest check stored and asks nothing of the network. Any kind other than
// PERMISSION_OFFLINE is read as the publish permission.
bool FacebookAgent::getPermission(int kind) const {
    return kind == PERMISSION_OFFLINE ? m_hasOfflinePermission : m_hasPublishPermission;
}

void FacebookAgent::askPermission(int kind) {
    int const asked = kind == PERMISSION_OFFLINE ? PERMISSION_OFFLINE : PERMISSION_PUBLISH;
    // The refusal reaches the delegate before this call returns, and the running request keeps its
    // state.
    if (m_state != NONE) {
        if (m_delegate)
            m_delegate->askPermissionFinished(false, asked);
        return;
    }
    // The state has to be set before authorize: when the login comes back, loginCompleted reads it
    // to check just this permission instead of running the whole login sequence.
    m_state = asked == PERMISSION_OFFLINE ? ASK_OFFLINE : ASK_PUBLISH;
    m_client->authorize({asked == PERMISSION_OFFLINE ? "offline_access" : "publish_stream"}, this);
}

// The result says whether a check was started, not whether the permission is held. With requested
// set, the answer comes through askPermissionFinished; without it, the check carries on along the
// login sequence and ends with the query for the player's own row.
bool FacebookAgent::userHasPermission(int kind, bool requested) {
    if (m_state != NONE) {
        if (m_delegate)
            m_delegate->askPermissionFinished(
                false, kind == PERMISSION_OFFLINE ? PERMISSION_OFFLINE : PERMISSION_PUBLISH);
        return false;
    }
    checkPermission(kind, requested);
    return true;
}

// Does not test for a running request, because the login sequence calls it while m_state still
// names the previous step. m_permissionRequested tells the answer handlers whether to stop after
// this check or go on to the next.
void FacebookAgent::checkPermission(int kind, bool requested) {
    m_permissionRequested = requested;
    if (kind == PERMISSION_OFFLINE)
        query(CHECK_OFFLINE, "SELECT offline_access from permissions WHERE uid=me()");
    else
        query(CHECK_PUBLISH, "SELECT publish_stream from permissions WHERE uid=me()");
}

// Calls the given failure method at once, so a refused caller gets both the delegate's failure
// call and a false result. The request under way is not disturbed.
bool FacebookAgent::refuseWhileBusy(void (FacebookAgent::*fail)()) {
    if (m_state == NONE)
        return false;
    (this->*fail)();
    return true;
}

void FacebookAgent::failMyInfo() {
    if (m_delegate)
        m_delegate->userLogInFailed();
}
void FacebookAgent::failFriends() {
    if (m_delegate)
        m_delegate->getFriendsFailed();
}
void FacebookAgent::failUsersInfo() {
    if (m_delegate)
        m_delegate->getUsersInfoFailed();
}
void FacebookAgent::failLike() {
    if (m_delegate)
        m_delegate->getLikeFailed();
}
void FacebookAgent::failPost() {
    if (m_delegate)
        m_delegate->postStreamFBFinished(false);
}

bool FacebookAgent::getMyInfo() {
    if (refuseWhileBusy(&FacebookAgent::failMyInfo))
        return false;
    queryMyInfo();
    return true;
}

// Without getMyInfo's busy test, so that the publish check can go on to it while its own state is
// still set; query then replaces that state.
void FacebookAgent::queryMyInfo() {
    query(MY_INFO,
          "SELECT uid,name,sex,pic_square,first_name,last_name,is_app_user from user "
          "WHERE uid = me()");
}

bool FacebookAgent::getFriends() {
    if (refuseWhileBusy(&FacebookAgent::failFriends))
        return false;
    query(FRIENDS,
          "SELECT uid, name, sex, pic_square, first_name, last_name, is_app_user from "
          "user WHERE uid IN (SELECT uid2 FROM friend WHERE uid1= me()) order by "
          "first_name");
    return true;
}

bool FacebookAgent::getUsersInfo(std::string const& userIds) {
    if (refuseWhileBusy(&FacebookAgent::failUsersInfo))
        return false;
    // Only whole ids reach the query text: anything else could change the query.
    std::string ids;
    // Splits at the commas and drops spaces around each id: "12, 34" becomes "12,34". One bad
    // piece, including the empty one in "12,,34" or after a trailing comma, fails the whole
    // request before anything is sent.
    size_t start = 0;
    while (true) {
        size_t const comma = userIds.find(',', start);
        std::string id = userIds.substr(start, comma == std::string::npos ? comma : comma - start);
        size_t const first = id.find_first_not_of(' ');
        size_t const last = id.find_last_not_of(' ');
        // A piece of nothing but spaces has no first character to cut from; it becomes empty,
        // which isDecimalId refuses.
        id = first == std::string::npos ? std::string() : id.substr(first, last - first + 1);
        if (!isDecimalId(id)) {
            failUsersInfo();
            return false;
        }
        ids += (ids.empty() ? "" : ",") + id;
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    query(USERS_INFO,
          "SELECT uid,name,sex,pic_square,first_name,last_name,is_app_user from user "
          "WHERE uid IN (" +
              ids + ") order by first_name");
    return true;
}

bool FacebookAgent::getLikeResult(std::string const& pageId) {
    if (refuseWhileBusy(&FacebookAgent::failLike))
        return false;
    if (!isDecimalId(pageId)) {
        failLike();
        return false;
    }
    // Kept for the answer, where the returned page id is compared with it.
    m_fbLikeId = pageId;
    query(LIKE_CHECK, "SELECT page_id from page_fan WHERE uid = me() and page_id = " + pageId);
    return true;
}

void FacebookAgent::query(RequestState state, std::string const& text) {
    // Set before the request goes out, so that even an answer delivered within the call finds the
    // right state.
    m_state = state;
    Value params = Value::dictionary();
    params.set("query", text);
    m_client->requestWithMethodName(METHOD_QUERY, params, "POST", this);
}

Value FacebookAgent::postParams(std::string const& attachment,
                                std::optional<std::string> const& actionLinks) const {
    Value params = Value::dictionary();
    params.set("user_message_prompt", "Share on Facebook");
    params.set("attachment", attachment);
    // The key is left out altogether when there are no links, rather than sent empty.
    if (actionLinks && !actionLinks->empty())
        params.set("action_links", *actionLinks);
    return params;
}

// Posts without showing a dialog, so the outcome arrives through socialRequestLoaded or
// socialRequestFailed. publishFeed uses the same state, but its outcome arrives through the dialog
// handlers.
bool FacebookAgent::publishFeedDirectly(std::string const& attachment,
                                        std::optional<std::string> const& actionLinks) {
    if (refuseWhileBusy(&FacebookAgent::failPost))
        return false;
    m_state = POST_STREAM;
    m_client->requestWithMethodName(METHOD_PUBLISH, postParams(attachment, actionLinks), "POST",
                                    this);
    return true;
}

bool FacebookAgent::publishFeed(std::string const& attachment,
                                std::optional<std::string> const& actionLinks,
                                std::optional<std::string> const& targetId) {
    if (refuseWhileBusy(&FacebookAgent::failPost))
        return false;
    m_state = POST_STREAM;
    Value params = postParams(attachment, actionLinks);
    if (targetId && !targetId->empty())
        params.set("target_id", *targetId);
    // The dialog's end is what clears POST_STREAM; until then every request that tests for a
    // running one is refused.
    m_client->dialog(METHOD_PUBLISH, params, this);
    return true;
}

// Neither reads nor changes m_state, so an upload can run beside another request. The caller is
// not told how it ended.
void FacebookAgent::uploadPhoto(Value::Bytes const& imageData) {
    Value params = Value::dictionary();
    params.set("picture", imageData);
    m_client->requestWithMethodName(METHOD_UPLOAD, params, "POST", m_photoSink.get());
}

void FacebookAgent::socialDidLogin() {
    loginCompleted();
}

// Fresh logins, resumed sessions and granted permission requests all pass through here. The
// session is stored first, and then the next check is chosen.
void FacebookAgent::loginCompleted() {
    if (m_fbButton) {
        m_fbButton->setLoggedIn(true);
        m_fbButton->updateImage();
    }
    std::optional<double> const expiry = m_client->expirationDate();
    sdk::PRINT_LOG("Login: Exp Date: %s", dateText(expiry).c_str());
    if (std::optional<std::string> const token = m_client->accessToken())
        platform::SecureStore::setSecret(ACCESS_TOKEN_ITEM, *token);
    // Without a date the stored one is removed, so that an old date is not paired with this
    // session's token. fbResume needs both, so such a session is not resumed from the store.
    if (expiry)
        platform::UserDefaults::standard().setObject(EXPIRATION_DATE_KEY,
                                                     Value(Value::Date{*expiry}));
    else
        platform::UserDefaults::standard().removeObject(EXPIRATION_DATE_KEY);
    if (expiry)
        scheduleExpiryTimer(*expiry);
    // The state left by askPermission selects a single check whose answer goes to the delegate. In
    // any other state the login sequence starts: offline check, publish check, own row.
    if (m_state == ASK_OFFLINE)
        checkPermission(PERMISSION_OFFLINE, true);
    else if (m_state == ASK_PUBLISH)
        checkPermission(PERMISSION_PUBLISH, true);
    else
        checkPermission(PERMISSION_OFFLINE, false);
}

void FacebookAgent::socialDidNotLogin(bool cancelled) {
    // The state is copied and then cleared before the delegate is called, so the delegate can
    // start a new request from inside its callback. A permission request reports a plain failure
    // whether or not the user cancelled.
    int const state = m_state;
    m_state = NONE;
    if (!m_delegate)
        return;
    if (state == ASK_OFFLINE)
        m_delegate->askPermissionFinished(false, PERMISSION_OFFLINE);
    else if (state == ASK_PUBLISH)
        m_delegate->askPermissionFinished(false, PERMISSION_PUBLISH);
    else if (cancelled)
        m_delegate->userLogInCancelled();
    else
        m_delegate->userLogInFailed();
}

void FacebookAgent::socialDidLogout() {
    if (m_fbButton) {
        m_fbButton->setLoggedIn(false);
        m_fbButton->updateImage();
    }
    sdk::PRINT_LOG("Logout: Exp Date: %s", dateText(m_client->expirationDate()).c_str());
    cancelExpiryTimer();
    platform::SecureStore::setSecret(ACCESS_TOKEN_ITEM, std::nullopt);
    platform::UserDefaults::standard().removeObject(EXPIRATION_DATE_KEY);
    // Read and cleared before the delegate is called, so the flag covers one logout only.
    bool const ignore = m_ignoreCallback;
    m_ignoreCallback = false;
    if (!ignore && m_delegate)
        m_delegate->userLoggedOut();
}

// Cases that end a request clear m_state before they call the delegate, which may then start the
// next request at once. Cases that continue the login sequence leave the state for the next query
// to replace. An answer that fits no awaited request is dropped.
void FacebookAgent::socialRequestLoaded(Value const& result) {
    FacebookAgentDelegate* const d = m_delegate;
    switch (m_state) {
        case MY_INFO: {
            m_state = NONE;
            Value const* row = firstRow(result);
            // An answer without the player's row cannot log anybody in.
            if (!row) {
                // The logout is marked as ignored, so the delegate hears userLogInFailed without
                // userLoggedOut.
                fbLogout(true);
                if (d)
                    d->userLogInFailed();
                return;
            }
            if (d)
                d->userLoggedIn(*row, m_client->accessToken().value_or(std::string()));
            return;
        }
        case FRIENDS: {
            m_state = NONE;
            std::optional<Value> const rows = dictionaryRows(result);
            // An empty list of friends is a success; only a result that is no list fails.
            if (d && rows)
                d->getFriendsFinished(*rows);
            else if (d)
                d->getFriendsFailed();
            return;
        }
        case USERS_INFO: {
            m_state = NONE;
            std::optional<Value> const rows = dictionaryRows(result);
            if (d && rows)
                d->getUsersInfoFinished(*rows);
            else if (d)
                d->getUsersInfoFailed();
            return;
        }
        case POST_STREAM:
            m_state = NONE;
            if (d)
                d->postStreamFBFinished(true);
            return;
        case CHECK_PUBLISH:
            // A missing row counts as not granted. The true given to the delegate means that the
            // check was answered, even if the flag is false; getPermission tells which it was.
            m_hasPublishPermission = rowBool(firstRow(result), "publish_stream");
            if (m_permissionRequested) {
                m_state = NONE;
                if (d)
                    d->askPermissionFinished(true, PERMISSION_PUBLISH);
            } else {
                queryMyInfo();
            }
            return;
        case CHECK_OFFLINE:
            m_hasOfflinePermission = rowBool(firstRow(result), "offline_access");
            if (m_permissionRequested) {
                m_state = NONE;
                if (d)
                    d->askPermissionFinished(true, PERMISSION_OFFLINE);
            } else {
                // Second step of the login sequence; its answer leads on to the query for the
                // player's own row.
                checkPermission(PERMISSION_PUBLISH, false);
            }
            return;
        case LIKE_CHECK: {
            m_state = NONE;
            Value::Array const* rows = result.asArray();
            // The query returns a row only for a page the player is a fan of, so an empty list
            // means no. The id is compared as text with the one asked for. A result that is no
            // list also counts as no, not as a failure.
            bool const isFan =
                rows && !rows->empty() &&
                sdk::replyScalarText((*rows)[0], "page_id") == std::optional(m_fbLikeId);
            if (d)
                d->getLikeFinished(isFan);
            return;
        }
        default:
            return;
    }
}

// During a login a failed permission check does not stop the sequence: the permission counts as
// missing and the next step runs. Only a check made on request reports its failure. The error text
// is masked before it is logged.
void FacebookAgent::socialRequestFailed(std::string const& error) {
    sdk::PRINT_LOG("Facebook Agent: didFailWithError: %s", sdk::MaskSecrets(error).c_str());
    FacebookAgentDelegate* const d = m_delegate;
    switch (m_state) {
        case MY_INFO:
            m_state = NONE;
            if (d) {
                // As with an answer that has no row, the session ends quietly and the delegate
                // hears only of the failed login.
                fbLogout(true);
                d->userLogInFailed();
            }
            return;
        case FRIENDS:
            m_state = NONE;
            failFriends();
            return;
        case USERS_INFO:
            m_state = NONE;
            failUsersInfo();
            return;
        case POST_STREAM:
            m_state = NONE;
            failPost();
            return;
        case CHECK_PUBLISH:
            m_hasPublishPermission = false;
            if (m_permissionRequested) {
                m_state = NONE;
                if (d)
                    d->askPermissionFinished(false, PERMISSION_PUBLISH);
            } else {
                queryMyInfo();
            }
            return;
        case CHECK_OFFLINE:
            m_hasOfflinePermission = false;
            m_state = NONE;
            if (m_permissionRequested) {
                if (d)
                    d->askPermissionFinished(false, PERMISSION_OFFLINE);
            } else {
                checkPermission(PERMISSION_PUBLISH, false);
            }
            return;
        case LIKE_CHECK:
            m_state = NONE;
            failLike();
            return;
        default:
            return;
    }
}

// The network may finish a dialog with or without a URL; both end the dialog's request, or
// the agent would stay busy for good.
void FacebookAgent::socialDialogCompleted(std::optional<std::string> const&) {
    // A finished dialog does not prove that the permission was granted, so the network is asked.
    // The check's query replaces the state, and its answer reaches the delegate through
    // askPermissionFinished.
    if (m_state == ASK_OFFLINE) {
        checkPermission(PERMISSION_OFFLINE, true);
    } else if (m_state == ASK_PUBLISH) {
        checkPermission(PERMISSION_PUBLISH, true);
    } else if (m_state == POST_STREAM) {
        m_state = NONE;
        if (m_delegate)
            m_delegate->postStreamFBFinished(true);
    } else {
        m_state = NONE;
    }
}

void FacebookAgent::socialDialogNotCompleted(std::optional<std::string> const&) {
    // The branches need the old state after it is cleared. A dialog that was not completed is
    // reported through the cancelled calls, apart from the failures of socialDialogFailed, and a
    // permission asked for is recorded as missing.
    int const state = m_state;
    m_state = NONE;
    if (state == ASK_OFFLINE) {
        m_hasOfflinePermission = false;
        if (m_delegate)
            m_delegate->askPermissionCancelled(PERMISSION_OFFLINE);
    } else if (state == ASK_PUBLISH) {
        m_hasPublishPermission = false;
        if (m_delegate)
            m_delegate->askPermissionCancelled(PERMISSION_PUBLISH);
    } else if (state == POST_STREAM) {
        if (m_delegate)
            m_delegate->postStreamFBCancelled();
    } else if (m_delegate) {
        m_delegate->fbDialogCancelled();
    }
}

// Takes the same branches as socialDialogNotCompleted but reports failures. The error text goes
// neither to the log nor to the delegate.
void FacebookAgent::socialDialogFailed(std::string const&) {
    int const state = m_state;
    m_state = NONE;
    if (state == ASK_OFFLINE) {
        m_hasOfflinePermission = false;
        if (m_delegate)
            m_delegate->askPermissionFinished(false, PERMISSION_OFFLINE);
    } else if (state == ASK_PUBLISH) {
        m_hasPublishPermission = false;
        if (m_delegate)
            m_delegate->askPermissionFinished(false, PERMISSION_PUBLISH);
    } else if (state == POST_STREAM) {
        failPost();
    } else if (m_delegate) {
        m_delegate->fbDialogFailed();
    }
}

void FacebookAgent::socialDialogWillAppear() {
    if (m_delegate)
        m_delegate->dialogWillAppear();
}

void FacebookAgent::socialDialogWillDisappear() {
    if (m_delegate)
        m_delegate->dialogWillDisappear();
}

void FacebookAgent::scheduleExpiryTimer(double expiry) {
    // Each login replaces the earlier timer, so at most one is pending.
    cancelExpiryTimer();
    platform::RunLoop* loop = platform::RunLoop::main();
    if (!loop)
        return;
    // A date already past gives 0, so the timer is due at once. The upper limit of 1e9 seconds,
    // over 31 years, keeps the product at 1e15 microseconds, well within int64_t. An expiry 90.5
    // seconds ahead gives 90,500,000.
    double const seconds = std::max(0.0, std::min(expiry - TrackingWallClock(), 1e9));
    // Remembered so that the cancel goes to the loop that holds the timer.
    m_timerLoop = loop;
    m_expiryTimer = loop->schedule(platform::Microseconds(int64_t(seconds * 1e6)), false,
                                   [this] { tokenExpired(); });
}

// May be called with no timer pending; it then only clears the fields.
void FacebookAgent::cancelExpiryTimer() {
    if (m_expiryTimer && m_timerLoop)
        m_timerLoop->cancel(*m_expiryTimer);
    m_expiryTimer.reset();
    m_timerLoop = nullptr;
}

void FacebookAgent::tokenExpired() {
    // The timer fires once, so its id is dropped rather than cancelled. This comes before the
    // delegate's call, which may log in again and set a new timer. The session and the stored
    // token are left as they are; what follows is up to the delegate.
    m_expiryTimer.reset();
    m_timerLoop = nullptr;
    if (m_delegate)
        m_delegate->fbTokenExpired();
}

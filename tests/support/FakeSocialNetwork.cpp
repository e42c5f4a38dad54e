/*
 * Plays the social network for the SDK: calls are logged at once, but each answer is queued as a
 * task with its delegate and runs only when the test asks for it through answerNext or answerAll.
 * Outcomes and request answers are fixed when the call is made, while a login takes effect when
 * its answer runs. SocialNetworkClients makes the SDK create these fakes, and SocialNetworkStage
 * swaps in the defaults file, wall clock and main run loop that the tests control, putting the
 * previous defaults path and main loop back at the end.
 */
#include "support/FakeSocialNetwork.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/services/SecureStore.h"
#include "sdk/core/CoreTracking.h"

#include <algorithm>
#include <cctype>

namespace testsupport {

using platform::Value;

namespace {

// The table a request reads: a query's table, else the method name.
std::string tableOf(std::string const& method, Value const& params) {
    Value const* query = params.find("query");
    if (method != "fql.query" || !query || !query->asString())
        return method;
    // Lower case lets "FROM" match too. The first listed name found anywhere wins, so a query on
    // user with a subquery "from friend" counts as friend, and failing or answers must use that
    // key.
    std::string q = *query->asString();
    std::transform(q.begin(), q.end(), q.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    for (char const* table : {"permissions", "page_fan", "friend"}) {
        if (q.find(std::string("from ") + table) != std::string::npos)
            return table;
    }
    return "user";
}

}  // namespace

Value socialFriendRows(std::vector<std::pair<std::string, std::string>> const& friends) {
    Value rows = Value::array();
    for (auto const& [uid, name] : friends) {
        Value row = Value::dictionary();
        row.set("uid", uid);
        row.set("name", name);
        rows.append(std::move(row));
    }
    return rows;
}

// Mixes rows that are no dictionaries with one whose known keys hold wrong types or unexpected
// values, so a reader has to check both the row and each field. The contacts fake answers with the
// same rows.
Value malformedSocialRows() {
    Value wrongTypes = Value::dictionary();
    wrongTypes.set("uid", Value::array());
    wrongTypes.set("sex", 5);
    wrongTypes.set("name", Value());
    wrongTypes.set("pic_square", Value::dictionary());
    wrongTypes.set("is_app_user", "yes please");
    wrongTypes.set("publish_stream", Value::dictionary());
    wrongTypes.set("offline_access", "maybe");
    wrongTypes.set("page_id", 3.5);
    Value rows = Value::array();
    rows.append(7);
    rows.append("row");
    rows.append(wrongTypes);
    rows.append(Value::array());
    return rows;
}

FakeSocialNetworkClient::FakeSocialNetworkClient(SocialNetworkTables& tables,
                                                 std::function<double()> now)
    : m_tables(tables), m_now(std::move(now)) {}

bool FakeSocialNetworkClient::answerNext() {
    if (m_pending.empty())
        return false;
    // Removed from the queue before it runs, since the task may call back into the client and
    // queue more.
    auto [delegate, task] = std::move(m_pending.front());
    m_pending.pop_front();
    // An answer for a forgotten delegate is dropped but still returns true, so answerAll goes on
    // to the ones behind it.
    if (!m_forgotten.count(delegate))
        task();
    return true;
}

void FakeSocialNetworkClient::answerAll() {
    // Bounded: a chain of answers that keeps asking ends here.
    for (int i = 0; i < 100 && answerNext(); ++i) {
    }
}

void FakeSocialNetworkClient::later(void const* delegate, std::function<void()> task) {
    // The tasks call the delegate unchecked, so without one nothing is queued. For authorize this
    // also means that no session begins, because the token is set inside the task.
    if (delegate)
        m_pending.emplace_back(delegate, std::move(task));
}

bool FakeSocialNetworkClient::isSessionValid() const {
    // The expiry must lie strictly ahead: a login at 1000 with a lifetime of 3600 is valid just
    // before 4600 and no longer at it.
    return m_token && !m_token->empty() && m_expiry && *m_expiry > m_now();
}

void FakeSocialNetworkClient::authorize(std::vector<std::string> const& permissions,
                                        platform::SocialSessionDelegate* delegate) {
    authorizations.push_back(permissions);
    // Copied now, so changing loginOutcome while the answer waits affects only later logins.
    SocialOutcome const outcome = loginOutcome;
    later(delegate, [this, delegate, outcome] {
        if (outcome != SocialOutcome::Complete) {
            delegate->socialDidNotLogin(outcome == SocialOutcome::Cancel);
            return;
        }
        // Token and expiry are set before the delegate is told, so it can use the session from
        // within socialDidLogin.
        m_token = m_tables.token;
        m_expiry = m_now() + m_tables.lifetimeSeconds;
        delegate->socialDidLogin();
    });
}

void FakeSocialNetworkClient::logout(platform::SocialSessionDelegate* delegate) {
    ++logouts;
    // The session ends at once, not when the queued answer runs, so isSessionValid is already
    // false while the delegate still waits.
    m_token.reset();
    m_expiry.reset();
    later(delegate, [delegate] { delegate->socialDidLogout(); });
}

bool FakeSocialNetworkClient::handleOpenURL(std::string const& url) {
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    return url.rfind("fb", 0) == 0;
}

// Knobs are tried in a fixed order: failing, cancelled, a given answer, malformed, then the
// tables. A given answer therefore beats malformed, and failing beats both. The keys are what
// tableOf returns, such as "permissions" for a query or "stream.publish" for a plain method.
void FakeSocialNetworkClient::requestWithMethodName(std::string const& method, Value const& params,
                                                    std::string const& httpMethod,
                                                    platform::SocialRequestDelegate* delegate) {
    requests.push_back({method, params, httpMethod});
    std::string const table = tableOf(method, params);
    if (failing.count(table)) {
        later(delegate, [delegate] { delegate->socialRequestFailed("fake failure"); });
        return;
    }
    if (cancelled.count(table)) {
        later(delegate, [delegate] { delegate->socialRequestCancelled(); });
        return;
    }
    // Stays an empty dictionary for methods that no branch below covers.
    Value answer = Value::dictionary();
    if (auto const given = answers.find(table); given != answers.end())
        answer = given->second;
    else if (malformed)
        answer = malformedSocialRows();
    else if (method == "fql.query" && params.find("query") && params.find("query")->asString())
        answer = platform::answerSocialQuery(m_tables, *params.find("query")->asString());
    else if (method == "stream.publish")
        answer.set("post_id", "1_2");
    later(delegate, [delegate, answer] { delegate->socialRequestLoaded(answer); });
}

void FakeSocialNetworkClient::dialog(std::string const& action, Value const& params,
                                     platform::SocialDialogDelegate* delegate) {
    // The third field normally holds the HTTP method; here it just says "dialog".
    dialogs.push_back({action, params, "dialog"});
    SocialOutcome const outcome = dialogOutcome;
    later(delegate, [delegate, outcome] {
        delegate->socialDialogWillAppear();
        if (outcome == SocialOutcome::Complete)
            delegate->socialDialogCompleted(std::string("fbconnect://success"));
        else if (outcome == SocialOutcome::Cancel)
            delegate->socialDialogNotCompleted(std::string("fbconnect://cancel"));
        else
            delegate->socialDialogFailed("fake dialog failure");
        // Runs in the same task as the outcome, so forgetting the delegate during the outcome call
        // does not hold this one back: answerNext checks only before the task starts. The delegate
        // has to live until here.
        delegate->socialDialogWillDisappear();
    });
}

void FakeSocialNetworkClient::forgetDelegate(void const* delegate) {
    // Matched by address, so this must be the same interface pointer the call was given; an object
    // with several delegate bases has a different address for each.
    m_forgotten.insert(delegate);
}

std::shared_ptr<platform::SocialLoginButton> FakeSocialNetworkClient::loginButton() {
    // Made on first use, then the same button is returned each time.
    if (!m_button)
        m_button = std::make_shared<platform::SocialLoginButton>(platform::ui::Rect{});
    return m_button;
}

SocialNetworkClients::SocialNetworkClients(SocialNetworkTables& tables, std::function<double()> now,
                                           std::string const& secureStoreFolder) {
    platform::SecureStore::setFolder(secureStoreFolder);
    // The maker keeps this object and the tables by reference, so the tables must outlive it; the
    // destructor removes the maker for the same reason.
    platform::setSocialNetworkClientMaker(
        [this, &tables, now = std::move(now)](std::string const&) {
            auto made = std::make_unique<FakeSocialNetworkClient>(tables, now);
            // Ownership goes to the caller. This plain pointer follows the newest client and is
            // good only as long as the caller keeps that client.
            m_client = made.get();
            return made;
        });
}

SocialNetworkClients::~SocialNetworkClients() {
    platform::setSocialNetworkClientMaker({});
    platform::SecureStore::setFolder(std::string());
}

SocialNetworkStage::SocialNetworkStage() {
    // Read before it is replaced, so that the destructor can put it back; the same goes for the
    // main loop below.
    m_previousDefaults = platform::UserDefaults::standard().path();
    platform::UserDefaults::setStandardPath(dir.file("UserDefaults.plist"));
    // Reads the member at each call, so advanceSeconds moves this clock without installing it
    // again.
    SetTrackingWallClock([this] { return now; });
    m_previousMain = platform::RunLoop::main();
    platform::RunLoop::setMain(&loop);
}

SocialNetworkStage::~SocialNetworkStage() {
    platform::RunLoop::setMain(m_previousMain);
    SetTrackingWallClock(nullptr);
    platform::UserDefaults::setStandardPath(m_previousDefaults);
}

void SocialNetworkStage::advanceSeconds(double seconds) {
    // Both clocks move before the loop runs, so a timer that comes due sees the new time on each.
    // 1.5 seconds adds 1.5 to now and 1,500,000 microseconds to the loop's clock.
    now += seconds;
    clock.advance(platform::Microseconds(int64_t(seconds * 1e6)));
    loop.runPending();
}

}  // namespace testsupport

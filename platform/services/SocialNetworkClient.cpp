/*
 * Offers two clients behind one interface: one that logs nobody in and fails requests and dialogs,
 * and one derived from it that answers from tables. The factory prefers an installed maker, then a
 * readable table file, then the failing client. Both clients send their answers through later,
 * which posts them to the main loop and drops them if the client or the delegate has gone by then.
 * Queries are matched by their text, and the tables can be converted from and to JSON.
 */
#include "platform/services/SocialNetworkClient.h"

#include "platform/app/RunLoop.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/WholeFile.h"
#include "platform/ui/ImageView.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <random>

namespace platform {

SocialLoginButton::SocialLoginButton(ui::Rect frame) : ui::Button(ui::ButtonType::Custom, frame) {}

// The setters for type and state only store their values, so this must be called after them. Type
// 2 while logged in shows "FBConnect_logout2.png".
void SocialLoginButton::updateImage() {
    std::string const look = m_loggedIn ? "logout" : "login";
    setImage(ui::imageNamed("FBConnect_" + look + std::to_string(m_buttonType) + ".png"));
    setTitle(m_loggedIn ? "Log out" : "Log in");
}

namespace {

// No social network is reachable from here: every ask ends as a failure on a later pass.
class UnreachableClient : public SocialNetworkClient {
public:
    // Tasks still waiting in the loop share this flag and see that the client is gone before they
    // touch any of its members.
    ~UnreachableClient() override { *m_alive = false; }

    std::optional<std::string> accessToken() const override { return m_token; }
    void setAccessToken(std::optional<std::string> token) override { m_token = std::move(token); }
    std::optional<double> expirationDate() const override { return m_expiry; }
    void setExpirationDate(std::optional<double> date) override { m_expiry = date; }
    // Nothing can vouch for a stored token here.
    bool isSessionValid() const override { return false; }

    // The false tells the delegate that the log-in failed, not that the player cancelled it.
    void authorize(std::vector<std::string> const&, SocialSessionDelegate* delegate) override {
        later(delegate, [delegate] { delegate->socialDidNotLogin(false); });
    }
    // The session is cleared at once, even without a delegate; only the notice waits for the loop.
    void logout(SocialSessionDelegate* delegate) override {
        m_token.reset();
        m_expiry.reset();
        later(delegate, [delegate] { delegate->socialDidLogout(); });
    }
    bool handleOpenURL(std::string const&) override { return false; }
    void requestWithMethodName(std::string const&, Value const&, std::string const&,
                               SocialRequestDelegate* delegate) override {
        later(delegate, [delegate] { delegate->socialRequestFailed("network unreachable"); });
    }
    void dialog(std::string const&, Value const&, SocialDialogDelegate* delegate) override {
        later(delegate, [delegate] { delegate->socialDialogFailed("network unreachable"); });
    }
    // Must be called before the delegate is destroyed, because waiting tasks hold its bare
    // address. It has to be the same pointer that was given with the ask: an object with several
    // delegate bases can have a different address for each.
    void forgetDelegate(void const* delegate) override { m_forgotten.insert(delegate); }
    std::shared_ptr<SocialLoginButton> loginButton() override {
        // Made on first use and then shared, so each caller changes the same button.
        if (!m_button)
            m_button = std::make_shared<SocialLoginButton>(ui::Rect{0, 0, 50, 50});
        return m_button;
    }

protected:
    // Runs the task on the main loop unless the delegate is null. The task holds its own reference
    // to the alive flag, which therefore outlives the client, and tests it first because
    // m_forgotten is reached through this. Being forgotten is checked when the task runs, so it
    // also stops answers that were already posted.
    template <typename Task>
    void later(void const* delegate, Task task) {
        if (!delegate)
            return;
        std::shared_ptr<bool> const alive = m_alive;
        runOnMain(
            [this, alive, delegate, task] {
                if (*alive && !m_forgotten.count(delegate))
                    task();
            },
            false);
    }

private:
    std::optional<std::string> m_token;
    std::optional<double> m_expiry;
    std::set<void const*> m_forgotten;
    std::shared_ptr<SocialLoginButton> m_button;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

std::string lowered(std::string text) {
    // The lambda takes an unsigned char because tolower is undefined for negative values other
    // than EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The row's uid as text, whether the table holds it as a number or a text.
std::string uidOf(Value const& row) {
    Value const* uid = row.find("uid");
    return uid ? uid->toText().value_or(std::string()) : std::string();
}

// Seconds since 1970, the same scale as the expiry date, so the two can be compared directly.
double wallNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// The fake peers' player: answers from tables, every log-in and dialog completes.
class TableClient : public UnreachableClient {
public:
    explicit TableClient(SocialNetworkTables tables) : m_tables(std::move(tables)) {}

    bool isSessionValid() const override {
        // A session needs a token that is not empty and an expiry later than now; a date equal to
        // now has already expired.
        return accessToken() && !accessToken()->empty() && expirationDate() &&
               *expirationDate() > wallNow();
    }
    void authorize(std::vector<std::string> const&, SocialSessionDelegate* delegate) override {
        // The session is made inside the task, so the token changes only when the answer is
        // delivered, and not at all for a null or forgotten delegate.
        later(delegate, [this, delegate] {
            // A fresh session each log-in; it opens nothing outside this process.
            std::random_device random;
            char token[33];
            // 32 digits and a closing zero fill the 33 characters. Sixteen divides the generator's
            // range evenly, so no digit is favoured.
            for (int i = 0; i < 32; ++i)
                token[i] = "0123456789abcdef"[random() % 16];
            token[32] = 0;
            setAccessToken(std::string(token));
            setExpirationDate(wallNow() + m_tables.lifetimeSeconds);
            delegate->socialDidLogin();
        });
    }
    void requestWithMethodName(std::string const& method, Value const& params, std::string const&,
                               SocialRequestDelegate* delegate) override {
        // The answer is worked out now and copied into the task, so params need not outlive the
        // call. A method other than "fql.query" loads an empty dictionary and does not fail.
        Value const* query = params.find("query");
        Value answer = Value::dictionary();
        if (method == "fql.query" && query && query->asString())
            answer = answerSocialQuery(m_tables, *query->asString());
        later(delegate, [delegate, answer] { delegate->socialRequestLoaded(answer); });
    }
    void dialog(std::string const&, Value const&, SocialDialogDelegate* delegate) override {
        later(delegate, [delegate] {
            delegate->socialDialogWillAppear();
            delegate->socialDialogCompleted(std::string("fbconnect://success"));
            delegate->socialDialogWillDisappear();
        });
    }

private:
    SocialNetworkTables m_tables;
};

SocialNetworkClientMaker& installedMaker() {
    static SocialNetworkClientMaker maker;
    return maker;
}

}  // namespace

// Picks the kind of query by searching the lowered text, and the first match wins, so the order of
// the branches matters. "uid IN (SELECT uid2 FROM friend ...)" contains both "from friend" and
// "uid in (", and must reach the friends branch before the id list. A text that matches nothing
// gives an empty array.
Value answerSocialQuery(SocialNetworkTables const& tables, std::string const& query) {
    std::string const q = lowered(query);
    Value rows = Value::array();
    if (q.find("from permissions") != std::string::npos) {
        for (char const* permission : {"publish_stream", "offline_access"}) {
            // A permission gets a row only if its name directly follows "select ".
            if (q.find(std::string("select ") + permission) == std::string::npos)
                continue;
            auto const granted = tables.permissions.find(permission);
            Value row = Value::dictionary();
            // A permission missing from the tables gives a row with 0, not a missing row.
            row.set(permission, granted != tables.permissions.end() && granted->second ? 1 : 0);
            rows.append(row);
        }
    } else if (q.find("from page_fan") != std::string::npos) {
        std::string const marker = "page_id = ";
        // All that follows the last "page_id = " is taken as the id, so it must end the query:
        // "... page_id = 42" looks up "42".
        size_t const at = q.rfind(marker);
        std::string const page = at == std::string::npos ? "" : q.substr(at + marker.size());
        if (tables.fanPages.count(page)) {
            Value row = Value::dictionary();
            row.set("page_id", page);
            rows.append(row);
        }
    } else if (q.find("from friend") != std::string::npos) {
        rows = tables.friendRows;
    } else if (size_t const in = q.find("uid in ("); in != std::string::npos) {
        size_t const close = q.find(')', in);
        // The 8 is the length of "uid in (". For "uid in (7,8)" the bracket closes at 11, and 11 -
        // 0 - 8 = 3 characters give "7,8". Without a closing bracket the rest of the text is used.
        std::string const ids =
            q.substr(in + 8, close == std::string::npos ? std::string::npos : close - in - 8);
        std::set<std::string> wanted;
        // With "7,8" the first pass stores "7" and moves start to 2; the second finds no comma,
        // stores "8" and sets start to 4, past the end.
        for (size_t start = 0; start <= ids.size();) {
            size_t const comma = std::min(ids.find(',', start), ids.size());
            wanted.insert(ids.substr(start, comma - start));
            start = comma + 1;
        }
        // Works on a copy with the own row added last, so the player can be asked for by id too.
        // Rows come out in table order, not in the order of the ids.
        Value::Array all =
            tables.friendRows.asArray() ? *tables.friendRows.asArray() : Value::Array{};
        all.push_back(tables.ownRow);
        for (Value const& row : all) {
            if (wanted.count(uidOf(row)))
                rows.append(row);
        }
    } else if (q.find("uid = me()") != std::string::npos) {
        rows.append(tables.ownRow);
    }
    return rows;
}

std::optional<SocialNetworkTables> parseSocialNetworkTables(std::string_view json) {
    std::optional<Value> const root = parseJson(json);
    Value const* own = root ? root->find("ownRow") : nullptr;
    Value const* friends = root ? root->find("friendRows") : nullptr;
    // Both the own row and the friends are required in their right types; permissions and fan
    // pages may be absent.
    if (!own || !own->asDictionary() || !friends || !friends->asArray())
        return std::nullopt;
    SocialNetworkTables tables;
    tables.ownRow = *own;
    tables.friendRows = *friends;
    if (Value const* permissions = root->find("permissions"); permissions) {
        // A value that is not a dictionary is read as no permissions, and an entry that is not a
        // true boolean as not granted.
        for (auto const& [name, granted] :
             permissions->asDictionary() ? *permissions->asDictionary() : Value::Dictionary{})
            tables.permissions[name] = granted.asBoolean() && *granted.asBoolean();
    }
    if (Value const* pages = root->find("fanPages"); pages && pages->asArray()) {
        for (Value const& page : *pages->asArray()) {
            // Ids may be numbers or texts in the JSON; both are stored as text, as the query
            // lookup needs.
            if (std::optional<std::string> const id = page.toText())
                tables.fanPages.insert(*id);
        }
    }
    return tables;
}

// The token and the lifetime are not written, so tables read back have an empty token and the
// default 3600 seconds.
std::optional<std::string> socialNetworkTablesJson(SocialNetworkTables const& tables) {
    Value root = Value::dictionary();
    root.set("ownRow", tables.ownRow);
    root.set("friendRows", tables.friendRows);
    Value permissions = Value::dictionary();
    for (auto const& [name, granted] : tables.permissions)
        permissions.set(name, granted);
    root.set("permissions", permissions);
    Value pages = Value::array();
    for (std::string const& page : tables.fanPages)
        pages.append(page);
    root.set("fanPages", pages);
    return writeJson(root);
}

std::unique_ptr<SocialNetworkClient> makeSocialNetworkClient(std::string const& appId) {
    if (installedMaker())
        return installedMaker()(appId);
    // A table file too large or damaged leaves the network unreachable.
    char const* path = std::getenv("SKYVAULT_SOCIAL_TABLES");
    // An unset or empty variable means no file, and the size limit is 4 MiB. The file is read
    // again for each client made.
    std::optional<std::string> const text =
        path && *path ? readWholeFile(path, size_t{4} << 20) : std::nullopt;
    if (std::optional<SocialNetworkTables> tables =
            text ? parseSocialNetworkTables(*text) : std::nullopt)
        return std::make_unique<TableClient>(std::move(*tables));
    return std::make_unique<UnreachableClient>();
}

// Clients that were already made stay as they are.
void setSocialNetworkClientMaker(SocialNetworkClientMaker maker) {
    installedMaker() = std::move(maker);
}

}  // namespace platform

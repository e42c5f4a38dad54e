// Stands in for the social network's client library: a session (access token and expiry date,
// log-in with a permission list, log-out), requests by method name with parameters and an HTTP
// method, the "stream.publish" dialog, and a login button with a type and a logged-in look.
// Limits: no social network is reachable. The program's client answers from tables read from
// the JSON file that SKYVAULT_SOCIAL_TABLES names (`make run` has the fake peers write one);
// without them it logs nobody in and fails every request and dialog. Answers come on a later
// pass of the main loop. Tests install a fake with knobs over the same tables. Main thread only.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Told how a log-in or log-out ended.
class SocialSessionDelegate {
public:
    virtual ~SocialSessionDelegate() = default;
    virtual void socialDidLogin() = 0;
    virtual void socialDidNotLogin(bool cancelled) = 0;
    virtual void socialDidLogout() = 0;
};

// Told how a request ended; the result is the network's decoded answer (an array of rows for
// a query).
class SocialRequestDelegate {
public:
    virtual ~SocialRequestDelegate() = default;
    virtual void socialRequestLoaded(Value const& result) = 0;
    virtual void socialRequestFailed(std::string const& error) = 0;
    virtual void socialRequestCancelled() {}
};

// Told how a dialog ended; a completion or dismissal may come with the URL the network returned.
class SocialDialogDelegate {
public:
    virtual ~SocialDialogDelegate() = default;
    virtual void socialDialogCompleted(std::optional<std::string> const& url) = 0;
    virtual void socialDialogNotCompleted(std::optional<std::string> const& url) = 0;
    virtual void socialDialogFailed(std::string const& error) = 0;
    virtual void socialDialogWillAppear() {}
    virtual void socialDialogWillDisappear() {}
};

// The client's login button: its type picks the picture, and it shows whether a session is on.
class SocialLoginButton : public ui::Button {
public:
    explicit SocialLoginButton(ui::Rect frame);

    char const* kind() const override { return "SocialLoginButton"; }

    int buttonType() const { return m_buttonType; }
    void setButtonType(int type) { m_buttonType = type; }
    bool isLoggedIn() const { return m_loggedIn; }
    void setLoggedIn(bool loggedIn) { m_loggedIn = loggedIn; }
    // Shows the picture of the type and look: "FBConnect_login<type>.png" or
    // "FBConnect_logout<type>.png" from the bundle, with the matching title.
    void updateImage();

private:
    int m_buttonType = 0;
    bool m_loggedIn = false;
};

class SocialNetworkClient {
public:
    virtual ~SocialNetworkClient() = default;

    virtual std::optional<std::string> accessToken() const = 0;
    virtual void setAccessToken(std::optional<std::string> token) = 0;
    // Seconds since 1970-01-01 UTC.
    virtual std::optional<double> expirationDate() const = 0;
    virtual void setExpirationDate(std::optional<double> date) = 0;
    // A token is held and has not expired.
    virtual bool isSessionValid() const = 0;

    // Asks the player to log in granting the permissions; the delegate hears how it ended.
    virtual void authorize(std::vector<std::string> const& permissions,
                           SocialSessionDelegate* delegate) = 0;
    // Forgets the token and expiry, then tells the delegate.
    virtual void logout(SocialSessionDelegate* delegate) = 0;
    // The return of the network's own log-in page into the application; false when not its own.
    virtual bool handleOpenURL(std::string const& url) = 0;

    // Params is a dictionary of texts (or a picture's bytes for "photos.upload").
    virtual void requestWithMethodName(std::string const& method, Value const& params,
                                       std::string const& httpMethod,
                                       SocialRequestDelegate* delegate) = 0;
    // Shows the network's dialog for the action ("stream.publish") with the parameters.
    virtual void dialog(std::string const& action, Value const& params,
                        SocialDialogDelegate* delegate) = 0;
    // The delegate goes away: nothing more reaches it.
    virtual void forgetDelegate(void const* delegate) = 0;

    virtual std::shared_ptr<SocialLoginButton> loginButton() = 0;
};

// What a client without a network answers from: the player's own row, the friends' rows, the
// permissions held, the pages the player is a fan of, and the session a log-in gives.
struct SocialNetworkTables {
    Value ownRow = Value::dictionary();
    Value friendRows = Value::array();
    // "publish_stream", "offline_access"; absent counts as not granted.
    std::map<std::string, bool> permissions;
    std::set<std::string> fanPages;
    std::string token;
    double lifetimeSeconds = 3600;
};

// The rows the tables give a query text: the permission rows, the fan row, the friends, the
// users of an id list, or the own row.
Value answerSocialQuery(SocialNetworkTables const& tables, std::string const& query);
// Tables from their JSON form {"ownRow", "friendRows", "permissions": {name: bool},
// "fanPages": [id]}; none when the text is not that shape. The token is left empty.
std::optional<SocialNetworkTables> parseSocialNetworkTables(std::string_view json);
std::optional<std::string> socialNetworkTablesJson(SocialNetworkTables const& tables);

// Makes the client for a social-network application id.
using SocialNetworkClientMaker =
    std::function<std::unique_ptr<SocialNetworkClient>(std::string const& appId)>;
// The program's client (nobody logged in, every request failed) unless a maker was installed.
std::unique_ptr<SocialNetworkClient> makeSocialNetworkClient(std::string const& appId);
// Installs the maker used from now on; empty restores the program's.
void setSocialNetworkClientMaker(SocialNetworkClientMaker maker);

}  // namespace platform

// The SDK's one connection to the social network: log-in with permissions, a resumed session,
// log-out, permission asks and checks, the player's own row and friends, stream posts, a photo
// upload and the fan check, one request at a time, every result told to the delegate (the
// session record). The stored session lives in the secure store (token) and the user defaults
// (expiry date). Main run loop only.
#pragma once

#include "platform/app/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/services/SocialNetworkClient.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the agent tells its owner. Every message does nothing unless overridden.
class FacebookAgentDelegate {
public:
    virtual ~FacebookAgentDelegate() = default;
    // A stored session is being resumed.
    virtual void userLoggingIn() {}
    // The player's own row and the session's token (kept in memory only, never logged).
    virtual void userLoggedIn(platform::Value const& user, std::string const& accessToken) {
        (void)user;
        (void)accessToken;
    }
    virtual void userLogInFailed() {}
    virtual void userLogInCancelled() {}
    virtual void userLoggedOut() {}
    // An array of friend rows (dictionaries only).
    virtual void getFriendsFinished(platform::Value const& friends) { (void)friends; }
    virtual void getFriendsFailed() {}
    virtual void getUsersInfoFinished(platform::Value const& users) { (void)users; }
    virtual void getUsersInfoFailed() {}
    virtual void getLikeFinished(bool isFan) { (void)isFan; }
    virtual void getLikeFailed() {}
    virtual void postStreamFBFinished(bool posted) { (void)posted; }
    virtual void postStreamFBCancelled() {}
    // Completed: the check ran; the permission itself is read with getPermission.
    virtual void askPermissionFinished(bool completed, int kind) {
        (void)completed;
        (void)kind;
    }
    virtual void askPermissionCancelled(int kind) { (void)kind; }
    virtual void fbTokenExpired() {}
    virtual void dialogWillAppear() {}
    virtual void dialogWillDisappear() {}
    virtual void fbDialogFailed() {}
    virtual void fbDialogCancelled() {}
};

class FacebookAgent : private platform::SocialSessionDelegate,
                      private platform::SocialRequestDelegate,
                      private platform::SocialDialogDelegate {
public:
    // The request in progress.
    enum RequestState {
        NONE = 0,
        MY_INFO = 1,
        FRIENDS = 2,
        USERS_INFO = 3,
        ASK_PUBLISH = 4,
        ASK_OFFLINE = 5,
        POST_STREAM = 6,
        CHECK_PUBLISH = 7,
        CHECK_OFFLINE = 8,
        LIKE_CHECK = 10,
    };
    // Permission kinds between the agent and its delegate.
    static constexpr int PERMISSION_PUBLISH = 0;
    static constexpr int PERMISSION_OFFLINE = 1;
    // The secure-store item of the access token; the expiry date's user-defaults key.
    static constexpr char ACCESS_TOKEN_ITEM[] = "SocialNetworkAccessToken";
    static constexpr char EXPIRATION_DATE_KEY[] = "FBExpirationDate";
    // Where an earlier version kept the token in the clear; moved to the secure store.
    static constexpr char OLD_ACCESS_TOKEN_KEY[] = "FBAccessToken";

    // initWithAppId:withPermissions: none asks for "read_stream", "offline_access" and
    // "publish_stream".
    FacebookAgent(std::string appId, std::optional<std::vector<std::string>> permissions);
    ~FacebookAgent() override;
    FacebookAgent(FacebookAgent const&) = delete;
    FacebookAgent& operator=(FacebookAgent const&) = delete;

    // Not kept alive by the agent.
    void setDelegate(FacebookAgentDelegate* delegate) { m_delegate = delegate; }
    void setPermissions(std::vector<std::string> permissions) {
        m_permissions = std::move(permissions);
    }
    std::vector<std::string> const& permissions() const { return m_permissions; }
    std::string const& fbApplicationId() const { return m_appId; }
    int fbRequestState() const { return m_state; }
    platform::SocialNetworkClient& client() { return *m_client; }

    // Restores the stored session; a valid one logs in again without the player.
    void fbResume();
    void fbLogin();
    // Ignore: the log-out is not told to the delegate.
    void fbLogout(bool ignore);
    void resetUserData() { fbLogout(true); }
    void fbButtonClicked();
    std::shared_ptr<platform::SocialLoginButton> getLoginButton(int buttonType);
    bool isConnected() const;
    std::optional<std::string> getFBAccessToken() const;
    bool handleOpenURL(std::string const& url);

    bool getPermission(int kind) const;
    void askPermission(int kind);
    // The operations below answer false, and tell the delegate their failure at once, while
    // another request runs or when an id is not decimal digits; nothing is then sent.
    bool userHasPermission(int kind, bool requested);
    bool getMyInfo();
    bool getFriends();
    // Comma-separated user ids.
    bool getUsersInfo(std::string const& userIds);
    bool getLikeResult(std::string const& pageId);
    // Attachment: the post's JSON text; empty links or target are left out.
    bool publishFeedDirectly(std::string const& attachment,
                             std::optional<std::string> const& actionLinks);
    bool publishFeed(std::string const& attachment, std::optional<std::string> const& actionLinks,
                     std::optional<std::string> const& targetId);
    // Its answer is told to nobody.
    void uploadPhoto(platform::Value::Bytes const& imageData);

private:
    void socialDidLogin() override;
    void socialDidNotLogin(bool cancelled) override;
    void socialDidLogout() override;
    void socialRequestLoaded(platform::Value const& result) override;
    void socialRequestFailed(std::string const& error) override;
    void socialRequestCancelled() override { m_state = NONE; }
    void socialDialogCompleted(std::optional<std::string> const& url) override;
    void socialDialogNotCompleted(std::optional<std::string> const& url) override;
    void socialDialogFailed(std::string const& error) override;
    void socialDialogWillAppear() override;
    void socialDialogWillDisappear() override;

    void loginCompleted();
    void checkPermission(int kind, bool requested);
    void queryMyInfo();
    void query(RequestState state, std::string const& text);
    platform::Value postParams(std::string const& attachment,
                               std::optional<std::string> const& actionLinks) const;
    // False (and the delegate told) while a request runs.
    bool refuseWhileBusy(void (FacebookAgent::*fail)());
    void failMyInfo();
    void failFriends();
    void failUsersInfo();
    void failLike();
    void failPost();
    void scheduleExpiryTimer(double expiry);
    void cancelExpiryTimer();
    void tokenExpired();

    FacebookAgentDelegate* m_delegate = nullptr;
    std::unique_ptr<platform::SocialNetworkClient> m_client;
    std::shared_ptr<platform::SocialLoginButton> m_fbButton;
    std::vector<std::string> m_permissions;
    bool m_hasPublishPermission = false;
    bool m_hasOfflinePermission = false;
    int m_state = NONE;
    bool m_permissionRequested = false;
    std::string m_appId;
    std::string m_fbLikeId;
    bool m_ignoreCallback = false;
    std::optional<platform::RunLoop::TimerId> m_expiryTimer;
    platform::RunLoop* m_timerLoop = nullptr;
    // The photo upload's answers go here, so they can never pass for another request's.
    std::unique_ptr<platform::SocialRequestDelegate> m_photoSink;
    // Lets the button's action find out that the agent has gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Whole decimal digits only (ids put into the network's queries).
bool isDecimalId(std::string const& text);

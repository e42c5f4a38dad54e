// The social-network and leaderboard-service session record: the social-network agent and its
// logged-in user, the access token (memory only, never logged), the friends, the
// leaderboard-service session key and its renewal timer, and the slots the SDK core fills
// before it queues a leaderboard-service request. It is the delegate of both agents and turns
// their callbacks into SDK events or chained requests. Main run loop only.
#pragma once

#include "platform/app/RunLoop.h"
#include "platform/foundation/Value.h"
#include "sdk/core/CoreHooks.h"
#include "sdk/social/FacebookAgent.h"
#include "sdk/social/FacebookUser.h"
#include "sdk/social/GoogleAgent.h"
#include "sdk/social/SocialUser.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Social_Info : public FacebookAgentDelegate,
                    public GoogleAgentDelegate,
                    public sdk::SocialSessionRecord {
public:
    Social_Info() = default;
    ~Social_Info() override;
    Social_Info(Social_Info const&) = delete;
    Social_Info& operator=(Social_Info const&) = delete;

    std::string platform = "iphone";
    std::string appName = "meridian";
    std::string gameVersion;
    std::string friendsList;
    std::vector<SocialUser> friendsArray;
    std::string currentStatType;
    std::string currentPeriod;
    std::string achievementsUserId;
    std::string achievementTypeCode;
    std::vector<SocialAchievement> achievementTypes;
    // None while the service has not handed one out.
    std::optional<std::string> pySessionKey;
    // The signed-in player; none while nobody is signed in to the social network.
    std::optional<SocialUser> currentUser;
    int requestId = -1;
    // The request id of the running social-network login; -1 without one.
    int fbLoginRequestId = -1;
    // The permissions the social-network login asks for.
    std::vector<std::string> extPermissions;
    bool gettingLeaderboard = false;
    // The leaderboard-service session has been set up.
    bool socialNetworkIsConnected = false;
    // Set once the SDK's start-up has filled in the version and platform (CheckSocialInfo).
    bool setUpAtStart = false;
    // The style of the login button a waiting caller gets with the director's reply.
    int loginButtonStyle = 0;
    // The social network's application id given to initSocial; none before.
    std::optional<std::string> socialNetworkAppId;

    std::unique_ptr<FacebookAgent> mFacebookAgent;
    // The logged-in social-network user; none while logged out.
    std::optional<FacebookUser> mUser;
    std::string fbuid;
    // Memory only; never logged or stored by the record.
    std::string fbAccessToken;
    // A session renewal is in progress: a failed or cancelled log-in then sends nothing.
    bool renewToken = false;
    std::vector<FacebookUser> fbFriendsArray;
    // Wall-clock seconds of the last friends' lists; none before the first.
    std::optional<double> friendsLastUpdatedTime;
    std::optional<double> fbFriendsLastUpdatedTime;
    std::string friendId;
    std::string templateId;
    std::string language;
    std::string opponentId;
    // The access token given at the social log-in: the leaderboard service's auth parameters.
    std::string socialNetworkAuthToken;
    std::string applicationUserId;
    std::vector<SocialUser> socialFriendsListFromSocialNetwork;
    std::vector<SocialUser> socialFriendApplicationIdsToAskPylon;
    std::vector<SocialUser> socialFriendPylonIds;
    // Friends-leaderboard queue: request id -> the statistic and period asked for.
    struct FriendsBoard {
        std::string statType;
        std::string period;
    };
    std::map<int, FriendsBoard> friendsLBQ;
    // The contacts agent; made on first use.
    std::unique_ptr<GoogleAgent> googleAgent;

    // Makes the social-network agent for the application, with the kept permissions, and lets
    // it resume a stored session.
    void initSocial(std::string const& appId);
    // To the agent when it exists, else kept for initSocial.
    void setExtPermissions(std::vector<std::string> permissions);
    // The contacts agent, made (with this record as its delegate) on first use.
    GoogleAgent& contactsAgent();
    // fbFriendsArray as the friends' event carries it.
    platform::Value fbFriendsList() const;
    // The agent exists and holds a valid session.
    bool isConnected() const;
    // The social-network friends were fetched less than the SDK's cache time ago.
    bool isFbFriendListFresh() const;
    std::string getPylonSocialAuthMethod() const { return "meridian"; }
    std::string const& getPylonSocialAuthParams() const { return socialNetworkAuthToken; }
    std::optional<std::string> getSocialCurrentUserAppId() const;
    std::vector<int> getRequestIdsFromFriendsLeaderboardQueue() const;
    void clearFriendsLeaderboardQueue() { friendsLBQ.clear(); }
    void clearPylonSocialUserArrays();

    // The social log-in the leaderboard service was told of; the token is never logged.
    void didLoginToSocialNetworkWithAppUserId(std::string const& appUserId,
                                              std::string const& accessToken, SocialUser user);
    // False, changing nothing, without a current social user.
    bool didReceiveGetUserIndirectWithPylonUserID(std::string const& pylonUserId,
                                                  std::string const& meridianId);
    // Friends known to the leaderboard service: those still without a leaderboard id are
    // mapped first (type 56), else the statistics are asked for straight away.
    void didReceiveFriendsList(std::vector<SocialUser> friends, std::string const& network,
                               int requestId);
    // Own leaderboard id, then every friend's positive one; one type 59 per queued board.
    void makeFriendsStatsRequest();

    // The session key expires in that many seconds: renew a minute before (when it expires,
    // for a minute or less). Without a lifetime (0 or less) no renewal is scheduled.
    void resetRenewTokenTimer(int seconds);
    void stopRenewTokenTimer();
    bool isRenewTimerScheduled() const { return m_renewTimer.has_value(); }
    // Starts the session renewal chain.
    void getToken();

    // FacebookAgentDelegate
    void userLoggedIn(platform::Value const& user, std::string const& accessToken) override;
    void userLogInFailed() override;
    void userLogInCancelled() override;
    void userLoggedOut() override;
    void getFriendsFinished(platform::Value const& friends) override;
    void getFriendsFailed() override;
    void getUsersInfoFinished(platform::Value const& users) override;
    void getLikeFinished(bool isFan) override;
    void getLikeFailed() override;
    void postStreamFBFinished(bool posted) override;
    void postStreamFBCancelled() override;
    void askPermissionFinished(bool completed, int kind) override;
    void askPermissionCancelled(int kind) override;
    void fbTokenExpired() override;
    void dialogWillAppear() override;
    void dialogWillDisappear() override;
    void fbDialogFailed() override;
    void fbDialogCancelled() override;
    // GoogleAgentDelegate
    void contactsFetched(std::vector<GoogleUser> const& contacts) override;
    void contactsFetchedError() override;

    // sdk::SocialSessionRecord: a login waiting for the director's reply.
    int loginRequestId() const override { return fbLoginRequestId; }
    bool isLoginButtonAwaited() const override { return m_loginButtonAwaited; }
    bool isLoginAwaited() const override { return m_loginAwaited; }
    void clearLoginButtonAwaited() override { m_loginButtonAwaited = false; }
    void clearLoginAwaited() override { m_loginAwaited = false; }
    void setLoginAwaited() override { m_loginAwaited = true; }

    // The last social-network user id seen on this device ("prevfbuid"); none when missing or
    // unreadable.
    static std::optional<std::string> loadPrevFBUid();
    static void savePrevFBUid(std::string const& uid);
    // A non-empty session key was handed out.
    bool isPylonAuthenticated() const { return pySessionKey && !pySessionKey->empty(); }
    // Connected, with a current user and a session key.
    bool isSocialNetworkConnected() const {
        return socialNetworkIsConnected && currentUser && isPylonAuthenticated();
    }
    // Ends the leaderboard-service session: the user, the key, the achievement types and the
    // friends are forgotten. The social network's own login stays.
    void didLogoutFromSocialNetwork();

    // Every key, "=", its value and "&", in the dictionary's order; "%", "&" and control
    // characters are written as %XX so no value can add a field. An empty dictionary keeps the
    // earlier text.
    void setPostParams(platform::Value const& params);
    std::string const& getParamsData() const { return m_postData; }
    void setPostParamsData(std::string text) { m_postData = std::move(text); }

    // The user records of the leaderboard page stored under requestId: those with a row there
    // take its leaderboard id, value, rank and metadata and go out, by rank, with event 80; the
    // page is then forgotten and the request queue released.
    void didReceiveUserInfo(std::vector<SocialUser> users, std::string const& network);

    void setLeaderboard(platform::Value board, int requestId);
    // The board stored for the id; none when there is none.
    platform::Value const* getLeaderboard(int requestId) const;

    // The current user's leaderboard-service id; none without one.
    std::optional<std::string> getSocialCurrentUserPylonId() const;
    // The social cache's map of backend ids to leaderboard-service ids.
    void updateMeridianIdPylonIdMapWithArray(platform::Value const& pairs);
    std::optional<std::string> getMeridianIdPylonIdMapping(std::string const& meridianId) const;

private:
    std::string m_postData;
    std::map<int, platform::Value> m_leaderboards;
    std::optional<platform::RunLoop::TimerId> m_renewTimer;
    platform::RunLoop* m_renewLoop = nullptr;
    bool m_loginAwaited = false;
    bool m_loginButtonAwaited = false;
};

namespace sdk {
// A social-network login has completed and no log-out followed it.
extern bool isConnected;
}  // namespace sdk

// The process's record (mSocialInfo); made on first use.
Social_Info& socialInfo();
// A fresh record, for start-up and tests.
void resetSocialInfo();

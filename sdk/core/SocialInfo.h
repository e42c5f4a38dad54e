// The social-network and leaderboard-service session record as the SDK core uses it: the
// values the leaderboard-service requests are built from and write back (friends, the
// leaderboard pages, achievement types, the session key), and its way into the social cache's
// map of backend ids to leaderboard-service ids. The social data layer owns the rest of the
// session; until it exists this record answers as for a player who has not signed in. Main thread
// only.
#pragma once

#include "platform/foundation/Value.h"
#include "sdk/social/SocialUser.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class Social_Info {
public:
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
    // The social network's application id given to initSocial; none before.
    std::optional<std::string> socialNetworkAppId;

    // Keeps the application id for the social network's agent. The stand-in agent holds no
    // stored session, so nothing is resumed until the social data layer brings a real one.
    void initSocial(std::string const& appId) { socialNetworkAppId = appId; }
    // A non-empty session key was handed out.
    bool isPylonAuthenticated() const { return pySessionKey && !pySessionKey->empty(); }
    // Connected, with a current user and a session key.
    bool isSocialNetworkConnected() const {
        return socialNetworkIsConnected && currentUser && isPylonAuthenticated();
    }
    // Ends the leaderboard-service session: the user, the key, the achievement types and the
    // friends are forgotten. The social network's own login stays.
    void didLogoutFromSocialNetwork();

    // Every key, "=", its value and "&", in the dictionary's order, nothing encoded; an empty
    // dictionary keeps the earlier text.
    void setPostParams(platform::Value const& params);
    std::string const& getParamsData() const { return m_postData; }
    void setPostParamsData(std::string text) { m_postData = std::move(text); }

    // The user records of a leaderboard page, kept with the network that named them until the
    // social data layer takes them.
    void didReceiveUserInfo(std::vector<SocialUser> users, std::string network) {
        receivedUserInfo = std::move(users);
        receivedUserInfoNetwork = std::move(network);
    }
    std::vector<SocialUser> receivedUserInfo;
    std::string receivedUserInfoNetwork;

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
};

// The process's record (mSocialInfo); made on first use.
Social_Info& socialInfo();
// A fresh record, for start-up and tests.
void resetSocialInfo();

// The SDK-wide social cache as the SDK core's feed, game and challenge code uses it: the cached
// news feed and challenge stories, the challenge badge, the game records and owned-game lists,
// and the marker of the account the owned game was last recorded for. The social data layer
// owns the real cache (expiry, saving, merging with the friend list); until it is built this
// stand-in keeps the values in memory (the global logo messages without their age or
// language), merges stories by id and knows no friends, so it
// removes no stories of removed friends and never reports the friend list as changed. The
// social data layer (and tests) install their own. Main thread only.
#pragma once

#include "sdk/core/FeedRecords.h"
#include "sdk/core/MessageRecords.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class QKMTX_TESSELData {
public:
    virtual ~QKMTX_TESSELData() = default;

    // Stories: merged by id, a newer copy replacing the older one in place.
    virtual void updateNewsFeeds(NewsFeed const& feed);
    // Challenge stories: merged the same way; every new one raises the challenge badge.
    virtual void updateChallengesFeedsDisplayed(NewsFeed const& feed);
    virtual std::vector<NewsFeed_Content> getNewsFeeds() const { return m_newsFeeds; }
    virtual bool hasNewsFeedsCache() const { return !m_newsFeeds.empty(); }
    virtual void clearNewsFeeds() { m_newsFeeds.clear(); }
    virtual void deleteNewsFeedsFromRemovedFriends() {}
    virtual bool isFriendListUpdatedSinceLastNewsFeedUpdate() const { return false; }

    virtual void setChallengesFeedsBadgeCounter(int count) { m_challengesBadge = count; }
    virtual int getChallengesFeedsBadgeCounter() const { return m_challengesBadge; }

    // None for a sell id not cached.
    virtual std::optional<GameInfo> getGameInfo(int sellId) const;
    virtual void updateGameInfoWithDictionary(std::map<int, GameInfo> const& games);
    virtual void clearGamesOwned(std::string const& meridianId) { m_gamesOwned.erase(meridianId); }
    // Backend id → that user's owned games.
    virtual void updateGamesOwnedWithArray(platform::Value const& gamesByMeridianId);
    // None when not cached.
    virtual std::optional<platform::Value> getGamesOwned(std::string const& meridianId) const;
    virtual void updateLastUIDBySetOwnedGame(std::string const& meridianId) {
        m_lastOwnedGameUid = meridianId;
    }
    virtual bool compareLastUIDBySetOwnedGameWith(std::string const& meridianId) const {
        return m_lastOwnedGameUid && *m_lastOwnedGameUid == meridianId;
    }

    // Message type → the platform's own logo message of that type.
    virtual void updateGlobalLogoMessages(std::map<std::string, LogoMessage> messages,
                                          std::string const& language);
    virtual std::map<std::string, LogoMessage> getGlobalLogoMessages() const {
        return m_globalLogoMessages;
    }
    // Records the cached global message as the last one shown; 0 without one.
    virtual void updateLastGlobalLogoMessageId();
    virtual int lastGlobalLogoMessageId() const { return m_lastGlobalLogoMessageId; }

private:
    std::vector<NewsFeed_Content> m_newsFeeds;
    std::vector<NewsFeed_Content> m_challenges;
    int m_challengesBadge = 0;
    std::map<int, GameInfo> m_games;
    std::map<std::string, platform::Value> m_gamesOwned;
    std::optional<std::string> m_lastOwnedGameUid;
    std::map<std::string, LogoMessage> m_globalLogoMessages;
    int m_lastGlobalLogoMessageId = 0;
};

// The installed cache; the stand-in when none is.
QKMTX_TESSELData& tesselData();
// Null puts a fresh stand-in back. The caller keeps the cache alive until then.
void installTesselData(QKMTX_TESSELData* cache);

// The picture cache, asked to fetch a picture ahead of use. The stand-in fetches nothing; the
// social data layer (and tests) install their own.
class PictureImageCache {
public:
    virtual ~PictureImageCache() = default;
    // Loads the picture into the cache, with nobody told when it arrives.
    virtual void warm(std::string const& imageUrl) { (void)imageUrl; }
};
PictureImageCache& sharedPictureImageCache();
void installPictureImageCache(PictureImageCache* cache);

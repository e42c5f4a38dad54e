// The SDK-wide social cache: what the social servers answered, kept per item with the moment
// it was stored, so that the SDK's requests and C interface answer from memory and go to the
// servers only when an item is missing or too old (a look-up never returns a stale value).
// Also the news store with its badges, the seen-maps of challenges and invitations, the logo
// messages, stored copies of the platform's server switches, and the file "tesselCache" in the
// caches folder that keeps all of it across launches. The login token lives in the secure
// store, never in the file. One instance, reached through g_TESSELData; "now" comes from the
// SDK's wall clock (TrackingWallClock). Main run loop only; nothing is locked.
#pragma once

#include "platform/foundation/Value.h"
#include "sdk/core/FeedRecords.h"
#include "sdk/core/MessageRecords.h"
#include "sdk/requests/IdentityRecords.h"
#include "sdk/social/SocialUser.h"
#include "sdk/social/TesselCacheEntry.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QKMTX_TESSELData {
public:
    template <typename Key, typename T>
    using Store = std::map<Key, TesselCacheEntryOf<T>>;
    using Text = std::optional<std::string>;
    using Seen = std::map<std::string, std::string>;

    // Lifetimes in seconds.
    static constexpr double USER_PROFILE_LIFETIME = 7200;
    static constexpr double PROFILE_VISIBILITY_LIFETIME = 1200;
    static constexpr double APP_USER_LIFETIME = 7200;
    static constexpr double BASIC_USER_LIFETIME = 7200;
    static constexpr double AVATAR_LIFETIME = 1209600;
    static constexpr double USER_AVATAR_LIFETIME = 7200;
    static constexpr double GALLERY_LIFETIME = 604800;
    static constexpr double PYLON_ID_LIFETIME = 7776000;
    static constexpr double GAME_INFO_LIFETIME = 604800;
    static constexpr double GAMES_OWNED_LIFETIME = 86400;
    static constexpr double COUNTRY_LIFETIME = 1814400;
    static constexpr double REGISTRATION_COUNTRY_LIFETIME = 86400;
    static constexpr double INVITES_LIFETIME = 120;
    static constexpr double FRIEND_LIST_LIFETIME = 1200;
    static constexpr double GLOBAL_LOGO_MESSAGE_LIFETIME = 3600;
    static constexpr double GAME_LOGO_MESSAGE_LIFETIME = 86400;
    static constexpr size_t NEWS_LIMIT = 200;
    // The name of the login token in the secure store.
    static constexpr char TOKEN_SECRET[] = "tesselCache.encryptedToken";

    QKMTX_TESSELData();
    virtual ~QKMTX_TESSELData() = default;

    // --- own ids and token ---
    Text qkMobileID() const { return mQKMobileID; }
    void setQkMobileID(Text id) { mQKMobileID = std::move(id); }
    Text mQuarryIdValue() const { return mQuarryId; }
    void setMQuarryId(Text id) { mQuarryId = std::move(id); }
    // Read from and written to the secure store.
    Text encryptedToken() const;
    void setEncryptedToken(Text token);

    // --- keyed stores ---
    std::optional<IdentityUserProfile> getUserProfile(std::string const& quarryId);
    void updateUserProfileCache(Text const& quarryId,
                                std::optional<IdentityUserProfile> const& profile);
    void clearUserProfileCacheWithQuarryId(std::string const& quarryId);
    std::optional<bool> getProfileVisibilityWithQuarryId(std::string const& quarryId);
    void updateProfileVisibilityCacheWithQuarryId(Text const& quarryId,
                                                  std::optional<bool> visible);
    std::optional<bool> getIsAppUserWithMeridianId(std::string const& meridianId);
    void updateIsAppUserCacheWithMeridianId(Text const& meridianId, bool isAppUser);
    void updateIsAppUserCacheWithAppUserMeridianIds(std::vector<std::string> const& appUsers,
                                                    std::vector<std::string> const& others);
    std::optional<IdentityAvatar> getAvatar(int avatarId);
    void updateAvatarCache(std::optional<IdentityAvatar> const& avatar);
    void updateAvatarCacheWithAvatarArray(std::vector<IdentityAvatar> const& avatars);
    std::optional<int> getUserAvatarMapping(std::string const& quarryId);
    void updateUserAvatarMapWithQuarryId(Text const& quarryId, int avatarId);
    // Rows {"quarryId", "avatar"} where the avatar is a dictionary with "avatarId" or a number.
    void updateUserAvatarMapWithArray(platform::Value const& rows);
    void clearUserAvatarMappingWithQuarryId(std::string const& quarryId);
    void clearAllUserAvatarMappings() { mUserAvatarMap.clear(); }
    std::optional<IdentityAvatarGallery> getAvatarGallery(int galleryId);
    void addGalleryToAvatarGalleryCache(std::optional<IdentityAvatarGallery> const& gallery);
    std::optional<IdentityAvatarGallery> getDefaultAvatarGallery();
    void setDefaultAvatarGallery(std::optional<IdentityAvatarGallery> const& gallery);
    Text getMeridianIdPylonIdMapping(std::string const& meridianId);
    void updateMeridianIdPylonIdMap(Text const& meridianId, Text const& pylonId);
    // Rows {"meridianId", "pylonId"}.
    void updateMeridianIdPylonIdMapWithArray(platform::Value const& rows);
    // None for a sell id not cached or too old.
    std::optional<GameInfo> getGameInfo(int sellId);
    void updateGameInfo(std::optional<GameInfo> const& game);
    void updateGameInfoWithDictionary(std::map<int, GameInfo> const& games);
    // The list of sell ids; "0" gives an empty list.
    std::optional<platform::Value> getGamesOwned(std::string const& meridianId);
    // Repeated sell ids are kept once, at their first place.
    void updateGamesOwned(Text const& meridianId, platform::Value const& sellIds);
    // Backend id → that user's sell ids (the server's "uids").
    void updateGamesOwnedWithArray(platform::Value const& gamesByMeridianId);
    void clearGamesOwned(std::string const& meridianId) { mGamesOwned.erase(meridianId); }

    // --- basic and full user records ---
    void updateBasicUserInfoWithSocialUsers(std::vector<SocialUser> const& users);
    std::vector<SocialUser> getBasicUserInfoWithQuarryIds(std::vector<std::string> const& ids);
    std::vector<SocialUser> getBasicUserInfoWithMeridianIds(std::vector<std::string> const& ids);
    void updateQuarryIdFromMeridianId(std::string const& meridianId);
    void clearBasicUserInfosExceptCurrentUser();
    std::vector<SocialUser> getFullSocialUserWithQuarryIds(
        std::optional<std::vector<std::string>> const& quarryIds,
        std::optional<std::vector<std::string>> const& meridianIds);

    // --- single entries ---
    Text getCountry();
    Text getRegistrationCountry();
    void updateCountryCache(Text const& country);
    std::optional<platform::Value> getSentInvites();
    std::optional<platform::Value> getReceivedInvites();
    void updateSentInvites(platform::Value invites);
    void updateReceivedInvites(platform::Value invites);
    void clearSentInvites() { mSentInvites.reset(); }
    void clearReceivedInvites() { mReceivedInvites.reset(); }

    // --- friend-id list ---
    std::optional<std::vector<std::string>> getFriendIdList() const { return mCachedAllFriendsIds; }
    void setCachedAllFriendsIds(std::vector<std::string> ids);
    void clearCachedAllFriendsIds();
    bool isFriendListStale() const;
    std::optional<double> getFriendListUpdateTime() const { return mCachedAllFriendsIdsTimeStamp; }
    bool isIdInFriendsList(std::string const& id) const;

    // Drops what belongs to one session; always true.
    bool clearSessionCache();

    // --- news ---
    void updateNewsFeeds(NewsFeed const& feed);
    // One page in the current order.
    std::vector<NewsFeed_Content> getNewsFeeds() const;
    void setUserFeedsPaginationNum(int page, int size, int sorting = 1);
    bool hasNewsFeedsCache() const { return !mNewsFeeds.empty(); }
    void clearNewsFeeds();
    void deleteNewsFeed(std::string const& id);
    void deleteNewsFeedsFromUser(Text const& meridianId);
    virtual void deleteNewsFeedsFromRemovedFriends();
    void checkNewsFeedsCacheOverLimit();
    // 0 while nobody has logged in since start.
    int getNewsFeedsCountNewerThanLoginTime();
    // True also before any news update.
    virtual bool isFriendListUpdatedSinceLastNewsFeedUpdate() const;
    void setFeedsLanguage(std::string const& language);
    Text getFeedsLanguage() const { return mCachedNewsFeedLanguage; }
    std::optional<double> getNewsFeedsLastReceivedTime() const {
        return mNewsFeedsLastReceivedTime;
    }
    void setLoginTime();

    // --- badges ---
    void setNewsFeedsBadgeCounter(int count) { mNewsFeedsBadgeCounter = count; }
    int getNewsFeedsBadgeCounter() const { return mNewsFeedsBadgeCounter; }
    void resetNewsFeedsBadgeCounter() { mNewsFeedsBadgeCounter = 0; }
    void decNewsFeedsBadgeCounter();
    void setChallengesFeedsBadgeCounter(int count) { mChallengesFeedsBadgeCounter = count; }
    // Recount: the challenges not yet shown.
    void setChallengesFeedsBadgeCounter();
    int getChallengesFeedsBadgeCounter() const { return mChallengesFeedsBadgeCounter; }
    void resetChallengesFeedsBadgeCounter() { mChallengesFeedsBadgeCounter = 0; }
    void setInvitesBadgeCounter(int count) { mInvitesBadgeCounter = count; }
    // Recount: the invitations not yet shown.
    void setInvitesBadgeCounter();
    int getInvitesBadgeCounter() const { return mInvitesBadgeCounter; }
    void resetInvitesBadgeCounter() { mInvitesBadgeCounter = 0; }
    int getAllBadgesCounter() const;
    int getFriendsBadgeCounter() const;

    // --- challenges and invitations seen ---
    void updateChallengesFeedsDisplayed(NewsFeed const& feed);
    void setAllChallengesFeedsAlreadyDisplayed();
    void deleteChallengesFeedsDisplayed(std::string const& id);
    void updateInvites(std::vector<std::string> const& inviterIds);
    void setAllInvitesAlreadyDisplayed();
    void setInviteAlreadyDisplayed(std::string const& inviterId);
    void setCurrentInviter(Text inviterId) { mInviterAcceptedOrDeclined = std::move(inviterId); }
    void cancelCurrentInviter() { mInviterAcceptedOrDeclined.reset(); }
    void removeCurrentInviter();

    // --- logo messages ---
    void updateGlobalLogoMessages(std::map<std::string, LogoMessage> messages,
                                  std::string const& language);
    void updateGameLogoMessages(std::map<std::string, LogoMessage> messages,
                                std::string const& language);
    bool isGlobalLogoMessageUpdated() const;
    bool isGameLogoMessageUpdated() const;
    void setLogoMessageLanguage(std::string const& language);
    std::map<std::string, LogoMessage> getGlobalLogoMessages() const { return mGlobalLogoMessages; }
    std::map<std::string, LogoMessage> getGameLogoMessages() const { return mGameLogoMessages; }
    // Records the cached global message as the last one shown; 0 without one.
    void updateLastGlobalLogoMessageId();
    int lastGlobalLogoMessageId() const { return mLastGlobalLogoMessageId; }

    // --- switches, message, orientations, owned-game record ---
    void updateCorvidLoginDisabled(bool value);
    void updateCorvidAutoLoginDisabled(bool value);
    void updateCorvidUIDisabled(bool value);
    void updateCorvidLogoDisabled(bool value);
    bool isCorvidLoginDisabled() const;
    bool isCorvidAutoLoginDisabled() const;
    bool isCorvidUIDisabled() const;
    bool isCorvidLogoDisabled() const;
    void updateCorvidDisabledMessage(std::optional<RegistrationMessage> message) {
        mCorvidDisabledMessage = std::move(message);
    }
    std::optional<RegistrationMessage> getCorvidDisabledMessage() const {
        return mCorvidDisabledMessage;
    }
    void clearCorvidDisabledMessage() { mCorvidDisabledMessage.reset(); }
    void supportsOrientation(int orientation);
    bool isOrientationSupported(int orientation) const;
    void clearSupportedOrientations() { mSupportedOrientations = 0; }
    void updateLastUIDBySetOwnedGame(std::string const& meridianId) {
        mLastUIDBySetOwnedGame = meridianId;
    }
    bool compareLastUIDBySetOwnedGameWith(std::string const& meridianId) const {
        return mLastUIDBySetOwnedGame && *mLastUIDBySetOwnedGame == meridianId;
    }

    // --- the file ---
    // Takes the core's switches, then writes the whole cache; always true (a failed write is
    // logged by the preferences file).
    bool save();
    // The archive of the cache.
    std::string getData() const;
    // Reads the file and pushes the stored switches back to the core; false when the file is
    // missing or no archive.
    bool load();
    bool loadFromData(std::string const& data);
    // Deletes the file and resets what belongs to the signed-in player; always true.
    bool clear();

    // Fields, named as their properties.
    Text mQKMobileID;
    Text mQuarryId;
    std::optional<std::vector<std::string>> mCachedAllFriendsIds;
    std::optional<double> mCachedAllFriendsIdsTimeStamp;
    Store<int, IdentityAvatarGallery> mAvatarGalleries;
    int mDefaultAvatarGalleryId = -1;
    Store<std::string, SocialUser> mBasicUserInfos;
    Store<int, IdentityAvatar> mAvatars;
    Store<std::string, int> mUserAvatarMap;
    Store<std::string, std::string> mMeridianPylonMap;
    Store<std::string, bool> mIsAppUser;
    std::map<std::string, NewsFeed_Content> mNewsFeeds;
    int mNewsFeedsBadgeCounter = 0;
    std::optional<double> mLoginTime;
    std::optional<double> mNewsFeedsLastReceivedTime;
    Seen mChallengesFeedsDisplayed;
    int mChallengesFeedsBadgeCounter = 0;
    bool mMustUpdateNewsFeedsLanguage = false;
    Text mCachedNewsFeedLanguage;
    int mInvitesBadgeCounter = 0;
    std::optional<Seen> mInvitesCached;
    Text mInviterAcceptedOrDeclined;
    Store<std::string, IdentityUserProfile> mUserProfiles;
    Store<std::string, bool> mProfileVisibility;
    std::optional<double> mGlobalLogoMessageLastUpdatedTime;
    std::optional<double> mGameLogoMessageLastUpdatedTime;
    int mLastGlobalLogoMessageId = -1;
    std::map<std::string, LogoMessage> mGlobalLogoMessages;
    std::map<std::string, LogoMessage> mGameLogoMessages;
    Text mCachedLogoMessageLanguage;
    Store<std::string, platform::Value> mGamesOwned;
    Store<int, GameInfo> mGamesInfo;
    int mFeedPageNum = 0;
    int mFeedPageSize = 25;
    int mFeedSorting = 1;
    Text mLastUIDBySetOwnedGame;
    std::optional<TesselCacheEntryOf<std::string>> mCountryCache;
    std::optional<TesselCacheEntryOf<std::string>> mRegistrationCountryCache;
    std::optional<TesselCacheEntry> mSentInvites;
    std::optional<TesselCacheEntry> mReceivedInvites;
    std::optional<RegistrationMessage> mCorvidDisabledMessage;
    std::optional<TesselCacheEntryOf<bool>> mCorvidLoginDisabled;
    std::optional<TesselCacheEntryOf<bool>> mCorvidAutoLoginDisabled;
    std::optional<TesselCacheEntryOf<bool>> mCorvidUIDisabled;
    std::optional<TesselCacheEntryOf<bool>> mCorvidLogoDisabled;
    uint32_t mSupportedOrientations = 0;

private:
    // The last file read held the login token, so it must be rewritten without it.
    bool m_tokenFoundInFile = false;
};

// The one cache (none before the account module starts).
extern QKMTX_TESSELData* g_TESSELData;
// The cache's start: create it, load its file (saving a fresh one when that fails), then drop
// the per-session part. Does nothing when it exists.
void StartTesselData();
// The cache; before its start, a scratch one in memory that is never loaded or saved (so an
// early call cannot write an empty cache over the file).
QKMTX_TESSELData& tesselData();
// Makes the cache the one g_TESSELData points at (null: none, and a fresh scratch one). The
// caller keeps the cache alive until then.
void installTesselData(QKMTX_TESSELData* cache);

// The social cache's stores, their lifetimes on the SDK's wall clock, the special ids, the full
// user records and the session clearing; the news store, badges, seen-maps, logo messages and
// orientations.
#include "sdk/social/QKMTX_TESSELData.h"
#include "support/SocialCache.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using platform::Value;
using testsupport::SocialCacheWorld;

// Sets just the two ids and the display name; the other fields of the record stay at their
// defaults, so a test sees them filled only when another store of the cache supplied them.
SocialUser userOf(std::string quarryId, std::string meridianId, std::string name) {
    SocialUser user;
    user.quarryId = std::move(quarryId);
    user.qkmobileUserId = std::move(meridianId);
    user.displayname = std::move(name);
    return user;
}

IdentityAvatar avatarOf(int id) {
    IdentityAvatar avatar;
    avatar.avatarId = id;
    // The address is derived from the id, so two calls with the same id give equal avatars.
    // FullRecords relies on that when it compares a looked-up avatar with avatarOf(3).
    avatar.imageUrl = "https://img.example/" + std::to_string(id);
    return avatar;
}

GameInfo gameOf(int sellId) {
    GameInfo game;
    game.m_sellId = sellId;
    // The title follows from the sell id, which keeps records for different games distinct without
    // naming each one.
    game.m_title = "Game " + std::to_string(sellId);
    return game;
}

// One table drives the whole test. A row stores an entry, looks it up just before and just after
// its lifetime, then checks that the late look-up also took the entry out of its store.
TEST(TesselDataStores, EveryLifetimeOneSecondEitherSide) {
    struct Case {
        char const* name;
        // Seconds on the world's clock, which the test moves by hand.
        double lifetime;
        // The signatures fix the parameter as a cache reference, which lets the table use generic
        // lambdas that change the very cache under test.
        std::function<void(QKMTX_TESSELData&)> store;
        std::function<bool(QKMTX_TESSELData&)> found;
        // The store the entry lives in: a stale look-up removes it from there.
        std::function<size_t(QKMTX_TESSELData&)> held;
    };
    // Lifetimes differ even where one call fills two stores: updateCountryCache feeds both country
    // rows, yet one value lives 1814400 seconds (21 days) and the other 86400 (one day). The
    // single-value stores have no size, so their held function turns presence into 1 or 0.
    Case const cases[] = {
        {"profile", 7200, [](auto& c) { c.updateUserProfileCache("q", IdentityUserProfile()); },
         [](auto& c) { return c.getUserProfile("q").has_value(); },
         [](auto& c) { return c.mUserProfiles.size(); }},
        {"visibility", 1200,
         [](auto& c) { c.updateProfileVisibilityCacheWithQuarryId("q", false); },
         [](auto& c) { return c.getProfileVisibilityWithQuarryId("q").has_value(); },
         [](auto& c) { return c.mProfileVisibility.size(); }},
        {"app_user", 7200, [](auto& c) { c.updateIsAppUserCacheWithMeridianId("7", true); },
         [](auto& c) { return c.getIsAppUserWithMeridianId("7").has_value(); },
         [](auto& c) { return c.mIsAppUser.size(); }},
        {"basic_record", 7200,
         [](auto& c) { c.updateBasicUserInfoWithSocialUsers({userOf("q", "7", "A")}); },
         [](auto& c) { return !c.getBasicUserInfoWithQuarryIds({"q"}).empty(); },
         [](auto& c) { return c.mBasicUserInfos.size(); }},
        {"avatar", 1209600, [](auto& c) { c.updateAvatarCache(avatarOf(3)); },
         [](auto& c) { return c.getAvatar(3).has_value(); },
         [](auto& c) { return c.mAvatars.size(); }},
        {"user_avatar", 7200, [](auto& c) { c.updateUserAvatarMapWithQuarryId("q", 3); },
         [](auto& c) { return c.getUserAvatarMapping("q").has_value(); },
         [](auto& c) { return c.mUserAvatarMap.size(); }},
        {"gallery", 604800,
         [](auto& c) {
             IdentityAvatarGallery gallery;
             gallery.galleryId = 4;
             c.setDefaultAvatarGallery(gallery);
         },
         [](auto& c) { return c.getDefaultAvatarGallery().has_value(); },
         [](auto& c) { return c.mAvatarGalleries.size(); }},
        {"pylon_id", 7776000, [](auto& c) { c.updateMeridianIdPylonIdMap("7", "py"); },
         [](auto& c) { return c.getMeridianIdPylonIdMapping("7").has_value(); },
         [](auto& c) { return c.mMeridianPylonMap.size(); }},
        {"game_info", 604800, [](auto& c) { c.updateGameInfo(gameOf(5)); },
         [](auto& c) { return c.getGameInfo(5).has_value(); },
         [](auto& c) { return c.mGamesInfo.size(); }},
        {"games_owned", 86400,
         [](auto& c) { c.updateGamesOwned("7", Value(Value::Array{int64_t{5}})); },
         [](auto& c) { return c.getGamesOwned("7").has_value(); },
         [](auto& c) { return c.mGamesOwned.size(); }},
        {"country", 1814400, [](auto& c) { c.updateCountryCache("PT"); },
         [](auto& c) { return c.getCountry().has_value(); },
         [](auto& c) { return size_t{c.mCountryCache ? 1u : 0u}; }},
        {"registration_country", 86400, [](auto& c) { c.updateCountryCache("PT"); },
         [](auto& c) { return c.getRegistrationCountry().has_value(); },
         [](auto& c) { return size_t{c.mRegistrationCountryCache ? 1u : 0u}; }},
        {"sent_invites", 120, [](auto& c) { c.updateSentInvites(Value::array()); },
         [](auto& c) { return c.getSentInvites().has_value(); },
         [](auto& c) { return size_t{c.mSentInvites ? 1u : 0u}; }},
        {"received_invites", 120, [](auto& c) { c.updateReceivedInvites(Value::array()); },
         [](auto& c) { return c.getReceivedInvites().has_value(); },
         [](auto& c) { return size_t{c.mReceivedInvites ? 1u : 0u}; }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world and a new cache for each row keep clock steps and entries of earlier rows
        // from leaking into this one.
        SocialCacheWorld world;
        QKMTX_TESSELData cache;
        c.store(cache);
        // Other stores hold an entry of the same age, which the stale look-up leaves alone.
        cache.updateAvatarCache(avatarOf(99));
        // For sent_invites with 120 seconds, the first look-up happens at 119 and must hit. The
        // next step of 2 brings the age to 121, where it must miss. The exact age of 120 is left
        // open.
        world.now += c.lifetime - 1;
        EXPECT_TRUE(c.found(cache));
        world.now += 2;
        EXPECT_FALSE(c.found(cache));
        // The avatar row expects 1 because avatar 99 sits in the same store as avatar 3: only the
        // entry that was asked for is removed, although both are equally old.
        EXPECT_EQ(c.held(cache), c.name == std::string("avatar") ? 1u : 0u);
        // The second miss runs against a store from which the entry is already gone, so a look-up
        // after the removal has to cope with an absent key.
        EXPECT_FALSE(c.found(cache));
        // Avatar 99 stays even in rows that outlast its own 1209600 seconds, such as pylon_id at
        // 7776001. Expired entries leave when they are looked up, not by a sweep over the stores.
        // The avatar row is left out since its own store was checked above.
        if (c.name != std::string("avatar")) {
            EXPECT_EQ(cache.mAvatars.count(99), 1u);
        }
    }
}

// Some ids get fixed answers whatever was stored for them. The test stores the opposite of the
// expected answer first, so a plain read of the store would fail.
TEST(TesselDataStores, SpecialIdsAndTheOwnRecord) {
    SocialCacheWorld world;
    QKMTX_TESSELData cache;
    cache.updateIsAppUserCacheWithMeridianId("0", true);
    cache.updateIsAppUserCacheWithMeridianId("50001", false);
    cache.updateMeridianIdPylonIdMap("0", "py");
    cache.updateGamesOwned("0", Value(Value::Array{int64_t{5}}));
    // Id 0 reads false after true was stored, and 50001, the id of the own record below, reads
    // true after false was stored.
    EXPECT_EQ(cache.getIsAppUserWithMeridianId("0"), false);
    EXPECT_EQ(cache.getIsAppUserWithMeridianId("50001"), true);
    // Id 0 maps to itself rather than to the stored value, and its games are an empty array, which
    // is a real answer and not a missing one.
    EXPECT_EQ(cache.getMeridianIdPylonIdMapping("0"), "0");
    EXPECT_EQ(cache.getGamesOwned("0"), Value::array());

    // Storing the own record learns the own account id; that record never expires.
    cache.updateBasicUserInfoWithSocialUsers(
        {userOf("q-own", "50001", "Me"), userOf("q-2", "7", "B")});
    EXPECT_EQ(cache.mQuarryId, "q-own");
    // Ten days are 864000 seconds, far beyond the 7200 a basic record lives. The record of q-2 is
    // therefore dropped from the answer while the own one is still returned.
    world.now += 10 * 86400;
    std::vector<SocialUser> const found = cache.getBasicUserInfoWithQuarryIds({"q-own", "q-2"});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].quarryId, "q-own");
    // The own profile is always visible.
    EXPECT_EQ(cache.getProfileVisibilityWithQuarryId("q-own"), true);

    // Duplicates are removed on storing and the first position wins: 5, 7, 5 becomes 5, 7.
    cache.updateGamesOwned("7", Value(Value::Array{int64_t{5}, int64_t{7}, int64_t{5}}));
    EXPECT_EQ(cache.getGamesOwned("7"), Value(Value::Array{int64_t{5}, int64_t{7}}));

    // None ids and values change nothing.
    cache.updateUserProfileCache(std::nullopt, IdentityUserProfile());
    // Together with the call before it this covers both halves of the rule: a missing id with a
    // value, and an id with a missing value. Either one would leave an entry in mUserProfiles if
    // it were stored.
    cache.updateUserProfileCache("q", std::nullopt);
    cache.updateMeridianIdPylonIdMap("7", std::nullopt);
    EXPECT_TRUE(cache.mUserProfiles.empty());
    EXPECT_EQ(cache.mMeridianPylonMap.count("7"), 0u);

    cache.updateBasicUserInfoWithSocialUsers({userOf("q-3", "8", "C")});
    // The own id was learned earlier as q-own. It is cleared here so that the next call has to
    // find it again from the cached record whose meridian id is 8.
    cache.mQuarryId.reset();
    cache.updateQuarryIdFromMeridianId("8");
    EXPECT_EQ(cache.mQuarryId, "q-3");
    // An id without a cached record must keep the known own id instead of clearing it.
    cache.updateQuarryIdFromMeridianId("nobody");
    EXPECT_EQ(cache.mQuarryId, "q-3");

    cache.updateCountryCache("PT");
    // Country differs from the stores above: passing none is not ignored but empties both the
    // country and the registration country set one line earlier.
    cache.updateCountryCache(std::nullopt);
    EXPECT_FALSE(cache.getCountry());
    EXPECT_FALSE(cache.getRegistrationCountry());
}

TEST(TesselDataStores, FullRecords) {
    SocialCacheWorld world;
    QKMTX_TESSELData cache;
    // Unknown ids give blank records.
    cache.setCachedAllFriendsIds({"q-x"});
    // The first list holds quarry ids and the second meridian ids. Neither id has a cached record,
    // yet both come back, so callers get an entry for an unknown user too.
    std::vector<SocialUser> blank = cache.getFullSocialUserWithQuarryIds(
        std::vector<std::string>{"q-x"}, std::vector<std::string>{"777"});
    ASSERT_EQ(blank.size(), 2u);
    for (SocialUser const& user : blank) {
        // The flag has three states in this test: 0 when nothing is known, 1 for a user stored as
        // not using the app and 2 for one who does.
        EXPECT_EQ(user.is_app_user, 0);
        EXPECT_FALSE(user.displayname);
        // Friendship is read from the cached friend ids and needs no user record: q-x is on the
        // list and gets 2. The record asked for by meridian id 777 has no matching quarry id and
        // gets 1.
        EXPECT_EQ(user.is_friend, user.quarryId == "q-x" ? 2 : 1);
    }

    // The records are stored as Bea, Ana, Cid, so neither storing order nor request order could
    // pass for the expected alphabetical result.
    cache.updateBasicUserInfoWithSocialUsers(
        {userOf("q-b", "8", "Bea"), userOf("q-a", "7", "Ana"), userOf("q-c", "9", "Cid")});
    cache.setCachedAllFriendsIds({"q-a"});
    cache.updateAvatarCache(avatarOf(3));
    // The array form nests the avatar id inside an avatar dictionary. It stores only the link from
    // q-a to 3; the picture itself comes from the avatar store filled just above, and the full
    // record needs both.
    cache.updateUserAvatarMapWithArray(Value(Value::Array{Value(Value::Dictionary{
        {"quarryId", "q-a"}, {"avatar", Value(Value::Dictionary{{"avatarId", int64_t{3}}})}})}));
    cache.updateMeridianIdPylonIdMapWithArray(
        Value(Value::Array{Value(Value::Dictionary{{"meridianId", "7"}, {"pylonId", "py-7"}})}));
    // The first list marks users of the app and the second those who are not, so one call stores
    // true for 7 and false for 8.
    cache.updateIsAppUserCacheWithAppUserMeridianIds({"7"}, {"8"});
    IdentityUserProfile profile;
    profile.first_name = "Ana";
    cache.updateUserProfileCache("q-a", profile);
    cache.updateProfileVisibilityCacheWithQuarryId("q-a", true);
    // Bea has no stored profile, so her hidden flag alone has to produce the blank first name
    // checked below.
    cache.updateProfileVisibilityCacheWithQuarryId("q-b", false);
    cache.updateGameInfo(gameOf(5));
    // The owned ids arrive as a mix of a number and a text. Only 5 was given a game record above,
    // so only 5 can turn into a game.
    cache.updateGamesOwnedWithArray(
        Value(Value::Dictionary{{"7", Value(Value::Array{int64_t{5}, "6"})}}));

    // Found through both lists, Ana counts once; the order is by display name.
    std::vector<SocialUser> const full = cache.getFullSocialUserWithQuarryIds(
        std::vector<std::string>{"q-b", "q-a"}, std::vector<std::string>{"7", "9"});
    // Four ids are asked for, but q-a and 7 name the same person, which leaves three records.
    ASSERT_EQ(full.size(), 3u);
    EXPECT_EQ(full[0].displayname, "Ana");
    EXPECT_EQ(full[1].displayname, "Bea");
    EXPECT_EQ(full[2].displayname, "Cid");
    SocialUser const& ana = full[0];
    EXPECT_EQ(ana.is_friend, 2);
    EXPECT_EQ(ana.avatar, avatarOf(3));
    EXPECT_EQ(ana.pylonUserId, "py-7");
    EXPECT_EQ(ana.is_app_user, 2);
    EXPECT_EQ(ana.first_name, "Ana");
    // Checked with ASSERT because the following lines dereference the optional and read its first
    // element.
    ASSERT_TRUE(ana.gamesOwned);
    ASSERT_EQ(ana.gamesOwned->size(), 1u);  // 6 has no game record
    EXPECT_EQ(ana.gamesOwned->front().m_sellId, 5);
    SocialUser const& bea = full[1];
    EXPECT_EQ(bea.is_friend, 1);
    EXPECT_EQ(bea.is_app_user, 1);
    EXPECT_EQ(bea.first_name, "");  // hidden profile: blank
    // No avatar link was stored for q-b, so the field stays empty instead of taking some default
    // picture.
    EXPECT_FALSE(bea.avatar);
    // Cid has no games-owned entry. The field is then absent, which differs from an empty list of
    // games.
    EXPECT_FALSE(full[2].gamesOwned);
}

// Clearing a session splits the stores in two. The test fills both groups first, so that a store
// which survives and one which is emptied are both seen to change or stay.
TEST(TesselDataStores, SessionClearingAndFriendList) {
    SocialCacheWorld world;
    QKMTX_TESSELData cache;
    cache.setCachedAllFriendsIds({"q-a"});
    EXPECT_FALSE(cache.isFriendListStale());
    // The friend list ages differently from the stores above: after 1201 seconds it is reported as
    // stale, but the ids can still be read. Callers have to ask about staleness themselves.
    world.now += 1201;
    EXPECT_TRUE(cache.isFriendListStale());
    EXPECT_TRUE(cache.getFriendIdList());

    cache.updateAvatarCache(avatarOf(3));
    cache.updateUserAvatarMapWithQuarryId("q-a", 3);
    cache.updateMeridianIdPylonIdMap("7", "py");
    cache.updateGameInfo(gameOf(5));
    cache.updateCountryCache("PT");
    cache.updateBasicUserInfoWithSocialUsers({userOf("q-a", "7", "A")});
    cache.updateIsAppUserCacheWithMeridianId("7", true);
    cache.updateGamesOwned("7", Value::array());
    cache.updateSentInvites(Value::array());
    // Avatars, pylon ids, game records and the country outlive the session. The user's avatar
    // links, basic records, app-user flags, owned games, sent invites and friend ids go. A new
    // store has to be placed in one of these groups on purpose.
    EXPECT_TRUE(cache.clearSessionCache());
    EXPECT_TRUE(cache.getAvatar(3));
    // The link from user to avatar is gone although avatar 3 itself is kept, so the two stores
    // must not be cleared as one.
    EXPECT_FALSE(cache.getUserAvatarMapping("q-a"));
    EXPECT_TRUE(cache.getMeridianIdPylonIdMapping("7"));
    EXPECT_TRUE(cache.getGameInfo(5));
    EXPECT_TRUE(cache.getCountry());
    EXPECT_TRUE(cache.mBasicUserInfos.empty());
    EXPECT_TRUE(cache.mIsAppUser.empty());
    EXPECT_TRUE(cache.mGamesOwned.empty());
    EXPECT_FALSE(cache.mSentInvites);
    EXPECT_FALSE(cache.getFriendIdList());
    // With no friend list at all, the cache answers stale, the same as for one that is too old.
    EXPECT_TRUE(cache.isFriendListStale());
}

// The creation time is the start value plus the id, so a higher id is also a later item. The
// paging and log-in checks build on this. All items belong to owner 7 unless a test changes that.
NewsFeed feedOf(std::vector<int64_t> const& ids, double created = 0) {
    NewsFeed feed;
    for (int64_t id : ids) {
        NewsFeed_Content item;
        item.m_newsFeedId = std::to_string(id);
        item.m_owner = "7";
        item.m_createdDate = created + static_cast<double>(id);
        feed.m_newsFeed.push_back(item);
    }
    return feed;
}

std::vector<int64_t> range(int64_t first, int count) {
    std::vector<int64_t> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(first + i);
    return ids;
}

TEST(TesselDataNews, BadgesLanguageLimitAndPages) {
    SocialCacheWorld world;
    QKMTX_TESSELData cache;
    cache.updateNewsFeeds(feedOf(range(1, 30)));
    // The badge counts items not known before; the cache was empty, so all 30 count.
    EXPECT_EQ(cache.getNewsFeedsBadgeCounter(), 30);
    // Ids 1 to 30 are known by now and only 31 and 32 are new. The badge becomes 2, not 32, since
    // each update replaces the count of the one before.
    NewsFeed again = feedOf(range(1, 32));
    again.m_newsFeed[0].m_message = "changed";
    cache.updateNewsFeeds(again);
    EXPECT_EQ(cache.getNewsFeedsBadgeCounter(), 2);
    // Within one language a known item keeps its stored text, so the changed message of item 1 is
    // ignored here.
    EXPECT_FALSE(cache.mNewsFeeds.at("1").m_message);

    // A new language replaces known items; only new ids count.
    world.user.m_LangCode = "fr";
    // The language has to be switched before the feed is stored again: that is what lets the same
    // items overwrite the old ones. The update then switches the overwrite mark off again.
    cache.setFeedsLanguage("fr");
    cache.updateNewsFeeds(again);
    EXPECT_EQ(cache.getNewsFeedsBadgeCounter(), 0);
    EXPECT_EQ(cache.mNewsFeeds.at("1").m_message, "changed");
    EXPECT_EQ(cache.getFeedsLanguage(), "fr");
    EXPECT_FALSE(cache.mMustUpdateNewsFeedsLanguage);

    // The limit: ids past 2^31 still leave by their smallest.
    QKMTX_TESSELData big;
    // The shift starts from a 64-bit one, because shifting a 32-bit int by 32 would be undefined.
    int64_t const base = int64_t{1} << 32;
    big.updateNewsFeeds(feedOf(range(base, 200)));
    // The store is full at 200 items. Adding one more pushes out the item with the smallest id,
    // here base itself, and the size stays at 200. A comparison cut down to 32 bits would pick
    // wrongly.
    big.updateNewsFeeds(feedOf({base + 500}));
    EXPECT_EQ(big.mNewsFeeds.size(), 200u);
    EXPECT_EQ(big.mNewsFeeds.count(std::to_string(base)), 0u);
    EXPECT_EQ(big.mNewsFeeds.count(std::to_string(base + 500)), 1u);

    // Pages: 40 items, size 25.
    QKMTX_TESSELData paged;
    paged.updateNewsFeeds(feedOf(range(1, 40)));
    // Page numbers start at 0. Page 1 skips the 25 newest items, ids 40 down to 16, and holds the
    // 15 that remain, from id 15 down.
    paged.setUserFeedsPaginationNum(1, 25);
    std::vector<NewsFeed_Content> const page = paged.getNewsFeeds();
    ASSERT_EQ(page.size(), 15u);
    EXPECT_EQ(page.front().m_newsFeedId, "15");  // later created first
    paged.setUserFeedsPaginationNum(0, 5, 0);
    EXPECT_EQ(paged.getNewsFeeds().front().m_newsFeedId, "40");
    // Page 2 would begin after 50 items while there are only 40, so the answer is empty and not an
    // error.
    paged.setUserFeedsPaginationNum(2, 25);
    EXPECT_TRUE(paged.getNewsFeeds().empty());

    // Counting since log-in leaves the paging alone; 0 without a log-in.
    EXPECT_EQ(paged.getNewsFeedsCountNewerThanLoginTime(), 0);
    // Creation times equal the ids here, so items 21 to 40 are newer than 20.5, which makes 20.
    paged.mLoginTime = 20.5;
    EXPECT_EQ(paged.getNewsFeedsCountNewerThanLoginTime(), 20);
    // The count covers the whole store and not just the current page, which is empty at this
    // point. The page and size set before must still be there afterwards.
    EXPECT_EQ(paged.mFeedPageNum, 2);
    EXPECT_EQ(paged.mFeedPageSize, 25);

    paged.deleteNewsFeed("40");
    // The second deletion finds nothing and must not lower the badge again: 40 goes to 39 and
    // stays there.
    paged.deleteNewsFeed("40");
    EXPECT_EQ(paged.getNewsFeedsBadgeCounter(), 39);
    // The remaining items all belong to owner 7, so removing them empties the store and takes the
    // badge down to 0 with it.
    paged.deleteNewsFeedsFromUser(std::string("7"));
    EXPECT_FALSE(paged.hasNewsFeedsCache());
    EXPECT_EQ(paged.getNewsFeedsBadgeCounter(), 0);
}

TEST(TesselDataNews, RemovedFriendsAndFriendListOrder) {
    SocialCacheWorld world;
    QKMTX_TESSELData cache;
    // With neither a friend list nor news stored, the answer is already true.
    EXPECT_TRUE(cache.isFriendListUpdatedSinceLastNewsFeedUpdate());
    NewsFeed feed = feedOf({1, 2, 3});
    feed.m_newsFeed[1].m_owner = "8";
    feed.m_newsFeed[2].m_owner = "0";
    cache.updateNewsFeeds(feed);
    // News items name their owner by meridian id while the friend list holds quarry ids. These
    // records are the bridge: 7 belongs to q-a and 8 to q-b.
    cache.updateBasicUserInfoWithSocialUsers({userOf("q-a", "7", "A"), userOf("q-b", "8", "B")});
    cache.setCachedAllFriendsIds({"q-a"});
    // The feed and the friend list were stored at the same clock time. Equal times do not count as
    // newer, so one second has to pass before the same list counts as an update.
    EXPECT_FALSE(cache.isFriendListUpdatedSinceLastNewsFeedUpdate());
    world.now += 1;
    cache.setCachedAllFriendsIds({"q-a"});
    EXPECT_TRUE(cache.isFriendListUpdatedSinceLastNewsFeedUpdate());
    // Owner 8 leads to q-b, who is not on the friend list, so item 2 goes. Item 1 stays because
    // q-a is a friend.
    cache.deleteNewsFeedsFromRemovedFriends();
    EXPECT_EQ(cache.mNewsFeeds.count("1"), 1u);
    EXPECT_EQ(cache.mNewsFeeds.count("2"), 0u);
    EXPECT_EQ(cache.mNewsFeeds.count("3"), 1u);  // owner 0 is nobody's
}

TEST(TesselDataBadges, SeenMapsAndRecounts) {
    SocialCacheWorld world;
    QKMTX_TESSELData cache;
    cache.updateInvites({"a", "b"});
    EXPECT_EQ(cache.getInvitesBadgeCounter(), 2);
    cache.setInviteAlreadyDisplayed("a");
    // The badge is a stored number. Marking an invite as displayed changes only the seen-map, and
    // the number follows when setInvitesBadgeCounter counts again: 2 first, then 1.
    EXPECT_EQ(cache.getInvitesBadgeCounter(), 2);
    cache.setInvitesBadgeCounter();
    EXPECT_EQ(cache.getInvitesBadgeCounter(), 1);
    cache.setCurrentInviter(std::string("b"));
    // Removing the current inviter drops b from the cached invites and lowers the badge at once,
    // from 1 to 0, with no separate recount.
    cache.removeCurrentInviter();
    EXPECT_EQ(cache.getInvitesBadgeCounter(), 0);
    EXPECT_EQ(cache.mInvitesCached->count("b"), 0u);
    EXPECT_FALSE(cache.mInviterAcceptedOrDeclined);

    cache.mChallengesFeedsDisplayed = {{"1", "true"}, {"3", "false"}};
    // The update merges the feed into the seen-map: 1 keeps its true, 2 is added as false, and 3
    // is dropped because the feed no longer has it. One unseen entry is left for the badge.
    cache.updateChallengesFeedsDisplayed(feedOf({1, 2}));
    EXPECT_EQ(cache.mChallengesFeedsDisplayed,
              (QKMTX_TESSELData::Seen{{"1", "true"}, {"2", "false"}}));
    EXPECT_EQ(cache.getChallengesFeedsBadgeCounter(), 1);
    cache.updateInvites({"c"});
    // One unseen invite, c, plus one unseen challenge, 2. The total below adds the 4 news items
    // and gives 6.
    EXPECT_EQ(cache.getFriendsBadgeCounter(), 2);
    cache.setNewsFeedsBadgeCounter(4);
    EXPECT_EQ(cache.getAllBadgesCounter(), 6);
    cache.setAllChallengesFeedsAlreadyDisplayed();
    cache.setAllInvitesAlreadyDisplayed();
    EXPECT_EQ(cache.getFriendsBadgeCounter(), 0);
    // Marking everything as displayed already brought the numbers to 0. Counting again from the
    // seen-maps shows that the marks were stored as well, otherwise the badges would come back.
    cache.setChallengesFeedsBadgeCounter();
    cache.setInvitesBadgeCounter();
    EXPECT_EQ(cache.getFriendsBadgeCounter(), 0);
    cache.resetNewsFeedsBadgeCounter();
    // The decrement starts from 0 and must stop there rather than go negative.
    cache.decNewsFeedsBadgeCounter();
    EXPECT_EQ(cache.getNewsFeedsBadgeCounter(), 0);
}

TEST(TesselDataMessages, LogoLanguageSwitchesAndOrientations) {
    SocialCacheWorld world;
    QKMTX_TESSELData cache;
    EXPECT_FALSE(cache.isGlobalLogoMessageUpdated());
    LogoMessage global;
    global.m_messageId = 42;
    cache.updateGlobalLogoMessages({{"corvid_logo_dynamic", global}}, "en");
    cache.updateGameLogoMessages({{"game", LogoMessage()}}, "en");
    // The global message is still current at 3599 seconds and no longer at exactly 3600, so the
    // limit itself already counts as too old. The game message stored at the same time is still
    // current then.
    world.now += 3599;
    EXPECT_TRUE(cache.isGlobalLogoMessageUpdated());
    world.now += 1;
    EXPECT_FALSE(cache.isGlobalLogoMessageUpdated());
    EXPECT_TRUE(cache.isGameLogoMessageUpdated());
    // Setting the language already in use must leave the messages alone; only a real change drops
    // them.
    cache.setLogoMessageLanguage("en");
    EXPECT_TRUE(cache.isGameLogoMessageUpdated());
    // The last id is a copy made on request. It stays what it was until the next call, which is
    // why the test calls this again after the language change to see 0.
    cache.updateLastGlobalLogoMessageId();
    EXPECT_EQ(cache.lastGlobalLogoMessageId(), 42);
    cache.setLogoMessageLanguage("de");
    EXPECT_FALSE(cache.isGameLogoMessageUpdated());
    EXPECT_TRUE(cache.getGlobalLogoMessages().empty());
    // The switch to another language has emptied the messages, so there is no id to copy and the
    // value falls back to 0.
    cache.updateLastGlobalLogoMessageId();
    EXPECT_EQ(cache.lastGlobalLogoMessageId(), 0);

    EXPECT_FALSE(cache.isCorvidUIDisabled());
    cache.updateCorvidUIDisabled(true);
    EXPECT_TRUE(cache.isCorvidUIDisabled());
    // The stored flag carries the time of the update, taken from the same clock the test controls.
    EXPECT_EQ(cache.mCorvidUIDisabled->mUpdateTimeStamp, world.now);

    // The four orientations are supported from the start, without any call to supportsOrientation.
    for (int orientation : {1, 2, 3, 4})
        EXPECT_TRUE(cache.isOrientationSupported(orientation));
    uint32_t const mask = cache.mSupportedOrientations;
    // Orientations are bits in a 32-bit mask and 40 lies outside it. The request is ignored:
    // shifting that far would be undefined and could set a bit that belongs to another
    // orientation.
    cache.supportsOrientation(40);
    EXPECT_EQ(cache.mSupportedOrientations, mask);
    EXPECT_FALSE(cache.isOrientationSupported(40));
    cache.clearSupportedOrientations();
    EXPECT_FALSE(cache.isOrientationSupported(1));

    // Before an id has been recorded the comparison is false.
    EXPECT_FALSE(cache.compareLastUIDBySetOwnedGameWith("7"));
    cache.updateLastUIDBySetOwnedGame("7");
    EXPECT_TRUE(cache.compareLastUIDBySetOwnedGameWith("7"));
}

TEST(TesselDataCore, PassThroughsReachTheInstalledCache) {
    SocialCacheWorld world;
    QKMTX_TESSELData cache;
    // The free functions below take no cache argument and work on the installed one, so nothing
    // they return is meaningful before this call.
    installTesselData(&cache);
    EXPECT_FALSE(HasFriendsImmediate());
    cache.setCachedAllFriendsIds({"q-a"});
    EXPECT_TRUE(HasFriendsImmediate());
    cache.updateBasicUserInfoWithSocialUsers({userOf("q-a", "7", "Ana")});
    EXPECT_EQ(GetUserImmediate(std::string("7"))->displayname, "Ana");
    // The same user is found by either kind of id, and the friend flag is filled in from the
    // friend list, which was stored before the record.
    EXPECT_EQ(GetUserImmediateByQuarryId(std::string("q-a"))->is_friend, 2);
    // A missing id gives no user at all, unlike unknown ids in getFullSocialUserWithQuarryIds,
    // which give blank records.
    EXPECT_FALSE(GetUserImmediate(std::nullopt));
    cache.updateInvites({"x"});
    cache.updateChallengesFeedsDisplayed(feedOf({1}));
    // One invite and one challenge make 2; no news is stored yet. The reset is then read through
    // another counting function, which must see the same state.
    EXPECT_EQ(SBGetTesselBadgesCount(), 2);
    SBResetTesselBadgesCount();
    EXPECT_EQ(GetCorvidBadgesCount(), 0);
    cache.updateNewsFeeds(feedOf({1, 2}));
    // Both items come from feedOf and belong to owner 7, so the cache has no news left.
    DeleteNewsFeedsFromUser(std::string("7"));
    EXPECT_FALSE(cache.hasNewsFeedsCache());
    cache.updateReceivedInvites(Value::array());
    ClearReceivedInvites();
    EXPECT_FALSE(cache.getReceivedInvites());
    ClearCachedFriendsList();
    EXPECT_FALSE(HasFriendsImmediate());
}

}  // namespace

// The social cache's file "tesselCache": every key round-trips, absent keys give their
// defaults, clearing keeps the survivors, the switches travel to and from the SDK core, the
// login token moves to the secure store, and damaged files never crash the reader.
#include "platform/foundation/KeyedArchive.h"
#include "platform/services/SecureStore.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CorvidState.h"
#include "sdk/social/QKMTX_TESSELData.h"
#include "support/SocialCache.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using platform::KeyedDecoder;
using platform::KeyedEncoder;
using platform::Value;
using testsupport::readFile;
using testsupport::SocialCacheWorld;

// Distinctive enough that finding it in raw file bytes or in the log can only mean the token
// itself was written there.
constexpr char TOKEN[] = "ENC-TOKEN-SECRET-77";

// The second argument lands in qkmobileUserId, the id by which the other tables refer to a user.
// Display name and email are the same for everyone, so tests tell users apart by the two ids only.
SocialUser userOf(std::string quarryId, std::string meridianId) {
    SocialUser user;
    user.quarryId = std::move(quarryId);
    user.qkmobileUserId = std::move(meridianId);
    user.displayname = "Name";
    user.email = "other@example.com";
    return user;
}

// A cache with something under every key of the file.
void fill(QKMTX_TESSELData& cache) {
    // The same id as the user "q-own" just below, which makes that entry the cache's own user;
    // "q-2" with id "7" is the other person whom the later entries refer to.
    cache.mQKMobileID = "50001";
    cache.updateBasicUserInfoWithSocialUsers({userOf("q-own", "50001"), userOf("q-2", "7")});
    // One feed serves both as news and as displayed challenges, so the two stores can be checked
    // from a single item.
    NewsFeed feed;
    NewsFeed_Content item;
    item.m_newsFeedId = "11";
    item.m_owner = "7";
    item.m_createdDate = 1700000000.0;
    item.m_actionLinks.push_back(NewsFeed_ActionLink{1, "goto", "l"});
    feed.m_newsFeed.push_back(item);
    cache.updateNewsFeeds(feed);
    cache.updateChallengesFeedsDisplayed(feed);
    cache.updateInvites({"inviter"});
    IdentityAvatar avatar;
    avatar.avatarId = 3;
    avatar.imageUrl = "https://img.example/3";
    cache.updateAvatarCache(avatar);
    IdentityAvatarGallery gallery;
    gallery.galleryId = 4;
    gallery.avatars = {avatar};
    cache.setDefaultAvatarGallery(gallery);
    cache.updateUserAvatarMapWithQuarryId("q-2", 3);
    cache.updateMeridianIdPylonIdMap("7", "py-7");
    cache.updateIsAppUserCacheWithMeridianId("7", true);
    IdentityUserProfile profile = IdentityUserProfile::initBlankValuesWithQuarryId("q-2");
    cache.updateUserProfileCache("q-2", profile);
    cache.updateProfileVisibilityCacheWithQuarryId("q-2", true);
    LogoMessage message;
    message.m_messageId = 42;
    message.m_body = "Hello";
    cache.updateGlobalLogoMessages({{"corvid_logo_dynamic", message}}, "en");
    cache.updateGameLogoMessages({{"game_logo", message}}, "en");
    // Takes no argument and so can only go by what the cache holds; it therefore follows
    // updateGlobalLogoMessages, which put message 42 there.
    cache.updateLastGlobalLogoMessageId();
    GameInfo game;
    game.m_sellId = 5;
    game.m_title = "Run";
    cache.updateGameInfo(game);
    // User "7" owns game 5, the game whose details were cached just above.
    cache.updateGamesOwned("7", Value(Value::Array{int64_t{5}}));
    cache.updateLastUIDBySetOwnedGame("7");
    cache.updateCountryCache("PT");
    cache.setCachedAllFriendsIds({"q-2"});
    // Set to true because an absent key reads as false; with false here, a key lost on the way
    // would go unnoticed.
    cache.mMustUpdateNewsFeedsLanguage = true;
    RegistrationMessage disabled;
    disabled.m_messageId = 9;
    cache.updateCorvidDisabledMessage(disabled);
}

// The fields the file carries, so that two caches can be compared.
void expectSameFile(QKMTX_TESSELData const& a, QKMTX_TESSELData const& b) {
    // Uses EXPECT throughout, so one run lists all fields that differ. The at() calls throw when
    // their key is absent, so both caches must come from fill(). Literal values are checked on the
    // first argument, which is why the loaded cache is passed first.
    EXPECT_EQ(a.mQKMobileID, b.mQKMobileID);
    EXPECT_EQ(a.mQuarryId, b.mQuarryId);
    EXPECT_EQ(a.mNewsFeeds.size(), b.mNewsFeeds.size());
    EXPECT_EQ(a.mNewsFeeds.at("11").m_actionLinks.size(), 1u);
    EXPECT_EQ(a.mNewsFeedsBadgeCounter, b.mNewsFeedsBadgeCounter);
    EXPECT_EQ(a.mChallengesFeedsDisplayed, b.mChallengesFeedsDisplayed);
    EXPECT_EQ(a.mChallengesFeedsBadgeCounter, b.mChallengesFeedsBadgeCounter);
    EXPECT_EQ(a.mInvitesBadgeCounter, b.mInvitesBadgeCounter);
    EXPECT_EQ(a.mInvitesCached, b.mInvitesCached);
    EXPECT_EQ(a.mBasicUserInfos, b.mBasicUserInfos);
    EXPECT_EQ(a.mAvatars, b.mAvatars);
    EXPECT_EQ(a.mAvatarGalleries, b.mAvatarGalleries);
    EXPECT_EQ(a.mDefaultAvatarGalleryId, b.mDefaultAvatarGalleryId);
    EXPECT_EQ(a.mUserAvatarMap, b.mUserAvatarMap);
    EXPECT_EQ(a.mMeridianPylonMap, b.mMeridianPylonMap);
    EXPECT_EQ(a.mIsAppUser, b.mIsAppUser);
    EXPECT_EQ(a.mUserProfiles, b.mUserProfiles);
    EXPECT_EQ(a.mProfileVisibility, b.mProfileVisibility);
    EXPECT_EQ(a.mGlobalLogoMessageLastUpdatedTime, b.mGlobalLogoMessageLastUpdatedTime);
    EXPECT_EQ(a.mGameLogoMessageLastUpdatedTime, b.mGameLogoMessageLastUpdatedTime);
    EXPECT_EQ(a.mLastGlobalLogoMessageId, b.mLastGlobalLogoMessageId);
    EXPECT_EQ(a.mGlobalLogoMessages.size(), b.mGlobalLogoMessages.size());
    EXPECT_EQ(a.mGameLogoMessages.at("game_logo").m_body, "Hello");
    EXPECT_EQ(a.mGamesInfo, b.mGamesInfo);
    EXPECT_EQ(a.mGamesOwned, b.mGamesOwned);
    EXPECT_EQ(a.mLastUIDBySetOwnedGame, b.mLastUIDBySetOwnedGame);
    EXPECT_EQ(a.mCountryCache, b.mCountryCache);
    EXPECT_EQ(a.mRegistrationCountryCache, b.mRegistrationCountryCache);
    EXPECT_EQ(a.mCachedAllFriendsIds, b.mCachedAllFriendsIds);
    EXPECT_EQ(a.mCachedAllFriendsIdsTimeStamp, b.mCachedAllFriendsIdsTimeStamp);
    EXPECT_EQ(a.mCachedNewsFeedLanguage, b.mCachedNewsFeedLanguage);
    EXPECT_EQ(a.mMustUpdateNewsFeedsLanguage, b.mMustUpdateNewsFeedsLanguage);
    EXPECT_EQ(a.mCachedLogoMessageLanguage, b.mCachedLogoMessageLanguage);
    EXPECT_EQ(a.mNewsFeedsLastReceivedTime, b.mNewsFeedsLastReceivedTime);
    // Compares only whether a message is there, not its content.
    EXPECT_EQ(a.mCorvidDisabledMessage.has_value(), b.mCorvidDisabledMessage.has_value());
    EXPECT_EQ(a.mCorvidLoginDisabled, b.mCorvidLoginDisabled);
    EXPECT_EQ(a.mCorvidAutoLoginDisabled, b.mCorvidAutoLoginDisabled);
    EXPECT_EQ(a.mCorvidUIDisabled, b.mCorvidUIDisabled);
    EXPECT_EQ(a.mCorvidLogoDisabled, b.mCorvidLogoDisabled);
}

// The file's root dictionary.
KeyedDecoder rootOf(std::string const& bytes, Value& holder) {
    // The caller supplies holder so that the unarchived value lives on after this function
    // returns, alongside the decoder opened on it. Both results are dereferenced unchecked, so
    // pass only bytes that are a complete archive with a dictionary at its root.
    holder = *platform::unarchivedRoot(bytes);
    return *KeyedDecoder::open(holder, {"NSDictionary"});
}

// Saves a filled cache and reads it into a second one, so each compared field has to come from the
// file. A field added to the file needs a line in both fill() and expectSameFile() to be covered
// here.
TEST(TesselCacheFile, EveryKeyRoundTrips) {
    SocialCacheWorld world;
    QKMTX_TESSELData cache;
    fill(cache);
    // Set in the SDK core, not in the cache; save() has to collect the switch from there for the
    // loaded cache to report it.
    UpdateIfNewer_CorvidUIDisabled(true, world.now - 5);
    EXPECT_TRUE(cache.save());
    struct stat info {};
    ASSERT_EQ(::stat(world.cacheFile().c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    QKMTX_TESSELData loaded;
    ASSERT_TRUE(loaded.load());
    expectSameFile(loaded, cache);
    EXPECT_TRUE(loaded.isCorvidUIDisabled());
    // Joins two restored tables: "q-2" leads to the user with id "7", and the pylon map turns "7"
    // into "py-7".
    EXPECT_EQ(loaded.getFullSocialUserWithQuarryIds(std::vector<std::string>{"q-2"}, std::nullopt)
                  .front()
                  .pylonUserId,
              "py-7");
}

TEST(TesselCacheFile, AbsentKeysGiveTheirDefaults) {
    SocialCacheWorld world;
    QKMTX_TESSELData cache;
    // Given by hand, so the check after loading does not depend on the constructor's value: a file
    // without this key must leave -1 behind.
    cache.mDefaultAvatarGalleryId = -1;
    KeyedEncoder root("NSDictionary");
    // A single key is enough to make the dictionary non-empty, and that decides how the absent
    // ones are treated: here the last logo message id becomes 0, while the empty dictionary below
    // leaves it at -1.
    root.encodeValue("quarryId", "q-1");
    ASSERT_TRUE(cache.loadFromData(*platform::archivedData(root.object())));
    EXPECT_EQ(cache.mQuarryId, "q-1");
    EXPECT_EQ(cache.getChallengesFeedsBadgeCounter(), 0);
    EXPECT_EQ(cache.mDefaultAvatarGalleryId, -1);
    EXPECT_EQ(cache.lastGlobalLogoMessageId(), 0);
    EXPECT_FALSE(cache.mInvitesCached);
    EXPECT_FALSE(cache.mMustUpdateNewsFeedsLanguage);

    // An empty dictionary changes nothing at all.
    QKMTX_TESSELData untouched;
    ASSERT_TRUE(
        untouched.loadFromData(*platform::archivedData(KeyedEncoder("NSDictionary").object())));
    EXPECT_EQ(untouched.lastGlobalLogoMessageId(), -1);
}

TEST(TesselCacheFile, ClearThenSaveKeepsTheSurvivors) {
    SocialCacheWorld world;
    QKMTX_TESSELData cache;
    fill(cache);
    // fill() sets only the mobile id; the quarry id is one of the survivors checked below, so it
    // needs a value too.
    cache.mQuarryId = "q-own";
    cache.setEncryptedToken(std::string(TOKEN));
    ASSERT_TRUE(cache.save());
    EXPECT_TRUE(cache.clear());
    // Clearing removes the file at once. What survives lives in memory until the save below writes
    // it out again.
    EXPECT_FALSE(platform::fileExists(world.cacheFile()));
    cache.save();
    std::string const bytes = readFile(world.cacheFile());
    // Searches the raw bytes, so the token would be found under whatever key it had been stored.
    EXPECT_EQ(bytes.find(TOKEN), std::string::npos);
    Value holder;
    KeyedDecoder const root = rootOf(bytes, holder);
    for (char const* kept : {"qkMobileID", "quarryId", "countryCache", "registrationCountryCache",
                             "corvidLoginDisabled", "corvidUIDisabled", "lastUIDBySetOwnedGame"})
        EXPECT_TRUE(root.contains(kept)) << kept;
    EXPECT_FALSE(root.contains("encryptedToken"));
    // Badge counters are not left out after clearing but written as integer zeros.
    for (char const* badge : {"newsFeedBadgeData", "challengesFeedBadgeData", "invitesBadgeData"})
        EXPECT_EQ(*root.decode(badge, platform::ValueKind::Integer)->asInteger(), 0) << badge;
    // The key checks above show what is written; this load shows what a later start gets from it:
    // no news and no users, but still the country.
    QKMTX_TESSELData loaded;
    ASSERT_TRUE(loaded.load());
    EXPECT_TRUE(loaded.mNewsFeeds.empty());
    EXPECT_TRUE(loaded.mBasicUserInfos.empty());
    EXPECT_EQ(loaded.getCountry(), "PT");
    EXPECT_EQ(loaded.encryptedToken(), "");
}

TEST(TesselCacheFile, StaleEntriesStayOutOfTheFile) {
    SocialCacheWorld world;
    QKMTX_TESSELData cache;
    cache.updateBasicUserInfoWithSocialUsers({userOf("q-own", "50001"), userOf("q-2", "7")});
    cache.updateIsAppUserCacheWithMeridianId("7", true);
    cache.setCachedAllFriendsIds({"q-2"});
    // One second more than two hours. Entries made before the jump are then too old to be written,
    // except the user's own: "q-own" and "q-2" were stored in the same call, yet only the first
    // reaches the file.
    world.now += 7201;
    cache.save();
    QKMTX_TESSELData loaded;
    ASSERT_TRUE(loaded.load());
    EXPECT_EQ(loaded.mBasicUserInfos.count("q-own"), 1u);
    EXPECT_EQ(loaded.mBasicUserInfos.count("q-2"), 0u);
    EXPECT_TRUE(loaded.mIsAppUser.empty());
    EXPECT_TRUE(loaded.getFriendIdList());
}

// Each switch carries the time of its last change, and on loading the later time wins. Login is
// known only from the file and is put back; the logo was changed in the core ten seconds after the
// saved stamp, so the file's older "disabled" is ignored.
TEST(TesselCacheFile, SwitchesGoBackUnlessTheCoreIsNewer) {
    SocialCacheWorld world;
    QKMTX_TESSELData cache;
    UpdateIfNewer_CorvidLoginDisabled(true, world.now);
    UpdateIfNewer_CorvidLogoDisabled(true, world.now);
    cache.save();
    // Empties the core's switches as a new process would find them, so whatever is on after the
    // load must have come from the file.
    ReleaseCorvidState();
    // The server said otherwise for the logo after the file was written.
    UpdateIfNewer_CorvidLogoDisabled(false, world.now + 10);
    QKMTX_TESSELData loaded;
    ASSERT_TRUE(loaded.load());
    EXPECT_TRUE(IsCorvidLoginDisabled());
    // The switch comes back with the stamp it was saved with, so a later server answer can still
    // be compared with it.
    EXPECT_EQ(CorvidSwitchEntry("corvidLoginDisabled")->mUpdateTimeStamp, world.now);
    EXPECT_FALSE(IsCorvidLogoDisabled());
    EXPECT_FALSE(IsCorvidUIDisabled());
}

TEST(TesselCacheFile, TokenMovesToTheSecureStoreAndNeverToFileOrLog) {
    SocialCacheWorld world;
    // Logging has to be on for the log check to mean anything. The search for "[loadFromData]"
    // below proves that loading did log, so the token's absence is not mere silence.
    sdk::SetDebugEnabled(true);
    KeyedEncoder root("NSDictionary");
    root.encodeValue("qkMobileID", "50001");
    root.encodeValue("encryptedToken", TOKEN);
    testsupport::TempDir const& dir = world.dir;
    // The file is built by hand because save() never writes the token key; loading has to accept a
    // file that still has it.
    dir.write("Caches/tesselCache", *platform::archivedData(root.object()));

    testing::internal::CaptureStderr();
    QKMTX_TESSELData cache;
    ASSERT_TRUE(cache.load());
    // Loading alone leaves the token in the old file; this save replaces it with one that has
    // neither the token nor its key.
    cache.save();
    std::string const log = testing::internal::GetCapturedStderr();
    // The debug switch is global, so it goes back off before the checks, whatever their outcome.
    sdk::SetDebugEnabled(false);
    EXPECT_EQ(cache.encryptedToken(), TOKEN);
    EXPECT_EQ(platform::SecureStore::secret(QKMTX_TESSELData::TOKEN_SECRET), TOKEN);
    EXPECT_EQ(log.find(TOKEN), std::string::npos);
    EXPECT_NE(log.find("[loadFromData]"), std::string::npos);
    EXPECT_EQ(readFile(world.cacheFile()).find(TOKEN), std::string::npos);
    EXPECT_EQ(readFile(world.cacheFile()).find("encryptedToken"), std::string::npos);
    EXPECT_EQ(cache.mQKMobileID, "50001");
}

// Two kinds of damage are told apart. If the archive or its root cannot be read, load() returns
// false. If the root is a dictionary, load() returns true and drops only the keys or entries that
// are wrong, while the good ones beside them are still taken.
TEST(TesselCacheFile, DamagedFilesReadAsFarAsTheyGo) {
    SocialCacheWorld world;
    QKMTX_TESSELData source;
    fill(source);
    std::string const good = source.getData();
    auto archive = [](KeyedEncoder const& root) { return *platform::archivedData(root.object()); };
    // Builds one dated cache entry, a time stamp with its data; the cases below spoil either the
    // stamp or the data to see the entry refused.
    auto entry = [](Value stamp, Value data) {
        KeyedEncoder coded("TesselCacheEntry");
        coded.encodeValue("updateTimeStamp", std::move(stamp));
        coded.encodeValue("data", std::move(data));
        return coded;
    };
    // A file that is refused has loads false and no check; one that loads has a check for what was
    // dropped and what was kept.
    struct Case {
        char const* name;
        std::string bytes;
        bool loads;
        std::function<void(QKMTX_TESSELData const&)> check;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", "", false, nullptr});
    cases.push_back({"no_archive", "bplist00 not really", false, nullptr});
    cases.push_back({"cut", good.substr(0, good.size() / 2), false, nullptr});
    {
        // A sound archive whose root is an object of another class is refused as a whole, even
        // though every byte can be read.
        KeyedEncoder root("SocialUser");
        cases.push_back({"foreign_root_class", archive(root), false, nullptr});
    }
    {
        KeyedEncoder root("NSDictionary");
        root.encodeObject("basicUserInfos", KeyedEncoder("IdentityAvatar"));
        root.encodeObject("corvidDisabledMessage", KeyedEncoder("SocialUser"));
        KeyedEncoder users("NSDictionary");
        // The entry itself is sound and dated; only its data is text where a profile object
        // belongs, so this one entry is dropped.
        users.encodeObject("q-2", entry(Value::Date{SocialCacheWorld::START}, Value("text")));
        root.encodeObject("userProfiles", users);
        root.encodeValue("quarryId", "q-1");
        cases.push_back({"foreign_classes", archive(root), true, [](auto const& c) {
                             EXPECT_TRUE(c.mBasicUserInfos.empty());
                             EXPECT_FALSE(c.mCorvidDisabledMessage);
                             EXPECT_TRUE(c.mUserProfiles.empty());
                             EXPECT_EQ(c.mQuarryId, "q-1");
                         }});
    }
    {
        KeyedEncoder root("NSDictionary");
        // Nothing is converted between kinds: the string "30" does not become the number 30 but
        // leaves the counter at 0, and the integer 5 does not become an id string.
        root.encodeValue("newsFeedBadgeData", "30");
        root.encodeValue("qkMobileID", int64_t{5});
        root.encodeValue("cachedAllFriendsIds", "q-2");
        root.encodeValue("mustUpdateNewsFeedsLanguage", "yes");
        // 1 << 40 is 1099511627776, more than a 32-bit integer can hold; such an id must read as
        // 0.
        root.encodeValue("lastGlobalLogoMessageId", int64_t{1} << 40);
        KeyedEncoder map("NSDictionary");
        // Avatars are keyed by number, so an entry is lost either through a key that is no number,
        // as here, or through data of the wrong kind, as in the next one.
        map.encodeObject("notanumber",
                         entry(Value::Date{SocialCacheWorld::START}, Value(int64_t{3})));
        map.encodeObject("3", entry(Value::Date{SocialCacheWorld::START}, Value("x")));
        root.encodeObject("avatars", map);
        cases.push_back({"wrong_kinds", archive(root), true, [](auto const& c) {
                             EXPECT_EQ(c.mNewsFeedsBadgeCounter, 0);
                             EXPECT_FALSE(c.mQKMobileID);
                             EXPECT_FALSE(c.mCachedAllFriendsIds);
                             EXPECT_FALSE(c.mMustUpdateNewsFeedsLanguage);
                             EXPECT_EQ(c.mLastGlobalLogoMessageId, 0);
                             EXPECT_TRUE(c.mAvatars.empty());
                         }});
    }
    {
        // A list that claims more elements than follow: the archive is cut inside it.
        KeyedEncoder root("NSDictionary");
        Value ids = Value::array();
        for (int i = 0; i < 50; ++i)
            ids.append("q-" + std::to_string(i));
        root.encodeValue("cachedAllFriendsIds", ids);
        std::string const whole = archive(root);
        cases.push_back(
            {"counts_past_the_end", whole.substr(0, whole.size() - 40), false, nullptr});
    }
    {
        KeyedEncoder root("NSDictionary");
        KeyedEncoder map("NSDictionary");
        // The data is good in these three, but an entry without a date has no known age and is
        // dropped, single values such as the country just like map entries.
        map.encodeObject("7", entry(Value(), Value("py-7")));
        root.encodeObject("meridianPylonMap", map);
        root.encodeObject("countryCache", entry(Value(), Value("PT")));
        root.encodeObject("corvidUIDisabled", entry(Value(), Value(true)));
        cases.push_back({"undated_entries", archive(root), true, [](auto const& c) {
                             EXPECT_TRUE(c.mMeridianPylonMap.empty());
                             EXPECT_FALSE(c.mCountryCache);
                             EXPECT_FALSE(c.mCorvidUIDisabled);
                         }});
    }
    // Put in place before the loop so that there is something to lose: the store's file must stay
    // the same byte for byte after each damaged load.
    platform::SecureStore::setSecret(QKMTX_TESSELData::TOKEN_SECRET, std::string(TOKEN));
    std::string const store = readFile(world.storeFile());
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        world.dir.write("Caches/tesselCache", c.bytes);
        // A new cache for each case, so fields read in an earlier one cannot satisfy or spoil this
        // one's checks.
        QKMTX_TESSELData cache;
        EXPECT_EQ(cache.load(), c.loads);
        // Calling an empty std::function throws, so refused files, which have no check, are
        // skipped.
        if (c.check)
            c.check(cache);
        EXPECT_EQ(readFile(world.storeFile()), store);
    }
    // A missing file is no archive either.
    ::unlink(world.cacheFile().c_str());
    QKMTX_TESSELData missing;
    EXPECT_FALSE(missing.load());
}

// Follows the global cache through three starts: with no file it creates the cache and writes one,
// with a cache already installed it changes nothing, and with a file but no cache it loads what
// was saved.
TEST(TesselCacheFile, StartLoadsOrWritesAFreshFileAndDropsTheSession) {
    SocialCacheWorld world;
    StartTesselData();
    ASSERT_TRUE(g_TESSELData);
    EXPECT_TRUE(platform::fileExists(world.cacheFile()));
    // Kept to compare addresses: a second start must not replace the cache, since other holders of
    // the pointer would be left with the old one.
    QKMTX_TESSELData* const first = g_TESSELData;
    StartTesselData();
    EXPECT_EQ(g_TESSELData, first);
    g_TESSELData->updateBasicUserInfoWithSocialUsers({userOf("q-2", "7")});
    g_TESSELData->updateAvatarCache(IdentityAvatar());
    g_TESSELData->save();
    // Takes the cache away but leaves the file, so the next start has to read it as a new process
    // would.
    installTesselData(nullptr);
    StartTesselData();
    // The user was fresh enough to be saved, so it is the start that drops it; the avatar from the
    // same file stays.
    EXPECT_TRUE(g_TESSELData->mBasicUserInfos.empty());
    EXPECT_EQ(g_TESSELData->mAvatars.size(), 1u);
}

}  // namespace

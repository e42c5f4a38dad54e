/*
 * Holds the social module's cached data: users, profiles, avatars, games, invites, news, logo
 * messages, badge counts and switches. The user, avatar and game stores stamp each entry when it
 * is written, and their getters drop one that has outlived its lifetime, so an empty optional
 * means not cached or too old. getFullSocialUserWithQuarryIds joins these stores into complete
 * user records. mQuarryId, learnt when a stored user matches mtxUserInfo's id, keeps the own basic
 * record from ageing. Until StartTesselData or installTesselData sets g_TESSELData, tesselData()
 * hands out a scratch cache.
 */
#include "sdk/social/QKMTX_TESSELData.h"

#include "platform/services/SecureStore.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/CoreUserInfo.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <set>

using platform::Value;

namespace {

// The one clock for the stamps set in this file. Ages are differences between its readings, so a
// stamp from a clock with another epoch or unit would make entries look stale or fresh at random.
double now() {
    return TrackingWallClock();
}

// More than the lifetime in the past; an entry without a stamp counts as fresh.
bool isStale(std::optional<double> stamp, double lifetime, double at) {
    // With a stamp of 100 and a lifetime of 60, at 160 the difference is -60 and the entry is
    // still fresh; at 170 it is -70 and the entry is stale. A stamp in the future counts as fresh.
    return stamp && (*stamp - at) < -lifetime;
}

// The fresh value under the key; a stale entry leaves its store.
template <typename Key, typename T>
T const* freshValue(QKMTX_TESSELData::Store<Key, T>& store, Key const& key, double lifetime) {
    // The result points into the store's own entry, so callers copy the value out at once, before
    // an update or a clear can change it.
    auto const found = store.find(key);
    if (found == store.end())
        return nullptr;
    if (isStale(found->second.mUpdateTimeStamp, lifetime, now())) {
        // Reading is what removes old entries; no timer does it. An entry that nobody asks for
        // stays until it is overwritten or its store is cleared.
        store.erase(found);
        return nullptr;
    }
    return &found->second.mData;
}

// Creates the entry or replaces it, and in both cases its lifetime starts again. The time is
// passed in so that a batch can give all its entries the same stamp.
template <typename Key, typename T>
void stamp(QKMTX_TESSELData::Store<Key, T>& store, Key const& key, T value, double at) {
    TesselCacheEntryOf<T>& entry = store[key];
    entry.mUpdateTimeStamp = at;
    entry.mData = std::move(value);
}

// Accepts a text only if all of it is one number: "42" gives 42, while "42a", " 42", the empty
// text and numbers beyond 64 bits give none.
std::optional<int64_t> wholeNumber(std::string const& text) {
    int64_t value = 0;
    auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// The leading number of a text as the device's intValue reads it; 0 without one.
int64_t leadingNumber(std::string const& text) {
    int64_t value = 0;
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
        return 0;
    // The result of from_chars is ignored on purpose: "12abc" gives 12, while "abc" or a number
    // beyond 64 bits leaves the starting 0 in place.
    std::from_chars(text.data() + start, text.data() + text.size(), value);
    return value;
}

// Empty while there is no user info. Callers must test for that before comparing, or a record with
// an empty id would pass as the own one.
std::string ownMeridianId() {
    return mtxUserInfo ? mtxUserInfo->m_QKUID : std::string();
}

std::string currentLanguage() {
    return mtxUserInfo && !mtxUserInfo->m_LangCode.empty() ? mtxUserInfo->m_LangCode : "en";
}

// Counts the entries not yet displayed. The flags are the texts "true" and "false", not booleans,
// and a null pointer counts as an empty map.
int countFalse(QKMTX_TESSELData::Seen const* seen) {
    if (!seen)
        return 0;
    return static_cast<int>(std::count_if(seen->begin(), seen->end(),
                                          [](auto const& flag) { return flag.second == "false"; }));
}

// The stand-by cache that tesselData() makes on demand. As a static inside a function it is built
// at first use, whatever order the program's globals are built in.
std::unique_ptr<QKMTX_TESSELData>& scratch() {
    static std::unique_ptr<QKMTX_TESSELData> cache;
    return cache;
}

// Owns the cache made by StartTesselData. A cache passed to installTesselData is not put here and
// stays the caller's to delete.
std::unique_ptr<QKMTX_TESSELData>& owned() {
    static std::unique_ptr<QKMTX_TESSELData> cache;
    return cache;
}

}  // namespace

// Borrowed pointer to the cache in use; it never deletes what it points to.
QKMTX_TESSELData* g_TESSELData = nullptr;

QKMTX_TESSELData::QKMTX_TESSELData() {
    // Sets bits 1 to 4, which makes the mask 2 + 4 + 8 + 16 = 30. The order of the list has no
    // effect.
    for (int orientation : {1, 2, 4, 3})
        supportsOrientation(orientation);
}

// Read from the secure store at each call rather than from a member, so it returns what the store
// holds under TOKEN_SECRET at that moment.
QKMTX_TESSELData::Text QKMTX_TESSELData::encryptedToken() const {
    return platform::SecureStore::secret(TOKEN_SECRET);
}

void QKMTX_TESSELData::setEncryptedToken(Text token) {
    platform::SecureStore::setSecret(TOKEN_SECRET, token);
}

std::optional<IdentityUserProfile> QKMTX_TESSELData::getUserProfile(std::string const& quarryId) {
    IdentityUserProfile const* found = freshValue(mUserProfiles, quarryId, USER_PROFILE_LIFETIME);
    return found ? std::optional(*found) : std::nullopt;
}

// Without an id or a profile nothing changes: passing none does not remove the cached profile.
// clearUserProfileCacheWithQuarryId does that.
void QKMTX_TESSELData::updateUserProfileCache(Text const& quarryId,
                                              std::optional<IdentityUserProfile> const& profile) {
    if (quarryId && profile)
        stamp(mUserProfiles, *quarryId, *profile, now());
}

void QKMTX_TESSELData::clearUserProfileCacheWithQuarryId(std::string const& quarryId) {
    mUserProfiles.erase(quarryId);
}

std::optional<bool> QKMTX_TESSELData::getProfileVisibilityWithQuarryId(
    std::string const& quarryId) {
    // The own profile counts as visible to its owner whatever the store says, but only while the
    // own basic record is cached. Without that record the id is looked up like any other.
    if (mQuarryId) {
        std::vector<SocialUser> const own = getBasicUserInfoWithQuarryIds({*mQuarryId});
        if (own.size() == 1 && own.front().quarryId == quarryId)
            return true;
    }
    bool const* found = freshValue(mProfileVisibility, quarryId, PROFILE_VISIBILITY_LIFETIME);
    // None means that the visibility is unknown, which callers must keep apart from false, a
    // hidden profile.
    return found ? std::optional(*found) : std::nullopt;
}

void QKMTX_TESSELData::updateProfileVisibilityCacheWithQuarryId(Text const& quarryId,
                                                                std::optional<bool> visible) {
    if (quarryId && visible)
        stamp(mProfileVisibility, *quarryId, *visible, now());
}

std::optional<bool> QKMTX_TESSELData::getIsAppUserWithMeridianId(std::string const& meridianId) {
    // The id "0" is answered without a lookup and is never an app user. The own id is always one.
    // Only other ids depend on the store, where none means not known.
    if (meridianId == "0")
        return false;
    if (std::string const own = ownMeridianId(); !own.empty() && meridianId == own)
        return true;
    bool const* found = freshValue(mIsAppUser, meridianId, APP_USER_LIFETIME);
    return found ? std::optional(*found) : std::nullopt;
}

void QKMTX_TESSELData::updateIsAppUserCacheWithMeridianId(Text const& meridianId, bool isAppUser) {
    if (meridianId)
        stamp(mIsAppUser, *meridianId, isAppUser, now());
}

void QKMTX_TESSELData::updateIsAppUserCacheWithAppUserMeridianIds(
    std::vector<std::string> const& appUsers, std::vector<std::string> const& others) {
    // The second list is written last, so an id that stands in both ends up as no app user.
    for (std::string const& id : appUsers)
        updateIsAppUserCacheWithMeridianId(id, true);
    for (std::string const& id : others)
        updateIsAppUserCacheWithMeridianId(id, false);
}

std::optional<IdentityAvatar> QKMTX_TESSELData::getAvatar(int avatarId) {
    IdentityAvatar const* found = freshValue(mAvatars, avatarId, AVATAR_LIFETIME);
    return found ? std::optional(*found) : std::nullopt;
}

void QKMTX_TESSELData::updateAvatarCache(std::optional<IdentityAvatar> const& avatar) {
    if (avatar)
        stamp(mAvatars, avatar->avatarId, *avatar, now());
}

void QKMTX_TESSELData::updateAvatarCacheWithAvatarArray(
    std::vector<IdentityAvatar> const& avatars) {
    for (IdentityAvatar const& avatar : avatars)
        updateAvatarCache(avatar);
}

// Gives only the avatar's id. The avatar itself is cached separately under that id and may be
// absent or stale while the mapping is still fresh.
std::optional<int> QKMTX_TESSELData::getUserAvatarMapping(std::string const& quarryId) {
    int const* found = freshValue(mUserAvatarMap, quarryId, USER_AVATAR_LIFETIME);
    return found ? std::optional(*found) : std::nullopt;
}

void QKMTX_TESSELData::updateUserAvatarMapWithQuarryId(Text const& quarryId, int avatarId) {
    if (quarryId)
        stamp(mUserAvatarMap, *quarryId, avatarId, now());
}

// Takes rows in two shapes: the avatar as a dictionary with an "avatarId", or as the bare id. A
// row {"quarryId": "a", "avatar": {"avatarId": "42"}} maps "a" to 42. Rows that lack a part or
// hold no whole number are skipped, and the others are still stored.
void QKMTX_TESSELData::updateUserAvatarMapWithArray(Value const& rows) {
    Value::Array const* list = rows.asArray();
    if (!list)
        return;
    for (Value const& row : *list) {
        Value const* quarryId = row.find("quarryId");
        Value const* avatar = row.find("avatar");
        if (!quarryId || !avatar)
            continue;
        Value const* id = avatar->asDictionary() ? avatar->find("avatarId") : avatar;
        std::optional<std::string> const idText = id ? id->toText() : std::nullopt;
        std::optional<int64_t> const number = idText ? wholeNumber(*idText) : std::nullopt;
        // The range is tested before the cast, since a number beyond 32 bits would otherwise be
        // stored as the id of some other avatar.
        if (quarryId->asString() && number && *number >= INT32_MIN && *number <= INT32_MAX)
            updateUserAvatarMapWithQuarryId(*quarryId->asString(), static_cast<int>(*number));
    }
}

void QKMTX_TESSELData::clearUserAvatarMappingWithQuarryId(std::string const& quarryId) {
    mUserAvatarMap.erase(quarryId);
}

std::optional<IdentityAvatarGallery> QKMTX_TESSELData::getAvatarGallery(int galleryId) {
    IdentityAvatarGallery const* found = freshValue(mAvatarGalleries, galleryId, GALLERY_LIFETIME);
    return found ? std::optional(*found) : std::nullopt;
}

void QKMTX_TESSELData::addGalleryToAvatarGalleryCache(
    std::optional<IdentityAvatarGallery> const& gallery) {
    if (gallery)
        stamp(mAvatarGalleries, gallery->galleryId, *gallery, now());
}

std::optional<IdentityAvatarGallery> QKMTX_TESSELData::getDefaultAvatarGallery() {
    return getAvatarGallery(mDefaultAvatarGalleryId);
}

void QKMTX_TESSELData::setDefaultAvatarGallery(
    std::optional<IdentityAvatarGallery> const& gallery) {
    if (!gallery)
        return;
    // Only the id is remembered here and the gallery goes into the common store. The default
    // gallery therefore ages like the others, and getDefaultAvatarGallery gives none once it is
    // stale.
    mDefaultAvatarGalleryId = gallery->galleryId;
    addGalleryToAvatarGalleryCache(gallery);
}

QKMTX_TESSELData::Text QKMTX_TESSELData::getMeridianIdPylonIdMapping(
    std::string const& meridianId) {
    // "0" maps to itself without an entry, so this id is never reported as unknown.
    if (meridianId == "0")
        return std::string("0");
    std::string const* found = freshValue(mMeridianPylonMap, meridianId, PYLON_ID_LIFETIME);
    return found ? Text(*found) : std::nullopt;
}

void QKMTX_TESSELData::updateMeridianIdPylonIdMap(Text const& meridianId, Text const& pylonId) {
    if (meridianId && pylonId)
        stamp(mMeridianPylonMap, *meridianId, *pylonId, now());
}

void QKMTX_TESSELData::updateMeridianIdPylonIdMapWithArray(Value const& rows) {
    Value::Array const* list = rows.asArray();
    if (!list)
        return;
    for (Value const& row : *list) {
        Value const* meridian = row.find("meridianId");
        Value const* pylon = row.find("pylonId");
        // Ids may arrive as texts or in another form that toText can turn into one. A value it
        // cannot turn gives none, and updateMeridianIdPylonIdMap then ignores the row.
        if (meridian && pylon)
            updateMeridianIdPylonIdMap(meridian->toText(), pylon->toText());
    }
}

std::optional<GameInfo> QKMTX_TESSELData::getGameInfo(int sellId) {
    GameInfo const* found = freshValue(mGamesInfo, sellId, GAME_INFO_LIFETIME);
    return found ? std::optional(*found) : std::nullopt;
}

void QKMTX_TESSELData::updateGameInfo(std::optional<GameInfo> const& game) {
    if (game)
        stamp(mGamesInfo, game->m_sellId, *game, now());
}

void QKMTX_TESSELData::updateGameInfoWithDictionary(std::map<int, GameInfo> const& games) {
    // Each game is stored under its own m_sellId; the map's key is not used.
    for (auto const& [key, game] : games)
        updateGameInfo(game);
}

std::optional<Value> QKMTX_TESSELData::getGamesOwned(std::string const& meridianId) {
    // An empty list, not none: the id "0" is known to own nothing, while none means that the games
    // have not been fetched or are too old.
    if (meridianId == "0")
        return Value::array();
    Value const* found = freshValue(mGamesOwned, meridianId, GAMES_OWNED_LIFETIME);
    return found ? std::optional(*found) : std::nullopt;
}

void QKMTX_TESSELData::updateGamesOwned(Text const& meridianId, Value const& sellIds) {
    Value::Array const* list = sellIds.asArray();
    if (!meridianId || !list)
        return;
    // Keeps the first of equal ids in their given order, so [7, 9, 7] is stored as [7, 9]. Each id
    // is compared with all those kept, so the cost grows with the square of the list.
    Value distinct = Value::array();
    for (Value const& sellId : *list) {
        Value::Array const& kept = *distinct.asArray();
        if (std::find(kept.begin(), kept.end(), sellId) == kept.end())
            distinct.append(sellId);
    }
    stamp(mGamesOwned, *meridianId, std::move(distinct), now());
}

void QKMTX_TESSELData::updateGamesOwnedWithArray(Value const& gamesByMeridianId) {
    if (Value::Dictionary const* entries = gamesByMeridianId.asDictionary()) {
        Value::Dictionary const keys = *entries;
        // The new list replaces the one stored for that id; the two are not merged. An entry whose
        // value is no list is ignored by updateGamesOwned.
        for (auto const& [meridianId, games] : keys)
            updateGamesOwned(meridianId, games);
    }
}

// Stores the users under one common time and watches for the own one. Users without a quarryId
// cannot be keyed and are skipped.
void QKMTX_TESSELData::updateBasicUserInfoWithSocialUsers(std::vector<SocialUser> const& users) {
    double const at = now();
    std::string const own = ownMeridianId();
    for (SocialUser const& user : users) {
        if (!user.quarryId)
            continue;
        stamp(mBasicUserInfos, *user.quarryId, user.copy(), at);
        // The empty own id is excluded first, so that a user whose id is an empty text is not
        // taken for the own one before user info exists.
        if (!own.empty() && user.qkmobileUserId == own)
            mQuarryId = user.quarryId;
    }
}

// Returns copies in the order of the ids. Unknown and stale ids are left out, so the result can be
// shorter than the list and must not be matched to it by position. Stale records are erased on the
// way, except the own one, which does not age.
std::vector<SocialUser> QKMTX_TESSELData::getBasicUserInfoWithQuarryIds(
    std::vector<std::string> const& ids) {
    std::vector<SocialUser> found;
    found.reserve(ids.size());
    double const at = now();
    for (std::string const& id : ids) {
        auto const entry = mBasicUserInfos.find(id);
        if (entry == mBasicUserInfos.end())
            continue;
        bool const own = mQuarryId && *mQuarryId == id;
        if (!own && isStale(entry->second.mUpdateTimeStamp, BASIC_USER_LIFETIME, at)) {
            mBasicUserInfos.erase(entry);
            continue;
        }
        found.push_back(entry->second.mData);
    }
    return found;
}

std::vector<SocialUser> QKMTX_TESSELData::getBasicUserInfoWithMeridianIds(
    std::vector<std::string> const& ids) {
    // The ids are collected first and looked up after the loop, because the lookup erases stale
    // records, and erasing the current one would break the walk over the same store.
    std::vector<std::string> quarryIds;
    for (auto const& [quarryId, entry] : mBasicUserInfos) {
        Text const& meridianId = entry.mData.qkmobileUserId;
        // Records whose id is absent, zero or does not start with a number are left out, so asking
        // for "0" finds nobody.
        if (!meridianId || leadingNumber(*meridianId) == 0)
            continue;
        if (std::find(ids.begin(), ids.end(), *meridianId) != ids.end())
            quarryIds.push_back(quarryId);
    }
    return getBasicUserInfoWithQuarryIds(quarryIds);
}

// Finds the own quarryId among records already cached. If none matches, the earlier mQuarryId
// stays.
void QKMTX_TESSELData::updateQuarryIdFromMeridianId(std::string const& meridianId) {
    for (auto const& [quarryId, entry] : mBasicUserInfos) {
        if (entry.mData.qkmobileUserId == meridianId) {
            mQuarryId = entry.mData.quarryId;
            return;
        }
    }
}

// The own record is copied out before the store is cleared and then put back through the normal
// update, which gives it a new stamp.
void QKMTX_TESSELData::clearBasicUserInfosExceptCurrentUser() {
    // The own record, as the module's current user gives it: the full record of the own id.
    std::optional<SocialUser> own;
    if (mQuarryId) {
        std::vector<SocialUser> const found = getBasicUserInfoWithQuarryIds({*mQuarryId});
        if (!found.empty())
            own = found.front();
    }
    mBasicUserInfos.clear();
    if (own)
        updateBasicUserInfoWithSocialUsers({*own});
}

// Builds complete records for the ids of both lists in three steps: collect the cached basic
// records, add blanks for unknown ids, then fill each from the other stores. Each distinct id
// asked for is thus represented, even if only by a record that holds little more than its id.
std::vector<SocialUser> QKMTX_TESSELData::getFullSocialUserWithQuarryIds(
    std::optional<std::vector<std::string>> const& quarryIds,
    std::optional<std::vector<std::string>> const& meridianIds) {
    std::vector<std::string> const noIds;
    std::vector<std::string> const& byQuarry = quarryIds ? *quarryIds : noIds;
    std::vector<std::string> const& byMeridian = meridianIds ? *meridianIds : noIds;
    std::vector<SocialUser> records = getBasicUserInfoWithQuarryIds(byQuarry);
    std::vector<SocialUser> const fromMeridian = getBasicUserInfoWithMeridianIds(byMeridian);
    // Ids without a cached record get a blank one that holds just the id. The search covers blanks
    // already added, so a repeated unknown id gets only one.
    for (std::string const& id : byQuarry) {
        if (std::none_of(records.begin(), records.end(),
                         [&](SocialUser const& user) { return user.quarryId == id; })) {
            SocialUser blank;
            blank.quarryId = id;
            records.push_back(blank);
        }
    }
    std::vector<SocialUser> meridianRecords = fromMeridian;
    for (std::string const& id : byMeridian) {
        // Compares with the records found, not with the blanks being added; repeated blanks are
        // equal to each other and are dropped by the merge below.
        if (std::none_of(fromMeridian.begin(), fromMeridian.end(),
                         [&](SocialUser const& user) { return user.qkmobileUserId == id; })) {
            SocialUser blank;
            blank.qkmobileUserId = id;
            meridianRecords.push_back(blank);
        }
    }
    // A record found through both lists counts once.
    for (SocialUser const& user : meridianRecords) {
        if (std::none_of(records.begin(), records.end(),
                         [&](SocialUser const& kept) { return kept == user; }))
            records.push_back(user);
    }
    // Sorts by display name, character by character. Records without a name compare as the empty
    // text and come first, and equal names keep their order.
    std::stable_sort(records.begin(), records.end(), [](SocialUser const& a, SocialUser const& b) {
        return a.displayname.value_or(std::string()) < b.displayname.value_or(std::string());
    });
    // The records are this call's own copies: each is completed in place and moved out, as
    // large lists of full records otherwise spend most of their time copying.
    std::vector<SocialUser> full;
    full.reserve(records.size());
    for (SocialUser& record : records) {
        SocialUser user = std::move(record);
        user.metaData.reset();
        // 2 marks a friend and 1 a user who is not in the cached friend list. Without a cached
        // list everybody gets 1.
        user.is_friend = isIdInFriendsList(user.quarryId.value_or(std::string())) ? 2 : 1;
        std::string const quarryId = user.quarryId.value_or(std::string());
        std::string const meridianId = user.qkmobileUserId.value_or(std::string());
        // Both lookups must succeed. If the mapping or the avatar itself is not cached, the record
        // keeps the avatar it came with.
        if (std::optional<int> const avatarId = getUserAvatarMapping(quarryId)) {
            if (std::optional<IdentityAvatar> avatar = getAvatar(*avatarId))
                user.avatar = std::move(avatar);
        }
        // A record without a backend id has nothing under it in the id-keyed stores.
        user.pylonUserId =
            user.qkmobileUserId ? getMeridianIdPylonIdMapping(meridianId) : std::nullopt;
        std::optional<bool> const appUser =
            user.qkmobileUserId ? getIsAppUserWithMeridianId(meridianId) : std::nullopt;
        // Three states: 0 for not known, 1 for no app user, 2 for an app user.
        user.is_app_user = !appUser ? 0 : *appUser ? 2 : 1;
        // A hidden profile is replaced by a blank one, so that nothing from an earlier record
        // shows through. If the visibility is unknown, or the profile is visible but not cached,
        // the record's own profile stays.
        if (std::optional<bool> const visible = getProfileVisibilityWithQuarryId(quarryId)) {
            if (!*visible)
                user.setProfile(IdentityUserProfile::initBlankValuesWithQuarryId(quarryId));
            else if (std::optional<IdentityUserProfile> profile = getUserProfile(quarryId))
                user.setProfile(std::move(profile));
        }
        // None leaves the record's games as they were, while a known empty list sets them to
        // empty.
        if (std::optional<Value> const owned =
                user.qkmobileUserId ? getGamesOwned(meridianId) : std::nullopt) {
            std::vector<GameInfo> games;
            for (Value const& sellId : owned->asArray() ? *owned->asArray() : Value::Array{}) {
                std::string const text = sellId.toText().value_or(std::string());
                int64_t const number = leadingNumber(text);
                std::optional<GameInfo> game;
                // An id outside the 32-bit range is not looked up, since the cast could turn it
                // into the id of another game. It is logged below like a game without info.
                if (number >= INT32_MIN && number <= INT32_MAX)
                    game = getGameInfo(static_cast<int>(number));
                if (game)
                    games.push_back(std::move(*game));
                else
                    sdk::PRINT_LOG(
                        "Error, user has ownedGame (sellId:%s) but gameInfo not "
                        "retrieved!",
                        text.c_str());
            }
            user.gamesOwned = std::move(games);
        }
        full.push_back(std::move(user));
    }
    return full;
}

// Shares its value and stamp with the registration country but has its own lifetime, so one of the
// two can run out while the other still answers.
QKMTX_TESSELData::Text QKMTX_TESSELData::getCountry() {
    if (!mCountryCache)
        return std::nullopt;
    if (isStale(mCountryCache->mUpdateTimeStamp, COUNTRY_LIFETIME, now())) {
        mCountryCache.reset();
        return std::nullopt;
    }
    return mCountryCache->mData;
}

QKMTX_TESSELData::Text QKMTX_TESSELData::getRegistrationCountry() {
    if (!mRegistrationCountryCache)
        return std::nullopt;
    if (isStale(mRegistrationCountryCache->mUpdateTimeStamp, REGISTRATION_COUNTRY_LIFETIME,
                now())) {
        mRegistrationCountryCache.reset();
        return std::nullopt;
    }
    return mRegistrationCountryCache->mData;
}

void QKMTX_TESSELData::updateCountryCache(Text const& country) {
    // No country stored reads as none, as a stored none would.
    if (!country) {
        mCountryCache.reset();
        mRegistrationCountryCache.reset();
        return;
    }
    mCountryCache = TesselCacheEntryOf<std::string>{now(), *country};
    mRegistrationCountryCache = mCountryCache;
}

// None means that the invites must be fetched; a cached empty value means that there were none at
// the last fetch.
std::optional<Value> QKMTX_TESSELData::getSentInvites() {
    if (!mSentInvites)
        return std::nullopt;
    if (isStale(mSentInvites->mUpdateTimeStamp, INVITES_LIFETIME, now())) {
        clearSentInvites();
        return std::nullopt;
    }
    return mSentInvites->mData;
}

std::optional<Value> QKMTX_TESSELData::getReceivedInvites() {
    if (!mReceivedInvites)
        return std::nullopt;
    if (isStale(mReceivedInvites->mUpdateTimeStamp, INVITES_LIFETIME, now())) {
        clearReceivedInvites();
        return std::nullopt;
    }
    return mReceivedInvites->mData;
}

void QKMTX_TESSELData::updateSentInvites(Value invites) {
    mSentInvites = TesselCacheEntry{now(), std::move(invites)};
}

void QKMTX_TESSELData::updateReceivedInvites(Value invites) {
    mReceivedInvites = TesselCacheEntry{now(), std::move(invites)};
}

// Replaces the whole list and restarts its age. isFriendListUpdatedSinceLastNewsFeedUpdate
// compares this time with that of the last news.
void QKMTX_TESSELData::setCachedAllFriendsIds(std::vector<std::string> ids) {
    mCachedAllFriendsIds = std::move(ids);
    mCachedAllFriendsIdsTimeStamp = now();
}

// The sent and received invites go together with the friend ids, so the three are fetched anew
// together.
void QKMTX_TESSELData::clearCachedAllFriendsIds() {
    mCachedAllFriendsIds.reset();
    mCachedAllFriendsIdsTimeStamp.reset();
    clearSentInvites();
    clearReceivedInvites();
}

bool QKMTX_TESSELData::isFriendListStale() const {
    // No stamp counts as stale here, the opposite of isStale, because a list that was never loaded
    // has to be fetched.
    return !mCachedAllFriendsIdsTimeStamp ||
           isStale(mCachedAllFriendsIdsTimeStamp, FRIEND_LIST_LIFETIME, now());
}

// Looks only at the cached ids and not at their age; isFriendListStale answers that. Without a
// list the answer is false.
bool QKMTX_TESSELData::isIdInFriendsList(std::string const& id) const {
    return mCachedAllFriendsIds &&
           std::find(mCachedAllFriendsIds->begin(), mCachedAllFriendsIds->end(), id) !=
               mCachedAllFriendsIds->end();
}

// Drops what belongs to the signed-in user and the people around them. Avatars, galleries, game
// infos, pylon ids, countries and news items stay. The result is always true.
bool QKMTX_TESSELData::clearSessionCache() {
    clearCachedAllFriendsIds();
    mBasicUserInfos.clear();
    mUserAvatarMap.clear();
    mIsAppUser.clear();
    mUserProfiles.clear();
    mProfileVisibility.clear();
    mGamesOwned.clear();
    clearSentInvites();
    clearReceivedInvites();
    return true;
}

// Merges a feed into the cache and sets the news badge to the number of items that were new. With
// 1 and 2 cached, a feed of 2 and 3 gives a badge of 1. The count replaces the earlier badge and
// is not added to it.
void QKMTX_TESSELData::updateNewsFeeds(NewsFeed const& feed) {
    int count = 0;
    if (!mNewsFeeds.empty()) {
        for (NewsFeed_Content const& item : feed.m_newsFeed) {
            std::string const id = item.m_newsFeedId.value_or(std::string());
            bool const known = mNewsFeeds.count(id) != 0;
            // After a change of language, known items are overwritten as well, since their texts
            // are in the old one. They still do not count as new.
            if (mMustUpdateNewsFeedsLanguage) {
                checkNewsFeedsCacheOverLimit();
                mNewsFeeds[id] = item;
                count += known ? 0 : 1;
            } else if (!known) {
                checkNewsFeedsCacheOverLimit();
                mNewsFeeds[id] = item;
                ++count;
            }
        }
    } else {
        count = static_cast<int>(feed.m_newsFeed.size());
        for (NewsFeed_Content const& item : feed.m_newsFeed) {
            // The limit is checked before each insertion, not after the loop, so that the store
            // makes room one item at a time.
            checkNewsFeedsCacheOverLimit();
            mNewsFeeds[item.m_newsFeedId.value_or(std::string())] = item;
        }
    }
    // The feed just stored is taken to be in the user's current language. setFeedsLanguage
    // compares with this to decide whether the next feed must overwrite.
    mMustUpdateNewsFeedsLanguage = false;
    mCachedNewsFeedLanguage = currentLanguage();
    mNewsFeedsBadgeCounter = count;
    mNewsFeedsLastReceivedTime = now();
}

// Returns one page of the cached news, newest first, using the page, size and sorting last set by
// setUserFeedsPaginationNum. It sorts pointers, so only the items of the page are copied.
std::vector<NewsFeed_Content> QKMTX_TESSELData::getNewsFeeds() const {
    std::vector<NewsFeed_Content const*> items;
    for (auto const& [id, item] : mNewsFeeds)
        items.push_back(&item);
    // Sorting 0 goes by id as a number, so "10" comes before "9", which a comparison of texts
    // would reverse. Other values sort by creation date, with undated items last.
    if (mFeedSorting == 0) {
        auto const idOf = [](NewsFeed_Content const* item) {
            return leadingNumber(item->m_newsFeedId.value_or(std::string()));
        };
        std::stable_sort(items.begin(), items.end(),
                         [&](auto const* a, auto const* b) { return idOf(a) > idOf(b); });
    } else {
        std::stable_sort(items.begin(), items.end(), [](auto const* a, auto const* b) {
            return a->m_createdDate.value_or(0) > b->m_createdDate.value_or(0);
        });
    }
    // Page 2 of size 20 starts at 40; with 45 items the end is 45 and five items are returned. A
    // page past the end is empty. The product is taken in 64 bits, where two ints cannot overflow
    // it.
    int64_t const start = int64_t{mFeedPageNum} * mFeedPageSize;
    int64_t const end =
        std::min<int64_t>(start + mFeedPageSize, static_cast<int64_t>(items.size()));
    std::vector<NewsFeed_Content> page;
    for (int64_t index = std::max<int64_t>(start, 0); index < end; ++index)
        page.push_back(*items[static_cast<size_t>(index)]);
    return page;
}

void QKMTX_TESSELData::setUserFeedsPaginationNum(int page, int size, int sorting) {
    mFeedPageNum = page;
    mFeedPageSize = size;
    mFeedSorting = sorting;
}

void QKMTX_TESSELData::clearNewsFeeds() {
    mNewsFeeds.clear();
    mNewsFeedsBadgeCounter = 0;
}

void QKMTX_TESSELData::deleteNewsFeed(std::string const& id) {
    // The badge changes only if an item was really removed, so an unknown id has no effect.
    if (mNewsFeeds.erase(id) != 0)
        decNewsFeedsBadgeCounter();
}

void QKMTX_TESSELData::deleteNewsFeedsFromUser(Text const& meridianId) {
    if (!meridianId)
        return;
    for (auto item = mNewsFeeds.begin(); item != mNewsFeeds.end();) {
        if (item->second.m_owner == meridianId) {
            // erase returns the next item. Advancing the old iterator after the erase would be
            // undefined.
            item = mNewsFeeds.erase(item);
            decNewsFeedsBadgeCounter();
        } else {
            ++item;
        }
    }
}

// Removes the news of owners who are no longer friends. Load the friend ids and the basic user
// records first: an owner that cannot be matched to a cached friend id counts as removed.
void QKMTX_TESSELData::deleteNewsFeedsFromRemovedFriends() {
    std::vector<std::string> owners;
    for (auto const& [id, item] : mNewsFeeds) {
        std::string const owner = item.m_owner.value_or(std::string());
        int64_t const number = leadingNumber(owner);
        // Owners 0 and -1, and owners without a leading number, are left out of the check, so
        // their items stay.
        if (number == 0 || number == -1)
            continue;
        if (std::find(owners.begin(), owners.end(), owner) == owners.end())
            owners.push_back(owner);
    }
    if (owners.empty())
        return;
    for (SocialUser const& user : getBasicUserInfoWithMeridianIds(owners)) {
        // What remains in the list after this loop are the owners not confirmed as friends.
        if (user.quarryId && isIdInFriendsList(*user.quarryId))
            std::erase(owners, user.qkmobileUserId.value_or(std::string()));
    }
    for (std::string const& owner : owners)
        deleteNewsFeedsFromUser(owner);
}

// Makes room for one item: below NEWS_LIMIT it does nothing, otherwise it removes the item with
// the smallest id. It has to run before each insertion, as one call removes at most one item.
void QKMTX_TESSELData::checkNewsFeedsCacheOverLimit() {
    if (mNewsFeeds.size() < NEWS_LIMIT)
        return;
    // The smallest id as a 64-bit number, removed by its own key: ids past 2^31 must match too.
    auto smallest = mNewsFeeds.end();
    int64_t smallestId = 0;
    for (auto item = mNewsFeeds.begin(); item != mNewsFeeds.end(); ++item) {
        int64_t const id = leadingNumber(item->first);
        // The first item is taken whatever its id; comparing it with the starting 0 would pass
        // over a store that holds only positive ids.
        if (smallest == mNewsFeeds.end() || id < smallestId) {
            smallest = item;
            smallestId = id;
        }
    }
    sdk::PRINT_LOG("removing the oldest of %zu news items, id %lld", mNewsFeeds.size(),
                   static_cast<long long>(smallestId));
    if (smallest != mNewsFeeds.end())
        mNewsFeeds.erase(smallest);
}

// Counts the cached news created after the login, and gives 0 before setLoginTime has run. The
// creation dates must use the same epoch and unit as now(), since the two are compared directly.
int QKMTX_TESSELData::getNewsFeedsCountNewerThanLoginTime() {
    if (!mLoginTime)
        return 0;
    int const page = mFeedPageNum;
    int const size = mFeedPageSize;
    // getNewsFeeds returns only one page, so the page is widened for the count to the whole limit,
    // starting at the first item.
    setUserFeedsPaginationNum(0, static_cast<int>(NEWS_LIMIT), 1);
    int count = 0;
    for (NewsFeed_Content const& item : getNewsFeeds()) {
        // Strictly later: an item created at the very moment of the login does not count, nor does
        // one without a date.
        if (item.m_createdDate && *item.m_createdDate > *mLoginTime)
            ++count;
    }
    setUserFeedsPaginationNum(page, size);
    return count;
}

bool QKMTX_TESSELData::isFriendListUpdatedSinceLastNewsFeedUpdate() const {
    // If the friend list or the news were never loaded, the list counts as updated.
    if (!mCachedAllFriendsIds || !mCachedAllFriendsIdsTimeStamp || !mNewsFeedsLastReceivedTime)
        return true;
    return *mCachedAllFriendsIdsTimeStamp > *mNewsFeedsLastReceivedTime;
}

// Only raises the flag. The cached items stay readable in the old language until updateNewsFeeds
// overwrites them and lowers it.
void QKMTX_TESSELData::setFeedsLanguage(std::string const& language) {
    if (mCachedNewsFeedLanguage != language)
        mMustUpdateNewsFeedsLanguage = true;
}

void QKMTX_TESSELData::setLoginTime() {
    mLoginTime = now();
}

void QKMTX_TESSELData::decNewsFeedsBadgeCounter() {
    // Stops at 0, because items can be deleted after their badge has already been cleared.
    if (mNewsFeedsBadgeCounter > 0)
        --mNewsFeedsBadgeCounter;
}

void QKMTX_TESSELData::setChallengesFeedsBadgeCounter() {
    mChallengesFeedsBadgeCounter = countFalse(&mChallengesFeedsDisplayed);
}

void QKMTX_TESSELData::setInvitesBadgeCounter() {
    mInvitesBadgeCounter = countFalse(mInvitesCached ? &*mInvitesCached : nullptr);
}

int QKMTX_TESSELData::getAllBadgesCounter() const {
    return mNewsFeedsBadgeCounter + mChallengesFeedsBadgeCounter + mInvitesBadgeCounter;
}

int QKMTX_TESSELData::getFriendsBadgeCounter() const {
    return mChallengesFeedsBadgeCounter + mInvitesBadgeCounter;
}

// Brings the seen flags in line with the feed. With a seen and b unseen, a feed of a and c leaves
// a seen, adds c as unseen and drops b, which gives a badge of 1.
void QKMTX_TESSELData::updateChallengesFeedsDisplayed(NewsFeed const& feed) {
    std::set<std::string> current;
    for (NewsFeed_Content const& item : feed.m_newsFeed) {
        std::string const id = item.m_newsFeedId.value_or(std::string());
        // try_emplace leaves an existing flag alone, so a challenge already seen does not turn
        // unseen when it arrives again.
        mChallengesFeedsDisplayed.try_emplace(id, "false");
        current.insert(id);
    }
    std::erase_if(mChallengesFeedsDisplayed,
                  [&](auto const& flag) { return current.count(flag.first) == 0; });
    setChallengesFeedsBadgeCounter();
}

void QKMTX_TESSELData::setAllChallengesFeedsAlreadyDisplayed() {
    for (auto& [id, flag] : mChallengesFeedsDisplayed)
        flag = "true";
    mChallengesFeedsBadgeCounter = 0;
}

void QKMTX_TESSELData::deleteChallengesFeedsDisplayed(std::string const& id) {
    if (mChallengesFeedsDisplayed.erase(id) != 0)
        setChallengesFeedsBadgeCounter();
}

// Adds new inviters as unseen and keeps the flags of known ones. Unlike the challenges, inviters
// absent from the list are not dropped; removeCurrentInviter takes them out.
void QKMTX_TESSELData::updateInvites(std::vector<std::string> const& inviterIds) {
    if (!mInvitesCached)
        mInvitesCached.emplace();
    for (std::string const& id : inviterIds)
        mInvitesCached->try_emplace(id, "false");
    setInvitesBadgeCounter();
}

void QKMTX_TESSELData::setAllInvitesAlreadyDisplayed() {
    if (mInvitesCached) {
        for (auto& [id, flag] : *mInvitesCached)
            flag = "true";
    }
    mInvitesBadgeCounter = 0;
}

void QKMTX_TESSELData::setInviteAlreadyDisplayed(std::string const& inviterId) {
    if (!mInvitesCached)
        mInvitesCached.emplace();
    (*mInvitesCached)[inviterId] = "true";
}

// Forgets the inviter named in mInviterAcceptedOrDeclined, counts the badge again and clears the
// name, so that a second call does nothing.
void QKMTX_TESSELData::removeCurrentInviter() {
    if (mInviterAcceptedOrDeclined) {
        if (mInvitesCached)
            mInvitesCached->erase(*mInviterAcceptedOrDeclined);
        setInvitesBadgeCounter();
    }
    mInviterAcceptedOrDeclined.reset();
}

// Replaces all global messages. The language is shared with the game messages, so both sets are
// expected to be in the same one.
void QKMTX_TESSELData::updateGlobalLogoMessages(std::map<std::string, LogoMessage> messages,
                                                std::string const& language) {
    mCachedLogoMessageLanguage = language;
    mGlobalLogoMessages = std::move(messages);
    mGlobalLogoMessageLastUpdatedTime = now();
}

void QKMTX_TESSELData::updateGameLogoMessages(std::map<std::string, LogoMessage> messages,
                                              std::string const& language) {
    mCachedLogoMessageLanguage = language;
    mGameLogoMessages = std::move(messages);
    mGameLogoMessageLastUpdatedTime = now();
}

// True only while the messages are younger than their lifetime. Messages never loaded, or dropped
// by a change of language, count as not updated.
bool QKMTX_TESSELData::isGlobalLogoMessageUpdated() const {
    return mGlobalLogoMessageLastUpdatedTime &&
           now() - *mGlobalLogoMessageLastUpdatedTime < GLOBAL_LOGO_MESSAGE_LIFETIME;
}

bool QKMTX_TESSELData::isGameLogoMessageUpdated() const {
    return mGameLogoMessageLastUpdatedTime &&
           now() - *mGameLogoMessageLastUpdatedTime < GAME_LOGO_MESSAGE_LIFETIME;
}

// Another language drops both sets of messages along with their times, so both then read as not
// updated. The language stays empty until the next update brings its own.
void QKMTX_TESSELData::setLogoMessageLanguage(std::string const& language) {
    if (mCachedLogoMessageLanguage == language)
        return;
    mGlobalLogoMessageLastUpdatedTime.reset();
    mGameLogoMessageLastUpdatedTime.reset();
    mGlobalLogoMessages.clear();
    mGameLogoMessages.clear();
    mCachedLogoMessageLanguage.reset();
}

// Remembers the id of the message stored under kGlobalType, or 0 when there is none.
void QKMTX_TESSELData::updateLastGlobalLogoMessageId() {
    auto const found = mGlobalLogoMessages.find(LogoMessage::kGlobalType);
    if (found == mGlobalLogoMessages.end()) {
        mLastGlobalLogoMessageId = 0;
        return;
    }
    LogoMessage const& message = found->second;
    sdk::PRINT_LOG("theMessage content = %s, id = %d, body = %s",
                   message.m_title.value_or(std::string()).c_str(), message.m_messageId,
                   message.m_body.value_or(std::string()).c_str());
    mLastGlobalLogoMessageId = message.m_messageId;
}

namespace {

// Records the time along with the value, although switchValue does not look at it: a switch keeps
// its last value however old it is.
void stampSwitch(std::optional<TesselCacheEntryOf<bool>>& entry, bool value) {
    entry = TesselCacheEntryOf<bool>{now(), value};
}

// A switch that was never set reads as false, so the feature counts as not disabled.
bool switchValue(std::optional<TesselCacheEntryOf<bool>> const& entry) {
    return entry && entry->mData;
}

}  // namespace

void QKMTX_TESSELData::updateCorvidLoginDisabled(bool value) {
    stampSwitch(mCorvidLoginDisabled, value);
}
void QKMTX_TESSELData::updateCorvidAutoLoginDisabled(bool value) {
    stampSwitch(mCorvidAutoLoginDisabled, value);
}
void QKMTX_TESSELData::updateCorvidUIDisabled(bool value) {
    stampSwitch(mCorvidUIDisabled, value);
}
void QKMTX_TESSELData::updateCorvidLogoDisabled(bool value) {
    stampSwitch(mCorvidLogoDisabled, value);
}
bool QKMTX_TESSELData::isCorvidLoginDisabled() const {
    return switchValue(mCorvidLoginDisabled);
}
bool QKMTX_TESSELData::isCorvidAutoLoginDisabled() const {
    return switchValue(mCorvidAutoLoginDisabled);
}
bool QKMTX_TESSELData::isCorvidUIDisabled() const {
    return switchValue(mCorvidUIDisabled);
}
bool QKMTX_TESSELData::isCorvidLogoDisabled() const {
    return switchValue(mCorvidLogoDisabled);
}

void QKMTX_TESSELData::supportsOrientation(int orientation) {
    // Shifting a 32-bit number by 32 or more, or by a negative count, is undefined, so such
    // orientations are ignored. Orientation 3 sets the bit with the value 8.
    if (orientation >= 0 && orientation < 32)
        mSupportedOrientations |= uint32_t{1} << orientation;
}

bool QKMTX_TESSELData::isOrientationSupported(int orientation) const {
    return orientation >= 0 && orientation < 32 &&
           (mSupportedOrientations & (uint32_t{1} << orientation)) != 0;
}

// Makes the cache once; if one is already in use, even one set by installTesselData, the call does
// nothing. When nothing can be loaded, the fresh state is saved. The session data is cleared last,
// so that loaded records of an earlier session are not used.
void StartTesselData() {
    if (g_TESSELData)
        return;
    owned() = std::make_unique<QKMTX_TESSELData>();
    g_TESSELData = owned().get();
    if (!g_TESSELData->load())
        g_TESSELData->save();
    g_TESSELData->clearSessionCache();
}

// Never fails: without a cache in use it makes a scratch one and returns the same one on later
// calls. What is written there is not carried over when StartTesselData makes the real one.
QKMTX_TESSELData& tesselData() {
    if (g_TESSELData)
        return *g_TESSELData;
    if (!scratch())
        scratch() = std::make_unique<QKMTX_TESSELData>();
    return *scratch();
}

// Makes the given cache the one in use without taking ownership, so the caller must keep it alive.
// Null returns to the scratch cache at the next tesselData(). References taken earlier to the
// scratch cache, or to an owned one that is replaced, are no longer valid.
void installTesselData(QKMTX_TESSELData* cache) {
    // Installing the owned cache again must not delete it, or g_TESSELData would point to freed
    // memory.
    if (cache != owned().get())
        owned().reset();
    scratch().reset();
    g_TESSELData = cache;
}

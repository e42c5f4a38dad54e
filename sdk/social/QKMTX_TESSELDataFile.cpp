// The social cache's file "tesselCache": one keyed archive whose root is a dictionary of the
// cache's fields. Reading takes only the cache's own classes and the value kinds each key
// should hold; anything else counts as absent, so a damaged file reads as far as it goes.
#include "sdk/core/CoreLog.h"
#include "sdk/core/CorePreferences.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/CorvidState.h"
#include "sdk/social/QKMTX_TESSELData.h"

#include <charconv>
#include <climits>

using platform::KeyedDecoder;
using platform::KeyedEncoder;
using platform::Value;
using platform::ValueKind;

namespace {

// Converts the members of QKMTX_TESSELData into a keyed archive and back. getData builds the
// archive with the small encoders, and loadFromData takes it apart with the matching decoders, so
// a change to a key, class name or value kind has to be made on both sides. Values that age travel
// as entries with an update stamp, which decides what is left out on writing and what is accepted
// on reading. Before writing, save copies the live Corvid switches into the cache; load goes the
// other way and hands the stored switches, with their stamps, to the shared state.
constexpr char FILE_NAME[] = "tesselCache";
constexpr char DICTIONARY_CLASS[] = "NSDictionary";
constexpr char ENTRY_CLASS[] = "TesselCacheEntry";

// --- writing ---

KeyedEncoder entryOf(std::optional<double> stamp, Value data) {
    // This overload holds a plain value and the next one holds an encoded record. Which of them
    // runs depends on the type the caller's encode function returns, and the readers follow the
    // same split: intAt, textAt and boolData look for a value under "data", recordAt for an
    // object.
    KeyedEncoder entry(ENTRY_CLASS);
    // A missing stamp is written as a missing key, not as zero, so entryAt can tell an undated
    // entry from a very old one.
    if (stamp)
        entry.encodeValue("updateTimeStamp", Value::Date{*stamp});
    entry.encodeValue("data", std::move(data));
    return entry;
}

KeyedEncoder entryOf(std::optional<double> stamp, KeyedEncoder&& data) {
    KeyedEncoder entry(ENTRY_CLASS);
    if (stamp)
        entry.encodeValue("updateTimeStamp", Value::Date{*stamp});
    // The record is nested as an object with its own class name, which recordAt checks against
    // Record::kClassName when it is read back.
    entry.encodeObject("data", std::move(data));
    return entry;
}

// Archive dictionaries have text keys, so integer ids are written in decimal and keyFrom parses
// them back: -1 becomes "-1" and returns as -1.
template <typename Key>
std::string keyText(Key const& key) {
    if constexpr (std::is_same_v<Key, std::string>)
        return key;
    else
        return std::to_string(key);
}

// Entries older than their lifetime are left out (the keep test may spare one): no look-up
// could return them, and the file would only grow.
template <typename Key, typename T, typename Encode, typename Keep>
KeyedEncoder storeOf(QKMTX_TESSELData::Store<Key, T> const& store, double lifetime, double now,
                     Encode encode, Keep keep) {
    Value::Dictionary members;
    members.reserve(store.size());
    for (auto const& [key, entry] : store) {
        std::optional<double> const stamp = entry.mUpdateTimeStamp;
        // The limit itself still counts as fresh. With a lifetime of 100 and now at 1000, a stamp
        // of 900 gives -100, which is not below -100, and is kept; 899 gives -101 and is left out
        // unless keep spares it. Undated entries skip the test and are written without a stamp.
        if (stamp && *stamp - now < -lifetime && !keep(key))
            continue;
        // The result type of encode picks the entryOf overload: a Value goes in as plain data, a
        // KeyedEncoder as a nested object.
        members.emplace_back(keyText(key), entryOf(stamp, encode(entry.mData)).object());
    }
    return KeyedEncoder(DICTIONARY_CLASS, std::move(members));
}

template <typename Key, typename T, typename Encode>
KeyedEncoder storeOf(QKMTX_TESSELData::Store<Key, T> const& store, double lifetime, double now,
                     Encode encode) {
    // The keep test is always false here, so age alone decides what is left out.
    return storeOf(store, lifetime, now, encode, [](Key const&) { return false; });
}

// Writes a map of records without entry wrappers. There is no stamp around each record and
// therefore no expiry: whatever the map holds is written. objectsAt reads this form.
template <typename Record>
KeyedEncoder objectsOf(std::map<std::string, Record> const& records) {
    Value::Dictionary members;
    members.reserve(records.size());
    for (auto const& [key, record] : records)
        members.emplace_back(key, record.encodeWithCoder().object());
    return KeyedEncoder(DICTIONARY_CLASS, std::move(members));
}

// The ids become the keys and the flags the text values of one plain dictionary, not a coded
// object. seenAt therefore reads it with decode and not with objectAt.
Value seenOf(QKMTX_TESSELData::Seen const& seen) {
    Value flags = Value::dictionary();
    for (auto const& [id, flag] : seen)
        flags.set(id, flag);
    return flags;
}

// --- reading ---

std::optional<KeyedDecoder> objectAt(KeyedDecoder const& from, char const* key,
                                     std::string_view className) {
    // Only the one class named is accepted, so an object of another class under the key gives
    // none, just as a missing key does.
    return from.decodeObject(key, {className});
}

// Copies the text out of the archive. A missing key and a value of another kind both give none,
// and the caller chooses whether that means a default, a reset or no change.
std::optional<std::string> textAt(KeyedDecoder const& from, std::string_view key) {
    Value const* value = from.decode(key, ValueKind::Text);
    return value ? std::optional(*value->asString()) : std::nullopt;
}

// The archive's integers can be wider than int. A value outside the int range counts as absent
// instead of being cut down: 3000000000 is above INT_MAX (2147483647), so a badge counter stored
// that way loads as 0 through its caller's value_or.
std::optional<int> intAt(KeyedDecoder const& from, std::string_view key) {
    Value const* value = from.decode(key, ValueKind::Integer);
    if (!value || *value->asInteger() < INT_MIN || *value->asInteger() > INT_MAX)
        return std::nullopt;
    return static_cast<int>(*value->asInteger());
}

// Gives the date as seconds since the epoch, the same number that Value::Date was built from on
// writing, so stamps can be compared directly with the clock value used in getData.
std::optional<double> dateAt(KeyedDecoder const& from, std::string_view key) {
    Value const* value = from.decode(key, ValueKind::Date);
    return value ? std::optional(value->asDate()->secondsSinceEpoch) : std::nullopt;
}

// An entry with its stamp and the decoded value; an undated entry read from the file counts
// as stale, so it is dropped here.
template <typename T, typename Decode>
std::optional<TesselCacheEntryOf<T>> entryAt(KeyedDecoder const& entry, Decode decode) {
    std::optional<double> const stamp = dateAt(entry, "updateTimeStamp");
    if (!stamp)
        return std::nullopt;
    // The decoder is given the whole entry, not its "data" value, because it must choose itself
    // between a plain value and a nested object. If it gives none, the entry is dropped, stamp
    // included.
    std::optional<T> data = decode(entry);
    if (!data)
        return std::nullopt;
    return TesselCacheEntryOf<T>{stamp, std::move(*data)};
}

// Reads one entry that stands directly under a root key, such as the country or a Corvid switch. A
// missing entry, one of another class, an undated one and one with unusable data all come back as
// none, so assigning the result to a member also clears an earlier value.
template <typename T, typename Decode>
std::optional<TesselCacheEntryOf<T>> entryUnder(KeyedDecoder const& root, char const* key,
                                                Decode decode) {
    std::optional<KeyedDecoder> const entry = objectAt(root, key, ENTRY_CLASS);
    return entry ? entryAt<T>(*entry, decode) : std::nullopt;
}

// Reverses keyText. A text key is taken as it is; a numeric key has to be a number from its first
// character to its last.
template <typename Key>
std::optional<Key> keyFrom(std::string const& text) {
    if constexpr (std::is_same_v<Key, std::string>) {
        return text;
    } else {
        Key value{};
        auto const [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars stops at the first character it cannot use, so success alone is not enough.
        // "12" gives 12; "12a" parses 12 but ends before the "a" and is refused; an empty name and
        // a number too large for Key set an error.
        if (error != std::errc() || end != text.data() + text.size())
            return std::nullopt;
        return value;
    }
}

// The store under the key; elements of another kind are skipped. None when the key holds no
// dictionary (the store keeps its default).
template <typename Key, typename T, typename Decode>
std::optional<QKMTX_TESSELData::Store<Key, T>> storeAt(KeyedDecoder const& root, char const* key,
                                                       Decode decode) {
    std::optional<KeyedDecoder> const dictionary = objectAt(root, key, DICTIONARY_CLASS);
    if (!dictionary)
        return std::nullopt;
    QKMTX_TESSELData::Store<Key, T> store;
    for (auto const& [name, coded] : dictionary->objects({ENTRY_CLASS})) {
        std::optional<Key> const id = keyFrom<Key>(name);
        if (!id)
            continue;
        // The hint affects only the cost of inserting, not the order or the result. If two names
        // parse to the same key, as "7" and "07" do for an int, the first one read stays.
        if (auto entry = entryAt<T>(coded, decode))
            store.emplace_hint(store.end(), *id, std::move(*entry));
    }
    return store;
}

// The class name comes from the record type itself, so the type asked for also fixes which class
// is accepted. initWithCoder can still refuse the content, which gives none as well.
template <typename Record>
std::optional<Record> recordAt(KeyedDecoder const& from, std::string_view key) {
    std::optional<KeyedDecoder> const coded = from.decodeObject(key, {Record::kClassName});
    return coded ? Record::initWithCoder(*coded) : std::nullopt;
}

// Reads what objectsOf wrote. A record that fails to decode is skipped and the rest are kept. None
// means that the key holds no such dictionary, while an empty map means that it held no usable
// record.
template <typename Record>
std::optional<std::map<std::string, Record>> objectsAt(KeyedDecoder const& root, char const* key) {
    std::optional<KeyedDecoder> const dictionary = objectAt(root, key, DICTIONARY_CLASS);
    if (!dictionary)
        return std::nullopt;
    std::map<std::string, Record> records;
    for (auto const& [name, coded] : dictionary->objects({Record::kClassName})) {
        if (std::optional<Record> record = Record::initWithCoder(coded))
            records.emplace_hint(records.end(), name, std::move(*record));
    }
    return records;
}

// Reads what seenOf wrote. Members whose flag is not text are skipped, and a dictionary without
// usable members still gives an empty set of flags, which differs from none for mInvitesCached.
std::optional<QKMTX_TESSELData::Seen> seenAt(KeyedDecoder const& root, char const* key) {
    Value const* flags = root.decode(key, ValueKind::Dictionary);
    if (!flags)
        return std::nullopt;
    QKMTX_TESSELData::Seen seen;
    for (auto const& [id, flag] : *flags->asDictionary()) {
        if (flag.asString())
            seen.emplace(id, *flag.asString());
    }
    return seen;
}

// Accepts a flag stored as a boolean or as a number, where 0 is false and any other number is
// true. The boolean is tried first; other kinds give none, and entryAt then drops the entry.
std::optional<bool> boolData(KeyedDecoder const& entry) {
    if (Value const* flag = entry.decode("data", ValueKind::Boolean))
        return *flag->asBoolean();
    if (Value const* number = entry.decode("data", ValueKind::Integer))
        return *number->asInteger() != 0;
    return std::nullopt;
}

std::optional<std::string> textData(KeyedDecoder const& entry) {
    return textAt(entry, "data");
}

// Returns a decoder for entries whose data is a nested record, in the form entryAt expects, so
// each store only has to name its record type.
template <typename Record>
auto recordData() {
    return [](KeyedDecoder const& entry) { return recordAt<Record>(entry, "data"); };
}

}  // namespace

// Builds the whole archive from the members without changing them. Optional members that are empty
// get no key, while maps, counters and the other plain members are always written, even when empty
// or zero. When mQuarryId is not set, it equals no id, so the keep test for basicUserInfos spares
// no record.
std::string QKMTX_TESSELData::getData() const {
    // The clock is read once, so all stores are checked for age against the same moment.
    double const at = TrackingWallClock();
    KeyedEncoder root(DICTIONARY_CLASS);
    auto const text = [&](char const* key, Text const& value) {
        if (value)
            root.encodeValue(key, *value);
    };
    auto const date = [&](char const* key, std::optional<double> value) {
        if (value)
            root.encodeValue(key, Value::Date{*value});
    };
    // Returns a KeyedEncoder, while plain below returns a Value. That difference selects the
    // entryOf overload inside storeOf, so a store must be given the one that its reader in
    // loadFromData expects.
    auto const object = [](auto const& record) { return record.encodeWithCoder(); };
    auto const plain = [](auto const& value) { return Value(value); };
    text("qkMobileID", mQKMobileID);
    text("quarryId", mQuarryId);
    root.encodeObject("newsFeedData", objectsOf(mNewsFeeds));
    root.encodeValue("newsFeedBadgeData", mNewsFeedsBadgeCounter);
    root.encodeValue("challengesFeedData", seenOf(mChallengesFeedsDisplayed));
    root.encodeValue("challengesFeedBadgeData", mChallengesFeedsBadgeCounter);
    root.encodeValue("invitesBadgeData", mInvitesBadgeCounter);
    // An empty set of invites is written as an empty dictionary, and no set at all as no key.
    // Loading keeps the two cases apart.
    if (mInvitesCached)
        root.encodeValue("invitesCached", seenOf(*mInvitesCached));
    // The own record never expires.
    root.encodeObject("basicUserInfos",
                      storeOf(mBasicUserInfos, BASIC_USER_LIFETIME, at, object,
                              [&](std::string const& id) { return mQuarryId == id; }));
    root.encodeObject("avatars", storeOf(mAvatars, AVATAR_LIFETIME, at, object));
    root.encodeObject("avatarGalleries", storeOf(mAvatarGalleries, GALLERY_LIFETIME, at, object));
    root.encodeValue("defaultAvatarGalleryId", mDefaultAvatarGalleryId);
    root.encodeObject("userAvatarMap", storeOf(mUserAvatarMap, USER_AVATAR_LIFETIME, at, plain));
    root.encodeObject("meridianPylonMap", storeOf(mMeridianPylonMap, PYLON_ID_LIFETIME, at, plain));
    root.encodeObject("isAppUser", storeOf(mIsAppUser, APP_USER_LIFETIME, at, plain));
    root.encodeObject("userProfiles", storeOf(mUserProfiles, USER_PROFILE_LIFETIME, at, object));
    root.encodeObject("profileVisibility",
                      storeOf(mProfileVisibility, PROFILE_VISIBILITY_LIFETIME, at, plain));
    date("globalLogoMessageLastUpdatedTime", mGlobalLogoMessageLastUpdatedTime);
    date("gameLogoMessageLastUpdatedTime", mGameLogoMessageLastUpdatedTime);
    root.encodeValue("lastGlobalLogoMessageId", mLastGlobalLogoMessageId);
    root.encodeObject("globalLogoMessages", objectsOf(mGlobalLogoMessages));
    root.encodeObject("gameLogoMessages", objectsOf(mGameLogoMessages));
    root.encodeObject("gamesInfo", storeOf(mGamesInfo, GAME_INFO_LIFETIME, at, object));
    // The owned ids are already held as a Value, so they pass through unchanged. The reader
    // insists on an array.
    root.encodeObject("gamesOwned", storeOf(mGamesOwned, GAMES_OWNED_LIFETIME, at,
                                            [](Value const& ids) { return ids; }));
    text("lastUIDBySetOwnedGame", mLastUIDBySetOwnedGame);
    // Single entries do not go through storeOf, so no lifetime applies here and an old country is
    // written with its old stamp.
    if (mCountryCache)
        root.encodeObject("countryCache",
                          entryOf(mCountryCache->mUpdateTimeStamp, mCountryCache->mData));
    if (mRegistrationCountryCache)
        root.encodeObject(
            "registrationCountryCache",
            entryOf(mRegistrationCountryCache->mUpdateTimeStamp, mRegistrationCountryCache->mData));
    // As with the invites, a list that is present but empty is written as an empty array, so it
    // does not turn into "no list" after loading.
    if (mCachedAllFriendsIds) {
        Value ids = Value::array();
        for (std::string const& id : *mCachedAllFriendsIds)
            ids.append(id);
        root.encodeValue("cachedAllFriendsIds", std::move(ids));
    }
    date("cachedAllFriendsIdsTimeStamp", mCachedAllFriendsIdsTimeStamp);
    text("cachedNewsFeedLanguage", mCachedNewsFeedLanguage);
    root.encodeValue("mustUpdateNewsFeedsLanguage", mMustUpdateNewsFeedsLanguage);
    text("cachedLogoMessageLanguage", mCachedLogoMessageLanguage);
    date("newsFeedsLastReceivedTime", mNewsFeedsLastReceivedTime);
    if (mCorvidDisabledMessage)
        root.encodeObject("corvidDisabledMessage", mCorvidDisabledMessage->encodeWithCoder());
    // Writes a switch only when the cache has an entry for it. The explicit Value selects the
    // plain form of entryOf, which boolData can read.
    auto const flag = [&](char const* key, std::optional<TesselCacheEntryOf<bool>> const& entry) {
        if (entry)
            root.encodeObject(key, entryOf(entry->mUpdateTimeStamp, Value(entry->mData)));
    };
    flag("corvidLoginDisabled", mCorvidLoginDisabled);
    flag("corvidAutoLoginDisabled", mCorvidAutoLoginDisabled);
    flag("corvidUIDisabled", mCorvidUIDisabled);
    flag("corvidLogoDisabled", mCorvidLogoDisabled);

    // Sizes and keys only: the records hold other players' e-mail addresses.
    std::string keys;
    for (Value::Entry const& entry : *root.object().asDictionary())
        keys += (keys.empty() ? "" : ", ") + entry.first;
    // Archiving moves the root away, so the key list for the log has to be built before this step.
    // If archiving fails, the result is an empty string, which loadFromData refuses.
    std::string const data =
        platform::archivedData(std::move(root).object()).value_or(std::string());
    sdk::PRINT_LOG("[getData] bytes(%zu) tesselData keys = %s", data.size(), keys.c_str());
    return data;
}

// The four switches live outside this object. They are copied in before getData runs, since
// otherwise the file would carry the values from the last load or save.
bool QKMTX_TESSELData::save() {
    updateCorvidLoginDisabled(IsCorvidLoginDisabled());
    updateCorvidAutoLoginDisabled(IsCorvidAutoLoginDisabled());
    updateCorvidUIDisabled(IsCorvidUIDisabled());
    updateCorvidLogoDisabled(IsCorvidLogoDisabled());
    SavePreferences(getData(), FILE_NAME, true);
    return true;
}

// Replaces the members with the archive's content; it does not merge the two. For most members a
// missing or unusable key means the empty default, so one bad key costs only its own member. The
// few that keep their current value instead are guarded by an if.
bool QKMTX_TESSELData::loadFromData(std::string const& data) {
    std::optional<Value> const archive = platform::unarchivedRoot(data);
    std::optional<KeyedDecoder> const root =
        archive ? KeyedDecoder::open(*archive, {DICTIONARY_CLASS}) : std::nullopt;
    // This check comes before the first assignment, so refused data leaves the cache as it was.
    if (data.empty() || !root) {
        sdk::PRINT_LOG("[loadFromData] Exception loading from data!");
        return false;
    }
    std::vector<std::string> const keys = root->keys();
    // A valid archive with an empty root changes no member, yet still counts as loaded.
    if (!keys.empty()) {
        // The two ids are replaced only when the file has them; a file without them does not erase
        // ids already known.
        if (auto id = textAt(*root, "qkMobileID"))
            mQKMobileID = id;
        // getData never writes this key, so only a file that still carries it gets here. The mark
        // tells load to rewrite the file, and the rewritten file no longer has the key.
        if (auto token = textAt(*root, "encryptedToken")) {
            setEncryptedToken(token);
            m_tokenFoundInFile = true;
        }
        if (auto id = textAt(*root, "quarryId"))
            mQuarryId = id;
        // The fallback is an empty map of the member's own type, so records from before the load
        // do not survive a missing key.
        mNewsFeeds =
            objectsAt<NewsFeed_Content>(*root, "newsFeedData").value_or(decltype(mNewsFeeds){});
        mNewsFeedsBadgeCounter = intAt(*root, "newsFeedBadgeData").value_or(0);
        mChallengesFeedsDisplayed = seenAt(*root, "challengesFeedData").value_or(Seen{});
        mChallengesFeedsBadgeCounter = intAt(*root, "challengesFeedBadgeData").value_or(0);
        mInvitesBadgeCounter = intAt(*root, "invitesBadgeData").value_or(0);
        // No fallback here: none and an empty set are different states for this member.
        mInvitesCached = seenAt(*root, "invitesCached");
        mGlobalLogoMessageLastUpdatedTime = dateAt(*root, "globalLogoMessageLastUpdatedTime");
        mGameLogoMessageLastUpdatedTime = dateAt(*root, "gameLogoMessageLastUpdatedTime");
        mLastGlobalLogoMessageId = intAt(*root, "lastGlobalLogoMessageId").value_or(0);
        mGlobalLogoMessages = objectsAt<LogoMessage>(*root, "globalLogoMessages")
                                  .value_or(decltype(mGlobalLogoMessages){});
        mGameLogoMessages = objectsAt<LogoMessage>(*root, "gameLogoMessages")
                                .value_or(decltype(mGameLogoMessages){});
        mBasicUserInfos =
            storeAt<std::string, SocialUser>(*root, "basicUserInfos", recordData<SocialUser>())
                .value_or(decltype(mBasicUserInfos){});
        mAvatars = storeAt<int, IdentityAvatar>(*root, "avatars", recordData<IdentityAvatar>())
                       .value_or(decltype(mAvatars){});
        mAvatarGalleries = storeAt<int, IdentityAvatarGallery>(*root, "avatarGalleries",
                                                               recordData<IdentityAvatarGallery>())
                               .value_or(decltype(mAvatarGalleries){});
        mUserAvatarMap =
            storeAt<std::string, int>(*root, "userAvatarMap", [](KeyedDecoder const& entry) {
                return intAt(entry, "data");
            }).value_or(decltype(mUserAvatarMap){});
        mMeridianPylonMap = storeAt<std::string, std::string>(*root, "meridianPylonMap", textData)
                                .value_or(decltype(mMeridianPylonMap){});
        mIsAppUser = storeAt<std::string, bool>(*root, "isAppUser", boolData)
                         .value_or(decltype(mIsAppUser){});
        mUserProfiles = storeAt<std::string, IdentityUserProfile>(*root, "userProfiles",
                                                                  recordData<IdentityUserProfile>())
                            .value_or(decltype(mUserProfiles){});
        mProfileVisibility = storeAt<std::string, bool>(*root, "profileVisibility", boolData)
                                 .value_or(decltype(mProfileVisibility){});
        // A missing or out-of-range id leaves the current gallery id in place.
        if (auto id = intAt(*root, "defaultAvatarGalleryId"))
            mDefaultAvatarGalleryId = *id;
        mGamesInfo = storeAt<int, GameInfo>(*root, "gamesInfo", recordData<GameInfo>())
                         .value_or(decltype(mGamesInfo){});
        // Only the outer kind is checked. The array is kept whole, and its elements are not
        // examined here.
        mGamesOwned =
            storeAt<std::string, Value>(*root, "gamesOwned", [](KeyedDecoder const& entry) {
                Value const* ids = entry.decode("data", ValueKind::Array);
                return ids ? std::optional(*ids) : std::nullopt;
            }).value_or(decltype(mGamesOwned){});
        mLastUIDBySetOwnedGame = textAt(*root, "lastUIDBySetOwnedGame");
        mCountryCache = entryUnder<std::string>(*root, "countryCache", textData);
        mRegistrationCountryCache =
            entryUnder<std::string>(*root, "registrationCountryCache", textData);
        // The reset makes a missing key mean "no list". When the array exists, the list is created
        // before its elements are looked at, so an empty array gives an empty list, and one
        // holding "a", 5, "b" gives "a" and "b".
        mCachedAllFriendsIds.reset();
        if (Value const* ids = root->decode("cachedAllFriendsIds", ValueKind::Array)) {
            mCachedAllFriendsIds.emplace();
            for (Value const& id : *ids->asArray()) {
                if (id.asString())
                    mCachedAllFriendsIds->push_back(*id.asString());
            }
        }
        mCachedAllFriendsIdsTimeStamp = dateAt(*root, "cachedAllFriendsIdsTimeStamp");
        // Unlike boolData, this accepts only a true boolean; a number leaves the current value
        // unchanged.
        if (Value const* flag = root->decode("mustUpdateNewsFeedsLanguage", ValueKind::Boolean))
            mMustUpdateNewsFeedsLanguage = *flag->asBoolean();
        mCachedNewsFeedLanguage = textAt(*root, "cachedNewsFeedLanguage");
        mCachedLogoMessageLanguage = textAt(*root, "cachedLogoMessageLanguage");
        mNewsFeedsLastReceivedTime = dateAt(*root, "newsFeedsLastReceivedTime");
        mCorvidDisabledMessage = recordAt<RegistrationMessage>(*root, "corvidDisabledMessage");
        mCorvidLoginDisabled = entryUnder<bool>(*root, "corvidLoginDisabled", boolData);
        mCorvidAutoLoginDisabled = entryUnder<bool>(*root, "corvidAutoLoginDisabled", boolData);
        mCorvidUIDisabled = entryUnder<bool>(*root, "corvidUIDisabled", boolData);
        mCorvidLogoDisabled = entryUnder<bool>(*root, "corvidLogoDisabled", boolData);
    }
    std::string names;
    for (std::string const& key : keys)
        names += (names.empty() ? "" : ", ") + key;
    sdk::PRINT_LOG("[loadFromData] bytes(%zu) tesselData keys = %s", data.size(), names.c_str());
    return true;
}

// Returns false when there is no file or its data is refused, and in both cases nothing reaches
// the shared switches and no file is written.
bool QKMTX_TESSELData::load() {
    std::optional<std::string> const data = LoadPreferences(FILE_NAME, true);
    if (!data || !loadFromData(*data))
        return false;
    // Passes a stored switch on together with the time it was set. An entry without a stamp is not
    // passed on, as there would be no time to give with it.
    auto const push = [](std::optional<TesselCacheEntryOf<bool>> const& entry,
                         void (*update)(bool, double)) {
        if (entry && entry->mUpdateTimeStamp)
            update(entry->mData, *entry->mUpdateTimeStamp);
    };
    push(mCorvidLoginDisabled, UpdateIfNewer_CorvidLoginDisabled);
    push(mCorvidAutoLoginDisabled, UpdateIfNewer_CorvidAutoLoginDisabled);
    push(mCorvidUIDisabled, UpdateIfNewer_CorvidUIDisabled);
    push(mCorvidLogoDisabled, UpdateIfNewer_CorvidLogoDisabled);
    // A token found in the file has moved to the secure store: the file is rewritten at once,
    // so the credential does not wait on disk for the next save.
    if (m_tokenFoundInFile) {
        // The mark is lowered before writing, so a later load does not rewrite the file again
        // unless it finds a token once more. getData is used directly, not save, so the switches
        // are written as this object holds them, without first being copied from the shared state.
        m_tokenFoundInFile = false;
        SavePreferences(getData(), FILE_NAME, true);
    }
    return true;
}

// Empties the cached social data in the file and in memory. The assignments here leave the two
// ids, the country entries, the language fields and the Corvid switches alone, so a later save
// writes those again.
bool QKMTX_TESSELData::clear() {
    ClearPreferences(FILE_NAME, true);
    // The token is not among the values getData writes, so removing the file does not reach it and
    // it needs this call of its own.
    setEncryptedToken(std::string());
    mCachedAllFriendsIds.reset();
    mCachedAllFriendsIdsTimeStamp.reset();
    mAvatarGalleries.clear();
    mDefaultAvatarGalleryId = -1;
    mBasicUserInfos.clear();
    mAvatars.clear();
    mUserAvatarMap.clear();
    mMeridianPylonMap.clear();
    mIsAppUser.clear();
    mUserProfiles.clear();
    mProfileVisibility.clear();
    mNewsFeeds.clear();
    mNewsFeedsBadgeCounter = 0;
    mChallengesFeedsDisplayed.clear();
    mChallengesFeedsBadgeCounter = 0;
    // Only the content is emptied: a set that was present stays present, and one that was absent
    // stays absent.
    if (mInvitesCached)
        mInvitesCached->clear();
    mInvitesBadgeCounter = 0;
    // This member is not written by getData, so it has to be reset here in memory.
    mInviterAcceptedOrDeclined.reset();
    mGlobalLogoMessageLastUpdatedTime.reset();
    mGameLogoMessageLastUpdatedTime.reset();
    mLastGlobalLogoMessageId = -1;
    mGlobalLogoMessages.clear();
    mGameLogoMessages.clear();
    mGamesInfo.clear();
    mGamesOwned.clear();
    clearSentInvites();
    clearReceivedInvites();
    return true;
}

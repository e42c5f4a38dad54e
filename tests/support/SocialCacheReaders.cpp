/*
 * Makes well-formed sample bytes for three decoders and runs those decoders over whatever bytes
 * they are given. The cache sample comes from a real cache object, filled and then serialised,
 * while the two JSON samples are literals. Each reader drops its results, so a run exercises only
 * the decoding and the code that walks the decoded records. The secure-store folder is the one
 * piece of shared state touched, and the cache reader changes it.
 */
#include "support/SocialCacheReaders.h"

#include "platform/foundation/Json.h"
#include "platform/services/SecureStore.h"
#include "sdk/social/QKMTX_TESSELData.h"
#include "support/TempDir.h"

#include <string>
#include <string_view>

namespace testsupport {

namespace {

std::vector<uint8_t> bytesOf(std::string const& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The view borrows the vector's memory, so it is valid only while the vector lives unchanged.
std::string_view textOf(std::vector<uint8_t> const& bytes) {
    return std::string_view(reinterpret_cast<char const*>(bytes.data()), bytes.size());
}

}  // namespace

// Goes through the cache's own update methods rather than a hand-written text, so the sample
// follows the format getData() currently writes. A field added to the cache needs a matching
// update here to appear in the sample.
std::vector<uint8_t> socialCacheSeed() {
    QKMTX_TESSELData cache;
    cache.mQKMobileID = "50001";
    SocialUser user;
    user.quarryId = "q-2";
    user.qkmobileUserId = "7";
    user.displayname = "Ana";
    user.avatar = IdentityAvatar{};
    user.setProfile(IdentityUserProfile::initBlankValuesWithQuarryId("q-2"));
    user.gamesOwned = std::vector<GameInfo>{GameInfo{}};
    cache.updateBasicUserInfoWithSocialUsers({user});
    NewsFeed feed;
    NewsFeed_Content item;
    item.m_newsFeedId = "11";
    item.m_actionLinks.push_back(NewsFeed_ActionLink{1, "goto", "l"});
    feed.m_newsFeed.push_back(item);
    cache.updateNewsFeeds(feed);
    cache.updateChallengesFeedsDisplayed(feed);
    cache.updateInvites({"inviter"});
    IdentityAvatarGallery gallery;
    gallery.galleryId = 4;
    gallery.avatars.resize(2);
    cache.setDefaultAvatarGallery(gallery);
    cache.updateUserAvatarMapWithQuarryId("q-2", 3);
    cache.updateMeridianIdPylonIdMap("7", "py");
    cache.updateIsAppUserCacheWithMeridianId("7", true);
    cache.updateProfileVisibilityCacheWithQuarryId("q-2", true);
    cache.updateUserProfileCache("q-2", IdentityUserProfile());
    cache.updateGlobalLogoMessages({{"corvid_logo_dynamic", LogoMessage()}}, "en");
    cache.updateGameInfo(GameInfo{});
    cache.updateGamesOwned("7", platform::Value(platform::Value::Array{int64_t{5}}));
    cache.updateCountryCache("PT");
    cache.setCachedAllFriendsIds({"q-2"});
    cache.updateCorvidDisabledMessage(RegistrationMessage{});
    cache.updateCorvidUIDisabled(true);
    return bytesOf(cache.getData());
}

void readSocialCache(std::vector<uint8_t> const& bytes) {
    static TempDir const keychain;
    // Redirected before the load, because loading is what stores a token found in the bytes.
    platform::SecureStore::setFolder(keychain.path());
    QKMTX_TESSELData cache;
    if (cache.loadFromData(std::string(textOf(bytes)))) {
        cache.getFullSocialUserWithQuarryIds(std::vector<std::string>{"q-2"},
                                             std::vector<std::string>{"7"});
        cache.getNewsFeeds();
        // Serialises what was just decoded, so the writing side also meets unusual contents.
        cache.getData();
    }
    // Sets an empty folder name rather than the previous one, so a caller with its own store
    // folder must set it again.
    platform::SecureStore::setFolder(std::string());
}

std::vector<uint8_t> userDictionarySeed() {
    return bytesOf(R"({"username":"ana","displayName":"Ana","uid":50001,"quarryId":"q-1",)"
                   R"("personaId":7,"lastLogin":"2011-05-04T13:07Z","email":"a@b.c",)"
                   R"("facebookId":"","lastHardwareId":"hw"})");
}

void readUserDictionary(std::vector<uint8_t> const& bytes) {
    std::optional<platform::Value> const dictionary = platform::parseJson(textOf(bytes));
    if (!dictionary)
        return;
    // Two friend flags times three allowed-field choices (none, "email", "facebookId") give six
    // records for each input that parses.
    for (bool isFriend : {true, false}) {
        for (std::optional<std::string> allow :
             {std::optional<std::string>(), std::optional<std::string>("email"),
              std::optional<std::string>("facebookId")})
            SocialUser::initWithTesselDictionaryContents(*dictionary, isFriend, allow)
                .description();
    }
}

std::vector<uint8_t> profileReplySeed() {
    return bytesOf(R"({"resultCode":0,"quarryId":"q-1","displayNameSwitch":1,"firstName":"A",)"
                   R"("gender":"FEMALE","lastName":"B","mobileNumber":"1","uid":123})");
}

// Unlike the dictionary reader, text that doesn't parse isn't dropped: it becomes a null reply, so
// that path runs too.
void readProfileReply(std::vector<uint8_t> const& bytes) {
    std::optional<platform::Value> const reply = platform::parseJson(textOf(bytes));
    IdentityUserProfile::initWithServerResponse(reply ? &*reply : nullptr);
}

}  // namespace testsupport

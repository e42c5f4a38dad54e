// The social view models: the own profile's copying and its typed password, the news row and
// search row as the keyed objects a batch's result carries, and the search row's picture
// (default avatar from the bundle, the picture cache by "_thumb" id, a delegate held weakly).
#include "platform/app/RunLoop.h"
#include "platform/foundation/Paths.h"
#include "sdk/social/PictureImageCache.h"
#include "sdk/social/TESSEL_MyProfile.h"
#include "sdk/social/TESSEL_NewsFeed.h"
#include "sdk/social/TESSEL_SocialUserSearchResult.h"
#include "support/Exchanges.h"
#include "support/GameFolders.h"
#include "support/ImageFiles.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using platform::Value;

// The encoded bytes are held in a string because the bundle folder and the server take them that
// way. Building it from both iterators keeps zero bytes inside the picture.
std::string png(int width, int height) {
    std::vector<uint8_t> const bytes =
        testsupport::encodePng(testsupport::gradientPicture(width, height, false));
    return std::string(bytes.begin(), bytes.end());
}

// An edited profile: user fields, every added field, and a typed password.
std::shared_ptr<TESSEL_MyProfile> editedProfile() {
    // The user part is filled first and handed to the constructor, so the comparison also covers
    // the fields inherited from the user record.
    SocialUser user;
    user.displayname = "Ann";
    user.quarryId = "q-1";
    auto profile = std::make_shared<TESSEL_MyProfile>(user);
    profile->setPrivacy(2);
    profile->emailDiscoverable = true;
    profile->facebookDiscoverable = 2;
    profile->scoresNewsEnabled = true;
    profile->achievementsNewsEnabled = true;
    profile->gamesPlayedNewsEnabled = true;
    profile->home = "Lisbon";
    profile->age = "31";
    profile->setMPassword(std::string("s3cret-pass"));
    return profile;
}

// Compares all that a copy or an archive must carry over. The password is left out because neither
// carries it; callers check it separately.
void expectSameSettings(TESSEL_MyProfile const& a, TESSEL_MyProfile const& b) {
    // The casts pick the user record's own comparison, which covers the inherited fields; the
    // added ones follow one by one.
    EXPECT_EQ(static_cast<SocialUser const&>(a), static_cast<SocialUser const&>(b));
    EXPECT_EQ(a.getPrivacy(), b.getPrivacy());
    EXPECT_EQ(a.emailDiscoverable, b.emailDiscoverable);
    EXPECT_EQ(a.facebookDiscoverable, b.facebookDiscoverable);
    EXPECT_EQ(a.scoresNewsEnabled, b.scoresNewsEnabled);
    EXPECT_EQ(a.achievementsNewsEnabled, b.achievementsNewsEnabled);
    EXPECT_EQ(a.gamesPlayedNewsEnabled, b.gamesPlayedNewsEnabled);
    EXPECT_EQ(a.home, b.home);
    EXPECT_EQ(a.age, b.age);
}

TEST(TESSEL_MyProfile, ANewProfileStartsUnknownAndACopyNeverTakesThePassword) {
    TESSEL_MyProfile fresh;
    // 0 means not known for both the privacy and the social setting, which keeps a new profile
    // apart from one with a real choice such as 2.
    EXPECT_EQ(fresh.getPrivacy(), 0);
    EXPECT_EQ(fresh.facebookDiscoverable, 0);
    EXPECT_EQ(fresh.gender, 2);
    EXPECT_FALSE(fresh.hasPassword());

    std::shared_ptr<TESSEL_MyProfile> const edited = editedProfile();
    // A copy, and an existing profile overwritten (one that held a password of its own).
    TESSEL_MyProfile copy;
    copy.initFromOtherProfile(*edited);
    TESSEL_MyProfile overwritten;
    // This profile has a password of its own, so the test tells a copy that clears the password
    // from one that merely leaves it alone: "older" must be gone as well.
    overwritten.setMPassword(std::string("older"));
    overwritten.initFromOtherProfile(*edited);
    for (TESSEL_MyProfile const* profile : {&copy, &overwritten}) {
        expectSameSettings(*profile, *edited);
        EXPECT_FALSE(profile->hasPassword());
    }
}

TEST(TESSEL_MyProfile, ThePasswordIsTakenOnceAndNeverTravelsInTheResultObject) {
    std::shared_ptr<TESSEL_MyProfile> const edited = editedProfile();
    Value const object = edited->encodeWithCoder().object();
    std::shared_ptr<TESSEL_MyProfile> const read = TESSEL_MyProfile::fromValue(object);
    ASSERT_TRUE(read);
    expectSameSettings(*read, *edited);
    EXPECT_FALSE(read->hasPassword());
    std::optional<std::string> const bytes = platform::archivedData(object);
    ASSERT_TRUE(bytes);
    // Searching the whole archive for the text finds the password under whatever key it might have
    // been written, which checking a single key would not.
    EXPECT_EQ(bytes->find("s3cret-pass"), std::string::npos);

    // Taking the password also removes it from the profile, so a second call gives none. Code that
    // needs it twice must keep the value from the first call.
    EXPECT_EQ(edited->takePassword(), "s3cret-pass");
    EXPECT_FALSE(edited->hasPassword());
    EXPECT_EQ(edited->takePassword(), std::nullopt);

    // Objects that are no profile give none.
    Value wrongKind = object;
    // One setting becomes text while the rest stays valid, so a single field of the wrong kind is
    // enough to refuse the object.
    wrongKind.set("mMyPrivacy", "2");
    // A profile is built on the user record, yet a plain user's object is not accepted as a
    // profile.
    Value userObject = SocialUser().encodeWithCoder().object();
    for (Value const& bad : {Value("profile"), wrongKind, userObject})
        EXPECT_FALSE(TESSEL_MyProfile::fromValue(bad));
}

TEST(TESSEL_NewsFeed, ItemsTravelAsTheirObjectsAndOnlyThose) {
    TESSEL_NewsFeed challenge;
    challenge.mNewsFeedId = "n-1";
    challenge.mUserName = "Cup final";
    challenge.mFeedType = 5;
    challenge.mMeridianId = "m-9";
    challenge.mChallengeable = true;
    TESSEL_NewsFeed story = challenge;
    story.mFeedType = 8;
    story.mTitle = "Top score";
    for (TESSEL_NewsFeed const& item : {challenge, story})
        EXPECT_EQ(TESSEL_NewsFeed::fromValue(item.encodeWithCoder().object()), item);
    // The challenge never had a title, and it must come back as none, not as empty text.
    EXPECT_EQ(TESSEL_NewsFeed::fromValue(challenge.encodeWithCoder().object())->mTitle,
              std::nullopt);

    // The bad objects cover a null, a dictionary without a class, a field of the wrong kind and a
    // valid object of another class. Each gives none.
    Value typeAsText = story.encodeWithCoder().object();
    typeAsText.set("mFeedType", "8");
    Value otherClass = TESSEL_SocialUserSearchResult().encodeWithCoder().object();
    for (Value const& bad : {Value(), Value::dictionary(), typeAsText, otherClass})
        EXPECT_FALSE(TESSEL_NewsFeed::fromValue(bad));
}

struct Told : TESSEL_SocialUserSearchResultDelegate {
    // One entry for each message, so the list shows both how often and in what order the delegate
    // was told. A message that comes without a loaded picture would add -1.
    std::vector<int> widths;
    // A row holds the result it shows.
    std::shared_ptr<TESSEL_SocialUserSearchResult> shown;
    void userDidChangePicture(TESSEL_SocialUserSearchResult& result) override {
        widths.push_back(result.loadedPicture() ? result.loadedPicture()->width : -1);
    }
};

// It compiles without overriding anything, which shows that the picture message is optional for a
// delegate.
struct Silent : TESSEL_SocialUserSearchResultDelegate {};

TEST(TESSEL_SocialUserSearchResult, PictureDefaultsToTheBundlesAvatarAndOnlyARealOneIsTold) {
    testsupport::GameFolders folders;
    // The avatar is 40 wide and the other picture in this test 7, so a recorded width says which
    // one was told.
    folders.bundle().write(TESSEL_SocialUserSearchResult::kDefaultAvatar, png(40, 40));

    TESSEL_SocialUserSearchResult result;
    ASSERT_TRUE(result.mPicture());
    EXPECT_EQ(result.mPicture()->width, 40);
    // mPicture() falls back to the avatar, while loadedPicture() reports only what was really set
    // and stays empty here.
    EXPECT_FALSE(result.loadedPicture());

    auto told = std::make_shared<Told>();
    result.pictureDelegate = told;
    // Setting no picture sends no message.
    result.setMPicture(nullptr);
    EXPECT_TRUE(told->widths.empty());
    // The pixel count must match the size: 7 by 3 makes 21.
    auto const picture = std::make_shared<platform::Bitmap const>(
        platform::Bitmap{7, 3, std::vector<uint32_t>(21, 0xFF00FF00u)});
    result.setMPicture(picture);
    EXPECT_EQ(told->widths, std::vector<int>{7});
    // These are pointers, so this checks that the very same bitmap is handed back and not an equal
    // one.
    EXPECT_EQ(result.mPicture(), picture);

    // A delegate without the optional message, and a delegate that has gone: nothing breaks.
    auto silent = std::make_shared<Silent>();
    result.pictureDelegate = silent;
    result.setMPicture(picture);
    // The result does not keep its delegate alive, so this frees it, and the next picture is set
    // with nobody left to tell.
    silent.reset();
    result.setMPicture(picture);

    // Without an address the default avatar is loaded and told.
    TESSEL_SocialUserSearchResult pictureless;
    pictureless.pictureDelegate = told;
    pictureless.loadSocialUserPicture();
    // The message arrives before the load call returns, with no run loop involved: 7 from the
    // earlier picture, then 40 from the avatar.
    EXPECT_EQ(told->widths, (std::vector<int>{7, 40}));
}

TEST(TESSEL_SocialUserSearchResult, PicturesComeFromTheCacheByThumbIdAndTheDelegateIsWeak) {
    testsupport::GameFolders folders;
    testsupport::LoopbackServer server;
    server.serve("/ann.png", png(6, 4), "image/png");
    ASSERT_TRUE(server.start());
    platform::RunLoop loop;
    // The cache is given the loop's address, so the loop is declared first and therefore destroyed
    // after it.
    PictureImageCache cache(&loop);
    installPictureImageCache(&cache);

    auto told = std::make_shared<Told>();
    auto result = std::make_shared<TESSEL_SocialUserSearchResult>();
    result->mPictureUrl = server.url("/ann.png");
    result->pictureDelegate = told;
    told->shown = result;
    result->loadSocialUserPicture();
    // The download has only been started. Its result is delivered while the loop runs, so nothing
    // can be loaded yet.
    EXPECT_FALSE(result->loadedPicture());
    ASSERT_TRUE(testsupport::runLoopUntil(loop, [&] { return !told->widths.empty(); }));
    EXPECT_EQ(told->widths, std::vector<int>{6});
    // Held: told at once, no download.
    result->loadSocialUserPicture();
    EXPECT_EQ(told->widths, (std::vector<int>{6, 6}));
    // The cached file's name is the MD5 of the address with "_thumb" added, and its extension is
    // ".jpg" even though the server sent a PNG.
    EXPECT_TRUE(platform::fileExists(
        platform::joinPath(PictureImageCache::pathToCachesDirectory(),
                           PictureImageCache::md5(server.url("/ann.png") + "_thumb") + ".jpg")));

    // The row holds the result and is its delegate: dropping the row frees both.
    std::weak_ptr<TESSEL_SocialUserSearchResult> const gone = result;
    // This drops only the test's own reference, as the row still holds the result. Releasing the
    // row then frees both; had the result held its delegate strongly, the two would keep each
    // other alive.
    result.reset();
    told.reset();
    EXPECT_TRUE(gone.expired());
    // The installed pointer refers to a local cache, so it is cleared before that cache is
    // destroyed at the end of the test.
    installPictureImageCache(nullptr);
}

TEST(TESSEL_SocialUserSearchResult, ResultsTravelAsTheirObjectsWithoutPicture) {
    TESSEL_SocialUserSearchResult result;
    result.mDisplayName = "Bob";
    result.mFriendStatus = 1;
    result.mEmail = "bob@example.org";
    result.mMobileNo = "+351 912 345 678";
    // A picture is set so that its absence after reading shows it was left out, not that there was
    // none to carry.
    result.setMPicture(std::make_shared<platform::Bitmap const>(
        platform::Bitmap{1, 1, std::vector<uint32_t>(1, 0xFFFFFFFFu)}));
    std::optional<TESSEL_SocialUserSearchResult> const read =
        TESSEL_SocialUserSearchResult::fromValue(result.encodeWithCoder().object());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->mDisplayName, "Bob");
    EXPECT_EQ(read->mFriendStatus, 1);
    EXPECT_EQ(read->mEmail, "bob@example.org");
    EXPECT_EQ(read->mMobileNo, "+351 912 345 678");
    // The account id was never set and must come back as none.
    EXPECT_EQ(read->mQuarryId, std::nullopt);
    EXPECT_FALSE(read->loadedPicture());
    EXPECT_FALSE(
        TESSEL_SocialUserSearchResult::fromValue(TESSEL_NewsFeed().encodeWithCoder().object()));
}

}  // namespace

// Client 2's event handler on the own profile's events: the settings read and saved, the
// avatar gallery, the legal documents and the registration and service-disabled messages,
// each completing its call once, with or without usable data and when replayed after a
// generic failure.
#include "platform/foundation/KeyedArchive.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/MessageRecords.h"
#include "sdk/social/QKMTX_EventHandler.h"
#include "support/DataManagerStage.h"
#include "support/SdkHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using platform::Value;
using testsupport::DataManagerStage;
using testsupport::SdkHarness;
using testsupport::textList;

// Feeds events with hand-built data straight to QKMTX_EventHandler and checks what the data
// manager posts, what it keeps in its fields and what the SDK tracks. Helpers build the answers as
// dictionaries, and a DataManagerStage supplies the manager and collects its posts. Where a posted
// result is checked, a function is first set waiting, then the event is sent, then postedResult
// reads the result under the function's name. Posts pile up in a stage, so a test that reuses one
// clears them between rounds. The fixture near the end adds an SdkHarness, for checks that need
// real request ids and tracking data.
constexpr int REQUEST_ID = 7;

Value dictionary(Value::Dictionary entries) {
    return Value(std::move(entries));
}

// The same code stands under both keys, so a reaction finds it whichever of the two it reads.
Value errorReply(std::string const& code) {
    return dictionary({{"errorCode", Value(code)}, {"resultCode", Value(code)}});
}

// The record's own encoder builds the value, so the keys match what RegistrationMessage writes and
// need no copy here.
Value message(int id, int type, std::string const& text) {
    RegistrationMessage record;
    record.m_messageId = id;
    record.m_type = type;
    record.m_message = text;
    return record.encodeWithCoder().object();
}

Value messagesReply(std::vector<Value> records) {
    return dictionary({{"registrationMessagesData", Value(Value::Array(std::move(records)))},
                       {"resultCode", Value("0")}});
}

// Built from fixed values, so two calls give equal galleries: one can be sent as the answer and
// another serve as the expected result.
IdentityAvatarGallery gallery() {
    IdentityAvatar avatar;
    avatar.avatarId = 11;
    avatar.imageUrl = "http://127.0.0.1/avatars/11.png";
    IdentityAvatarGallery made;
    made.galleryId = 3;
    made.galleryName = "default";
    made.avatars = {avatar};
    return made;
}

// A player whose profile record carries a real name and a number.
SocialUser namedPlayer() {
    IdentityUserProfile profile;
    profile.quarryId = "q-2";
    profile.first_name = "Ada";
    profile.last_name = "Byron";
    profile.mobileNumber = "+15550100";
    profile.gender = 1;
    SocialUser user;
    user.quarryId = "q-2";
    user.displayname = "ada";
    // The real name and number sit only in this attached record; a user without it carries just
    // the id and display name.
    user.setProfile(profile);
    return user;
}

// Keeps the order of the users, which matters because the profile reaction takes its data from the
// first one.
Value usersReply(std::vector<SocialUser> const& users) {
    Value list = Value::array();
    for (SocialUser const& user : users)
        list.append(user.encodeWithCoder().object());
    return dictionary({{"userInfo", list}, {"resultCode", Value("0")}});
}

// The result posted for the batch's one function.
Value postedResult(DataManagerStage const& stage, int32_t type, char const* function) {
    Value const userInfo = stage.onlyPost(TESSEL_DataManager::getNotificationTypeAsString(type));
    Value const* result = userInfo.find(function);
    return result ? *result : Value("<none>");
}

// Each event with its usable data, without data (also replayed after the generic failure)
// and, for the events that read their data, with data of the wrong kind or lacking what is
// read: each completes its function once.
TEST(ProfileEventReactions, EveryEventCompletesItsCallOnceWithOrWithoutUsableData) {
    using namespace MTXEvent;
    using namespace dm_type;
    // withData is the result expected for data, withoutData the one for a missing or unusable
    // answer. readsData adds the runs with malformed data further down.
    struct Case {
        int event;
        char const* function;
        int32_t type;
        Value data;
        Value withData;
        Value withoutData;
        bool readsData;
    };
    // The two shapes of an answer without content: a list for settings and the gallery, a text for
    // documents and messages. The comparison tells them apart, so a row must name the right one.
    Value const empty = Value::array();
    Value const none("");
    // Serves both as the answer sent in and as the result expected, since the gallery is handed on
    // in its encoded form.
    Value const coded = gallery().encodeWithCoder().object();
    char const* const save = "saveProfileSettings:values:";
    // Not const, because the loops below append the save events. A failed password change answers
    // with the fixed word "passwordFailure" and not with the code it was sent, while the other
    // failed saves pass their code on.
    std::vector<Case> cases = {
        {EmailOptInStatus, "fetchEmailDiscoverable", EMAIL_DISCOVERABLE,
         dictionary({{"status", dictionary({{"discoverableByEmail", Value(true)}})}}), empty, empty,
         true},
        {EmailOptInStatusFailed, "fetchEmailDiscoverable", EMAIL_DISCOVERABLE, errorReply("-3"),
         empty, empty, false},
        {ProfilePrivacyReady, "fetchProfilePrivacy", PROFILE_PRIVACY,
         dictionary({{"privacySetting", Value("4")}}), empty, empty, true},
        {ProfilePrivacyFailed, "fetchProfilePrivacy", PROFILE_PRIVACY, errorReply("-3"), empty,
         empty, false},
        {PasswordChangeFailed, save, SAVE_SETTINGS, errorReply("-3"), textList({"passwordFailure"}),
         empty, false},
        {DocumentFailed, "fetchDocument:", HTML_DOCUMENT, errorReply("-3"), none, none, false},
        {DocumentReady, "fetchDocument:", HTML_DOCUMENT,
         dictionary({{"content", Value("<p>Terms</p>")}, {"version", Value("webterms/US/en")}}),
         Value("<p>Terms</p>"), none, true},
        {DiscoverableBySocialStatus, "fetchFBDiscoverable", FACEBOOK_DISCOVERABLE,
         dictionary({{"facebookOptin", Value("EVERYONE")}}), empty, empty, true},
        {DiscoverableBySocialStatusFailed, "fetchFBDiscoverable", FACEBOOK_DISCOVERABLE,
         errorReply("-3"), empty, empty, false},
        {DefaultAvatarGallery, "fetchAvatarGallery", AVATAR_GALLERY,
         dictionary({{"gallery", coded}}), coded, empty, true},
        {DefaultAvatarGalleryFailed, "fetchAvatarGallery", AVATAR_GALLERY, errorReply("-3"), empty,
         empty, false},
        {RegistrationMessages, "fetchRegistrationMessage", REGISTRATION_MSG,
         messagesReply({message(5, 10, "Welcome aboard")}), Value("Welcome aboard"), none, true},
        {RegistrationMessagesFailed, "fetchRegistrationMessage", REGISTRATION_MSG, errorReply("-3"),
         none, none, false},
        // No profile is loaded: both answers give the empty map.
        {UserProfile, "fetchUserProfile", USER_PROFILE, usersReply({namedPlayer()}),
         Value::dictionary(), Value::dictionary(), true},
        {UserProfileFailed, "fetchUserProfile", USER_PROFILE, errorReply("-3"), Value::dictionary(),
         Value::dictionary(), false},
        {PostStoryPrivacySettings, "fetchPostStoryPrivacySettings", NEWS_AUTOPOST,
         dictionary({{"corvid_score", Value("1")}}), empty, empty, true},
        {PostStoryPrivacySettingsFailed, "fetchPostStoryPrivacySettings", NEWS_AUTOPOST,
         errorReply("-3"), empty, empty, false},
        {ServiceDisabledMessage, "fetchCorvidDisabledMessage", CORVID_DISABLED_MSG,
         messagesReply({message(0, 13, "Back soon")}), Value("Back soon"), none, true},
        {ServiceDisabledMessageFailed, "fetchCorvidDisabledMessage", CORVID_DISABLED_MSG,
         errorReply("-3"), none, none, false},
    };
    // A successful save answers with the empty list whether or not data came along, so both
    // expectations are the same.
    for (int saved : {PasswordChanged, DiscoverableBySocialChanged, DiscoverableByEmailChanged,
                      EmailVisibilityChanged, AvatarSet, ProfileChanged, ProfilePrivacySet,
                      PostStoryPrivacyChanged})
        cases.push_back({saved, save, SAVE_SETTINGS, dictionary({{"resultCode", Value("0")}}),
                         empty, empty, false});
    // The code from the reply becomes the one entry of the result list: "-20001" in, a list
    // holding "-20001" out. Without data there is no code to list, so the list is empty.
    for (int failed : {DiscoverableBySocialChangeFailed, DiscoverableByEmailChangeFailed,
                       EmailVisibilityChangeFailed, AvatarSetFailed, ProfileChangeFailed,
                       ProfilePrivacySetFailed, PostStoryPrivacyChangeFailed})
        cases.push_back({failed, save, SAVE_SETTINGS, errorReply("-20001"), textList({"-20001"}),
                         empty, false});

    for (Case const& c : cases) {
        struct Run {
            char const* name;
            Value data;
            bool replayed;
            Value expected;
        };
        // The replayed run sends no data of the event's own, so it must end like the run without
        // data.
        std::vector<Run> runs = {{"with data", c.data, false, c.withData},
                                 {"without data", Value(), false, c.withoutData},
                                 {"replayed", Value(), true, c.withoutData}};
        // Three ways to be unusable: a text, a list, and a proper dictionary that lacks the key
        // being read. All must fall back to the result for no data.
        if (c.readsData) {
            runs.push_back({"wrong kind", Value("not a record"), false, c.withoutData});
            runs.push_back({"a list", Value::array(), false, c.withoutData});
            runs.push_back(
                {"lacking", dictionary({{"resultCode", Value("0")}}), false, c.withoutData});
        }
        for (Run const& run : runs) {
            SCOPED_TRACE(std::to_string(c.event) + " " + run.name);
            // A fresh stage for each run keeps posts and waiting calls of one run out of the next.
            DataManagerStage stage;
            // The function has to be waiting before the event arrives, since the event completes a
            // call that is already there.
            stage.waitFor({c.function}, c.type);
            if (run.replayed) {
                // Ties the event to the request id. The generic failure names only that id, and
                // through it the handler finds which event's reaction to run, so both lines must
                // use the same id.
                stage.manager().registerRequestWithErrorCallback(REQUEST_ID, c.event);
                QKMTX_EventHandler(GenericFailure, REQUEST_ID, Value());
            } else {
                QKMTX_EventHandler(c.event, REQUEST_ID, run.data);
            }
            EXPECT_EQ(postedResult(stage, c.type, c.function), run.expected);
            // Completion also removes the call from the waiting list; a result posted with the
            // call left behind would fail here.
            EXPECT_TRUE(stage.manager().mCalls().empty());
        }
    }
}

// The settings the profile screen shows are read into the loaded profile; an answer without
// them changes nothing, and a failed social-network answer makes its status unknown.
TEST(ProfileEventReactions, SettingsAnswersUpdateTheLoadedProfile) {
    using namespace MTXEvent;
    // read turns the setting under test into an int, so that one table can cover switches and
    // numbered settings alike.
    struct Case {
        char const* name;
        int event;
        Value data;
        std::function<int(TESSEL_MyProfile const&)> read;
        int expected;
    };
    // The profile numbers privacy in its own way, not as the answer does: "4" reads back as 0 and
    // "1" as 2.
    auto const privacy = [](TESSEL_MyProfile const& p) { return p.getPrivacy(); };
    auto const byEmail = [](TESSEL_MyProfile const& p) { return int(p.emailDiscoverable); };
    // "NO_ONE" reads back as 1 and "NOT_FETCHED" as 0, which is also the value a failed answer
    // leaves. The starting 2 stays when a successful answer has no data.
    auto const bySocial = [](TESSEL_MyProfile const& p) { return p.facebookDiscoverable; };
    // Packs three switches into one number: scores count 1, achievements 2, games played 4. So 5
    // means scores and games on with achievements off, and 7 means all on. The answer may give a
    // switch as text, number or boolean.
    auto const posting = [](TESSEL_MyProfile const& p) {
        return int(p.scoresNewsEnabled) + 2 * int(p.achievementsNewsEnabled) +
               4 * int(p.gamesPlayedNewsEnabled);
    };
    Value const lacking = dictionary({{"resultCode", Value("0")}});
    // The profile starts private to friends, not findable by e-mail, findable by everyone
    // through the network, posting every story.
    std::vector<Case> const cases = {
        {"everyone sees it", ProfilePrivacyReady, dictionary({{"privacySetting", Value("4")}}),
         privacy, 0},
        {"friends only", ProfilePrivacyReady, dictionary({{"privacySetting", Value("1")}}), privacy,
         2},
        {"no setting", ProfilePrivacyReady, lacking, privacy, 2},
        {"findable by e-mail", EmailOptInStatus,
         dictionary({{"status", dictionary({{"discoverableByEmail", Value(true)}})}}), byEmail, 1},
        {"no status", EmailOptInStatus, lacking, byEmail, 0},
        {"no one", DiscoverableBySocialStatus, dictionary({{"facebookOptin", Value("NO_ONE")}}),
         bySocial, 1},
        {"not fetched", DiscoverableBySocialStatus,
         dictionary({{"facebookOptin", Value("NOT_FETCHED")}}), bySocial, 0},
        {"no social data", DiscoverableBySocialStatus, Value(), bySocial, 2},
        {"social failed", DiscoverableBySocialStatusFailed, Value(), bySocial, 0},
        {"posting switches", PostStoryPrivacySettings,
         dictionary({{"corvid_score", Value("1")},
                     {"corvid_achievement", Value(0)},
                     {"corvid_gameplay", Value(true)}}),
         posting, 5},
        {"no posting data", PostStoryPrivacySettings, Value("text"), posting, 7},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        DataManagerStage stage;
        // The test keeps its own share of the profile, so it can read the settings back after the
        // handler has changed them. The e-mail switch is left as constructed.
        auto profile = std::make_shared<TESSEL_MyProfile>(namedPlayer());
        profile->setPrivacy(2);
        profile->facebookDiscoverable = 2;
        profile->scoresNewsEnabled = profile->achievementsNewsEnabled =
            profile->gamesPlayedNewsEnabled = true;
        stage.manager().mMyProfile = profile;
        // No function is waiting here: the profile is updated whether or not a call is there to be
        // completed.
        QKMTX_EventHandler(c.event, REQUEST_ID, c.data);
        EXPECT_EQ(c.read(*profile), c.expected);
    }
}

TEST(ProfileEventReactions, ProfileAnswerFillsTheLoadedProfileAndHandsItToTheScreen) {
    DataManagerStage stage;
    // This user has no profile record attached, unlike the one from namedPlayer, and so brings no
    // real name.
    SocialUser shown;
    shown.quarryId = "q-2";
    shown.displayname = "ada";
    stage.manager().mMyProfile = std::make_shared<TESSEL_MyProfile>(shown);

    // A first user without a profile record changes nothing; the profile is still answered.
    stage.observe(DM_USER_PROFILE_RETRIEVED);
    // Queued anew before each of the three events, because completing a call uses it up; the
    // observing set up above lasts for the whole test.
    stage.manager().queueBatch({"fetchUserProfile"}, dm_type::USER_PROFILE);
    // The named player stands second and its "Ada" must not reach the profile, which shows that
    // the reaction does not search on past the first user.
    QKMTX_EventHandler(MTXEvent::UserProfile, REQUEST_ID, usersReply({shown, namedPlayer()}));
    // The posted result is an encoded profile. Decoding may yield null, hence the assertion before
    // its fields are read.
    std::shared_ptr<TESSEL_MyProfile> answered =
        TESSEL_MyProfile::fromValue(postedResult(stage, dm_type::USER_PROFILE, "fetchUserProfile"));
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->displayname, "ada");
    EXPECT_FALSE(answered->first_name);

    // The earlier answer has to go first, as postedResult expects a single post.
    stage.posts.clear();
    stage.manager().queueBatch({"fetchUserProfile"}, dm_type::USER_PROFILE);
    // The same two users in the other order: now the first has a record, and its name and number
    // are taken over.
    QKMTX_EventHandler(MTXEvent::UserProfile, REQUEST_ID, usersReply({namedPlayer(), shown}));
    answered =
        TESSEL_MyProfile::fromValue(postedResult(stage, dm_type::USER_PROFILE, "fetchUserProfile"));
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->first_name, "Ada");
    EXPECT_EQ(answered->last_name, "Byron");
    EXPECT_EQ(answered->mobileNumber, "+15550100");
    // The manager's own profile must have changed too, not just the copy that was posted.
    EXPECT_EQ(stage.manager().mMyProfile->first_name, "Ada");

    // A failed fetch answers the profile as it is.
    stage.posts.clear();
    // Builds on the step before: "Byron" is still in the loaded profile and must survive the
    // failure, so these steps can't be reordered.
    stage.manager().queueBatch({"fetchUserProfile"}, dm_type::USER_PROFILE);
    QKMTX_EventHandler(MTXEvent::UserProfileFailed, REQUEST_ID, Value());
    answered =
        TESSEL_MyProfile::fromValue(postedResult(stage, dm_type::USER_PROFILE, "fetchUserProfile"));
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->last_name, "Byron");
}

TEST(ProfileEventReactions, GalleryIsKeptOnlyWhenTheAnswerHoldsOne) {
    DataManagerStage stage;
    // Sent in encoded form, but kept by the manager as a gallery that can be compared with the
    // original.
    QKMTX_EventHandler(MTXEvent::DefaultAvatarGallery, REQUEST_ID,
                       dictionary({{"gallery", gallery().encodeWithCoder().object()}}));
    EXPECT_EQ(stage.manager().avatarGallery, gallery());
    // The key is present but holds a text. The gallery from the first event must stay, neither
    // cleared nor replaced by an empty one.
    QKMTX_EventHandler(MTXEvent::DefaultAvatarGallery, REQUEST_ID,
                       dictionary({{"gallery", Value("damaged")}}));
    EXPECT_EQ(stage.manager().avatarGallery, gallery());
}

// The first part of the version text names the document.
TEST(ProfileEventReactions, DocumentVersionDecidesWhichLegalTextItIs) {
    // With both flags false the document belongs to neither kind: its text still goes to the
    // caller but is kept in neither field.
    struct Case {
        char const* version;
        bool terms;
        bool privacy;
    };
    // The part before the first slash must match as a whole: "webtermsandmore" does not pass for
    // "webterms", while "webprivacy" with no slash at all counts as a complete first part.
    for (Case const& c : std::vector<Case>{{"webterms/US/en", true, false},
                                           {"termsandconditions/US/en", true, false},
                                           {"webprivacy/US/fr", false, true},
                                           {"webprivacy", false, true},
                                           {"license/US/en", false, false},
                                           {"webtermsandmore/US/en", false, false}}) {
        SCOPED_TRACE(c.version);
        // A new stage for each version, or a text kept by an earlier row would still be there and
        // upset the checks for the absent ones.
        DataManagerStage stage;
        stage.waitFor({"fetchDocument:"}, dm_type::HTML_DOCUMENT);
        QKMTX_EventHandler(
            MTXEvent::DocumentReady, REQUEST_ID,
            dictionary({{"content", Value("<p>text</p>")}, {"version", Value(c.version)}}));
        EXPECT_EQ(postedResult(stage, dm_type::HTML_DOCUMENT, "fetchDocument:"),
                  Value("<p>text</p>"));
        EXPECT_EQ(stage.manager().mTOSText.has_value(), c.terms);
        EXPECT_EQ(stage.manager().mPrivacyText.has_value(), c.privacy);
    }
}

// The SDK's tracking and request ids are real here.
class ProfileEventReactionsOnSdk : public ::testing::Test {
protected:
    // The tracked registration-message events as "keyType01:value01 keyType02:value02".
    std::vector<std::string> trackedRegistrationMessages() const {
        // Picks the records of one event type out of all the tracking data and skips those that
        // lack a type. If the tracking data is no dictionary, the list stays empty.
        std::vector<std::string> found;
        if (Value::Dictionary const* records = sdk.userInfo.m_TrackingData.asDictionary()) {
            for (auto const& [key, record] : *records) {
                if (record.find("eventType") && *record.find("eventType") == Value("80032"))
                    found.push_back(field(record, "eventKeyType01") + ":" +
                                    field(record, "eventValue01") + " " +
                                    field(record, "eventKeyType02") + ":" +
                                    field(record, "eventValue02"));
            }
        }
        return found;
    }

    // A missing key or a value with no text form shows as "?", which keeps it apart from a value
    // that is present but empty: "18:" against "18:?".
    static std::string field(Value const& record, char const* key) {
        Value const* value = record.find(key);
        return value ? value->toText().value_or("?") : "?";
    }

    // Declared before the stage, so it is constructed first and destroyed last, and the stage
    // lives wholly within the harness's lifetime.
    SdkHarness sdk;
    DataManagerStage stage;
};

// Every message for the registration screen answers in turn (the first completes the call);
// the last one's id is tracked, "-1" when there was none, and the empty text when the
// fetch failed.
TEST_F(ProfileEventReactionsOnSdk, RegistrationMessagesAreTrackedByTheLastMessageShown) {
    struct Case {
        char const* name;
        int event;
        Value data;
        Value shown;
        std::string tracked;
    };
    // In the first row message 5 is of another type and is passed over. Message 7 completes the
    // call with "Welcome", then message 9 finds no call waiting but is the last of its type, so
    // its id is tracked: "18:9". A message of another type alone counts as none and gives "-1".
    std::vector<Case> const cases = {
        {"two messages", MTXEvent::RegistrationMessages,
         messagesReply(
             {message(5, 11, "Other"), message(7, 10, "Welcome"), message(9, 10, "Again")}),
         Value("Welcome"), "18:9 15:"},
        {"none for the screen", MTXEvent::RegistrationMessages,
         messagesReply({message(5, 11, "Other")}), Value(""), "18:-1 15:"},
        {"failed", MTXEvent::RegistrationMessagesFailed, errorReply("-3"), Value(""), "18: 15:"},
    };
    stage.observe(DM_FETCH_REGISTRATION_MSG);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each row, so that the comparison below sees only what this event tracked.
        sdk.userInfo.m_TrackingData = Value::dictionary();
        stage.posts.clear();
        // Queued once even for the row with two matching messages, so the second one has nothing
        // left to complete.
        stage.manager().queueBatch({"fetchRegistrationMessage"}, dm_type::REGISTRATION_MSG);
        QKMTX_EventHandler(c.event, REQUEST_ID, c.data);
        EXPECT_EQ(postedResult(stage, dm_type::REGISTRATION_MSG, "fetchRegistrationMessage"),
                  c.shown);
        // Comparing with a list of exactly one entry also checks that tracking happens once per
        // answer, not once per message.
        EXPECT_EQ(trackedRegistrationMessages(), std::vector<std::string>{c.tracked});
    }
}

// Saving privacy sends two requests; the call completes when both have answered, with the
// failure's result when either failed.
TEST_F(ProfileEventReactionsOnSdk, SavingPrivacyCompletesOnceBothAnswersAreIn) {
    using namespace MTXEvent;
    // Each half has its own event and data, since either request can fail by itself; expected is
    // the single result for both.
    struct Case {
        char const* name;
        int setEvent;
        Value setData;
        int visibilityEvent;
        Value visibilityData;
        Value expected;
    };
    std::vector<Case> const cases = {
        {"both saved", ProfilePrivacySet, Value(), EmailVisibilityChanged, Value(), Value::array()},
        {"visibility failed", ProfilePrivacySet, Value(), EmailVisibilityChangeFailed,
         errorReply("-5"), textList({"-5"})},
        {"privacy failed", ProfilePrivacySetFailed, errorReply("-6"), EmailVisibilityChanged,
         Value(), textList({"-6"})},
    };
    stage.observe(DM_SAVE_SETTINGS_RETRIEVED);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        stage.posts.clear();
        // One save starts both requests. Their ids are given out during this call, so they must be
        // looked up afterwards and can't be fixed in the table.
        stage.manager().saveProfileSettings(8, dictionary({{"privacy", Value(1)}}));
        std::optional<int> setId, visibilityId;
        // The map goes from request id to event, both as text. Entry "258" belongs to the privacy
        // request and "228" to the visibility one; other entries are ignored.
        for (auto const& [id, event] : *stage.manager().requestIdCallbacks) {
            if (event == "258")
                setId = std::stoi(id);
            else if (event == "228")
                visibilityId = std::stoi(id);
        }
        // Both ids are dereferenced below, so a request that was not registered has to end the
        // test here.
        ASSERT_TRUE(setId && visibilityId);
        // The visibility answer comes first in every row and must post nothing by itself. In the
        // row where it fails, its "-5" has to be remembered until the privacy answer completes the
        // call.
        QKMTX_EventHandler(c.visibilityEvent, *visibilityId, c.visibilityData);
        EXPECT_TRUE(stage.posts.empty());
        QKMTX_EventHandler(c.setEvent, *setId, c.setData);
        EXPECT_EQ(postedResult(stage, dm_type::SAVE_SETTINGS, "saveProfileSettings:values:"),
                  c.expected);
        // The stage is shared by the rows. Dropping the open requests and the id map leaves the
        // next row's search with only the ids of its own save.
        stage.manager().cancelAllPendingNetworkRequests();
        stage.manager().requestIdCallbacks.reset();
    }
}

}  // namespace

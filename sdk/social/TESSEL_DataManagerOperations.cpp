// The data manager's operations for the social screens: each queues its data calls, issues
// the SDK requests as client 2 and registers each request id with the event that stands for
// its failure; also the immediate look-ups and the formatting helpers the screens use.
#include "platform/graphics/ImageDecoder.h"
#include "platform/services/AddressBook.h"
#include "sdk/core/AppLinks.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreMessages.h"
#include "sdk/core/CoreServers.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/CorvidState.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/core/RecordCoding.h"
#include "sdk/core/SocialApi.h"
#include "sdk/core/SocialFeeds.h"
#include "sdk/core/TemplateRequests.h"
#include "sdk/requests/MTXTESSEL.h"
#include "sdk/screens/TESSEL_StringManager.h"
#include "sdk/social/SettingSaves.h"
#include "sdk/social/TESSEL_DataManager.h"

#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using platform::Value;

namespace {

// Passed to each SB* request in this file, including the two local wrappers below, so that every
// request made here belongs to the same client whose event handler completes the data calls.
constexpr int CLIENT = MTXClient::SocialData;

// How far back a news fetch reaches before the last one, so that nothing posted while the
// previous answer travelled is missed.
constexpr double NEWS_OVERLAP_SECONDS = 300;

// The last choice in moreGamesHost(). The query texts below start with "/", so a host from any of
// the three sources must not end in one.
constexpr char DEFAULT_MORE_GAMES_HOST[] = "https://moregames.skyvault.invalid";
// %prodid% is a placeholder that getProductLink() fills in. With product id 123 the middle of the
// link reads "&p=123&mc=". The text has to match the one given to replaceAll() there, or the link
// goes out with the placeholder still in it.
constexpr char PRODUCT_LINK_QUERY[] =
    "/?ep=mg&p=%prodid%&mc=CORVID_CH_NowPlaying&u1=Corvid_NowPlaying";
constexpr char MORE_GAMES_QUERY[] = "/?p=40722&mc=CORVID-CH-P1";

std::optional<SocialUser> currentUser() {
    return MTXTESSEL_GetCurrentUser();
}

// Gives the empty text both when nobody is signed in and when the user has no display name, so the
// push and template parameters always carry a USERNAME entry.
std::string ownDisplayName() {
    std::optional<SocialUser> const user = currentUser();
    return user && user->displayname ? *user->displayname : std::string();
}

// The meridian id used in the feed and owned-games requests is the user's qkmobileUserId field,
// not quarryId, which the profile, friend and block requests take. Swapping the two would compile,
// since both are optional texts.
std::optional<std::string> ownMeridianId() {
    std::optional<SocialUser> const user = currentUser();
    return user ? user->qkmobileUserId : std::nullopt;
}

// Missing ids are skipped rather than added as null, so the list may be shorter than the
// arguments, or empty when none is present. Duplicates stay: fetchProfileBatch() for the own
// profile lists the same id twice.
Value idList(std::initializer_list<std::optional<std::string>> ids) {
    Value list = Value::array();
    for (std::optional<std::string> const& id : ids) {
        if (id)
            list.append(*id);
    }
    return list;
}

// The value is copied out of each entry, since an initializer list gives only const access to its
// elements. A key given twice is set twice, in the order written.
Value dictionaryOf(std::initializer_list<std::pair<char const*, Value>> entries) {
    Value out = Value::dictionary();
    for (auto const& [key, value] : entries)
        out.set(key, value);
    return out;
}

Value ownNameAndGame() {
    return dictionaryOf(
        {{"USERNAME", ownDisplayName()}, {"GAMENAME", GetGameName().value_or(std::string())}});
}

// The feed request's inputs: every owner when none is given, global items included, no
// paging.
Value feedInputs(std::optional<std::string> const& owner, std::optional<double> since) {
    Value inputs = dictionaryOf({{"includeGlobal", true}, {"page", -1}, {"pageSize", -1}});
    // An absent owner and a present but empty one differ: only the absent one leaves the key out
    // and so asks for every owner. fetchNewsInvitesBatch() relies on this when the own id is
    // missing.
    if (owner)
        inputs.set("meridianIds", *owner);
    // The time is wrapped in Value::Date so that it is stored as a date and not as a plain number.
    // Without a time the key is left out, which asks for the whole feed.
    if (since)
        inputs.set("lastUpdateTime", Value::Date{*since});
    return inputs;
}

// The request operations that have no owning wrapper of their own.
int SBGetDiscoverableByEmail(int client) {
    int const id = GetEmailOptInStatus();
    // The underlying call takes no client, so ownership is recorded right after it returns the id.
    // The other requests in this file pass the client in the call itself.
    SBSetOwnerRequestId(client, id);
    return id;
}

int SBGetCorvidDisabledMessages(int client) {
    int const id = GetCorvidDisabledMessage();
    SBSetOwnerRequestId(client, id);
    return id;
}

// Whole days from one time to a later one on the system time zone's calendar: the calendar
// days between them, less one when the later time of day is earlier.
long wholeDaysBetween(double from, double to) {
    // Counting goes by local calendar dates and not by dividing seconds by 86400, so a 23 or 25
    // hour day at a clock change still counts as one. From Monday 22:00 to Wednesday 09:00 the
    // dates differ by 2, but 09:00 is earlier than 22:00, so the result is 1.
    time_t const a = static_cast<time_t>(from);
    time_t const b = static_cast<time_t>(to);
    std::tm ta{}, tb{};
    localtime_r(&a, &ta);
    localtime_r(&b, &tb);
    auto dayNumber = [](std::tm const& t) {
        // Days since 1970-01-01 of the civil date.
        int y = t.tm_year + 1900;
        unsigned const m = unsigned(t.tm_mon + 1);
        unsigned const d = unsigned(t.tm_mday);
        // January and February are counted with the year before, so that the year starts in March
        // and a leap day falls at its very end. The month lengths from March on then follow the
        // single formula used for doy.
        y -= m <= 2;
        // An era is 400 years, after which the Gregorian calendar repeats, and always has 146097
        // days. Subtracting 399 for negative years makes the division round down instead of
        // towards zero, which keeps yoe within 0 to 399.
        int const era = (y >= 0 ? y : y - 399) / 400;
        unsigned const yoe = unsigned(y - era * 400);
        unsigned const doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
        unsigned const doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        // The last constant moves day 0 to 1970-01-01. For that date y becomes 1969, era 4, yoe
        // 369, doy 306 and doe 135080; 4 * 146097 + 135080 is 719468, so the result is 0.
        return long(era) * 146097 + long(doe) - 719468;
    };
    long days = dayNumber(tb) - dayNumber(ta);
    auto secondOfDay = [](std::tm const& t) { return t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec; };
    // Both branches round towards zero, so a difference only counts once a full day has passed in
    // either direction. A time 20 hours ahead that falls on the next date therefore gives 0 and
    // not −1.
    if (days > 0 && secondOfDay(tb) < secondOfDay(ta))
        --days;
    else if (days < 0 && secondOfDay(tb) > secondOfDay(ta))
        ++days;
    return days;
}

// The time of day in the short style: "3:07 PM".
std::string shortTimeOfDay(double date) {
    time_t const t = static_cast<time_t>(date);
    std::tm local{};
    localtime_r(&t, &local);
    // The 12-hour clock has no hour 0: 00:05 becomes "12:05 AM", 12:05 becomes "12:05 PM" and
    // 15:07 becomes "3:07 PM". Minutes are padded to two digits, hours are not.
    int const hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d %s", hour12, local.tm_min,
                  local.tm_hour < 12 ? "AM" : "PM");
    return text;
}

void replaceAll(std::string& text, std::string_view placeholder, std::string const& value) {
    // Each search resumes behind the inserted value, so a value that itself contains the
    // placeholder is not replaced again and the loop ends. The step runs after the replacement,
    // which is why it adds the value's length and not the placeholder's. The placeholder must not
    // be empty, since an empty one matches at every position.
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

using ContactsList = std::map<std::string, std::shared_ptr<TESSEL_SocialUserSearchResult>>;

// One not-yet-member row per person of the device address book with an e-mail or else a phone
// number, keyed by it; the e-mail addresses, in the book's order. A missing or unreadable book
// reads as no people, which completes just as an empty one does.
Value readAddressBook(ContactsList& contacts) {
    contacts.clear();
    Value emails = Value::array();
    for (platform::AddressBookPerson const& person : platform::addressBookPeople()) {
        auto result = std::make_shared<TESSEL_SocialUserSearchResult>();
        result->mFriendStatus = 1;
        std::string name;
        if (!person.firstName.empty())
            name += person.firstName;
        if (!person.lastName.empty())
            name += " " + person.lastName;
        if (!name.empty())
            result->mDisplayName = name;
        if (!person.imageData.empty()) {
            // A picture that can't be decoded comes back empty and is left out; the person still
            // gets a row.
            platform::Bitmap picture =
                platform::decodeImage(person.imageData.data(), person.imageData.size());
            if (!picture.empty())
                result->setMPicture(std::make_shared<platform::Bitmap const>(std::move(picture)));
        }
        // The book leaves empty values out, so the first value of each kind is the one to use.
        if (!person.emails.empty()) {
            std::string const& email = person.emails.front();
            result->mEmail = email;
            if (name.empty())
                result->mDisplayName = email;
            // Two people sharing an address put it into the list twice, while the map keeps only
            // the later person's row. The address belongs to the person record and not to the
            // result, so it is still valid as the key when the result is moved.
            emails.append(email);
            contacts[email] = std::move(result);
        } else if (!person.phones.empty()) {
            std::string const& number = person.phones.front();
            result->mMobileNo = number;
            if (name.empty())
                result->mDisplayName = number;
            contacts[number] = std::move(result);
        }
    }
    return emails;
}

}  // namespace

// --- Single-call operations ---

void TESSEL_DataManager::fetchNewsUpdates() {
    // The call is queued before the request goes out, here and in the other operations, because a
    // completion only reaches calls that are already waiting. A result that arrives without a
    // waiting call has nothing to complete and no batch to post.
    queueBatch({"fetchNewsUpdates"}, dm_type::NEWS_UPDATES);
    requestNewsFeed();
}

void TESSEL_DataManager::requestNewsFeed() {
    std::optional<double> since;
    // A last fetch at 1000000 asks for everything since 999700. Stories inside the overlap can
    // come back a second time, so whoever merges the feed has to expect repeats.
    if (newsFeedLastUpdateDate)
        since = *newsFeedLastUpdateDate - NEWS_OVERLAP_SECONDS;
    registerRequestWithErrorCallback(SBGetUserFeeds(feedInputs(std::nullopt, since), CLIENT), 43);
    // Only the pending time is set here. The next fetch reads newsFeedLastUpdateDate, so issuing a
    // request does not by itself move the window forward, and a request that fails does not make
    // the following fetch skip the stories it would have brought.
    newsFeedLastUpdateDatePending = TrackingWallClock();
}

void TESSEL_DataManager::fetchOwnedGames() {
    queueBatch({"fetchOwnedGames"}, dm_type::OWNED_GAMES);
    // The number given with each request is the event replayed when that request fails with the
    // generic failure. The same kind of request carries the same number wherever it is issued, so
    // 176 appears again in both batches that ask for owned games; a new caller has to repeat the
    // number that belongs to its request.
    registerRequestWithErrorCallback(SBGetGamesOwned(idList({ownMeridianId()}), CLIENT), 176);
}

void TESSEL_DataManager::fetchBanner(int bannerId) {
    queueBatch({"fetchBanner:"}, dm_type::BANNER);
    registerRequestWithErrorCallback(SBGetBanner(bannerId, CLIENT), 22);
}

void TESSEL_DataManager::fetchReceivedInvites() {
    queueBatch({"fetchReceivedInvites"}, dm_type::RECEIVED_INVITES);
    registerRequestWithErrorCallback(SBGetPendingReceivedInvites(CLIENT), 172);
}

void TESSEL_DataManager::fetchSentInvites() {
    queueBatch({"fetchSentInvites"}, dm_type::SENT_INVITES);
    registerRequestWithErrorCallback(SBGetPendingSentInvites(CLIENT), 170);
}

void TESSEL_DataManager::fetchMyFriends() {
    queueBatch({"fetchMyFriends"}, dm_type::MY_FRIENDS);
    registerRequestWithErrorCallback(SBGetFriendList(false, CLIENT), 102);
}

void TESSEL_DataManager::fetchAvatarGallery() {
    queueBatch({"fetchAvatarGallery"}, dm_type::AVATAR_GALLERY);
    registerRequestWithErrorCallback(SBGetDefaultAvatarGallery(CLIENT), 220);
}

void TESSEL_DataManager::fetchProfilePrivacy() {
    queueBatch({"fetchProfilePrivacy"}, dm_type::PROFILE_PRIVACY);
    registerRequestWithErrorCallback(SBGetProfilePrivacy(CLIENT), 180);
}

void TESSEL_DataManager::fetchEmailDiscoverable() {
    queueBatch({"fetchEmailDiscoverable"}, dm_type::EMAIL_DISCOVERABLE);
    registerRequestWithErrorCallback(SBGetDiscoverableByEmail(CLIENT), 174);
}

void TESSEL_DataManager::fetchFBDiscoverable() {
    queueBatch({"fetchFBDiscoverable"}, dm_type::FACEBOOK_DISCOVERABLE);
    registerRequestWithErrorCallback(SBGetDiscoverableByFacebookStatus(CLIENT), 216);
}

void TESSEL_DataManager::fetchPostStoryPrivacySettings() {
    queueBatch({"fetchPostStoryPrivacySettings"}, dm_type::NEWS_AUTOPOST);
    registerRequestWithErrorCallback(SBGetPostStoryPrivacySettings(CLIENT), 286);
}

void TESSEL_DataManager::fetchUserProfile() {
    queueBatch({"fetchUserProfile"}, dm_type::USER_PROFILE);
    // Without a signed-in user or a quarryId the request is still sent, with an empty id, so the
    // queued call has a request that can end it.
    std::optional<SocialUser> const user = currentUser();
    std::string const quarryId = user && user->quarryId ? *user->quarryId : std::string();
    registerRequestWithErrorCallback(SBGetUserProfile(quarryId, CLIENT), 242);
}

void TESSEL_DataManager::deleteFriend(SocialUser const& friendUser) {
    queueBatch({"deleteFriend:"}, dm_type::DELETE_FRIEND);
    // The request names the friend by quarryId, while the id remembered here is qkmobileUserId.
    // There is one slot only: a second deletion overwrites the first one's id, and a friend
    // without that id empties it.
    mDeleteFriendMeridianId = friendUser.qkmobileUserId;
    registerRequestWithErrorCallback(
        SBDeleteFriend(friendUser.quarryId.value_or(std::string()), CLIENT), 204);
}

void TESSEL_DataManager::addFriend(TESSEL_SocialUserSearchResult const& result) {
    queueBatch({"addFriend:"}, dm_type::ADD_FRIEND);
    // The order of the tests decides when a result carries several ids: with both a Gmail and a
    // Facebook id the source is 2, with only the Facebook id it is 3, and with neither it is 1.
    int const source = result.mGmailId ? 2 : result.mFacebookId ? 3 : 1;
    registerRequestWithErrorCallback(
        SBInviteFriend(
            result.mQuarryId.value_or(std::string()), source, Value("corvid_push_friendadd"),
            dictionaryOf({{"USERNAME", ownDisplayName()}}),
            dictionaryOf({{"SOURCE", "Corvid"}, {"LANDING_PAGE", "qkcorvid://feeds/invites"}}),
            CLIENT),
        101);
}

void TESSEL_DataManager::acceptFriend(std::string const& inviterId) {
    queueBatch({"acceptFriend:"}, dm_type::ACCEPT_FRIEND);
    registerRequestWithErrorCallback(
        SBAcceptInvite(inviterId, Value("corvid_push_friendaccept"),
                       dictionaryOf({{"USERNAME", ownDisplayName()}}),
                       dictionaryOf({{"LANDING_PAGE", "qkcorvid://friends/myfriends"}}), CLIENT),
        200);
}

void TESSEL_DataManager::rejectFriend(std::string const& inviterId) {
    queueBatch({"rejectFriend:"}, dm_type::REJECT_FRIEND);
    LogQKServer(80058);
    registerRequestWithErrorCallback(SBDeclineInvite(inviterId, CLIENT), 202);
}

void TESSEL_DataManager::deleteStory(std::string const& storyId) {
    queueBatch({"deleteStory:"}, dm_type::STORY_DELETED);
    registerRequestWithErrorCallback(SBDeleteStory(storyId, CLIENT), 48);
}

void TESSEL_DataManager::blockUser(std::string const& quarryId) {
    queueBatch({"blockUser:"}, dm_type::USER_BLOCKED);
    registerRequestWithErrorCallback(SBBlockUser(quarryId, CLIENT), 208);
}

void TESSEL_DataManager::reportUser(std::string const& quarryId, std::string const& message) {
    queueBatch({"reportUser:withMessage:"}, dm_type::USER_REPORTED);
    registerRequestWithErrorCallback(SBReportUser(quarryId, 1, message, CLIENT), 240);
}

void TESSEL_DataManager::fbLogin() {
    queueBatch({"fbLogin"}, dm_type::FB_LOGIN);
    registerRequestWithErrorCallback(SBFBLogin(std::vector<std::string>{"offline_access"}, CLIENT),
                                     68);
}

void TESSEL_DataManager::fbLogout() {
    queueBatch({"fbLogout"}, dm_type::FB_LOGOUT);
    // The id is stored in the global because cancelAllPendingNetworkRequests() spares a running
    // logout. Unlike the sign-out in userLogout(), this request is also registered as pending, so
    // the global is what tells it apart from the requests that may be cancelled.
    sLogoutFacebookNetworkRequestId = SBFBLogout(CLIENT);
    registerRequestWithErrorCallback(sLogoutFacebookNetworkRequestId, 71);
}

void TESSEL_DataManager::inviteFacebookFriend(TESSEL_SocialUserSearchResult const& result) {
    queueBatch({"inviteFacebookFriend:"}, dm_type::FACEBOOK_INVITE);
    registerRequestWithErrorCallback(
        SBPublishStreamPostFriend(result.mFacebookId, "corvid_invite_facebook", ownNameAndGame(),
                                  CLIENT),
        144);
}

void TESSEL_DataManager::fetchLogoMessage(std::optional<std::string> const& messageName,
                                          Value const& overrideValues) {
    queueBatch({"fetchLogoMessage:overrideValues:"}, dm_type::LOGO_MESSAGE);
    // The override values only count when a message name is given; the global message takes none.
    // Both requests share one failure event, so the queued call ends the same way whichever was
    // sent.
    int const id = messageName ? SBGetLogoMessages(*messageName, overrideValues, CLIENT)
                               : SBGetGlobalLogoMessage(CLIENT);
    registerRequestWithErrorCallback(id, 168);
}

void TESSEL_DataManager::fetchTemplateMessage(std::optional<std::string> const& templateName,
                                              std::optional<Value> const& parameters) {
    queueBatch({"fetchTemplateMessage:parameters:"}, dm_type::TEMPLATE_MESSAGE);
    // Given parameters replace the default ones as a whole. A caller that passes its own
    // dictionary and still wants the display name or the game's name in the text has to include
    // USERNAME and GAMENAME itself.
    registerRequestWithErrorCallback(
        SBGetMessageTemplate(templateName, parameters ? *parameters : ownNameAndGame(), CLIENT),
        96);
}

void TESSEL_DataManager::fetchDocument(std::string const& documentName) {
    queueBatch({"fetchDocument:"}, dm_type::HTML_DOCUMENT);
    registerRequestWithErrorCallback(SBGetDocument(documentName, CLIENT), 197);
}

void TESSEL_DataManager::fetchRegistrationMessage() {
    queueBatch({"fetchRegistrationMessage"}, dm_type::REGISTRATION_MSG);
    // The request takes the message ids as one comma-separated text, here "10,11".
    registerRequestWithErrorCallback(
        SBGetRegistrationMessages(std::to_string(10) + "," + std::to_string(11), CLIENT), 234);
}

void TESSEL_DataManager::fetchCorvidDisabledMessage() {
    queueBatch({"fetchCorvidDisabledMessage"}, dm_type::CORVID_DISABLED_MSG);
    registerRequestWithErrorCallback(SBGetCorvidDisabledMessages(CLIENT), 292);
}

void TESSEL_DataManager::userLogout() {
    queueBatch({"userLogout"}, dm_type::USER_LOGOUT);
    resetUpdateDates();
    LogQKServer(80054, 15, std::string("Manual"), 15, std::string());
    // The id goes into the global and only the failure event is registered, not the request as
    // pending. Registering it with registerRequestWithErrorCallback() like the others would put it
    // among the requests that are cancelled when a screen is left.
    sLogoutNetworkRequestId = SBLogOut(false, CLIENT);
    // A transport failure replays as the sign-out's own failure, which completes the call.
    registerFailureEvent(sLogoutNetworkRequestId, MTXEvent::LogOutFailed);
}

void TESSEL_DataManager::saveProfileSettings(int32_t kind, Value const& values) {
    queueBatch({"saveProfileSettings:values:"}, dm_type::SAVE_SETTINGS);
    // The profile the edits also go to; the settings screens only save with one shown.
    IdentityUserProfile shown;
    // The copy is a base for the profile requests below: each edit sends the fields it doesn't
    // change along with the one it does. Without a profile these fields stay unset.
    if (mMyProfile && mMyProfile->profile)
        shown = *mMyProfile->profile;
    // Each kind's change to the own profile waits for the server's yes.
    setting_saves::drop();
    // A change is held together with the request ids that must succeed before it is applied. An
    // earlier save still waiting has just been dropped, so its answer no longer alters the
    // profile, though its data call is completed as usual.
    auto afterSave = [](std::function<void(TESSEL_MyProfile&)> apply, std::set<int> waiting) {
        setting_saves::hold(std::move(waiting), std::move(apply));
    };
    // The edited profile is captured by value because the held change runs after this function has
    // returned. The reference captures of keepShown itself are fine only because it is called and
    // discarded within this function.
    auto keepShown = [&](IdentityUserProfile const& edited, int requestId) {
        afterSave([edited](TESSEL_MyProfile& profile) { profile.setProfile(edited); }, {requestId});
    };
    switch (kind) {
        case 0: {
            std::optional<std::string> password = sdk::replyText(values, "password");
            registerRequestWithErrorCallback(
                SBChangePassword(password.value_or(std::string()), CLIENT), 195);
            // The typed text goes no further than the request.
            if (password)
                std::fill(password->begin(), password->end(), '\0');
            break;
        }
        case 1: {
            // The avatar travels as a keyed archive, opened for the IdentityAvatar class alone. If
            // the key is missing or the archive can't be opened or decoded, the default record is
            // used, and its avatarId is what the request sends.
            Value const* coded = values.find("avatar");
            std::optional<platform::KeyedDecoder> const decoder =
                coded ? platform::KeyedDecoder::open(*coded, {IdentityAvatar::kClassName})
                      : std::nullopt;
            std::optional<IdentityAvatar> const avatar =
                decoder ? IdentityAvatar::initWithCoder(*decoder) : std::nullopt;
            IdentityAvatar const chosen = avatar.value_or(IdentityAvatar{});
            int const requestId = SBSetUserAvatar(chosen.avatarId, CLIENT);
            registerRequestWithErrorCallback(requestId, 238);
            afterSave([chosen](TESSEL_MyProfile& profile) { profile.avatar = chosen; },
                      {requestId});
            break;
        }
        case 2: {
            // Two records are built: "edited" is what the server gets, "kept" is the full shown
            // profile with the new names on top, so that fields outside the request survive once
            // it is applied. A missing first name stays unset in the request and leaves the shown
            // one in place, while the last name is overwritten in both records whether or not its
            // key is present.
            IdentityUserProfile edited;
            if (Value const* first = values.find("firstnameType"))
                edited.first_name = first->toText();
            edited.last_name = values.find("lastnameType") ? values.find("lastnameType")->toText()
                                                           : std::optional<std::string>("");
            edited.mobileNumber = shown.mobileNumber;
            edited.gender = shown.gender;
            IdentityUserProfile kept = shown;
            if (edited.first_name)
                kept.first_name = edited.first_name;
            kept.last_name = edited.last_name;
            int const requestId = SBChangeUserProfile(edited, CLIENT);
            registerRequestWithErrorCallback(requestId, 244);
            keepShown(kept, requestId);
            break;
        }
        case 3:
            registerRequestWithErrorCallback(SBChangeUserProfile(IdentityUserProfile{}, CLIENT),
                                             244);
            break;
        case 4: {
            IdentityUserProfile edited;
            // Any value but 0 is sent as 1, so a 2 from the screen becomes 1, and the same reduced
            // number is stored in the profile.
            edited.gender = sdk::replyInt(values, "gender") != 0 ? 1 : 0;
            edited.mobileNumber = shown.mobileNumber;
            edited.first_name = shown.first_name;
            edited.last_name = shown.last_name;
            IdentityUserProfile kept = shown;
            kept.gender = edited.gender;
            int const requestId = SBChangeUserProfile(edited, CLIENT);
            registerRequestWithErrorCallback(requestId, 244);
            keepShown(kept, requestId);
            break;
        }
        case 6: {
            bool const discoverable = sdk::replyBool(values, "emailDiscoverable");
            int const requestId = SBChangeDiscoverableByEmail(discoverable, CLIENT);
            registerRequestWithErrorCallback(requestId, 226);
            afterSave([discoverable](
                          TESSEL_MyProfile& profile) { profile.emailDiscoverable = discoverable; },
                      {requestId});
            break;
        }
        case 7: {
            IdentityUserProfile edited;
            // Without a "mobile" entry the number stays unset in the request, and the line that
            // copies it to the kept profile then clears the shown number as well once the save
            // succeeds.
            if (Value const* mobile = values.find("mobile"))
                edited.mobileNumber = mobile->toText();
            edited.first_name = shown.first_name;
            edited.last_name = shown.last_name;
            edited.gender = shown.gender;
            IdentityUserProfile kept = shown;
            kept.mobileNumber = edited.mobileNumber;
            int const requestId = SBChangeUserProfile(edited, CLIENT);
            registerRequestWithErrorCallback(requestId, 244);
            keepShown(kept, requestId);
            break;
        }
        case 8: {
            int const privacy = sdk::replyInt(values, "privacy");
            // Both requests get the translated value and the profile gets the screen's own one. A
            // privacy of 2 sends 1 to the server twice and stores 2; a privacy of 0 sends 4 and
            // stores 0, which is also what translatePrivacyFromDataLayer() gives back for 4.
            int const audience = translatePrivacyToDataLayer(privacy != 0);
            int const setId = SBSetProfilePrivacy(audience, CLIENT);
            registerRequestWithErrorCallback(setId, 258);
            int const visibilityId = SBChangeEmailVisibility(audience, CLIENT);
            registerRequestWithErrorCallback(visibilityId, 228);
            // The call completes once both have answered.
            m_privacySave = PrivacySave{{setId, visibilityId}, std::nullopt, Value::array()};
            // The same two ids are held twice for different ends: m_privacySave decides when the
            // data call completes and with what result, while this entry decides whether the
            // profile changes. It changes only if both requests succeed.
            afterSave([privacy](TESSEL_MyProfile& profile) { profile.setPrivacy(privacy); },
                      {setId, visibilityId});
            break;
        }
        case 9: {
            int const status = sdk::replyInt(values, "fbDiscoverable");
            // The server gets a yes or no, true for 2 alone, whereas the profile keeps the status
            // number as the screen gave it.
            int const requestId = SBChangeDiscoverableByFacebookStatus(status == 2, CLIENT);
            registerRequestWithErrorCallback(requestId, 218);
            afterSave(
                [status](TESSEL_MyProfile& profile) { profile.facebookDiscoverable = status; },
                {requestId});
            break;
        }
        case 12: {
            // The request passes the three entries on unchanged, with an empty Value for a missing
            // one, under the server's names. The flags read below are a separate boolean reading
            // of the same entries, used only for the profile.
            Value scores = values.find("scoresPosting") ? *values.find("scoresPosting") : Value();
            Value achievements =
                values.find("achievementsPosting") ? *values.find("achievementsPosting") : Value();
            Value gamesPlayed =
                values.find("gamesPlayedPosting") ? *values.find("gamesPlayedPosting") : Value();
            bool const scoresOn = sdk::replyBool(values, "scoresPosting");
            bool const achievementsOn = sdk::replyBool(values, "achievementsPosting");
            bool const gamesPlayedOn = sdk::replyBool(values, "gamesPlayedPosting");
            int const requestId =
                SBChangePostStoryPrivacySettings(dictionaryOf({{"corvid_score", scores},
                                                               {"corvid_achievement", achievements},
                                                               {"corvid_gameplay", gamesPlayed}}),
                                                 CLIENT);
            registerRequestWithErrorCallback(requestId, 288);
            afterSave(
                [=](TESSEL_MyProfile& profile) {
                    profile.scoresNewsEnabled = scoresOn;
                    profile.achievementsNewsEnabled = achievementsOn;
                    profile.gamesPlayedNewsEnabled = gamesPlayedOn;
                },
                {requestId});
            break;
        }
        default:
            break;
    }
}

namespace setting_saves {
namespace {

struct Held {
    std::set<int> waiting;
    std::function<void(TESSEL_MyProfile&)> change;
};

// There is a single slot for the whole program, kept outside the data manager. hold() overwrites
// what is in it, so at most one save can be waiting to change the profile.
std::optional<Held>& held() {
    static std::optional<Held> s_held;
    return s_held;
}

}  // namespace

void hold(std::set<int> requestIds, std::function<void(TESSEL_MyProfile&)> change) {
    held() = Held{std::move(requestIds), std::move(change)};
}

void answered(TESSEL_DataManager& manager, int requestId, bool failed) {
    std::optional<Held>& save = held();
    // An id that isn't held is ignored, so this can be called for any finished request. That also
    // covers the second answer of a two-request save whose first one failed: the slot is already
    // empty by then.
    if (!save || save->waiting.count(requestId) == 0)
        return;
    if (failed) {
        save.reset();
        return;
    }
    save->waiting.erase(requestId);
    if (!save->waiting.empty())
        return;
    // The entry is moved out and the slot emptied before the change runs, so the change finds no
    // save in progress and anything it holds anew is not wiped afterwards. The change goes to the
    // profile present at this moment; without one it is discarded.
    Held const done = std::move(*save);
    save.reset();
    if (manager.mMyProfile)
        done.change(*manager.mMyProfile);
}

void drop() {
    held().reset();
}

}  // namespace setting_saves

bool TESSEL_DataManager::privacySaveAnswered(int requestId, bool failed, Value result) {
    // Erasing the id doubles as the membership test: 0 erased means the request is not part of a
    // privacy save, or has already answered, and the caller completes the call itself.
    if (!m_privacySave || m_privacySave->waiting.erase(requestId) == 0)
        return false;
    // Only the first failure is kept. If request 7 fails and 8 then succeeds, the first answer
    // stores 7's result and returns true with 8 still waiting; the second empties the set and
    // completes the call with 7's failure.
    if (failed && !m_privacySave->failure)
        m_privacySave->failure = std::move(result);
    if (!m_privacySave->waiting.empty())
        return true;
    // The member is cleared before the completion because that may post the batch's notification
    // at once. An observer that starts another privacy save from there sets the member anew, and
    // clearing it afterwards would lose that save.
    PrivacySave const done = std::move(*m_privacySave);
    m_privacySave.reset();
    handleDataLayerCallCompleted(DL_SAVE_SETTIGNS_RETRIEVED,
                                 done.failure ? *done.failure : done.success);
    return true;
}

// --- Batch operations ---

void TESSEL_DataManager::fetchNewsUpdatesBatch() {
    queueBatch({"fetchNewsUpdates", "fetchOwnedGames"}, dm_type::NEWS_UPDATES_DATA);
    requestNewsFeed();
    registerRequestWithErrorCallback(SBGetGamesOwned(idList({ownMeridianId()}), CLIENT), 176);
}

void TESSEL_DataManager::fetchNewsChallenges() {
    queueBatch({"fetchNewsChallenges", "fetchMyFriends"}, dm_type::NEWS_CHALLENGES);
    // The requests go out in a different order from the queued calls. That does no harm, since a
    // completion finds its call by function name and the batch posts only when both are complete.
    registerRequestWithErrorCallback(SBGetFriendList(true, CLIENT), 102);
    registerRequestWithErrorCallback(
        SBGetChallenges(feedInputs(std::nullopt, std::nullopt), CLIENT), 156);
}

void TESSEL_DataManager::fetchNewsInvitesBatch(bool badgesOnly) {
    // The flag is a member because the request's answer is handled after this function has
    // returned. It describes the latest call only, so a second batch started before the first has
    // ended changes it for both.
    mBadgesOnlyRequest = badgesOnly;
    queueBatch({"fetchNewsChallenges", "fetchReceivedInvites", "fetchMyFriends"},
               dm_type::NEWS_INVITES_DATA);
    registerRequestWithErrorCallback(SBGetPendingReceivedInvites(CLIENT), 172);
    registerRequestWithErrorCallback(SBGetFriendList(!badgesOnly, CLIENT), 102);
    // The owner is always passed here, even when there is no own id. Passing nothing instead would
    // leave the key out and ask for the challenges of every owner.
    registerRequestWithErrorCallback(
        SBGetChallenges(feedInputs(ownMeridianId().value_or(std::string()), std::nullopt), CLIENT),
        156);
}

void TESSEL_DataManager::fetchMyFriendsBatch() {
    queueBatch({"fetchMyFriends", "fetchSentInvites"}, dm_type::MY_FRIENDS_DATA);
    // A friend-list answer completes every waiting fetchMyFriends call, including those of other
    // batches. A search started at the same time therefore shares whichever friend list arrives
    // first.
    registerRequestWithErrorCallback(SBGetFriendList(false, CLIENT), 102);
    registerRequestWithErrorCallback(SBGetPendingSentInvites(CLIENT), 170);
}

void TESSEL_DataManager::fetchProfileBatch(SocialUser const& user) {
    queueCall("fetchUserProfile", dm_type::PROFILE_DATA);
    queueCall("fetchOwnedGames", dm_type::PROFILE_DATA);
    std::optional<std::string> const own = ownMeridianId();
    // The own id must be present before the two are compared: two missing ids are equal as
    // optionals, and a signed-out viewer would then get the own-profile calls for any user without
    // an id.
    if (own && own == user.qkmobileUserId) {
        for (char const* function :
             {"fetchAvatarGallery", "fetchProfilePrivacy", "fetchEmailDiscoverable",
              "fetchFBDiscoverable", "fetchPostStoryPrivacySettings"})
            queueCall(function, dm_type::PROFILE_DATA);
        registerRequestWithErrorCallback(SBGetDefaultAvatarGallery(CLIENT), 220);
        registerRequestWithErrorCallback(SBGetProfilePrivacy(CLIENT), 180);
        registerRequestWithErrorCallback(SBGetDiscoverableByEmail(CLIENT), 174);
        registerRequestWithErrorCallback(SBGetDiscoverableByFacebookStatus(CLIENT), 216);
        registerRequestWithErrorCallback(SBGetPostStoryPrivacySettings(CLIENT), 286);
    }
    // The counter advances after the last queueCall() and before setUser(). The calls above thus
    // share one batch id, and the avatar request setUser() may send belongs to no batch, so the
    // notification does not wait for it.
    advanceBatchCounter();
    setUser(user);
    registerRequestWithErrorCallback(
        SBGetUserProfile(user.quarryId.value_or(std::string()), CLIENT), 242);
    registerRequestWithErrorCallback(SBGetGamesOwned(idList({user.qkmobileUserId, own}), CLIENT),
                                     176);
}

void TESSEL_DataManager::fetchSearchFriendsResult(int32_t kind, Value const& parameters) {
    contactsList.clear();
    queueCall("fetchSearchFriendsResult:parameters:", dm_type::FRIENDS_SEARCH);
    // Signed in, the batch has three calls and posts only when the friends, the sent invites and
    // the search are all complete. Signed out it has the search alone and posts as soon as that
    // ends.
    if (SBIsLoggedIn()) {
        queueCall("fetchMyFriends", dm_type::FRIENDS_SEARCH);
        queueCall("fetchSentInvites", dm_type::FRIENDS_SEARCH);
        registerRequestWithErrorCallback(SBGetFriendList(true, CLIENT), 102);
        registerRequestWithErrorCallback(SBGetPendingSentInvites(CLIENT), 170);
    }
    // This has to come before the switch, because the address-book case can complete the batch
    // right there. An observer that starts a new operation from the notification would otherwise
    // queue into the batch id that was just used.
    advanceBatchCounter();
    switch (kind) {
        case 0: {
            Value const emails = readAddressBook(contactsList);
            // With at least one address the server is asked, and the rows wait in contactsList.
            // People known only by phone number are in that map but not in the request.
            if (emails.asArray() && !emails.asArray()->empty()) {
                registerRequestWithErrorCallback(SBSearchUsersByEmail(emails, CLIENT), 230);
                break;
            }
            // Reached when no person has an e-mail address, so no request is needed. The rows left
            // are those keyed by phone number, in the map's sorted order and not the book's; an
            // empty book gives an empty list and still completes the search.
            Value notInTessel = Value::array();
            for (auto const& [key, contact] : contactsList)
                notInTessel.append(contact->encodeWithCoder().object());
            handleDataLayerCallCompleted(DL_FRIENDS_SEARCH_RETRIEVED,
                                         dictionaryOf({{"resultInTessel", Value::array()},
                                                       {"resultNotInTessel", notInTessel}}));
            break;
        }
        case 1: {
            std::string const name = sdk::replyText(parameters, "username").value_or(std::string());
            if (name.find('@') != std::string::npos)
                registerRequestWithErrorCallback(SBSearchUsersByEmail(idList({name}), CLIENT), 230);
            else
                registerRequestWithErrorCallback(SBSearchUser(name, 1, CLIENT), 192);
            break;
        }
        case 2:
            if (SBIsFBLoggedIn()) {
                registerRequestWithErrorCallback(SBGetFacebookFriends(CLIENT), 79);
            } else {
                // The id is remembered so that searchSignInEnded() can tell this sign-in from one
                // started by fbLogin(), which uses the same request and the same failure event.
                // The search call stays open during the sign-in.
                m_searchSignInRequestId =
                    SBFBLogin(std::vector<std::string>{"offline_access"}, CLIENT);
                registerRequestWithErrorCallback(m_searchSignInRequestId, 68);
            }
            break;
        case 3:
            // The password goes straight to the request; nothing here keeps or logs it.
            registerRequestWithErrorCallback(
                SBGetGoogleContacts(sdk::replyText(parameters, "username").value_or(std::string()),
                                    sdk::replyText(parameters, "password").value_or(std::string()),
                                    CLIENT),
                232);
            break;
        default:
            break;
    }
}

bool TESSEL_DataManager::searchSignInEnded(int requestId, bool succeeded) {
    // The test for −1 keeps a request id of −1 from matching while no search sign-in runs.
    if (m_searchSignInRequestId == -1 || requestId != m_searchSignInRequestId)
        return false;
    // Cleared before going on, since request ids are reused and a later request with the same
    // number must not be taken for the sign-in. On success the search call simply stays open until
    // the friends request ends it; on failure it completes here, and a signed-in batch still waits
    // for its other two calls.
    m_searchSignInRequestId = -1;
    if (succeeded)
        registerRequestWithErrorCallback(SBGetFacebookFriends(CLIENT), 79);
    else
        handleDataLayerCallCompleted(DL_FRIENDS_SEARCH_RETRIEVED, Value::dictionary());
    return true;
}

// --- Profile helpers ---

void TESSEL_DataManager::setUser(SocialUser const& user) {
    // The profile object is replaced and not updated, so a screen still holding the old shared
    // pointer keeps seeing the previous user. The avatar is looked up by quarryId; if that is
    // missing, the request goes out with an empty list.
    mMyProfile = std::make_shared<TESSEL_MyProfile>(user);
    if (!mMyProfile->avatar)
        registerRequestWithErrorCallback(
            SBGetAvatarsByUserIds(idList({mMyProfile->quarryId}), CLIENT), 109);
}

void TESSEL_DataManager::setProfileData(IdentityUserProfile const& profile) {
    // With no profile shown the data is dropped and not kept for a later setUser().
    if (mMyProfile)
        mMyProfile->setProfile(profile);
}

void TESSEL_DataManager::setUserAvatar(IdentityAvatar const& avatar) {
    if (mMyProfile)
        mMyProfile->avatar = avatar;
}

// --- Immediate look-ups ---

bool TESSEL_DataManager::isUserLoggedIn() {
    return SBIsLoggedIn();
}
bool TESSEL_DataManager::isFBLoggedIn() {
    return SBIsFBLoggedIn();
}
int TESSEL_DataManager::fetchNewsInvitesBadgeCount() {
    return SBGetTesselBadgesCount();
}
void TESSEL_DataManager::resetNewsInvitesBadgeCount() {
    SBResetTesselBadgesCount();
}
int TESSEL_DataManager::getChallengesBadgeCount() {
    return SBGetChallengesBadgeCount();
}
void TESSEL_DataManager::setChallengesBadgeCount(int count) {
    SBSetChallengesBadgeCount(count);
}

std::optional<SocialUser> TESSEL_DataManager::getUserImmediateByQuarryId(
    std::optional<std::string> const& quarryId) {
    return GetUserImmediateByQuarryId(quarryId);
}

std::optional<std::string> TESSEL_DataManager::gameName() {
    return GetGameName();
}
std::string TESSEL_DataManager::getCurrentLanguage() {
    return GetLanguage();
}

// --- Formatting helpers ---

std::string TESSEL_DataManager::getFullnameString(SocialUser const* user) {
    if (!user)
        return std::string();
    // The space is added only when both names are present, so a single name comes back without a
    // stray blank. A null user and a user with neither name both give the empty text.
    if (user->first_name && user->last_name)
        return *user->first_name + " " + *user->last_name;
    return user->first_name ? *user->first_name : user->last_name.value_or(std::string());
}

std::string TESSEL_DataManager::getLastLoginString(std::optional<double> date) const {
    if (!date)
        return std::string();
    long const days = wholeDaysBetween(*date, TrackingWallClock());
    if (days < 0)
        return std::string();
    std::string text;
    // The bands follow each other without gaps: 0, 1, 2 to 6, 7 to 13, 14 to 27, 28 to 59, then 60
    // and more. The singular wordings have no number to fill in, and the limits keep the plural
    // ones at 2 or above.
    if (days == 0) {
        text = textForKey(TESSEL_STRING_TODAY_WITH_DATE_STR);
        replaceAll(text, "%DATE%", shortTimeOfDay(*date));
    } else if (days == 1) {
        text = textForKey(TESSEL_STRING_ONE_DAY_AGO_STR);
    } else if (days <= 6) {
        text = textForKey(TESSEL_STRING_DAYS_AGO_STR);
        replaceAll(text, "%DAYS%", std::to_string(days));
    } else if (days <= 13) {
        text = textForKey(TESSEL_STRING_ONE_WEEK_AGO_STR);
    } else if (days <= 27) {
        text = textForKey(TESSEL_STRING_WEEKS_AGO_STR);
        // Integer division gives whole weeks: 14 to 20 days read as 2 and 21 to 27 as 3.
        replaceAll(text, "%WEEKS%", std::to_string(days / 7));
    } else if (days <= 59) {
        text = textForKey(TESSEL_STRING_ONE_MONTH_AGO_STR);
    } else {
        text = textForKey(TESSEL_STRING_MONTHS_AGO_STR);
        // A month counts as 30 days here, so 60 to 89 days read as 2 months and 90 as 3. There is
        // no wording for years: 400 days read as 13 months.
        replaceAll(text, "%MONTHS%", std::to_string(days / 30));
    }
    return text;
}

int TESSEL_DataManager::getGameActionType(int sellId, int productId, int context) {
    // A game that can be launched here is decided in this block alone, so ownership is never
    // looked at for it. Outside context 0 a challengeable game gives 2, even if it is the running
    // app; otherwise the running app gives 0 and any other 1. Missing game info counts as not
    // challengeable.
    if (SBIsAppLaunchableOnDevice(sellId, productId)) {
        std::optional<GameInfo> const info = SBGetGameInfoImmediate(sellId);
        if (context != 0 && info && info->m_isChallengeable)
            return 2;
        return IsCurrentApp(sellId, productId) ? 0 : 1;
    }
    if (context == 0)
        return 0;
    std::optional<SocialUser> const user = currentUser();
    // Only an answer of exactly 2 from ownsSellId() avoids the 4; nobody signed in also leads to
    // 4. For a game that passes, context 1 gives 0 and any other context that reaches this point
    // gives 3.
    if (!user || user->ownsSellId(sellId) != 2)
        return 4;
    return context != 1 ? 3 : 0;
}

std::string TESSEL_DataManager::getProductLink(int productId) const {
    std::string link = moreGamesHost() + PRODUCT_LINK_QUERY;
    replaceAll(link, "%prodid%", std::to_string(productId));
    return link;
}

std::string TESSEL_DataManager::getMoreGamesLink() const {
    return moreGamesHost() + MORE_GAMES_QUERY;
}

std::string TESSEL_DataManager::textForKey(int keyIndex) const {
    // An unset std::function tests as false, and calling one would throw, so the check must stay
    // ahead of the call. Setting an empty lookup brings back the string manager's texts.
    if (m_textLookup)
        return m_textLookup(keyIndex);
    return TESSEL_StringManager::getSharedInstance()->getStringWithKey(keyIndex);
}

std::string TESSEL_DataManager::moreGamesHost() const {
    // Looked up again for every link, so a host set or removed at run time takes effect with the
    // next link built.
    if (m_moreGamesHost)
        return *m_moreGamesHost;
    return BundleServerBase("MoreGamesHost").value_or(DEFAULT_MORE_GAMES_HOST);
}

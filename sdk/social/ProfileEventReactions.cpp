// The own profile's reactions: its settings read and saved, the avatar gallery, the legal
// documents, and the registration and service-disabled messages. A success without usable
// data completes its call as its failure does, so that the batch still posts.
#include "sdk/social/EventReactions.h"

#include "platform/foundation/Json.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreTracking.h"
#include "sdk/core/MessageRecords.h"
#include "sdk/core/RecordCoding.h"
#include "sdk/requests/ChainInputs.h"
#include "sdk/social/SettingSaves.h"
#include "sdk/social/TESSEL_DataManager.h"

#include <optional>
#include <string>

namespace event_reactions {

namespace {

using platform::Value;

// The message type the registration screen shows.
constexpr int REGISTRATION_MESSAGE_TYPE = 10;
// Both outcomes of the fetch send this event: an answer sends the last message's id or "-1", a
// failure sends an empty text.
constexpr int REGISTRATION_MESSAGE_TRACKING_EVENT = 80032;

// The list under the key; null when there is none or the value is no list.
Value::Array const* listAt(MTX_Payload const& data, char const* key) {
    Value const* list = data.find(key);
    return list ? list->asArray() : nullptr;
}

// A reply scalar as the log shows it.
std::string shown(MTX_Payload const& data, char const* key) {
    return sdk::replyScalarText(data, key).value_or("(null)");
}

// The own profile as a result: its keyed object, or the empty map while none is loaded.
Value profileResult(TESSEL_DataManager const& manager) {
    return manager.mMyProfile ? manager.mMyProfile->encodeWithCoder().object() : emptyMap();
}

// The four answers of one privacy save: success or failure of the privacy request and of the email
// visibility request. An answer listed here goes through privacySaveAnswered before it may
// complete the call.
bool isPrivacySaveAnswer(int eventId) {
    return eventId == MTXEvent::ProfilePrivacySet || eventId == MTXEvent::ProfilePrivacySetFailed ||
           eventId == MTXEvent::EmailVisibilityChanged ||
           eventId == MTXEvent::EmailVisibilityChangeFailed;
}

// Saving privacy sends two requests, whose answers complete the call together.
void settingSaveAnswered(TESSEL_DataManager& manager, int eventId, int requestId, bool failed,
                         Value result) {
    // The save is reported as answered before the privacy check, so each half of a privacy save is
    // reported too, even when the check below returns early.
    setting_saves::answered(manager, requestId, failed);
    // A true result means that the manager has dealt with this answer, so completing here as well
    // would complete the save a second time. The result is moved only further down, because a
    // false result still needs it.
    if (isPrivacySaveAnswer(eventId) && manager.privacySaveAnswered(requestId, failed, result))
        return;
    // Reached by the single-request settings, and by a privacy answer for which
    // privacySaveAnswered returned false.
    manager.handleDataLayerCallCompleted(DL_SAVE_SETTIGNS_RETRIEVED, std::move(result));
}

// Builds the failure list that the listeners get: an errorCode of 5 gives [5], and a payload
// without the key gives the empty list. A success sends an empty list as well, so the list alone
// does not tell a failure without a code from a success.
void settingSaveFailed(TESSEL_DataManager& manager, int eventId, int requestId,
                       MTX_Payload const& data) {
    // Through the log's masking, though no failed setting's answer carries the password.
    sdk::PRINT_LOG("Results: %s",
                   sdk::MaskSecrets(platform::writeJson(data).value_or("(null)")).c_str());
    Value result = emptyList();
    if (Value const* code = data.find("errorCode"))
        result.append(*code);
    settingSaveAnswered(manager, eventId, requestId, true, std::move(result));
}

// Terms or privacy text by the first part of the version ("webterms/US/en").
void documentReady(TESSEL_DataManager& manager, MTX_Payload const& data) {
    // Without content the stored terms and privacy texts stay as they were, and the call completes
    // with the empty text.
    std::optional<std::string> const content = sdk::replyText(data, "content");
    if (!content) {
        manager.handleDataLayerCallCompleted(DL_FETCH_HTML_DOCUMENT, Value(std::string()));
        return;
    }
    // The version only decides where the text is kept. A reply without a version, or with an
    // unknown first part, is stored nowhere but still reaches the listeners through the call at
    // the end.
    if (std::optional<std::string> const version = sdk::replyText(data, "version")) {
        // "webterms/US/en" gives "webterms". Without a slash, find returns npos and substr takes
        // the whole version, so a plain "webprivacy" is recognised too.
        std::string const kind = version->substr(0, version->find('/'));
        if (kind == "termsandconditions" || kind == "webterms")
            manager.mTOSText = content;
        else if (kind == "webprivacy")
            manager.mPrivacyText = content;
    }
    manager.handleDataLayerCallCompleted(DL_FETCH_HTML_DOCUMENT, Value(*content));
}

// Each message for the registration screen completes the call; the last one's id is tracked
// ("-1" for none).
void registrationMessagesReady(TESSEL_DataManager& manager, MTX_Payload const& data) {
    // Null when the key is absent or holds no list. The log then shows a count of 0, the loop is
    // skipped, and the call completes with the empty text.
    Value::Array const* records = listAt(data, "registrationMessagesData");
    sdk::PRINT_LOG("Event_GetRegistrationMessagesDone, resultCode(%s)",
                   shown(data, "resultCode").c_str());
    sdk::PRINT_LOG("Event_GetRegistrationMessagesDone, messageArray(%d)",
                   records ? static_cast<int>(records->size()) : 0);
    // Optional rather than a starting number, so that a message whose id is 0 still counts as
    // found.
    std::optional<int> lastMessageId;
    if (records) {
        // Two matching messages with ids 4 and 7 complete the call twice, in list order, and "7"
        // is tracked. Records that cannot be decoded or are of another type are passed over and do
        // not change the tracked id.
        for (Value const& coded : *records) {
            std::optional<RegistrationMessage> const message =
                archivedRecord<RegistrationMessage>(coded);
            if (!message || message->m_type != REGISTRATION_MESSAGE_TYPE)
                continue;
            // A matching message without text completes with the empty text and still counts as
            // found, so the fallback after the loop does not run for it.
            manager.handleDataLayerCallCompleted(DL_FETCH_REGISTRATION_MSG,
                                                 Value(message->m_message.value_or("")));
            lastMessageId = message->m_messageId;
        }
    }
    // Without a message the call still completes, as a failed fetch does.
    if (!lastMessageId)
        manager.handleDataLayerCallCompleted(DL_FETCH_REGISTRATION_MSG, Value(std::string()));
    LogQKServer(REGISTRATION_MESSAGE_TRACKING_EVENT, 18,
                lastMessageId ? std::to_string(*lastMessageId) : std::string("-1"), 15,
                std::nullopt);
}

// Completes with the same empty text as an answer without messages. The code is read from
// "errorCode" here, where the successful answer has "resultCode".
void registrationMessagesFailed(TESSEL_DataManager& manager, MTX_Payload const& data) {
    sdk::PRINT_LOG("GetRegistrationMessagesError, resultCode(%s)",
                   shown(data, "errorCode").c_str());
    LogQKServer(REGISTRATION_MESSAGE_TRACKING_EVENT, 18, std::string(), 15, std::nullopt);
    manager.handleDataLayerCallCompleted(DL_FETCH_REGISTRATION_MSG, Value(std::string()));
}

// The first message's text; the empty text, as on failure, without one.
void serviceDisabledMessageReady(TESSEL_DataManager& manager, MTX_Payload const& data) {
    Value::Array const* records = listAt(data, "registrationMessagesData");
    // Only the first record is looked at, and its type is not compared, unlike in
    // registrationMessagesReady. An empty list must be caught before front(), which is undefined
    // on one.
    std::optional<RegistrationMessage> const message =
        records && !records->empty() ? archivedRecord<RegistrationMessage>(records->front())
                                     : std::nullopt;
    std::string text = message ? message->m_message.value_or("") : std::string();
    manager.handleDataLayerCallCompleted(DL_FETCH_CORVID_DISABLED_MSG, Value(std::move(text)));
}

// The manager keeps the decoded gallery, while the listeners get the coded value as it arrived. A
// gallery that is absent or cannot be decoded leaves the manager's earlier one in place.
void galleryReady(TESSEL_DataManager& manager, MTX_Payload const& data) {
    Value const* coded = data.find("gallery");
    std::optional<IdentityAvatarGallery> gallery =
        coded ? archivedRecord<IdentityAvatarGallery>(*coded) : std::nullopt;
    if (!gallery) {
        manager.handleDataLayerCallCompleted(DL_AVATAR_GALLERY_RETRIEVED, emptyList());
        return;
    }
    // Stored before the call completes, so a listener that reads the manager's gallery finds the
    // new one.
    manager.avatarGallery = std::move(gallery);
    // The pointer cannot be null here: a gallery is decoded only when the key was found.
    manager.handleDataLayerCallCompleted(DL_AVATAR_GALLERY_RETRIEVED, *coded);
}

// The first user's profile record goes into the loaded profile.
void profileReady(TESSEL_DataManager& manager, MTX_Payload const& data) {
    // With no list, an empty list, or a first user without a profile, nothing is written, and the
    // call completes with the profile as it already stood.
    Value::Array const* users = listAt(data, "userInfo");
    if (users && !users->empty()) {
        std::optional<SocialUser> const first = SocialUser::fromArchive(users->front());
        if (first && first->profile)
            manager.setProfileData(*first->profile);
    }
    manager.handleDataLayerCallCompleted(DL_USER_PROFILE_RETRIEVED, profileResult(manager));
}

// Turns the reply's text into the profile's number: 2 for "EVERYONE", 1 for "NO_ONE", and 0 for
// another text or none. The 0 is also what a failed status request writes.
int facebookDiscoverability(MTX_Payload const& data) {
    std::optional<std::string> const optin = sdk::replyText(data, "facebookOptin");
    if (optin == "EVERYONE")
        return 2;
    if (optin == "NO_ONE")
        return 1;
    return 0;
}

}  // namespace

// Returns true when the event belongs to this group, whether or not its data was usable, and false
// otherwise. QKMTX_EventHandler asks this group last and stops at the first true. A generic
// failure comes back here as the registered failure event with a default-built payload, so the
// failure cases must work without data.
bool reactToProfileEvent(TESSEL_DataManager& manager, int eventId, int requestId,
                         MTX_Payload const& data) {
    using namespace MTXEvent;
    // Null while no profile is loaded, so each case tests it before writing. The cases write to
    // the profile before they complete their call, so that listeners already read the new values.
    TESSEL_MyProfile* const profile = manager.mMyProfile.get();
    // Guards the cases that would otherwise write values taken from a payload that is no
    // dictionary over the settings already shown.
    bool const hasData = data.asDictionary() != nullptr;
    switch (eventId) {
        case EmailOptInStatus: {
            // The flag sits one level down, in the "status" dictionary. If that is absent or no
            // dictionary, the profile keeps its value.
            Value const* status = data.find("status");
            if (profile && status && status->asDictionary())
                profile->emailDiscoverable = sdk::replyBool(*status, "discoverableByEmail");
            manager.handleDataLayerCallCompleted(DL_EMAIL_DISCOVERABLE_RETRIEVED, emptyList());
            return true;
        }
        // The profile is not touched: the last known setting stays shown, and the listeners only
        // learn that the call has ended.
        case EmailOptInStatusFailed:
            manager.handleDataLayerCallCompleted(DL_EMAIL_DISCOVERABLE_RETRIEVED, emptyList());
            return true;
        case ProfilePrivacyReady:
            // An answer without the setting leaves the shown privacy as it is.
            if (profile && data.find("privacySetting"))
                profile->setPrivacy(TESSEL_DataManager::translatePrivacyFromDataLayer(
                    sdk::replyInt(data, "privacySetting")));
            manager.handleDataLayerCallCompleted(DL_PROFILE_PRIVACY_RETRIEVED, emptyList());
            return true;
        case ProfilePrivacyFailed:
            manager.handleDataLayerCallCompleted(DL_PROFILE_PRIVACY_RETRIEVED, emptyList());
            return true;
        // Reports the fixed text "passwordFailure" instead of an error code, and only when the
        // event brought a payload; a null payload gives an empty list.
        case PasswordChangeFailed: {
            Value result = emptyList();
            if (!data.isNull())
                result.append(Value("passwordFailure"));
            manager.handleDataLayerCallCompleted(DL_SAVE_SETTIGNS_RETRIEVED, std::move(result));
            return true;
        }
        // All of these are saves that went through. They share one path, which sorts out by event
        // id whether the answer is half of a privacy save.
        case PasswordChanged:
        case DiscoverableBySocialChanged:
        case DiscoverableByEmailChanged:
        case EmailVisibilityChanged:
        case AvatarSet:
        case ProfileChanged:
        case ProfilePrivacySet:
        case PostStoryPrivacyChanged:
            settingSaveAnswered(manager, eventId, requestId, false, emptyList());
            return true;
        // The failure counterparts of the saves above, which pass on the errorCode if there is
        // one.
        case DiscoverableBySocialChangeFailed:
        case DiscoverableByEmailChangeFailed:
        case EmailVisibilityChangeFailed:
        case AvatarSetFailed:
        case ProfileChangeFailed:
        case ProfilePrivacySetFailed:
        case PostStoryPrivacyChangeFailed:
            settingSaveFailed(manager, eventId, requestId, data);
            return true;
        case DocumentFailed:
            manager.handleDataLayerCallCompleted(DL_FETCH_HTML_DOCUMENT, Value(std::string()));
            return true;
        case DocumentReady:
            documentReady(manager, data);
            return true;
        case DiscoverableBySocialStatus:
            if (profile && hasData)
                profile->facebookDiscoverable = facebookDiscoverability(data);
            manager.handleDataLayerCallCompleted(DL_FACEBOOK_DISCOVERABLE_RETRIEVED, emptyList());
            return true;
        // Unlike the failed email and privacy reads, this one overwrites the profile with 0, the
        // value for an unknown choice.
        case DiscoverableBySocialStatusFailed:
            if (profile)
                profile->facebookDiscoverable = 0;
            manager.handleDataLayerCallCompleted(DL_FACEBOOK_DISCOVERABLE_RETRIEVED, emptyList());
            return true;
        case DefaultAvatarGallery:
            galleryReady(manager, data);
            return true;
        case DefaultAvatarGalleryFailed:
            manager.handleDataLayerCallCompleted(DL_AVATAR_GALLERY_RETRIEVED, emptyList());
            return true;
        case RegistrationMessages:
            registrationMessagesReady(manager, data);
            return true;
        case RegistrationMessagesFailed:
            registrationMessagesFailed(manager, data);
            return true;
        case UserProfile:
            profileReady(manager, data);
            return true;
        // The listeners still get the loaded profile, or an empty map if there is none, just as
        // after an answer that held no profile.
        case UserProfileFailed:
            manager.handleDataLayerCallCompleted(DL_USER_PROFILE_RETRIEVED, profileResult(manager));
            return true;
        // The three switches are written together or not at all: a payload that is no dictionary
        // leaves all of them as they were.
        case PostStoryPrivacySettings:
            if (profile && hasData) {
                profile->scoresNewsEnabled = sdk::replyBool(data, "corvid_score");
                profile->achievementsNewsEnabled = sdk::replyBool(data, "corvid_achievement");
                profile->gamesPlayedNewsEnabled = sdk::replyBool(data, "corvid_gameplay");
            }
            manager.handleDataLayerCallCompleted(DL_NEWS_AUTOPOST_RETRIEVED, emptyList());
            return true;
        case PostStoryPrivacySettingsFailed:
            manager.handleDataLayerCallCompleted(DL_NEWS_AUTOPOST_RETRIEVED, emptyList());
            return true;
        case ServiceDisabledMessage:
            serviceDisabledMessageReady(manager, data);
            return true;
        case ServiceDisabledMessageFailed:
            manager.handleDataLayerCallCompleted(DL_FETCH_CORVID_DISABLED_MSG,
                                                 Value(std::string()));
            return true;
        // The event is not one of this group's. No call is completed and nothing is changed.
        default:
            return false;
    }
}

}  // namespace event_reactions

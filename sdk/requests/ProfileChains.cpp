/*
 * Runs the player profile, privacy, report and avatar requests as chains, each a state machine
 * that ends by reporting one outcome. Where the social cache already holds the answer, a chain's
 * constructor puts it straight into its success state and nothing is sent. Otherwise
 * sendNextRequest stores a request id and a waiting state, isWaitingForResponseFromRequestId
 * matches incoming events against both, and handleResponseFromRequestId either sets up the next
 * request or ends the chain. User results are read back from the shared cache, so a reply has to
 * be stored there before the results are built. sendCompleteEvent then turns the end state and
 * m_CompletedResults into the outgoing event, and the table at the end creates the chains from
 * their named inputs.
 */
#include "sdk/requests/ProfileChains.h"

#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/core/SocialApi.h"
#include "sdk/requests/ChainInputs.h"
#include "sdk/requests/MTXTESSEL.h"
#include "sdk/social/QKMTX_TESSELData.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <utility>

namespace {

using platform::Value;

// Reported when the gallery list was readable but held no gallery of the requested name; a list
// that cannot be read gets the unreadable-reply result instead.
constexpr char NO_SUCH_GALLERY_CODE[] = "-1007";

// The records come from the cache as it is at this moment, so callers must store what the server
// sent before calling this.
Value fullUsersResults(IdList const& quarryIds) {
    Value results = Value::dictionary();
    results.set("userInfo", socialUsersValue(tesselData().getFullSocialUserWithQuarryIds(
                                quarryIds, std::nullopt)));
    results.set("resultCode", "0");
    return results;
}

// Unlike the user results, these carry no "resultCode"; the gallery is put in its coded form, not
// as a plain record.
Value galleryResults(IdentityAvatarGallery const& gallery) {
    Value results = Value::dictionary();
    results.set("gallery", gallery.encodeWithCoder().object());
    return results;
}

std::optional<std::string> fieldText(Value const& fields, char const* key) {
    return textOrInteger(fields.find(key));
}

// Both texts are read as UTF-8 and compared under Unicode case folding, so "Everyone" and
// "EVERYONE" both equal "everyone". Spaces are not trimmed and would make the texts differ.
bool equalsWithoutCase(std::string const& a, char const* b) {
    return icu::UnicodeString::fromUTF8(a).caseCompare(icu::UnicodeString::fromUTF8(b),
                                                       U_FOLD_CASE_DEFAULT) == 0;
}

}  // namespace

// Gives none only when there is no dictionary to read. Missing single fields do not reject the
// profile: an empty dictionary still yields a record, which the caller counts as a valid reply.
std::optional<IdentityUserProfile> userProfileOf(Value const* fields) {
    if (!fields || !fields->asDictionary())
        return std::nullopt;
    IdentityUserProfile profile;
    profile.qkmobileUserId = fieldText(*fields, "qkmobileUserId");
    profile.quarryId = fieldText(*fields, "quarryId");
    profile.gender = intOf(fields->find("gender"), IdentityUserProfile::GENDER_NOT_SET);
    profile.first_name = fieldText(*fields, "first_name");
    profile.last_name = fieldText(*fields, "last_name");
    profile.mobileNumber = fieldText(*fields, "mobileNumber");
    profile.useRealnameAsDisplayname = intOf(fields->find("useRealnameAsDisplayname"), 0);
    return profile;
}

// --- CRCheckProfileVisibility ---

CRCheckProfileVisibility::CRCheckProfileVisibility(std::string quarryId)
    : m_QuarryId(std::move(quarryId)) {
    // This tests whether an answer is cached, not what it is. A cached "not visible" also finishes
    // the chain without a request.
    if (tesselData().getProfileVisibilityWithQuarryId(m_QuarryId)) {
        buildSuccessResults();
        m_State = 3;
    }
}

void CRCheckProfileVisibility::buildSuccessResults() {
    m_CompletedResults = fullUsersResults({m_QuarryId});
}

void CRCheckProfileVisibility::sendNextRequest() {
    m_PendingRequestId = CheckProfileVisibilityPrivate(m_QuarryId);
    // A negative id means nothing was queued, so no event would ever arrive; the chain has to end
    // here or it would wait forever.
    if (m_PendingRequestId < 0) {
        m_CompletedResults = notSignedInResults();
        m_State = 4;
        return;
    }
    m_State = 2;
}

// The failure events are accepted too, so that an error also ends the wait. Once an answer is
// handled the state is no longer 2, and a second event for the same request is refused.
bool CRCheckProfileVisibility::isWaitingForResponseFromRequestId(int requestId, int eventId) {
    if (m_State != 2 || requestId != m_PendingRequestId)
        return false;
    return eventId == MTXEvent::ProfileVisibility || eventId == MTXEvent::ProfileVisibilityFailed ||
           isFailureEvent(eventId);
}

void CRCheckProfileVisibility::handleResponseFromRequestId(int, int eventId, Value const& data) {
    m_PendingRequestId = -1;
    // The error state is set first, so each early return below ends as a failure; only the last
    // line raises it to 3.
    m_State = 4;
    if (eventId != MTXEvent::ProfileVisibility) {
        m_CompletedResults = AutoFormatTesselErrorResults(data);
        return;
    }
    Value const* visible = data.find("profileVisible");
    // asBoolean gives a pointer, which separates a missing or non-boolean value from a readable
    // false. False is a proper answer and leads to success.
    if (!visible || !visible->asBoolean()) {
        m_CompletedResults = unreadableReplyResults();
        return;
    }
    // Has to come before the results are built, because they are read from the cache.
    tesselData().updateProfileVisibilityCacheWithQuarryId(m_QuarryId, *visible->asBoolean());
    buildSuccessResults();
    m_State = 3;
}

void CRCheckProfileVisibility::sendCompleteEvent() {
    sendEvent(m_State == 3 ? m_OriginalSuccessEvent : m_OriginalErrorEvent, m_CompletedResults);
}

// --- CRGetUserProfile ---

CRGetUserProfile::CRGetUserProfile(std::string quarryId) : m_QuarryId(std::move(quarryId)) {
    checkVisibilityAndProfileAndSetState();
}

// Picks the start state from what the cache lacks: 1 needs both answers, 3 only the profile, 5
// only the visibility, and 7 is done. A profile known to be hidden is done even without a cached
// profile: visible = false gives 7, while visible = true without a profile gives 3.
void CRGetUserProfile::checkVisibilityAndProfileAndSetState() {
    QKMTX_TESSELData& cache = tesselData();
    std::optional<bool> const visible = cache.getProfileVisibilityWithQuarryId(m_QuarryId);
    bool const hasProfile = cache.getUserProfile(m_QuarryId).has_value();
    if (!visible) {
        m_State = hasProfile ? 5 : 1;
    } else if (!*visible || hasProfile) {
        buildSuccessResults();
        m_State = 7;
    } else {
        m_State = 3;
    }
}

bool CRGetUserProfile::isWaitingToSendNextRequest() {
    return m_State == 1 || m_State == 3 || m_State == 5;
}

// From state 1 both requests go out in the same call, each with its own pending id, and their
// answers may come in either order. States 3 and 5 send just the one that is missing.
void CRGetUserProfile::sendNextRequest() {
    bool const profile = m_State == 1 || m_State == 3;
    bool const visibility = m_State == 1 || m_State == 5;
    if (profile)
        m_PendingRequestIdForProfile = GetUserProfilePrivate(m_QuarryId);
    if (visibility)
        m_PendingRequestIdForVisibility = CheckProfileVisibility(m_QuarryId);
    // One refusal is enough to fail the whole chain, since success needs every answer that was
    // asked for. Only requests sent in this call are tested, because the other id is not expected
    // to be set.
    if ((profile && m_PendingRequestIdForProfile < 0) ||
        (visibility && m_PendingRequestIdForVisibility < 0)) {
        m_PendingRequestIdForProfile = m_PendingRequestIdForVisibility = -1;
        m_CompletedResults = notSignedInResults();
        m_State = 8;
        return;
    }
    // Moves to the matching waiting state: 1 to 2 (both answers), 3 to 4 (profile), 5 to 6
    // (visibility).
    m_State = m_State == 1 ? 2 : m_State == 3 ? 4 : 6;
}

bool CRGetUserProfile::isWaitingForResponseFromRequestId(int requestId, int eventId) {
    // An idle pending id is -1, so without the first test an event carrying a negative id would
    // match a request that is not running.
    if (requestId < 0 || m_State < 2 || m_State > 6)
        return false;
    bool const forProfile = requestId == m_PendingRequestIdForProfile;
    bool const forVisibility = requestId == m_PendingRequestIdForVisibility;
    if (!forProfile && !forVisibility)
        return false;
    // A general failure is taken for either request; the other events must belong to the request
    // whose id matched.
    if (isFailureEvent(eventId))
        return true;
    if (forProfile)
        return eventId == MTXEvent::UserProfile || eventId == MTXEvent::UserProfileFailed;
    return eventId == MTXEvent::ProfileVisibility || eventId == MTXEvent::ProfileVisibilityFailed;
}

// Takes the id by reference so that the member itself is reset. An id that is already -1 is
// skipped, which lets callers name both requests without checking which one is still open.
void CRGetUserProfile::ignoreOther(int& pendingId, int successEvent, int errorEvent) {
    if (pendingId >= 0)
        MTX_IgnoreResponse(pendingId, successEvent, errorEvent);
    pendingId = -1;
}

void CRGetUserProfile::handleResponseFromRequestId(int requestId, int eventId, Value const& data) {
    // The answering id is cleared before anything else, so the ignoreOther calls below act only on
    // the request that is still open.
    bool const forProfile = requestId == m_PendingRequestIdForProfile;
    if (forProfile)
        m_PendingRequestIdForProfile = -1;
    else
        m_PendingRequestIdForVisibility = -1;
    if (isFailureEvent(eventId)) {
        ignoreOther(m_PendingRequestIdForProfile, MTXEvent::UserProfile,
                    MTXEvent::UserProfileFailed);
        ignoreOther(m_PendingRequestIdForVisibility, MTXEvent::ProfileVisibility,
                    MTXEvent::ProfileVisibilityFailed);
        // State 9 keeps a general failure apart from the chain's own error, state 8, and carries
        // no results.
        m_CompletedResults = Value();
        m_State = 9;
        return;
    }
    // A profile event counts only if it holds a readable profile, and
    // handleProfileResponseWithData stores that profile as part of the test. For the visibility
    // the success event alone is enough; its value is not stored here.
    bool const answered =
        forProfile ? eventId == MTXEvent::UserProfile && handleProfileResponseWithData(data)
                   : eventId == MTXEvent::ProfileVisibility;
    if (!answered) {
        ignoreOther(m_PendingRequestIdForProfile, MTXEvent::UserProfile,
                    MTXEvent::UserProfileFailed);
        ignoreOther(m_PendingRequestIdForVisibility, MTXEvent::ProfileVisibility,
                    MTXEvent::ProfileVisibilityFailed);
        buildErrorResultsWithData(data);
        m_State = 8;
        return;
    }
    // With both requests open, the first answer only narrows the wait. Profile first goes from 2
    // to 6, visibility first from 2 to 4; the second answer then falls through to the success
    // below.
    if (m_State == 2) {
        m_State = forProfile ? 6 : 4;
        return;
    }
    buildSuccessResults();
    m_State = 7;
}

bool CRGetUserProfile::handleProfileResponseWithData(Value const& data) {
    std::optional<IdentityUserProfile> const profile = userProfileOf(data.find("userProfile"));
    if (!profile)
        return false;
    // Stored under the id the chain was asked for, not the one inside the profile, so the cache
    // lookup in checkVisibilityAndProfileAndSetState finds it again.
    tesselData().updateUserProfileCache(m_QuarryId, profile);
    return true;
}

void CRGetUserProfile::buildSuccessResults() {
    m_CompletedResults = fullUsersResults({m_QuarryId});
}

void CRGetUserProfile::buildErrorResultsWithData(Value const& data) {
    // A success without a profile is a reply the chain cannot read.
    Value const* code = data.find("resultCode");
    // An "errorCode", or a "resultCode" other than "0", is an error worth passing on. For example,
    // "resultCode" "12" is formatted and forwarded, while "0" alone, or neither key, becomes the
    // unreadable-reply result.
    bool const readableError = data.find("errorCode") || (code && code->toText() != "0");
    m_CompletedResults =
        readableError ? AutoFormatTesselErrorResults(data) : unreadableReplyResults();
}

bool CRGetUserProfile::cancel() {
    // Loops over pointers to the members, so each id is reset in place after its request is
    // cancelled.
    for (int* pending : {&m_PendingRequestIdForProfile, &m_PendingRequestIdForVisibility}) {
        if (*pending != -1)
            CancelNetworkRequest(*pending);
        *pending = -1;
    }
    // Set before the base class runs, so that sendCompleteEvent already finds the chain cancelled
    // and stays silent.
    m_State = 10;
    ChainedRequest::cancel();
    return true;
}

void CRGetUserProfile::sendCompleteEvent() {
    if (m_State == 10)
        return;
    // The flags mark success and general failure; state 8 sets neither and is reported as the
    // chain's error.
    sendOutcome(m_State == 7, m_State == 9);
}

// --- CRGetProfilePrivacy ---

void CRGetProfilePrivacy::sendNextRequest() {
    m_PendingRequestId = GetProfilePrivacyPrivate();
    if (m_PendingRequestId < 0) {
        m_CompletedResults = notSignedInResults();
        m_state = 4;
        return;
    }
    m_state = 2;
}

bool CRGetProfilePrivacy::isWaitingForResponseFromRequestId(int requestId, int eventId) {
    if (m_state != 2 || requestId != m_PendingRequestId)
        return false;
    return eventId == MTXEvent::ProfilePrivacyReady || eventId == MTXEvent::ProfilePrivacyFailed ||
           isFailureEvent(eventId);
}

void CRGetProfilePrivacy::handleResponseFromRequestId(int, int eventId, Value const& data) {
    m_PendingRequestId = -1;
    // A general failure gets its own end state without results, while a refused or unreadable
    // reply ends in state 4 with an error dictionary.
    if (isFailureEvent(eventId)) {
        m_CompletedResults = Value();
        m_state = 5;
        return;
    }
    m_state = 4;
    if (eventId != MTXEvent::ProfilePrivacyReady) {
        m_CompletedResults = AutoFormatTesselErrorResults(data);
        return;
    }
    Value const* setting = data.find("privacySetting");
    // A setting that is missing or not text is an error; it is not taken for the friends-only case
    // below.
    if (!setting || !setting->asString()) {
        m_CompletedResults = unreadableReplyResults();
        return;
    }
    m_CompletedResults = Value::dictionary();
    // 4 is the audience "everyone"; every other setting shows the profile to friends only.
    m_CompletedResults.set("privacySetting",
                           equalsWithoutCase(*setting->asString(), "everyone") ? "4" : "1");
    m_CompletedResults.set("resultCode", "0");
    m_state = 3;
}

void CRGetProfilePrivacy::sendCompleteEvent() {
    sendOutcome(m_state == 3, m_state == 5);
}

// --- CRReportUser ---

CRReportUser::CRReportUser(std::string quarryId, int customerServiceIssue, std::string message)
    : m_QuarryId(std::move(quarryId)),
      m_CustomerServiceIssue(customerServiceIssue),
      m_Message(std::move(message)),
      m_Country(tesselData().getCountry().value_or("")) {
    // A cached country of at least two characters skips the location lookup and goes straight to
    // sending the report. An empty or one-character value leaves the chain to start with the
    // lookup.
    if (m_Country.size() > 1)
        m_State = 3;
}

// Called once for each step: state 1 asks for the location, state 3 sends the report with the
// country found. Both share the refusal check at the end, and in other states nothing is sent.
void CRReportUser::sendNextRequest() {
    if (m_State == 1) {
        m_PendingRequestId = MTX_GetIPLocation();
        m_State = 2;
    } else if (m_State == 3) {
        m_PendingRequestId =
            ReportUserPrivate(m_QuarryId, m_CustomerServiceIssue, m_Message, m_Country);
        m_State = 4;
    } else {
        return;
    }
    if (m_PendingRequestId < 0) {
        m_CompletedResults = notSignedInResults();
        m_State = 6;
    }
}

bool CRReportUser::isWaitingForResponseFromRequestId(int requestId, int eventId) {
    // Between the two steps the pending id is -1, so the second test keeps an event with that id
    // from being taken as an answer.
    if (requestId != m_PendingRequestId || m_PendingRequestId < 0)
        return false;
    if (isFailureEvent(eventId))
        return true;
    if (m_State == 2)
        return eventId == MTXEvent::IpLocation || eventId == MTXEvent::IpLocationFailed;
    if (m_State == 4)
        return eventId == MTXEvent::UserReported || eventId == MTXEvent::UserReportFailed;
    return false;
}

void CRReportUser::handleResponseFromRequestId(int, int eventId, Value const& data) {
    m_PendingRequestId = -1;
    // This applies to the location step too: a general failure there ends the chain, whereas the
    // lookup's own failure event only leads to the default country.
    if (isFailureEvent(eventId)) {
        m_CompletedResults = Value();
        m_State = 7;
        return;
    }
    if (m_State == 2) {
        // The location reply is the country text itself, not a dictionary with a field.
        std::string const* country = data.asString();
        if (eventId == MTXEvent::IpLocation && country && !country->empty()) {
            m_Country = *country;
            tesselData().updateCountryCache(m_Country);
        } else {
            // A failed lookup does not stop the report. The default is used for this chain only
            // and is not written to the cache, so it does not pass for a known country in a later
            // report.
            sdk::PRINT_LOG("Error getting IP location for ReportUser. Defaulting to PT");
            m_Country = "PT";
        }
        m_State = 3;
        return;
    }
    // The reply is passed on as it came, for success and for error alike.
    m_CompletedResults = data;
    m_State = eventId == MTXEvent::UserReported ? 5 : 6;
}

void CRReportUser::sendCompleteEvent() {
    sendOutcome(m_State == 5, m_State == 7);
}

// --- CRGetAvatarsByUserIds ---

CRGetAvatarsByUserIds::CRGetAvatarsByUserIds(IdList quarryIds) {
    QKMTX_TESSELData& cache = tesselData();
    // Builds two lists: the ids to report on and the smaller set to ask the server for. With "7",
    // "" and "9" given and only "7" fully cached, "9" is requested and the results cover "7" and
    // "9".
    for (std::string& id : quarryIds) {
        if (id.empty())
            continue;
        std::optional<int> const avatarId = cache.getUserAvatarMapping(id);
        // Knowing which avatar a player has is not enough; the avatar's own record must be cached
        // as well.
        if (!avatarId || !cache.getAvatar(*avatarId))
            m_QuarryIdsToRequest.push_back(id);
        // Moves the id away, so it has to follow the lookup and the copy above.
        m_QuarryIds.push_back(std::move(id));
    }
    // Also true when no usable id was given; the chain then succeeds at once without a request.
    if (m_QuarryIdsToRequest.empty()) {
        buildSuccessResults();
        m_State = 3;
    }
}

void CRGetAvatarsByUserIds::buildSuccessResults() {
    m_CompletedResults = fullUsersResults(m_QuarryIds);
}

void CRGetAvatarsByUserIds::sendNextRequest() {
    m_PendingRequestId = MTXTESSEL_GetAvatarsByUserIds(m_QuarryIdsToRequest);
    if (m_PendingRequestId < 0) {
        m_CompletedResults = notSignedInResults();
        m_State = 4;
        return;
    }
    m_State = 2;
}

bool CRGetAvatarsByUserIds::isWaitingForResponseFromRequestId(int requestId, int eventId) {
    if (m_State != 2 || requestId != m_PendingRequestId)
        return false;
    return eventId == MTXEvent::AvatarsReady || eventId == MTXEvent::AvatarsFailed ||
           isFailureEvent(eventId);
}

void CRGetAvatarsByUserIds::handleResponseFromRequestId(int, int eventId, Value const& data) {
    m_PendingRequestId = -1;
    if (isFailureEvent(eventId)) {
        m_CompletedResults = Value();
        m_State = 5;
        return;
    }
    m_State = 4;
    if (eventId != MTXEvent::AvatarsReady) {
        m_CompletedResults = AutoFormatTesselErrorResults(data);
        return;
    }
    Value const* rows = data.find("userAvatars");
    if (!rows || !rows->asArray()) {
        m_CompletedResults = unreadableReplyResults();
        return;
    }
    // Rows without an account id or an avatar record are skipped.
    std::map<int, IdentityAvatar> avatars;
    // The reply is split in two: one row per player linking the account id to an avatar id, and
    // one record per distinct avatar. Two players who both use avatar 12 give two rows but a
    // single record.
    Value map = Value::array();
    for (Value const& row : *rows->asArray()) {
        std::optional<std::string> const quarryId = idText(row.find("quarryId"));
        Value const* coded = row.find("avatar");
        std::optional<IdentityAvatar> avatar =
            coded ? archivedRecord<IdentityAvatar>(*coded) : std::nullopt;
        if (!quarryId || !avatar)
            continue;
        Value entry = Value::dictionary();
        entry.set("quarryId", *quarryId);
        // The avatar id is read here, before the record is moved into the map below; when avatars
        // repeat, the last record stays.
        entry.set("avatar", avatar->avatarId);
        map.append(std::move(entry));
        avatars.insert_or_assign(avatar->avatarId, std::move(*avatar));
    }
    std::vector<IdentityAvatar> distinct;
    for (auto& [id, avatar] : avatars)
        distinct.push_back(std::move(avatar));
    QKMTX_TESSELData& cache = tesselData();
    // Both caches are filled before the results are built from them. A requested player without a
    // usable row does not fail the chain; the results then hold what the cache has for that
    // player.
    cache.updateAvatarCacheWithAvatarArray(distinct);
    cache.updateUserAvatarMapWithArray(map);
    buildSuccessResults();
    m_State = 3;
}

void CRGetAvatarsByUserIds::sendCompleteEvent() {
    sendOutcome(m_State == 3, m_State == 5);
}

// --- CRGetDefaultAvatarGallery ---

CRGetDefaultAvatarGallery::CRGetDefaultAvatarGallery(std::string galleryName)
    : m_DefaultGalleryName(std::move(galleryName)) {
    std::optional<IdentityAvatarGallery> const cached = tesselData().getDefaultAvatarGallery();
    // The cache may hold a gallery of another name, which must not answer this request.
    if (cached && cached->galleryName == m_DefaultGalleryName) {
        m_CompletedResults = galleryResults(*cached);
        m_State = 7;
    }
}

void CRGetDefaultAvatarGallery::sendNextRequest() {
    if (m_State == 3) {
        std::string locale = GetLanguage();
        // The country is added only when known: "en" with "PT" gives "en_PT", and without a
        // country the language is sent alone.
        if (std::optional<std::string> const country = tesselData().getCountry(); hasText(country))
            locale += "_" + *country;
        m_PendingRequestId = GetFrontEndGalleries(locale);
        m_State = 4;
    } else if (m_State == 5) {
        // The gallery is set by now, because state 5 is entered only after one was found in the
        // list.
        m_PendingRequestId =
            MTXTESSEL_GetAvatarsByGalleryId(m_AvatarGallery->galleryId, std::nullopt, std::nullopt);
        m_State = 6;
    } else {
        return;
    }
    // A refusal by the module (not started or signed out) ends the chain at once.
    if (m_PendingRequestId < 0) {
        m_CompletedResults = notSignedInResults();
        m_State = 8;
    }
}

bool CRGetDefaultAvatarGallery::isWaitingForResponseFromRequestId(int requestId, int eventId) {
    if (requestId != m_PendingRequestId || m_PendingRequestId < 0)
        return false;
    if (isFailureEvent(eventId))
        return true;
    if (m_State == 4)
        return eventId == MTXEvent::FrontEndGalleries ||
               eventId == MTXEvent::FrontEndGalleriesFailed;
    if (m_State == 6)
        return eventId == MTXEvent::AccountModuleState37Done ||
               eventId == MTXEvent::AccountModuleState37Failed;
    return false;
}

void CRGetDefaultAvatarGallery::handleResponseFromRequestId(int, int eventId, Value const& data) {
    m_PendingRequestId = -1;
    if (isFailureEvent(eventId)) {
        m_CompletedResults = Value();
        m_State = 9;
        return;
    }
    // The old state tells which of the two replies this is, so it is saved before the error state
    // overwrites it. Every return below that sets no other state ends the chain as an error.
    int const state = m_State;
    m_State = 8;
    if (eventId == MTXEvent::FrontEndGalleriesFailed ||
        eventId == MTXEvent::AccountModuleState37Failed) {
        m_CompletedResults = AutoFormatTesselErrorResults(data);
        return;
    }
    if (state == 4) {
        std::optional<std::vector<IdentityAvatarGallery>> const galleries =
            recordsOf(data.find("galleryList"), archivedRecord<IdentityAvatarGallery>);
        if (!galleries) {
            m_CompletedResults = unreadableReplyResults();
            return;
        }
        for (IdentityAvatarGallery const& gallery : *galleries) {
            // The name must match exactly, and the first match wins. State 5 makes the next
            // sendNextRequest fetch that gallery's avatars.
            if (gallery.galleryName == m_DefaultGalleryName) {
                m_AvatarGallery = gallery;
                m_State = 5;
                return;
            }
        }
        m_CompletedResults = CreateStandardErrorDictionary("", "", NO_SUCH_GALLERY_CODE, "", "");
        return;
    }
    std::optional<std::vector<IdentityAvatar>> avatars =
        recordsOf(data.find("avatarList"), archivedRecord<IdentityAvatar>);
    if (!avatars || !m_AvatarGallery) {
        m_CompletedResults = unreadableReplyResults();
        return;
    }
    // The list reply supplied the gallery and this reply supplies its avatars, so the gallery is
    // cached only once both are together. A later chain for the same name then finishes in its
    // constructor.
    m_AvatarGallery->avatars = std::move(*avatars);
    QKMTX_TESSELData& cache = tesselData();
    cache.updateAvatarCacheWithAvatarArray(m_AvatarGallery->avatars);
    cache.setDefaultAvatarGallery(m_AvatarGallery);
    m_CompletedResults = galleryResults(*m_AvatarGallery);
    m_State = 7;
}

void CRGetDefaultAvatarGallery::sendCompleteEvent() {
    sendOutcome(m_State == 7, m_State == 9);
}

// --- CRSetUserAvatar ---

void CRSetUserAvatar::sendNextRequest() {
    m_PendingRequestId = MTXTESSEL_SetUserAvatar(m_AvatarId);
    if (m_PendingRequestId < 0) {
        m_CompletedResults = notSignedInResults();
        m_State = 4;
        return;
    }
    m_State = 2;
}

bool CRSetUserAvatar::isWaitingForResponseFromRequestId(int requestId, int eventId) {
    if (m_State != 2 || requestId != m_PendingRequestId)
        return false;
    return eventId == MTXEvent::AvatarSet || eventId == MTXEvent::AvatarSetFailed ||
           isFailureEvent(eventId);
}

void CRSetUserAvatar::handleResponseFromRequestId(int, int eventId, Value const& data) {
    m_PendingRequestId = -1;
    if (isFailureEvent(eventId)) {
        m_State = 5;
        return;
    }
    if (eventId != MTXEvent::AvatarSet) {
        m_CompletedResults = AutoFormatTesselErrorResults(data);
        m_State = 4;
        return;
    }
    // The cache is updated only after the server has accepted the change. Without an own id this
    // step is skipped and the chain still succeeds.
    std::optional<SocialUser> const self = MTXTESSEL_GetCurrentUser();
    if (self && hasText(self->quarryId))
        tesselData().updateUserAvatarMapWithQuarryId(self->quarryId, m_AvatarId);
    m_CompletedResults = Value();
    m_State = 3;
}

// Success is sent without results, and a general failure goes out as the generic event instead of
// the chain's own error event.
void CRSetUserAvatar::sendCompleteEvent() {
    if (m_State == 3)
        sendEvent(m_OriginalSuccessEvent, Value());
    else if (m_State == 5)
        sendEvent(MTXEvent::GenericFailure, Value());
    else
        sendEvent(m_OriginalErrorEvent, m_CompletedResults);
}

// --- the makers ---

ChainMakerTable profileChainMakers() {
    return {
        {"CRCheckProfileVisibility",
         [](ChainStart const& start) {
             return std::make_shared<CRCheckProfileVisibility>(scalarTextInput(start, "quarryId"));
         }},
        {"CRGetUserProfile",
         [](ChainStart const& start) {
             return std::make_shared<CRGetUserProfile>(scalarTextInput(start, "quarryId"));
         }},
        {"CRReportUser",
         [](ChainStart const& start) {
             return std::make_shared<CRReportUser>(scalarTextInput(start, "quarryId"),
                                                   intInput(start, "issue", 0),
                                                   scalarTextInput(start, "message"));
         }},
        {"CRGetProfilePrivacy",
         [](ChainStart const&) { return std::make_shared<CRGetProfilePrivacy>(); }},
        {"CRGetAvatarsByUserIds",
         [](ChainStart const& start) {
             // A missing list becomes an empty one, which the constructor completes at once with
             // success.
             return std::make_shared<CRGetAvatarsByUserIds>(
                 idListInput(start, "quarryIds").value_or(IdList()));
         }},
        {"CRGetDefaultAvatarGallery",
         [](ChainStart const& start) {
             return std::make_shared<CRGetDefaultAvatarGallery>(
                 scalarTextInput(start, "galleryName"));
         }},
        {"CRSetUserAvatar",
         [](ChainStart const& start) {
             return std::make_shared<CRSetUserAvatar>(intInput(start, "avatarId", -1));
         }},
    };
}

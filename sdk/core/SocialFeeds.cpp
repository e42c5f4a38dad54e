/*
 * Turns calls about feeds, stories, game information and owned games into queued requests, and
 * their replies into events. A request step takes an id, builds its parameters as form text or a
 * JSON document from the signed-in user's record, and hands both to queue, which stores the
 * parameters in the shared requestParams before adding the controller state. The Fill functions
 * run when a reply has come: they read the records from it, update the social cache or the picture
 * cache where needed, and send one event under the same request id. The SB variants do the same
 * work and also tie the id to a client.
 */
#include "sdk/core/SocialFeeds.h"

#include "platform/foundation/AsciiText.h"
#include "platform/foundation/Json.h"
#include "sdk/core/AccountModule.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/core/RecordCoding.h"
#include "sdk/core/SocialApi.h"
#include "sdk/social/PictureImageCache.h"
#include "sdk/social/QKMTX_TESSELData.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using platform::Value;

// Falls back to an empty record while mtxUserInfo is null, so the builders below can read its
// fields without a check and send empty or default values instead.
CoreUserInfo const& user() {
    static CoreUserInfo const none;
    return mtxUserInfo ? *mtxUserInfo : none;
}

int queue(int type, int requestId, Value parameters) {
    // A negative id means that no request could be numbered. It goes back to the caller as it is,
    // and requestParams keeps what it held, which is why several callers below don't test the id
    // themselves.
    if (requestId < 0)
        return requestId;
    // addState gets just the type and the id, so the parameters travel through this shared
    // variable and must be in place before the state is added.
    requestParams = std::move(parameters);
    mtxController->addState(type, requestId);
    return requestId;
}

// The text is stored under "params" as one finished string: form fields for the feed request, a
// JSON document or a lone id for others.
Value params(std::string text) {
    Value out = Value::dictionary();
    out.set("params", std::move(text));
    return out;
}

// A document that can't be written is sent as an empty object, so the request still carries
// well-formed JSON.
std::string jsonText(Value const& document) {
    return platform::writeJson(document).value_or(std::string("{}"));
}

// The pieces of a comma-separated text, each once, in their first order; "0" dropped when asked.
std::vector<std::string> distinctPieces(std::string const& text, bool dropZero) {
    std::vector<std::string> pieces;
    size_t start = 0;
    // The comparison includes the end of the text, so an empty text gives one empty piece and
    // "12," gives "12" and "". Callers therefore get at least one piece unless "0" was dropped.
    while (start <= text.size()) {
        size_t const comma = text.find(',', start);
        std::string piece =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // With dropZero, "0,12,7,12" gives "12" and "7": the first piece is dropped as "0" and the
        // second "12" is found in the list already. Just the exact text "0" is dropped, so "00"
        // stays.
        if (!(dropZero && piece == "0") &&
            std::find(pieces.begin(), pieces.end(), piece) == pieces.end())
            pieces.push_back(std::move(piece));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return pieces;
}

std::string joined(std::vector<std::string> const& pieces, bool encode) {
    std::string text;
    for (std::string const& piece : pieces) {
        // The comma depends on the text so far, not on the position, so a leading empty piece
        // leaves no trace: "" and "a" join to "a", while "a" and "" join to "a,".
        if (!text.empty())
            text += ",";
        // Encoding works on a single piece, which keeps the joining commas plain.
        text += encode ? CoreController::stringURLEncode(piece) : piece;
    }
    return text;
}

// [{"name": key, "value": value}, …] for the dictionary's entries.
Value nameValueList(Value const& values) {
    Value list = Value::array();
    // Anything but a dictionary gives an empty list, and a value without a text form is kept with
    // an empty "value" so that its name isn't lost.
    if (Value::Dictionary const* entries = values.asDictionary()) {
        for (auto const& [name, value] : *entries) {
            Value entry = Value::dictionary();
            entry.set("name", name);
            entry.set("value", value.toText().value_or(std::string()));
            list.append(std::move(entry));
        }
    }
    return list;
}

// Accepts the forms a setting may arrive in: a boolean, an integer other than 0, or the text "1"
// or "true" in any case. Everything else is false, including null and texts such as "yes" or "2".
bool truthOf(Value const& value) {
    if (bool const* flag = value.asBoolean())
        return *flag;
    if (int64_t const* number = value.asInteger())
        return *number != 0;
    if (std::string const* text = value.asString())
        return *text == "1" || platform::sameTextIgnoringCase(*text, "true");
    return false;
}

// A whole number or its decimal text; 0 otherwise.
int64_t integerOf(Value const& value) {
    if (int64_t const* number = value.asInteger())
        return *number;
    std::string const* text = value.asString();
    return text ? sdk::numberFromText<int64_t>(*text).value_or(0) : 0;
}

// Stories go into event payloads in their encoded form, as plain values rather than record
// objects.
Value archivedList(std::vector<NewsFeed_Content> const& stories) {
    Value list = Value::array();
    for (NewsFeed_Content const& story : stories)
        list.append(story.encodeWithCoder().object());
    return list;
}

// For log lines only: a value that can't be written shows as "(null)".
std::string listDescription(Value const& list) {
    return platform::writeJson(list).value_or(std::string("(null)"));
}

}  // namespace

int GetUserFeedsPrivate(std::optional<std::string> const& owners,
                        std::optional<std::string> const& categories, bool includeGlobal, int page,
                        int pageSize, std::optional<double> lastUpdate) {
    int const requestId = TakeRequestId();
    if (requestId < 0)
        return requestId;
    // Missing owners are read as an empty text, which ends as "owners=" with nothing after it. The
    // field is sent in either case.
    std::string const ownerText = joined(distinctPieces(owners.value_or(""), true), true);
    // The six defaults stand in for missing categories only. A text that is present but empty
    // stays empty. The pieces are joined unencoded because the whole text is encoded below and
    // compared with a category name at the end.
    std::string categoryText =
        categories ? joined(distinctPieces(*categories, false), false)
                   : std::string(
                         "corvid_promotion,corvid_score,corvid_achievement,corvid_news,"
                         "corvid_info,corvid_gameplay");
    // Large enough for the widest values: 16 characters of names plus two 32-bit integers of at
    // most 11 characters make 38, and the terminator 39.
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "&page=%d&pageSize=%d", page, pageSize);
    // The owners were already encoded piece by piece and go in as they are; encoding them again
    // would escape their percent signs. The categories get their one encoding here.
    std::string text = "owners=" + ownerText +
                       "&categories=" + CoreController::stringURLEncode(categoryText, ",") +
                       "&includeGlobal=" + (includeGlobal ? "true" : "false") +
                       "&locale=" + CoreController::stringURLEncode(user().m_LangCode) + numbers;
    // A friend list that changed since the last feed update overrides the caller's lastUpdate, so
    // the request goes out without a time limit even when one was given.
    if (tesselData().isFriendListUpdatedSinceLastNewsFeedUpdate()) {
        sdk::PRINT_LOG(
            "Friend list updated since last newsfeed update. Omit lastUpdatedTime parameter in "
            "getUserFeeds request.");
    } else if (lastUpdate) {
        char date[48];
        // Written without a fraction, rounded to the nearest whole number, and not in exponent
        // form. The field name takes 17 characters, which leaves room for 30 digits.
        std::snprintf(date, sizeof date, "&lastUpdatedTime=%.0f", *lastUpdate);
        text += date;
    }
    // The comparison covers the whole list after repeats were removed:
    // "corvid_challenge,corvid_challenge" gives 43, but "corvid_challenge,corvid_news" gives 14.
    int const type = platform::sameTextIgnoringCase(categoryText, "corvid_challenge") ? 43 : 14;
    return queue(type, requestId, params(std::move(text)));
}

// Stores the reply's stories in the social cache first and then sends the event, so the news
// payload can be read back from the cache.
void FillFeedItems(sdk::JsonReply const& reply, int requestId, int resultCode, bool challenges) {
    NewsFeed const feed = NewsFeed::fromReply(reply.object() ? *reply.object() : Value());
    QKMTX_TESSELData& cache = tesselData();
    // A reply without stories leaves the cached ones alone, so an empty or unreadable answer
    // doesn't replace what the player can already see.
    if (!feed.m_newsFeed.empty()) {
        if (challenges)
            cache.updateChallengesFeedsDisplayed(feed);
        else
            cache.updateNewsFeeds(feed);
    }
    // Runs after the update so that stories which came with this very reply are covered, and
    // before getNewsFeeds is read for the payload. It runs for an empty reply too.
    cache.deleteNewsFeedsFromRemovedFriends();
    Value payload = Value::dictionary();
    payload.set("resultCode", std::to_string(resultCode));
    // The two events differ in their contents: the challenges event carries the stories of this
    // reply, the news event everything the cache holds after the steps above.
    if (challenges) {
        payload.set("challengesFeedData", archivedList(feed.m_newsFeed));
        MTX_Events_Send_By_CRManager(MTXEvent::ChallengesReady, requestId, payload);
    } else {
        payload.set("newsFeedData", archivedList(cache.getNewsFeeds()));
        MTX_Events_Send_By_CRManager(MTXEvent::NewsFeedsReady, requestId, payload);
    }
}

int PostStoryPrivate(std::optional<std::string> const& owner,
                     std::optional<std::string> const& category,
                     std::optional<std::string> const& templateLabel, Value const& overrideValues,
                     std::optional<std::string> const& link,
                     std::optional<std::string> const& metadata,
                     std::optional<std::string> const& imageUrl) {
    int const requestId = TakeRequestId();
    if (requestId < 0)
        return requestId;
    // The id is returned before the delayed event goes out, so the caller can match the failure to
    // it. An owner that is present but empty passes this test.
    if (!owner) {
        Value error = Value::dictionary();
        error.set("errorCode", "-2000");
        MTX_Events_Send_Delayed(MTXEvent::StoryPostFailed, requestId, error);
        return requestId;
    }
    Value document = Value::dictionary();
    document.set("clientApiVersion", "1.0.2");
    document.set("hwId", std::to_string(user().m_iHWID));
    document.set("productId", std::to_string(user().m_iAppProdId));
    document.set("sellId", std::to_string(user().m_iAppSellId));
    document.set("actor", user().m_QKUID);
    document.set("owner", *owner);
    // Optional texts that are missing are sent as empty strings, so the document has the same
    // fields for every story.
    document.set("category", category.value_or(""));
    document.set("storyTemplateLabel", templateLabel.value_or(""));
    Value action = Value::dictionary();
    action.set("action", "goto");
    action.set("link", link.value_or(""));
    // The service's field is a list, so the single "goto" action is wrapped in an array of one.
    document.set("actionLinks", Value(Value::Array{action}));
    document.set("authToken", sdk::accountModule().authTokenString());
    document.set("metadata", metadata.value_or(""));
    document.set("imageUrl", imageUrl.value_or(""));
    document.set("overrideValues", nameValueList(overrideValues));
    return queue(15, requestId, params(jsonText(document)));
}

// The user id is a parameter of its own here, not a document under "params" as in most other
// steps.
int GetPostStoryPrivacySettings() {
    int const requestId = TakeRequestId();
    Value parameters = Value::dictionary();
    parameters.set("uid", user().m_QKUID);
    return queue(49, requestId, std::move(parameters));
}

// Turns the dictionary into a list of label and status pairs: {"corvid_score": "TRUE"} becomes one
// entry with the status "1". Settings that are no dictionary still queue the request, with an
// empty list.
int ChangePostStoryPrivacySettings(Value const& settings) {
    int const requestId = TakeRequestId();
    Value list = Value::array();
    if (Value::Dictionary const* entries = settings.asDictionary()) {
        for (auto const& [label, allowed] : *entries) {
            Value entry = Value::dictionary();
            entry.set("categoryLabel", label);
            entry.set("status", truthOf(allowed) ? "1" : "0");
            list.append(std::move(entry));
        }
    }
    Value document = Value::dictionary();
    document.set("userId", user().m_QKUID);
    document.set("feedsPrivacyData", std::move(list));
    return queue(50, requestId, params(jsonText(document)));
}

int GetGameInfoPrivate(Value const& sellIds) {
    int const requestId = TakeRequestId();
    Value::Array const* ids = sellIds.asArray();
    sdk::PRINT_LOG("GetGameInfoPrivate = %s", listDescription(sellIds).c_str());
    // A lone id is sent as its own text without passing through integerOf, so its form is kept as
    // given.
    if (ids && ids->size() == 1)
        return queue(46, requestId, params(ids->front().toText().value_or("")));
    Value texts = Value::array();
    if (ids) {
        // Several ids are brought to decimal text whatever their kind: "12", 7 and "x" become
        // "12", "7" and "0". An empty array or a value that is no array queues type 47 with an
        // empty list.
        for (Value const& id : *ids)
            texts.append(std::to_string(integerOf(id)));
    }
    Value document = Value::dictionary();
    document.set("clientApiVersion", "1.0.2");
    document.set("hwId", std::to_string(user().m_iHWID));
    document.set("sellIds", std::move(texts));
    document.set("langCode", user().m_LangCode);
    return queue(47, requestId, params(jsonText(document)));
}

void FillGetGameInfo(sdk::JsonReply const& reply, int requestId, int resultCode) {
    Value games = Value::dictionary();
    if (Value::Array const* elements = reply.array("games")) {
        for (Value const& element : *elements) {
            // Elements that are no dictionaries are skipped, as are those without a "vendSellId"
            // below, since that id is the key under which listeners find the game.
            if (!element.asDictionary())
                continue;
            GameInfo const game = GameInfo::fromReply(element);
            std::optional<std::string> const key = sdk::replyScalarText(element, "vendSellId");
            if (!key)
                continue;
            if (game.m_imageUrl && !game.m_imageUrl->empty())
                sharedPictureImageCache().getImageWithDelegate({}, {}, *game.m_imageUrl);
            games.set(*key, game.encodeWithCoder().object());
        }
    }
    // The event is sent even when no game was usable; "gamesData" is then an empty dictionary and
    // "resultCode" tells the outcome.
    Value payload = Value::dictionary();
    payload.set("resultCode", std::to_string(resultCode));
    payload.set("gamesData", std::move(games));
    MTX_Events_Send_By_CRManager(MTXEvent::GameInfoReady, requestId, payload);
}

int GetGamesOwnedPrivate(Value const& meridianIds) {
    int const requestId = TakeRequestId();
    Value::Array const* ids = meridianIds.asArray();
    sdk::PRINT_LOG("GetGamesOwnedPrivate = %s", listDescription(meridianIds).c_str());
    if (ids && ids->size() == 1)
        return queue(44, requestId, params(ids->front().toText().value_or("")));
    Value document = Value::dictionary();
    document.set("clientApiVersion", "1.0.2");
    document.set("hwId", std::to_string(user().m_iHWID));
    // Unlike the sell ids, the list goes out exactly as given; a value that is no array is
    // replaced by an empty one.
    document.set("uids", ids ? meridianIds : Value::array());
    return queue(45, requestId, params(jsonText(document)));
}

void FillGetGamesOwned(sdk::JsonReply const& reply, int requestId, int resultCode) {
    Value const* given = reply.value("games");
    // Passed on as the service sent it, without a check of its kind. A reply without "games" gives
    // an empty dictionary, so "uids" is present in the payload either way.
    Value const games = given ? *given : Value::dictionary();
    Value payload = Value::dictionary();
    payload.set("resultCode", std::to_string(resultCode));
    payload.set("uids", games);
    // Writing out and masking both dictionaries is worth doing only when the debug log is on.
    if (sdk::IsDebugEnabled()) {
        sdk::PRINT_LOG(
            "FillGetGamesOwned dict = \n%s",
            sdk::MaskSecrets(listDescription(reply.object() ? *reply.object() : Value())).c_str());
        sdk::PRINT_LOG("Result: %s", sdk::MaskSecrets(listDescription(payload)).c_str());
    }
    MTX_Events_Send_By_CRManager(MTXEvent::GamesOwnedReady, requestId, payload);
}

int SetOwnedGamePrivate() {
    int const requestId = TakeRequestId();
    Value document = Value::dictionary();
    document.set("clientApiVersion", "1.0.2");
    document.set("hwId", std::to_string(user().m_iHWID));
    document.set("uid", user().m_QKUID);
    document.set("sellId", std::to_string(user().m_iAppSellId));
    document.set("buildId", user().m_AppVersion);
    return queue(48, requestId, params(jsonText(document)));
}

void CheckAndSetOwnedGame() {
    std::string const meridianId = user().m_QKUID;
    QKMTX_TESSELData& cache = tesselData();
    // The cache remembers the account of the last such call. This comparison is what keeps
    // repeated calls for one account from sending more requests.
    if (cache.compareLastUIDBySetOwnedGameWith(meridianId))
        return;
    int const requestId = SetOwnedGame();
    // Both outcomes, success and failure, are registered as ignored, because this request was
    // started here and no caller waits for its events.
    MTX_IgnoreResponse(requestId, MTXEvent::OwnedGameRecorded, MTXEvent::OwnedGameRecordFailed);
    cache.clearGamesOwned(meridianId);
}

std::optional<GameInfo> GetGameInfoImmediate(int sellId) {
    // Zero isn't refused here; it is looked up like any other id.
    if (sellId < 0)
        return std::nullopt;
    return tesselData().getGameInfo(sellId);
}

int SBGetPostStoryPrivacySettings(int client) {
    int const id = GetPostStoryPrivacySettings();
    // The id is tied to the client even when it is negative, and the caller gets the same value
    // back.
    SBSetOwnerRequestId(client, id);
    return id;
}

int SBChangePostStoryPrivacySettings(Value const& settings, int client) {
    int const id = ChangePostStoryPrivacySettings(settings);
    SBSetOwnerRequestId(client, id);
    return id;
}

// Answers from the cache without a request, so there is no id to tie to a client.
std::optional<GameInfo> SBGetGameInfoImmediate(int sellId) {
    return GetGameInfoImmediate(sellId);
}

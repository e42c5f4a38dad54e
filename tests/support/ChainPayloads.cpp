/*
 * Runs one of the SDK's request chains against made-up answers and reports how it ended.
 * driveChainWithBytes splits a byte string into a chain name and answers for driveChain, which
 * signs in by hand, makes the chain and then alternates between letting it send and answering a
 * request it waits for. chainPayloadSeeds builds one input per chain in the same layout through
 * bytesOf. The runs share global state: the chain manager, the sign-in, and the controller's queue
 * and live request ids. driveChain therefore compares against what was there before and clears
 * requests when a run ends.
 */
#include "support/ChainPayloads.h"

#include "platform/foundation/Json.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/requests/ChainFactory.h"
#include "sdk/requests/ChainedRequestManager.h"
#include "sdk/requests/IdentityRecords.h"
#include "sdk/requests/MTXTESSEL.h"
#include "sdk/social/FacebookUser.h"
#include "sdk/social/GoogleUser.h"
#include "sdk/social/QKMTX_TESSELData.h"
#include "sdk/social/SocialUser.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <unordered_set>

namespace testsupport {

using platform::Value;

namespace {

// Every event id a chain could wait for lies below this.
constexpr int kEventIdLimit = 400;
// Bounds on one run, so a chain that keeps asking cannot make an input slow.
constexpr size_t kMaxSends = 8;
constexpr size_t kMaxAnswers = 12;
// The completion events the chains are started with.
constexpr int kSuccessEvent = 901;
// Both completion ids lie above kEventIdLimit, so the probing in waitedFor does not offer them to
// the chain as answers.
constexpr int kErrorEvent = 902;

// Everything the makers read from their inputs, well-formed.
Value chainInputs() {
    // One dictionary serves all the chains, so a key added for a new chain is seen by the others
    // as well.
    Value ids = Value::array();
    ids.append("31");
    ids.append("32");
    Value backendIds = Value::array();
    backendIds.append("50001");
    backendIds.append("50002");
    Value inputs = Value::dictionary();
    inputs.set("quarryIds", ids);
    inputs.set("meridianIds", backendIds);
    inputs.set("quarryId", "31");
    inputs.set("forceRefresh", true);
    inputs.set("galleryName", "gallery.default");
    inputs.set("avatarId", int64_t{3});
    inputs.set("issue", int64_t{2});
    inputs.set("message", "a message");
    inputs.set("meridianId", "50001");
    inputs.set("encryptedToken", "encrypted-token");
    inputs.set("email", "me@example.com");
    inputs.set("password", "Fuzz-Pass-1");
    inputs.set("newPassword", "Fuzz-Pass-2");
    inputs.set("userName", "fuzz_runner");
    inputs.set("authMethod", "meridian_device");
    inputs.set("authParams", "7001");
    inputs.set("pylonUserId", "py-1");
    inputs.set("birthDate", "1990-01-01");
    inputs.set("language", "en");
    inputs.set("tosVersion", "1");
    inputs.set("status", "1");
    inputs.set("pushLabel", "invite");
    inputs.set("storyId", "s-1");
    Value sellIds = Value::array();
    sellIds.append(int64_t{7});
    sellIds.append(int64_t{8});
    inputs.set("sellIds", sellIds);
    inputs.set("messageType", "corvid_logo_message");
    Value replacements = Value::dictionary();
    replacements.set("USERNAME", "runner");
    inputs.set("replacements", replacements);
    FacebookUser socialFriend;
    socialFriend.facebookId = "100000000000031";
    socialFriend.full_name = "Ana Lee";
    // The second entry is a string where a record belongs, so chains that read friends meet a
    // foreign element in every run.
    inputs.set("friends", Value(Value::Array{socialFriend.toValue(), Value("not a friend")}));
    GoogleUser contact;
    // Differs from the seed user's address in letter case only.
    contact.email = "Ana@Example.com";
    contact.title = "Ana";
    // The second contact is a default one, with no address or title filled in.
    inputs.set("contacts", Value(Value::Array{contact.toValue(), GoogleUser().toValue()}));
    SocialUser found;
    found.quarryId = "31";
    found.facebookId = "100000000000031";
    inputs.set("users", Value(Value::Array{found.encodeWithCoder().object()}));
    return inputs;
}

// The state a successful sign-in leaves in the module and the cache.
void signInByHand() {
    g_LoggedIn = true;
    // Not one of the friends' ids, 31 and 32, so the signed-in user and the friends stay distinct.
    g_UserInfo.quarryId = 30;
    MTXTESSEL_SetAuthTokenString(std::string("/authtoken/fuzz"));
    // The user info may not exist yet. The id is the one used as meridianId in the inputs and as
    // uid in the seed payloads, so those speak of the signed-in user.
    if (mtxUserInfo)
        mtxUserInfo->m_QKUID = "50001";
}

// The auto-login's completion goes to every client: the game's copy is the one that counts.
size_t gameEventsUnder(EventRecorder const& recorder, int requestId) {
    std::vector<SdkEvent> const events = recorder.forRequest(requestId);
    return static_cast<size_t>(std::count_if(events.begin(), events.end(), [](SdkEvent const& e) {
        return e.client == MTXClient::Game;
    }));
}

// Text that does not parse as JSON still becomes a payload, as a plain string, so damaged input
// reaches the chain too and is not dropped.
Value payloadOf(std::string_view text) {
    if (std::optional<Value> json = platform::parseJson(text))
        return std::move(*json);
    return Value(std::string(text));
}

// Layout: one byte for the chain, then for each step a pick byte followed by its payload as JSON,
// with a zero byte between steps. JSON text escapes control characters, so it has no zero byte of
// its own. First byte 2 with one step of pick 5 and payload true gives 2, 5 and the four letters
// of true.
std::vector<uint8_t> bytesOf(uint8_t first, std::vector<std::pair<uint8_t, Value>> const& steps) {
    std::vector<uint8_t> bytes{first};
    for (auto const& [pick, payload] : steps) {
        std::optional<std::string> const json = platform::writeJson(payload);
        // A payload that cannot be written as JSON drops its whole step, pick included.
        if (!json)
            continue;
        // Only the chain byte is there before the first step, so that step gets no separator.
        if (bytes.size() > 1)
            bytes.push_back(0);
        bytes.push_back(pick);
        bytes.insert(bytes.end(), json->begin(), json->end());
    }
    return bytes;
}

}  // namespace

// The first input byte selects a name by position, modulo the count: with these 39 names, 40 picks
// index 1, CRAnonymousLogin. Reordering the list makes stored inputs drive other chains. Appending
// keeps the meaning of bytes below the old count, but larger ones may move.
std::vector<std::string> const& fuzzedChainNames() {
    static std::vector<std::string> const NAMES = {
        // Sign-in, registration, password, renewal and disabled message.
        "CRAutoLogin", "CRAnonymousLogin", "CRAuthenticateEncryptedToken", "CRAuthenticateManual",
        "CRAuthenticateQuarryOnly", "CRAuthenticatePylon", "CRRegisterTesselUser",
        "CRChangePassword", "CRRenewAuthToken", "CRRenewPylonToken", "CRGetCorvidDisabledMessage",
        // Friend list, user records and id maps.
        "CRGetFriendList", "CRGetUserInfos", "CRIsAppUser", "CRGetPylonIds",
        "CRPostUserListStatsGetUserInfo",
        // Profile, privacy, report and avatars.
        "CRCheckProfileVisibility", "CRGetUserProfile", "CRGetProfilePrivacy", "CRReportUser",
        "CRGetAvatarsByUserIds", "CRGetDefaultAvatarGallery", "CRSetUserAvatar",
        // Invitations and friendship.
        "CRInviteFriend", "CRAcceptInvite", "CRDeleteFriend", "CRGetSentInvites",
        "CRGetReceivedInvites", "CRInviteGetUserInfo",
        // Feeds, stories, games and logo messages.
        "CRGetUserFeeds", "CRPostStory", "CRDeleteStory", "CRGetGameInfo", "CRGetGamesOwned",
        "CRSetOwnedGame", "CRGetLogoMessages",
        // Friend and contact imports.
        "CRGetFacebookFriends", "CRGetRegisteredUsersByFacebookId", "CRGetGoogleContacts"};
    return NAMES;
}

ChainRun driveChain(EventRecorder const& recorder, std::string const& name,
                    std::vector<ChainAnswer> const& answers) {
    ChainRun run;
    // Starts from a new manager, so chains left from earlier work cannot take part in this run.
    ChainedRequestManager::destroyInstance();
    signInByHand();
    // Ids are reused once released and wrap at the controller's limit: the chain's
    // sub-requests are the ids that turn live while it runs, whatever their numbers.
    std::unordered_set<int> const liveBefore = mtxController->networkRequests;
    ChainStart start;
    start.name = name;
    start.inputs = chainInputs();
    // Drawn after the snapshot of live ids, so it is not in liveBefore and goes back with the
    // run's other ids at the end.
    start.requestId = mtxController->getNextRequestId();
    start.successEvent = kSuccessEvent;
    start.errorEvent = kErrorEvent;
    // Since ids are reused, the recorder may already hold events under this one. They are counted
    // now and subtracted at the end.
    size_t const before = gameEventsUnder(recorder, start.requestId);
    ChainedRequestPtr const chain = makeChain(start);
    if (!chain)
        return run;
    run.made = true;
    // A chain can be ready to send several times in a row before it needs an answer.
    auto sendAll = [&] {
        for (size_t sends = 0; sends < kMaxSends && chain->isWaitingToSendNextRequest(); ++sends)
            chain->sendNextRequest();
    };
    // Finds what the chain waits for by probing: each id that turned live during the run is tried
    // with every event id from 0 to 399, and the accepted pairs are collected. The chain's own
    // request id is left out, since it stands for the whole chain and not for a sub-request.
    auto waitedFor = [&] {
        std::vector<int> ids;
        for (int id : mtxController->networkRequests) {
            if (id != start.requestId && liveBefore.count(id) == 0)
                ids.push_back(id);
        }
        // The set of live ids has no fixed order. Sorting makes a pick choose among the pairs in a
        // steady order.
        std::sort(ids.begin(), ids.end());
        std::vector<std::pair<int, int>> accepted;
        for (int id : ids) {
            for (int event = 0; event < kEventIdLimit; ++event) {
                if (chain->isWaitingForResponseFromRequestId(id, event))
                    accepted.emplace_back(id, event);
            }
        }
        return accepted;
    };
    size_t answered = 0;
    for (ChainAnswer const& answer : answers) {
        // The previous answer may have made the chain ready for its next request, so sending comes
        // before looking for something to answer.
        sendAll();
        // The count goes up before it is compared, so the twelfth answer is still given and a
        // thirteenth ends the loop.
        if (chain->isComplete() || ++answered > kMaxAnswers)
            break;
        std::vector<std::pair<int, int>> const accepted = waitedFor();
        // With no accepted pair no answer can move the chain on; the check after the loop decides
        // whether it is stuck.
        if (accepted.empty())
            break;
        // The pick wraps around the accepted pairs, so any byte is usable: pick 7 with three pairs
        // takes index 1. The list is not empty here, which the modulo needs.
        auto const [id, event] = accepted[answer.pick % accepted.size()];
        chain->handleResponseFromRequestId(id, event, answer.payload);
    }
    // The last answer may have left the chain ready to send, and sending can still change how it
    // ends.
    sendAll();
    run.complete = chain->isComplete();
    // Stuck means not complete, not ready to send and accepting no answer. A chain cut off by
    // kMaxSends is still ready to send and does not count as stuck.
    if (run.complete)
        chain->sendCompleteEvent();
    else if (!chain->isWaitingToSendNextRequest())
        run.stuck = waitedFor().empty();
    // Counted after sendCompleteEvent, so the completion events are included.
    run.eventsUnderItsId = gameEventsUnder(recorder, start.requestId) - before;
    ChainedRequestManager::destroyInstance();
    // Empties the whole queue, including requests that were there before the run.
    mtxController->requestsQ.clear();
    // Nothing answers the run's requests: their ids go back, or a long run would use them up.
    std::erase_if(mtxController->networkRequests,
                  [&](int id) { return liveBefore.count(id) == 0; });
    return run;
}

// Reads the layout bytesOf writes. The bytes 2, 5, the letters of true, 0, 9 mean chain 2 with two
// answers: pick 5 with the value true, then pick 9 with empty text. Empty input returns a default
// ChainRun without touching any state.
ChainRun driveChainWithBytes(EventRecorder const& recorder, std::span<uint8_t const> bytes) {
    if (bytes.empty())
        return {};
    std::vector<std::string> const& names = fuzzedChainNames();
    std::string const& name = names[bytes[0] % names.size()];
    std::vector<ChainAnswer> answers;
    auto const end = bytes.end();
    for (auto at = bytes.begin() + 1; at < end;) {
        auto const next = std::find(at, end, uint8_t{0});
        // Two zeros in a row leave an empty piece, which is skipped. A piece that gets through has
        // at least its pick byte, so the text length below cannot go under zero.
        if (next != at) {
            std::string_view const text(reinterpret_cast<char const*>(&*at) + 1,
                                        static_cast<size_t>(next - at) - 1);
            answers.push_back({*at, payloadOf(text)});
        }
        // Stepping one past the separator is valid only when there was one; at the end the
        // iterator stays put and the loop stops.
        at = next == end ? end : next + 1;
    }
    return driveChain(recorder, name, answers);
}

std::vector<std::vector<uint8_t>> chainPayloadSeeds() {
    SocialUser user;
    // The same id as in the chain inputs, so an answer can match what the chain asked about.
    user.quarryId = "31";
    user.qkmobileUserId = "50001";
    user.displayname = "Ana";
    user.username = "ana";
    user.email = "ana@example.com";
    user.facebookId = "100000000000031";
    Value users = Value::array();
    users.append(user.encodeWithCoder().object());
    Value withUsers = Value::dictionary();
    withUsers.set("userInfo", users);
    withUsers.set("resultCode", "0");
    withUsers.set("registeredUsersData", users);
    Value ids = Value::array();
    ids.append("31");
    ids.append("32");
    Value appUsers = Value::dictionary();
    appUsers.set("uids", ids);
    Value pair = Value::dictionary();
    pair.set("meridianId", "50001");
    pair.set("pylonId", "py-1");
    Value pairs = Value::dictionary();
    pairs.set("idPairs", Value(Value::Array{pair}));
    IdentityAvatar avatar;
    avatar.avatarId = 3;
    avatar.imageUrl = "https://avatars.example/3/0.png";
    Value row = Value::dictionary();
    row.set("quarryId", "31");
    row.set("avatar", avatar.encodeWithCoder().object());
    Value avatars = Value::dictionary();
    avatars.set("userAvatars", Value(Value::Array{row}));
    Value token = Value::dictionary();
    token.set("authToken", "/authtoken/seed");
    token.set("uid", "50001");
    token.set("encryptedToken", "encrypted-seed");
    token.set("userInfo", user.encodeWithCoder().object());
    Value session = Value::dictionary();
    session.set("sessionKey", "5e55");
    session.set("secondsToExpiration", int64_t{3600});
    session.set("pylonUserId", "py-1");
    Value latest = Value::dictionary();
    latest.set("resultCode", "0");
    latest.set("uid", "50001");
    latest.set("byPass", false);
    latest.set("isAnon", false);
    Value visible = Value::dictionary();
    visible.set("visible", true);
    visible.set("privacy", "Everyone");
    Value refusal = Value::dictionary();
    // The same code is given under both names, so it is there whichever of the two a chain reads.
    refusal.set("resultCode", "-20052");
    refusal.set("errorCode", "-20052");
    refusal.set("errorMessage", "refused");

    // Besides dictionaries there are a bare array and a bare string, so chains also meet payloads
    // of a shape they may not expect.
    std::vector<Value> const payloads = {withUsers, ids,    appUsers, pairs,   avatars,       token,
                                         session,   latest, visible,  refusal, Value("50002")};
    std::vector<std::vector<uint8_t>> seeds;
    size_t const chains = fuzzedChainNames().size();
    for (size_t chain = 0; chain < chains; ++chain) {
        // Each chain gets every payload kind over its steps, with the picks spread.
        std::vector<std::pair<uint8_t, Value>> steps;
        // The start in the payload list moves on by one per chain, so different chains meet the
        // kinds in a different order. For chain 1, step 2 has pick 2 * 37 + 1 = 75 and payload (2
        // + 1) % 11 = 3, the id pairs. Picks above 255 wrap in the cast: step 10 of chain 1 gives
        // 371, stored as 115.
        for (size_t i = 0; i < payloads.size(); ++i)
            steps.emplace_back(static_cast<uint8_t>(i * 37 + chain),
                               payloads[(i + chain) % payloads.size()]);
        seeds.push_back(bytesOf(static_cast<uint8_t>(chain), steps));
    }
    return seeds;
}

}  // namespace testsupport

// The account module's reading of two friends and avatar server replies through OnNetworkDone,
// a 1,000-id friend list (state 49) and a 100-avatar gallery (state 37), each against a bare
// libxml2 parse of the same bytes into a tree (target: within 2 times; the XPath look-ups and
// the records come on top of the parse); and the interface's conversion of 200 user records
// (event 166) with friend flags from a fresh 100-id friend list (target: under 3 ms; there is
// no bare baseline).
#include "BareXmlParse.h"
#include "platform/foundation/KeyedArchive.h"
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/requests/FriendListDependentRequestMgr.h"
#include "sdk/requests/MTXTESSEL.h"
#include "sdk/requests/QKMTX_TESSELModule.h"
#include "sdk/social/QKMTX_TESSELData.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

namespace {

std::string friendIdList() {
    std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><globalGroup><users>";
    for (int i = 0; i < 1000; ++i)
        body += "<user><userId>" + std::to_string(70000001 + i) + "</userId></user>";
    return body + "</users></globalGroup>";
}

std::string gallery() {
    std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><gallery><avatars>";
    for (int i = 0; i < 100; ++i) {
        std::string const id = std::to_string(3001 + i);
        body += "<avatar><avatarId>" + id + "</avatarId><orderNumber>" + std::to_string(i) +
                "</orderNumber><link>https://avatar.social.skyvault.invalid/img/" + id +
                "_s.png;https://avatar.social.skyvault.invalid/img/" + id +
                "_m.png;https://avatar.social.skyvault.invalid/img/" + id +
                "_l.png</link><isRecent>false</isRecent><statusName>live</statusName>"
                "<statusId>1</statusId><typeName>stock</typeName><typeId>3</typeId>"
                "<galleryName>Default</galleryName><galleryId>5</galleryId></avatar>";
    }
    return body + "</avatars></gallery>";
}

// The reply as the core hands it over: a body that is no JSON object.
platform::Value wrapped(std::string const& body) {
    platform::Value reply = platform::Value::dictionary();
    reply.set("data", body);
    reply.set("dataSize", static_cast<int64_t>(body.size()));
    return reply;
}

void readThroughModule(benchmark::State& state, int moduleState, std::string const& body) {
    QKMTX_TESSELModule module;
    module.SetEventCallback(
        [](int, int, platform::Value const& result, bool) { benchmark::DoNotOptimize(result); });
    platform::Value const reply = wrapped(body);
    for (auto _ : state)
        module.OnNetworkDone(1, moduleState, reply);
}

void BM_FriendIdListRead(benchmark::State& state) {
    readThroughModule(state, 49, friendIdList());
}
BENCHMARK(BM_FriendIdListRead);

void BM_FriendIdListBareParse(benchmark::State& state) {
    bareXmlParse(state, friendIdList());
}
BENCHMARK(BM_FriendIdListBareParse);

void BM_GalleryAvatarsRead(benchmark::State& state) {
    readThroughModule(state, 37, gallery());
}
BENCHMARK(BM_GalleryAvatarsRead);

void BM_GalleryAvatarsBareParse(benchmark::State& state) {
    bareXmlParse(state, gallery());
}
BENCHMARK(BM_GalleryAvatarsBareParse);

// 200 records as the user server sends them; every other one is a friend's.
platform::Value userRecords() {
    platform::Value users = platform::Value::array();
    for (int i = 0; i < 200; ++i) {
        std::string const id = std::to_string(70000001 + i);
        platform::Value user = platform::Value::dictionary();
        user.set("quarryId", id);
        user.set("uid", std::to_string(50001 + i));
        user.set("username", "runner_" + id);
        user.set("displayName", "Runner " + id);
        user.set("email", "runner" + id + "@example.com");
        user.set("facebookId", std::to_string(900000 + i));
        user.set("lastHardwareId", std::to_string(7001 + i));
        users.append(user);
    }
    platform::Value result = platform::Value::dictionary();
    result.set("resultCode", 0);
    result.set("userInfo", users);
    return result;
}

// The converted records of the last delivered event.
platform::Value g_lastUsers;
int64_t g_delivered = 0;

void countEvent(int, int, MTX_Payload const& payload) {
    ++g_delivered;
    if (platform::Value const* users = payload.find("userInfo"))
        g_lastUsers = *users;
}

// The friend flag of the converted record at index; 0 when it does not decode.
int friendFlagAt(platform::Value const& users, size_t index) {
    platform::Value::Array const* items = users.asArray();
    if (!items || index >= items->size())
        return 0;
    auto const decoder = platform::KeyedDecoder::open((*items)[index], {SocialUser::kClassName});
    std::optional<SocialUser> const user =
        decoder ? SocialUser::initWithCoder(*decoder) : std::nullopt;
    return user ? user->is_friend : 0;
}

// A signed-in player with a fresh friend list, as the interface sees one; the event reaches
// a client handler that looks at it.
void BM_UserRecordsWithFriendFlags(benchmark::State& state) {
    std::vector<std::string> friends;
    for (int i = 0; i < 100; ++i)
        friends.push_back(std::to_string(70000001 + 2 * i));
    tesselData().setCachedAllFriendsIds(friends);
    g_Initialized = true;
    g_LoggedIn = true;
    g_AuthToken = "/authtoken/bench";
    RegisterHandler(countEvent);
    platform::Value const result = userRecords();
    g_delivered = 0;
    for (auto _ : state)
        MTXTESSEL_HandleEvent(MTXEvent::UserRecordsDone, 1, result, false);
    // Each event reached the client at once, converted, with both friend flags.
    if (g_delivered != state.iterations() || friendFlagAt(g_lastUsers, 0) != 2 ||
        friendFlagAt(g_lastUsers, 1) != 1 ||
        FriendListDependentRequestMgr::getInstance()->pendingCount() != 0)
        state.SkipWithError("the records were held or not converted");
    g_LoggedIn = false;
    g_Initialized = false;
    g_AuthToken.reset();
    ResetEventDispatchTables();
}
BENCHMARK(BM_UserRecordsWithFriendFlags)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The account module's reading of two friends and avatar server replies through OnNetworkDone,
// a 1,000-id friend list (state 49) and a 100-avatar gallery (state 37), each against a bare
// libxml2 parse of the same bytes into a tree (target: within 2 times; the XPath look-ups and
// the records come on top of the parse).
#include "BareXmlParse.h"
#include "sdk/requests/QKMTX_TESSELModule.h"

#include <benchmark/benchmark.h>

#include <string>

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
    int events = 0;
    module.SetEventCallback([&events](int, int, platform::Value const& result, bool) {
        benchmark::DoNotOptimize(result);
        ++events;
    });
    platform::Value const reply = wrapped(body);
    for (auto _ : state)
        module.OnNetworkDone(1, moduleState, reply);
    state.counters["events"] = events;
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

}  // namespace

BENCHMARK_MAIN();

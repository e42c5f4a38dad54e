// The leaderboard client's reading of its two largest everyday replies against a bare libxml2
// SAX pass over the same bytes, in the same run: a 29-row leaderboard (the stat list of the
// top board) read into the reply tree and the stat cache, and a 100-user list (references
// decoded first, as the request does) read into the tree and the user cache. Within every
// iteration the two take turns, so the load of a shared machine falls on both alike; figures
// are microseconds per reply and their ratio to the bare pass in wall time, and the ratio in
// the thread's processor time (the aim is at most 1.5).
#include "generic/PylonReplies.h"
#include "generic/PylonXML.h"
#include "util/TextEncoding.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <string>

namespace {

constexpr int kRepeats = 200;

std::string element(std::string const& name, std::string const& text) {
    return "<" + name + ">" + text + "</" + name + ">";
}

// The top board as the service writes it: 29 stats without game data.
std::string leaderboardReply() {
    std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Resources>";
    for (int i = 0; i < 29; ++i) {
        std::string const id = std::to_string(5000 + i);
        body +=
            "<Stat>" + element("game", "skyvault") + element("userId", std::to_string(1000 + i)) +
            element("statTypeId", "highscore_level1") +
            element("value", std::to_string(131200 - 97 * i)) + element("statURI", "/stats/" + id) +
            element("stringValue", "") + element("rank", std::to_string(i + 1)) +
            element("lastUpdatedTime", "2026-12-15T08:00:00Z") + "</Stat>";
    }
    return body + "</Resources>";
}

// 100 users, a third of them with names beyond ASCII written as references.
std::string userListReply() {
    std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><UserList>";
    for (int i = 0; i < 100; ++i) {
        std::string const name = i % 3 == 0   ? "Kenji &#x6728;&#x6751; " + std::to_string(i)
                                 : i % 3 == 1 ? "Chlo&#xE9; Martin " + std::to_string(i)
                                              : "Ola Nowak " + std::to_string(i);
        body += "<User>" + element("pylonUserId", std::to_string(2000 + i)) +
                element("lastActivity", "2026-12-15T08:00:00Z") +
                element("lastApplicationUsed", "iphone") +
                element("lastApplicationUsedUserId", std::to_string(100000000000000LL + i)) +
                element("lastPlatformUsed", "iphone") + element("platformsUsed", "iphone") +
                element("displayName", name) + "</User>";
    }
    return body + "</UserList>";
}

// The baseline: libxml2's push parser with SAX2 callbacks that only count.
struct Counts {
    size_t elements = 0;
    size_t characters = 0;
};

size_t bareSax(std::string const& bytes) {
    static xmlSAXHandler const handler = [] {
        xmlSAXHandler h;
        std::memset(&h, 0, sizeof h);
        h.initialized = XML_SAX2_MAGIC;
        h.startElementNs = [](void* counts, xmlChar const*, xmlChar const*, xmlChar const*, int,
                              xmlChar const**, int, int,
                              xmlChar const**) { ++static_cast<Counts*>(counts)->elements; };
        h.characters = [](void* counts, xmlChar const*, int length) {
            static_cast<Counts*>(counts)->characters += static_cast<size_t>(length);
        };
        h.serror = [](void*, xmlErrorPtr) {};
        return h;
    }();
    Counts counts;
    xmlParserCtxtPtr const context =
        xmlCreatePushParserCtxt(const_cast<xmlSAXHandler*>(&handler), &counts, nullptr, 0, nullptr);
    xmlCtxtUseOptions(context, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlParseChunk(context, bytes.data(), static_cast<int>(bytes.size()), 1);
    xmlFreeParserCtxt(context);
    return counts.elements;
}

size_t readLeaderboard(std::string const& bytes) {
    Pylon::XMLParser parser;
    parser.parse(bytes);
    auto const stats = Pylon::readStatListReply(parser);
    return stats ? stats->size() : 0;
}

size_t readUserList(std::string const& bytes) {
    Pylon::XMLParser parser;
    parser.parse(util::stringWithHTMLDecodedString(bytes));
    Pylon::readUserListReply(parser);
    Pylon::XMLElement const* root = parser.root("UserList");
    auto const* users = root ? root->childList("User") : nullptr;
    return users ? users->size() : 0;
}

// Wall time, and the thread's processor time, which leaves out the spells a loaded machine
// keeps the thread waiting: both sides are timed alike by both clocks.
struct Spent {
    double wallMicroseconds = 0;
    double cpuMicroseconds = 0;
};

double threadCpuMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

template <typename F>
void timed(Spent& spent, F&& work) {
    double const cpuStart = threadCpuMicroseconds();
    auto const start = std::chrono::steady_clock::now();
    work();
    spent.wallMicroseconds +=
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    spent.cpuMicroseconds += threadCpuMicroseconds() - cpuStart;
}

template <typename Read>
void againstBareSax(benchmark::State& state, std::string const& reply, size_t expected,
                    Read&& read) {
    xmlInitParser();
    Spent ours;
    Spent baseline;
    bool complete = true;
    for (auto _ : state) {
        timed(ours, [&] {
            for (int i = 0; i < kRepeats; ++i)
                complete = complete && read(reply) == expected;
        });
        timed(baseline, [&] {
            for (int i = 0; i < kRepeats; ++i)
                benchmark::DoNotOptimize(bareSax(reply));
        });
    }
    if (!complete)
        state.SkipWithError("a reply did not read whole");
    double const replies = static_cast<double>(state.iterations()) * kRepeats;
    state.counters["ours_us"] = ours.wallMicroseconds / replies;
    state.counters["bare_sax_us"] = baseline.wallMicroseconds / replies;
    state.counters["ratio"] =
        baseline.wallMicroseconds > 0 ? ours.wallMicroseconds / baseline.wallMicroseconds : 0;
    state.counters["cpu_ratio"] =
        baseline.cpuMicroseconds > 0 ? ours.cpuMicroseconds / baseline.cpuMicroseconds : 0;
    state.counters["bytes"] = static_cast<double>(reply.size());
}

void BM_Leaderboard29Rows(benchmark::State& state) {
    againstBareSax(state, leaderboardReply(), 29, readLeaderboard);
}
BENCHMARK(BM_Leaderboard29Rows)->Unit(benchmark::kMillisecond);

void BM_UserList100Users(benchmark::State& state) {
    againstBareSax(state, userListReply(), 100, readUserList);
}
BENCHMARK(BM_UserList100Users)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

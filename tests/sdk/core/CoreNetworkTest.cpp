// The network exchange against the fake backend: version parameters, reply records (text,
// errors, downloads), resumed downloads and the limits on what a reply may be.
#include "sdk/core/CoreNetwork.h"
#include "support/SdkHarness.h"

#include <gtest/gtest.h>

namespace {

using testsupport::HandledReply;
using testsupport::Knobs;
using testsupport::PeerReply;
using testsupport::PeerRequest;
using testsupport::SdkHarness;

// One URL and the form it must have once the version parameters are added. `name` becomes part of
// the test's name, so it must be unique and hold only letters, digits and underscores.
struct VersionCase {
    char const* name;
    std::string url;
    std::string expected;
};

class VersionParameters : public ::testing::TestWithParam<VersionCase> {};

// Both base addresses are set before the call because the result depends on them. URLs under
// `m2u.test` and `user.test` gain the parameters, while other hosts come back unchanged.
TEST_P(VersionParameters, GoOnlyToTheSdksOwnServers) {
    SdkHarness sdk;
    sdk.userInfo.m_AppVersion = "2.1";
    sdk.userInfo.m_LangCode = "de";
    currentServerBases().m2u = "http://m2u.test/";
    currentServerBases().user = "http://user.test/";
    EXPECT_EQ(CoreNetwork::addAppVersionToURL(GetParam().url), GetParam().expected);
}

// The parameters go directly after the question mark, ahead of an existing query, so `?x=1`
// becomes `?appVer=2.1&appLang=de&x=1`. A fragment stays last, and a question mark inside it does
// not count as a query. A URL that ends in a bare `?` has a query that is present but empty, and
// gets an extra `&` on both sides of the parameters.
INSTANTIATE_TEST_SUITE_P(
    Urls, VersionParameters,
    ::testing::Values(VersionCase{"query", "http://m2u.test/api/a?x=1",
                                  "http://m2u.test/api/a?appVer=2.1&appLang=de&x=1"},
                      VersionCase{"no_query", "http://m2u.test/api/a",
                                  "http://m2u.test/api/a?appVer=2.1&appLang=de"},
                      VersionCase{"fragment", "http://user.test/a#top",
                                  "http://user.test/a?appVer=2.1&appLang=de#top"},
                      VersionCase{"empty_query", "http://m2u.test/a?",
                                  "http://m2u.test/a?&appVer=2.1&appLang=de&"},
                      VersionCase{"empty_query_fragment", "http://m2u.test/a?#f",
                                  "http://m2u.test/a?&appVer=2.1&appLang=de&#f"},
                      VersionCase{"query_and_fragment", "http://m2u.test/a?x=1#f?y",
                                  "http://m2u.test/a?appVer=2.1&appLang=de&x=1#f?y"},
                      VersionCase{"asset_base", "http://assets.test/gameasset/item.zip",
                                  "http://assets.test/gameasset/item.zip"},
                      VersionCase{"geolocation", "http://cipgl.test/api?x=1",
                                  "http://cipgl.test/api?x=1"}),
    [](auto const& info) { return std::string(info.param.name); });

// Follows one request from `addState` to the reply record. The path already has a query, so the
// version parameters must reach the backend in front of `bannerId=3`.
TEST(CoreNetwork, SendsVersionParametersAndHeadersToTheBackend) {
    SdkHarness sdk;
    currentServerBases().m2u = sdk.backend.url("/m2u/");
    sdk.builder.routes[22] = {"GET", "/m2u/api/core/getBanner?bannerId=3", {}, {}};
    sdk.controller.addState(22, 1);
    ASSERT_TRUE(sdk.tickUntil([&] { return !sdk.replies.replies.empty(); }));
    std::vector<PeerRequest> const seen = sdk.backend.requests();
    // An assertion that ends the test, since the lines below index the first request.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].query, "appVer=1.0&appLang=en&bannerId=3");
    EXPECT_EQ(seen[0].header("QK-SELL-ID"), "4101");
    EXPECT_EQ(seen[0].header("QKM-USER-ID"), "50001");
    EXPECT_EQ(sdk.replies.replies[0].text, R"({"resultCode":0})");
}

// The reply is scripted through the `getMessage` knobs, and the status alone must decide the kind
// of record. State 22 and request id 1 must come back as they were given to `addState`, which is
// how a reply is matched to its request.
TEST(CoreNetwork, ErrorStatusGivesAnErrorRecordEvenWithABody) {
    SdkHarness sdk;
    Knobs notFound;
    notFound.status = 404;
    sdk.backend.setKnobs("getMessage", notFound);
    requestParams.set("itemIdentifier", "item-9");
    sdk.controller.addState(22, 1);
    ASSERT_TRUE(sdk.tickUntil([&] { return !sdk.replies.replies.empty(); }));
    HandledReply const& reply = sdk.replies.replies[0];
    EXPECT_EQ(reply.kind, HandledReply::Error);
    EXPECT_EQ(reply.state, 22);
    EXPECT_EQ(reply.requestId, 1);
}

// State 13 is the one the download tests use, yet a JSON answer to it must give a text record and
// not download bytes.
TEST(CoreNetwork, AJsonReplyToADownloadIsText) {
    SdkHarness sdk;
    iItemSellId = 31;
    sdk.builder.routes[13] = {"GET", "/product/api/core/getDownloadItemUrl?sellId=31", {}, {}};
    sdk.controller.addState(13, 1);
    ASSERT_TRUE(sdk.tickUntil([&] { return !sdk.replies.replies.empty(); }));
    HandledReply const& reply = sdk.replies.replies[0];
    EXPECT_EQ(reply.kind, HandledReply::Text);
    ASSERT_TRUE(reply.text);
    EXPECT_NE(reply.text->find("fileURL"), std::string::npos);
}

// `text` is what the reply record must hold. No value means the body was refused as text, which
// differs from an empty string: an empty body gives `""`.
struct TextCase {
    char const* name;
    std::string body;
    std::optional<std::string> text;
};

class ReplyText : public ::testing::TestWithParam<TextCase> {};

// The record is of kind Text even when the body cannot be decoded; only its `text` is then without
// a value.
TEST_P(ReplyText, IsTrimmedUtf8OrNone) {
    SdkHarness sdk;
    std::string const body = GetParam().body;
    sdk.backend.script("getMessage", [body](PeerRequest const&) {
        return PeerReply{200, "application/json", body, {}};
    });
    sdk.controller.addState(22, 1);
    ASSERT_TRUE(sdk.tickUntil([&] { return !sdk.replies.replies.empty(); }));
    EXPECT_EQ(sdk.replies.replies[0].kind, HandledReply::Text);
    EXPECT_EQ(sdk.replies.replies[0].text, GetParam().text);
}

// Trimming takes the no-break space (C2 A0) as well as ASCII white space, but leaves white space
// inside the text alone. The last three bodies are not valid UTF-8: FF never occurs in it, E2 82
// lacks its third byte, and ED A0 80 encodes the surrogate U+D800.
INSTANTIATE_TEST_SUITE_P(
    Bodies, ReplyText,
    ::testing::Values(TextCase{"trimmed", " \r\n\t{\"a\":1}\n\xC2\xA0", R"({"a":1})"},
                      TextCase{"inner_space_kept", "a b\nc", "a b\nc"}, TextCase{"empty", "", ""},
                      TextCase{"not_utf8", "{\"a\":\"\xFF\"}", std::nullopt},
                      TextCase{"cut_sequence", "ok\xE2\x82", std::nullopt},
                      TextCase{"surrogate", "\xED\xA0\x80", std::nullopt}),
    [](auto const& info) { return std::string(info.param.name); });

constexpr int kSellId = 31;

// The `i * 7` part alone would repeat after 256 bytes. Adding `i / 251` breaks that up, so bytes 0
// and 256 are 0 and 1, and a piece joined at the wrong offset shows up in a comparison.
std::string packBytes(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// The first byte a Range header asks for; 0 without one.
size_t rangeStart(PeerRequest const& request) {
    std::string const range = request.header("Range");
    // With a start position of 0, `rfind` tests only for the prefix.
    if (range.rfind("bytes=", 0) != 0)
        return 0;
    // `stoul` stops at the dash, so `bytes=32768-65535` gives 32768.
    return std::stoul(range.substr(6));
}

// The pack from `first` to its end, as a 206 with its Content-Range.
PeerReply packFrom(std::string const& pack, size_t first) {
    // The last position in a Content-Range is inclusive, hence the size minus one: a 4096 byte
    // pack from 2048 is labelled `bytes 2048-4095/4096`.
    return PeerReply{206,
                     "application/octet-stream",
                     pack.substr(first),
                     {{"Content-Range", "bytes " + std::to_string(first) + "-" +
                                            std::to_string(pack.size() - 1) + "/" +
                                            std::to_string(pack.size())}}};
}

// Serves the pack with byte ranges: 206 and Content-Range for a range request. The first
// `cuts` replies are cut off half-way.
class PackServer {
public:
    // The script holds `this`, so the server must outlive the requests it answers. Tests that want
    // other knobs or another pack size set them after construction, because the constructor writes
    // both.
    PackServer(SdkHarness& sdk, std::string pack, int cuts) : m_sdk(sdk), m_pack(std::move(pack)) {
        Knobs cut;
        cut.truncated = cuts > 0;
        sdk.backend.setKnobs("download", cut);
        sdk.backend.script("download", [this, cuts](PeerRequest const& request) {
            // Knobs cleared while a reply is being made count from the next request on. With five
            // cuts, the fifth call clears them, the fifth reply is still cut and the sixth is
            // whole.
            if (++m_served >= cuts)
                m_sdk.backend.clearKnobs();
            // Runs after the clearing above, so knobs set by the hook last until the next request.
            if (onRequest) {
                if (std::optional<PeerReply> reply = onRequest(m_served, request))
                    return *reply;
            }
            size_t const first = rangeStart(request);
            if (first == 0)
                return PeerReply{200, "application/octet-stream", m_pack, {}};
            return packFrom(m_pack, first);
        });
        // The store's size for the item is the limit the download is held to.
        sdk.store.packSizes[kSellId] = static_cast<int64_t>(m_pack.size());
        sdk.builder.routes[13] = {"GET", "/vendasset/gameasset/item-31.zip", {}, {}};
    }
    // Replaces a reply when it answers one.
    std::function<std::optional<PeerReply>(int served, PeerRequest const&)> onRequest;

private:
    SdkHarness& m_sdk;
    std::string m_pack;
    // Raised before use, so the hook sees 1 for the first request.
    std::atomic<int> m_served{0};
};

// Fetches the item through state 13 and returns once a reply record exists. Before a second call
// the old records must be cleared, or the wait ends at once.
void download(SdkHarness& sdk, int requestId = 1) {
    iItemSellId = kSellId;
    sdk.controller.addState(13, requestId);
    ASSERT_TRUE(sdk.tickUntil([&] { return !sdk.replies.replies.empty(); }));
}

std::string bytesOf(HandledReply const& reply) {
    return std::string(reply.bytes.begin(), reply.bytes.end());
}

// Five cuts are resumed within one request of the caller, which sees a single record. That makes
// six requests to the backend: five cut replies and the one that completes the pack.
TEST(CoreNetwork, ADownloadCutFiveTimesArrivesWhole) {
    SdkHarness sdk;
    std::string const pack = packBytes(64 * 1024);
    PackServer server(sdk, pack, 5);
    download(sdk);
    ASSERT_EQ(sdk.replies.replies.size(), 1u);
    EXPECT_EQ(sdk.replies.replies[0].kind, HandledReply::Download);
    EXPECT_EQ(bytesOf(sdk.replies.replies[0]), pack);
    std::vector<PeerRequest> const seen = sdk.backend.requests();
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].header("Range"), "");
    // Each cut reply delivers half of what was still missing, so the kept size runs 32768, 49152,
    // 57344, 61440, 63488. The next range must start exactly there.
    size_t kept = 0;
    for (size_t i = 1; i < seen.size(); ++i) {
        kept += (pack.size() - kept) / 2;
        EXPECT_EQ(seen[i].header("Range"),
                  "bytes=" + std::to_string(kept) + "-" + std::to_string(pack.size() - 1));
    }
    // Once the pack has been delivered, nothing stays cached.
    EXPECT_FALSE(downloadState().dCachedData);
}

// One cut more than the limit: after the sixth there is no seventh request, and the caller gets an
// error. The bytes stay cached, so a later download of the same item need not start over.
TEST(CoreNetwork, TheSixthCutIsAnErrorAndKeepsTheBytesSoFar) {
    SdkHarness sdk;
    std::string const pack = packBytes(64 * 1024);
    PackServer server(sdk, pack, 6);
    download(sdk);
    EXPECT_EQ(sdk.replies.replies[0].kind, HandledReply::Error);
    EXPECT_EQ(sdk.backend.requests().size(), 6u);
    ASSERT_TRUE(downloadState().dCachedData);
    std::string const kept(downloadState().dCachedData->begin(),
                           downloadState().dCachedData->end());
    // The kept bytes must be an unbroken start of the pack, since the next range is asked for by
    // their count alone.
    EXPECT_EQ(kept, pack.substr(0, kept.size()));
    // The next attempt at the same item goes on from the kept bytes.
    sdk.replies.replies.clear();
    sdk.backend.clearKnobs();
    download(sdk, 2);
    EXPECT_EQ(bytesOf(sdk.replies.replies[0]), pack);
    EXPECT_EQ(sdk.backend.requests().back().header("Range"),
              "bytes=" + std::to_string(kept.size()) + "-" + std::to_string(pack.size() - 1));
}

// The cut leaves 2048 of 4096 bytes. A 200 reply starts at byte zero, so appending it would give
// 6144 bytes; the kept ones must be dropped first.
TEST(CoreNetwork, AWholeReplyToARangeRequestRestartsCleanly) {
    SdkHarness sdk;
    std::string const pack = packBytes(4096);
    PackServer server(sdk, pack, 1);
    server.onRequest = [&](int served, PeerRequest const&) -> std::optional<PeerReply> {
        // The raw reply is prepared during the first request so that it is in place for the
        // second.
        if (served == 1) {
            // The range request that follows the cut gets the whole pack with 200.
            Knobs whole;
            whole.raw =
                "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                "Content-Length: " +
                std::to_string(pack.size()) + "\r\nConnection: close\r\n\r\n" + pack;
            sdk.backend.setKnobs("download", whole);
        }
        return std::nullopt;
    };
    download(sdk);
    EXPECT_EQ(sdk.replies.replies[0].kind, HandledReply::Download);
    EXPECT_EQ(bytesOf(sdk.replies.replies[0]), pack);
    EXPECT_FALSE(downloadState().dCachedData);
}

// Three requests are expected: one cut at 2048 bytes, one answered with the wrong range, and one
// without a Range header that fetches the whole pack.
TEST(CoreNetwork, ARangeThatDoesNotContinueTheKeptBytesStartsAgainAtZero) {
    SdkHarness sdk;
    std::string const pack = packBytes(4096);
    PackServer server(sdk, pack, 1);
    server.onRequest = [&pack](int served, PeerRequest const& request) -> std::optional<PeerReply> {
        if (served != 2)
            return std::nullopt;
        // Starts 100 bytes early, at 1948 instead of 2048. The reply is labelled truthfully, so
        // the mismatch can be seen from its Content-Range.
        size_t const first = rangeStart(request) - 100;
        return packFrom(pack, first);
    };
    download(sdk);
    EXPECT_EQ(bytesOf(sdk.replies.replies[0]), pack);
    std::vector<PeerRequest> const seen = sdk.backend.requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].header("Range"), "");
}

TEST(CoreNetwork, ADownloadNeverGrowsPastItsPack) {
    SdkHarness sdk;
    std::string const pack = packBytes(4096);
    PackServer server(sdk, pack, 0);
    // Overrides the 4096 set by the server, so the reply is larger than the store says the pack
    // is.
    sdk.store.packSizes[kSellId] = 1000;
    download(sdk);
    EXPECT_EQ(sdk.replies.replies[0].kind, HandledReply::Error);
    // Passes with no cache or with an empty one; only leftover bytes fail.
    EXPECT_FALSE(downloadState().dCachedData && !downloadState().dCachedData->empty());
}

// An error status is final: a single request is made, unlike after a cut, and the page's body must
// not become the start of a later resume.
TEST(CoreNetwork, AnErrorPageIsNeverKeptAsDownloadBytes) {
    SdkHarness sdk;
    std::string const pack = packBytes(4096);
    PackServer server(sdk, pack, 0);
    Knobs gone;
    gone.status = 404;
    sdk.backend.setKnobs("download", gone);
    download(sdk);
    EXPECT_EQ(sdk.replies.replies[0].kind, HandledReply::Error);
    EXPECT_EQ(sdk.backend.requests().size(), 1u);
    EXPECT_TRUE(!downloadState().dCachedData || downloadState().dCachedData->empty());
}

TEST(CoreNetwork, ContentRangeParsing) {
    struct Case {
        char const* text;
        // The outer optional is empty when the header must be refused, the inner one when the
        // total is given as `*`.
        std::optional<std::tuple<int64_t, int64_t, std::optional<int64_t>>> range;
    };
    // Accepted ranges have first no greater than last, and last below the total: `0-99/100` passes
    // but `0-100/100` does not. The unit is matched without regard to case and outer spaces are
    // ignored. A missing total, another unit or a number too large for 64 bits is refused.
    Case const cases[] = {
        {"bytes 0-99/100", std::tuple{0, 99, 100}},
        {" bytes 10-19/* ", std::tuple{10, 19, std::nullopt}},
        {"BYTES 1-1/2", std::tuple{1, 1, 2}},
        {"bytes 5-4/10", std::nullopt},
        {"bytes 0-100/100", std::nullopt},
        {"bytes -1-5/10", std::nullopt},
        {"bytes 0-5", std::nullopt},
        {"items 0-5/6", std::nullopt},
        {"bytes 0-99999999999999999999/1", std::nullopt},
        {"", std::nullopt},
    };
    for (Case const& c : cases) {
        std::optional<CoreNetwork::ContentRange> const range =
            CoreNetwork::parseContentRange(c.text);
        // Ends the test when only one side has a range, so `c.range` holds a value wherever it is
        // read below.
        ASSERT_EQ(range.has_value(), c.range.has_value()) << c.text;
        if (range) {
            EXPECT_EQ(range->first, std::get<0>(*c.range)) << c.text;
            EXPECT_EQ(range->last, std::get<1>(*c.range)) << c.text;
            EXPECT_EQ(range->total, std::get<2>(*c.range)) << c.text;
        }
    }
}

// Cached bytes belong to one item: cancelling leaves them for a resume, and starting another item
// discards them.
TEST(CoreNetwork, CancellingAnItemDownloadKeepsItsBytesUntilAnotherItemIsFetched) {
    SdkHarness sdk;
    std::string const pack = packBytes(64 * 1024);
    PackServer server(sdk, pack, 0);
    Knobs slow;
    slow.pauseMs = 300;
    sdk.backend.setKnobs("download", slow);
    iItemSellId = kSellId;
    sdk.controller.addState(13, 1);
    sdk.tick();
    // Waits for the first bytes to arrive, so that the cancel hits a transfer under way and there
    // is something to keep.
    ASSERT_TRUE(sdk.runUntil([] { return downloadState().downloadedBytesSize > 0; }));
    CancelNetworkRequest(1);
    sdk.backend.release();
    ASSERT_TRUE(downloadState().dCachedData);
    size_t const kept = downloadState().dCachedData->size();
    EXPECT_GT(kept, 0u);
    EXPECT_EQ(std::string(downloadState().dCachedData->begin(), downloadState().dCachedData->end()),
              pack.substr(0, kept));
    // Another item: the kept bytes go.
    sdk.backend.clearKnobs();
    sdk.builder.routes[13] = {"GET", "/product/api/core/getDownloadItemUrl?sellId=32", {}, {}};
    iItemSellId = 32;
    sdk.controller.addState(13, 2);
    // One tick is enough: the old bytes go when the new item's request starts, not when its reply
    // arrives.
    sdk.tick();
    EXPECT_FALSE(downloadState().dCachedData);
    EXPECT_EQ(downloadState().m_iDSellId, 32);
}

}  // namespace

// The backend fake in conversation with what the SDK sends: the director's ids and server
// table, backend ids per device, tracking posts, pushes into the outbox, canned and scripted
// replies, refusals, and downloads by byte range.
#include "peers/BackendFake.h"
#include "platform/foundation/Json.h"
#include "platform/graphics/ImageDecoder.h"
#include "sdk/core/FeedRecords.h"
#include "sdk/core/MessageRecords.h"
#include "support/Exchanges.h"

#include <gtest/gtest.h>
#include <httplib.h>

using peers::BackendFake;

namespace {

// Gives each test a running backend with its own empty outbox. The tests speak to it over real
// HTTP through get() and post(), and then look at its records directly.
class BackendConversation : public ::testing::Test {
protected:
    BackendConversation() : backend(outbox) {}
    void SetUp() override {
        // Nothing connects to this address; the tests only compare its text with what the director
        // hands out.
        backend.setLeaderboardUrl("http://127.0.0.1:1/leaderboard");
        // A fatal failure in SetUp keeps the test's body from running against a server that is not
        // there.
        ASSERT_TRUE(backend.start());
    }

    nlohmann::json get(std::string const& path) {
        platform::HttpReply const reply =
            platform::exchange(testsupport::testRequest(backend.url(path)));
        // Refusals pass this check too, since they come with status 200 and a negative resultCode.
        // It cannot be an ASSERT, because those need a function that returns void.
        EXPECT_EQ(reply.status, 200) << path;
        // A body that is not JSON gives a discarded value here instead of an exception.
        return nlohmann::json::parse(reply.body, nullptr, false);
    }
    nlohmann::json post(std::string const& path, std::string body) {
        platform::HttpRequest request = testsupport::testRequest(backend.url(path), "POST");
        request.headers = {{"Content-Type", "application/json"}};
        request.body = std::move(body);
        platform::HttpReply const reply = platform::exchange(request);
        EXPECT_EQ(reply.status, 200) << path;
        return nlohmann::json::parse(reply.body, nullptr, false);
    }

    // Declared before the backend, which keeps a reference to it: members are built in this order
    // and destroyed in reverse, so the outbox outlives its user.
    peers::Outbox outbox;
    BackendFake backend;
};

TEST_F(BackendConversation, DirectorHandsOutIdsAndPointsAtTheFakes) {
    std::string const path =
        "/director/api/iphone/getDirectionByBundle?apiVer=1.1.3&deviceString=x86_64"
        "&bundleId=com.example.skyvault&sdkVer=4.3.1&sdkCfg=DL&serverEnvironment=dev&uid=";
    nlohmann::json const first = get(path);
    EXPECT_EQ(first["resultCode"], 0);
    EXPECT_EQ(first["sellId"], BackendFake::SELL_ID);
    EXPECT_EQ(first["productId"], BackendFake::PRODUCT_ID);
    EXPECT_EQ(first["bundleId"], "com.example.skyvault");
    // Turns the list of key and value pairs into a map, so the checks below do not depend on the
    // order of the entries.
    std::map<std::string, std::string> servers;
    for (auto const& entry : first["serverData"])
        servers[entry["key"].get<std::string>()] = entry["value"].get<std::string>();
    for (char const* key : {"meridian.m2u", "meridian.user", "meridian.product",
                            "meridian.tracking", "meridian.drm", "meridian.cipgl"})
        EXPECT_EQ(servers[key], backend.url("")) << key;
    EXPECT_EQ(servers["pylon.url"], "http://127.0.0.1:1/leaderboard");
    // The hardware id belongs to the request and not to the device, so the same address asked
    // again gives another one.
    EXPECT_NE(get(path)["hwId"], first["hwId"]);
    // The first recorded request is the one that gave the first reply, and its query can be read
    // value by value.
    EXPECT_EQ(backend.requests().front().queryValue("serverEnvironment"), "dev");
}

TEST_F(BackendConversation, EachDeviceKeepsItsBackendId) {
    // Ends in an empty udid, so each request below can add its own device, and the last check can
    // send none.
    std::string const latest = "/user/api/iphone/getLatestUid?hwId=7001&apiVer=1.0.0&udid=";
    std::string const id = get(latest + "AAAA")["uid"];
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(get(latest + "AAAA")["uid"], id);
    // The anonymous request reads the same table of devices, so it returns the id already given.
    EXPECT_EQ(get("/user/api/iphone/getAnonUid?hwId=7001&apiVer=1.0.0&udid=AAAA")["uid"], id);
    EXPECT_NE(get(latest + "BBBB")["uid"], id);
    EXPECT_EQ(backend.backendIdOf("AAAA"), id);
    EXPECT_EQ(get(latest)["resultCode"], -10001);
}

TEST_F(BackendConversation, TrackingKeepsPostsAndPushesGoToTheOutbox) {
    EXPECT_EQ(post("/tracking/api/core/logEvent", R"([{"id":10004}])")["resultCode"], 0);
    // The post is kept as the very text that was sent.
    EXPECT_EQ(backend.trackingPosts(), std::vector<std::string>{R"([{"id":10004}])"});
    // The value arrives percent-encoded and under a prefixed name. The checks below expect the
    // push to hold the plain name and "a&b".
    nlohmann::json const sent = post("/m2u/api/iphone/sendPushNotificationTemplateByUid",
                                     R"({"targetUserId":"50002","templateCode":"challenge",
                                         "customMessages":[{"name":"custom_challengeId",
                                                            "value":"a%26b"}]})");
    EXPECT_EQ(sent["resultCode"], 0);
    std::vector<nlohmann::json> const pushes = outbox.take("50002");
    // Fatal, because pushes[0] is read next.
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0]["alert"], "challenge");
    EXPECT_EQ(pushes[0]["challengeId"], "a&b");
    // An empty object has no targetUserId, so the request is refused and its resultCode is
    // negative.
    EXPECT_EQ(post("/m2u/api/iphone/sendPushNotificationTemplateByUid", "{}")["resultCode"],
              -10001);
}

// What make run's main menu shows: a banner whose picture the SDK keeps, and three tickers.
TEST_F(BackendConversation, TheMenuPromotionsAreABannerWithAPictureAndThreeTickers) {
    backend.serveMenuPromotions();
    // The reply is turned back into text and parsed again, because the SDK's record reads a
    // platform::Value and not the test's own JSON type.
    std::optional<platform::Value> const banner = platform::parseJson(
        get("/m2u/api/core/getBanner?hwId=1&apiVer=1.0.1&uid=5&sellId=4101&type=1").dump());
    ASSERT_TRUE(banner);
    Banner const record = Banner::fromReply(*banner);
    EXPECT_FALSE(record.m_ImgData.empty());
    EXPECT_EQ(record.m_URL.value_or(""), "https://example.com/skyvault");
    nlohmann::json const tickers =
        get("/m2u/api/core/getTickers?hwId=1&apiVer=1.0.1&uid=5&sellId=4101&type=1&maxTickers=10");
    ASSERT_EQ(tickers["tickers"].size(), 3u);
    EXPECT_EQ(tickers["tickers"][0]["message"], "Welcome to Skyvault");
}

// What a profile's tiles show: every player asked about owns the maker's games, each described
// the way the SDK reads a game, with a picture address that answers with a PNG.
TEST_F(BackendConversation, OwnedGamesAreTheMakersGamesWithPicturesTheBackendServes) {
    backend.serveOwnedGames();
    // Built from the table itself, so the expected lists follow when a game is added there.
    std::vector<int> everyGame;
    for (BackendFake::OwnedGame const& game : BackendFake::OWNED_GAMES)
        everyGame.push_back(game.sellId);

    nlohmann::json const one = get("/drm/api/core/getOwnedGamesById?hwId=1&apiVer=1.0.0&uid=50001");
    EXPECT_EQ(one["resultCode"], 0);
    EXPECT_EQ(one["games"], nlohmann::json({{"50001", everyGame}}));
    // One id is a text and the other a number, yet both must come back as text keys.
    nlohmann::json const two =
        post("/drm/api/core/getOwnedGamesById", R"({"hwId":"1","uids":["50001",50002]})");
    EXPECT_EQ(two["games"], nlohmann::json({{"50001", everyGame}, {"50002", everyGame}}));
    // No user at all is refused, whereas the game-info cases below accept a request without ids.
    EXPECT_EQ(post("/drm/api/core/getOwnedGamesById", "{}")["resultCode"], -10001);

    struct Case {
        char const* name;
        char const* query;  // GET when set, else POST with the body
        char const* body;
        std::vector<int> sellIds;
    };
    // The list case asks for 5301, 9999, 4101 and 5101 and expects 5101, 5301, 4101: the table's
    // order, without the unknown id. The last two have no usable list, one because sellIds is a
    // text and the other because the body is not JSON, so they expect no games and no refusal.
    Case const cases[] = {
        {"one by query", "sellId=5201", nullptr, {5201}},
        {"unknown by query", "sellId=9999", nullptr, {}},
        {"list by body", nullptr, R"({"sellIds":["5301","9999",4101,"5101"]})", {5101, 5301, 4101}},
        {"no list", nullptr, R"({"sellIds":"5101"})", {}},
        {"not json", nullptr, "sellIds=5101", {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json const answer =
            c.query ? get(std::string("/product/api/core/getGameInfo?hwId=1&apiVer=1.0.1&") +
                          c.query + "&langCode=en")
                    : post("/product/api/core/getGameInfo", c.body);
        EXPECT_EQ(answer["resultCode"], 0);
        std::optional<platform::Value> const games = platform::parseJson(answer["games"].dump());
        ASSERT_TRUE(games && games->asArray());
        std::vector<int> found;
        for (platform::Value const& element : *games->asArray()) {
            GameInfo const game = GameInfo::fromReply(element);
            found.push_back(game.m_sellId);
            // Holds because each row of OWNED_GAMES has a product id one above its sell id, as
            // with 5101 and 5102. A new row has to follow that for this check to pass.
            EXPECT_EQ(game.m_productId, game.m_sellId + 1);
            EXPECT_FALSE(game.m_title.value_or("").empty());
            std::string const picture = game.m_imageUrl.value_or("");
            // Searching backwards from position 0 can only match at the very start, so this tests
            // for a prefix. It is fatal because the address is fetched next.
            ASSERT_EQ(picture.rfind(backend.url(BackendFake::GAME_PICTURE_PATH), 0), 0u) << picture;
            platform::HttpReply const bytes = platform::exchange(testsupport::testRequest(picture));
            EXPECT_EQ(bytes.status, 200);
            platform::Bitmap const image = platform::decodePng(
                reinterpret_cast<uint8_t const*>(bytes.body.data()), bytes.body.size());
            // The width is SIZE in gamePicture; the two have to change together.
            EXPECT_EQ(image.width, 96);
        }
        // Compares the order as well as the ids.
        EXPECT_EQ(found, c.sellIds);
    }
    platform::HttpReply const missing = platform::exchange(
        testsupport::testRequest(backend.url(BackendFake::GAME_PICTURE_PATH) + "9999.png"));
    EXPECT_EQ(missing.status, 404);
}

TEST_F(BackendConversation, CannedRepliesCanBeReplacedScriptedOrRefused) {
    std::string const banner = "/m2u/api/core/getBanner?hwId=1&apiVer=1.0.1&uid=5&sellId=4101";
    // The canned reply holds the result code and nothing else, so the whole object can be
    // compared.
    EXPECT_EQ(get(banner), nlohmann::json({{"resultCode", 0}}));
    backend.replace("getBanner", R"({"resultCode":0,"bannerId":"7"})");
    EXPECT_EQ(get(banner)["bannerId"], "7");
    // Takes over from the text set just before, and echoes a query value to show that the script
    // sees the request.
    backend.script("getBanner", [](testsupport::PeerRequest const& request) {
        return testsupport::PeerReply{
            200,
            "application/json",
            R"({"resultCode":0,"uid":")" + request.queryValue("uid") + "\"}",
            {}};
    });
    EXPECT_EQ(get(banner)["uid"], "5");
    testsupport::Knobs refused;
    refused.error = testsupport::PeerError{-20000, "BANNER_DISABLED", "type"};
    // The error wins although a script is still in place. Its code and type come back in the
    // backend's own JSON form.
    backend.setKnobs("getBanner", refused);
    nlohmann::json const reply = get(banner);
    EXPECT_EQ(reply["resultCode"], -20000);
    EXPECT_EQ(reply["errorType"], "BANNER_DISABLED");
    // The knob belongs to one endpoint, so another one still sends its canned reply.
    EXPECT_EQ(get("/cipgl/api/core/getGeolocationFromRequest?hwId=1&apiVer=1.0.0")["countryCode"],
              "US");
}

TEST_F(BackendConversation, DownloadsAnswerRangesWith206) {
    // The name must be the one getDownloadItemUrl builds from sellId 77.
    std::string const bytes(1000, 'z');
    backend.addDownload("item-77.zip", bytes);
    nlohmann::json const where =
        get("/product/api/core/getDownloadItemUrl?hwId=1&apiVer=1.1.3&uid=5&langCode=en&sellId=77");
    std::string const file = where["infoData"]["fileURL"][0];
    EXPECT_EQ(file, backend.url("/vendasset/gameasset/item-77.zip"));
    // The library's own client is used here because the test has to send a Range header and read
    // the reply's headers.
    httplib::Client client("127.0.0.1", backend.port());
    auto const whole = client.Get("/vendasset/gameasset/item-77.zip");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(whole->get_header_value("Content-Type"), "application/octet-stream");
    EXPECT_EQ(whole->body, bytes);
    // Both ends of a byte range are included, so 600 to 999 is 400 bytes, and the header names the
    // full length of 1000.
    auto const part = client.Get("/vendasset/gameasset/item-77.zip", {{"Range", "bytes=600-999"}});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->status, 206);
    EXPECT_EQ(part->get_header_value("Content-Range"), "bytes 600-999/1000");
    EXPECT_EQ(part->body.size(), 400u);
    // A range asked of a missing file must stay a 404 and must not be turned into a partial
    // answer.
    auto const missing = client.Get("/vendasset/gameasset/none.zip", {{"Range", "bytes=2-5"}});
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    EXPECT_FALSE(missing->has_header("Content-Range"));
}

TEST_F(BackendConversation, StateSurvivesSaveAndLoad) {
    std::string const id = get("/user/api/iphone/getLatestUid?udid=CCCC")["uid"];
    peers::Outbox other;
    // This second backend is never started; loading state and looking up an id work without a
    // running server.
    BackendFake restored(other);
    // Going through text and back shows that the state survives being written out, not just being
    // copied in memory.
    restored.loadState(nlohmann::json::parse(backend.saveState().dump()));
    EXPECT_EQ(restored.backendIdOf("CCCC"), id);
}

}  // namespace

/*
 * Answers the SDK's requests over loopback HTTP from a table of endpoints, each known by the last
 * word of its path. The constructor gives every table row a route that ends in answer(), which
 * looks up the endpoint at request time and runs its script or, failing that, sends its canned
 * text; replace() and script() therefore take effect while the server runs. Handlers run on the
 * server's side while tests call the public methods, so m_lock guards the shared maps and
 * counters. It is not recursive, so a method that holds it must not call another that takes it.
 */
#include "peers/BackendFake.h"

#include "content/PngWriter.h"
#include "peers/Base64.h"

#include <algorithm>

namespace peers {

namespace {

using testsupport::PeerError;
using testsupport::PeerReply;
using testsupport::PeerRequest;

constexpr char JSON_TYPE[] = "application/json";

// One route of the table. The constructor joins the parts, so "user" and "iphone/getLatestUid" are
// served at /user/api/iphone/getLatestUid. The server is not part of the endpoint's name, so a new
// row needs a last word that no other row has.
struct Endpoint {
    char const* server;
    char const* method;
    char const* path;   // below the server's folder; the endpoint's name is its last word
    char const* reply;  // canned; null for the rows that act (see the constructor)
};

// The backend's endpoints. Replies carry what the SDK reads before anything else: the result
// code and, where it walks one, an empty list; tests replace them with the records they need.
constexpr Endpoint ENDPOINTS[] = {
    {"director", "GET", "iphone/getDirectionByBundle", nullptr},
    {"director", "GET", "core/getSwitchesBasedOnSellId", R"({"resultCode":0,"switchPair":[]})"},
    {"user", "GET", "iphone/getLatestUid", nullptr},
    {"user", "GET", "iphone/getAnonUid", nullptr},
    {"user", "GET", "iphone/getEncryptedToken",
     R"({"resultCode":0,"encryptedToken":"","userId":""})"},
    {"user", "GET", "core/isFacebookEnabled", R"({"resultCode":0,"enabled":false})"},
    {"user", "GET", "core/getProfile", R"({"resultCode":0,"authSrc":[],"displayName":""})"},
    {"user", "GET", "core/getUserProfile", R"({"resultCode":0,"serverApiVersion":"1.0.0"})"},
    {"user", "POST", "core/changeUserProfile", R"({"resultCode":0})"},
    {"user", "GET", "core/getPostStoryPrivacySettings",
     R"({"resultCode":0,"qkmUserId":"","feedPrivacyData":[]})"},
    {"user", "POST", "core/changePostStoryPrivacySettings", R"({"resultCode":0})"},
    {"user", "GET", "core/getEntitlements", R"({"resultCode":0,"entitlements":[]})"},
    {"user", "POST", "core/postEntitlement", R"({"resultCode":0})"},
    {"m2u", "GET", "iphone/storePushToken", R"({"resultCode":0})"},
    {"m2u", "POST", "iphone/sendPushNotificationTemplateByUid", nullptr},
    {"m2u", "POST", "iphone/getMessageFromTemplate", R"({"resultCode":0,"message":""})"},
    {"m2u", "GET", "core/getUserFeedsForAllGames", R"({"resultCode":0})"},
    {"m2u", "POST", "core/postStory", R"({"resultCode":0})"},
    {"m2u", "DELETE", "core/deleteStory", R"({"resultCode":0})"},
    {"m2u", "POST", "core/clearFeeds", R"({"resultCode":0})"},
    {"m2u", "GET", "core/getRegistrationMessages", R"({"resultCode":0})"},
    {"m2u", "GET", "core/getOptionalRegistrationFields", R"({"resultCode":0})"},
    {"m2u", "GET", "core/getLogoMessages", R"({"resultCode":0})"},
    {"m2u", "GET", "core/getBanner", R"({"resultCode":0})"},
    {"m2u", "GET", "core/getTickers", R"({"resultCode":0})"},
    {"m2u", "GET", "core/getMessage", R"({"resultCode":0})"},
    {"m2u", "GET", "core/getBanners", R"({"resultCode":0})"},
    {"tracking", "POST", "core/logEvent", nullptr},
    {"tracking", "GET", "core/getSellIdStatus",
     R"({"resultCode":0,"appDisabled":0,"eventsDisabled":[]})"},
    {"tracking", "GET", "core/isProductPurchased", R"({"resultCode":0,"purchased":false})"},
    {"product", "GET", "core/getAvailableItems", R"({"resultCode":0})"},
    {"product", "GET", "core/getDownloadItemUrl", nullptr},
    {"product", "GET", "core/getMTXGameCategories", R"({"resultCode":0})"},
    {"product", "GET", "core/getBadgeCount", R"({"resultCode":0,"sellId":[],"sellIdFree":[]})"},
    {"product", "GET", "core/getFreeDownloadedItems", R"({"resultCode":0})"},
    {"product", "*", "core/getGameInfo", R"({"resultCode":0})"},
    {"drm", "GET", "core/getPurchasedItems", R"({"resultCode":0,"sellIds":[]})"},
    {"drm", "GET", "core/getPurchasedItemsSellIds", R"({"resultCode":0,"sellIds":[]})"},
    {"drm", "GET", "iphone/recordPurchase", R"({"resultCode":0})"},
    {"drm", "GET", "core/acquireGrant", R"({"resultCode":0})"},
    {"drm", "GET", "core/getRevokedItemsSellIds", R"({"resultCode":0,"sellIds":[]})"},
    {"drm", "GET", "core/confirmRevokedItems", R"({"resultCode":0})"},
    {"drm", "POST", "core/isAppUser", R"({"resultCode":0,"uids":[]})"},
    {"drm", "*", "core/getOwnedGamesById", R"({"resultCode":0})"},
    {"drm", "POST", "core/setOwnedGame", R"({"resultCode":0})"},
    {"cipgl", "GET", "core/getGeolocationFromRequest", R"({"resultCode":0,"countryCode":"US"})"},
};

// Keeps what follows the last slash, so "core/getBanner" gives "getBanner". Without a slash rfind
// returns npos, which wraps to 0 when 1 is added, and the whole path is kept.
std::string nameOf(std::string_view path) {
    return std::string(path.substr(path.rfind('/') + 1));
}

// Wraps a JSON value as a reply. The status stays 200 even for refusals, because here success or
// failure is told by resultCode in the body.
PeerReply json(nlohmann::json const& body, int status = 200) {
    return PeerReply{status, JSON_TYPE, body.dump(), {}};
}

// The backend's form of an error, used both by the handlers below and, through setErrorReply, for
// errors a test sets with knobs. The reason repeats the type, as PeerError gives no separate text
// for it.
PeerReply refusal(PeerError const& error) {
    return json({{"resultCode", error.code},
                 {"errorType", error.type},
                 {"errorField", error.field},
                 {"errorReason", error.type},
                 {"errorSeverity", "ERROR"}});
}

// Reads a text member, giving an empty string when the value is not an object, the key is absent
// or the member is not a text. The contains check must come first, because operator[] on a const
// JSON object requires the key to exist.
std::string text(nlohmann::json const& object, char const* key) {
    if (!object.is_object() || !object.contains(key) || !object[key].is_string())
        return {};
    return object[key].get<std::string>();
}

// The ids a request asks about: one in the query under queryKey (GET), or a list in the JSON
// body under bodyKey (POST), numbers or texts alike.
std::vector<std::string> askedIds(PeerRequest const& request, char const* queryKey,
                                  char const* bodyKey) {
    // An id in the query wins, and the body is then not looked at.
    std::string const one = request.queryValue(queryKey);
    if (!one.empty())
        return {one};
    std::vector<std::string> ids;
    // The last argument turns exceptions off, so a body that is not JSON gives a discarded value.
    // That is not an object, and the next check returns an empty list.
    nlohmann::json const body = nlohmann::json::parse(request.body, nullptr, false);
    if (!body.is_object() || !body.contains(bodyKey) || !body[bodyKey].is_array())
        return ids;
    // Order and duplicates are kept. {"uids":["50001",50002]} gives "50001" and "50002", so
    // callers compare texts only; entries of other kinds, such as fractions or null, are skipped.
    for (nlohmann::json const& id : body[bodyKey]) {
        if (id.is_string())
            ids.push_back(id.get<std::string>());
        else if (id.is_number_integer())
            ids.push_back(std::to_string(id.get<int64_t>()));
    }
    return ids;
}

// A game's picture: a square in the game's own colour, darker towards the bottom, with a pale
// disc in its middle, so each tile reads apart from its neighbours.
std::string gamePicture(int index) {
    constexpr uint32_t SIZE = 96;
    static constexpr uint8_t COLOURS[][3] = {
        {200, 70, 60}, {60, 140, 200}, {70, 170, 90}, {230, 160, 40}, {150, 80, 190}};
    // The index wraps round the five colours, so index 5 would look like index 0.
    uint8_t const* const colour = COLOURS[index % std::size(COLOURS)];
    std::vector<uint8_t> rgba(SIZE * SIZE * 4);
    for (uint32_t y = 0; y < SIZE; ++y) {
        for (uint32_t x = 0; x < SIZE; ++x) {
            uint8_t* const pixel = &rgba[(y * SIZE + x) * 4];
            // The distances are taken as signed numbers, since left of or above the centre an
            // unsigned difference would wrap to a huge value.
            int const dx = static_cast<int>(x) - static_cast<int>(SIZE / 2);
            int const dy = static_cast<int>(y) - static_cast<int>(SIZE / 2);
            // The limit is 96 * 96 / 16 = 576, the square of 24, so the disc has a radius of a
            // quarter of the picture's side.
            bool const disc = dx * dx + dy * dy < static_cast<int>(SIZE * SIZE / 16);
            // Outside the disc the colour is scaled by (192 - y) / 192: full at the top row and
            // 97/192, about half, at the bottom one. A red of 200 thus falls to 101. Multiplying
            // before dividing keeps the integer result from dropping to 0.
            for (int c = 0; c < 3; ++c)
                pixel[c] =
                    disc ? 240 : static_cast<uint8_t>(colour[c] * (2 * SIZE - y) / (2 * SIZE));
            // Fully opaque, for the disc and the background alike.
            pixel[3] = 255;
        }
    }
    std::vector<uint8_t> const png = content::writePng(SIZE, SIZE, rgba);
    return std::string(png.begin(), png.end());
}

}  // namespace

BackendFake::BackendFake(Outbox& outbox, Transport transport)
    : LoopbackServer(transport), m_outbox(outbox) {
    // Errors set through knobs are then written in the same JSON form as the refusals the handlers
    // make themselves.
    setErrorReply(refusal);
    for (Endpoint const& endpoint : ENDPOINTS) {
        std::string const name = nameOf(endpoint.path);
        // A row without a canned reply must get an entry in m_scripted below; otherwise answer()
        // would send an empty body for it.
        if (endpoint.reply)
            m_canned[name] = endpoint.reply;
        // The route captures only the name and leaves the choice of reply to answer(). The name is
        // captured by value because the loop's variable is gone by the time a request arrives.
        route(name, endpoint.method, std::string("/") + endpoint.server + "/api/" + endpoint.path,
              [this, name](PeerRequest const& request) { return answer(name, request); });
    }
    m_scripted["getDirectionByBundle"] = [this](PeerRequest const& r) { return direction(r); };
    // Both user-id requests share one handler and one table of ids; the flag only sets isAnon in
    // the reply.
    m_scripted["getLatestUid"] = [this](PeerRequest const& r) { return userId(r, false); };
    m_scripted["getAnonUid"] = [this](PeerRequest const& r) { return userId(r, true); };
    m_scripted["sendPushNotificationTemplateByUid"] = [this](PeerRequest const& r) {
        return push(r);
    };
    // Keeps the body as it came, without parsing it, so a test can compare the exact text. The
    // lock is free at this point because answer() lets go of it before calling a handler.
    m_scripted["logEvent"] = [this](PeerRequest const& r) {
        std::lock_guard<std::mutex> hold(m_lock);
        m_trackingPosts.push_back(r.body);
        return json({{"resultCode", 0}});
    };
    m_scripted["getDownloadItemUrl"] = [this](PeerRequest const& r) {
        // The address follows a fixed pattern: sellId 77 gives "item-77.zip" below DOWNLOAD_PATH.
        // A test must pass that same name to addDownload, or the download answers 404.
        std::string const file = url(DOWNLOAD_PATH) + "item-" + r.queryValue("sellId") + ".zip";
        // The inner braces make fileURL a list holding one address, not a plain text.
        return json({{"resultCode", 0}, {"infoData", {{"fileURL", {file}}}}});
    };
    // Downloads have no table row but still go through answer(), so they can be scripted or
    // replaced by the name "download" like the others.
    route("download", "GET", std::string(DOWNLOAD_PATH) + "**",
          [this](PeerRequest const& request) { return answer("download", request); });
    // Pictures are answered right here and not through answer(), so script() and replace() have no
    // effect on "gamePicture". The map stays empty until serveOwnedGames fills it, and until then
    // each picture is a 404.
    route("gamePicture", "GET", std::string(GAME_PICTURE_PATH) + "*", [this](PeerRequest const& r) {
        std::lock_guard<std::mutex> hold(m_lock);
        auto const found = m_gamePictures.find(r.captures[0]);
        if (found == m_gamePictures.end())
            return PeerReply{404, "text/plain", "no such picture", {}};
        return PeerReply{200, "image/png", found->second, {}};
    });
    m_scripted["download"] = [this](PeerRequest const& r) {
        std::lock_guard<std::mutex> hold(m_lock);
        // The captured part of the path is the map's key, so it has to equal the name given to
        // addDownload.
        auto const found = m_downloads.find(r.captures[0]);
        if (found == m_downloads.end())
            return PeerReply{404, "text/plain", "no such file", {}};
        // The knob set for a cut applies to this reply; the one after the last cut is whole.
        if (m_downloadsToCut > 0 && --m_downloadsToCut == 0)
            setKnobs("download", testsupport::Knobs{});
        // The web server library answers a Range request from the whole file with 206.
        return PeerReply{200, "application/octet-stream", found->second, {}};
    };
}

// The count and the knob change under one lock, so a download cannot see one without the other.
// With a count of 2, the first download lowers it to 1 and the second to 0, which clears the knob.
// A missing file returns before the countdown and uses up none of it. A count of 0 ends the
// cutting at once. Any other knobs set on "download" are overwritten.
void BackendFake::cutDownloads(int count) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_downloadsToCut = count;
    testsupport::Knobs cut;
    cut.truncated = count > 0;
    setKnobs("download", cut);
}

void BackendFake::setLeaderboardUrl(std::string url) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_leaderboardUrl = std::move(url);
}

void BackendFake::setEncryptedTokens(
    std::function<std::string(std::string const& backendId)> tokenOf) {
    // The function is moved into the handler and lives as long as the script does, so whatever it
    // refers to must outlive this backend or the script. It is called without m_lock held.
    script("getEncryptedToken", [tokenOf = std::move(tokenOf)](PeerRequest const& request) {
        std::string const uid = request.queryValue("uid");
        return json({{"resultCode", 0}, {"encryptedToken", tokenOf(uid)}, {"userId", uid}});
    });
}

void BackendFake::replace(std::string const& endpoint, std::string jsonText) {
    std::lock_guard<std::mutex> hold(m_lock);
    // The script has to go, because answer() prefers a script to canned text and the new reply
    // would never be sent. The text is not parsed, so a test may also hand in something that is
    // not valid JSON.
    m_scripted.erase(endpoint);
    m_canned[endpoint] = std::move(jsonText);
}

// The canned text stays in m_canned but is hidden while a script exists. The handler runs without
// m_lock, so it may call this object's public methods.
void BackendFake::script(std::string const& endpoint, Handler handler) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_scripted[endpoint] = std::move(handler);
}

// Adding a name a second time replaces its bytes.
void BackendFake::addDownload(std::string const& name, std::string bytes) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_downloads[name] = std::move(bytes);
}

// Returns a copy made under the lock, so posts that arrive later do not change the list a test is
// looking at.
std::vector<std::string> BackendFake::trackingPosts() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_trackingPosts;
}

std::string BackendFake::backendIdOf(std::string const& deviceId) const {
    std::lock_guard<std::mutex> hold(m_lock);
    // Uses find and not operator[], so that asking about an unknown device does not create an
    // entry for it.
    auto const found = m_backendIds.find(deviceId);
    return found == m_backendIds.end() ? std::string() : found->second;
}

// Picks the reply for a named endpoint: a script first, then the canned text. The handler is
// copied out under the lock and run after it is released, because the handlers take m_lock
// themselves and would otherwise wait for it for ever. The copy also lets script() or replace()
// change the entry while the handler is still running.
PeerReply BackendFake::answer(std::string const& endpoint, PeerRequest const& request) {
    Handler handler;
    std::string canned;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        auto const scripted = m_scripted.find(endpoint);
        if (scripted != m_scripted.end())
            handler = scripted->second;
        else
            canned = m_canned[endpoint];
    }
    if (handler)
        return handler(request);
    return PeerReply{200, JSON_TYPE, canned, {}};
}

// Tells the SDK where each server lives. All six keys get the same base address, since the routes
// tell the servers apart by the first folder of their path. The leaderboard's entry is added only
// once its address is set.
PeerReply BackendFake::direction(PeerRequest const& request) {
    std::string const base = url("");
    std::lock_guard<std::mutex> hold(m_lock);
    nlohmann::json servers = nlohmann::json::array();
    for (char const* key : {"meridian.m2u", "meridian.user", "meridian.product",
                            "meridian.tracking", "meridian.drm", "meridian.cipgl"}) {
        servers.push_back({{"key", key}, {"value", base}});
    }
    if (!m_leaderboardUrl.empty())
        servers.push_back({{"key", "pylon.url"}, {"value", m_leaderboardUrl}});
    return json({{"resultCode", 0},
                 {"hwId", m_nextHardwareId++},
                 {"PRXId", 1},
                 {"bundleId", request.queryValue("bundleId")},
                 {"sellId", SELL_ID},
                 {"productId", PRODUCT_ID},
                 {"pylonGameCode", PYLON_GAME_CODE},
                 {"facebookAppId", ""},
                 {"appUpgrade", 0},
                 {"millennialId", ""},
                 {"serverData", servers},
                 {"pollIntervals", {{{"key", "badgePollInterval"}, {"value", 300}}}}});
}

PeerReply BackendFake::userId(PeerRequest const& request, bool anonymous) {
    std::string const device = request.queryValue("udid");
    // Refused before the map is touched, so that an empty device id never gets a backend id of its
    // own.
    if (device.empty())
        return refusal(PeerError{-10001, "MISSING_FIELD", "udid"});
    std::lock_guard<std::mutex> hold(m_lock);
    // operator[] creates an empty text for a new device, and emptiness marks it as new. The first
    // device gets "50001", and a repeated request finds the stored id and leaves the counter
    // alone. The reference is used only while the lock is held.
    std::string& id = m_backendIds[device];
    if (id.empty())
        id = std::to_string(m_nextBackendId++);
    return json({{"resultCode", 0}, {"uid", id}, {"byPass", false}, {"isAnon", anonymous}});
}

PeerReply BackendFake::push(PeerRequest const& request) {
    // A body that is not JSON becomes a discarded value here; text() then returns nothing for it,
    // and the request is refused like one without a target.
    nlohmann::json const body = nlohmann::json::parse(request.body, nullptr, false);
    std::string const target = text(body, "targetUserId");
    if (target.empty())
        return refusal(PeerError{-10001, "MISSING_FIELD", "targetUserId"});
    // The template's code serves as the alert text, and is empty when the request has none.
    nlohmann::json payload = {{"alert", text(body, "templateCode")}};
    // Custom values travel percent-encoded under "custom_" names; the push carries them plain.
    if (body.contains("customMessages") && body["customMessages"].is_array()) {
        for (auto const& entry : body["customMessages"]) {
            // The name is decoded before the prefix is looked for, so an escaped prefix is found
            // too. "custom_challengeId" with "a%26b" becomes "challengeId" with "a&b"; 7 is the
            // length of "custom_". A name with nothing after the prefix is skipped, and of two
            // equal names the later one wins.
            std::string name = testsupport::percentDecode(text(entry, "name"));
            if (name.rfind("custom_", 0) == 0)
                name.erase(0, 7);
            if (!name.empty())
                payload[name] = testsupport::percentDecode(text(entry, "value"));
        }
    }
    m_outbox.put(target, std::move(payload));
    return json({{"resultCode", 0}});
}

// Saves only the ids and the counters behind them. Replies, scripts, downloads and tracking posts
// are not part of the state.
nlohmann::json BackendFake::saveState() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return {{"backendIds", m_backendIds},
            {"nextBackendId", m_nextBackendId},
            {"nextHardwareId", m_nextHardwareId}};
}

// Merges a saved state into this one: a device in both takes the saved id, and devices known only
// here keep theirs. Parts that are missing or of the wrong kind are passed over, so an incomplete
// state still loads what it can.
void BackendFake::loadState(nlohmann::json const& state) {
    if (!state.is_object())
        return;
    std::lock_guard<std::mutex> hold(m_lock);
    if (state.contains("backendIds") && state["backendIds"].is_object()) {
        for (auto const& [device, id] : state["backendIds"].items()) {
            if (id.is_string())
                m_backendIds[device] = id.get<std::string>();
        }
    }
    for (auto [key, field] : {std::pair{"nextBackendId", &m_nextBackendId},
                              std::pair{"nextHardwareId", &m_nextHardwareId}}) {
        // A counter only ever moves up, so that ids already handed out are not given to a new
        // device. With the counter at 50001, a saved 50007 raises it, while a saved 40000 leaves
        // it as it is.
        if (state.contains(key) && state[key].is_number_integer())
            *field = std::max(*field, state[key].get<int>());
    }
}

void BackendFake::serveMenuPromotions() {
    // A sky-blue strip fading to white, with a dark band across its middle.
    constexpr uint32_t WIDTH = 256;
    constexpr uint32_t HEIGHT = 96;
    std::vector<uint8_t> rgba(WIDTH * HEIGHT * 4);
    for (uint32_t y = 0; y < HEIGHT; ++y) {
        for (uint32_t x = 0; x < WIDTH; ++x) {
            uint8_t* const pixel = &rgba[(y * WIDTH + x) * 4];
            // The band covers the middle third, rows 32 to 63.
            bool const band = y >= HEIGHT / 3 && y < 2 * HEIGHT / 3;
            // Runs from 0 in the left column to 255 * 255 / 256 = 254 in the right one. Green then
            // goes from 128 to 128 + 127 = 255, which just fits a byte.
            uint8_t const fade = static_cast<uint8_t>(x * 255 / WIDTH);
            pixel[0] = band ? 20 : fade;
            pixel[1] = band ? 40 : static_cast<uint8_t>(128 + fade / 2);
            pixel[2] = band ? 90 : 255;
            pixel[3] = 255;
        }
    }
    // The picture travels inside the JSON as base64 text, since JSON cannot carry raw bytes.
    nlohmann::json banner = {
        {"resultCode", 0},     {"bannerId", 1},
        {"title", "Skyvault"}, {"url", "https://example.com/skyvault"},
        {"type", 1},           {"image", base64(content::writePng(WIDTH, HEIGHT, rgba))}};
    nlohmann::json tickers = {{"resultCode", 0}, {"tickers", nlohmann::json::array()}};
    char const* const lines[] = {"Welcome to Skyvault", "New rooftops every week",
                                 "Race your friends' ghosts"};
    // The bound must match the number of lines above. Ids and addresses count from 1.
    for (int i = 0; i < 3; ++i) {
        tickers["tickers"].push_back({{"tickerId", i + 1},
                                      {"message", lines[i]},
                                      {"url", "https://example.com/news/" + std::to_string(i + 1)},
                                      {"type", 1}});
    }
    // replace() takes m_lock itself, so this method must not hold it here.
    replace("getBanner", banner.dump());
    replace("getTickers", tickers.dump());
}

void BackendFake::serveOwnedGames() {
    {
        // The lock is held for this block only, because script() below takes it again. The
        // pictures are stored under names such as "5101.png", the same names gameInfo puts into
        // the addresses.
        std::lock_guard<std::mutex> hold(m_lock);
        int index = 0;
        for (OwnedGame const& game : OWNED_GAMES)
            m_gamePictures[std::to_string(game.sellId) + ".png"] = gamePicture(index++);
    }
    script("getOwnedGamesById", [this](PeerRequest const& r) { return ownedGames(r); });
    script("getGameInfo", [this](PeerRequest const& r) { return gameInfo(r); });
}

// Every user asked about gets the same list, in the table's order. The answer is an object keyed
// by user id, so a user named twice appears once. Without any id the request is refused. No lock
// is needed, since only constants and the request are read.
PeerReply BackendFake::ownedGames(PeerRequest const& request) const {
    std::vector<std::string> const users = askedIds(request, "uid", "uids");
    if (users.empty())
        return refusal(PeerError{-10001, "MISSING_FIELD", "uid"});
    nlohmann::json sellIds = nlohmann::json::array();
    for (OwnedGame const& game : OWNED_GAMES)
        sellIds.push_back(game.sellId);
    nlohmann::json games = nlohmann::json::object();
    for (std::string const& user : users)
        games[user] = sellIds;
    return json({{"resultCode", 0}, {"games", games}});
}

// Walks the table and not the list of asked ids, so the answer keeps the table's order, lists a
// game once however often it was asked for, and leaves out unknown ids. Unlike ownedGames, it
// answers a request without ids with an empty list and resultCode 0.
PeerReply BackendFake::gameInfo(PeerRequest const& request) const {
    std::vector<std::string> const asked = askedIds(request, "sellId", "sellIds");
    nlohmann::json games = nlohmann::json::array();
    for (OwnedGame const& game : OWNED_GAMES) {
        std::string const id = std::to_string(game.sellId);
        if (std::find(asked.begin(), asked.end(), id) == asked.end())
            continue;
        games.push_back({{"vendSellId", game.sellId},
                         {"vendProductId", game.productId},
                         {"title", game.title},
                         {"prxIconURL", url(GAME_PICTURE_PATH) + id + ".png"},
                         {"storeURL", "https://example.com/games/" + id}});
    }
    return json({{"resultCode", 0}, {"games", games}});
}

}  // namespace peers

// The maker's backend as the SDK speaks to it: the JSON endpoints of the director, user, m2u,
// tracking, product, drm and cipgl servers on one port, and the asset downloads. Each endpoint
// is a row of a table with a canned reply that a test can replace or script; a few rows act:
// the director hands out ids and "serverData" pointing at this backend and the leaderboard;
// the user-id requests give each device id its own backend id; tracking keeps every post;
// push requests go to the outbox; downloads answer byte ranges with 206 and Content-Range, and
// a test may have the next ones cut off half-way.
#pragma once

#include "peers/Outbox.h"
#include "support/LoopbackServer.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace peers {

class BackendFake : public testsupport::LoopbackServer {
public:
    // The ids the director hands out with the hardware id.
    static constexpr int SELL_ID = 4101;
    static constexpr int PRODUCT_ID = 4102;
    static constexpr char PYLON_GAME_CODE[] = "skyvault";
    // Where asset downloads live, below the backend's own address.
    static constexpr char DOWNLOAD_PATH[] = "/vendasset/gameasset/";
    // Where the owned games' pictures live, below the backend's own address.
    static constexpr char GAME_PICTURE_PATH[] = "/vendasset/gameicon/";

    struct OwnedGame {
        int sellId;
        int productId;
        char const* title;
    };
    // The games serveOwnedGames hands out, in the answer's order; this game comes last.
    static constexpr OwnedGame OWNED_GAMES[] = {
        {5101, 5102, "Harbor Drift"},
        {5201, 5202, "Lantern Keep"},
        {5301, 5302, "Orbit Gardens"},
        {SELL_ID, PRODUCT_ID, "Skyvault"},
    };

    explicit BackendFake(Outbox& outbox, Transport transport = Transport::Http);
    ~BackendFake() override { stop(); }

    // The leaderboard's base URL the director hands out as "pylon.url"; none until set.
    void setLeaderboardUrl(std::string url);
    // Replaces an endpoint's canned reply (JSON text) or scripts it; endpoints are named after
    // the last word of their path ("getDirectionByBundle", "logEvent", …).
    void replace(std::string const& endpoint, std::string json);
    void script(std::string const& endpoint, Handler handler);
    // Another fake's accounts own backend ids (the account fake): the encrypted-token request
    // answers with the token that tokenOf gives for the requested id (empty for none) instead
    // of its canned reply. That fake's user-server rows join this port through route().
    void setEncryptedTokens(std::function<std::string(std::string const& backendId)> tokenOf);
    // The main menu's promotions as make run shows them: a banner (a picture with a link) and
    // three tickers with their links, in place of the empty replies.
    void serveMenuPromotions();
    // The maker's games every player owns, as the profile's tiles show them: the owned-games
    // request lists OWNED_GAMES' sell ids for each id asked about, the game-info request
    // describes them, and each one's picture address is a PNG this backend serves under
    // GAME_PICTURE_PATH. Other sell ids stay unknown to the game-info request.
    void serveOwnedGames();
    // A file under DOWNLOAD_PATH.
    void addDownload(std::string const& name, std::string bytes);
    // The next count download replies are cut off half-way (the length promises the whole).
    void cutDownloads(int count);

    // Every tracking post's body, in arrival order.
    std::vector<std::string> trackingPosts() const;
    // The backend id given to a device id; empty when none was asked for.
    std::string backendIdOf(std::string const& deviceId) const;

    // The backend ids of the devices, for skyvault-peers.
    nlohmann::json saveState() const;
    void loadState(nlohmann::json const& state);

private:
    testsupport::PeerReply answer(std::string const& endpoint,
                                  testsupport::PeerRequest const& request);
    testsupport::PeerReply direction(testsupport::PeerRequest const& request);
    testsupport::PeerReply userId(testsupport::PeerRequest const& request, bool anonymous);
    testsupport::PeerReply push(testsupport::PeerRequest const& request);
    testsupport::PeerReply ownedGames(testsupport::PeerRequest const& request) const;
    testsupport::PeerReply gameInfo(testsupport::PeerRequest const& request) const;

    Outbox& m_outbox;
    mutable std::mutex m_lock;
    std::map<std::string, std::string> m_canned;
    std::map<std::string, Handler> m_scripted;
    std::map<std::string, std::string> m_downloads;
    std::map<std::string, std::string> m_gamePictures;  // file name → PNG bytes
    std::vector<std::string> m_trackingPosts;
    std::map<std::string, std::string> m_backendIds;  // device id → backend id
    std::string m_leaderboardUrl;
    int m_nextHardwareId = 7001;
    int m_nextBackendId = 50001;
    int m_downloadsToCut = 0;
};

}  // namespace peers

// Stat upload, fetch and lists against the leaderboard fake.
#include "generic/PylonRecords.h"
#include "generic/PylonStatRequests.h"
#include "generic/PylonToken.h"
#include "platform/foundation/Digest.h"
#include "support/PylonPeer.h"
#include "util/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Pylon::RESULT_DONE;
using Pylon::RESULT_FAILED;
using testsupport::finished;
using testsupport::Knobs;
using testsupport::PeerError;
using testsupport::PylonPeer;

using testsupport::Held;

// Adds an upload for the signed-in player to the fixture, which supplies the peer, the player's id
// and the session token.
class PylonStats : public testsupport::SignedInPylon {
protected:
    // The upload goes out in the session of the fixture. The size passed on is that of the vector,
    // so an empty one means an upload without game data.
    Held<Pylon::PostStatRequest> post(int32_t value, std::vector<uint8_t> const& data) {
        return Held<Pylon::PostStatRequest>(
            new Pylon::PostStatRequest(token.unsafeGetWrappedPointer(), player, "highscore_level1",
                                       value, static_cast<int32_t>(data.size()), data.data()));
    }
};

TEST_F(PylonStats, AnUploadSendsItsDataValueAndChecksumInTheSession) {
    std::vector<uint8_t> const ghost = {3, 0, 0, 0, 1, 0xFF};
    Held<Pylon::PostStatRequest> upload = post(1200, ghost);
    ASSERT_EQ(finished(upload), RESULT_DONE) << upload->GetErrorType();
    // Picks out the uploads by their path, so the sign-in made by the fixture is not counted.
    auto const log = peer.requestsTo("/users/" + player + "/stats");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].method, "POST");
    EXPECT_EQ(log[0].queryValue("game"), "skyvault");
    EXPECT_EQ(log[0].queryValue("statTypeCode"), "highscore_level1");
    EXPECT_EQ(log[0].header("py_session_key"), token->GetTokenString());
    EXPECT_EQ(log[0].header("py_uid"), player);
    std::string const key = token->GetTokenString();
    // The checksum is the MD5 of the session key directly followed by the value in decimal, here
    // the key and then 1200. The game data is not part of it. Each of the three lines ends with a
    // line break, the last included.
    EXPECT_EQ(log[0].body, "gamedata=" + util::base64Encoding(ghost.data(), ghost.size()) +
                               "\nvalue=1200\ncsm=" + platform::md5Hex(key + "1200") + "\n");
    // The fake took the value over, so the upload was accepted and not merely received.
    EXPECT_EQ(peer.fake().statValue(player, "highscore_level1"), 1200);
}

TEST_F(PylonStats, ChecksumsOfZeroAndNegativeValuesAndNoData) {
    for (int32_t value : {0, -5}) {
        // Each value gets a fresh peer and player. On a shared one the -5 would come after the 0
        // and be refused as not higher.
        PylonPeer fresh;
        std::string const id = fresh.addDevicePlayer("Runner");
        Held<Pylon::Token> session = fresh.session(id);
        Held<Pylon::PostStatRequest> upload(new Pylon::PostStatRequest(
            session.unsafeGetWrappedPointer(), id, "highscore_level2", value, 0, nullptr));
        // The fake checks the checksum: a wrong one is refused.
        ASSERT_EQ(finished(upload), RESULT_DONE) << value << " " << upload->GetErrorType();
        auto const log = fresh.requestsTo("/users/" + id + "/stats");
        ASSERT_EQ(log.size(), 1u);
        // Without data the gamedata line is still sent, with nothing after its equals sign. The
        // minus sign belongs to the checksum text as it does to the value, so for -5 the key is
        // followed by "-5".
        EXPECT_EQ(log[0].body,
                  "gamedata=\nvalue=" + std::to_string(value) + "\ncsm=" +
                      platform::md5Hex(session->GetTokenString() + std::to_string(value)) + "\n");
    }
}

TEST_F(PylonStats, ALowerScoreIsRefusedWithTheServiceErrorType) {
    Held<Pylon::PostStatRequest> first = post(1500, {});
    ASSERT_EQ(finished(first), RESULT_DONE);
    // Lower than the 1500 stored just before. The first upload has to be finished by then, or the
    // two could reach the fake in either order.
    Held<Pylon::PostStatRequest> lower = post(1400, {});
    ASSERT_EQ(finished(lower), RESULT_FAILED);
    EXPECT_EQ(lower->GetErrorType(), "POSTED_SCORE_IS_NOT_HIGHER");
    EXPECT_EQ(lower->GetErrorField(), "value");
    // The code, type and field together show that the error element was read, not just a failing
    // status.
    EXPECT_EQ(lower->GetErrorCode(), 409);
}

TEST_F(PylonStats, AFetchedStatIsCachedAndAnsweredFromTheCache) {
    std::string const rival = peer.addPlayer("Rival");
    peer.fake().setStat(rival, "highscore_level1", 900, "AQID");
    Held<Pylon::GetStatListRequestNonThreaded> list(
        new Pylon::GetStatListRequestNonThreaded(nullptr, "highscore_level1", 5));
    ASSERT_EQ(list->GetResult(), RESULT_DONE);
    ASSERT_EQ(list->Size(), 1);
    // The fake assigns the stat ids, so the id is taken from the list, which has also put the
    // record in the cache.
    std::string const statId = list->GetPylonStat(0).GetStatID();
    // The number of requests so far. Finding it unchanged below proves that the cached answer
    // caused no exchange.
    size_t const before = peer.fake().requests().size();
    // Cached without data: done at once without game data...
    Held<Pylon::GetStatRequest> cached(new Pylon::GetStatRequest(statId, false));
    // Read without finished(): for a cached record the result has to be there when the constructor
    // returns.
    EXPECT_EQ(cached->GetResult(), RESULT_DONE);
    EXPECT_EQ(cached->GetValue(), 900);
    EXPECT_EQ(peer.fake().requests().size(), before);
    // ...but with game data it asks.
    Held<Pylon::GetStatRequest> withData(new Pylon::GetStatRequest(statId, true));
    ASSERT_EQ(finished(withData), RESULT_DONE);
    auto const log = peer.requestsTo("/stats/" + statId);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].queryValue("gamedata"), "true");
    EXPECT_EQ(log[0].header("py_session_key"), "");
    void* data = nullptr;
    // AQID decodes to the three bytes 01 02 03, so the last one, at index 2, is 3.
    ASSERT_EQ(withData->GetDecodedData(&data), 3);
    EXPECT_EQ(static_cast<uint8_t*>(data)[2], 3);
    delete[] static_cast<uint8_t*>(data);
    // Now cached with data: at once. A fetch without data clears it again.
    Held<Pylon::GetStatRequest> again(new Pylon::GetStatRequest(statId, true));
    EXPECT_EQ(again->GetResult(), RESULT_DONE);
    // Only the fake changes here; the cached record keeps its data until the list is read again.
    peer.fake().setStat(rival, "highscore_level1", 900, "");
    // Taken from the old list before the new one is read. What it shows afterwards comes from the
    // shared record, not from a copy made at this point.
    Pylon::Stat handle = list->GetPylonStat(0);
    Held<Pylon::GetStatListRequestNonThreaded> reread(
        new Pylon::GetStatListRequestNonThreaded(nullptr, "highscore_level1", 5));
    ASSERT_EQ(reread->GetResult(), RESULT_DONE);
    EXPECT_TRUE(handle.GetStatInfo().binaryData.empty());
    // The record exists but has no data, which gives 0; the -1 is for a handle without a record.
    EXPECT_EQ(handle.GetDecodedData(&data), 0);
}

TEST_F(PylonStats, ListsOfTheTopAndOfUsers) {
    std::string const a = peer.addPlayer("A");
    std::string const b = peer.addPlayer("B");
    peer.fake().setStat(a, "highscore_level3", 10);
    peer.fake().setStat(b, "highscore_level3", 30);
    Held<Pylon::GetStatListRequestNonThreaded> top(
        new Pylon::GetStatListRequestNonThreaded(nullptr, "highscore_level3", 29));
    ASSERT_EQ(top->GetResult(), RESULT_DONE);
    ASSERT_EQ(top->Size(), 2);
    // The best value comes first, although the player with 10 was stored before the one with 30.
    EXPECT_EQ((*top.unsafeGetWrappedPointer())[0].GetValue(), 30);
    // An index past the end gives an invalid handle and not a failure; this list has two entries.
    EXPECT_FALSE((*top.unsafeGetWrappedPointer())[5].IsValid());
    Held<Pylon::GetStatListRequestNonThreaded> withSession(new Pylon::GetStatListRequestNonThreaded(
        token.unsafeGetWrappedPointer(), "highscore_level3", std::vector<std::string>{a, b}));
    ASSERT_EQ(withSession->GetResult(), RESULT_DONE);
    EXPECT_EQ(withSession->Size(), 2);
    Held<Pylon::GetStatListRequestNonThreaded> without(new Pylon::GetStatListRequestNonThreaded(
        nullptr, "highscore_level3", std::vector<std::string>{a}));
    ASSERT_EQ(without->GetResult(), RESULT_DONE);
    EXPECT_EQ(without->Size(), 1);
    auto const log = peer.fake().requests();
    ASSERT_GE(log.size(), 3u);
    // The three lists ran one after another inside their constructors, so they are the last three
    // requests in this order. Counting from the end passes over whatever the fixture sent before
    // them.
    auto const& topRequest = log[log.size() - 3];
    EXPECT_EQ(topRequest.path, "/stats");
    // The whole query is compared, so the order of its parts is fixed too. The count is the 29
    // given to the constructor.
    EXPECT_EQ(topRequest.query, "game=skyvault&statTypeCode=highscore_level3&count=29&rank=true");
    auto const& sessionRequest = log[log.size() - 2];
    EXPECT_EQ(sessionRequest.path, "/userlist/" + a + "," + b + "/stats");
    // The session list carries realTime, while the one without a session, checked below, has
    // neither that nor count and rank.
    EXPECT_EQ(sessionRequest.queryValue("realTime"), "true");
    EXPECT_EQ(sessionRequest.header("py_uid"), player);
    EXPECT_EQ(sessionRequest.header("py_session_key"), token->GetTokenString());
    auto const& plain = log.back();
    EXPECT_EQ(plain.query, "game=skyvault&statTypeCode=highscore_level3");
    EXPECT_EQ(plain.header("py_session_key"), "");
    EXPECT_EQ(plain.header("py_uid"), "");
}

TEST_F(PylonStats, AnEmptyListSucceedsAndAFailedOneKeepsMinusOne) {
    Held<Pylon::GetStatListRequestNonThreaded> empty(
        new Pylon::GetStatListRequestNonThreaded(nullptr, "highscore_level9", 29));
    EXPECT_EQ(empty->GetResult(), RESULT_DONE);
    // No entries is a valid answer and not an error, so callers have to look at the size as well
    // as the result.
    EXPECT_EQ(empty->Size(), 0);
    Knobs knobs;
    knobs.status = 500;
    peer.fake().setKnobs("statList", knobs);
    Held<Pylon::GetStatListRequestNonThreaded> failed(
        new Pylon::GetStatListRequestNonThreaded(nullptr, "highscore_level9", 29));
    EXPECT_EQ(failed->GetResult(), RESULT_FAILED);
    // The -1 is the error code, which keeps its default because a bare status of 500 brings no
    // code from the service.
    EXPECT_EQ(failed->GetErrorCode(), -1);
}

}  // namespace

// Leaderboards and user lists against the leaderboard fake.
#include "generic/PylonLeaderboards.h"
#include "generic/PylonToken.h"
#include "support/PylonPeer.h"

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

// Used both for the values put into the fake and for the requests, so the two cannot drift apart.
constexpr char BOARD[] = "highscore_level1";

class PylonLeaderboards : public testsupport::SignedInPylon {
protected:
    // A rival with a social id and a value on the board.
    std::string rival(std::string const& name, std::string const& socialId, int32_t value) {
        // An empty social id makes a player who can appear on the board but is not looked up as a
        // friend in these tests.
        std::string const id = peer.addPlayer(name, socialId);
        peer.fake().setStat(id, BOARD, value);
        return id;
    }
};

TEST_F(PylonLeaderboards, TheTopBoardHoldsTheBest29BestFirst) {
    // More rivals than the 29 asked for, with scores out of order: 1000, 1037, 1074, then 1010, as
    // 111 % 101 is 10. No two are equal, because 37 and 101 share no factor and there are fewer
    // than 101 rivals.
    for (int i = 0; i < 35; ++i)
        rival("Rival " + std::to_string(i), "", 1000 + (i * 37) % 101);
    Held<Pylon::GetLeaderboardRequest> board(
        new Pylon::GetLeaderboardRequest(session(), BOARD, 29));
    ASSERT_EQ(finished(board), RESULT_DONE);
    ASSERT_EQ(board->Size(), 29);
    for (int i = 1; i < board->Size(); ++i)
        EXPECT_GE(board->GetStat(i - 1).GetValue(), board->GetStat(i).GetValue());
    // Stats and users come from two separate exchanges, so each row is checked to hold the same
    // player in both. The rfind() with position 0 tests that the name starts with "Rival ".
    for (int i = 0; i < board->Size(); ++i) {
        EXPECT_EQ(board->GetUser(i).GetPylonID(), board->GetStat(i).GetPylonID());
        EXPECT_EQ(board->GetUser(i).GetDisplayName().rfind("Rival ", 0), 0u);
    }
    // One past the last row gives an invalid user instead of an error.
    EXPECT_FALSE(board->GetUser(29).IsValid());
    auto const stats = peer.requestsTo("/stats");
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].queryValue("count"), "29");
    // One exchange brings the names of all rows, not one for each row.
    EXPECT_EQ(peer.requestsTo("/userlist").size(), 1u);
}

// Id 102 belongs to nobody and just drops out. The rows are ordered by value and not by the list
// of ids, so Kenji with 700 stands above Ana with 500. The stranger's 900 would be on top if the
// board were not limited to friends.
TEST_F(PylonLeaderboards, FriendsWithAnUnknownSocialIdGiveNoRowAndNoError) {
    std::string const ana = rival("Ana", "101", 500);
    std::string const kenji = rival("Kenji \xE6\x9C\xA8\xE6\x9D\x91", "103", 700);
    rival("Stranger", "", 900);
    Held<Pylon::GetLeaderboardRequest> board(
        new Pylon::GetLeaderboardRequest(session(), BOARD, std::vector<int64_t>{101, 102, 103}));
    ASSERT_EQ(finished(board), RESULT_DONE);
    ASSERT_EQ(board->Size(), 2);
    EXPECT_EQ(board->GetUser(0).GetPylonID(), kenji);
    EXPECT_EQ(board->GetUser(0).GetDisplayName(), "Kenji \xE6\x9C\xA8\xE6\x9D\x91");
    EXPECT_EQ(board->GetStat(0).GetValue(), 700);
    EXPECT_EQ(board->GetUser(1).GetPylonID(), ana);
    // The friends' stats are asked for in the session.
    auto const stats = peer.requestsTo("/userlist/");
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].queryValue("realTime"), "true");
    EXPECT_EQ(stats[0].header("py_uid"), player);
}

// The result is read without waiting: with no ids the request is done as soon as it is built, and
// the peer sees nothing.
TEST_F(PylonLeaderboards, AnEmptyFriendsListIsDoneAtOnce) {
    size_t const before = peer.fake().requests().size();
    Held<Pylon::GetLeaderboardRequest> board(
        new Pylon::GetLeaderboardRequest(session(), BOARD, std::vector<int64_t>{}));
    EXPECT_EQ(board->GetResult(), RESULT_DONE);
    EXPECT_EQ(board->Size(), 0);
    EXPECT_EQ(peer.fake().requests().size(), before);
}

// Unlike the empty list, there are ids here, but none leads to an account. The request must then
// end without asking /stats, whose general board would bring in the stranger.
TEST_F(PylonLeaderboards, FriendsWithoutServiceAccountsGiveAnEmptyBoardNeverStrangers) {
    rival("Stranger", "", 900);
    Held<Pylon::GetLeaderboardRequest> board(
        new Pylon::GetLeaderboardRequest(session(), BOARD, std::vector<int64_t>{201, 202}));
    ASSERT_EQ(finished(board), RESULT_DONE);
    EXPECT_EQ(board->Size(), 0);
    EXPECT_TRUE(peer.requestsTo("/stats").empty());
}

// The error of the first step is not passed on: the service sends 77 and "BROKEN", but the caller
// sees -1 and an empty type. The next test shows that the users step behaves differently.
TEST_F(PylonLeaderboards, AFailedStatsStepLeavesMinusOne) {
    rival("Ana", "", 500);
    Knobs knobs;
    knobs.error = PeerError{77, "BROKEN", "statTypeCode"};
    peer.fake().setKnobs("statList", knobs);
    Held<Pylon::GetLeaderboardRequest> board(
        new Pylon::GetLeaderboardRequest(session(), BOARD, 29));
    ASSERT_EQ(finished(board), RESULT_FAILED);
    EXPECT_EQ(board->GetErrorCode(), -1);
    EXPECT_EQ(board->GetErrorType(), "");
}

TEST_F(PylonLeaderboards, AFailedUsersStepCopiesTheServiceError) {
    // Puts a row on the board, so that the stats step succeeds with a user whose name must be
    // asked for.
    rival("Ana", "", 500);
    Knobs knobs;
    knobs.error = PeerError{88, "NO_USERS", "userIds"};
    peer.fake().setKnobs("userList", knobs);
    Held<Pylon::GetLeaderboardRequest> board(
        new Pylon::GetLeaderboardRequest(session(), BOARD, 29));
    ASSERT_EQ(finished(board), RESULT_FAILED);
    EXPECT_EQ(board->GetErrorCode(), 88);
    EXPECT_EQ(board->GetErrorType(), "NO_USERS");
    EXPECT_EQ(board->GetErrorField(), "userIds");
}

// The three requests build on each other: the first brings A into a cache that outlives it, and
// the later ones count exchanges against that. This kind of request has its result when the
// constructor returns, so nothing is waited for.
TEST_F(PylonLeaderboards, AUserListAsksOnlyForUsersNotCached) {
    std::string const a = peer.addPlayer("A");
    std::string const b = peer.addPlayer("B");
    std::string const c = peer.addPlayer("C");
    Held<Pylon::GetUserListRequestNonThreaded> first(
        new Pylon::GetUserListRequestNonThreaded(std::vector<std::string>{a}));
    ASSERT_EQ(first->GetResult(), RESULT_DONE);
    EXPECT_EQ(first->GetPylonUser(0).GetDisplayName(), "A");
    size_t const before = peer.fake().requests().size();
    // All cached: no exchange.
    Held<Pylon::GetUserListRequestNonThreaded> cached(
        new Pylon::GetUserListRequestNonThreaded(std::vector<std::string>{a, a}));
    EXPECT_EQ(cached->GetResult(), RESULT_DONE);
    // An id given twice keeps both places.
    EXPECT_EQ(cached->Size(), 2);
    EXPECT_EQ(peer.fake().requests().size(), before);
    // Some cached: only the others are sent; an unknown id keeps an empty handle.
    Held<Pylon::GetUserListRequestNonThreaded> some(
        new Pylon::GetUserListRequestNonThreaded(std::vector<std::string>{b, a, "9999", c}));
    ASSERT_EQ(some->GetResult(), RESULT_DONE);
    auto const log = peer.fake().requests();
    ASSERT_EQ(log.size(), before + 1);
    // The ids sent keep the order of the list, with the cached A left out.
    EXPECT_EQ(log.back().body, "application=iphone\nuserIds=" + b + ",9999," + c + "\n");
    EXPECT_EQ(some->GetPylonUser(0).GetDisplayName(), "B");
    EXPECT_EQ(some->GetPylonUser(1).GetDisplayName(), "A");
    EXPECT_FALSE(some->GetPylonUser(2).IsValid());
    // Places follow the list that was given, not the shorter one that was sent: C was third in the
    // request but stays at index 3.
    EXPECT_EQ(some->GetPylonUser(3).GetDisplayName(), "C");
}

// The ids are neither sorted nor closed up: 302 comes before 301, and the unknown 399 keeps its
// place as an invalid user.
TEST_F(PylonLeaderboards, AUserListOfFriendsKeepsTheirOrderAndNames) {
    std::string const chloe = peer.addPlayer("Chlo\xC3\xA9", "301");
    // A name that looks like markup must come back letter for letter. Unescaped, it would close
    // its element early, and decoding it once too often would turn "&#60;" into "<".
    std::string const trick = peer.addPlayer("</displayName><x>&#60;", "302");
    Held<Pylon::GetUserListRequest> list(
        new Pylon::GetUserListRequest(std::vector<int64_t>{302, 399, 301}));
    ASSERT_EQ(finished(list), RESULT_DONE);
    ASSERT_EQ(list->Size(), 3);
    EXPECT_EQ(list->GetPylonUser(0).GetPylonID(), trick);
    EXPECT_EQ(list->GetPylonUser(0).GetDisplayName(), "</displayName><x>&#60;");
    EXPECT_FALSE(list->GetPylonUser(1).IsValid());
    EXPECT_EQ(list->GetPylonUser(2).GetDisplayName(), "Chlo\xC3\xA9");
}

// Failed lookups do not fail the list. It still sends one request, with no ids in it, and ends as
// done with an invalid user in each place, so callers must check IsValid() and not only the
// result.
TEST_F(PylonLeaderboards, AUserListStillAsksWhenEveryLookupFailed) {
    Knobs knobs;
    knobs.status = 500;
    peer.fake().setKnobs("userLookup", knobs);
    Held<Pylon::GetUserListRequest> list(new Pylon::GetUserListRequest(std::vector<int64_t>{1, 2}));
    ASSERT_EQ(finished(list), RESULT_DONE);
    EXPECT_EQ(list->Size(), 2);
    EXPECT_FALSE(list->GetPylonUser(0).IsValid());
    auto const direct = peer.requestsTo("/userlist");
    ASSERT_EQ(direct.size(), 1u);
    EXPECT_EQ(direct[0].body, "application=iphone\nuserIds=\n");
}

}  // namespace

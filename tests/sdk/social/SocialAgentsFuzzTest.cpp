// Seeded damage to what the social-network and contacts agents read from outside: user rows,
// contact entries and every answer the agent's requests can get. Each damaged answer must end
// its request (the agent free again), never crash. The session record's callbacks take the
// same damage. Bounded in count and time.
#include "platform/foundation/Json.h"
#include "sdk/core/SocialInfo.h"
#include "sdk/social/FacebookAgent.h"
#include "sdk/social/FacebookUser.h"
#include "sdk/social/GoogleUser.h"
#include "support/FakeSocialNetwork.h"
#include "support/FuzzRuns.h"
#include "support/SceneMutations.h"
#include "support/SocialSdk.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using platform::Value;
using testsupport::deadlineIn;

constexpr char const* SEEDS[] = {
    R"([{"uid":1001,"name":"Ann Doe","sex":"female","pic_square":"https://p/a.jpg",)"
    R"("first_name":"Ann","last_name":"Doe","is_app_user":1}])",
    R"([{"publish_stream":1,"offline_access":"1"}])",
    R"([{"page_id":"777"}])",
    R"([{"title":"Bob","emails":[{"address":"b@x","primary":true}],)"
    R"("phones":[{"number":"+1","primary":false}],"gender":"male"}])",
};

// A damaged copy of the seed, read as JSON; a text when it no longer parses.
Value damagedJson(std::string_view seed, std::mt19937& random) {
    std::vector<uint8_t> const damaged =
        testsupport::mutate(testsupport::bytesOf(seed), {}, random);
    std::optional<Value> const parsed = platform::parseJson(
        std::string_view(reinterpret_cast<char const*>(damaged.data()), damaged.size()));
    return parsed.value_or(Value("unparsable"));
}

TEST(SocialAgentsFuzz, DamagedRowsAndAnswersAreReadOrRefused) {
    testsupport::SocialNetworkStage stage;
    FacebookAgent agent("4242", std::nullopt);
    FacebookAgentDelegate quiet;
    agent.setDelegate(&quiet);
    testsupport::FakeSocialNetworkClient& client = *stage.client();
    std::mt19937 random(20261216);
    auto const inTime = deadlineIn(3);
    for (int run = 0; run < 400 && inTime(); ++run) {
        Value const answer = damagedJson(SEEDS[run % std::size(SEEDS)], random);
        if (Value::Array const* rows = answer.asArray()) {
            for (Value const& row : *rows)
                FacebookUser::initWithFacebookDictionaryContents(row);
        }
        googleUsersFromFeed(answer, 2000);

        for (char const* table : {"user", "friend", "permissions", "page_fan"})
            client.answers[table] = answer;
        switch (run % 5) {
            case 0:
                client.setAccessToken(std::nullopt);
                agent.fbLogin();
                break;
            case 1:
                agent.getFriends();
                break;
            case 2:
                agent.getUsersInfo("1001,2002");
                break;
            case 3:
                agent.getLikeResult("777");
                break;
            default:
                agent.userHasPermission(run % 2, true);
                break;
        }
        client.answerAll();
        ASSERT_EQ(agent.fbRequestState(), FacebookAgent::NONE) << "run " << run;
    }
}

// The session record's callbacks on damaged rows, pages and ids: each is read, ignored or
// refused, and every leaderboard page handed back is released.
TEST(SocialAgentsFuzz, TheSessionRecordTakesDamagedCallbacks) {
    testsupport::SocialSdk sdk;
    Social_Info& info = socialInfo();
    constexpr char const* RECORD_SEEDS[] = {
        SEEDS[0],
        R"({"p-1":{"applicationUserId":"a-1","pylonUserId":"p-1","value":"12","rank":"1",)"
        R"("metadata":"m"},"a-2":{"value":"-4","rank":"99999999999"}})",
        R"({"message":"50% & more","uid":"1001"})",
    };
    std::mt19937 random(20261217);
    auto const inTime = deadlineIn(3);
    for (int run = 0; run < 300 && inTime(); ++run) {
        std::string_view const seed = RECORD_SEEDS[run % std::size(RECORD_SEEDS)];
        Value const answer = damagedJson(seed, random);
        Value::Array const* rows = answer.asArray();
        Value const row = rows && !rows->empty() ? rows->front() : answer;
        // Users named by the page's keys and by its rows' texts.
        std::vector<SocialUser> users;
        if (Value::Dictionary const* entries = row.asDictionary()) {
            for (auto const& [key, value] : *entries) {
                SocialUser user;
                user.pylonApplicationUserId = key;
                users.push_back(user);
                user.pylonApplicationUserId = value.toText();
                users.push_back(std::move(user));
            }
        }
        switch (run % 4) {
            case 0:
                info.userLoggedIn(row, "tok-SECRET");
                break;
            case 1:
                info.getFriendsFinished(answer);
                info.getUsersInfoFinished(answer);
                break;
            case 2:
                info.setPostParams(row);
                info.didReceiveGetUserIndirectWithPylonUserID(row.toText().value_or(""),
                                                              std::string(seed.substr(0, run % 7)));
                break;
            default:
                info.requestId = run;
                info.setLeaderboard(row, run);
                info.didReceiveUserInfo(users, "tessel");
                ASSERT_EQ(info.getLeaderboard(run), nullptr) << "run " << run;
                break;
        }
    }
}

}  // namespace

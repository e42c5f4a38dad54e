// Seeded damage to what the social-network and contacts agents read from outside: user rows,
// contact entries and every answer the agent's requests can get. Each damaged answer must end
// its request (the agent free again), never crash. Bounded in count and time.
#include "platform/foundation/Json.h"
#include "sdk/social/FacebookAgent.h"
#include "sdk/social/FacebookUser.h"
#include "sdk/social/GoogleUser.h"
#include "support/FakeSocialNetwork.h"
#include "support/FuzzRuns.h"
#include "support/SceneMutations.h"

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

TEST(SocialAgentsFuzz, DamagedRowsAndAnswersAreReadOrRefused) {
    testsupport::SocialNetworkStage stage;
    FacebookAgent agent("4242", std::nullopt);
    FacebookAgentDelegate quiet;
    agent.setDelegate(&quiet);
    testsupport::FakeSocialNetworkClient& client = *stage.client();
    std::mt19937 random(20261216);
    auto const inTime = deadlineIn(3);
    for (int run = 0; run < 400 && inTime(); ++run) {
        std::string_view const seed = SEEDS[run % std::size(SEEDS)];
        std::vector<uint8_t> const damaged =
            testsupport::mutate(testsupport::bytesOf(seed), {}, random);
        std::optional<Value> const parsed = platform::parseJson(
            std::string_view(reinterpret_cast<char const*>(damaged.data()), damaged.size()));
        Value const answer = parsed.value_or(Value("unparsable"));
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

}  // namespace

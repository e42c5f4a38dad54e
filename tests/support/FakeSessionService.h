// A leaderboard session service that answers by hand: every request it is asked for stays
// running until the test completes or fails it. Installed for the fake's lifetime.
#pragma once

#include "game/OnlineSession.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// Gives the caller a shared request object for each call and keeps the same object in a list, so
// the test can finish it later and the caller sees the result. Each kind of request has its own
// list in the order of asking. Calls made with a token also record its session key, and stat and
// challenge posts record what they sent. Nothing here completes a request by itself except
// validToken, which builds a finished token outside the lists.
class FakeSessionService : public Pylon::SessionService {
public:
    FakeSessionService() { Pylon::SessionService::install(this); }
    // Puts nullptr in place rather than a service that was installed earlier, so a test that needs
    // another one has to install it again.
    ~FakeSessionService() override { Pylon::SessionService::install(nullptr); }

    std::shared_ptr<Pylon::GetUserRequest> requestUser(bool bySocialId, long long socialId,
                                                       bool idOnly) override {
        users.push_back(std::make_shared<Pylon::GetUserRequest>(bySocialId, socialId, idOnly));
        return users.back();
    }
    // The second argument is neither stored nor passed on, so a test cannot check it through this
    // fake.
    std::shared_ptr<Pylon::TokenRequest> requestToken(std::string const& userId,
                                                      std::string const&) override {
        tokens.push_back(std::make_shared<Pylon::TokenRequest>(userId));
        return tokens.back();
    }
    // Restarts the existing object and adds nothing to tokens, so the size of that list counts
    // first requests, not refreshes, and pointers already handed out stay in use.
    void refreshToken(std::shared_ptr<Pylon::TokenRequest> const& token) override {
        token->restart();
    }
    std::shared_ptr<Pylon::GetChallenge> requestChallenge(Pylon::Token const& token,
                                                          std::string const& userId,
                                                          std::string const& challengeId) override {
        // Pushed together with the request, so challengeSessions[i] belongs to challenges[i].
        challengeSessions.push_back(token.getSession());
        challenges.push_back(std::make_shared<Pylon::GetChallenge>(userId, challengeId));
        return challenges.back();
    }

    // Takes no token, so there is no session to record; the display name goes into the request
    // object.
    std::shared_ptr<Pylon::PostUserRequest> requestRegistration(
        std::string const& displayName) override {
        registrations.push_back(std::make_shared<Pylon::PostUserRequest>(displayName));
        return registrations.back();
    }
    std::shared_ptr<Pylon::PostStatRequest> postStat(Pylon::Token const& token,
                                                     std::string const& userId,
                                                     std::string const& statTypeCode, int value,
                                                     std::vector<uint8_t> const& data) override {
        // The values follow the field order of Post, so reordering that struct means changing both
        // posting methods. The two empty braces leave the target and the comment blank.
        posts.push_back({token.getSession(), userId, statTypeCode, {}, value, {}, data.size()});
        statPosts.push_back(std::make_shared<Pylon::PostStatRequest>());
        return statPosts.back();
    }
    std::shared_ptr<Pylon::PostChallenge> postChallenge(Pylon::Token const& token,
                                                        std::string const& userId,
                                                        std::string const& statTypeCode,
                                                        std::string const& targetUserId,
                                                        int raceTime, std::string const& comment,
                                                        std::vector<uint8_t> const& data) override {
        // The race time lands in value. Since posts is shared with postStat, one stat post
        // followed by one challenge post gives posts[1] but challengePosts[0].
        posts.push_back({token.getSession(), userId, statTypeCode, targetUserId, raceTime, comment,
                         data.size()});
        challengePosts.push_back(std::make_shared<Pylon::PostChallenge>());
        return challengePosts.back();
    }

    // A token already fetched, as a session the engine holds.
    static std::shared_ptr<Pylon::TokenRequest> validToken(std::string const& userId) {
        // Static and not added to tokens, so a session prepared by the test is not mistaken for
        // one the code asked for.
        auto token = std::make_shared<Pylon::TokenRequest>(userId);
        token->complete(Pylon::Token("session-key"));
        return token;
    }

    std::vector<std::shared_ptr<Pylon::GetUserRequest>> users;
    std::vector<std::shared_ptr<Pylon::TokenRequest>> tokens;
    std::vector<std::shared_ptr<Pylon::GetChallenge>> challenges;
    // Session keys of challenge fetches only; those of posts are in posts.
    std::vector<std::string> challengeSessions;
    std::vector<std::shared_ptr<Pylon::PostUserRequest>> registrations;
    std::vector<std::shared_ptr<Pylon::PostStatRequest>> statPosts;
    std::vector<std::shared_ptr<Pylon::PostChallenge>> challengePosts;
    // What each stat or challenge post sent (the target and comment of challenges only).
    struct Post {
        std::string session;
        std::string userId;
        std::string statTypeCode;
        std::string targetUserId;
        // The stat's value, or the race time for a challenge.
        int value;
        std::string comment;
        // Only the length of the attached data is kept, not its contents.
        size_t dataBytes;
    };
    // Both kinds of post in one sequence, so a test can check their order relative to each other.
    std::vector<Post> posts;
};

}  // namespace testsupport

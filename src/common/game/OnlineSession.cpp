#include "game/OnlineSession.h"

#include <atomic>

namespace Pylon {
namespace {

// No request reaches the service while the online client does not exist.
class OfflineSessionService : public SessionService {
public:
    std::shared_ptr<GetUserRequest> requestUser(bool bySocialId, long long socialId,
                                                bool idOnly) override {
        auto request = std::make_shared<GetUserRequest>(bySocialId, socialId, idOnly);
        request->fail();
        return request;
    }
    std::shared_ptr<TokenRequest> requestToken(std::string const& userId,
                                               std::string const&) override {
        auto request = std::make_shared<TokenRequest>(userId);
        request->fail();
        return request;
    }
    void refreshToken(std::shared_ptr<TokenRequest> const& token) override {
        if (token) {
            token->restart();
            token->fail();
        }
    }
    std::shared_ptr<GetChallenge> requestChallenge(Token const&, std::string const& userId,
                                                   std::string const& challengeId) override {
        auto request = std::make_shared<GetChallenge>(userId, challengeId);
        request->fail();
        return request;
    }
};

OfflineSessionService g_offline;
std::atomic<SessionService*> g_service{&g_offline};

}  // namespace

SessionService* SessionService::get() {
    return g_service.load();
}

void SessionService::install(SessionService* service) {
    g_service.store(service ? service : &g_offline);
}

User GetUserRequest::GetUser() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_user;
}

void GetUserRequest::complete(User user) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_user = std::move(user);
    setDone();
}

bool TokenRequest::IsValid() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_result == DONE && !m_token.getSession().empty() && !m_expired;
}

Token TokenRequest::GetToken() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_token;
}

void TokenRequest::complete(Token token) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_token = std::move(token);
    m_expired = false;
    setDone();
}

void TokenRequest::expire() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_expired = true;
}

void TokenRequest::restart() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_result = RUNNING;
}

int GetChallenge::GetDecodedData(std::vector<uint8_t>& data) const {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_result != DONE || m_data.empty()) {
        data.clear();
        return -1;
    }
    data = m_data;
    return static_cast<int>(data.size());
}

std::string GetChallenge::GetStatTypeCode() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_statTypeCode;
}

long long GetChallenge::GetValue() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_value;
}

void GetChallenge::complete(std::string statTypeCode, long long value, std::vector<uint8_t> data) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_statTypeCode = std::move(statTypeCode);
    m_value = value;
    m_data = std::move(data);
    setDone();
}

}  // namespace Pylon

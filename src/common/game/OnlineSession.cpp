/*
 * Holds the answers of the session's requests, an offline client that fails each of them, and the
 * checks and codes for the texts they carry. The client fills a request through complete, which
 * stores the answer and marks it done under the lock inherited from Request; the frame thread
 * polls GetResult and reads the answer as a copy. A token is the one request here that can run
 * again, through restart. get and install share one atomic pointer to the current client.
 */
#include "game/OnlineSession.h"

#include <atomic>
#include <cctype>

namespace Pylon {
// Apart from the leaderboard client's own classes of the same names until the game uses them.
inline namespace standin {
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
        // fail acts only on a running request, so restart comes first: a token that was DONE ends
        // as FAILED, and IsValid turns false.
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
    std::shared_ptr<PostUserRequest> requestRegistration(std::string const& displayName) override {
        auto request = std::make_shared<PostUserRequest>(displayName);
        request->fail();
        return request;
    }
    std::shared_ptr<PostStatRequest> postStat(Token const&, std::string const&, std::string const&,
                                              int, std::vector<uint8_t> const&) override {
        auto request = std::make_shared<PostStatRequest>();
        request->fail();
        return request;
    }
    std::shared_ptr<PostChallenge> postChallenge(Token const&, std::string const&,
                                                 std::string const&, std::string const&, int,
                                                 std::string const&,
                                                 std::vector<uint8_t> const&) override {
        auto request = std::make_shared<PostChallenge>();
        request->fail();
        return request;
    }
};

// Valid UTF-8 of at most maxBytes with no control character (C0, DEL or C1).
bool isCleanText(std::string const& text, size_t maxBytes) {
    if (text.size() > maxBytes)
        return false;
    size_t i = 0;
    while (i < text.size()) {
        unsigned char const c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F)
            return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // extra is the number of bytes after the lead byte, and code gathers the payload bits. For
        // C3 A9, extra is 1 and code starts as 3; the loop makes it 3 * 64 + 0x29 = 0xE9, which
        // passes, and i moves on by 2.
        int extra = 0;
        uint32_t code = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        // The last byte of the sequence is at i + extra, so a text cut off in the middle of a
        // character stops here, before the loop reads past its end.
        if (i + static_cast<size_t>(extra) >= text.size())
            return false;
        for (int k = 1; k <= extra; ++k) {
            unsigned char const d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (d & 0x3F);
        }
        // The least code each length may carry, indexed by extra; entry 0 is not reached, as
        // one-byte characters were handled above. C0 80 gives 0, below 0x80, so a longer spelling
        // of a short code is refused. ED A0 80 gives 0xD800, a surrogate, and C2 85 gives 0x85, a
        // C1 control.
        static constexpr uint32_t MIN_CODE[4] = {0, 0x80, 0x800, 0x10000};
        if (code < MIN_CODE[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ||
            (code >= 0x80 && code < 0xA0))
            return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

constexpr char const CHALLENGE_PREFIX[] = "challenge_level";

OfflineSessionService g_offline;
std::atomic<SessionService*> g_service{&g_offline};

}  // namespace

SessionService* SessionService::get() {
    return g_service.load();
}

void SessionService::install(SessionService* service) {
    // Null becomes g_offline before it is stored, so get has no null to check for.
    g_service.store(service ? service : &g_offline);
}

User UserRequest::GetUser() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_user;
}

void UserRequest::complete(User user) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_user = std::move(user);
    setDone();
}

bool TokenRequest::IsValid() const {
    std::lock_guard<std::mutex> lock(m_lock);
    // An expired session keeps its result at DONE, so GetResult alone does not tell whether the
    // token can still be used.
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
    // setDone acts only on a running request, so without this the next complete could not turn an
    // old FAILED into DONE. The old session stays readable through GetToken meanwhile, but IsValid
    // is false.
    m_result = RUNNING;
}

int GetChallenge::GetDecodedData(std::vector<uint8_t>& data) const {
    std::lock_guard<std::mutex> lock(m_lock);
    // -1 covers a running or failed request as well as a challenge without data, whereas
    // Stat::GetDecodedData gives 0 for no data.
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

std::string PostStatRequest::GetErrorType() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_errorType;
}

void PostStatRequest::complete() {
    std::lock_guard<std::mutex> lock(m_lock);
    setDone();
}

void PostStatRequest::refuse(std::string errorType) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_result != RUNNING)
        return;
    m_errorType = std::move(errorType);
    // Set directly, because fail would lock m_lock a second time. A plain fail leaves the error
    // type empty, which sets it apart from a refusal that names one.
    m_result = FAILED;
}

void PostChallenge::complete() {
    std::lock_guard<std::mutex> lock(m_lock);
    setDone();
}

bool isValidUserId(std::string const& id) {
    if (id.empty() || id.size() > 64)
        return false;
    for (char c : id) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
            return false;
    }
    return true;
}

bool isValidDisplayName(std::string const& name) {
    // isCleanText accepts an empty text, so emptiness is checked here. The limit counts bytes, not
    // characters: 32 bytes hold only 16 two-byte letters.
    return !name.empty() && isCleanText(name, 32);
}

bool isValidComment(std::string const& comment) {
    return isCleanText(comment, 140);
}

std::string highscoreStatType(int levelIndex) {
    return "highscore_level" + std::to_string(levelIndex + 1);
}

std::string challengeStatType(int levelIndex) {
    return CHALLENGE_PREFIX + std::to_string(levelIndex + 1);
}

int levelIndexOfChallenge(std::string const& statTypeCode, int levelCount) {
    std::string const prefix = CHALLENGE_PREFIX;
    if (statTypeCode.size() <= prefix.size() || statTypeCode.compare(0, prefix.size(), prefix) != 0)
        return -1;
    // "challenge_level12" leaves "12", and with 20 levels the result is index 11; with 10 levels
    // it is -1. The size check above guarantees at least one character here, so digits[0] can be
    // read.
    std::string const digits = statTypeCode.substr(prefix.size());
    // At most four digits: no level table is longer, and no overflow on the way.
    if (digits.size() > 4 || digits[0] == '0')
        return -1;
    int number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return -1;
        number = number * 10 + (c - '0');
    }
    return number >= 1 && number <= levelCount ? number - 1 : -1;
}

}  // namespace standin
}  // namespace Pylon

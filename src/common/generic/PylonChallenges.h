// Challenges: a race time on a level with the ghost of that run, sent by one player to
// another in the sender's session, and fetched by id (from a push payload) to race against.
#pragma once

#include "generic/PylonRequest.h"

#include <cstdint>
#include <string>

namespace Pylon {

class Challenge {
public:
    Challenge() = default;
    virtual ~Challenge() = default;

    // Reads "challenger", "challengedTo", "value", "status", "statTypeCode" (all required)
    // and "binaryData" when present (its blanks read as "+"); false when one is missing.
    bool FillFromXML(XMLElement const& element);

    // -1 without game data; otherwise the decoded data in a new array the caller frees with
    // delete[] (static_cast<uint8_t*>) and its length: 0 (and a null array) when it is no
    // Base64 or larger than Stat::MAX_DECODED_BYTES.
    int32_t GetDecodedData(void** out) const;
    int32_t GetValue() const { return value; }
    std::string const& GetStatTypeCode() const { return statTypeCode; }
    std::string const& GetChallengeId() const { return challengeId; }
    std::string const& GetChallenger() const { return challenger; }
    std::string const& GetChallengedTo() const { return challengedTo; }
    std::string const& GetStatus() const { return status; }

protected:
    std::string challengeId;
    std::string challenger;
    std::string challengedTo;
    int32_t value = 0;
    std::string status;
    std::string statTypeCode;
    std::string binaryData;
};

class GetChallenge : public Challenge, public Request {
public:
    GetChallenge(Token* token, std::string userId, std::string challengeId);
    ~GetChallenge() override;

    void run() override;

private:
    std::string userId;
};

class PostChallenge : public Request {
public:
    // Base64-encodes the length bytes at data and starts sending.
    PostChallenge(Token* token, std::string userId, std::string statTypeCode,
                  std::string targetUserId, int32_t value, std::string comment, int32_t length,
                  void const* data);
    ~PostChallenge() override;

    void run() override;

private:
    std::string statTypeCode;
    std::string userId;
    std::string targetUserId;
    int32_t value;
    std::string comment;
    std::string gameData;
};

}  // namespace Pylon

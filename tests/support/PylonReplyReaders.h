// The leaderboard client's replies under fuzzing, as rows of support/GameDataReaders.h: each
// seed is a reply as the service writes it; each reader builds the reply tree and runs the
// request's own reader over it (or the text decoders over their input).
#pragma once

#include <cstdint>
#include <vector>

namespace testsupport {

std::vector<uint8_t> tokenReplySeed();
std::vector<uint8_t> resourcesReplySeed();
std::vector<uint8_t> userReplySeed();
std::vector<uint8_t> statReplySeed();
std::vector<uint8_t> statListReplySeed();
std::vector<uint8_t> userListReplySeed();
std::vector<uint8_t> challengeReplySeed();
std::vector<uint8_t> base64Seed();
std::vector<uint8_t> referencesSeed();
// Texts from outside that the game checks before use: a push's challenge id, a challenge's
// stat type code, a display name, a user id and a comment, the same bytes as each.
std::vector<uint8_t> outsideTextSeed();
void fuzzReadTokenReply(std::vector<uint8_t> const& bytes);
void fuzzReadUserReply(std::vector<uint8_t> const& bytes);
void fuzzReadStatReply(std::vector<uint8_t> const& bytes);
void fuzzReadUserListReply(std::vector<uint8_t> const& bytes);
void fuzzReadChallengeReply(std::vector<uint8_t> const& bytes);
void fuzzReadBase64(std::vector<uint8_t> const& bytes);
void fuzzReadReferences(std::vector<uint8_t> const& bytes);
void fuzzReadOutsideText(std::vector<uint8_t> const& bytes);

}  // namespace testsupport

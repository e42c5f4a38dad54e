// The social side's readers of outside data under fuzzing: the social cache's file, a server
// user dictionary (with its last-login date) and the profile request's reply. Rows of the
// game-data reader table (support/GameDataReaders.h) and the seeded test share them.
#pragma once

#include <cstdint>
#include <vector>

namespace testsupport {

// A cache file with something under every key.
std::vector<uint8_t> socialCacheSeed();
// Decodes the bytes as the cache file; a token found goes to a secure store of its own.
void readSocialCache(std::vector<uint8_t> const& bytes);

// JSON of a user dictionary as the friends server sends it.
std::vector<uint8_t> userDictionarySeed();
// Every way the record is made from the dictionary.
void readUserDictionary(std::vector<uint8_t> const& bytes);

std::vector<uint8_t> profileReplySeed();
void readProfileReply(std::vector<uint8_t> const& bytes);

}  // namespace testsupport

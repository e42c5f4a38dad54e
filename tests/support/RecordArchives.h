// The SDK's archived records under fuzzing: the feed, game and entitlement records and the
// message side's (in-app message, banner, the user record with its message queue), each as an
// archive the SDK writes, and one decoder that tries every record class on an archive's root.
// The seeded test (RecordArchivesFuzzTest) and the game-data reader table's rows share them.
#pragma once

#include "platform/foundation/Value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Archives of the feed, game and entitlement records.
std::vector<std::string> feedRecordArchives();
// Archives of an in-app message, a banner and a user record holding messages.
std::vector<std::string> messageRecordArchives();
// Decodes the root as each record class it names.
void decodeRecordArchive(platform::Value const& root);
// The bytes as an archive, decoded as above when they read as one.
void readRecordArchive(std::vector<uint8_t> const& bytes);

}  // namespace testsupport

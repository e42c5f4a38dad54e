// Seeded damage to what the social side reads from outside: the social cache's file, server
// user dictionaries with their dates, and the profile reply. Bounded in count and time, so the
// sanitizers see any misuse in every test pass.
#include "support/FuzzRuns.h"
#include "support/SceneMutations.h"
#include "support/SocialCache.h"
#include "support/SocialCacheReaders.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using testsupport::deadlineIn;

TEST(SocialFuzz, DamagedInputsDecodeOrAreRefused) {
    testsupport::SocialCacheWorld world;
    struct Reader {
        std::vector<uint8_t> (*seed)();
        void (*read)(std::vector<uint8_t> const&);
    };
    Reader const readers[] = {
        {testsupport::socialCacheSeed, testsupport::readSocialCache},
        {testsupport::userDictionarySeed, testsupport::readUserDictionary},
        {testsupport::profileReplySeed, testsupport::readProfileReply},
    };
    std::mt19937 random(20261216);
    auto const inTime = deadlineIn(3);
    for (int run = 0; run < 600 && inTime(); ++run) {
        Reader const& reader = readers[run % std::size(readers)];
        reader.read(testsupport::mutate(reader.seed(), {}, random));
    }
}

}  // namespace

// Seeded damage to the SDK's archived records: the feed, game and entitlement records, and the
// message side's (in-app message, banner, the user record's queue). The replies they are made
// from are in SdkRepliesFuzzTest. Bounded in count and time, so the sanitizers see any misuse in
// every test pass.
#include "support/FuzzRuns.h"
#include "support/RecordArchives.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordArchivesFuzz, DamagedArchivesOfTheFeedRecordsDecodeOrAreRefused) {
    testsupport::fuzzArchives(testsupport::feedRecordArchives(), 20261219,
                              testsupport::decodeRecordArchive);
}

TEST(RecordArchivesFuzz, DamagedArchivesOfTheMessageRecordsDecodeOrAreRefused) {
    testsupport::fuzzArchives(testsupport::messageRecordArchives(), 20261218,
                              testsupport::decodeRecordArchive);
}

}  // namespace

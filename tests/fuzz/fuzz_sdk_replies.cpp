// libFuzzer entry for the SDK's replies: the first byte picks a request type of
// support/SdkReplies.h (modulo their number), the rest is the reply, JSON or the leaderboard
// service's XML alike, handed to the core on an SDK started once against the fakes. Built with
// clang only (-DSKYVAULT_FUZZ=ON); seed it with the folder sdk_replies_seed_corpus writes, run
// it with the README's limits (-rss_limit_mb=512 -malloc_limit_mb=256 -timeout=10).
#include "sdk/core/CoreStartup.h"
#include "support/LeakSuppressions.h"
#include "support/SdkReplies.h"
#include "support/SocialSdk.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static testsupport::SocialSdk* const sdk = [] {
        auto* started = new testsupport::SocialSdk();
        CheckMTXController();
        return started;
    }();
    if (size == 0)
        return 0;
    auto const replies = testsupport::sdkReplies();
    std::string const text(reinterpret_cast<char const*>(data + 1), size - 1);
    testsupport::feedSdkReply(*sdk, replies[data[0] % replies.size()].type, text);
    return 0;
}

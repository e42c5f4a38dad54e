// The replies of the SDK's request types under fuzzing: one row per type the core hands a reply
// to, with a reply as its server writes it (JSON, or XML for the leaderboard service's types and
// the location look-up). The libFuzzer entry (tests/fuzz/fuzz_sdk_replies.cpp, first byte
// selects the row) and the seeded test (tests/sdk/core/SdkRepliesFuzzTest.cpp) share this table.
#pragma once

#include "support/SdkStartup.h"

#include <span>
#include <string>

namespace testsupport {

struct SdkReply {
    int type;
    char const* seed;
};

// Every request type the core's reply handler reads, each with its seed.
std::span<SdkReply const> sdkReplies();

// Hands the text to the core as the network hands a reply of the type over and runs what it left
// on the run loop, then drops what the reply queued or kept (requests, messages, events), so that a
// long run stays bounded. Needs a started SDK (support/SocialSdk.h).
void feedSdkReply(SdkStartup& sdk, int type, std::string const& text);

}  // namespace testsupport

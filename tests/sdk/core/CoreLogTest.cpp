// The masking rule of the SDK's log, and that no secret of a request or reply reaches the
// debug log of a real exchange.
#include "sdk/core/CoreLog.h"
#include "support/SdkHarness.h"

#include <gtest/gtest.h>

namespace {

// The name becomes part of the test's name and may hold only letters, digits and underscores.
struct MaskCase {
    char const* name;
    std::string text;
    std::string masked;
};

class Masking : public ::testing::TestWithParam<MaskCase> {};

TEST_P(Masking, HidesSecretValuesWhereverTheyStand) {
    EXPECT_EQ(sdk::MaskSecrets(GetParam().text), GetParam().masked);
}

// The mask is eight asterisks whatever the value's length. A JSON string keeps its quotes, and an
// escaped quote does not end it; a number or nested object is replaced whole, without quotes. A
// header is masked to the end of its line. "password" as a value stays, as do keys that merely
// contain it, while newPassword counts as a key of its own.
INSTANTIATE_TEST_SUITE_P(
    Texts, Masking,
    ::testing::Values(
        MaskCase{"query", "http://x/a?udid=ABC&sellId=3&authToken=t0k#f",
                 "http://x/a?udid=********&sellId=3&authToken=********#f"},
        MaskCase{"form", "password=hunter2&user=bob", "password=********&user=bob"},
        MaskCase{"json", R"({"password":"p\"w","n":1,"sessionKey" : 1234,"x":"password"})",
                 R"({"password":"********","n":1,"sessionKey" : ********,"x":"password"})"},
        MaskCase{"tracking_post", R"({"sdkVer":"4.3.1","deviceId":"0A1B","events":[]})",
                 R"({"sdkVer":"4.3.1","deviceId":"********","events":[]})"},
        MaskCase{"json_nested", R"({"py_auth_params":{"token":"abc","x":[1]},"y":2})",
                 R"({"py_auth_params":********,"y":2})"},
        MaskCase{"xml_element", "<r><py_session_key>K1</py_session_key><n>2</n></r>",
                 "<r><py_session_key>********</py_session_key><n>2</n></r>"},
        MaskCase{"xml_attribute", R"(<user udidHash="h1" name="a"/>)",
                 R"(<user udidHash="********" name="a"/>)"},
        MaskCase{"header_line", "AuthToken: abc def\nAccept: */*",
                 "AuthToken: ********\nAccept: */*"},
        MaskCase{"any_case", "RECEIPT=r1&TransactionId=t2",
                 "RECEIPT=********&TransactionId=********"},
        MaskCase{"whole_keys_only", "passwordHint=a&newPassword=b&mypassword=c",
                 "passwordHint=a&newPassword=********&mypassword=c"},
        MaskCase{"empty_value", "encryptedToken=&a=1", "encryptedToken=&a=1"},
        MaskCase{"nothing_secret", "plain text, no keys", "plain text, no keys"}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(CoreLog, HeadersAreMaskedByName) {
    // The name decides and its case does not matter; the value is replaced as a whole.
    EXPECT_EQ(sdk::MaskHeaderValue("AuthToken", "abc"), "********");
    EXPECT_EQ(sdk::MaskHeaderValue("authtoken", "abc"), "********");
    EXPECT_EQ(sdk::MaskHeaderValue("Accept", "abc"), "abc");
}

TEST(CoreLog, DebugLinesOnlyWhileTheSwitchIsOn) {
    testing::internal::CaptureStderr();
    sdk::PRINT_LOG("hidden %d", 1);
    sdk::SetDebugEnabled(true);
    sdk::PRINT_LOG("shown %d", 2);
    sdk::SetDebugEnabled(false);
    // The switch is off again here, and the warning still comes out, unlike the first debug line.
    sdk::PRINT_WARNING("always %d", 3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "shown 2\nalways 3\n");
}

TEST(CoreLog, NoSecretOfARequestOrReplyReachesTheDebugLog) {
    testsupport::SdkHarness harness;
    // The reply carries values of its own, because the log could give them away on the way back as
    // well as on the way out.
    harness.backend.script("getMessage", [](testsupport::PeerRequest const&) {
        return testsupport::PeerReply{
            200,
            "application/json",
            R"({"resultCode":0,"encryptedToken":"SECRET-R1","authToken":"SECRET-R2"})",
            {}};
    });
    // Every value planted in the URL, the body, the header and the reply begins with SECRET, so
    // one search at the end covers them all.
    harness.builder.routes[22] = {
        "POST",
        "/m2u/api/core/getMessage?udid=SECRET-U1&udidHash=SECRET-U2&authToken=SECRET-U3",
        R"({"password":"SECRET-B1","receipt":"SECRET-B2","transactionId":"SECRET-B3"})",
        {{"AuthToken", platform::Value("SECRET-H1")}}};
    sdk::SetDebugEnabled(true);
    testing::internal::CaptureStderr();
    harness.controller.addState(22, 1);
    // Kept for later instead of being asserted here: a failed ASSERT leaves the test at once, with
    // stderr still captured and the debug switch still on.
    bool const answered = harness.tickUntil([&] { return !harness.replies.replies.empty(); });
    std::string const log = testing::internal::GetCapturedStderr();
    sdk::SetDebugEnabled(false);
    ASSERT_TRUE(answered);
    // Proves that the exchange was logged and something masked. Without these two checks an empty
    // log would pass the search for SECRET.
    EXPECT_NE(log.find("Sending Request: Begin"), std::string::npos);
    EXPECT_NE(log.find("********"), std::string::npos);
    EXPECT_EQ(log.find("SECRET"), std::string::npos) << log;
}

}  // namespace

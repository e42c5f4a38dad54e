// The controller's text helpers: URL escaping both ways, Base64 and the carrier code.
#include "sdk/core/CoreController.h"

#include <gtest/gtest.h>

namespace {

// Calls the static text helpers of CoreController with fixed inputs and compares exact outputs,
// with no SDK started. Escaping works on the UTF-8 bytes, so one accented letter gives two
// escapes, and letters, digits and -_.~ stay as they are.
TEST(CoreText, UrlEncodingEscapesReservedAndUnsafeCharacters) {
    EXPECT_EQ(CoreController::stringURLEncode("a b&c=d/e?f@g#h+i,j:k;l$m<n>o\"p\tq\nr"),
              "a%20b%26c%3Dd%2Fe%3Ff%40g%23h%2Bi%2Cj%3Ak%3Bl%24m%3Cn%3Eo%22p%09q%0Ar");
    EXPECT_EQ(CoreController::stringURLEncode("100%\xC3\xA9-_.~"), "100%25%C3%A9-_.~");
    // The second argument names characters to leave alone: with ", " both the blank and the comma
    // pass through, with an empty list the blank is escaped as usual.
    EXPECT_EQ(CoreController::stringURLEncode("a b,c", ", "), "a b,c");
    EXPECT_EQ(CoreController::stringURLEncode("a b", ""), "a%20b");
}

TEST(CoreText, UrlDecodingUndoesTheEscapes) {
    EXPECT_EQ(CoreController::stringURLDecode("a%20b%26c%C3%A9"), "a b&c\xC3\xA9");
    std::string const text = "x y&z=\xC3\xA9";
    EXPECT_EQ(CoreController::stringURLDecode(CoreController::stringURLEncode(text)), text);
    // Escapes that are no UTF-8 stay, the reserved ones still come back.
    EXPECT_EQ(CoreController::stringURLDecode("%FF%20%2F"), "%FF /");
    // A percent sign without two hex digits after it is kept as plain text.
    EXPECT_EQ(CoreController::stringURLDecode("50%"), "50%");
}

TEST(CoreText, Base64SkipsForeignCharactersAndEndsAtPadding) {
    auto text = [](platform::Value::Bytes const& bytes) {
        return std::string(bytes.begin(), bytes.end());
    };
    EXPECT_EQ(text(CoreController::base64DataFromString(std::string("aGVsbG8="))), "hello");
    // The closing padding may be missing too.
    EXPECT_EQ(text(CoreController::base64DataFromString(std::string("aGV s\nbG8"))), "hello");
    EXPECT_EQ(text(CoreController::base64DataFromString(std::string("aGk=aGk="))), "hi");
    EXPECT_TRUE(CoreController::base64DataFromString(std::nullopt).empty());
}

// Both parts are padded to three digits, so "310" and "4" give "310004". A missing first part
// becomes 000. A missing or empty second part depends on the carrier name: 012 for "Verizon",
// otherwise 000.
TEST(CoreText, CarrierCodesArePaddedWithTheirFallbacks) {
    EXPECT_EQ(CoreController::getCarrierName(std::string("310"), std::string("4"), "Any"),
              "310004");
    EXPECT_EQ(CoreController::getCarrierName(std::nullopt, std::string(""), "Verizon"), "000012");
    EXPECT_EQ(CoreController::getCarrierName(std::string("7"), std::nullopt, "Other"), "007000");
    EXPECT_EQ(CoreController::getCarrierName(), "000000");
}

}  // namespace

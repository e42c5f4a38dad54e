/*
 * Supplies sample replies as bytes and the functions that push such bytes through the client's
 * parsing code. Most readers turn the bytes into text, parse that into a tree and run one or more
 * reply readers over it; the others call a text decoder or the validity checks directly. Results
 * are dropped, so what a run shows is that the calls finish on the given input, not that they read
 * it correctly.
 */
#include "support/PylonReplyReaders.h"

#include "game/AppEngine.h"
#include "game/PylonChecks.h"
#include "generic/PylonChallenges.h"
#include "generic/PylonReplies.h"
#include "generic/PylonXML.h"
#include "util/TextEncoding.h"

#include <string>

namespace testsupport {

namespace {

// Copies by length, so zero bytes inside the input are kept and do not end the text.
std::string textOf(std::vector<uint8_t> const& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

std::vector<uint8_t> bytesOf(std::string const& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Has no XML declaration, so it can stand alone or be nested in a list. The blank inside
// binaryData makes the base64 decoder meet white space.
std::string const STAT_ELEMENT =
    "<Stat><game>skyvault</game><userId>1001</userId><statTypeId>highscore_level1</statTypeId>"
    "<value>131200</value><statURI>/stats/1005</statURI><stringValue></stringValue>"
    "<rank>1</rank><lastUpdatedTime>2026-01-01T00:00:00Z</lastUpdatedTime>"
    "<binaryData>AwAAAAEAAAAA AAA=</binaryData></Stat>";

}  // namespace

std::vector<uint8_t> tokenReplySeed() {
    return bytesOf(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Token><sessionKey>0a1b2c</sessionKey>"
        "<expirationDate>1:0:00:00</expirationDate></Token>");
}

std::vector<uint8_t> resourcesReplySeed() {
    // Meant for the same reader as the token seed, since fuzzReadTokenReply also runs
    // readResourceUserId.
    return bytesOf("<?xml version=\"1.0\"?><Resources><URI>/users/1001</URI></Resources>");
}

std::vector<uint8_t> userReplySeed() {
    // The display name ends in a hexadecimal character reference (E9, an e with an acute accent),
    // and one element is left empty.
    return bytesOf(
        "<User><pylonUserId>1001</pylonUserId><lastActivity>t</lastActivity>"
        "<lastApplicationUsed>iphone</lastApplicationUsed><lastApplicationUsedUserId>"
        "</lastApplicationUsedUserId><lastPlatformUsed>iphone</lastPlatformUsed><platformsUsed>"
        "iphone</platformsUsed><displayName>Chlo&#xE9;</displayName></User>");
}

std::vector<uint8_t> statReplySeed() {
    return bytesOf(STAT_ELEMENT);
}

std::vector<uint8_t> statListReplySeed() {
    // The same stat twice, so the list also carries a duplicate id.
    return bytesOf("<Resources>" + STAT_ELEMENT + STAT_ELEMENT + "</Resources>");
}

std::vector<uint8_t> userListReplySeed() {
    std::vector<uint8_t> user = userReplySeed();
    // Nesting works because the user seed has no XML declaration of its own; one in the middle of
    // a document would be malformed.
    return bytesOf("<?xml version=\"1.0\"?><UserList>" + textOf(user) + textOf(user) +
                   "</UserList>");
}

std::vector<uint8_t> challengeReplySeed() {
    return bytesOf(
        "<Challenge><challenger>1001</challenger><challengedTo>1002</challengedTo>"
        "<value>83450</value><status>pending</status><statTypeCode>challenge_level2"
        "</statTypeCode><binaryData>AwAAAA==</binaryData></Challenge>");
}

void fuzzReadTokenReply(std::vector<uint8_t> const& bytes) {
    Pylon::XMLParser parser;
    // The outcome of parse is not looked at, here or in the readers below, so the reply readers
    // also run on whatever tree a broken text leaves.
    parser.parse(textOf(bytes));
    Pylon::readTokenReply(parser);
    Pylon::readResourceUserId(parser);
}

void fuzzReadUserReply(std::vector<uint8_t> const& bytes) {
    Pylon::XMLParser parser;
    parser.parse(textOf(bytes));
    Pylon::User user;
    // The id passed in equals the pylonUserId of the user seed.
    Pylon::readUserReply(parser, "1001", user);
    user.GetDisplayName();
}

void fuzzReadStatReply(std::vector<uint8_t> const& bytes) {
    Pylon::XMLParser parser;
    parser.parse(textOf(bytes));
    Pylon::Stat stat;
    Pylon::readStatReply(parser, stat);
    // A reply that is no list counts as an empty one.
    std::vector<Pylon::Stat> stats =
        Pylon::readStatListReply(parser).value_or(std::vector<Pylon::Stat>{});
    // Added even if nothing was read into it, so the loop runs at least once and also covers a
    // stat with default fields.
    stats.push_back(stat);
    for (Pylon::Stat const& each : stats) {
        void* data = nullptr;
        each.GetDecodedData(&data);
        // The caller owns the decoded buffer, an array of bytes. If none was handed out, data is
        // still null and delete[] does nothing.
        delete[] static_cast<uint8_t*>(data);
        each.GetStatID();
    }
}

void fuzzReadUserListReply(std::vector<uint8_t> const& bytes) {
    Pylon::XMLParser parser;
    // Character references are decoded before parsing here, unlike in fuzzReadUserReply, so an
    // encoded "<" reaches the parser as markup.
    parser.parse(util::stringWithHTMLDecodedString(textOf(bytes)));
    Pylon::readUserListReply(parser);
}

void fuzzReadChallengeReply(std::vector<uint8_t> const& bytes) {
    Pylon::XMLParser parser;
    parser.parse(textOf(bytes));
    Pylon::Challenge challenge;
    Pylon::readChallengeReply(parser, challenge);
    void* data = nullptr;
    challenge.GetDecodedData(&data);
    delete[] static_cast<uint8_t*>(data);
}

std::vector<uint8_t> base64Seed() {
    // Holds a blank, a line break and padding that is followed by more text.
    return bytesOf("AwAAAAEAAAAA AAA=\nZm9vYmFy");
}

void fuzzReadBase64(std::vector<uint8_t> const& bytes) {
    util::dataWithBase64EncodedString(textOf(bytes));
}

std::vector<uint8_t> referencesSeed() {
    // Mixes hexadecimal and decimal references. Those around the "b" stand for "<" and ">", so
    // decoding first yields a tag that is never closed, and the last reference stops at the end of
    // the text without its semicolon.
    return bytesOf(
        "  <UserList><User><displayName>Kenji &#x6728;&#26449; &#x3C;b&#62;"
        "</displayName></User></UserList>&#x41");
}

void fuzzReadReferences(std::vector<uint8_t> const& bytes) {
    std::string const decoded = util::stringWithHTMLDecodedString(textOf(bytes));
    Pylon::XMLParser parser;
    parser.parse(decoded);
}

std::vector<uint8_t> outsideTextSeed() {
    return bytesOf("challenge_level3");
}

void fuzzReadOutsideText(std::vector<uint8_t> const& bytes) {
    // One text goes to all five checks, so an input found for one of them also exercises the
    // others.
    std::string const text = textOf(bytes);
    AppEngine::isValidChallengeId(text);
    Pylon::levelIndexOfChallenge(text, 9);
    Pylon::isValidDisplayName(text);
    Pylon::isValidUserId(text);
    Pylon::isValidComment(text);
}

}  // namespace testsupport

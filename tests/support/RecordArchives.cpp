/*
 * Makes archived samples of the SDK's stored records and decodes archives back into those records.
 * The two sample functions fill records, encode them and return the archive bytes.
 * readRecordArchive goes the other way: it unarchives arbitrary bytes and, if that yields a root,
 * passes it to decodeRecordArchive, which tries six record classes on it.
 */
#include "support/RecordArchives.h"

#include "platform/foundation/KeyedArchive.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/FeedRecords.h"
#include "sdk/core/MessageRecords.h"

#include <string_view>

namespace testsupport {

std::vector<std::string> feedRecordArchives() {
    NewsFeed_Content story =
        NewsFeed_Content::fromReply(platform::Value(platform::Value::Dictionary{
            {"newsFeedId", "n1"}, {"owner", int64_t{5}}, {"createdDate", int64_t{1700000000}}}));
    // Set before the story is copied into the feed, so both copies carry the link.
    story.m_actionLinks.push_back(NewsFeed_ActionLink{1, "goto", "l"});
    NewsFeed feed{{story, story}};
    GameInfo game;
    game.m_sellId = 4101;
    game.m_title = "Run";
    TQMSQuarryEntitlement entitlement;
    entitlement.entitlementId = "e";
    entitlement.grantDate = 1700000000.0;
    entitlement.useCount = 3;
    // archivedData returns an optional that is dereferenced unchecked, so the sample records must
    // stay archivable. The order is feed, game, entitlement.
    return {
        *platform::archivedData(feed.encodeWithCoder().object()),
        *platform::archivedData(game.encodeWithCoder().object()),
        *platform::archivedData(entitlement.encodeWithCoder().object()),
    };
}

std::vector<std::string> messageRecordArchives() {
    IAMessage message = IAMessage::fromReply(platform::Value(
        platform::Value::Dictionary{{"messageId", int64_t{3}}, {"title", "T"}, {"url", "u"}}));
    // Must precede the copies into user.m_Messages below, or the nested messages would lack this
    // call's effect.
    message.setButtonsForLanguage("de");
    Banner banner;
    banner.m_iBannerId = 4;
    banner.m_ImgData = {1, 2, 3};
    banner.m_Type = int64_t{1};
    CoreUserInfo user;
    user.m_Messages = {message, message};
    return {
        *platform::archivedData(message.encodeWithCoder().object()),
        *platform::archivedData(banner.encodeWithCoder().object()),
        *platform::archivedData(user.encodeWithCoder().object()),
    };
}

void decodeRecordArchive(platform::Value const& root) {
    // Each decoder is opened for one class name, and a failed open skips that class. The ifs are
    // independent, so a match does not stop the later classes from being tried. The decoded
    // records are thrown away.
    if (auto decoder = platform::KeyedDecoder::open(root, {NewsFeed::kClassName}))
        (void)NewsFeed::initWithCoder(*decoder);
    if (auto decoder = platform::KeyedDecoder::open(root, {GameInfo::kClassName}))
        (void)GameInfo::initWithCoder(*decoder);
    if (auto decoder = platform::KeyedDecoder::open(root, {TQMSQuarryEntitlement::kClassName}))
        (void)TQMSQuarryEntitlement::initWithCoder(*decoder);
    if (auto decoder = platform::KeyedDecoder::open(root, {IAMessage::kClassName}))
        (void)IAMessage::initWithCoder(*decoder);
    if (auto decoder = platform::KeyedDecoder::open(root, {Banner::kClassName}))
        (void)Banner::initWithCoder(*decoder);
    if (auto decoder = platform::KeyedDecoder::open(root, {CoreUserInfo::kClassName}))
        (void)CoreUserInfo::initWithCoder(*decoder);
}

void readRecordArchive(std::vector<uint8_t> const& bytes) {
    // The view borrows the bytes without copying them and carries their length, so zero bytes do
    // not cut the archive short.
    std::optional<platform::Value> const root = platform::unarchivedRoot(
        std::string_view(reinterpret_cast<char const*>(bytes.data()), bytes.size()));
    // Bytes that do not unarchive end here, and no record decoder runs.
    if (root)
        decodeRecordArchive(*root);
}

}  // namespace testsupport

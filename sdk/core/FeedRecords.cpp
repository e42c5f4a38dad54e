/*
 * Translates social records between three forms: an element of a JSON reply, the C++ record and
 * the keyed archive. Reading a reply is lenient, so a missing value leaves the field empty or at a
 * default and the record still comes out; reading an archive is strict, and one bad nested record
 * fails the whole. A table of field names per flat record drives both encoding and decoding, while
 * nested lists are coded by hand around it.
 */
#include "sdk/core/FeedRecords.h"

#include "platform/foundation/Log.h"
#include "sdk/core/CoreRequestTable.h"
#include "sdk/core/RecordCoding.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

using platform::KeyedDecoder;
using platform::KeyedEncoder;
using platform::Value;
using sdk::decodeAs;
using sdk::encodeAs;
using sdk::replyBool;
using sdk::replyInt;
using sdk::replyScalar;
using sdk::replyScalarText;
using sdk::replyText;

// One row per field serves both directions, so encoder and decoder cannot drift apart. The quoted
// names are the archive's keys: renaming one cuts the field off from archives written before.
sdk::RecordField<NewsFeed_ActionLink> const LINK_FIELDS[] = {
    {"m_actionId", &NewsFeed_ActionLink::m_actionId},
    {"m_action", &NewsFeed_ActionLink::m_action},
    {"m_link", &NewsFeed_ActionLink::m_link},
};

// The action links are coded apart, as a list of objects.
sdk::RecordField<NewsFeed_Content> const CONTENT_FIELDS[] = {
    {"m_newsFeedId", &NewsFeed_Content::m_newsFeedId},
    {"m_productId", &NewsFeed_Content::m_productId},
    {"m_sellId", &NewsFeed_Content::m_sellId},
    {"m_actor", &NewsFeed_Content::m_actor},
    {"m_owner", &NewsFeed_Content::m_owner},
    {"m_categoryIconUrl", &NewsFeed_Content::m_categoryIconUrl},
    {"m_categoryLabel", &NewsFeed_Content::m_categoryLabel},
    {"m_imageUrl", &NewsFeed_Content::m_imageUrl},
    {"m_message", &NewsFeed_Content::m_message},
    {"m_metadata", &NewsFeed_Content::m_metadata},
    {"m_createdDate", &NewsFeed_Content::m_createdDate},
    {"m_title", &NewsFeed_Content::m_title},
    {"m_displayname", &NewsFeed_Content::m_displayname},
    {"m_challengeable", &NewsFeed_Content::m_challengeable, true},
};

// The three integers carry the flag that CONTENT_FIELDS leaves out for its own, which is why
// m_sellId is archived differently in the two records. The keys are the member names, not those of
// the reply, where m_sellId is called vendSellId.
sdk::RecordField<GameInfo> const GAME_FIELDS[] = {
    {"m_sellId", &GameInfo::m_sellId, true},
    {"m_wendalPRXId", &GameInfo::m_wendalPRXId, true},
    {"m_productId", &GameInfo::m_productId, true},
    {"m_bundleId", &GameInfo::m_bundleId},
    {"m_bundleIdentifier", &GameInfo::m_bundleIdentifier},
    {"m_title", &GameInfo::m_title},
    {"m_imageUrl", &GameInfo::m_imageUrl},
    {"m_gameUrl", &GameInfo::m_gameUrl},
    {"m_storeUrl", &GameInfo::m_storeUrl},
    {"m_isChallengeable", &GameInfo::m_isChallengeable, true},
};

// These keys follow the members and differ from the reply in places: quarryProductId is read from
// productId, and managedLifeCycle from managedLifecycle.
sdk::RecordField<TQMSQuarryEntitlement> const ENTITLEMENT_FIELDS[] = {
    {"entitlementId", &TQMSQuarryEntitlement::entitlementId},
    {"version", &TQMSQuarryEntitlement::version},
    {"quarryProductId", &TQMSQuarryEntitlement::quarryProductId},
    {"grantDate", &TQMSQuarryEntitlement::grantDate},
    {"terminationDate", &TQMSQuarryEntitlement::terminationDate},
    {"managedLifeCycle", &TQMSQuarryEntitlement::managedLifeCycle, true},
    {"status", &TQMSQuarryEntitlement::status},
    {"useCount", &TQMSQuarryEntitlement::useCount, true},
    {"isConsumable", &TQMSQuarryEntitlement::isConsumable, true},
    {"productCatalog", &TQMSQuarryEntitlement::productCatalog},
    {"entitlementTag", &TQMSQuarryEntitlement::entitlementTag},
    {"statusReasonCode", &TQMSQuarryEntitlement::statusReasonCode},
    {"groupName", &TQMSQuarryEntitlement::groupName},
    {"entitlementSource", &TQMSQuarryEntitlement::entitlementSource},
    {"entitlementType", &TQMSQuarryEntitlement::entitlementType},
    {"projectId", &TQMSQuarryEntitlement::projectId},
};

// Whole seconds since 1970, sent as a number or its decimal text.
std::optional<double> secondsOf(Value const& element, char const* key) {
    Value const* value = element.find(key);
    if (!value)
        return std::nullopt;
    // An integer is tried before a real, and text comes last. The integer 1700000000 and its
    // decimal text give the same result; a real of 12.7 gives 12 and -0.5 gives -1, since floor
    // rounds down. Infinity, NaN and text that is no whole number count as missing.
    if (int64_t const* number = value->asInteger())
        return static_cast<double>(*number);
    if (double const* real = value->asReal())
        return std::isfinite(*real) ? std::optional<double>(std::floor(*real)) : std::nullopt;
    if (std::string const* text = value->asString()) {
        if (std::optional<int64_t> const number = sdk::numberFromText<int64_t>(*text))
            return static_cast<double>(*number);
    }
    return std::nullopt;
}

std::string dateText(std::optional<double> seconds) {
    // The bound keeps the year to six digits, as 1e13 seconds is roughly 317000 years, so the text
    // fits the 40 characters below. A value of 0 gives 1970-01-01 00:00:00 +0000.
    if (!seconds || std::fabs(*seconds) > 1e13)
        return "(null)";
    time_t const whole = static_cast<time_t>(*seconds);
    std::tm parts{};
    // gmtime_r fills the local tm instead of a shared static one. It yields UTC, which is what
    // makes the fixed +0000 in the format true.
    if (!gmtime_r(&whole, &parts))
        return "(null)";
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &parts);
    return text;
}

std::string shown(std::optional<std::string> const& text) {
    return text.value_or("(null)");
}

std::string shown(Value const& value) {
    // A value without a text form prints the same way as a null one.
    return value.isNull() ? std::string("(null)") : value.toText().value_or("(null)");
}

}  // namespace

NewsFeed_ActionLink NewsFeed_ActionLink::fromReply(Value const& element) {
    NewsFeed_ActionLink link;
    link.m_actionId = replyInt(element, "actionId");
    link.m_action = replyText(element, "action");
    link.m_link = replyText(element, "link");
    return link;
}

KeyedEncoder NewsFeed_ActionLink::encodeWithCoder() const {
    return encodeAs(*this, LINK_FIELDS);
}

std::optional<NewsFeed_ActionLink> NewsFeed_ActionLink::initWithCoder(KeyedDecoder const& decoder) {
    return decodeAs(decoder, LINK_FIELDS);
}

// m_displayname stays unset here, yet it has a row in CONTENT_FIELDS, so a name filled in later
// survives archiving.
NewsFeed_Content NewsFeed_Content::fromReply(Value const& element) {
    NewsFeed_Content story;
    story.m_newsFeedId = replyScalarText(element, "newsFeedId");
    story.m_productId = replyInt(element, "productId");
    story.m_sellId = replyInt(element, "sellId");
    story.m_actor = replyScalarText(element, "actor");
    story.m_owner = replyScalarText(element, "owner");
    story.m_categoryIconUrl = replyText(element, "categoryIconUrl");
    story.m_categoryLabel = replyText(element, "categoryLabel");
    story.m_imageUrl = replyText(element, "imageUrl");
    story.m_message = replyText(element, "message");
    story.m_metadata = replyText(element, "metadata");
    story.m_createdDate = secondsOf(element, "createdDate");
    story.m_title = replyText(element, "title");
    // A missing or non-list actionLinks leaves the vector empty, and an element that is no object
    // is skipped. Links therefore keep the reply's order but not their index in it: from an
    // object, a text and an object, two links come out.
    if (Value const* links = element.find("actionLinks"); links && links->asArray()) {
        for (Value const& link : *links->asArray()) {
            if (link.asDictionary())
                story.m_actionLinks.push_back(NewsFeed_ActionLink::fromReply(link));
        }
    }
    story.m_challengeable = replyBool(element, "challengeable");
    return story;
}

KeyedEncoder NewsFeed_Content::encodeWithCoder() const {
    KeyedEncoder coder = encodeAs(*this, CONTENT_FIELDS);
    std::vector<KeyedEncoder> links;
    for (NewsFeed_ActionLink const& link : m_actionLinks)
        links.push_back(link.encodeWithCoder());
    // Written even when the list is empty; the decoder still accepts an archive without the key.
    coder.encodeObjects("m_actionLinks", std::move(links));
    return coder;
}

std::optional<NewsFeed_Content> NewsFeed_Content::initWithCoder(KeyedDecoder const& decoder) {
    std::optional<NewsFeed_Content> story = decodeAs(decoder, CONTENT_FIELDS);
    if (!story)
        return std::nullopt;
    // An absent key means no links, while a present one must hold a list of NewsFeed_ActionLink
    // objects. A failure in one link drops the story, because returning the rest would pass a
    // damaged story off as complete.
    if (decoder.contains("m_actionLinks")) {
        std::optional<std::vector<KeyedDecoder>> const links =
            decoder.decodeObjects("m_actionLinks", {NewsFeed_ActionLink::kClassName});
        if (!links)
            return std::nullopt;
        for (KeyedDecoder const& coded : *links) {
            std::optional<NewsFeed_ActionLink> link = NewsFeed_ActionLink::initWithCoder(coded);
            if (!link)
                return std::nullopt;
            story->m_actionLinks.push_back(std::move(*link));
        }
    }
    return story;
}

std::string NewsFeed_Content::description() const {
    // The temporaries from shown and dateText live until the end of the return statement, so their
    // c_str pointers hold during the call. The arguments must follow the format in order and kind.
    return platform::formatText(
        "newsFeedId(%s) productId(%d) sellId(%d) createdDate(%s) owner(%s) display(%s) cat(%s) "
        "msg(%s)",
        shown(m_newsFeedId).c_str(), m_productId, m_sellId, dateText(m_createdDate).c_str(),
        shown(m_owner).c_str(), shown(m_displayname).c_str(), shown(m_categoryLabel).c_str(),
        shown(m_message).c_str());
}

NewsFeed NewsFeed::fromReply(Value const& reply) {
    NewsFeed feed;
    // No newsFeed list gives an empty feed, not an error, so the caller cannot tell it from a feed
    // without stories.
    if (Value const* stories = reply.find("newsFeed"); stories && stories->asArray()) {
        for (Value const& story : *stories->asArray()) {
            if (story.asDictionary())
                feed.m_newsFeed.push_back(NewsFeed_Content::fromReply(story));
        }
    }
    return feed;
}

KeyedEncoder NewsFeed::encodeWithCoder() const {
    KeyedEncoder coder(kClassName);
    std::vector<KeyedEncoder> stories;
    for (NewsFeed_Content const& story : m_newsFeed)
        stories.push_back(story.encodeWithCoder());
    coder.encodeObjects("m_newsFeed", std::move(stories));
    return coder;
}

std::optional<NewsFeed> NewsFeed::initWithCoder(KeyedDecoder const& decoder) {
    // The feed has no field table, so its class name is compared here instead of being left to
    // decodeAs.
    if (decoder.className() != kClassName)
        return std::nullopt;
    NewsFeed feed;
    // The right class without the list is an empty feed, which is a different answer from the
    // nullopt of a damaged archive.
    if (!decoder.contains("m_newsFeed"))
        return feed;
    std::optional<std::vector<KeyedDecoder>> const stories =
        decoder.decodeObjects("m_newsFeed", {NewsFeed_Content::kClassName});
    if (!stories)
        return std::nullopt;
    // One story that fails to decode fails the feed, and so does one bad link inside a story.
    for (KeyedDecoder const& coded : *stories) {
        std::optional<NewsFeed_Content> story = NewsFeed_Content::initWithCoder(coded);
        if (!story)
            return std::nullopt;
        feed.m_newsFeed.push_back(std::move(*story));
    }
    return feed;
}

// Several reply names match their members only loosely, such as prxIconURL for m_imageUrl and
// challengeable for m_isChallengeable.
GameInfo GameInfo::fromReply(Value const& element) {
    GameInfo game;
    game.m_sellId = replyInt(element, "vendSellId");
    game.m_wendalPRXId = replyInt(element, "wendalPRXId");
    game.m_productId = replyInt(element, "vendProductId");
    game.m_bundleId = replyText(element, "bundleId");
    game.m_bundleIdentifier = replyText(element, "bundleIdentifier");
    game.m_title = replyText(element, "title");
    game.m_imageUrl = replyText(element, "prxIconURL");
    game.m_gameUrl = replyText(element, "gameURL");
    game.m_storeUrl = replyText(element, "storeURL");
    game.m_isChallengeable = replyBool(element, "challengeable");
    return game;
}

KeyedEncoder GameInfo::encodeWithCoder() const {
    return encodeAs(*this, GAME_FIELDS);
}

std::optional<GameInfo> GameInfo::initWithCoder(KeyedDecoder const& decoder) {
    return decodeAs(decoder, GAME_FIELDS);
}

std::string GameInfo::description() const {
    return platform::formatText("GameInfo sellId(%d) bundleId(%s) title(%s)", m_sellId,
                                shown(m_bundleId).c_str(), shown(m_title).c_str());
}

// Ids and labels stay Values, so a number the server sent is not forced into text. An integer
// useCount keeps its low 32 bits: 4294967301 becomes 5, and -1 stays -1. Only a count that is
// present as no integer, or is absent, goes through replyInt.
TQMSQuarryEntitlement TQMSQuarryEntitlement::initWithQuarryDictionary(Value const& element) {
    TQMSQuarryEntitlement entitlement;
    entitlement.entitlementId = replyScalar(element, "entitlementId");
    entitlement.version = replyScalar(element, "version");
    entitlement.quarryProductId = replyScalar(element, "productId");
    // The two dates arrive as date text and become optional seconds, unlike a story's createdDate,
    // which already is a count of seconds.
    entitlement.grantDate = GetDateFromMeridianDateTimeStr(replyText(element, "grantDate"));
    entitlement.terminationDate =
        GetDateFromMeridianDateTimeStr(replyText(element, "terminationDate"));
    entitlement.managedLifeCycle = replyBool(element, "managedLifecycle");
    entitlement.status = replyScalar(element, "status");
    // Read as a 64-bit number and kept in 32 bits, as the server's clients keep it.
    if (Value const* count = element.find("useCount"); count && count->asInteger())
        entitlement.useCount = static_cast<int32_t>(static_cast<uint32_t>(*count->asInteger()));
    else
        entitlement.useCount = replyInt(element, "useCount");
    entitlement.isConsumable = replyBool(element, "isConsumable");
    entitlement.productCatalog = replyScalar(element, "productCatalog");
    entitlement.entitlementTag = replyScalar(element, "entitlementTag");
    entitlement.statusReasonCode = replyScalar(element, "statusReasonCode");
    entitlement.groupName = replyScalar(element, "groupName");
    entitlement.entitlementSource = replyScalar(element, "entitlementSource");
    entitlement.entitlementType = replyScalar(element, "entitlementType");
    entitlement.projectId = replyScalar(element, "projectId");
    return entitlement;
}

KeyedEncoder TQMSQuarryEntitlement::encodeWithCoder() const {
    return encodeAs(*this, ENTITLEMENT_FIELDS);
}

std::optional<TQMSQuarryEntitlement> TQMSQuarryEntitlement::initWithCoder(
    KeyedDecoder const& decoder) {
    return decodeAs(decoder, ENTITLEMENT_FIELDS);
}

std::string TQMSQuarryEntitlement::description() const {
    // The optional grant date goes straight to dateText, so a missing one prints as (null).
    return platform::formatText(
        "EntId(%s) QuarProdId(%s) ProjId(%s) Group(%s) Tag(%s) GrantDate(%s)",
        shown(entitlementId).c_str(), shown(quarryProductId).c_str(), shown(projectId).c_str(),
        shown(groupName).c_str(), shown(entitlementTag).c_str(), dateText(grantDate).c_str());
}

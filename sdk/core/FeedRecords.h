// The records of the player platform's social content: stories of the news feed with their
// action links, information on the maker's games and the account's entitlements. Each is
// built from one element of a JSON reply (a value of the wrong kind counts as missing),
// archived with the keyed coder and handed to the SDK's clients as its archived dictionary;
// the social cache keeps and archives them too. Decoding answers only the record's own classes
// and value kinds, so a damaged archive gives no record rather than a half-read one.
#pragma once

#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class NewsFeed_ActionLink {
public:
    static constexpr char kClassName[] = "NewsFeed_ActionLink";

    int m_actionId = 0;
    std::optional<std::string> m_action;
    std::optional<std::string> m_link;

    static NewsFeed_ActionLink fromReply(platform::Value const& element);
    platform::KeyedEncoder encodeWithCoder() const;
    static std::optional<NewsFeed_ActionLink> initWithCoder(platform::KeyedDecoder const& decoder);
};

// One story.
class NewsFeed_Content {
public:
    static constexpr char kClassName[] = "NewsFeed_Content";

    std::optional<std::string> m_newsFeedId;
    int m_productId = 0;
    int m_sellId = 0;
    std::optional<std::string> m_actor;
    std::optional<std::string> m_owner;
    std::optional<std::string> m_categoryIconUrl;
    std::optional<std::string> m_categoryLabel;
    std::optional<std::string> m_imageUrl;
    std::optional<std::string> m_message;
    std::optional<std::string> m_metadata;
    // Seconds since 1970-01-01 UTC.
    std::optional<double> m_createdDate;
    std::optional<std::string> m_title;
    // Not in the reply: the social layer names the owner.
    std::optional<std::string> m_displayname;
    std::vector<NewsFeed_ActionLink> m_actionLinks;
    bool m_challengeable = false;

    // From one element of the reply's "newsFeed".
    static NewsFeed_Content fromReply(platform::Value const& element);
    platform::KeyedEncoder encodeWithCoder() const;
    static std::optional<NewsFeed_Content> initWithCoder(platform::KeyedDecoder const& decoder);
    std::string description() const;
};

class NewsFeed {
public:
    static constexpr char kClassName[] = "NewsFeed";

    std::vector<NewsFeed_Content> m_newsFeed;

    // One story per element of the reply's "newsFeed", in reply order; none without the list.
    static NewsFeed fromReply(platform::Value const& reply);
    platform::KeyedEncoder encodeWithCoder() const;
    static std::optional<NewsFeed> initWithCoder(platform::KeyedDecoder const& decoder);
};

// One of the maker's games. Unlike the other records, its integers are archived as integers.
class GameInfo {
public:
    static constexpr char kClassName[] = "GameInfo";

    int m_sellId = 0;
    int m_wendalPRXId = 0;
    int m_productId = 0;
    std::optional<std::string> m_bundleId;
    std::optional<std::string> m_bundleIdentifier;
    std::optional<std::string> m_title;
    std::optional<std::string> m_imageUrl;
    std::optional<std::string> m_gameUrl;
    std::optional<std::string> m_storeUrl;
    bool m_isChallengeable = false;

    bool operator==(GameInfo const&) const = default;

    // From one element of the reply's "games".
    static GameInfo fromReply(platform::Value const& element);
    platform::KeyedEncoder encodeWithCoder() const;
    static std::optional<GameInfo> initWithCoder(platform::KeyedDecoder const& decoder);
    std::string description() const;
};

// An entitlement of the account. The server's objects are kept as it sends them (a text or a
// number; anything else counts as missing).
class TQMSQuarryEntitlement {
public:
    static constexpr char kClassName[] = "TQMSQuarryEntitlement";

    platform::Value entitlementId;
    platform::Value version;
    platform::Value quarryProductId;
    std::optional<double> grantDate;
    std::optional<double> terminationDate;
    bool managedLifeCycle = false;
    platform::Value status;
    int32_t useCount = 0;
    bool isConsumable = false;
    platform::Value productCatalog;
    platform::Value entitlementTag;
    platform::Value statusReasonCode;
    platform::Value groupName;
    platform::Value entitlementSource;
    platform::Value entitlementType;
    platform::Value projectId;

    static TQMSQuarryEntitlement initWithQuarryDictionary(platform::Value const& element);
    platform::KeyedEncoder encodeWithCoder() const;
    static std::optional<TQMSQuarryEntitlement> initWithCoder(
        platform::KeyedDecoder const& decoder);
    std::string description() const;
};

// The chains behind the player platform's content: news feeds and challenges, posting and
// deleting stories, the games users own with their game records, the owned-game record of
// this game, and the logo messages of the floating logo button. Each answers from the social
// cache where it is fresh, writes server answers back into it and ends with one completion
// event under its own request id, whatever its sub-requests do. Main thread only.
#pragma once

#include "sdk/core/FeedRecords.h"
#include "sdk/core/MessageRecords.h"
#include "sdk/requests/FriendListChains.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// Feeds of the given backend ids (comma-separated), or of the player's friends when none
// are given.
class CRGetUserFeeds : public SocialChain {
public:
    // Page or page size -1 asks for page 0 of 200.
    CRGetUserFeeds(std::optional<std::string> meridianIds, std::optional<std::string> categories,
                   bool includeGlobal, int pageNum, int pageSize,
                   std::optional<double> lastUpdateTime);

    bool isWaitingToSendNextRequest() override {
        return m_State == 1 || m_State == 3 || m_State == 5;
    }
    void sendNextRequest() override;
    bool isWaitingForResponseFromRequestId(int requestId, int eventId) override;
    void handleResponseFromRequestId(int requestId, int eventId,
                                     platform::Value const& data) override;
    bool isComplete() override { return m_State >= 7; }
    void sendCompleteEvent() override;
    bool cancel() override;

private:
    // 1 ask the friend list, 2 waiting, 3 ask the users' records, 4 waiting, 5 ask the feed,
    // 6 waiting, 7 success, 8 error, 9 transport failure, 10 cancelled.
    int m_State = 1;
    std::string m_MeridianIdConcatenation;
    std::optional<std::string> m_Categories;
    bool m_IncludeGlobal = false;
    int m_PageNum = 0;
    int m_PageSize = 0;
    std::optional<double> m_LastUpdateTime;
    std::vector<SocialUser> m_SocialUsersIds;
};

// A story on an owner's feed; a challenge is a story too.
class CRPostStory : public SocialChain {
public:
    struct Story {
        std::optional<std::string> ownerId;
        std::optional<std::string> category;
        std::optional<std::string> templateLabel;
        platform::Value overrideValues;
        std::optional<std::string> actionLink;
        std::optional<std::string> metadata;
        std::optional<std::string> imageURL;
    };
    explicit CRPostStory(Story story) : m_Story(std::move(story)) {}

    bool isWaitingToSendNextRequest() override { return m_State == 1; }
    void sendNextRequest() override;
    bool isWaitingForResponseFromRequestId(int requestId, int eventId) override;
    void handleResponseFromRequestId(int requestId, int eventId,
                                     platform::Value const& data) override;
    bool isComplete() override { return m_State >= 3; }
    void sendCompleteEvent() override;

private:
    // 1 to send, 2 waiting, 3 success, 4 error, 5 transport failure.
    int m_State = 1;
    Story m_Story;
};

class CRDeleteStory : public SocialChain {
public:
    explicit CRDeleteStory(std::string newsFeedId) : m_newsFeedId(std::move(newsFeedId)) {}

    bool isWaitingToSendNextRequest() override { return m_state == 1; }
    void sendNextRequest() override;
    bool isWaitingForResponseFromRequestId(int requestId, int eventId) override;
    void handleResponseFromRequestId(int requestId, int eventId,
                                     platform::Value const& data) override;
    bool isComplete() override { return m_state >= 3; }
    void sendCompleteEvent() override;

private:
    // 1 to send, 2 waiting, 3 success, 4 error (a transport failure included).
    int m_state = 1;
    std::string m_newsFeedId;
};

// Game records by sell id; only the ones the cache lacks are asked for.
class CRGetGameInfo : public SocialChain {
public:
    explicit CRGetGameInfo(std::vector<int> sellIds);

    bool isWaitingToSendNextRequest() override { return m_state == 1; }
    void sendNextRequest() override;
    bool isWaitingForResponseFromRequestId(int requestId, int eventId) override;
    void handleResponseFromRequestId(int requestId, int eventId,
                                     platform::Value const& data) override;
    bool isComplete() override { return m_state >= 3; }
    void sendCompleteEvent() override;

private:
    void buildSuccessResults();

    // 1 to send, 2 waiting, 3 success, 4 error (a transport failure included).
    int m_state = 1;
    std::vector<int> m_sellIds;
    std::vector<int> m_sellIdsToRequest;
};

// The games that users own, with the users' full records and the games' records; the game
// step is a game-information chain of its own.
class CRGetGamesOwned : public SocialChain {
public:
    explicit CRGetGamesOwned(IdList meridianIds);

    bool isWaitingToSendNextRequest() override { return m_state == 1 || m_state == 3; }
    void sendNextRequest() override;
    std::vector<int> getSubRequestIds() override;
    bool isWaitingForResponseFromRequestId(int requestId, int eventId) override;
    void handleResponseFromRequestId(int requestId, int eventId,
                                     platform::Value const& data) override;
    bool isComplete() override { return m_state >= 5; }
    void sendCompleteEvent() override;
    bool cancel() override;

private:
    void buildSuccessResults();

    // 1 ask the owned games, 2 waiting, 3 ask the game records, 4 waiting, 5 success, 6 error,
    // 7 transport failure, 8 cancelled.
    int m_state = 1;
    platform::Value m_gameInfos;
    IdList m_meridianIds;
    IdList m_meridianIdsToRequest;
};

// Records that the signed-in backend id owns this game.
class CRSetOwnedGame : public SocialChain {
public:
    CRSetOwnedGame() = default;

    bool isWaitingToSendNextRequest() override { return m_state == 1; }
    void sendNextRequest() override;
    bool isWaitingForResponseFromRequestId(int requestId, int eventId) override;
    void handleResponseFromRequestId(int requestId, int eventId,
                                     platform::Value const& data) override;
    bool isComplete() override { return m_state >= 3; }
    void sendCompleteEvent() override;

private:
    // 1 to send, 2 waiting, 3 success, 4 error (a transport failure included).
    int m_state = 1;
};

// The logo message of a type, its tokens replaced by the caller's values. The platform's own
// (global) messages and the game's are cached apart.
class CRGetLogoMessages : public SocialChain {
public:
    // The replacements: a dictionary of texts, applied in its key order.
    CRGetLogoMessages(std::string messageType, platform::Value tokenReplacements);

    bool isWaitingToSendNextRequest() override { return m_state == 1; }
    void sendNextRequest() override;
    bool isWaitingForResponseFromRequestId(int requestId, int eventId) override;
    void handleResponseFromRequestId(int requestId, int eventId,
                                     platform::Value const& data) override;
    bool isComplete() override { return m_state >= 3; }
    void sendCompleteEvent() override;

    bool isGlobalMessage() const;
    // Puts the message of the type, filled in, under the results' "logoMessagesData".
    void replaceTokens();

private:
    // 1 to send, 2 waiting, 3 success, 4 error (a transport failure included).
    int m_state = 1;
    std::string m_messageType;
    platform::Value m_tokenReplacements;
    std::string m_Language;
};

// Payload readers that check kinds. Game records of a "gamesData" dictionary: entries whose
// key is no sell id, or whose value is no game record of that sell id, are skipped; none for
// a value that is no dictionary. The kept entries, as they came, go to kept when given.
std::optional<std::map<int, GameInfo>> gameInfosOf(platform::Value const* gamesData,
                                                   platform::Value* kept = nullptr);
// Logo messages of a "logoMessagesData" dictionary by type; entries that are no message are
// skipped; none for a value that is no dictionary.
std::optional<std::map<std::string, LogoMessage>> logoMessagesOf(platform::Value const* data);
// A sell id: a whole number in range or its decimal text.
std::optional<int> sellIdOf(platform::Value const& value);
// Every occurrence of each key replaced by its text, keys in the dictionary's order; entries
// with an empty key or a value that is no text or number are skipped.
std::string replacedTokens(std::string body, platform::Value const& replacements);

// The makers of these chains by name, with their inputs: CRGetUserFeeds "meridianIds" (text),
// "categories" (text), "includeGlobal", "page" and "pageSize" (-1 when missing),
// "lastUpdateTime" (a date or seconds); CRPostStory "owner", "category", "templateLabel",
// "overrideValues", "link", "metadata", "imageUrl"; CRDeleteStory "storyId"; CRGetGameInfo
// "sellIds"; CRGetGamesOwned "meridianIds" (a list); CRGetLogoMessages "messageType",
// "replacements". Inputs of other kinds count as missing.
ChainMakerTable contentChainMakers();

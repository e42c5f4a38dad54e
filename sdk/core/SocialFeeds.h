// The player platform's news feed, stories, game information and owned games as the chains
// and the social screens reach them: the steps that queue their request types, and the
// functions that turn the replies into records, the social cache's contents and events.
// The chains that call the steps are made by name (sdk/requests/ChainFactory.h); the request
// types are sdk/core/FeedRequests.h. Main thread only.
#pragma once

#include "platform/foundation/Value.h"
#include "sdk/core/CoreRequestTable.h"
#include "sdk/core/FeedRecords.h"

#include <optional>
#include <string>

// The owners' backend ids and the categories are comma-separated texts; repeated ones and the
// owner "0" are dropped; no categories asks for the six of the news feed. Queues type 43 for
// the challenge category alone, else 14.
int GetUserFeedsPrivate(std::optional<std::string> const& owners,
                        std::optional<std::string> const& categories, bool includeGlobal, int page,
                        int pageSize, std::optional<double> lastUpdate);
// The feed reply of types 14 (news) and 43 (challenges): events 42 and 155.
void FillFeedItems(sdk::JsonReply const& reply, int requestId, int resultCode, bool challenges);
// Without an owner, event 46 with "-2000" on the next tick and no request.
int PostStoryPrivate(std::optional<std::string> const& owner,
                     std::optional<std::string> const& category,
                     std::optional<std::string> const& templateLabel,
                     platform::Value const& overrideValues, std::optional<std::string> const& link,
                     std::optional<std::string> const& metadata,
                     std::optional<std::string> const& imageUrl);
int GetPostStoryPrivacySettings();
// Category label → whether stories of it may be posted.
int ChangePostStoryPrivacySettings(platform::Value const& settings);

// One sell id queues type 46 with it, several type 47 with the list.
int GetGameInfoPrivate(platform::Value const& sellIds);
// Event 177 with the games by sell id; their pictures are fetched into the cache ahead of use.
void FillGetGameInfo(sdk::JsonReply const& reply, int requestId, int resultCode);
// One backend id queues type 44 with it, several type 45 with the list.
int GetGamesOwnedPrivate(platform::Value const& meridianIds);
void FillGetGamesOwned(sdk::JsonReply const& reply, int requestId, int resultCode);
int SetOwnedGamePrivate();
// Records this game as owned by the signed-in account, once per account; its answer is
// swallowed.
void CheckAndSetOwnedGame();
// The cached record; none for a negative sell id or one not cached.
std::optional<GameInfo> GetGameInfoImmediate(int sellId);

int SBGetPostStoryPrivacySettings(int client);
int SBChangePostStoryPrivacySettings(platform::Value const& settings, int client);
std::optional<GameInfo> SBGetGameInfoImmediate(int sellId);

// The news group of client 2's reactions: banners, news items and challenges made into news
// rows, the owned games of a profile, the own avatar, template and logo messages. A success
// without usable data completes its call as the failure does, so the batch still posts.
#include "sdk/core/CoreEventIds.h"
#include "sdk/core/CorvidState.h"
#include "sdk/requests/ChainInputs.h"
#include "sdk/requests/FriendListChains.h"
#include "sdk/requests/MTXTESSEL.h"
#include "sdk/social/EventReactions.h"
#include "sdk/social/TESSEL_DataManager.h"
#include "sdk/social/TESSEL_NewsFeed.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace event_reactions {

namespace {

using platform::Value;

// The news row type of a feed item's category label.
int32_t feedTypeOfCategory(std::optional<std::string> const& label) {
    static constexpr std::pair<std::string_view, int32_t> CODES[] = {
        {"corvid_promotion", 7}, {"corvid_score", 8}, {"corvid_achievement", 9},
        {"corvid_news", 10},     {"corvid_info", 11}, {"corvid_gameplay", 12},
    };
    if (label) {
        for (auto const& [name, code] : CODES) {
            if (*label == name)
                return code;
        }
    }
    return 0;
}

// "MMM dd, yyyy" in the system time zone, as the other date texts of the data manager.
std::optional<std::string> createdDateText(std::optional<double> seconds) {
    static constexpr char const* MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // A time past any calendar (a damaged reply) has no date: as a time_t it would be undefined.
    if (!seconds || !std::isfinite(*seconds) || std::fabs(*seconds) > 1e13)
        return std::nullopt;
    time_t const at = static_cast<time_t>(*seconds);
    std::tm local{};
    if (!localtime_r(&at, &local) || local.tm_mon < 0 || local.tm_mon > 11)
        return std::nullopt;
    char text[32];
    std::snprintf(text, sizeof text, "%s %02d, %04d", MONTHS[local.tm_mon], local.tm_mday,
                  local.tm_year + 1900);
    return text;
}

// A news row from a feed record, with the fields news items and challenges share.
TESSEL_NewsFeed newsRowOf(NewsFeed_Content const& story) {
    TESSEL_NewsFeed row;
    row.mUserName = story.m_title;
    row.mMessage = story.m_message;
    row.mCreatedTime = createdDateText(story.m_createdDate);
    row.mPictureLink = story.m_imageUrl;
    row.mChallengeable = story.m_challengeable;
    row.mFeedType = feedTypeOfCategory(story.m_categoryLabel);
    if (!story.m_actionLinks.empty())
        row.mTargetLink = story.m_actionLinks.front().m_link;
    row.mNewsFeedId = story.m_newsFeedId;
    row.mMetadata = story.m_metadata;
    row.mSellId = std::to_string(story.m_sellId);
    row.mProductId = std::to_string(story.m_productId);
    return row;
}

void appendRow(Value& rows, TESSEL_NewsFeed const& row) {
    rows.append(row.encodeWithCoder().object());
}

// The news answer: a row per item, the owned games asked for afresh, the avatars of cached
// owners who have none, and the fetch's date kept for the next one.
void newsItemsReady(TESSEL_DataManager& manager, MTX_Payload const& data) {
    std::optional<std::vector<NewsFeed_Content>> const stories =
        recordsOf(data.find("newsFeedData"), archivedRecord<NewsFeed_Content>);
    if (!stories) {
        manager.handleDataLayerCallCompleted(DL_NEWS_UPDATES_RETRIEVED, emptyList());
        return;
    }
    Value rows = Value::array();
    rows.reserveMore(stories->size());
    std::vector<std::string> avatarIds;
    for (NewsFeed_Content const& story : *stories) {
        TESSEL_NewsFeed row = newsRowOf(story);
        row.mMeridianId = story.m_owner;
        row.mTitle = story.m_title;
        appendRow(rows, row);
        std::optional<SocialUser> const owner = GetUserImmediate(row.mMeridianId);
        if (owner && !owner->avatar && hasText(owner->quarryId) &&
            std::find(avatarIds.begin(), avatarIds.end(), *owner->quarryId) == avatarIds.end())
            avatarIds.push_back(*owner->quarryId);
    }
    manager.handleDataLayerCallCompleted(DL_NEWS_UPDATES_RETRIEVED, std::move(rows));
    manager.fetchOwnedGames();
    requestAvatars(manager, avatarIds);
    manager.newsFeedLastUpdateDate = manager.newsFeedLastUpdateDatePending;
    manager.newsFeedLastUpdateDatePending.reset();
}

void challengesReady(TESSEL_DataManager& manager, MTX_Payload const& data) {
    Value rows = Value::array();
    if (!manager.mBadgesOnlyRequest) {
        for (NewsFeed_Content const& story :
             recordsOf(data.find("challengesFeedData"), archivedRecord<NewsFeed_Content>)
                 .value_or(std::vector<NewsFeed_Content>())) {
            TESSEL_NewsFeed row = newsRowOf(story);
            row.mFeedType = 5;
            row.mMeridianId = story.m_actor;
            appendRow(rows, row);
        }
    }
    manager.handleDataLayerCallCompleted(DL_NEWS_CHALLENGES_RETRIEVED, std::move(rows));
}

bool sameId(std::optional<std::string> const& a, std::optional<std::string> const& b) {
    return a && b && *a == *b;
}

// The games of the profile being shown: asked for with the own id beside the other player's,
// so the other player's entry is the one, whichever comes first.
void ownedGamesReady(TESSEL_DataManager& manager, MTX_Payload const& data) {
    std::vector<SocialUser> const users =
        socialUsersOf(data.find("userInfo")).value_or(std::vector<SocialUser>());
    std::optional<SocialUser> const current = MTXTESSEL_GetCurrentUser();
    std::optional<std::string> const ownId = current ? current->qkmobileUserId : std::nullopt;
    auto const picked = std::find_if(users.begin(), users.end(), [&](SocialUser const& user) {
        return users.size() <= 1 || !sameId(user.qkmobileUserId, ownId);
    });
    Value games = Value::array();
    if (picked != users.end() && picked->gamesOwned) {
        for (GameInfo const& game : *picked->gamesOwned)
            games.append(game.encodeWithCoder().object());
    }
    manager.handleDataLayerCallCompleted(DL_OWNED_GAMES_RETRIEVED, std::move(games));
}

// The own profile's avatar from the answer's users; the call succeeds whatever came.
void avatarsReady(TESSEL_DataManager& manager, MTX_Payload const& data) {
    if (manager.mMyProfile) {
        std::vector<SocialUser> const users =
            socialUsersOf(data.find("userInfo")).value_or(std::vector<SocialUser>());
        auto const own = std::find_if(users.begin(), users.end(), [&](SocialUser const& user) {
            return sameId(user.qkmobileUserId, manager.mMyProfile->qkmobileUserId);
        });
        // An entry without its avatar record keeps the one the profile has.
        if (own != users.end() && own->avatar)
            manager.setUserAvatar(*own->avatar);
    }
    manager.handleDataLayerCallCompleted(DL_LOAD_AVATARS, success());
}

// The payload's text or dictionary of the key; the failure's shape when it holds none.
Value textEntry(MTX_Payload const& data, char const* key) {
    Value const* entry = data.find(key);
    return entry && entry->asString() ? *entry : Value(std::string());
}
Value mapEntry(MTX_Payload const& data, char const* key) {
    Value const* entry = data.find(key);
    return entry && entry->asDictionary() ? *entry : emptyMap();
}

}  // namespace

bool reactToNewsEvent(TESSEL_DataManager& manager, int eventId, int, MTX_Payload const& data) {
    switch (eventId) {
        case MTXEvent::BannerReady: {
            Value banners = emptyList();
            if (data.asDictionary())
                banners.append(data);
            manager.handleDataLayerCallCompleted(DL_BANNER_RETRIEVED, std::move(banners));
            return true;
        }
        case MTXEvent::BannerFailed:
            manager.handleDataLayerCallCompleted(DL_BANNER_RETRIEVED, emptyList());
            return true;
        case MTXEvent::NewsFeedsReady:
            newsItemsReady(manager, data);
            return true;
        case MTXEvent::NewsFeedsFailed:
            manager.handleDataLayerCallCompleted(DL_NEWS_UPDATES_RETRIEVED, emptyList());
            return true;
        case MTXEvent::ChallengesReady:
            challengesReady(manager, data);
            return true;
        case MTXEvent::ChallengesFailed:
            manager.handleDataLayerCallCompleted(DL_NEWS_CHALLENGES_RETRIEVED, emptyList());
            return true;
        case MTXEvent::GamesOwnedReady:
            ownedGamesReady(manager, data);
            return true;
        case MTXEvent::GamesOwnedFailed:
            manager.handleDataLayerCallCompleted(DL_OWNED_GAMES_RETRIEVED, emptyList());
            return true;
        case MTXEvent::AvatarsReady:
            avatarsReady(manager, data);
            return true;
        case MTXEvent::AvatarsFailed:
            manager.handleDataLayerCallCompleted(DL_LOAD_AVATARS, failure());
            return true;
        case MTXEvent::MessageFromTemplate:
            manager.handleDataLayerCallCompleted(DL_GET_TEMPLATE_MESSAGE,
                                                 textEntry(data, "message"));
            return true;
        case MTXEvent::MessageFromTemplateFailed:
            manager.handleDataLayerCallCompleted(DL_GET_TEMPLATE_MESSAGE, Value(std::string()));
            return true;
        // The failure carries the message to show instead, when the chain found one.
        case MTXEvent::LogoMessagesReady:
        case MTXEvent::LogoMessagesFailed:
            manager.handleDataLayerCallCompleted(DL_GET_LOGO_MESSAGE,
                                                 mapEntry(data, "logoMessagesData"));
            return true;
        default:
            return false;
    }
}

}  // namespace event_reactions

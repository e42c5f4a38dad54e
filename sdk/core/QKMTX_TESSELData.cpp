#include "sdk/core/QKMTX_TESSELData.h"

#include "sdk/core/CoreLog.h"

#include <algorithm>
#include <memory>

namespace {

// Merges the stories by id; the number of stories that were new.
int merged(std::vector<NewsFeed_Content>& cached, std::vector<NewsFeed_Content> const& stories) {
    // With ids 1 and 2 cached, incoming stories 2, 3 and 3 replace 2, append 3, then replace that
    // new 3, so the result is 1. A story without an id matches nothing and is appended and counted
    // each time.
    int added = 0;
    for (NewsFeed_Content const& story : stories) {
        auto const same = std::find_if(cached.begin(), cached.end(), [&](auto const& kept) {
            return story.m_newsFeedId && kept.m_newsFeedId == story.m_newsFeedId;
        });
        if (same != cached.end()) {
            *same = story;
        } else {
            cached.push_back(story);
            ++added;
        }
    }
    return added;
}

std::unique_ptr<QKMTX_TESSELData>& standIn() {
    static std::unique_ptr<QKMTX_TESSELData> cache;
    return cache;
}

QKMTX_TESSELData*& installed() {
    static QKMTX_TESSELData* cache = nullptr;
    return cache;
}

PictureImageCache*& installedPictures() {
    static PictureImageCache* cache = nullptr;
    return cache;
}

}  // namespace

void QKMTX_TESSELData::updateNewsFeeds(NewsFeed const& feed) {
    merged(m_newsFeeds, feed.m_newsFeed);
}

void QKMTX_TESSELData::updateChallengesFeedsDisplayed(NewsFeed const& feed) {
    // Adds to the badge, so the count grows across calls until setChallengesFeedsBadgeCounter sets
    // it.
    m_challengesBadge += merged(m_challenges, feed.m_newsFeed);
}

std::optional<GameInfo> QKMTX_TESSELData::getGameInfo(int sellId) const {
    auto const found = m_games.find(sellId);
    if (found == m_games.end())
        return std::nullopt;
    return found->second;
}

void QKMTX_TESSELData::updateGameInfoWithDictionary(std::map<int, GameInfo> const& games) {
    for (auto const& [sellId, game] : games)
        m_games[sellId] = game;
}

void QKMTX_TESSELData::updateGamesOwnedWithArray(platform::Value const& gamesByMeridianId) {
    // A value that is not a dictionary changes nothing. Users absent from it keep their cached
    // games.
    if (platform::Value::Dictionary const* entries = gamesByMeridianId.asDictionary()) {
        for (auto const& [meridianId, games] : *entries)
            m_gamesOwned[meridianId] = games;
    }
}

std::optional<platform::Value> QKMTX_TESSELData::getGamesOwned(
    std::string const& meridianId) const {
    auto const found = m_gamesOwned.find(meridianId);
    if (found == m_gamesOwned.end())
        return std::nullopt;
    return found->second;
}

void QKMTX_TESSELData::updateGlobalLogoMessages(std::map<std::string, LogoMessage> messages,
                                                std::string const& /*language*/) {
    m_globalLogoMessages = std::move(messages);
}

// Reads the map filled by updateGlobalLogoMessages, so call that first; otherwise the id is taken
// from the older messages, or is 0.
void QKMTX_TESSELData::updateLastGlobalLogoMessageId() {
    auto const found = m_globalLogoMessages.find(LogoMessage::kGlobalType);
    if (found == m_globalLogoMessages.end()) {
        m_lastGlobalLogoMessageId = 0;
        return;
    }
    LogoMessage const& message = found->second;
    sdk::PRINT_LOG("theMessage content = %s, id = %d, body = %s",
                   message.m_title.value_or(std::string()).c_str(), message.m_messageId,
                   message.m_body.value_or(std::string()).c_str());
    m_lastGlobalLogoMessageId = message.m_messageId;
}

QKMTX_TESSELData& tesselData() {
    if (installed())
        return *installed();
    if (!standIn())
        standIn() = std::make_unique<QKMTX_TESSELData>();
    return *standIn();
}

void installTesselData(QKMTX_TESSELData* cache) {
    installed() = cache;
    if (!cache)
        standIn().reset();
}

PictureImageCache& sharedPictureImageCache() {
    static PictureImageCache standInPictures;
    return installedPictures() ? *installedPictures() : standInPictures;
}

void installPictureImageCache(PictureImageCache* cache) {
    installedPictures() = cache;
}

#include "sdk/core/SocialInfo.h"

#include "sdk/core/CoreLog.h"
#include "sdk/social/QKMTX_TESSELData.h"

#include <memory>

namespace {

std::unique_ptr<Social_Info>& instance() {
    static std::unique_ptr<Social_Info> info;
    return info;
}

}  // namespace

void Social_Info::setPostParams(platform::Value const& params) {
    platform::Value::Dictionary const* entries = params.asDictionary();
    if (!entries || entries->empty())
        return;
    std::string text;
    for (auto const& [key, value] : *entries)
        text += key + "=" + value.toText().value_or(std::string()) + "&";
    m_postData = std::move(text);
}

std::optional<std::string> Social_Info::getSocialCurrentUserPylonId() const {
    if (!currentUser || currentUser->pylonUserId.value_or(std::string()).empty())
        return std::nullopt;
    return currentUser->pylonUserId;
}

void Social_Info::setLeaderboard(platform::Value board, int id) {
    m_leaderboards[id] = std::move(board);
}

platform::Value const* Social_Info::getLeaderboard(int id) const {
    auto const found = m_leaderboards.find(id);
    return found == m_leaderboards.end() ? nullptr : &found->second;
}

void Social_Info::updateMeridianIdPylonIdMapWithArray(platform::Value const& pairs) {
    tesselData().updateMeridianIdPylonIdMapWithArray(pairs);
}

std::optional<std::string> Social_Info::getMeridianIdPylonIdMapping(
    std::string const& meridianId) const {
    return tesselData().getMeridianIdPylonIdMapping(meridianId);
}

void Social_Info::didLogoutFromSocialNetwork() {
    sdk::PRINT_LOG(isSocialNetworkConnected()
                       ? "didLogoutFromSocialNetwork, was LOGGED IN. Logging out."
                       : "didLogoutFromSocialNetwork, NOT logged in to begin with.");
    currentUser.reset();
    pySessionKey.reset();
    achievementTypes.clear();
    friendsArray.clear();
    socialNetworkIsConnected = false;
}

Social_Info& socialInfo() {
    if (!instance())
        instance() = std::make_unique<Social_Info>();
    return *instance();
}

void resetSocialInfo() {
    instance() = std::make_unique<Social_Info>();
}

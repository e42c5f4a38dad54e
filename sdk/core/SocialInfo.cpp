#include "sdk/core/SocialInfo.h"

#include "sdk/core/CoreLog.h"

#include <memory>

namespace {

std::unique_ptr<Social_Info>& instance() {
    static std::unique_ptr<Social_Info> info;
    return info;
}

}  // namespace

platform::Value SocialUser::toValue() const {
    platform::Value out = platform::Value::dictionary();
    out.set("quarryId", quarryId);
    out.set("qkmobileUserId", qkmobileUserId);
    out.set("pylonUserId", pylonUserId);
    out.set("pylonApplicationUserId", pylonApplicationUserId);
    out.set("facebookId", facebookId);
    out.set("displayname", displayname);
    out.set("score", score);
    out.set("rank", static_cast<int64_t>(rank));
    out.set("metaData", metaData);
    return out;
}

SocialAchievement SocialAchievement::initWithDictionaryContents(platform::Value const& fields) {
    SocialAchievement achievement;
    if (fields.asDictionary())
        achievement.fields = fields;
    return achievement;
}

std::string SocialAchievement::achievementId() const {
    platform::Value const* id = fields.find("achievementTypeId");
    return id ? id->toText().value_or(std::string()) : std::string();
}

platform::Value SocialAchievement::toValue() const {
    platform::Value out = fields;
    out.set("count", static_cast<int64_t>(count));
    out.set("userHasAchievement", userHasAchievement);
    return out;
}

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
    if (!currentUser || currentUser->pylonUserId.empty())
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
    platform::Value::Array const* list = pairs.asArray();
    if (!list)
        return;
    for (platform::Value const& pair : *list) {
        platform::Value const* meridian = pair.find("meridianId");
        platform::Value const* pylon = pair.find("pylonId");
        if (meridian && pylon && meridian->asString() && pylon->asString())
            m_meridianToPylon[*meridian->asString()] = *pylon->asString();
    }
}

std::optional<std::string> Social_Info::getMeridianIdPylonIdMapping(
    std::string const& meridianId) const {
    auto const found = m_meridianToPylon.find(meridianId);
    if (found == m_meridianToPylon.end())
        return std::nullopt;
    return found->second;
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

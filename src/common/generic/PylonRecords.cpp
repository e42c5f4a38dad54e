/*
 * Keeps user and stat records in two shared databases, each with its own mutex, and gives out
 * light handles that point into them. A handle without a record answers with defaults; otherwise
 * its getters copy the data out under the database's lock, since a worker may update the record at
 * the same time. Records sit behind unique_ptr, so their addresses hold while the map grows. The
 * Base64 coding of game data is here too, shared by stats and challenges.
 */
#include "generic/PylonRecords.h"

#include "generic/PylonReplies.h"
#include "generic/PylonXML.h"
#include "util/TextEncoding.h"

#include <algorithm>
#include <cstring>

namespace Pylon {

std::string const User::GET_STRING_ERROR;
std::string const Stat::GET_STRING_ERROR;
UserDatabase User::s_userDatabase;
StatDatabase Stat::s_statDatabase;

// Adding an id again overwrites the record in place, so handles already pointing at it show the
// new data.
UserInfo* UserDatabase::AddUserInfo(std::string const& id, UserInfo&& info) {
    std::lock_guard<std::mutex> hold(m_lock);
    UserInfo& kept = KeptUserInfo(id);
    kept = std::move(info);
    return &kept;
}

// Finds or creates the record without locking; the caller must hold m_lock, as AddUserInfo does.
// Locking here would take a non-recursive mutex twice.
UserInfo& UserDatabase::KeptUserInfo(std::string const& id) {
    std::unique_ptr<UserInfo>& kept = m_users[id];
    if (!kept)
        kept = std::make_unique<UserInfo>();
    return *kept;
}

UserInfo* UserDatabase::GetUserInfo(std::string const& id) {
    std::lock_guard<std::mutex> hold(m_lock);
    auto const found = m_users.find(id);
    return found == m_users.end() ? nullptr : found->second.get();
}

StatInfo* StatDatabase::AddStatInfo(std::string const& id, StatInfo&& info) {
    std::lock_guard<std::mutex> hold(m_lock);
    StatInfo& kept = KeptStatInfo(id);
    kept.Update(std::move(info));
    return &kept;
}

StatInfo& StatDatabase::KeptStatInfo(std::string const& id) {
    std::unique_ptr<StatInfo>& kept = m_stats[id];
    if (!kept)
        kept = std::make_unique<StatInfo>();
    return *kept;
}

StatInfo* StatDatabase::GetStatInfo(std::string const& id) {
    std::lock_guard<std::mutex> hold(m_lock);
    auto const found = m_stats.find(id);
    return found == m_stats.end() ? nullptr : found->second.get();
}

std::string User::GetPylonID() const {
    if (!m_info)
        return GET_STRING_ERROR;
    std::lock_guard<std::mutex> hold(s_userDatabase.lock());
    return m_info->pylonUserId;
}

std::string User::GetDisplayName() const {
    if (!m_info)
        return GET_STRING_ERROR;
    std::lock_guard<std::mutex> hold(s_userDatabase.lock());
    return m_info->displayName;
}

UserInfo User::GetUserInfo() const {
    if (!m_info)
        return {};
    std::lock_guard<std::mutex> hold(s_userDatabase.lock());
    return *m_info;
}

void User::FillFromXML(XMLElement const& element, std::string const& defaultId) {
    readUser(element, defaultId, *this);
}

// On a miss the handle keeps the record it had; it isn't cleared. GetUserInfo takes the database
// lock itself, so don't call this while holding it.
bool User::PointAt(std::string const& id) {
    UserInfo* const info = s_userDatabase.GetUserInfo(id);
    if (info)
        m_info = info;
    return info != nullptr;
}

std::string Stat::GetPylonID() const {
    if (!m_info)
        return GET_STRING_ERROR;
    std::lock_guard<std::mutex> hold(s_statDatabase.lock());
    return m_info->userId;
}

int32_t Stat::GetValue() const {
    if (!m_info)
        return 0;
    std::lock_guard<std::mutex> hold(s_statDatabase.lock());
    return m_info->value;
}

std::string Stat::GetStatID() const {
    if (!m_info)
        return {};
    std::lock_guard<std::mutex> hold(s_statDatabase.lock());
    return StatIDFromURI(m_info->statURI);
}

StatInfo Stat::GetStatInfo() const {
    if (!m_info)
        return {};
    std::lock_guard<std::mutex> hold(s_statDatabase.lock());
    return *m_info;
}

int32_t Stat::GetDecodedData(void** out) const {
    if (!m_info)
        return -1;
    // The text is copied under the lock and decoded after its release, so large data doesn't hold
    // up other users of the database.
    std::string binaryData;
    {
        std::lock_guard<std::mutex> hold(s_statDatabase.lock());
        binaryData = m_info->binaryData;
    }
    int32_t const length = DecodeGameData(binaryData, out);
    // Turns the -1 for empty data into 0, so from this method -1 means a handle without a record.
    return length < 0 ? 0 : length;
}

std::string Stat::StatIDFromURI(std::string_view uri) {
    size_t const slash = uri.rfind('/');
    // "/stats/42" gives "42"; a text without a slash comes back whole, and one ending in a slash
    // gives an empty id.
    return std::string(slash == std::string_view::npos ? uri : uri.substr(slash + 1));
}

bool Stat::FillFromXML(XMLElement const& element) {
    return readStat(element, *this);
}

bool Stat::PointAt(std::string const& statId) {
    StatInfo* const info = s_statDatabase.GetStatInfo(statId);
    if (info)
        m_info = info;
    return info != nullptr;
}

std::string EncodeGameData(int32_t length, void const* data) {
    if (!data || length <= 0)
        return {};
    return util::base64Encoding(static_cast<uint8_t const*>(data), static_cast<size_t>(length));
}

int32_t DecodeGameData(std::string const& base64, void** out) {
    if (out)
        *out = nullptr;
    if (base64.empty())
        return -1;
    // Base64 takes four characters for three bytes: a longer text cannot fit the cap.
    if (!out || base64.size() / 4 > static_cast<size_t>(Stat::MAX_DECODED_BYTES) / 3 + 64)
        return 0;
    std::optional<std::vector<uint8_t>> const bytes = util::dataWithBase64EncodedString(base64);
    // The size test above is a rough one with some slack, made before the work of decoding; this
    // one applies the exact cap.
    if (!bytes || bytes->empty() || bytes->size() > static_cast<size_t>(Stat::MAX_DECODED_BYTES))
        return 0;
    auto* const data = new uint8_t[bytes->size()];
    std::memcpy(data, bytes->data(), bytes->size());
    *out = data;
    return static_cast<int32_t>(bytes->size());
}

User UserList::GetPylonUser(int32_t index) const {
    if (index < 0 || index >= Size())
        return User();
    return users[static_cast<size_t>(index)];
}

// Puts higher values first; the strict comparison makes equal values equivalent, which a sort's
// ordering requires.
bool UserStatTupleComp(UserStatTuple const* a, UserStatTuple const* b) {
    return a->stat.GetValue() > b->stat.GetValue();
}

}  // namespace Pylon

// The service's users and stats as the leaderboard client keeps them: one process-wide cache
// of each, owning the records for the life of the process, and light handles through which
// the game reads them. Workers add and update records while the game thread reads: each cache
// has one lock, and every reader returns a copy taken under it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Pylon {

class XMLElement;

struct UserInfo {
    std::string pylonUserId;
    std::string lastActivity;
    std::string lastApplicationUsed;
    std::string lastApplicationUsedUserId;
    std::string lastPlatformUsed;
    std::string platformsUsed;
    std::string displayName;
};

struct StatInfo {
    std::string game;
    std::string userId;
    std::string statTypeId;
    int32_t value = -1;
    std::string statURI;
    std::string stringValue;
    int32_t rank = -1;
    std::string lastUpdatedTime;
    // The game data as Base64 text.
    std::string binaryData;

    // Takes all nine fields of the other record, empty texts included.
    void Update(StatInfo const& other) { *this = other; }
    void Update(StatInfo&& other) { *this = std::move(other); }
};

class UserDatabase {
public:
    // Adds the record, or copies its fields into the one kept under that id; the kept one.
    UserInfo* AddUserInfo(std::string const& id, UserInfo&& info);
    UserInfo* GetUserInfo(std::string const& id);
    // The record kept under id, a new empty one when there is none; the caller holds lock().
    UserInfo& KeptUserInfo(std::string const& id);
    std::mutex& lock() { return m_lock; }

private:
    std::mutex m_lock;
    std::unordered_map<std::string, std::unique_ptr<UserInfo>> m_users;
};

class StatDatabase {
public:
    // Adds the record, or updates the one kept under that id from it; the kept one.
    StatInfo* AddStatInfo(std::string const& id, StatInfo&& info);
    StatInfo* GetStatInfo(std::string const& id);
    // The record kept under id, a new empty one when there is none; the caller holds lock().
    StatInfo& KeptStatInfo(std::string const& id);
    std::mutex& lock() { return m_lock; }

private:
    std::mutex m_lock;
    std::unordered_map<std::string, std::unique_ptr<StatInfo>> m_stats;
};

// Handle to a cached user record; empty until pointed at one.
class User {
public:
    static std::string const GET_STRING_ERROR;
    static UserDatabase s_userDatabase;

    User() = default;
    virtual ~User() = default;
    User(User const&) = default;
    User& operator=(User const&) = default;

    // The record's service id; empty for an empty handle.
    virtual std::string GetPylonID() const;
    virtual bool IsValid() const { return m_info != nullptr; }
    std::string GetDisplayName() const;
    // A copy of the whole record (empty for an empty handle).
    UserInfo GetUserInfo() const;

    // Reads a "User" element into the cache (under defaultId when it has no "pylonUserId")
    // and points this handle at the cached record. Nothing is cached without an id.
    void FillFromXML(XMLElement const& element, std::string const& defaultId);
    // Points at the cached record of that id; false (handle unchanged) when none is cached.
    bool PointAt(std::string const& id);
    // Fills the record kept under id in place (a new one when none is kept) under the cache's
    // lock, so a refreshed record keeps its texts' storage, and points this handle at it.
    template <typename Fill>
    void Store(std::string const& id, Fill&& fill) {
        std::lock_guard<std::mutex> hold(s_userDatabase.lock());
        m_info = &s_userDatabase.KeptUserInfo(id);
        fill(*m_info);
    }

private:
    UserInfo* m_info = nullptr;
};

// Handle to a cached stat record; empty until pointed at one.
class Stat {
public:
    static std::string const GET_STRING_ERROR;
    static StatDatabase s_statDatabase;
    // Game data (a ghost recording) decoded above this size reads as none: the longest
    // level's ghost is a few tens of kilobytes.
    static constexpr int32_t MAX_DECODED_BYTES = 1024 * 1024;

    Stat() = default;
    virtual ~Stat() = default;
    Stat(Stat const&) = default;
    Stat& operator=(Stat const&) = default;

    bool IsValid() const { return m_info != nullptr; }
    // The stat's owner; empty for an empty handle.
    std::string GetPylonID() const;
    // 0 for an empty handle.
    int32_t GetValue() const;
    // The text after the last "/" of the stat's URI; empty for an empty handle.
    std::string GetStatID() const;
    StatInfo GetStatInfo() const;
    // -1 for an empty handle; otherwise the decoded game data in a new array the caller
    // frees with delete[] (static_cast<uint8_t*>), and its length: 0 (and a null array) when
    // there is none, it is no Base64 or it is larger than MAX_DECODED_BYTES.
    int32_t GetDecodedData(void** out) const;

    static std::string StatIDFromURI(std::string_view uri);

    // Reads a "Stat" element into the cache and points this handle at the cached record;
    // false (nothing cached) when it lacks one of the required children.
    bool FillFromXML(XMLElement const& element);
    // Fills the record kept under id in place (a new one when none is kept) under the cache's
    // lock, so a refreshed record keeps its texts' storage, and points this handle at it.
    template <typename Fill>
    void Store(std::string const& id, Fill&& fill) {
        std::lock_guard<std::mutex> hold(s_statDatabase.lock());
        m_info = &s_statDatabase.KeptStatInfo(id);
        fill(*m_info);
    }
    bool PointAt(std::string const& statId);

private:
    StatInfo* m_info = nullptr;
};

// Game data for an upload body: the length bytes at data as Base64; empty for none.
std::string EncodeGameData(int32_t length, void const* data);
// Decodes Base64 game data for the records: -1 for empty text, 0 (null array) when it does
// not decode or is above the cap, else the length of a new array in *out.
int32_t DecodeGameData(std::string const& base64, void** out);

class UserList {
public:
    UserList() = default;
    virtual ~UserList() = default;

    // An empty handle outside the list.
    User GetPylonUser(int32_t index) const;
    int32_t Size() const { return static_cast<int32_t>(users.size()); }

protected:
    std::vector<User> users;
};

// One leaderboard row: the owner and the stat, both held by the request that built it.
struct UserStatTuple {
    UserStatTuple(User const& u, Stat const& s) : user(u), stat(s) {}
    User const& user;
    Stat const& stat;
};

// Higher values first.
bool UserStatTupleComp(UserStatTuple const* a, UserStatTuple const* b);

}  // namespace Pylon

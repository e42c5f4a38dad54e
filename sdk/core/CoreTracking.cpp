// Every device here can multitask, so the session always rolls over on the lifecycle.
#include "sdk/core/CoreTracking.h"

#include "platform/app/RunLoop.h"
#include "platform/foundation/SystemVersion.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreHooks.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreRequestTable.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/core/EventDispatch.h"
#include "sdk/core/RovezoDadoviTrackingManager.h"
#include "sdk/core/TrackingStore.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <random>

namespace {

constexpr int kSessionLength = 24;
constexpr int kSessionStampLength = 14;
// The same event id as text for record keys and counters, and below as a number for makeRecord;
// the two must stay equal.
constexpr char PURGE_EVENT[] = "70000";
constexpr int kPurgeEvent = 70000;
constexpr int kSessionEnd = 20000;
constexpr int kSessionEndOnClose = 20001;
// Highest priority first. addEventToArray evicts from the back, so the purge record at the front
// is the last candidate to be dropped. Types not listed here are appended behind these as they
// occur and are therefore evicted earlier.
constexpr char const* PRIORITY_ORDER[] = {"70000", "30004", "10000", "10001", "10002",
                                          "10003", "30000", "30001", "50001", "50002",
                                          "50003", "60001", "60002"};

// An empty function means the system clock. The override is kept outside TrackingState, so
// ResetTrackingState leaves it in place.
std::function<double()>& wallClock() {
    static std::function<double()> clock;
    return clock;
}

// Builds the cache key of a record, for example "10001-3-" followed by the session id.
// storeRecord, the eviction, the purge update and the foreground cleanup all find records through
// this form, so they must agree on it.
std::string keyOf(std::string const& eventId, int number, std::string const& session) {
    return eventId + "-" + std::to_string(number) + "-" + session;
}

// Counters are stored as text. A type without a counter reads as 0, which is what the emptied
// counters after MoveTrackingCacheToTable rely on.
int counterOf(CoreUserInfo const& user, std::string const& eventId) {
    platform::Value const* counter = user.m_EventsCounter.find(eventId);
    std::optional<std::string> const text =
        counter ? counter->toText() : std::optional<std::string>();
    return text ? std::atoi(text->c_str()) : 0;
}

void setCounter(CoreUserInfo& user, std::string const& eventId, int value) {
    user.m_EventsCounter.set(eventId, std::to_string(value));
}

size_t cacheCount(CoreUserInfo const& user) {
    platform::Value::Dictionary const* cache = user.m_TrackingData.asDictionary();
    return cache ? cache->size() : 0;
}

// Falls back to 100 records when there is no controller or its limit is not positive, so the cache
// has a usable limit in either case.
double cacheSize() {
    return mtxController && mtxController->dMaxEventsCache > 0 ? mtxController->dMaxEventsCache
                                                               : 100;
}

// The counter is also the number of the newest record of its type: it is raised first and then
// used in the key, so a type at 0 gets record 1 and the next one 2. Changing a counter apart from
// its record would make a later store overwrite a record or an eviction miss one.
void storeRecord(CoreUserInfo& user, std::string const& eventId, platform::Value record) {
    int const number = counterOf(user, eventId) + 1;
    setCounter(user, eventId, number);
    user.m_TrackingData.set(keyOf(eventId, number, trackingState().sessionId), std::move(record));
}

// Advances the session's step number each time, even if the record is later dropped by the cache.
// The second key type comes as text so that the purge record can leave it empty instead of writing
// "0".
platform::Value makeRecord(int eventId, int keyType1, std::string value1,
                           std::string const& keyType2, std::string value2, double date) {
    TrackingState& state = trackingState();
    platform::Value record = platform::Value::dictionary();
    record.set("session", state.sessionId);
    record.set("eventType", std::to_string(eventId));
    record.set("step", std::to_string(++state.stepNum));
    record.set("eventKeyType01", std::to_string(keyType1));
    record.set("eventValue01", std::move(value1));
    record.set("eventKeyType02", keyType2);
    record.set("eventValue02", std::move(value2));
    record.set("timestamp", GetUTCDateINStringFormat(date));
    return record;
}

std::string timeZoneAbbreviation() {
    std::time_t const now = std::time(nullptr);
    std::tm local{};
    char text[16] = {};
    // strftime answers 0 when the text does not fit, and the buffer's content is then unspecified,
    // so an empty string is returned instead.
    if (!localtime_r(&now, &local) || std::strftime(text, sizeof text, "%Z", &local) == 0)
        return std::string();
    return text;
}

// The largest number of events in one post: 200 on connection types "W" and "G", 100 on any other
// value, an empty one included.
int batchCap() {
    return connectionType == "W" || connectionType == "G" ? 200 : 100;
}

// Only flags the post and sets its size; nothing is sent here. The returned id is also kept in the
// controller as the forced post's id. Without a controller the answer is -1.
int askForPost(int count) {
    CheckMTXController();
    if (!mtxController)
        return -1;
    int const id = mtxController->getNextRequestId();
    mtxController->bForcePostEventsData = true;
    mtxController->forcedPostRequestId = id;
    sdk::trackingStore().setForcedPosting(true);
    int const cap = batchCap();
    // A count below 1 or above the cap means a full batch, which is how PostEventsData asks for
    // one with 0. A count of 150 stays 150 under a cap of 200 but becomes 100 under a cap of 100.
    eventsToPost = count < 1 || count > cap ? cap : count;
    return id;
}

}  // namespace

TrackingState& trackingState() {
    static TrackingState state;
    return state;
}

// The order list becomes empty and is refilled by the next generateSession or
// fillEventsCounterDefaults. The session id is cleared too, so the next logged event starts a new
// session, and the filter refresh is due again.
void ResetTrackingState() {
    trackingState() = TrackingState();
}

void SetTrackingWallClock(std::function<double()> clock) {
    wallClock() = std::move(clock);
}

double TrackingWallClock() {
    if (wallClock())
        return wallClock()();
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The date is taken here, on the calling thread, so an event handed over to the main thread keeps
// the moment it was logged, not the moment it is processed.
int LogQKServer(int eventId, int keyType1, std::optional<std::string> const& value1, int keyType2,
                std::optional<std::string> const& value2) {
    return LogQKServer(eventId, keyType1, value1, keyType2, value2, TrackingWallClock());
}

int LogQKServer(int eventId, int keyType1, std::optional<std::string> const& value1, int keyType2,
                std::optional<std::string> const& value2, double date) {
    // The cache and the session belong to the main thread; other threads hand their events
    // over without waiting.
    if (platform::RunLoop* main = platform::RunLoop::main(); main && !main->isLoopThread()) {
        // The capture copies both optional strings, so they outlive the caller's arguments. The
        // caller gets 1 at once, before the filters have been checked, so a filtered event also
        // answers 1 from another thread.
        main->post([=] { LogQKServer(eventId, keyType1, value1, keyType2, value2, date); });
        return 1;
    }
    CheckMTXController();
    if (!mtxUserInfo || !mtxController)
        return 0;
    // The launch events report a launch to the attribution service, also for a player who
    // opted out of usage tracking.
    if (eventId == 10000 || eventId == 10002 || eventId == 10003) {
        RovezoDadoviTrackingManager::uploadLaunchEvent(platform::Value::dictionary());
    } else if (eventId == 10001) {
        platform::Value options = platform::Value::dictionary();
        options.set(RovezoDadoviTrackingManager::kRemoteNotificationKey, "");
        RovezoDadoviTrackingManager::uploadLaunchEvent(options);
    }
    CoreUserInfo& user = *mtxUserInfo;
    CoreController& controller = *mtxController;
    // Opted out: nothing is cached and no session is made, yet the answer is 1, as for a stored
    // event.
    if (user.m_bUserLoggingDisabled)
        return 1;
    TrackingState& state = trackingState();
    if (state.sessionId.empty())
        generateSession();
    // The counters are empty after the cache has moved to the table, so this refills them with
    // zeros for the known types.
    platform::Value::Dictionary const* counters = user.m_EventsCounter.asDictionary();
    if (!counters || counters->empty())
        fillEventsCounterDefaults();
    // Zero means not set yet for these three settings and is replaced by the default. An interval
    // of -1, which SetLoggingConfig lets through, is not zero and stays.
    if (controller.dEventsSendStartTime == 0)
        controller.dEventsSendStartTime = 60;
    if (controller.dTimeIntervalForEventsSending == 0)
        controller.dTimeIntervalForEventsSending = 600;
    if (controller.dMaxEventsCache == 0)
        controller.dMaxEventsCache = 100;
    if (state.m_RefreshEventFilters) {
        // Cleared before queueing, so later events do not queue the same request again. This sits
        // ahead of AllowEvent, so even an event that is then filtered out triggers it.
        state.m_RefreshEventFilters = false;
        controller.addState(10, controller.getNextRequestId());
    }
    if (!AllowEvent(eventId))
        return 0;
    // Requests a user id only while there is none, no such request is waiting and the connection
    // type is not "N". Without the queue test, each event logged before the reply would add
    // another request.
    if (user.m_QKUID.empty() && !controller.isUIDReqInQ() && connectionType != "N")
        controller.addState(3, controller.getNextRequestId());
    if (!user.m_TrackingData.asDictionary())
        user.m_TrackingData = platform::Value::dictionary();

    int firstKeyType = keyType1;
    std::string first = value1.value_or(std::string());
    // The two session-end events replace the caller's first value with the type of the last
    // remembered event, under key type 15. Events 20000 to 20002, 30043 and 30044 are not
    // remembered themselves, so they leave that value untouched.
    if (eventId == kSessionEnd || eventId == kSessionEndOnClose) {
        first = std::to_string(state.lastEventTypeId);
        firstKeyType = 15;
    } else if (!(eventId >= 20000 && eventId <= 20002) && eventId != 30043 && eventId != 30044) {
        state.lastEventTypeId = eventId;
    }
    // Events 10000 to 10004 start the session's timer and 20000 to 20003 stop it. The nested 10005
    // lies outside both ranges, so the recursion ends after one level.
    if (eventId >= 10000 && eventId <= 10004)
        controller.mSessionStartedTime = controller.now();
    if (eventId >= 20000 && eventId <= 20003 && controller.mSessionStartedTime) {
        double const seconds =
            std::chrono::duration<double>(controller.now() - *controller.mSessionStartedTime)
                .count();
        // Clearing the start time gives one duration per start: when 20003 is followed by 20000,
        // only the first logs a 10005. Fractions are cut off, so 90.7 seconds are logged as "90".
        // The nested call comes before makeRecord below, so the duration has the lower step
        // number.
        controller.mSessionStartedTime.reset();
        LogQKServer(10005, 7, std::to_string(static_cast<int64_t>(std::fabs(seconds))), 0, {},
                    TrackingWallClock());
    }
    platform::Value record =
        makeRecord(eventId, firstKeyType, std::move(first), std::to_string(keyType2),
                   value2.value_or(std::string()), date);
    // A full cache is moved to the table to make room. Session-end events are excepted and go to
    // addEventToArray with the cache still full, where room is made by evicting a record.
    if (static_cast<double>(cacheCount(user)) >= cacheSize() && eventId != kSessionEnd &&
        eventId != kSessionEndOnClose)
        MoveTrackingCacheToTable();
    addEventToArray(eventId, std::move(record));
    return 1;
}

void SetLoggingDisable(bool disable) {
    CheckMTXController();
    if (mtxUserInfo)
        mtxUserInfo->m_bUserLoggingDisabled = disable;
}

bool GetLoggingDisable() {
    CheckMTXController();
    return mtxUserInfo && mtxUserInfo->m_bUserLoggingDisabled;
}

// A value out of range is replaced by its default, not moved to the nearest limit. The delay
// accepts 10 up to but not including 180, so 180 gives 60. The interval must lie strictly between
// 300 and 3600, so 300 gives 600, with -1 accepted as a special value. Without a controller
// nothing is stored and the answer is still 1.
int SetLoggingConfig(double startDelay, double interval, double cacheSize) {
    if (!mtxController)
        return 1;
    CoreController& controller = *mtxController;
    controller.dEventsSendStartTime = startDelay >= 10 && startDelay < 180 ? startDelay : 60;
    controller.dTimeIntervalForEventsSending =
        interval == -1 || (interval > 300 && interval < 3600) ? interval : 600;
    controller.dMaxEventsCache = cacheSize > 0 && cacheSize < 100 ? cacheSize : 100;
    return 1;
}

int PostEventsByCount(int count) {
    return askForPost(count);
}

int PostEventsData() {
    return askForPost(0);
}

int SBPostEventsData(int clientId) {
    int const id = PostEventsData();
    // The id exists only once the post has been requested, so the client is tied to it afterwards.
    SBSetOwnerRequestId(clientId, id);
    return id;
}

// Either logging flag refuses every event. Otherwise an event is refused if its id, as text,
// appears in the disabled list; a missing list refuses nothing. Without a user record the event is
// allowed, though LogQKServer returns before asking in that case.
bool AllowEvent(int eventId) {
    if (!mtxUserInfo)
        return true;
    CoreUserInfo const& user = *mtxUserInfo;
    if (user.m_bUserLoggingDisabled || user.m_bAppLoggingDisabled)
        return false;
    platform::Value::Array const* disabled = user.m_DisabledEvents.asArray();
    if (!disabled)
        return true;
    std::string const id = std::to_string(eventId);
    return std::none_of(disabled->begin(), disabled->end(),
                        [&](platform::Value const& entry) { return entry.toText() == id; });
}

// Builds an id of 24 characters: the UTC stamp without its underscores, then up to 10 characters
// from the user id or, failing that, the device id, then random digits up to the full length. It
// also makes sure the priority order is filled. The step number is left alone;
// TrackingSessionToForeground resets it itself.
std::string generateSession() {
    TrackingState& state = trackingState();
    if (state.eventsOrder.empty())
        setEventsPriority();
    std::string id = GetUTCDateINStringFormat(TrackingWallClock());
    id.erase(std::remove(id.begin(), id.end(), '_'), id.end());
    std::string const userId = mtxUserInfo ? mtxUserInfo->m_QKUID : std::string();
    size_t const room = kSessionLength - kSessionStampLength;
    if (!userId.empty()) {
        // Keeps the end of a long user id: with room for 24 - 14 = 10 characters, "123456789012"
        // contributes "3456789012". A short one such as "42" is used whole and followed by random
        // digits.
        id += userId.size() > room ? userId.substr(userId.size() - room) : userId;
    } else {
        std::string const device = GetDeviceId();
        // The last eight characters of the device id are read as a hexadecimal number and written
        // in decimal. "FFFFFFFF" gives 4294967295, ten digits, which just fills the room. If they
        // do not start with a number, the device adds nothing and random digits take its place.
        std::string const tail = device.size() > 8 ? device.substr(device.size() - 8) : device;
        char* end = nullptr;
        unsigned long long const number = std::strtoull(tail.c_str(), &end, 16);
        if (!tail.empty() && end != tail.c_str()) {
            std::string const digits = std::to_string(static_cast<uint32_t>(number));
            id += digits.size() > room ? digits.substr(digits.size() - room) : digits;
        }
    }
    // Seeded once per process and then reused, so later sessions continue the same random
    // sequence.
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> digit(0, 9);
    while (id.size() < static_cast<size_t>(kSessionLength))
        id += static_cast<char>('0' + digit(random));
    state.sessionId = id;
    return id;
}

// Replaces the whole list, so types that addEventToArray had appended are forgotten.
void setEventsPriority() {
    TrackingState& state = trackingState();
    state.eventsOrder.assign(std::begin(PRIORITY_ORDER), std::end(PRIORITY_ORDER));
}

// Overwrites the counters with "0" for each type in the order list. It must run only when no
// cached record depends on the old counters, as their numbers would be handed out again.
void fillEventsCounterDefaults() {
    if (!mtxUserInfo)
        return;
    if (trackingState().eventsOrder.empty())
        setEventsPriority();
    platform::Value counters = platform::Value::dictionary();
    for (std::string const& id : trackingState().eventsOrder)
        counters.set(id, "0");
    mtxUserInfo->m_EventsCounter = std::move(counters);
}

// Stores the record if there is room, otherwise decides by priority which record goes. An unknown
// type is appended to the order first, which makes it the lowest priority so far and the first to
// be evicted.
void addEventToArray(int eventId, platform::Value record) {
    if (!mtxUserInfo)
        return;
    CoreUserInfo& user = *mtxUserInfo;
    TrackingState& state = trackingState();
    std::string const id = std::to_string(eventId);
    if (std::find(state.eventsOrder.begin(), state.eventsOrder.end(), id) ==
        state.eventsOrder.end()) {
        state.eventsOrder.push_back(id);
        setCounter(user, id, 0);
    }
    if (static_cast<double>(cacheCount(user)) < cacheSize()) {
        storeRecord(user, id, std::move(record));
        return;
    }
    // A full cache keeps the higher-priority events: the newest record of the lowest-priority
    // type that has any makes room.
    for (auto it = state.eventsOrder.rbegin(); it != state.eventsOrder.rend(); ++it) {
        int const count = counterOf(user, *it);
        // Reaching the event's own type with no record means that the types of lower priority have
        // none either. The new event is then the least important one: it is dropped and only the
        // purge count tells of it.
        if (*it == id && count == 0) {
            logPurgeEvent();
            return;
        }
        if (count > 0) {
            // The counter equals the newest record's number, so with three records of a type
            // number 3 is removed and the counter falls to 2. The remaining records keep the
            // numbers 1 and 2, and the next one stored is 3 again.
            user.m_TrackingData.remove(keyOf(*it, count, state.sessionId));
            setCounter(user, *it, count - 1);
            logPurgeEvent();
            storeRecord(user, id, std::move(record));
            return;
        }
    }
}

// Keeps a running total in one record instead of adding one per dropped event: the first drop
// stores it with the value "1", and two more turn that into "3" with the latest time. After the
// cache has moved to the table the counter reads 0, and the next drop starts a new record.
void logPurgeEvent() {
    if (!mtxUserInfo)
        return;
    CoreUserInfo& user = *mtxUserInfo;
    TrackingState& state = trackingState();
    double const now = TrackingWallClock();
    int const count = counterOf(user, PURGE_EVENT);
    if (count > 0) {
        std::string const key = keyOf(PURGE_EVENT, count, state.sessionId);
        if (platform::Value const* kept = user.m_TrackingData.find(key)) {
            // Works on a copy and stores it back under the same key, so the number of cached
            // records does not change.
            platform::Value record = *kept;
            platform::Value const* dropped = record.find("eventValue01");
            std::optional<std::string> const text =
                dropped ? dropped->toText() : std::optional<std::string>();
            int const total = (text ? std::atoi(text->c_str()) : 0) + 1;
            record.set("eventValue01", std::to_string(total));
            record.set("timestamp", GetUTCDateINStringFormat(now));
            user.m_TrackingData.set(key, std::move(record));
        }
        return;
    }
    // Stored directly, not through addEventToArray, which calls this function when the cache is
    // full and would recurse.
    storeRecord(user, PURGE_EVENT,
                makeRecord(kPurgeEvent, 5, "1", std::string(), std::string(), now));
}

// The records are handed over before the cache is replaced. The counters go with them, so
// numbering starts again at 1, while the session id and the priority order stay as they are.
void MoveTrackingCacheToTable() {
    if (!mtxUserInfo || cacheCount(*mtxUserInfo) == 0)
        return;
    sdk::trackingHooks().InsertEvents(mtxUserInfo->m_TrackingData);
    mtxUserInfo->m_TrackingData = platform::Value::dictionary();
    mtxUserInfo->m_EventsCounter = platform::Value::dictionary();
}

std::string GetEventsData() {
    // The cache goes to the table first, so the selection below can include the newest events.
    MoveTrackingCacheToTable();
    // An empty user record stands in when there is none, so the body can still be built with
    // default values.
    CoreUserInfo none;
    CoreUserInfo const& user = mtxUserInfo ? *mtxUserInfo : none;
    platform::Value body = platform::Value::dictionary();
    body.set("uid", user.m_QKUID);
    body.set("sellId", std::to_string(user.m_iAppSellId));
    body.set("now_timestamp", GetUTCDateINStringFormat(TrackingWallClock()));
    body.set("timezone", timeZoneAbbreviation());
    body.set("networkAccess", connectionType.empty() ? std::string("N") : connectionType);
    body.set("buildId", user.m_AppVersion);
    body.set("hwId", std::to_string(user.m_iHWID));
    body.set("firmwareVer", platform::systemVersion());
    body.set("sdkVer", "4.3.1");
    body.set("sdkCfg", "DL");
    body.set("carrier", CoreController::getCarrierName());
    body.set("deviceId", GetDeviceId());
    platform::Value rows = sdk::trackingStore().SelectEvents(eventsToPost);
    if (platform::Value::Array const* selected = rows.asArray(); selected && !selected->empty()) {
        // The requested count is lowered to what was actually selected: asking for 200 with 37
        // rows available leaves 37. The size is read before the rows are moved into the body,
        // because selected points into them. With no rows the count stays and the body has no
        // "events" entry.
        eventsToPost = static_cast<int>(selected->size());
        body.set("events", std::move(rows));
    }
    platform::Value::Bytes const bytes = MTX_DictionaryToPostData(body);
    return std::string(bytes.begin(), bytes.end());
}

void TrackingSessionToBackground() {
    if (!mtxUserInfo)
        return;
    CoreUserInfo& user = *mtxUserInfo;
    // Setting the counter to 0 makes the session end logged below record number 1, the key that
    // TrackingSessionToForeground removes.
    if (user.m_TrackingData.asDictionary() && user.m_EventsCounter.asDictionary())
        setCounter(user, "20000", 0);
    LogQKServer(20003, 15, std::to_string(trackingState().lastEventTypeId), 0, {});
    LogQKServer(kSessionEnd);
}

// Starts a new session on return. A session end still in the cache is taken back first; one
// already moved to the table stays there.
void TrackingSessionToForeground() {
    if (!mtxUserInfo)
        return;
    CoreUserInfo& user = *mtxUserInfo;
    TrackingState& state = trackingState();
    if (user.m_TrackingData.asDictionary() && user.m_EventsCounter.asDictionary()) {
        // Must run before generateSession, since the key contains the old session's id.
        user.m_TrackingData.remove(keyOf("20000", 1, state.sessionId));
        setCounter(user, "20000", 0);
    }
    sdk::PRINT_LOG("Old MTX Session Id: %s", state.sessionId.c_str());
    generateSession();
    // With the step number at 0, the 10004 logged below opens the new session as step 1. That
    // event also restarts the session timer.
    state.stepNum = 0;
    sdk::PRINT_LOG("New MTX Session Id: %s", state.sessionId.c_str());
    LogQKServer(10004);
}

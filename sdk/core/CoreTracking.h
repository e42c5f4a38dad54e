// Usage tracking: LogQKServer with the player's opt-out and the server's filters, the tracking
// session, the cache of the user record with its per-type counters and its priority eviction,
// the posting schedule's settings and the body of a tracking post. The table behind the cache
// is sdk/core/TrackingStore.h. Main thread only: events logged on another thread are posted
// to the main run loop without waiting.
#pragma once

#include "platform/foundation/Value.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The process-wide tracking state.
struct TrackingState {
    std::string sessionId;
    int stepNum = 0;
    int lastEventTypeId = 0;
    // Event-id texts in priority order, highest first.
    std::vector<std::string> eventsOrder;
    bool m_RefreshEventFilters = true;
};
TrackingState& trackingState();
// Back to the state of a fresh process (the SDK's globals are released).
void ResetTrackingState();

// Seconds since the epoch for the events' timestamps; tests set a fixed clock. Null restores
// the system's.
void SetTrackingWallClock(std::function<double()> clock);
double TrackingWallClock();

// Logs one event; 1 when stored or opted out, 0 when filtered. Key type 0 means no value.
int LogQKServer(int eventId, int keyType1, std::optional<std::string> const& value1, int keyType2,
                std::optional<std::string> const& value2, double date);
// The same, dated now.
int LogQKServer(int eventId, int keyType1 = 0, std::optional<std::string> const& value1 = {},
                int keyType2 = 0, std::optional<std::string> const& value2 = {});
void SetLoggingDisable(bool disable);
bool GetLoggingDisable();
// Start delay, interval and cache size in seconds and records, each checked against its
// range (else its default). Answers 1.
int SetLoggingConfig(double startDelay, double interval, double cacheSize);
// Asks for a post of a full batch at the next tick; answers a new request id.
int PostEventsData();
// The same for a client, which owns the request id and so hears the post's end (event 1 or 2).
int SBPostEventsData(int clientId);
bool AllowEvent(int eventId);
std::string generateSession();
void setEventsPriority();
void fillEventsCounterDefaults();
void addEventToArray(int eventId, platform::Value record);
void logPurgeEvent();
// The body of a tracking post as JSON text; selects the batch it carries.
std::string GetEventsData();
// Moves a non-empty cache into the table and empties cache and counters.
void MoveTrackingCacheToTable();

// The session's end on going to the background and the new session on coming back.
void TrackingSessionToBackground();
void TrackingSessionToForeground();

// The SDK's user and device record as the request machinery reads it: ids handed out by the
// servers, the application's sell id, version and language, and the tracking cache. The
// start-up fills it and keeps it across launches.
#pragma once

#include "platform/foundation/Value.h"

#include <optional>
#include <string>

class CoreUserInfo {
public:
    // The hardware id the director hands out; below 1, or the placeholder 9879, when missing.
    int m_iHWId = 0;
    // The backend user id; empty until fetched.
    std::string m_QKUID;
    int m_iAppSellId = 0;
    std::string m_AppVersion;
    std::string m_LanguageCode = "en";
    // Tracking events waiting for the tracking table, and their counters.
    platform::Value m_TrackingData = platform::Value::dictionary();
    platform::Value m_EventsCounter = platform::Value::dictionary();
    // When the store items were last updated (seconds since the epoch); none when never.
    std::optional<double> m_ItemsUpdatedTime;
};

// The one record; null before the SDK starts.
extern CoreUserInfo* mtxUserInfo;

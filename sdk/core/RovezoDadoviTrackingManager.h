// Reports launches, resumes, registrations and purchases to the app-attribution service.
// Every report is one GET whose whole content is in its URL; URLs wait in the user defaults
// ("RovezoDadovi.urls", oldest first) until the service answers 200, so they survive
// restarts, and one background worker sends them. The startup report waits in
// "RovezoDadovi.dictionary" until the next app-start upload. Fire-and-forget: nothing waits
// for a result. Reports go over https (plain http only to this machine, for the fakes); the
// queue is bounded, the oldest reports dropped first; logged URLs mask the device id.
#pragma once

#include "platform/foundation/Value.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

class RovezoDadoviTrackingManager {
public:
    static constexpr char kUrlsKey[] = "RovezoDadovi.urls";
    static constexpr char kPendingKey[] = "RovezoDadovi.dictionary";
    // Every report re-sends the queue, and with no service it grows with every launch.
    static constexpr size_t kMaxQueuedUrls = 50;
    // The launch option of an application started from a remote notification.
    static constexpr char kRemoteNotificationKey[] =
        "UIApplicationLaunchOptionsRemoteNotificationKey";

    // "NotificationLaunch" when the options hold the remote-notification key, else "Launch".
    static void uploadLaunchEvent(platform::Value const& launchOptions);
    // Sends the pending startup report, if any.
    static void uploadAppStartEvent();
    // Records the pending startup report; a stored "NotificationLaunch" is kept over others.
    static void recordStartupEvent(std::string const& event, platform::Value const& extra);
    static void uploadRegistrationEvent(std::string const& userName);
    static void uploadPurchaseEvent(std::string const& userName, std::optional<double> price,
                                    std::string const& currency);
    // Queues the report's URL and sends the queue on the worker.
    static void uploadEventInfo(platform::Value info);

    static std::string getEventToUpload(platform::Value const& info);
    // The report's URL; empty when the service's host is not https (or loopback http).
    static std::string buildUrl(platform::Value const& info);
    static std::string deviceType();

    // Waits until the worker has nothing left to do; false at the deadline.
    static bool waitUntilIdle(std::chrono::milliseconds deadline);
    // Ends the worker after the report in hand; the next report starts it again.
    static void shutdown();
};

// The conversion ping to the ad network: sent once per installation, the first time the
// director names a goal id; counted as sent only on a 2xx answer.
class MMTracking {
public:
    static std::string registeredKey();
    static void startConversionTrackerWithGoalId(std::string const& goalId);
};

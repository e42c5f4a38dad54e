/*
 * Builds one URL per tracked event, keeps the URLs in the user defaults and sends them from a
 * background thread. The upload calls meet in uploadEventInfo, which merges the pending startup
 * report when the event has no name, appends the URL to the stored queue and posts uploadEvents to
 * the worker. That task walks the stored queue, so a post also retries URLs left by earlier
 * failures. The conversion ping shares the worker but not the queue: it is a single request
 * guarded by a stored key and an in-flight flag.
 */
#include "sdk/core/RovezoDadoviTrackingManager.h"

#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/SystemVersion.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpExchange.h"
#include "platform/services/DeviceInfo.h"
#include "sdk/core/CoreController.h"
#include "sdk/core/CoreLog.h"
#include "sdk/core/CoreMain.h"
#include "sdk/core/CoreServers.h"
#include "sdk/core/CoreStartup.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace {

constexpr char kRevision[] = "20069";
constexpr long kUploadTimeoutMs = 15'000;

// The pending startup report; taken before EVENTS_LOCK where both are held.
std::mutex g_classLock;
// The URL queue and the uploads themselves.
std::mutex EVENTS_LOCK;

// The one background worker: tasks run in order; started on first use, joined at shutdown.
class Worker {
public:
    static Worker& instance() {
        static Worker worker;
        return worker;
    }
    // Starts the thread when none is joinable, which is the case before the first task and again
    // after stop() has moved the thread out. The new thread blocks on m_lock until this call
    // returns, so it finds the task already queued.
    void post(std::function<void()> task) {
        std::lock_guard<std::mutex> hold(m_lock);
        m_tasks.push_back(std::move(task));
        if (!m_thread.joinable()) {
            // Both flags are still set from an earlier stop(); left so, the new thread would leave
            // its loop at once and uploads would see a raised cancel flag.
            m_stopping = false;
            m_cancel = false;
            m_thread = std::thread([this] { run(); });
        }
        m_wake.notify_all();
    }
    // Idle needs both an empty list and m_busy false, because a running task has already been
    // taken off the list.
    bool waitUntilIdle(std::chrono::milliseconds deadline) {
        std::unique_lock<std::mutex> hold(m_lock);
        return m_idle.wait_for(hold, deadline, [this] { return m_tasks.empty() && !m_busy; });
    }
    // Drops the tasks not yet begun and raises the cancel flag that uploads hand to
    // platform::exchange, then waits for the task in hand.
    void stop() {
        std::thread running;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_stopping = true;
            m_cancel = true;
            m_tasks.clear();
            // The thread is moved out under the lock but joined after it is released: run() needs
            // m_lock to finish, so joining inside the block would deadlock. A second stop() finds
            // nothing joinable and returns.
            running = std::move(m_thread);
            m_wake.notify_all();
        }
        if (running.joinable())
            running.join();
    }
    std::atomic<bool> const* cancelFlag() const { return &m_cancel; }
    ~Worker() { stop(); }

private:
    void run() {
        std::unique_lock<std::mutex> hold(m_lock);
        for (;;) {
            m_wake.wait(hold, [this] { return m_stopping || !m_tasks.empty(); });
            if (m_stopping)
                break;
            std::function<void()> task = std::move(m_tasks.front());
            m_tasks.pop_front();
            // Set before the lock is released, so waitUntilIdle cannot mistake the gap between
            // taking a task and finishing it for idleness.
            m_busy = true;
            // The task runs unlocked, so other threads can post, wait or stop during a slow
            // upload.
            hold.unlock();
            task();
            hold.lock();
            m_busy = false;
            m_idle.notify_all();
        }
        // Waiters are woken on the way out too, since stop() may have emptied the list while they
        // slept.
        m_busy = false;
        m_idle.notify_all();
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_tasks;
    std::thread m_thread;
    bool m_busy = false;
    bool m_stopping = false;
    std::atomic<bool> m_cancel{false};
};

platform::UserDefaults& defaults() {
    return platform::UserDefaults::standard();
}

std::string bundleText(char const* key) {
    std::optional<platform::Value> const value = platform::bundleInfoValue(key);
    return value ? value->toText().value_or(std::string()) : std::string();
}

std::string encoded(std::string const& value) {
    return CoreController::stringURLEncode(value);
}

// The region of the locale environment ("en_GB.UTF-8" gives "GB"); "US" when none is named.
std::string countryCode() {
    for (char const* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        char const* const value = std::getenv(name);
        std::string const text = value ? value : "";
        size_t const underscore = text.find('_');
        // Two characters must follow the underscore. "en_GB.UTF-8" has it at 2 and needs a length
        // of 5, while "C" has none and the next variable is tried.
        if (underscore != std::string::npos && text.size() >= underscore + 3)
            return text.substr(underscore + 1, 2);
    }
    return "US";
}

// The name comes from TZ if it is set and not empty, without a leading colon (":Europe/Paris"
// gives "Europe/Paris"), then from the local zone's abbreviation, then "UTC". The offset is in
// seconds east of UTC and comes from the local time, so it includes daylight saving: 7200 for two
// hours ahead.
void timeZone(std::string& name, long& offset) {
    time_t const now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    offset = parts.tm_gmtoff;
    char const* const tz = std::getenv("TZ");
    name = tz && *tz ? (tz[0] == ':' ? tz + 1 : tz) : (parts.tm_zone ? parts.tm_zone : "UTC");
}

// A missing or non-array value gives an empty list, and entries that are not strings are skipped.
// Callers hold EVENTS_LOCK, because reading, changing and storing the list are separate steps.
std::vector<std::string> queuedUrls() {
    std::vector<std::string> urls;
    std::optional<platform::Value> const stored =
        defaults().objectForKey(RovezoDadoviTrackingManager::kUrlsKey);
    if (stored && stored->asArray())
        for (platform::Value const& url : *stored->asArray())
            if (url.asString())
                urls.push_back(*url.asString());
    return urls;
}

void storeUrls(std::vector<std::string> const& urls) {
    platform::Value list = platform::Value::array();
    for (std::string const& url : urls)
        list.append(url);
    defaults().setObject(RovezoDadoviTrackingManager::kUrlsKey, std::move(list));
}

bool performUpload(std::string const& url) {
    platform::HttpRequest request;
    request.url = url;
    request.connectTimeoutMs = kUploadTimeoutMs;
    request.timeoutMs = kUploadTimeoutMs;
    request.maxReplyBytes = 64 * 1024;
    platform::HttpReply const reply = platform::exchange(request, Worker::instance().cancelFlag());
    // Only a complete reply with status 200 counts; any other outcome, a 204 included, keeps the
    // URL queued.
    bool const sent = reply.complete && reply.status == 200;
    std::string const logged = sdk::MaskSecrets(url);
    if (sent)
        sdk::PRINT_LOG("Successfully uploaded tracking information to Fluent Mobile -- \n%s",
                       logged.c_str());
    else
        sdk::PRINT_LOG("Failed to upload tracking information to Fluent Mobile -- \n%s",
                       logged.c_str());
    return sent;
}

// Sends every queued URL in order; one the service took leaves the list at once.
void uploadEvents() {
    // Held for the whole pass, network time included, so no report is added between reading the
    // list and storing it back. A caller queueing a URL waits until the pass ends.
    std::lock_guard<std::mutex> hold(EVENTS_LOCK);
    for (std::string const& url : queuedUrls()) {
        // A failed URL stays stored for a later pass and does not hold back the ones after it.
        if (!performUpload(url))
            continue;
        // Read again because earlier rounds have already shortened the stored list; the loop
        // itself walks the copy taken at the start. Storing after each success means an
        // interrupted pass does not send those URLs again.
        std::vector<std::string> left = queuedUrls();
        std::erase(left, url);
        storeUrls(left);
    }
}

}  // namespace

// An event that is absent or not a string counts as "Launch".
std::string RovezoDadoviTrackingManager::getEventToUpload(platform::Value const& info) {
    platform::Value const* const event = info.find("event");
    return event && event->asString() ? *event->asString() : std::string("Launch");
}

// Names are matched exactly against the table, and a model that is not in it is returned
// unchanged, so newer devices report their raw model string.
std::string RovezoDadoviTrackingManager::deviceType() {
    static constexpr std::pair<char const*, char const*> NAMES[] = {
        {"iPhone1,1", "Edge iPhone"},      {"iPhone1,2", "iPhone 3G"},
        {"iPhone2,1", "iPhone 3GS"},       {"iPhone3,1", "iPhone 4"},
        {"iPod1,1", "1st Gen iPod touch"}, {"iPod2,1", "2nd Gen iPod touch"},
        {"iPod3,1", "3nd Gen iPod touch"}, {"iPad1,1", "iPad"},
    };
    std::string const machine = platform::machineModel();
    if (machine == "i386")
        return "iPad Simulator";  // the game runs on the tablet only
    for (auto const& [name, text] : NAMES)
        if (machine == name)
            return text;
    return machine;
}

// Puts the report together as host, revision, "/ios/", bundle id, then "/event?" and the keys. The
// host must end in a slash, since the revision follows it directly. "NotificationLaunch" goes to a
// host of its own.
std::string RovezoDadoviTrackingManager::buildUrl(platform::Value const& info) {
    std::string const event = getEventToUpload(info);
    EnvironmentHosts const& hosts = deploymentHosts(serverEnvironment);
    std::string const& host =
        event == "NotificationLaunch" ? hosts.attributionNotification : hosts.attribution;
    // The report names the device: https only (plain http to this machine, for the fakes).
    if (!isAcceptableServerBase(host))
        return std::string();
    std::string appId = bundleText("iTunesAppId");
    if (appId.empty())
        appId = "0";
    // Each value is escaped on its own, so none can add keys of its own to the report.
    std::string url = host + kRevision + "/ios/" + encoded(bundleText("CFBundleIdentifier")) +
                      "/event?appid=" + encoded(appId) + "&event=" + encoded(event);
    // These keys appear only if the report holds them. A value with no text form still adds its
    // key, with nothing after the "=".
    for (char const* key : {"username", "tvalue", "fvalue", "ivalue"})
        if (platform::Value const* value = info.find(key))
            url += std::string("&") + key + "=" + encoded(value->toText().value_or(""));
    std::string language = platform::preferredLanguage();
    if (language.empty())
        language = "en";
    std::string zone;
    long offset = 0;
    timeZone(zone, offset);
    url += "&udid=" + encoded(GetDeviceId()) + "&device=" + encoded(deviceType()) +
           "&app_version=" + encoded(bundleText("CFBundleVersion")) +
           "&app_name=" + encoded(bundleText("CFBundleDisplayName")) +
           "&system_name=" + encoded(platform::systemName()) +
           "&system_version=" + encoded(platform::systemVersion()) +
           "&country=" + encoded(countryCode()) + "&lang=" + encoded(language) +
           "&timezone=" + encoded(zone) + "&gmtoffset=" + std::to_string(offset);
    return url;
}

void RovezoDadoviTrackingManager::uploadLaunchEvent(platform::Value const& launchOptions) {
    platform::Value info = platform::Value::dictionary();
    info.set("event", launchOptions.find(kRemoteNotificationKey) ? "NotificationLaunch" : "Launch");
    uploadEventInfo(std::move(info));
}

// The empty dictionary has no "event" key, and that is what makes uploadEventInfo take up the
// pending report.
void RovezoDadoviTrackingManager::uploadAppStartEvent() {
    uploadEventInfo(platform::Value::dictionary());
}

// Merges into the report already pending, so keys from earlier calls stay unless extra names them
// again. The lock covers the whole read, change and store.
void RovezoDadoviTrackingManager::recordStartupEvent(std::string const& event,
                                                     platform::Value const& extra) {
    if (event.empty())
        return;
    std::lock_guard<std::mutex> hold(g_classLock);
    std::optional<platform::Value> stored = defaults().objectForKey(kPendingKey);
    platform::Value pending =
        stored && stored->asDictionary() ? *stored : platform::Value::dictionary();
    if (platform::Value::Dictionary const* entries = extra.asDictionary())
        for (auto const& [key, value] : *entries)
            pending.set(key, value);
    platform::Value const* const kept = pending.find("event");
    // Tested after extra is merged, so an "event" key in extra counts as well. With
    // "NotificationLaunch" pending, recording "Launch" adds its extra keys but leaves the event
    // name as it was.
    if (!(kept && kept->asString() && *kept->asString() == "NotificationLaunch"))
        pending.set("event", event);
    defaults().setObject(kPendingKey, std::move(pending));
}

void RovezoDadoviTrackingManager::uploadRegistrationEvent(std::string const& userName) {
    platform::Value info = platform::Value::dictionary();
    info.set("event", "Registration");
    info.set("username", userName);
    uploadEventInfo(std::move(info));
}

// The currency travels as "tvalue" and the price as "fvalue"; without a price that key is left out
// rather than sent as zero.
void RovezoDadoviTrackingManager::uploadPurchaseEvent(std::string const& userName,
                                                      std::optional<double> price,
                                                      std::string const& currency) {
    platform::Value info = platform::Value::dictionary();
    info.set("event", "Purchase");
    info.set("username", userName);
    info.set("tvalue", currency);
    if (price)
        info.set("fvalue", *price);
    uploadEventInfo(std::move(info));
}

void RovezoDadoviTrackingManager::uploadEventInfo(platform::Value info) {
    if (!info.asDictionary())
        return;
    {
        // Held from reading the pending report to removing it, so recordStartupEvent cannot write
        // in between. EVENTS_LOCK is taken inside it, and that order must be kept to avoid a
        // deadlock.
        std::lock_guard<std::mutex> hold(g_classLock);
        if (!info.find("event")) {
            // The app-start upload: the pending startup report, with these keys over it.
            std::optional<platform::Value> stored = defaults().objectForKey(kPendingKey);
            // With nothing pending there is no report to send, and the worker is not woken either.
            if (!stored || !stored->asDictionary())
                return;
            platform::Value merged = *stored;
            for (auto const& [key, value] : *info.asDictionary())
                merged.set(key, value);
            info = std::move(merged);
        }
        std::string const url = buildUrl(info);
        if (!url.empty()) {
            std::lock_guard<std::mutex> queue(EVENTS_LOCK);
            std::vector<std::string> urls = queuedUrls();
            urls.push_back(url);
            // New URLs go to the end and the surplus leaves from the front: with 51 entries, the
            // first one is erased and 50 remain.
            if (urls.size() > kMaxQueuedUrls)
                urls.erase(urls.begin(), urls.end() - kMaxQueuedUrls);
            storeUrls(urls);
        } else {
            sdk::PRINT_WARNING("Attribution report dropped: its host is not https");
        }
        defaults().removeObject(kPendingKey);
    }
    // Posted after g_classLock is released, and also when this report was dropped, so URLs already
    // waiting get another try.
    Worker::instance().post(uploadEvents);
}

bool RovezoDadoviTrackingManager::waitUntilIdle(std::chrono::milliseconds deadline) {
    return Worker::instance().waitUntilIdle(deadline);
}

void RovezoDadoviTrackingManager::shutdown() {
    Worker::instance().stop();
}

namespace {
// True while a conversion ping is queued or running, which keeps a second goal id from starting
// another.
std::atomic<bool> g_conversionInFlight{false};
}  // namespace

// The stored flag's key contains the app's display name, so a changed display name means a
// different key.
std::string MMTracking::registeredKey() {
    return bundleText("CFBundleDisplayName") + "_MMIRegister";
}

void MMTracking::startConversionTrackerWithGoalId(std::string const& goalId) {
    std::string const key = registeredKey();
    // The stored flag is tested first, so an installation already counted never raises the
    // in-flight flag. exchange sets the flag and returns its old value in one step, so of two
    // simultaneous calls only one goes on.
    if (defaults().boolForKey(key) || g_conversionInFlight.exchange(true))
        return;
    std::string const& host = deploymentHosts(serverEnvironment).conversion;
    if (!isAcceptableServerBase(host)) {
        // Lowered again because no task will run to do it; otherwise later goal ids would be
        // refused until restart.
        g_conversionInFlight = false;
        return;
    }
    std::string const url =
        host + "handleConversion?goalid=" + encoded(goalId) + "&auid=" + encoded(GetDeviceId());
    sdk::PRINT_LOG("Millennial Tracking: URL: %s", sdk::MaskSecrets(url).c_str());
    // The URL and key are captured by value, since the task runs on the worker after this function
    // has returned.
    Worker::instance().post([url, key] {
        platform::HttpRequest request;
        request.url = url;
        request.connectTimeoutMs = kUploadTimeoutMs;
        request.timeoutMs = kUploadTimeoutMs;
        request.maxReplyBytes = 64 * 1024;
        platform::HttpReply const reply =
            platform::exchange(request, Worker::instance().cancelFlag());
        // Only an answer the network took counts; any other lets the next goal id try again.
        if (reply.complete && reply.status >= 200 && reply.status < 300) {
            sdk::PRINT_LOG("Millennial Tracking: Done");
            defaults().setBool(key, true);
        } else {
            sdk::PRINT_LOG("Millennial Tracking: Failed: Error: %s",
                           reply.complete ? std::to_string(reply.status).c_str()
                                          : reply.failure.description.c_str());
        }
        // Lowered after success and failure alike, and on success only once the key is stored.
        g_conversionInFlight = false;
    });
}

// The device side of the runtime: the platform timers behind util::Timer, the audio session
// steps, the push-notification hand-over, memory and system queries, and the runtime halves
// of the application delegate's callbacks. One per process, made by Runtime::getRuntime.
#pragma once

#include "microedition/Runtime.h"
#include "platform/foundation/Value.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace midp {

class MIDlet;

// The platform hook the launch calls to make the application object. The program installs
// its factory before the run loop starts; without one the launch goes on with no MIDlet.
using MIDletFactory = MIDlet* (*)();
void setMIDletFactory(MIDletFactory factory);
MIDlet* implementation_getMIDlet();

class RuntimeIPhone : public Runtime {
public:
    RuntimeIPhone() = default;
    ~RuntimeIPhone() override = default;

    long freeMemory() override;
    long totalMemory() override;
    bool eventLoop() override;
    void scheduleTimer(util::Timer* timer, long delay) override;
    void scheduleTimer(util::Timer* timer, long delay, long period) override;
    void scheduleTimerAtFixedRate(util::Timer* timer, long delay, long period) override;

    // The notification the application was launched from.
    void setPushStartup(platform::Value payload);
    bool isPushStartup() const { return m_pushStartup.load(std::memory_order_acquire); }
    // The launch payload's value for key; null when absent or when there is no payload.
    platform::Value const* getPushOption(std::string_view key) const;

    // No device token is ever delivered on this platform; kept for the online services.
    void setDeviceToken(std::vector<uint8_t> token);
    std::vector<uint8_t> const* getDeviceToken() const;

    // Opens an http or https URL in the desktop's browser; anything else is refused.
    void launchBrowser(String* url);
    // The system version text (dotted numbers), new string.
    String* getOSVersion();
    // True when the music folder the music picker lists exists.
    bool isOSMediaPickerSupported();

    bool isOtherAudioPlaying() override;
    void suspendAudio();
    void resumeAudio();
    bool isAudioSuspended() const { return m_audioSuspended.load(std::memory_order_acquire); }

    void applicationDidFinishLaunching(void* application);
    void applicationDidBecomeActive(void* application);
    void applicationWillResignActive(void* application);
    void applicationWillTerminate(void* application);
    void applicationDidReceiveMemoryWarning(void* application);
    void applicationDidReceiveRemoteNotification(platform::Value const& payload);

    // The payload as the MIDlet receives it: "aps" gives "alert", other keys their text;
    // values with no text form, and keys or texts that are not UTF-8, are left out.
    static std::map<std::string, std::string> notificationTexts(platform::Value const& payload);

private:
    std::optional<std::vector<uint8_t>> m_deviceToken;
    std::atomic<bool> m_pushStartup{false};
    // True at construction, so the first resume configures the session.
    std::atomic<bool> m_audioSuspended{true};
    // 0 not yet known, 1 another application's audio plays, 2 it does not. Asked from the
    // game's threads, reset on the main thread.
    std::atomic<int> m_otherAudioState{0};
    // A copy, kept for the run (the platform's payload is not ours to borrow).
    std::optional<platform::Value> m_pushPayload;
};

}  // namespace midp

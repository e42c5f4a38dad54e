// Stands in for the device runtime's platform calls: timers on our main run loop, the audio
// session over OpenAL Soft, memory from sysinfo, the browser through xdg-open.
// Limits: no device token; other audio reads as playing only while the shared music player
// plays (the desktop session never reports any); memory counts clamped to 32 bits as on the
// device.
#include "microedition/iphone/RuntimeIPhone.h"

#include "microedition/Display.h"
#include "microedition/MIDlet.h"
#include "microedition/System.h"
#include "microedition/Utf8.h"
#include "microedition/iphone/AccelerometerIPhone.h"
#include "microedition/iphone/CocoaTimer.h"
#include "microedition/iphone/DisplayIPhone.h"
#include "microedition/iphone/RuntimeTimerTask.h"
#include "microedition/media/iphone/AudioLock.h"
#include "microedition/media/iphone/PlayerIPhoneOpenAL.h"
#include "microedition/media/iphone/SharedMusicPlayer.h"
#include "platform/audio/AudioSession.h"
#include "platform/foundation/SystemVersion.h"
#include "platform/media/MusicLibrary.h"
#include "platform/services/Browser.h"
#include "qk_sdk/ads/ADManager.h"

#include <sys/sysinfo.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace midp {

namespace {

std::atomic<MIDletFactory> g_midletFactory{nullptr};

// A kernel memory figure in bytes, clamped to 32 bits as the device reports it; 0 (and the
// failure with the system's reason) when the kernel does not answer.
long memoryCount(unsigned long sysinfo::*field, char const* failure) {
    struct sysinfo info {};
    if (sysinfo(&info) != 0) {
        System::printf("%s: %s", failure, std::strerror(errno));
        return 0;
    }
    unsigned long long const bytes = static_cast<unsigned long long>(info.*field) * info.mem_unit;
    return static_cast<long>(std::min<unsigned long long>(bytes, INT32_MAX));
}

}  // namespace

Runtime* makeDeviceRuntime() {
    return new RuntimeIPhone();
}

void setMIDletFactory(MIDletFactory factory) {
    g_midletFactory.store(factory);
}

MIDlet* implementation_getMIDlet() {
    MIDletFactory const factory = g_midletFactory.load();
    return factory ? factory() : nullptr;
}

long RuntimeIPhone::freeMemory() {
    return memoryCount(&sysinfo::freeram, "getting user memory");
}

long RuntimeIPhone::totalMemory() {
    return memoryCount(&sysinfo::totalram, "getting physical memory");
}

bool RuntimeIPhone::eventLoop() {
    return Runtime::eventLoop();
}

void RuntimeIPhone::scheduleTimer(util::Timer* timer, long delay) {
    addTimer(timer);
    std::make_shared<CocoaTimer>()->scheduleOnce(timer, delay);
}

void RuntimeIPhone::scheduleTimer(util::Timer* timer, long delay, long period) {
    addTimer(timer);
    std::make_shared<CocoaTimer>()->schedule(timer, delay, period);
}

void RuntimeIPhone::scheduleTimerAtFixedRate(util::Timer* timer, long delay, long period) {
    scheduleTimer(timer, delay, period);
}

void RuntimeIPhone::setPushStartup(platform::Value payload) {
    m_pushPayload = std::move(payload);
    m_pushStartup.store(true, std::memory_order_release);
}

platform::Value const* RuntimeIPhone::getPushOption(std::string_view key) const {
    return m_pushPayload ? m_pushPayload->find(key) : nullptr;
}

void RuntimeIPhone::setDeviceToken(std::vector<uint8_t> token) {
    m_deviceToken = std::move(token);
}

std::vector<uint8_t> const* RuntimeIPhone::getDeviceToken() const {
    return m_deviceToken ? &*m_deviceToken : nullptr;
}

void RuntimeIPhone::launchBrowser(String* url) {
    ReferenceCountedHardReference const hold(url);
    if (!url)
        return;
    std::string const text = url->toUTF8();
    if (!platform::openUrl(text)) {
        // A link's query can carry a token: the log gets the address without it.
        std::string const shown = text.substr(0, text.find_first_of("?#"));
        System::printf("launchBrowser: refused or failed: %s", shown.c_str());
    }
}

String* RuntimeIPhone::getOSVersion() {
    return String::fromUTF8(platform::systemVersion());
}

// The music picker's stand-in is not built yet, so the menus do not offer it.
bool RuntimeIPhone::isOSMediaPickerSupported() {
    return platform::media::musicFolderExists();
}

bool RuntimeIPhone::isOtherAudioPlaying() {
    // The shared music player is read each time: its songs end by themselves, and the game's
    // music must come back when they do, not only at the next suspend or resume.
    if (SharedMusicPlayer* music = SharedMusicPlayer::existing()) {
        m_otherAudioState.store(music->isPlaying() ? 1 : 2);
        return music->isPlaying();
    }
    if (m_otherAudioState.load() == 0) {
        platform::AudioSession& session = platform::AudioSession::shared();
        bool playing;
        if (ALCcontext* const current = alcGetCurrentContext()) {
            System::println("Clearing AL context for audio check");
            alcMakeContextCurrent(nullptr);
            playing = session.isOtherAudioPlaying();
            alcMakeContextCurrent(current);
        } else {
            playing = session.isOtherAudioPlaying();
        }
        m_otherAudioState.store(playing ? 1 : 2);
    }
    return m_otherAudioState.load() == 1;
}

void RuntimeIPhone::resumeAudio() {
    if (!isAudioSuspended())
        return;
    platform::AudioSession& session = platform::AudioSession::shared();
    auto const category = isOtherAudioPlaying() ? platform::AudioSession::Category::Ambient
                                                : platform::AudioSession::Category::SoloAmbient;
    if (!session.setCategory(category))
        System::printf("ERROR SETTING AUDIO CATEGORY!");
    if (!session.setPreferredSampleRate(22050.0))
        System::printf("ERROR SETTING AUDIO SAMPLE RATE!");
    ALCcontext* const shared = PlayerIPhoneOpenAL::getSharedContext();
    if (!session.setActive(true, shared))
        System::printf("ERROR SETTING AUDIO SESSION ACTIVE!");
    if (shared) {
        alcMakeContextCurrent(shared);
        alcProcessContext(shared);
    }
    m_audioSuspended.store(false, std::memory_order_release);
    m_otherAudioState.store(0);
}

void RuntimeIPhone::suspendAudio() {
    AudioLock const lock;
    if (isAudioSuspended())
        return;
    ALCcontext* const shared = PlayerIPhoneOpenAL::getSharedContext();
    platform::AudioSession::shared().setActive(false, shared);
    if (shared) {
        alcMakeContextCurrent(nullptr);
        alcSuspendContext(shared);
    }
    m_audioSuspended.store(true, std::memory_order_release);
    m_otherAudioState.store(0);
    System::debug("RuntimeIPhone::suspendAudio done");
}

void RuntimeIPhone::applicationDidFinishLaunching(void* /*application*/) {
    AccelerometerIPhone::getStaticAccelerometer();
    DisplayIPhone* const display = DisplayIPhone::getStaticDisplay();
    if (MIDlet* const midlet = implementation_getMIDlet()) {
        setMIDlet(midlet, display);
    } else {
        System::printf("RuntimeIPhone: no application object to launch");
    }
    if (display) {
        display->showNotify();
        display->serviceRepaints();
    }
    ReferenceCountedPointer<util::Timer> const timer(new util::Timer());
    ReferenceCountedPointer<RuntimeTimerTask> const task(new RuntimeTimerTask());
    timer->schedule(task, 100, 100);
    ADManager* const ads = ADManager::GetInstance();
    ads->InitializeInterstitial();
    ads->SetInterstitialConfiguredAd();
    ads->precacheAdInterstitial(false);
    ads->InitializeBanner();
}

void RuntimeIPhone::applicationDidBecomeActive(void* /*application*/) {
    resumeAudio();
    startMIDlet();
    if (DisplayIPhone* display = DisplayIPhone::getStaticDisplay())
        display->showNotify();
    pointerClearAll();
}

void RuntimeIPhone::applicationWillResignActive(void* /*application*/) {
    pauseMIDlet();
    suspendAudio();
    if (DisplayIPhone* display = DisplayIPhone::getStaticDisplay())
        display->hideNotify();
}

void RuntimeIPhone::applicationWillTerminate(void* /*application*/) {
    destroyMIDlet(true);
}

void RuntimeIPhone::applicationDidReceiveMemoryWarning(void* /*application*/) {
    System::printf("*** Low Memory Warning! ***");
    if (DisplayIPhone* display = DisplayIPhone::getStaticDisplay())
        display->memoryWarning();
}

std::map<std::string, std::string> RuntimeIPhone::notificationTexts(
    platform::Value const& payload) {
    std::map<std::string, std::string> texts;
    platform::Value::Dictionary const* entries = payload.asDictionary();
    if (!entries)
        return texts;
    // A value with no text form, or a key or text that is not UTF-8, is skipped rather than
    // passed on as a null text.
    auto isUtf8 = [](std::string const& text) {
        std::u16string decoded;
        return utf8::decode(text, decoded);
    };
    auto textOf = [&](platform::Value const* value) -> std::optional<std::string> {
        std::optional<std::string> text = value ? value->toText() : std::nullopt;
        return text && isUtf8(*text) ? text : std::nullopt;
    };
    for (auto const& [key, value] : *entries) {
        if (key == "aps") {
            if (std::optional<std::string> const text = textOf(value.find("alert")))
                texts["alert"] = *text;
        } else if (std::optional<std::string> const text = textOf(&value); text && isUtf8(key)) {
            texts[key] = *text;
        }
    }
    return texts;
}

void RuntimeIPhone::applicationDidReceiveRemoteNotification(platform::Value const& payload) {
    std::map<std::string, std::string> const texts = notificationTexts(payload);
    if (MIDlet* const midlet = getCurrentMIDlet())
        midlet->receivedNotification(texts);
}

}  // namespace midp

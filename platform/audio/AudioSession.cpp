/*
 * Provides the process-wide audio session: a default one over OpenAL Soft, or whichever session
 * setShared installed. The default one does real work only in setActive, which pauses or resumes
 * the device behind the given context.
 */
#include "platform/audio/AudioSession.h"

#include <AL/alext.h>

#include <atomic>

namespace platform {

namespace {

class OpenALAudioSession : public AudioSession {
public:
    // Nothing here interrupts audio, and OpenAL Soft mixes at the rate its context asks for.
    bool initialize(InterruptionListener /*listener*/, void* /*data*/) override { return true; }
    bool addRouteChangeListener() override { return true; }
    bool setCategory(Category /*category*/) override { return true; }
    bool setPreferredSampleRate(double hertz) override { return hertz > 0; }
    bool setActive(bool active, ALCcontext* context) override {
        ALCdevice* const device = context ? alcGetContextsDevice(context) : nullptr;
        // Without a context or the pause extension nothing is paused or resumed, and the call
        // still succeeds.
        if (device && alcIsExtensionPresent(device, "ALC_SOFT_pause_device")) {
            if (active) {
                auto const resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(
                    alcGetProcAddress(device, "alcDeviceResumeSOFT"));
                if (resume)
                    resume(device);
            } else {
                auto const pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(
                    alcGetProcAddress(device, "alcDevicePauseSOFT"));
                if (pause)
                    pause(device);
            }
        }
        return true;
    }
    bool isOtherAudioPlaying() override { return false; }
};

// Not owned: an installed session must outlive its use here.
std::atomic<AudioSession*> g_installed{nullptr};

}  // namespace

AudioSession& AudioSession::shared() {
    static OpenALAudioSession fallback;
    // Pairs with the release store in setShared, so a thread that sees the pointer also sees the
    // session fully built.
    AudioSession* const installed = g_installed.load(std::memory_order_acquire);
    return installed ? *installed : fallback;
}

void AudioSession::setShared(AudioSession* session) {
    g_installed.store(session, std::memory_order_release);
}

}  // namespace platform

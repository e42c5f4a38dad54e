// Stands in for the device's audio session: the process's audio category, preferred sample
// rate and activation, over OpenAL Soft (deactivation pauses the OpenAL device).
// Limits: no other application's audio is ever seen playing; the category and rate are
// recorded, not enforced; interruptions come only from whoever calls the listener.
#pragma once

#include <AL/alc.h>

#include <cstdint>

namespace platform {

class AudioSession {
public:
    enum class Category { SoloAmbient, Ambient };
    // state 1: an interruption begins; 0: it ends.
    using InterruptionListener = void (*)(void* data, uint32_t state);

    virtual ~AudioSession() = default;

    virtual bool initialize(InterruptionListener listener, void* data) = 0;
    virtual bool addRouteChangeListener() = 0;
    virtual bool setCategory(Category category) = 0;
    virtual bool setPreferredSampleRate(double hertz) = 0;
    // Deactivating pauses the OpenAL device behind context (when given); activating
    // resumes it.
    virtual bool setActive(bool active, ALCcontext* context) = 0;
    virtual bool isOtherAudioPlaying() = 0;

    // The process's session; tests install a recording one, null restores the default.
    static AudioSession& shared();
    static void setShared(AudioSession* session);
};

}  // namespace platform

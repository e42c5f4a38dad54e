// Stands in for the device's audio hardware behind OpenAL: opens the OpenAL Soft output the
// shared sound context plays through. Normally the default device (the null driver when
// ALSOFT_DRIVERS=null); a test may ask for a loopback device and render the mix itself.
// Limits: one loopback format, 16-bit stereo; no device selection.
#pragma once

#include <AL/alc.h>

#include <cstdint>
#include <vector>

namespace platform::audio {

// Opens the output device: the default one, or a loopback device while loopback is on.
ALCdevice* openOutputDevice();

// Closes a device opened above.
void closeOutputDevice(ALCdevice* device);

// The context attributes for a device opened above, mixing at the given rate: the rate,
// and for a loopback device its sample format, no HRTF; zero-terminated.
std::vector<ALCint> outputContextAttributes(ALCdevice* device, ALCint frequency);

// While on, openOutputDevice gives loopback devices (tests only).
void setLoopbackOutput(bool enabled);

// Mixes frames of 16-bit stereo from the most recent loopback device into out (2 × frames
// values); false when there is no loopback device or rendering is unavailable.
bool renderLoopback(int16_t* out, int frames);

// Makes a context current on this thread only, for the scope, leaving the process-wide
// current context (the sound players') alone.
class ThreadContextScope {
public:
    explicit ThreadContextScope(ALCcontext* context);
    ~ThreadContextScope();
    ThreadContextScope(ThreadContextScope const&) = delete;
    ThreadContextScope& operator=(ThreadContextScope const&) = delete;

private:
    ALCcontext* m_previous;
};

}  // namespace platform::audio

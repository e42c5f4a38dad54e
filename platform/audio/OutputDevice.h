// Stands in for the device's audio hardware behind OpenAL: opens the OpenAL Soft output the
// shared sound context plays through. Normally the default device (the null driver when
// ALSOFT_DRIVERS=null); a test may ask for a loopback device and render the mix itself.
// Without a sound card OpenAL Soft opens nothing and ALSA prints a page of errors on each try:
// before OpenAL starts, ALSA is asked quietly whether its default output opens, and when no
// output can, OpenAL Soft is pointed at its null output (sound plays to nowhere, in time) with
// one line saying so.
// Limits: one loopback format, 16-bit stereo; no device selection; a sound server other than
// PulseAudio (or PipeWire's stand-in for it) is only found through ALSA's default output.
#pragma once

#include <AL/alc.h>

#include <cstdint>
#include <vector>

namespace platform::audio {

// Chooses OpenAL Soft's output before its first use, once per process: nothing when
// ALSOFT_DRIVERS is set already (the player's or the tests' choice) or when an output opens;
// otherwise the null output, with one line on standard error. Called by the program at start
// and by every device opener.
void chooseOutputDriver();

// The choice above, for given answers: whether the drivers are set, a PulseAudio server is
// there, and ALSA's default output opens. True when the null output is to be used.
bool needsNullOutput(bool driversChosen, bool soundServer, bool alsaOutputOpens);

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

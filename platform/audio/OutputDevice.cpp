/*
 * Opens and closes the OpenAL output, choosing the driver once before the first device is opened.
 * In loopback mode it opens a device without hardware and remembers the latest one, which
 * renderLoopback then mixes on request. s_loopbackLock guards that pointer. ThreadContextScope
 * lets callers use a context on one thread only.
 */
#include "platform/audio/OutputDevice.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>
#include <alsa/asoundlib.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace platform::audio {

namespace {

std::atomic<bool> s_loopback{false};
std::mutex s_loopbackLock;
ALCdevice* s_lastLoopback = nullptr;

bool isLoopback(ALCdevice* device) {
    std::lock_guard<std::mutex> guard(s_loopbackLock);
    return device && device == s_lastLoopback;
}

void quietAlsa(char const*, int, char const*, int, char const*, ...) {}

// A PulseAudio server (or PipeWire's): OpenAL Soft plays through it before ALSA.
bool soundServerFound() {
    if (char const* server = std::getenv("PULSE_SERVER"); server && *server)
        return true;
    char const* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    // The server's socket in the runtime directory is taken as the sign that it is there; no
    // connection is tried.
    return runtime && *runtime &&
           ::stat((std::string(runtime) + "/pulse/native").c_str(), &info) == 0;
}

bool alsaOutputOpens() {
    snd_lib_error_set_handler(quietAlsa);
    snd_pcm_t* pcm = nullptr;
    bool const opens =
        snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) == 0;
    if (pcm)
        snd_pcm_close(pcm);
    // Null puts ALSA's default error handler back.
    snd_lib_error_set_handler(nullptr);
    return opens;
}

}  // namespace

bool needsNullOutput(bool driversChosen, bool soundServer, bool alsaOutputOpens) {
    return !driversChosen && !soundServer && !alsaOutputOpens;
}

void chooseOutputDriver() {
    static std::once_flag once;
    std::call_once(once, [] {
        char const* chosen = std::getenv("ALSOFT_DRIVERS");
        // An empty variable counts as unset. When it is set, the arguments below short-circuit and
        // nothing is probed.
        bool const driversChosen = chosen && *chosen;
        // Each answer is asked only when the ones before it leave the choice open.
        if (!needsNullOutput(driversChosen, driversChosen || soundServerFound(),
                             driversChosen || soundServerFound() || alsaOutputOpens()))
            return;
        ::setenv("ALSOFT_DRIVERS", "null", 1);
        std::fputs("skyvault: no sound output opens here; sound plays to the null output\n",
                   stderr);
    });
}

ALCdevice* openOutputDevice() {
    chooseOutputDriver();
    if (!s_loopback.load())
        return alcOpenDevice(nullptr);
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return nullptr;
    ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
    std::lock_guard<std::mutex> guard(s_loopbackLock);
    if (device)
        s_lastLoopback = device;
    return device;
}

void closeOutputDevice(ALCdevice* device) {
    if (!device)
        return;
    {
        std::lock_guard<std::mutex> guard(s_loopbackLock);
        // Forgotten before it is closed, so that renderLoopback, which holds this lock while
        // mixing, cannot reach a closed device.
        if (device == s_lastLoopback)
            s_lastLoopback = nullptr;
    }
    alcCloseDevice(device);
}

std::vector<ALCint> outputContextAttributes(ALCdevice* device, ALCint frequency) {
    std::vector<ALCint> attributes{ALC_FREQUENCY, frequency};
    // A loopback device has no hardware format to follow, so the context must name one. An
    // ordinary device at 44100 gets just ALC_FREQUENCY, 44100, 0.
    if (isLoopback(device)) {
        attributes.insert(attributes.end(),
                          {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                           ALC_SHORT_SOFT, ALC_HRTF_SOFT, ALC_FALSE});
    }
    attributes.push_back(0);
    return attributes;
}

void setLoopbackOutput(bool enabled) {
    // Affects only devices opened from now on.
    s_loopback.store(enabled);
}

bool renderLoopback(int16_t* out, int frames) {
    std::lock_guard<std::mutex> guard(s_loopbackLock);
    if (!s_lastLoopback || !out || frames <= 0)
        return false;
    alcRenderSamplesSOFT(s_lastLoopback, out, frames);
    return alcGetError(s_lastLoopback) == ALC_NO_ERROR;
}

ThreadContextScope::ThreadContextScope(ALCcontext* context) : m_previous(alcGetThreadContext()) {
    alcSetThreadContext(context);
}

ThreadContextScope::~ThreadContextScope() {
    // Scopes can nest, each restoring what it found. A null previous context returns the thread to
    // the process-wide one.
    alcSetThreadContext(m_previous);
}

}  // namespace platform::audio

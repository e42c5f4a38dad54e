#include "platform/audio/OutputDevice.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>

#include <atomic>
#include <mutex>

namespace platform::audio {

namespace {

std::atomic<bool> s_loopback{false};
std::mutex s_loopbackLock;
ALCdevice* s_lastLoopback = nullptr;

bool isLoopback(ALCdevice* device) {
    std::lock_guard<std::mutex> guard(s_loopbackLock);
    return device && device == s_lastLoopback;
}

}  // namespace

ALCdevice* openOutputDevice() {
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
        if (device == s_lastLoopback)
            s_lastLoopback = nullptr;
    }
    alcCloseDevice(device);
}

std::vector<ALCint> outputContextAttributes(ALCdevice* device, ALCint frequency) {
    std::vector<ALCint> attributes{ALC_FREQUENCY, frequency};
    if (isLoopback(device)) {
        attributes.insert(attributes.end(),
                          {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                           ALC_SHORT_SOFT, ALC_HRTF_SOFT, ALC_FALSE});
    }
    attributes.push_back(0);
    return attributes;
}

void setLoopbackOutput(bool enabled) {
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
    alcSetThreadContext(m_previous);
}

}  // namespace platform::audio

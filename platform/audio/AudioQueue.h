// Stands in for the device's output audio queues: client buffers played in order through an
// OpenAL Soft streaming source on an output device of the queues' own; a pump thread hands
// each played buffer back and reports when the queue stops running.
// Limits: 16-bit PCM, mono or stereo only; flush does nothing; an immediate stop is not reported.
#pragma once

#include "platform/audio/AudioFile.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace platform::audio {

// Result codes (the device's values).
inline constexpr int32_t kAudioQueueNoErr = 0;
inline constexpr int32_t kAudioQueueErrInvalidBuffer = -66687;
inline constexpr int32_t kAudioQueueErrBufferEmpty = -66686;
inline constexpr int32_t kAudioQueueErrDisposalPending = -66683;
inline constexpr int32_t kAudioQueueErrCannotStart = -66681;
inline constexpr int32_t kAudioQueueErrInvalidDevice = -66680;
inline constexpr int32_t kAudioQueueErrInvalidRunState = -66678;
inline constexpr int32_t kAudioQueueErrBufferEnqueuedTwice = -66666;
inline constexpr int32_t kAudioQueueErrUnsupportedFormat = static_cast<int32_t>(0x666d743f);

// One client buffer. The client writes audioData and sets audioDataByteSize before enqueueing.
struct AudioQueueBuffer {
    uint32_t audioDataBytesCapacity = 0;
    void* audioData = nullptr;
    uint32_t audioDataByteSize = 0;
    uint32_t packetDescriptionCapacity = 0;
    uint32_t packetDescriptionCount = 0;
};

class AudioQueue;

// Who a queue calls back, always on its pump thread. retain and release (both optional) are
// called on data around every call, the retain while the queue still knows the call is due,
// so a client that goes away meanwhile is kept alive for it.
struct AudioQueueClient {
    void (*output)(void* data, AudioQueue* queue, AudioQueueBuffer* buffer) = nullptr;
    void (*retain)(void* data) = nullptr;
    void (*release)(void* data) = nullptr;
    void* data = nullptr;
};

// Called after the running state changed; it reads isRunning() for the new state.
using AudioQueueIsRunningListener = void (*)(void* data, AudioQueue* queue);

class AudioQueue {
public:
    // A queue for the format with its pump thread. A queue whose output device could not be
    // opened still exists, but prime and start fail. *out is null on failure.
    static int32_t newOutput(StreamDescription const& format, AudioQueueClient const& client,
                             AudioQueue** out);
    // Stops at once and frees the queue with its buffers. Called during one of its callbacks
    // (from any thread), the queue goes when that callback returns.
    static int32_t dispose(AudioQueue* queue);

    AudioQueue(AudioQueue const&) = delete;
    AudioQueue& operator=(AudioQueue const&) = delete;

    int32_t allocateBuffer(uint32_t byteSize, uint32_t packetDescriptionCapacity,
                           AudioQueueBuffer** out);
    int32_t freeBuffer(AudioQueueBuffer* buffer);
    // A buffer already waiting in the queue is refused (kAudioQueueErrBufferEnqueuedTwice).
    int32_t enqueueBuffer(AudioQueueBuffer* buffer);

    int32_t prime();
    // Starts, or resumes after pause; the timeline restarts at 0 after a stop.
    int32_t start();
    int32_t pause();
    // At once (queued buffers are dropped, no callbacks), or after what is queued has played.
    int32_t stop(bool immediate);
    int32_t flush();

    int32_t setVolume(float volume);
    float getVolume() const;

    // Sample frames played since the queue last started; kAudioQueueErrInvalidRunState when
    // it is not running.
    int32_t getCurrentTime(double* sampleTime) const;
    bool isRunning() const;
    bool isPaused() const;
    // Frames of every buffer played to its end since the queue was made (diagnostics).
    uint64_t framesPlayed() const;
    // Passes the pump thread has made, each ending at its wait (diagnostics: two more passes
    // than before a change prove the pump has run a whole pass since).
    uint64_t pumpPasses() const;
    // Pump threads of every queue still running; a queue disposed from its own callback
    // ends its thread after the callback returns.
    static int runningPumps();

    int32_t addIsRunningListener(AudioQueueIsRunningListener listener, void* data);
    int32_t removeIsRunningListener(AudioQueueIsRunningListener listener, void* data);

private:
    struct Slot;

    AudioQueue(StreamDescription const& format, AudioQueueClient const& client);
    ~AudioQueue();

    void pumpLoop();
    Slot* findSlot(AudioQueueBuffer const* buffer) const;
    void collectPlayed();
    void resumeSourceIfStarved();
    void deliverReturned(std::unique_lock<std::mutex>& lock);
    void deliverRunningChanges(std::unique_lock<std::mutex>& lock);
    void destroySlot(Slot* slot);
    void releaseResources();

    StreamDescription m_format;
    AudioQueueClient m_client;
    int m_alFormat = 0;
    void* m_context = nullptr;  // ALCcontext of the queues' device; null without one
    unsigned int m_source = 0;

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::vector<std::unique_ptr<Slot>> m_slots;
    std::deque<Slot*> m_queued;    // in the source's queue, in play order
    std::deque<Slot*> m_returned;  // played, waiting for their output callback
    std::vector<std::pair<AudioQueueIsRunningListener, void*>> m_listeners;
    int m_runningChangesDue = 0;
    bool m_running = false;
    bool m_paused = false;
    bool m_stopPending = false;
    bool m_disposing = false;
    bool m_deleteWhenIdle = false;
    bool m_inCallback = false;
    Slot* m_callbackSlot = nullptr;
    uint64_t m_framesSinceStart = 0;
    uint64_t m_framesPlayedTotal = 0;
    uint64_t m_pumpPasses = 0;
    float m_volume = 1.0f;
    std::thread m_pump;
};

}  // namespace platform::audio

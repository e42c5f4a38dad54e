/*
 * Plays client buffers in order through one OpenAL source per queue; the queues share a counted
 * device and context. A buffer goes from enqueueBuffer into m_queued, through collectPlayed into
 * m_returned once the source has finished it, and back to the client through the output callback
 * on the pump thread. Client calls and the pump share the queue's state under m_lock, which is
 * released around callbacks so that they can call the queue again. Disposal ends the pump's loop
 * before the source, the buffers and the device are let go.
 */
#include "platform/audio/AudioQueue.h"

#include "platform/audio/OutputDevice.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>

namespace platform::audio {

namespace {

// The pump's polling period: far below the length of any buffer the players queue.
constexpr auto kPumpPeriod = std::chrono::milliseconds(5);

// Pump threads still running, and whether the process is exiting.
std::atomic<int> s_runningPumps{0};
std::atomic<bool> s_exiting{false};

// Runs after the static destructors (which close the players and dispose their queues) and
// before OpenAL Soft shuts itself down: a pump finishing its last callback, or one of a queue
// nobody disposed, must not be inside OpenAL when the library goes. The wait is bounded.
__attribute__((destructor)) void stopPumpsAtExit() {
    s_exiting.store(true);
    // 2000 sleeps of 1 ms bound the wait at roughly two seconds, while an idle pump sees the flag
    // within one 5 ms period.
    for (int i = 0; i < 2000 && s_runningPumps.load() > 0; ++i)
        ::usleep(1000);
}

// One output device and context serve every queue, apart from the shared sound context,
// which the media manager destroys while a movie plays.
std::mutex s_deviceLock;
ALCdevice* s_device = nullptr;
ALCcontext* s_context = nullptr;
int s_deviceUsers = 0;

// Counts a user only on success: after a failure the count is still 0, so the next queue tries to
// open the device again. A null result means a queue without output.
ALCcontext* acquireDevice() {
    std::lock_guard<std::mutex> guard(s_deviceLock);
    if (s_deviceUsers == 0) {
        s_device = openOutputDevice();
        s_context =
            s_device ? alcCreateContext(s_device, outputContextAttributes(s_device, 44100).data())
                     : nullptr;
        if (!s_context) {
            if (s_device)
                closeOutputDevice(s_device);
            s_device = nullptr;
            return nullptr;
        }
    }
    ++s_deviceUsers;
    return s_context;
}

void releaseDevice() {
    std::lock_guard<std::mutex> guard(s_deviceLock);
    // With two queues the count goes 2, 1, 0, and only the last release gets past here. The
    // context goes first because OpenAL will not close a device that still has one.
    if (--s_deviceUsers > 0)
        return;
    alcDestroyContext(s_context);
    closeOutputDevice(s_device);
    s_context = nullptr;
    s_device = nullptr;
}

}  // namespace

// The client holds a pointer to the buffer member, and findSlot maps it back to its Slot. Slots
// live on the heap, so that pointer stays valid while m_slots grows. enqueued is true exactly
// while the slot is in m_queued.
struct AudioQueue::Slot {
    AudioQueueBuffer buffer;
    std::unique_ptr<unsigned char[]> storage;
    ALuint name = 0;
    uint32_t frames = 0;
    bool enqueued = false;
    bool freePending = false;
};

int32_t AudioQueue::newOutput(StreamDescription const& format, AudioQueueClient const& client,
                              AudioQueue** out) {
    if (!out)
        return kAudioQueueErrInvalidBuffer;
    *out = nullptr;
    // Stereo must have 4 bytes per frame and mono 2, so enqueueBuffer can divide by bytesPerFrame
    // without meeting zero. A NaN sample rate fails both comparisons and is refused.
    bool const supported = format.formatId == kFormatLinearPCM && format.bitsPerChannel == 16 &&
                           (format.channelsPerFrame == 1 || format.channelsPerFrame == 2) &&
                           format.bytesPerFrame == 2 * format.channelsPerFrame &&
                           format.sampleRate >= 1.0 && format.sampleRate <= 768000.0;
    if (!supported)
        return kAudioQueueErrUnsupportedFormat;
    *out = new AudioQueue(format, client);
    return kAudioQueueNoErr;
}

AudioQueue::AudioQueue(StreamDescription const& format, AudioQueueClient const& client)
    : m_format(format),
      m_client(client),
      m_alFormat(format.channelsPerFrame == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16) {
    m_context = acquireDevice();
    if (m_context) {
        ThreadContextScope scope(static_cast<ALCcontext*>(m_context));
        // Clears any earlier error, so that the check below reports on alGenSources alone. A
        // source of 0 marks a queue that cannot play.
        alGetError();
        alGenSources(1, &m_source);
        if (alGetError() != AL_NO_ERROR)
            m_source = 0;
    }
    // Counted before the thread exists, so that stopPumpsAtExit also waits for a pump that has not
    // been scheduled yet.
    s_runningPumps.fetch_add(1);
    m_pump = std::thread([this] {
        pumpLoop();
        s_runningPumps.fetch_sub(1);
    });
}

AudioQueue::~AudioQueue() = default;

// Takes one of two ways, chosen under the lock. With no callback running, the caller joins the
// pump and deletes the queue itself; during a callback, the pump is left to delete it in pumpLoop,
// since a callback joining its own thread would never return.
int32_t AudioQueue::dispose(AudioQueue* queue) {
    if (!queue)
        return kAudioQueueErrInvalidBuffer;
    std::unique_lock<std::mutex> lock(queue->m_lock);
    if (queue->m_disposing)
        return kAudioQueueErrDisposalPending;
    queue->m_disposing = true;
    if (queue->m_inCallback) {
        // The pump is inside a callback, maybe the very one calling us: it finishes the
        // disposal once the callback returns.
        queue->m_deleteWhenIdle = true;
        queue->m_pump.detach();
        return kAudioQueueNoErr;
    }
    // The pump needs m_lock to come back from its wait, so joining with the lock held would hang.
    lock.unlock();
    queue->m_wake.notify_all();
    queue->m_pump.join();
    queue->releaseResources();
    delete queue;
    return kAudioQueueNoErr;
}

// Runs once the pump has left its loop, on the disposing thread or on the pump itself. The source
// is stopped and emptied first because OpenAL refuses to delete a buffer that is still attached.
// The context scope closes before releaseDevice, which may destroy that context.
void AudioQueue::releaseResources() {
    if (m_context) {
        ThreadContextScope scope(static_cast<ALCcontext*>(m_context));
        if (m_source) {
            alSourceStop(m_source);
            alSourcei(m_source, AL_BUFFER, 0);
            alDeleteSources(1, &m_source);
        }
        for (auto const& slot : m_slots) {
            if (slot->name)
                alDeleteBuffers(1, &slot->name);
        }
    }
    m_slots.clear();
    if (m_context)
        releaseDevice();
    m_context = nullptr;
}

// Only compares addresses and never reads through the client's pointer, so an unknown or null one
// just gives null. A slot with freePending no longer counts as the client's. The lock must be
// held.
AudioQueue::Slot* AudioQueue::findSlot(AudioQueueBuffer const* buffer) const {
    for (auto const& slot : m_slots) {
        if (&slot->buffer == buffer && !slot->freePending)
            return slot.get();
    }
    return nullptr;
}

int32_t AudioQueue::allocateBuffer(uint32_t byteSize, uint32_t packetDescriptionCapacity,
                                   AudioQueueBuffer** out) {
    if (!out)
        return kAudioQueueErrInvalidBuffer;
    *out = nullptr;
    if (byteSize == 0)
        return kAudioQueueErrBufferEmpty;
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_disposing)
        return kAudioQueueErrDisposalPending;
    auto slot = std::make_unique<Slot>();
    slot->storage = std::make_unique<unsigned char[]>(byteSize);
    slot->buffer.audioData = slot->storage.get();
    slot->buffer.audioDataBytesCapacity = byteSize;
    slot->buffer.packetDescriptionCapacity = packetDescriptionCapacity;
    if (m_context) {
        ThreadContextScope scope(static_cast<ALCcontext*>(m_context));
        alGetError();
        alGenBuffers(1, &slot->name);
        // The buffer is handed out even without an OpenAL name; enqueueBuffer then refuses it with
        // kAudioQueueErrInvalidDevice.
        if (alGetError() != AL_NO_ERROR)
            slot->name = 0;
    }
    *out = &slot->buffer;
    m_slots.push_back(std::move(slot));
    return kAudioQueueNoErr;
}

// Frees the slot with its storage, so slot dangles afterwards. The caller holds the lock and has
// made sure that neither m_queued nor m_returned still points to it.
void AudioQueue::destroySlot(Slot* slot) {
    if (slot->name && m_context) {
        ThreadContextScope scope(static_cast<ALCcontext*>(m_context));
        alDeleteBuffers(1, &slot->name);
    }
    auto const it = std::find_if(m_slots.begin(), m_slots.end(),
                                 [slot](auto const& owned) { return owned.get() == slot; });
    if (it != m_slots.end())
        m_slots.erase(it);
}

int32_t AudioQueue::freeBuffer(AudioQueueBuffer* buffer) {
    std::lock_guard<std::mutex> guard(m_lock);
    Slot* slot = findSlot(buffer);
    if (!slot || slot->enqueued)
        return kAudioQueueErrInvalidBuffer;
    // Played but not yet called back: without this, deliverReturned would later hand out a freed
    // slot.
    m_returned.erase(std::remove(m_returned.begin(), m_returned.end(), slot), m_returned.end());
    if (slot == m_callbackSlot) {
        // Its callback is running: the pump frees it afterwards.
        slot->freePending = true;
        return kAudioQueueNoErr;
    }
    destroySlot(slot);
    return kAudioQueueNoErr;
}

// Moves the buffers the source has played to the returned list. Lock held, context current.
void AudioQueue::collectPlayed() {
    if (!m_source)
        return;
    ALint processed = 0;
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    // OpenAL unqueues from the head, which is also the front of m_queued, so both lists shrink
    // together. With three buffers queued and two processed, two move on and the third stays.
    for (ALint i = 0; i < processed && !m_queued.empty(); ++i) {
        ALuint name = 0;
        alSourceUnqueueBuffers(m_source, 1, &name);
        Slot* slot = m_queued.front();
        m_queued.pop_front();
        slot->enqueued = false;
        m_framesSinceStart += slot->frames;
        m_framesPlayedTotal += slot->frames;
        m_returned.push_back(slot);
    }
}

// A source that ran dry stops by itself: play again once there is something queued.
void AudioQueue::resumeSourceIfStarved() {
    // Call it after collectPlayed: alSourcePlay starts a stopped source at the head of its queue,
    // so finished buffers left there would be heard again.
    if (!m_source || !m_running || m_paused || m_queued.empty())
        return;
    ALint state = AL_INITIAL;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING)
        alSourcePlay(m_source);
}

int32_t AudioQueue::enqueueBuffer(AudioQueueBuffer* buffer) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_disposing)
        return kAudioQueueErrDisposalPending;
    Slot* slot = findSlot(buffer);
    if (!slot)
        return kAudioQueueErrInvalidBuffer;
    if (slot->enqueued)
        return kAudioQueueErrBufferEnqueuedTwice;
    // A size beyond the capacity is cut to it, and a partial last frame is dropped: 4097 bytes of
    // stereo give 1024 frames, 3 bytes give none and are refused as empty.
    uint32_t const bytes = std::min(buffer->audioDataByteSize, buffer->audioDataBytesCapacity);
    uint32_t const frames = bytes / m_format.bytesPerFrame;
    if (frames == 0)
        return kAudioQueueErrBufferEmpty;
    if (!m_source || !slot->name)
        return kAudioQueueErrInvalidDevice;

    ThreadContextScope scope(static_cast<ALCcontext*>(m_context));
    // Played but not yet called back: the client has it in hand again, so no callback.
    m_returned.erase(std::remove(m_returned.begin(), m_returned.end(), slot), m_returned.end());
    // Whatever the source has finished must leave its queue before it plays again, or a
    // stopped source would replay it.
    collectPlayed();
    alGetError();
    alBufferData(slot->name, m_alFormat, buffer->audioData,
                 static_cast<ALsizei>(frames * m_format.bytesPerFrame),
                 static_cast<ALsizei>(m_format.sampleRate));
    alSourceQueueBuffers(m_source, 1, &slot->name);
    // On failure the slot was never marked enqueued, so it stays with the client, who may enqueue
    // or free it again.
    if (alGetError() != AL_NO_ERROR)
        return kAudioQueueErrInvalidDevice;
    slot->enqueued = true;
    slot->frames = frames;
    m_queued.push_back(slot);
    resumeSourceIfStarved();
    m_wake.notify_all();
    return kAudioQueueNoErr;
}

int32_t AudioQueue::prime() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_disposing)
        return kAudioQueueErrDisposalPending;
    return m_source ? kAudioQueueNoErr : kAudioQueueErrInvalidDevice;
}

int32_t AudioQueue::start() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_disposing)
        return kAudioQueueErrDisposalPending;
    if (!m_source)
        return kAudioQueueErrCannotStart;
    ThreadContextScope scope(static_cast<ALCcontext*>(m_context));
    // Only a real change from stopped to running resets the timeline and owes the listeners a
    // call; resuming from pause does neither.
    if (!m_running) {
        m_running = true;
        m_framesSinceStart = 0;
        ++m_runningChangesDue;
    }
    // Starting again cancels a stop that was still waiting for the queue to drain.
    m_stopPending = false;
    // A paused source goes on from where it halted. With nothing queued it is left alone, and the
    // next enqueueBuffer sets it playing.
    if (m_paused) {
        m_paused = false;
        if (!m_queued.empty())
            alSourcePlay(m_source);
    } else {
        collectPlayed();
        resumeSourceIfStarved();
    }
    alSourcef(m_source, AL_GAIN, m_volume);
    m_wake.notify_all();
    return kAudioQueueNoErr;
}

int32_t AudioQueue::pause() {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_disposing)
        return kAudioQueueErrDisposalPending;
    if (!m_running || m_paused)
        return kAudioQueueNoErr;
    // While this is set the pump neither collects nor restarts the source, though buffers already
    // in m_returned are still delivered.
    m_paused = true;
    if (m_source) {
        ThreadContextScope scope(static_cast<ALCcontext*>(m_context));
        alSourcePause(m_source);
    }
    return kAudioQueueNoErr;
}

int32_t AudioQueue::stop(bool immediate) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!immediate) {
        if (!m_running)
            return kAudioQueueNoErr;
        // Only a request: pumpLoop completes it once the queued buffers have played and been
        // handed back.
        m_stopPending = true;
        m_wake.notify_all();
        return kAudioQueueNoErr;
    }
    m_running = false;
    m_paused = false;
    m_stopPending = false;
    if (m_source) {
        ThreadContextScope scope(static_cast<ALCcontext*>(m_context));
        alSourceStop(m_source);
        // Detaches the whole queue from the stopped source at once, so the OpenAL buffers can be
        // filled again.
        alSourcei(m_source, AL_BUFFER, 0);
    }
    for (Slot* slot : m_queued)
        slot->enqueued = false;
    m_queued.clear();
    // Buffers that had played but were still waiting for their callback are dropped as well; the
    // client may enqueue them all again.
    m_returned.clear();
    return kAudioQueueNoErr;
}

int32_t AudioQueue::flush() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_disposing ? kAudioQueueErrDisposalPending : kAudioQueueNoErr;
}

int32_t AudioQueue::setVolume(float volume) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_volume = volume;
    if (m_source) {
        ThreadContextScope scope(static_cast<ALCcontext*>(m_context));
        alSourcef(m_source, AL_GAIN, volume);
    }
    return kAudioQueueNoErr;
}

float AudioQueue::getVolume() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_volume;
}

int32_t AudioQueue::getCurrentTime(double* sampleTime) const {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_running)
        return kAudioQueueErrInvalidRunState;
    // The source's offset counts from the head of its present queue, and collected buffers have
    // left that queue, so nothing is counted twice. After one collected buffer of 1024 frames, an
    // offset of 1500 gives 2524.
    double frames = static_cast<double>(m_framesSinceStart);
    if (m_source) {
        ThreadContextScope scope(static_cast<ALCcontext*>(m_context));
        ALint state = AL_INITIAL;
        alGetSourcei(m_source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING || state == AL_PAUSED) {
            ALint offset = 0;
            alGetSourcei(m_source, AL_SAMPLE_OFFSET, &offset);
            frames += std::max(offset, 0);
        } else if (state == AL_STOPPED) {
            // Ran dry: everything still queued has been played.
            for (Slot const* slot : m_queued)
                frames += slot->frames;
        }
    }
    if (sampleTime)
        *sampleTime = frames;
    return kAudioQueueNoErr;
}

bool AudioQueue::isRunning() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_running;
}

bool AudioQueue::isPaused() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_paused;
}

uint64_t AudioQueue::framesPlayed() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_framesPlayedTotal;
}

uint64_t AudioQueue::pumpPasses() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_pumpPasses;
}

int AudioQueue::runningPumps() {
    return s_runningPumps.load();
}

int32_t AudioQueue::addIsRunningListener(AudioQueueIsRunningListener listener, void* data) {
    if (!listener)
        return kAudioQueueErrInvalidBuffer;
    std::lock_guard<std::mutex> guard(m_lock);
    // The same pair may be added twice; it is then called twice, and each removal takes out one
    // entry.
    m_listeners.emplace_back(listener, data);
    return kAudioQueueNoErr;
}

int32_t AudioQueue::removeIsRunningListener(AudioQueueIsRunningListener listener, void* data) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto const it =
        std::find(m_listeners.begin(), m_listeners.end(), std::make_pair(listener, data));
    if (it == m_listeners.end())
        return kAudioQueueErrInvalidBuffer;
    m_listeners.erase(it);
    return kAudioQueueNoErr;
}

// Hands each played buffer back, one at a time, with the lock released during the call.
void AudioQueue::deliverReturned(std::unique_lock<std::mutex>& lock) {
    while (!m_disposing && !m_returned.empty()) {
        Slot* slot = m_returned.front();
        m_returned.pop_front();
        if (!m_client.output)
            continue;
        // Makes dispose leave the deletion to the pump, and m_callbackSlot makes freeBuffer
        // postpone its work, so this queue and slot outlive the call.
        m_inCallback = true;
        m_callbackSlot = slot;
        if (m_client.retain)
            m_client.retain(m_client.data);
        // m_lock is not recursive: a callback that enqueues its buffer again would deadlock if it
        // were still held.
        lock.unlock();
        m_client.output(m_client.data, this, &slot->buffer);
        if (m_client.release)
            m_client.release(m_client.data);
        lock.lock();
        m_inCallback = false;
        m_callbackSlot = nullptr;
        if (slot->freePending)
            destroySlot(slot);
    }
}

// Runs one round of listener calls for each change due. A round works on a copy of the list, so
// listeners can be added or removed during it, and each one's data is retained before the lock is
// released.
void AudioQueue::deliverRunningChanges(std::unique_lock<std::mutex>& lock) {
    while (!m_disposing && m_runningChangesDue > 0) {
        --m_runningChangesDue;
        auto const listeners = m_listeners;
        m_inCallback = true;
        for (auto const& [listener, data] : listeners) {
            if (m_client.retain)
                m_client.retain(data);
        }
        lock.unlock();
        for (auto const& [listener, data] : listeners) {
            listener(data, this);
            if (m_client.release)
                m_client.release(data);
        }
        lock.lock();
        m_inCallback = false;
    }
}

void AudioQueue::pumpLoop() {
    // Stays current for the pump's whole life, so the loop's direct OpenAL calls need no
    // ThreadContextScope.
    if (m_context)
        alcSetThreadContext(static_cast<ALCcontext*>(m_context));
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_disposing && !s_exiting.load()) {
        if (m_running && !m_paused) {
            collectPlayed();
            resumeSourceIfStarved();
        }
        deliverReturned(lock);
        // Tested after the callbacks, because a callback that enqueues another buffer keeps the
        // queue running until that one has played too.
        if (m_running && m_stopPending && m_queued.empty() && m_returned.empty()) {
            m_running = false;
            m_stopPending = false;
            if (m_source)
                alSourceStop(m_source);
            ++m_runningChangesDue;
        }
        deliverRunningChanges(lock);
        if (m_disposing)
            break;
        ++m_pumpPasses;
        // The lock is free during the wait. enqueueBuffer, start, a deferred stop and dispose can
        // end it early; finished buffers are found by polling.
        m_wake.wait_for(lock, kPumpPeriod);
    }
    // Read under the lock, which is released before the queue, and the mutex in it, may be
    // deleted.
    bool const deleteHere = m_deleteWhenIdle;
    lock.unlock();
    // The context may be destroyed below: it must not stay current here.
    alcSetThreadContext(nullptr);
    // dispose has already detached this thread. After the deletion no member may be touched; the
    // thread's last step changes only the static counter.
    if (deleteHere) {
        releaseResources();
        delete this;
    }
}

}  // namespace platform::audio

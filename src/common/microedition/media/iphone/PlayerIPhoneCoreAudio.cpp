/*
 * Streams a sound file through a platform audio queue. realize makes the queue from the file's
 * format, prefetch allocates the buffers, and start fills them, primes the queue and sets it
 * running; from then on the queue's callback refills each returned buffer from m_currentPacket.
 * Calls from outside and the queue's thread meet in m_fillLock, which guards the file and the
 * buffer array, while the audio lock keeps the queue from being disposed during a call on it.
 * deallocate undoes prefetch, and close gives up the queue, the file and the player's count on
 * itself.
 */
#include "microedition/media/iphone/PlayerIPhoneCoreAudio.h"

#include "microedition/Long.h"
#include "microedition/Thread.h"
#include "microedition/media/iphone/AudioLock.h"
#include "platform/audio/AudioSession.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace midp {

using platform::audio::AudioQueue;
using platform::audio::AudioQueueBuffer;
using platform::audio::StreamDescription;

namespace {

constexpr uint32_t kMaxBufferBytes = 131072;
constexpr uint32_t kMinBufferBytes = 16;
constexpr double kBufferSeconds = 5.0;

// Shared by all players and read afresh before each sleep in startActual, so a change takes effect
// even during a start.
std::atomic<long> s_fillPauseMs{250};

}  // namespace

// ---- Packet arithmetic

uint32_t PlayerIPhoneCoreAudio::packetsForTime(StreamDescription const& format, double seconds) {
    // A format without a fixed number of frames per packet has no packet rate, and the division
    // below needs a non-zero divisor.
    if (format.framesPerPacket == 0)
        return 0;
    // 44100 Hz at 1024 frames per packet over 5 seconds gives 215.33, cut to 215 whole packets.
    // The test that follows is a negated comparison so that NaN, which fails every comparison,
    // also ends as 0.
    double const packets = format.sampleRate / format.framesPerPacket * seconds;
    // Out-of-range times (negative, or a rate never read) would not convert.
    if (!(packets > 0.0))
        return 0;
    // Converting a double beyond the integer's range is undefined in C++, so huge times saturate.
    if (packets >= static_cast<double>(std::numeric_limits<uint32_t>::max())) {
        return std::numeric_limits<uint32_t>::max();
    }
    return static_cast<uint32_t>(packets);
}

// Turns a stretch of time into a buffer size, then derives the packet count from the size after
// clamping. At 44100 Hz with 4-byte packets of one frame, 5 seconds need 882000 bytes; that is cut
// to 131072, which holds 32768 packets or about 0.74 seconds.
PlayerIPhoneCoreAudio::ReadSize PlayerIPhoneCoreAudio::readSizeFor(StreamDescription const& format,
                                                                   uint32_t maxPacketSize,
                                                                   double seconds) {
    // 64 bits, because a saturated packet count times the packet size does not fit in 32.
    uint64_t size = 0;
    if (format.framesPerPacket != 0) {
        size = static_cast<uint64_t>(packetsForTime(format, seconds)) * maxPacketSize;
    } else {
        // Without a fixed packet duration the time says nothing about bytes, so the buffer takes
        // the full limit, or one whole packet where that is larger. The second half of the next
        // test lets such a packet through uncut.
        size = std::max<uint64_t>(maxPacketSize, kMaxBufferBytes);
    }
    if (size > kMaxBufferBytes && size > maxPacketSize) {
        size = kMaxBufferBytes;
    } else if (size < kMinBufferBytes) {
        // A time shorter than one packet gives size 0; with 4-byte packets the minimum then still
        // makes room for 4 of them.
        size = kMinBufferBytes;
    }
    // A packet size of 0 has no whole number of packets to a buffer.
    uint32_t const packets = maxPacketSize == 0 ? 0 : static_cast<uint32_t>(size / maxPacketSize);
    return {static_cast<uint32_t>(std::min<uint64_t>(size, std::numeric_limits<uint32_t>::max())),
            packets};
}

void PlayerIPhoneCoreAudio::setFillPauseForTesting(long milliseconds) {
    s_fillPauseMs.store(std::max(milliseconds, 0L));
}

// ---- Construction

PlayerIPhoneCoreAudio::PlayerIPhoneCoreAudio(std::unique_ptr<platform::audio::AudioFile> file)
    : m_file(std::move(file)), m_buffers(new AudioQueueBuffer*[kBufferCount]()) {}

// After a successful prefetch the player holds a count on itself, so dropping the last outside
// reference does not lead here: close has to be called first. The call here then returns at once
// on the CLOSED state.
PlayerIPhoneCoreAudio::~PlayerIPhoneCoreAudio() {
    close();
}

Class* PlayerIPhoneCoreAudio::getClass() const {
    return new PlayerIPhoneCoreAudioClass();
}

Control* PlayerIPhoneCoreAudio::getControl(String* type) const {
    ReferenceCountedHardReference hold(type);
    if (type && type->equals("VolumeControl"))
        return getVolumeControl();
    return nullptr;
}

// The player is its own control, so the pointer is good only as long as the player lives.
VolumeControl* PlayerIPhoneCoreAudio::getVolumeControl() const {
    return const_cast<PlayerIPhoneCoreAudio*>(this);
}

// ---- Queue callbacks, on the queue's thread. The queue holds a count on the player
// around each call (retainPlayer / releasePlayer), so the player outlives the call.

void PlayerIPhoneCoreAudio::retainPlayer(void* data) {
    INCREF(static_cast<PlayerIPhoneCoreAudio*>(data));
}

void PlayerIPhoneCoreAudio::releasePlayer(void* data) {
    DECREF(static_cast<PlayerIPhoneCoreAudio*>(data));
}

// A buffer that returns while the player is not STARTED is not refilled and stays out of the
// queue. stop and deallocate rely on this by changing the state before they touch the queue.
void PlayerIPhoneCoreAudio::outputCallback(void* data, AudioQueue* /*queue*/,
                                           AudioQueueBuffer* buffer) {
    auto* player = static_cast<PlayerIPhoneCoreAudio*>(data);
    if (player->getState() == STARTED)
        player->fillBuffer(buffer, true);
}

void PlayerIPhoneCoreAudio::isRunningCallback(void* data, AudioQueue* queue) {
    auto* player = static_cast<PlayerIPhoneCoreAudio*>(data);
    if (player->getState() == CLOSED)
        return;
    if (!queue->isRunning()) {
        // The qualified call skips this class's own stop, which would pause a queue that has
        // already stopped and send a second STOPPED event.
        player->Player::stop();
        player->notifyListeners(PlayerListener::STOPPED, nullptr);
    } else {
        player->notifyListeners(PlayerListener::STARTED, new Long(player->getMediaTime()));
    }
}

// The end is acted on only after the fill lock is released: getMediaTime takes the audio lock,
// which must come before the fill lock, and listeners may call back into the player.
void PlayerIPhoneCoreAudio::fillBuffer(AudioQueueBuffer* buffer, bool eventsOn) {
    AudioQueue* queue = nullptr;
    bool endOfMedia = false;
    {
        std::lock_guard<std::mutex> fill(m_fillLock);
        queue = m_queue.load();
        endOfMedia = fillLocked(queue, buffer, eventsOn);
    }
    if (endOfMedia) {
        notifyListeners(PlayerListener::END_OF_MEDIA, new Long(getMediaTime()));
        queue->flush();
        // Without the immediate flag: what is queued still plays.
        queue->stop(false);
    }
}

// Reads the next packets into the buffer and queues it. With a loop count of 2 the file plays
// three times: the first two ends lower the count to 1 and 0 and rewind, the third finds 0 and
// reports the end. A negative count is never lowered and loops without end.
bool PlayerIPhoneCoreAudio::fillLocked(AudioQueue* queue, AudioQueueBuffer* buffer, bool eventsOn) {
    if (!queue || !m_file || !buffer)
        return false;
    uint32_t const packetBytes = m_file->packetSizeUpperBound();
    if (packetBytes == 0)
        return false;
    // Bounded by the buffer's own capacity as well, so a read cannot run past audioData whatever
    // m_packetsPerRead says.
    uint32_t const wanted =
        std::min(m_packetsPerRead, buffer->audioDataBytesCapacity / packetBytes);
    bool const variable = m_dataFormat.bytesPerPacket == 0 || m_dataFormat.framesPerPacket == 0;
    // At most one rewind per fill: a file that yields nothing from its start must not make
    // the fill repeat itself without end.
    bool rewound = false;
    while (true) {
        uint32_t const read =
            m_file->readPackets(m_currentPacket.load(), wanted, buffer->audioData);
        if (read > 0) {
            buffer->audioDataByteSize = read * packetBytes;
            buffer->packetDescriptionCount = variable ? read : 0;
            // The packets count as consumed only once queued: a buffer the queue still holds
            // refuses them, and they are read again at the next fill.
            if (queue->enqueueBuffer(buffer) == platform::audio::kAudioQueueNoErr)
                m_currentPacket += read;
            return false;
        }
        int const loops = getLoopCount();
        if (loops != 0 && !rewound) {
            if (loops > 0)
                setLoopCount(loops - 1);
            m_currentPacket.store(0);
            rewound = true;
            // After a rewind the count may just have reached 0; without this, a second empty read
            // in the same fill would report the end of media.
            eventsOn = false;
            continue;
        }
        return loops == 0 && eventsOn;
    }
}

// ---- States

void PlayerIPhoneCoreAudio::realize() {
    // The queue test keeps an existing queue from being overwritten and lost.
    if (getState() != UNREALIZED || m_queue.load())
        return;
    StreamDescription format;
    {
        std::lock_guard<std::mutex> fill(m_fillLock);
        if (m_file)
            m_dataFormat = m_file->decodedFormat();
        format = m_dataFormat;
    }
    // Seconds per sample frame, used by getMediaTime and getDuration. A rate of 0 leaves the
    // default of 1/44100 instead of dividing by zero.
    if (format.sampleRate > 0.0)
        m_timeScale.store(static_cast<float>(1.0 / format.sampleRate));
    platform::audio::AudioQueueClient client;
    client.output = outputCallback;
    client.retain = retainPlayer;
    client.release = releasePlayer;
    client.data = this;
    AudioQueue* queue = nullptr;
    AudioQueue::newOutput(format, client, &queue);
    // A null queue is allowed: the player still passes through its states, without sound, and the
    // other methods test for it.
    m_queue.store(queue);
    setContentType(new String("audio/x-caf"));
    stateTransition(REALIZED);
}

void PlayerIPhoneCoreAudio::prefetch() {
    Player::prefetch();
    AudioLock lock;
    // Existing buffers end the call, so a repeated prefetch does not allocate a second set.
    if (getState() != REALIZED || m_buffers[0])
        return;
    AudioQueue* queue = m_queue.load();
    if (!queue) {
        stateTransition(PREFETCHED);
        return;
    }
    ReadSize size{0, 0};
    StreamDescription format;
    {
        std::lock_guard<std::mutex> fill(m_fillLock);
        uint32_t const maxPacket = m_file ? m_file->packetSizeUpperBound() : 0;
        size = readSizeFor(m_dataFormat, maxPacket, kBufferSeconds);
        m_packetsPerRead = size.packetsPerRead;
        format = m_dataFormat;
    }
    // Packets of no size cannot be streamed: the player stays realized.
    if (size.packetsPerRead == 0)
        return;
    // The decoded stream carries no magic cookie or channel layout to hand to the queue.
    queue->addIsRunningListener(isRunningCallback, this);
    // Taken once, however many rounds of deallocate and prefetch follow, to match the single
    // DECREF in close.
    if (!m_holdsSelf) {
        m_holdsSelf = true;
        INCREF(this);
    }
    bool const variable = format.bytesPerPacket == 0 || format.framesPerPacket == 0;
    // The set is built in a local array and swapped in whole, so a thread holding the fill lock
    // sees either no buffers or all of them. The old array is freed when this method returns.
    std::unique_ptr<AudioQueueBuffer*[]> buffers(new AudioQueueBuffer*[kBufferCount]());
    for (int i = 0; i < m_bufferCount; ++i) {
        queue->allocateBuffer(size.bufferByteSize, variable ? size.packetsPerRead : 0, &buffers[i]);
    }
    {
        std::lock_guard<std::mutex> fill(m_fillLock);
        std::swap(buffers, m_buffers);
    }
    stateTransition(PREFETCHED);
}

void PlayerIPhoneCoreAudio::start() {
    Player::start();
    if (getState() == STARTED)
        return;
    // Set before the first fill, because outputCallback drops buffers that come back in any other
    // state.
    stateTransition(STARTED);
    if (!m_queue.load())
        return;
    // Keeps the player alive through the sleeps in startActual, during which another thread may
    // close it and give back its count.
    ReferenceCountedSoftReference hold(this);
    startActual();
}

// Sleeps after each of the three fills and once after priming, four pauses of 250 ms or one second
// by default. No lock is held while sleeping, so other threads can stop or close the player; for
// that reason the queue is loaded anew after each pause.
void PlayerIPhoneCoreAudio::startActual() {
    {
        std::lock_guard<std::mutex> fill(m_fillLock);
        if (!m_queue.load() || !m_buffers[0])
            return;
    }
    // The queues play on an output device of their own: no sound context to hand over.
    platform::AudioSession::shared().setActive(true, nullptr);
    for (int i = 0; i < m_bufferCount; ++i) {
        {
            // Another thread may deallocate meanwhile: the buffer is taken and filled under
            // the lock its release takes too, so it is never freed while being filled.
            std::lock_guard<std::mutex> fill(m_fillLock);
            // Events are off here: a file short enough to run out during these first fills must
            // not report its end before it has been heard.
            fillLocked(m_queue.load(), m_buffers[i], false);
        }
        Thread::sleep(s_fillPauseMs.load());
    }
    {
        AudioLock lock;
        AudioQueue* queue = m_queue.load();
        if (!queue || queue->prime() != platform::audio::kAudioQueueNoErr)
            return;
    }
    Thread::sleep(s_fillPauseMs.load());
    // Held to the end of the method, so that close cannot dispose the queue between the load and
    // the last call on it.
    AudioLock lock;
    if (AudioQueue* queue = m_queue.load()) {
        queue->start();
        queue->setVolume(static_cast<float>(m_volume.load() * 0.01));
    }
}

// Only pauses: the queue, its buffers and the read position are kept.
void PlayerIPhoneCoreAudio::stop() {
    if (getState() != STARTED)
        return;
    stateTransition(PREFETCHED);
    if (m_queue.load())
        pauseQueue();
    notifyListeners(PlayerListener::STOPPED, new Long(getMediaTime()));
}

// Acts only when the flag changes, so repeated calls with the same value do nothing. The state
// stays STARTED during such a pause, which lets a later call resume it.
void PlayerIPhoneCoreAudio::update(bool exclusive) {
    if (getState() != STARTED)
        return;
    if (m_pausedForExclusive.load() && !exclusive) {
        m_pausedForExclusive.store(false);
        startQueue();
    } else if (!m_pausedForExclusive.load() && exclusive) {
        m_pausedForExclusive.store(true);
        pauseQueue();
    }
}

void PlayerIPhoneCoreAudio::pauseQueue() {
    AudioLock lock;
    if (AudioQueue* queue = m_queue.load())
        queue->pause();
}

void PlayerIPhoneCoreAudio::startQueue() {
    AudioLock lock;
    if (AudioQueue* queue = m_queue.load())
        queue->start();
}

// Goes down one state at a time, from STARTED through PREFETCHED to REALIZED. The entries are
// swapped out under the fill lock, so a startActual still running finds null entries and fills
// nothing. The queue is stopped after that lock is released, since its callback takes the same
// lock.
void PlayerIPhoneCoreAudio::deallocate() {
    if (getState() == CLOSED)
        return;
    if (getState() == STARTED)
        stop();
    if (getState() != PREFETCHED)
        return;
    AudioLock lock;
    AudioQueue* queue = m_queue.load();
    if (!queue) {
        stateTransition(REALIZED);
        return;
    }
    std::unique_ptr<AudioQueueBuffer*[]> buffers(new AudioQueueBuffer*[kBufferCount]());
    {
        std::lock_guard<std::mutex> fill(m_fillLock);
        std::swap(buffers, m_buffers);
    }
    stateTransition(REALIZED);
    deallocateQueue(queue, std::move(buffers));
}

void PlayerIPhoneCoreAudio::deallocateQueue(AudioQueue* queue,
                                            std::unique_ptr<AudioQueueBuffer*[]> buffers) {
    // Already held by deallocate, and by close above it: the audio lock may be taken again by the
    // thread that has it.
    AudioLock lock;
    // The immediate stop comes before the freeing, so the queue is no longer playing from the
    // buffers.
    queue->stop(true);
    for (int i = 0; i < m_bufferCount; ++i) {
        if (buffers[i])
            queue->freeBuffer(buffers[i]);
    }
    queue->removeIsRunningListener(isRunningCallback, this);
}

// The order matters. Buffers go back while the queue still exists, CLOSED silences both callbacks,
// and the exchange under the fill lock waits for a running fill and gives later ones a null queue.
// Only then are the queue and the file released.
void PlayerIPhoneCoreAudio::close() {
    AudioLock lock;
    if (getState() == CLOSED)
        return;
    deallocate();
    stateTransition(CLOSED);
    AudioQueue* queue = nullptr;
    {
        std::lock_guard<std::mutex> fill(m_fillLock);
        queue = m_queue.exchange(nullptr);
    }
    if (queue) {
        notifyListeners(PlayerListener::CLOSED, nullptr);
        AudioQueue::dispose(queue);
    }
    {
        std::lock_guard<std::mutex> fill(m_fillLock);
        m_file.reset();
    }
    // Last, since it may be the count that keeps this player alive.
    if (m_holdsSelf) {
        // Cleared first, as no member may be touched once the DECREF may have destroyed the
        // player.
        m_holdsSelf = false;
        DECREF(this);
    }
}

// ---- Time and volume

long long PlayerIPhoneCoreAudio::getMediaTime() const {
    AudioLock lock;
    AudioQueue* queue = m_queue.load();
    if (!queue)
        return -1;
    double sampleTime = 0.0;
    int32_t const status = queue->getCurrentTime(&sampleTime);
    // A queue in the wrong run state has no time, reported as -1. Other errors count as sample
    // time 0 and so give the offset alone.
    if (status == platform::audio::kAudioQueueErrInvalidRunState)
        return -1;
    if (status != platform::audio::kAudioQueueNoErr)
        sampleTime = 0.0;
    // At 22050 Hz, sample time 44100 is 2 seconds, so about 2000000 microseconds are added to the
    // offset.
    auto const t = static_cast<long long>(sampleTime * m_timeScale.load() * 1000000.0);
    long long const offset = m_mediaTimeOffset.load();
    return t >= 0 ? offset + t : offset;
}

long long PlayerIPhoneCoreAudio::setMediaTime(long long microseconds) {
    AudioQueue* queue = m_queue.load();
    if (getState() == STARTED && queue)
        queue->flush();
    m_mediaTimeOffset.store(microseconds);
    {
        // A fill adds its packets to m_currentPacket after reading. Without the lock, a fill under
        // way could shift the new position by packets read at the old one. A negative time, or a
        // format without fixed packets, gives packet 0.
        std::lock_guard<std::mutex> fill(m_fillLock);
        m_currentPacket.store(
            packetsForTime(m_dataFormat, static_cast<double>(microseconds) * 1e-6));
    }
    return getMediaTime();
}

long long PlayerIPhoneCoreAudio::getDuration() const {
    long long const cached = m_duration.load();
    // -1 marks a duration not yet worked out; afterwards the stored value is returned without the
    // fill lock.
    if (cached != -1)
        return cached;
    uint64_t packets = 0;
    uint32_t framesPerPacket = 0;
    {
        std::lock_guard<std::mutex> fill(m_fillLock);
        packets = m_file ? m_file->audioDataPacketCount() : 0;
        framesPerPacket = m_dataFormat.framesPerPacket;
    }
    uint64_t const frames = static_cast<uint64_t>(framesPerPacket) * packets;
    // A float keeps about seven decimal digits, so the microseconds of a long file are
    // approximate.
    float const seconds = static_cast<float>(frames) * m_timeScale.load();
    auto const duration = static_cast<long long>(static_cast<double>(seconds) * 1000000.0);
    m_duration.store(duration);
    return duration;
}

void PlayerIPhoneCoreAudio::setVolume(int volume) {
    // Stored even without a queue, so that startActual can apply it later.
    m_volume.store(volume);
    if (AudioQueue* queue = m_queue.load())
        queue->setVolume(static_cast<float>(volume * 0.01));
    notifyListeners(PlayerListener::VOLUME_CHANGED, nullptr);
}

int PlayerIPhoneCoreAudio::getVolume() const {
    if (AudioQueue* queue = m_queue.load()) {
        // Mirrors the device's parameter read-back: truncated towards zero.
        m_volume.store(static_cast<int>(queue->getVolume() * 100.0f));
    }
    return m_volume.load();
}

}  // namespace midp

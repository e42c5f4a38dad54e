// The streamed audio player (the game's music; every sound file that is not WAVE linear PCM):
// three queue buffers filled from the file and refilled on the queue's thread as each comes
// back played; it counts loops, takes its media time from the queue and sends player events.
#pragma once

#include "microedition/media/Player.h"
#include "microedition/media/VolumeControl.h"
#include "platform/audio/AudioFile.h"
#include "platform/audio/AudioQueue.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace midp {

class PlayerIPhoneCoreAudio : public Player, public VolumeControl {
public:
    // Buffer byte size and packets per fill for a stretch of audio.
    struct ReadSize {
        uint32_t bufferByteSize;
        uint32_t packetsPerRead;
    };

    // A player on an open sound file; the player owns it.
    explicit PlayerIPhoneCoreAudio(std::unique_ptr<platform::audio::AudioFile> file);
    ~PlayerIPhoneCoreAudio() override;

    Control* getControl(String* type) const override;
    bool isExclusive() const override { return false; }
    void update(bool exclusive) override;
    Player* duplicate() override { return nullptr; }
    Class* getClass() const override;
    void close() override;
    void deallocate() override;
    long long getDuration() const override;
    long long getMediaTime() const override;
    void prefetch() override;
    void realize() override;
    long long setMediaTime(long long microseconds) override;
    // Returns once the buffers are filled and the queue started (about a second).
    void start() override;
    void stop() override;
    VolumeControl* getVolumeControl() const override;

    // Fills every buffer, primes and starts the queue.
    virtual void startActual();
    void setVolume(int volume) override;
    int getVolume() const override;

    // Whole packets for a time in seconds at the format's rate.
    static uint32_t packetsForTime(platform::audio::StreamDescription const& format,
                                   double seconds);
    // Buffers hold seconds of audio, between 16 bytes and 128 KiB.
    static ReadSize readSizeFor(platform::audio::StreamDescription const& format,
                                uint32_t maxPacketSize, double seconds);
    // The pauses of startActual after each fill and after priming (250 ms); tests shorten them.
    static void setFillPauseForTesting(long milliseconds);

    // The queue while the player has one (diagnostics).
    platform::audio::AudioQueue const* getAudioQueue() const { return m_queue.load(); }

private:
    static void outputCallback(void* data, platform::audio::AudioQueue* queue,
                               platform::audio::AudioQueueBuffer* buffer);
    static void isRunningCallback(void* data, platform::audio::AudioQueue* queue);
    static void retainPlayer(void* data);
    static void releasePlayer(void* data);

    void fillBuffer(platform::audio::AudioQueueBuffer* buffer, bool eventsOn);
    // The fill step with the fill lock held; true when "endOfMedia" is due.
    bool fillLocked(platform::audio::AudioQueue* queue, platform::audio::AudioQueueBuffer* buffer,
                    bool eventsOn);
    void pauseQueue();
    void startQueue();
    void deallocateQueue(platform::audio::AudioQueue* queue,
                         std::unique_ptr<platform::audio::AudioQueueBuffer*[]> buffers);

    static constexpr int kBufferCount = 3;

    // The file, the data format, the fill size and the buffer entries are shared by the
    // caller's threads and the queue's thread: the fill lock serialises them. Taken after
    // the audio lock, never before it.
    mutable std::mutex m_fillLock;
    std::unique_ptr<platform::audio::AudioFile> m_file;
    platform::audio::StreamDescription m_dataFormat;
    uint32_t m_packetsPerRead = 0;
    std::unique_ptr<platform::audio::AudioQueueBuffer*[]> m_buffers;

    std::atomic<platform::audio::AudioQueue*> m_queue{nullptr};
    int m_bufferCount = kBufferCount;
    std::atomic<int64_t> m_currentPacket{0};
    std::atomic<float> m_timeScale{1.0f / 44100.0f};
    mutable std::atomic<long long> m_duration{-1};
    std::atomic<bool> m_pausedForExclusive{false};
    // 64 bits: microseconds in 32 bits wrap after 35.8 minutes.
    std::atomic<long long> m_mediaTimeOffset{0};
    mutable std::atomic<int> m_volume{100};
    // The count prefetch takes on the player (under the audio lock), given back by close.
    bool m_holdsSelf = false;
};

MIDP_CLASS_COMPANION(PlayerIPhoneCoreAudioClass,
                     "javax.microedition.media.iphone.PlayerIPhoneCoreAudio");

}  // namespace midp

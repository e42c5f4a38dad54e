/*
 * Plays generated samples through AudioQueue and checks the order in which buffers come back, the
 * run state, the clock, the error codes and the teardown. A test makes a queue, fills and enqueues
 * buffers and starts it; the queue then calls into a Recorder, which notes the event under its
 * mutex and wakes the waiting test. The queue holds only a bare pointer to the Recorder, so the
 * Recorder has to outlive it.
 */
#include "platform/audio/AudioQueue.h"

#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using platform::audio::AudioQueue;
using platform::audio::AudioQueueBuffer;
using platform::audio::AudioQueueClient;
using platform::audio::kAudioQueueErrBufferEmpty;
using platform::audio::kAudioQueueErrBufferEnqueuedTwice;
using platform::audio::kAudioQueueErrInvalidBuffer;
using platform::audio::kAudioQueueErrInvalidRunState;
using platform::audio::kAudioQueueErrUnsupportedFormat;
using platform::audio::kAudioQueueNoErr;
using platform::audio::kFormatLinearPCM;
using platform::audio::kFormatVorbis;
using platform::audio::StreamDescription;
using testsupport::eventually;

namespace {

// Describes interleaved 16-bit PCM, with the sizes derived from the channel count: 2 channels give
// 4 bytes a frame and, at one frame a packet, 4 bytes a packet. The count is not checked, so a
// test can ask for a layout the queue must refuse.
StreamDescription pcm16(int channels, double rate = 22050.0) {
    StreamDescription format;
    format.sampleRate = rate;
    format.formatId = kFormatLinearPCM;
    format.bitsPerChannel = 16;
    format.channelsPerFrame = static_cast<uint32_t>(channels);
    format.bytesPerFrame = 2u * static_cast<uint32_t>(channels);
    format.bytesPerPacket = format.bytesPerFrame;
    format.framesPerPacket = 1;
    return format;
}

// Records what the queue hands back, and can refill or dispose from the callback.
struct Recorder {
    // Guards returned and runningSeen, which the callbacks write while a test waits on them.
    std::mutex lock;
    std::condition_variable changed;
    std::vector<AudioQueueBuffer*> returned;
    std::vector<bool> runningSeen;
    // Set this before the queue starts, as output reads it without the lock.
    bool disposeInCallback = false;

    static void output(void* data, AudioQueue* queue, AudioQueueBuffer* buffer) {
        auto* self = static_cast<Recorder*>(data);
        // Disposal comes before the buffer is noted, so a test that sees the buffer knows dispose
        // has been called. From here on the queue is not touched, and the buffer is kept only as
        // an address to compare.
        if (self->disposeInCallback)
            AudioQueue::dispose(queue);
        std::lock_guard<std::mutex> guard(self->lock);
        self->returned.push_back(buffer);
        self->changed.notify_all();
    }
    static void running(void* data, AudioQueue* queue) {
        auto* self = static_cast<Recorder*>(data);
        // Asked before the lock is taken: neither callback holds the Recorder's lock while it
        // calls into the queue, so the two cannot wait for each other's locks.
        bool const value = queue->isRunning();
        std::lock_guard<std::mutex> guard(self->lock);
        self->runningSeen.push_back(value);
        self->changed.notify_all();
    }
    // Waits up to ten seconds and returns false if pred still fails then. pred runs with the lock
    // held, so it may read the vectors but must not lock again. It is also tried before the first
    // wait, so an event that came earlier is not missed.
    template <typename Pred>
    bool waitUntil(Pred pred) {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(10), pred);
    }
};

// A generous bound for what the pump thread does.
constexpr auto PUMP_WAIT = std::chrono::seconds(10);

AudioQueueClient clientFor(Recorder& recorder) {
    AudioQueueClient client;
    client.output = Recorder::output;
    client.data = &recorder;
    return client;
}

// Allocates a buffer from the queue and fills it completely with a ramp that runs from 0 to 199
// and starts over. 1100 stereo frames take 1100 * 2 * 2 = 4400 bytes and hold 2200 samples.
AudioQueueBuffer* filledBuffer(AudioQueue* queue, uint32_t frames, int channels) {
    AudioQueueBuffer* buffer = nullptr;
    EXPECT_EQ(queue->allocateBuffer(frames * 2 * channels, 0, &buffer), kAudioQueueNoErr);
    auto* samples = static_cast<int16_t*>(buffer->audioData);
    for (uint32_t i = 0; i < frames * channels; ++i)
        samples[i] = static_cast<int16_t>(i % 200);
    // enqueueBuffer goes by this size, so it has to be set before the buffer is queued.
    buffer->audioDataByteSize = frames * 2 * channels;
    return buffer;
}

TEST(AudioQueue, PlaysBuffersInOrderAndHandsEachBack) {
    Recorder recorder;
    AudioQueue* queue = nullptr;
    ASSERT_EQ(AudioQueue::newOutput(pcm16(2), clientFor(recorder), &queue), kAudioQueueNoErr);
    AudioQueueBuffer* first = filledBuffer(queue, 1100, 2);  // 50 ms each
    AudioQueueBuffer* second = filledBuffer(queue, 1100, 2);
    ASSERT_EQ(queue->enqueueBuffer(first), kAudioQueueNoErr);
    ASSERT_EQ(queue->enqueueBuffer(second), kAudioQueueNoErr);
    // Priming is optional: this is the one test that does it, and the others start directly.
    EXPECT_EQ(queue->prime(), kAudioQueueNoErr);
    ASSERT_EQ(queue->start(), kAudioQueueNoErr);

    ASSERT_TRUE(recorder.waitUntil([&] { return recorder.returned.size() == 2; }));
    // Read without the lock: both buffers are back and none is queued again, so no further output
    // call can change the vector.
    EXPECT_EQ(recorder.returned[0], first);
    EXPECT_EQ(recorder.returned[1], second);
    // Two buffers of 1100 frames, all counted by the time the second one is handed back.
    EXPECT_EQ(queue->framesPlayed(), 2200u);
    EXPECT_EQ(AudioQueue::dispose(queue), kAudioQueueNoErr);
}

TEST(AudioQueue, StopWithoutImmediatePlaysOutThenReportsNotRunning) {
    Recorder recorder;
    AudioQueue* queue = nullptr;
    ASSERT_EQ(AudioQueue::newOutput(pcm16(1), clientFor(recorder), &queue), kAudioQueueNoErr);
    // Added before start, so that the change to running is reported as well.
    queue->addIsRunningListener(Recorder::running, &recorder);
    double sampleTime = 0;
    // The clock can be read only while the queue runs: it is refused here before the start and
    // again below after the end.
    EXPECT_EQ(queue->getCurrentTime(&sampleTime), kAudioQueueErrInvalidRunState);

    // 2205 frames at 22050 Hz last 100 ms, which leaves sound to play out after stop(false)
    // returns.
    ASSERT_EQ(queue->enqueueBuffer(filledBuffer(queue, 2205, 1)), kAudioQueueNoErr);
    ASSERT_EQ(queue->start(), kAudioQueueNoErr);
    EXPECT_TRUE(queue->isRunning());
    EXPECT_EQ(queue->getCurrentTime(&sampleTime), kAudioQueueNoErr);
    queue->stop(false);
    EXPECT_TRUE(queue->isRunning());  // still playing out

    // One report for the start and one for the end of play-out. Waiting for the second also means
    // the buffer has come back, as checked below.
    ASSERT_TRUE(recorder.waitUntil([&] { return recorder.runningSeen.size() == 2; }));
    EXPECT_EQ(recorder.runningSeen, (std::vector<bool>{true, false}));
    EXPECT_EQ(recorder.returned.size(), 1u);
    EXPECT_EQ(queue->getCurrentTime(&sampleTime), kAudioQueueErrInvalidRunState);
    AudioQueue::dispose(queue);
}

TEST(AudioQueue, PauseHoldsTheTimeAndStartResumes) {
    Recorder recorder;
    AudioQueue* queue = nullptr;
    ASSERT_EQ(AudioQueue::newOutput(pcm16(1), clientFor(recorder), &queue), kAudioQueueNoErr);
    // Twenty seconds of sound: a test thread starved on a busy machine must not find it
    // played out before the pause, or the time could never move again after it.
    ASSERT_EQ(queue->enqueueBuffer(filledBuffer(queue, 20 * 22050, 1)), kAudioQueueNoErr);
    queue->start();
    double before = 0;
    // Polls until 500 frames have played, about 23 ms of sound. The sleeps limit the wait to
    // roughly ten seconds if the clock never moves.
    for (int i = 0; i < 5000 && before < 500; ++i) {
        queue->getCurrentTime(&before);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Without a clock known to be moving, the check that it stands still while paused would prove
    // nothing.
    ASSERT_GE(before, 500);
    queue->pause();
    EXPECT_TRUE(queue->isPaused());
    EXPECT_TRUE(queue->isRunning());
    // Read again, since the clock may have moved between the last poll and the pause.
    queue->getCurrentTime(&before);
    // Two more pump passes: one whole pass has run while paused.
    uint64_t const passes = queue->pumpPasses();
    ASSERT_TRUE(eventually([&] { return queue->pumpPasses() >= passes + 2; }, PUMP_WAIT));
    double after = 0;
    queue->getCurrentTime(&after);
    // Compared exactly on purpose: a held clock gives the very same value, not a close one.
    EXPECT_EQ(before, after);

    // The same start call also ends a pause. after still equals before here, so the loop runs
    // until the clock has passed the held value.
    queue->start();
    EXPECT_FALSE(queue->isPaused());
    for (int i = 0; i < 5000 && after <= before; ++i) {
        queue->getCurrentTime(&after);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GT(after, before);
    AudioQueue::dispose(queue);
}

TEST(AudioQueue, RefusesBuffersItCannotPlay) {
    Recorder recorder;
    AudioQueue* queue = nullptr;
    ASSERT_EQ(AudioQueue::newOutput(pcm16(1), clientFor(recorder), &queue), kAudioQueueNoErr);
    AudioQueueBuffer* buffer = filledBuffer(queue, 100, 1);
    ASSERT_EQ(queue->enqueueBuffer(buffer), kAudioQueueNoErr);
    EXPECT_EQ(queue->enqueueBuffer(buffer), kAudioQueueErrBufferEnqueuedTwice);
    AudioQueueBuffer* empty = filledBuffer(queue, 100, 1);
    // A single byte is less than one 2-byte mono frame, so the buffer counts as empty although its
    // size is not zero.
    empty->audioDataByteSize = 1;
    EXPECT_EQ(queue->enqueueBuffer(empty), kAudioQueueErrBufferEmpty);
    // A buffer the queue did not allocate.
    AudioQueueBuffer stranger;
    EXPECT_EQ(queue->enqueueBuffer(&stranger), kAudioQueueErrInvalidBuffer);
    EXPECT_EQ(queue->freeBuffer(buffer), kAudioQueueErrInvalidBuffer);  // still queued
    // An immediate stop gives up the queued buffer before it returns, so the next line can free it
    // at once.
    queue->stop(true);
    EXPECT_EQ(queue->freeBuffer(buffer), kAudioQueueNoErr);
    // Once freed, the address is no longer one of the queue's buffers and is refused just like the
    // stranger above.
    EXPECT_EQ(queue->enqueueBuffer(buffer), kAudioQueueErrInvalidBuffer);
    AudioQueue::dispose(queue);
}

TEST(AudioQueue, OnlyMonoOrStereo16BitPcmMakesAQueue) {
    Recorder recorder;
    // Starts as a non-null junk value, so the null check below shows that a refused newOutput
    // clears the pointer.
    AudioQueue* queue = reinterpret_cast<AudioQueue*>(1);
    StreamDescription format = pcm16(4);
    EXPECT_EQ(AudioQueue::newOutput(format, clientFor(recorder), &queue),
              kAudioQueueErrUnsupportedFormat);
    EXPECT_EQ(queue, nullptr);
    format = pcm16(2);
    // All other fields stay valid, so only the format id can cause this refusal.
    format.formatId = kFormatVorbis;
    EXPECT_EQ(AudioQueue::newOutput(format, clientFor(recorder), &queue),
              kAudioQueueErrUnsupportedFormat);
}

TEST(AudioQueue, DisposingFromItsOwnCallbackIsSafe) {
    Recorder recorder;
    recorder.disposeInCallback = true;
    // The count covers all queues, so the test compares with its value at the start instead of
    // expecting zero.
    int const pumpsBefore = AudioQueue::runningPumps();
    AudioQueue* queue = nullptr;
    ASSERT_EQ(AudioQueue::newOutput(pcm16(1), clientFor(recorder), &queue), kAudioQueueNoErr);
    // 441 frames are 20 ms. Two buffers are queued so that one is still waiting when the first
    // callback disposes the queue.
    ASSERT_EQ(queue->enqueueBuffer(filledBuffer(queue, 441, 1)), kAudioQueueNoErr);
    ASSERT_EQ(queue->enqueueBuffer(filledBuffer(queue, 441, 1)), kAudioQueueNoErr);
    queue->start();
    ASSERT_TRUE(recorder.waitUntil([&] { return recorder.returned.size() == 1; }));
    // The queue goes away after that callback, its pump thread with it: the second buffer
    // is never handed back.
    ASSERT_TRUE(eventually([&] { return AudioQueue::runningPumps() == pumpsBefore; }, PUMP_WAIT));
    // The pump is gone by now, so no late callback can add a buffer after this check. The test
    // makes no dispose call of its own, because the callback already did.
    std::lock_guard<std::mutex> guard(recorder.lock);
    EXPECT_EQ(recorder.returned.size(), 1u);
}

}  // namespace

// Stands in for the device's movie decoding: FFmpeg's libraries read a movie file (MP4 and
// whatever else libavformat knows), decode its picture into premultiplied bitmaps
// (libswscale) and its sound into 16-bit PCM (libswresample), ahead of time on a thread of its
// own, into two short queues the movie player takes from by the movie's clock.
// Limits: the first picture and sound streams only; sound of more than two channels is mixed
// down to two; no seeking but back to the start.
#pragma once

#include "platform/app/Clock.h"
#include "platform/graphics/Bitmap.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform::media {

struct MovieInfo {
    Microseconds duration{0};
    int width = 0;
    int height = 0;
    bool hasPicture = false;
    bool hasSound = false;
    int sampleRate = 0;
    int channels = 0;
};

// One picture and the movie time it is shown from.
struct MovieFrame {
    Microseconds time{0};
    std::shared_ptr<Bitmap const> picture;
};

// A stretch of sound from a movie time: interleaved 16-bit samples.
struct MovieSamples {
    Microseconds time{0};
    std::vector<int16_t> samples;
};

class MovieDecoder {
public:
    // Frames and stretches of sound held ahead of the clock.
    static constexpr size_t MAX_FRAMES_AHEAD = 8;
    static constexpr Microseconds MAX_SOUND_AHEAD{2'000'000};

    // The movie in the file; null when it is missing or holds no stream that can be decoded.
    static std::unique_ptr<MovieDecoder> open(std::string const& path);
    // Stops decoding and waits for the thread.
    ~MovieDecoder();
    MovieDecoder(MovieDecoder const&) = delete;
    MovieDecoder& operator=(MovieDecoder const&) = delete;

    MovieInfo const& info() const { return m_info; }

    // Decodes from the start of the movie on a thread of its own; ready is called on that
    // thread whenever something was added to the queues. A running decode starts over.
    void start(std::function<void()> ready);
    void stop();

    // The newest frame due at the time (older ones are dropped); nothing when none is due.
    std::optional<MovieFrame> takeFrame(Microseconds now);
    // The next stretch of sound when it starts before the time.
    std::optional<MovieSamples> takeSamples(Microseconds before);
    // True once everything was decoded and taken.
    bool isDrained() const;

private:
    struct Codecs;

    MovieDecoder();
    void decodeLoop();
    // Waits while both queues are full; false when stopping.
    bool waitForRoom();
    void pushFrame(MovieFrame frame);
    void pushSamples(MovieSamples samples);

    MovieInfo m_info;
    std::unique_ptr<Codecs> m_codecs;
    std::thread m_thread;
    std::function<void()> m_ready;

    mutable std::mutex m_lock;
    std::condition_variable m_room;
    std::deque<MovieFrame> m_frames;
    std::deque<MovieSamples> m_sound;
    bool m_stopping = false;
    bool m_endOfFile = false;
};

}  // namespace platform::media

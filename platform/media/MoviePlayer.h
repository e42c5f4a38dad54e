// Stands in for the device's movie player: a movie made for a file, played and stopped, and a
// finished notification delivered on the main run loop once the movie's time has run out.
// Limits: shows no picture and plays no sound. The duration comes from an MP4 container's
// movie header; a file without one is unplayable and, as on the device, finishes at once.
#pragma once

#include "platform/app/Clock.h"
#include "platform/app/RunLoop.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform::media {

class MoviePlayer {
public:
    using FinishedHandler = std::function<void()>;

    // A movie for the file; the notification is delivered on loop (none without a loop).
    MoviePlayer(std::string const& path, RunLoop* loop);
    // Cancels a pending notification.
    ~MoviePlayer();
    MoviePlayer(MoviePlayer const&) = delete;
    MoviePlayer& operator=(MoviePlayer const&) = delete;

    // The playback-did-finish notification of this movie; one handler, replaced by the next.
    void setFinishedHandler(FinishedHandler handler);
    void clearFinishedHandler();

    // 0 shows the movie at its own size; recorded only.
    void setScalingMode(int mode) { m_scalingMode = mode; }
    int scalingMode() const { return m_scalingMode; }

    // Plays; the notification follows when the movie's time is up.
    void play();
    // Halts without a notification.
    void stop();
    bool isPlaying() const;

    // Zero for an unplayable file.
    Microseconds duration() const { return m_duration; }

    // The duration in an MP4/QuickTime file's movie header ('moov'/'mvhd'); nothing when the
    // file is missing, is no such container or carries no usable header.
    static std::optional<Microseconds> readMovieDuration(std::string const& path);

private:
    // What a scheduled notification still reaches after the movie is gone.
    struct Shared {
        mutable std::mutex lock;
        FinishedHandler handler;
        bool playing = false;
    };

    RunLoop* m_loop;
    Microseconds m_duration{0};
    int m_scalingMode = 0;
    std::shared_ptr<Shared> m_shared;
    RunLoop::TimerId m_timer = 0;
};

}  // namespace platform::media

// Stands in for the device's movie player: a movie made for a file, played full screen over the
// game and stopped, with a finished notification on the main run loop when its time is up.
// The picture goes into the key window of the view kit (a black screen with the movie at its
// own size in the middle), the sound through an OpenAL output of its own (the shared sound
// context is gone while a movie plays); the movie's clock, the loop's clock from play on,
// decides which picture is shown and how far the sound is queued.
// Limits: a file FFmpeg cannot read is unplayable and, as on the device, finishes at once;
// no pause, seeking or controls; scaling modes other than 0 fit the picture to the screen.
#pragma once

#include "platform/app/Clock.h"
#include "platform/app/RunLoop.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform::media {

class MovieDecoder;

class MoviePlayer {
public:
    using FinishedHandler = std::function<void()>;
    // How often the picture and the sound are brought up to the clock while playing.
    static constexpr Microseconds TICK{10'000};
    // How far ahead of the clock sound is handed to OpenAL.
    static constexpr Microseconds SOUND_LEAD{300'000};

    // A movie for the file; its notification and updates run on the loop (none without one).
    MoviePlayer(std::string const& path, RunLoop* loop);
    // Takes the picture away; cancels a pending notification.
    ~MoviePlayer();
    MoviePlayer(MoviePlayer const&) = delete;
    MoviePlayer& operator=(MoviePlayer const&) = delete;

    // The playback-did-finish notification of this movie; one handler, replaced by the next.
    void setFinishedHandler(FinishedHandler handler);
    void clearFinishedHandler();

    // 0 shows the movie at its own size.
    void setScalingMode(int mode) { m_scalingMode = mode; }
    int scalingMode() const { return m_scalingMode; }

    // Loop thread. Plays from the start; the notification follows when its time is up.
    void play();
    // Halts without a notification and takes the picture away.
    void stop();
    bool isPlaying() const;

    // Zero for an unplayable file.
    Microseconds duration() const { return m_duration; }
    bool hasPicture() const;
    bool hasSound() const;
    // The movie time of the picture on screen; nothing before the first (diagnostics).
    std::optional<Microseconds> shownFrameTime() const;
    // Movie time of sound handed to OpenAL so far (diagnostics).
    Microseconds soundQueuedUntil() const;

private:
    struct Shared;
    struct Screen;
    struct Sound;

    // Brings picture and sound up to the movie's clock; loop thread.
    void pump();
    void finish();
    void tearDown();
    Microseconds movieTime() const;

    RunLoop* m_loop;
    Microseconds m_duration{0};
    int m_scalingMode = 0;
    std::unique_ptr<MovieDecoder> m_decoder;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<Screen> m_screen;
    std::unique_ptr<Sound> m_sound;
    TimePoint m_started;
    RunLoop::TimerId m_finishTimer = 0;
    RunLoop::TimerId m_tickTimer = 0;
    std::optional<Microseconds> m_shownTime;
};

}  // namespace platform::media

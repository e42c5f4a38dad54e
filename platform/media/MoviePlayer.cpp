/*
 * Runs one movie from start to end on the loop's thread. play() puts up the screen, opens the
 * sound, starts the decoder and sets two timers: a repeating one for pump(), which moves due
 * frames and sound from the decoder's queues to the view and to OpenAL, and a single one for
 * finish(). The decoder's thread only posts further pumps to the loop. Tasks and timers find the
 * player through the shared state, under its lock, and do nothing once the destructor has cleared
 * the owner. finish() and stop() both tear down, but stop() calls no handler.
 */
#include "platform/media/MoviePlayer.h"

#include "platform/audio/OutputDevice.h"
#include "platform/media/MovieDecoder.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdio>
#include <deque>

namespace platform::media {

// What posted tasks and timers still reach once the player may be gone: the player itself
// while it lives, under the lock every such task takes.
struct MoviePlayer::Shared {
    // Held through every step a task runs on the player, so a player destroyed on another
    // thread waits for it; recursive, since a finished handler may destroy the player.
    std::recursive_mutex lock;
    // Set at the end of the constructor and cleared first in the destructor; a task that finds
    // null here does nothing.
    MoviePlayer* owner = nullptr;
    FinishedHandler handler;
    bool playing = false;
    // A pump is already posted for newly decoded picture or sound.
    std::atomic<bool> pumpPosted{false};
};

// The picture over the game: a black screen with the movie on it.
struct MoviePlayer::Screen {
    Screen(ui::Window& window, int scalingMode)
        : backdrop(std::make_shared<ui::View>(ui::Rect{0, 0, ui::SCREEN_WIDTH, ui::SCREEN_HEIGHT})),
          picture(std::make_shared<ui::ImageView>(backdrop->bounds())) {
        backdrop->setBackgroundColor(ui::Color::black());
        picture->setContentMode(scalingMode == 0 ? ui::ContentMode::Center
                                                 : ui::ContentMode::AspectFit);
        backdrop->addSubview(picture);
        window.addSubview(backdrop);
        // Over the landscape screen, whatever points the window has.
        window.placeUpright(*backdrop);
    }
    ~Screen() { backdrop->removeFromSuperview(); }
    Screen(Screen const&) = delete;
    Screen& operator=(Screen const&) = delete;

    // Declared before the picture, whose initializer reads the backdrop's bounds: members are
    // built in this order.
    std::shared_ptr<ui::View> backdrop;
    std::shared_ptr<ui::ImageView> picture;
};

// The sound: an OpenAL output of the movie's own, fed stretch by stretch.
struct MoviePlayer::Sound {
    // Null when no device, context or source can be had; the movie then plays without sound. Until
    // the object exists a failure is undone by hand, afterwards the destructor does it.
    static std::unique_ptr<Sound> open(int rate, int channels) {
        ALCdevice* device = audio::openOutputDevice();
        if (!device)
            return nullptr;
        std::vector<ALCint> const attributes = audio::outputContextAttributes(device, rate);
        ALCcontext* context = alcCreateContext(device, attributes.data());
        if (!context) {
            audio::closeOutputDevice(device);
            return nullptr;
        }
        auto sound = std::unique_ptr<Sound>(new Sound(device, context, rate, channels));
        audio::ThreadContextScope scope(context);
        alGetError();
        alGenSources(1, &sound->source);
        if (alGetError() != AL_NO_ERROR)
            return nullptr;
        return sound;
    }

    // The inner block ends the scope while the context still exists. The source is stopped and its
    // queue detached before the buffers go, since OpenAL refuses to delete a buffer that is still
    // queued.
    ~Sound() {
        {
            audio::ThreadContextScope scope(context);
            if (source) {
                alSourceStop(source);
                alSourcei(source, AL_BUFFER, 0);
                alDeleteSources(1, &source);
            }
            for (ALuint buffer : buffers)
                alDeleteBuffers(1, &buffer);
        }
        alcDestroyContext(context);
        audio::closeOutputDevice(device);
    }
    Sound(Sound const&) = delete;
    Sound& operator=(Sound const&) = delete;

    // Lets go of the buffers played.
    void reclaim() {
        audio::ThreadContextScope scope(context);
        ALint processed = 0;
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        // Played buffers leave the source oldest first, the order in which they were pushed here,
        // so dropping the front of the deque keeps both lists the same.
        for (ALint i = 0; i < processed && !buffers.empty(); ++i) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(source, 1, &buffer);
            alDeleteBuffers(1, &buffer);
            buffers.pop_front();
        }
    }

    void queue(MovieSamples const& stretch) {
        if (stretch.samples.empty())
            return;
        audio::ThreadContextScope scope(context);
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                     stretch.samples.data(),
                     static_cast<ALsizei>(stretch.samples.size() * sizeof(int16_t)), rate);
        alSourceQueueBuffers(source, 1, &buffer);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            return;
        }
        buffers.push_back(buffer);
        // A frame is one sample for each channel: 88200 samples in stereo are 44100 frames, which
        // at 44100 Hz last 1000000 microseconds. The 64-bit count keeps the multiplication from
        // overflowing.
        auto const frames = static_cast<int64_t>(stretch.samples.size()) / channels;
        queuedUntil = stretch.time + Microseconds(frames * 1000000 / rate);
        // A source that ran dry stops by itself: it plays again once there is sound.
        ALint state = AL_INITIAL;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING)
            alSourcePlay(source);
    }

    ALCdevice* device;
    ALCcontext* context;
    int rate;
    int channels;
    ALuint source = 0;
    std::deque<ALuint> buffers;
    Microseconds queuedUntil{0};

private:
    Sound(ALCdevice* d, ALCcontext* c, int r, int ch)
        : device(d), context(c), rate(r), channels(ch) {}
};

// A file that cannot be opened leaves the decoder null and the duration zero; play() then only
// sets the finish timer, which is due at once.
MoviePlayer::MoviePlayer(std::string const& path, RunLoop* loop)
    : m_loop(loop), m_decoder(MovieDecoder::open(path)), m_shared(std::make_shared<Shared>()) {
    if (m_decoder) {
        m_duration = m_decoder->info().duration;
    } else {
        std::fprintf(stderr, "MoviePlayer: %s is no movie that can be played\n", path.c_str());
    }
    m_shared->owner = this;
}

// The order matters: taking the lock waits for a task that is running, and with the owner cleared
// no later one enters the player. Resetting the decoder then waits for its thread, after which the
// ready callback posts no more.
MoviePlayer::~MoviePlayer() {
    {
        std::lock_guard<std::recursive_mutex> guard(m_shared->lock);
        m_shared->owner = nullptr;
        m_shared->handler = nullptr;
        m_shared->playing = false;
    }
    if (m_loop) {
        m_loop->cancel(m_finishTimer);
        m_loop->cancel(m_tickTimer);
    }
    m_decoder.reset();
    // The picture leaves the window on the loop's thread, which owns the views.
    if (m_screen && m_loop && !m_loop->isLoopThread()) {
        std::shared_ptr<Screen> screen(std::move(m_screen));
        m_loop->post([screen] {});
    }
    m_screen.reset();
    m_sound.reset();
}

void MoviePlayer::setFinishedHandler(FinishedHandler handler) {
    std::lock_guard<std::recursive_mutex> guard(m_shared->lock);
    m_shared->handler = std::move(handler);
}

void MoviePlayer::clearFinishedHandler() {
    setFinishedHandler(nullptr);
}

bool MoviePlayer::isPlaying() const {
    std::lock_guard<std::recursive_mutex> guard(m_shared->lock);
    return m_shared->playing;
}

bool MoviePlayer::hasPicture() const {
    return m_decoder && m_decoder->info().hasPicture;
}

bool MoviePlayer::hasSound() const {
    return m_decoder && m_decoder->info().hasSound;
}

std::optional<Microseconds> MoviePlayer::shownFrameTime() const {
    return m_shownTime;
}

Microseconds MoviePlayer::soundQueuedUntil() const {
    return m_sound ? m_sound->queuedUntil : Microseconds(0);
}

Microseconds MoviePlayer::movieTime() const {
    return std::chrono::duration_cast<Microseconds>(m_loop->clock().now() - m_started);
}

void MoviePlayer::play() {
    {
        std::lock_guard<std::recursive_mutex> guard(m_shared->lock);
        if (m_shared->playing)
            return;
        m_shared->playing = true;
    }
    if (!m_loop)
        return;
    std::weak_ptr<Shared> const weak = m_shared;
    // Every task that reaches the player holds the shared lock, and finds it only while it lives.
    auto const onOwner = [weak](void (MoviePlayer::*step)()) {
        return [weak, step] {
            // Declared before the guard, so it is let go after the unlock: the mutex outlives its
            // guard even when the step destroys the player.
            std::shared_ptr<Shared> const shared = weak.lock();
            if (!shared)
                return;
            std::lock_guard<std::recursive_mutex> guard(shared->lock);
            if (MoviePlayer* owner = shared->owner)
                (owner->*step)();
        };
    };
    m_started = m_loop->clock().now();
    m_shownTime.reset();
    if (m_decoder) {
        ui::Window* const window = ui::Window::key();
        if (hasPicture() && window)
            m_screen = std::make_unique<Screen>(*window, m_scalingMode);
        if (hasSound())
            m_sound = Sound::open(m_decoder->info().sampleRate, m_decoder->info().channels);
        RunLoop* const loop = m_loop;
        auto const pumpTask = onOwner(&MoviePlayer::pump);
        // Called on the decoder's thread, so it only posts. The exchange lets one pump through
        // until that pump runs: eight frames decoded meanwhile cost one task, not eight.
        m_decoder->start([weak, loop, pumpTask] {
            std::shared_ptr<Shared> const shared = weak.lock();
            if (shared && !shared->pumpPosted.exchange(true)) {
                loop->post([weak, pumpTask] {
                    // Cleared before pumping: what the decoder adds during the pump then posts
                    // another one, where clearing afterwards could swallow that call.
                    if (std::shared_ptr<Shared> const s = weak.lock())
                        s->pumpPosted.store(false);
                    pumpTask();
                });
            }
        });
        // The ready calls alone are not enough: a frame decoded ahead becomes due by the clock,
        // with nothing new added to the queues.
        m_tickTimer = m_loop->schedule(TICK, true, pumpTask);
    }
    m_finishTimer = m_loop->schedule(m_duration, false, onOwner(&MoviePlayer::finish));
}

// A posted pump may arrive after stop(), hence the check of isPlaying(). takeFrame() gives the
// newest due frame, so after a delay the picture jumps to the clock instead of running behind it.
void MoviePlayer::pump() {
    if (!isPlaying() || !m_decoder)
        return;
    Microseconds const now = movieTime();
    if (std::optional<MovieFrame> frame = m_decoder->takeFrame(now)) {
        m_shownTime = frame->time;
        if (m_screen)
            m_screen->picture->setImage(std::move(frame->picture));
    }
    if (m_sound) {
        // Played buffers go first, then the queue is topped up: at movie time 1.0 s each waiting
        // stretch that starts before 1.3 s is handed over.
        m_sound->reclaim();
        while (std::optional<MovieSamples> stretch = m_decoder->takeSamples(now + SOUND_LEAD))
            m_sound->queue(*stretch);
    }
}

void MoviePlayer::tearDown() {
    if (m_loop) {
        m_loop->cancel(m_tickTimer);
        m_loop->cancel(m_finishTimer);
    }
    m_tickTimer = 0;
    m_finishTimer = 0;
    if (m_decoder)
        m_decoder->stop();
    m_screen.reset();
    m_sound.reset();
}

// The handler is copied, so it can run although the shared one may be cleared meanwhile. When it
// is called the screen is gone and isPlaying() is false, so it can start the movie again with
// play().
void MoviePlayer::finish() {
    FinishedHandler handler;
    {
        std::lock_guard<std::recursive_mutex> guard(m_shared->lock);
        if (!m_shared->playing)
            return;
        m_shared->playing = false;
        handler = m_shared->handler;
    }
    tearDown();
    // The handler may destroy this player: nothing of it is touched afterwards.
    if (handler)
        handler();
}

// With the flag cleared first, a finish timer that still fires returns early and calls no handler.
// The handler stays set, and the decoder is kept for a later play().
void MoviePlayer::stop() {
    {
        std::lock_guard<std::recursive_mutex> guard(m_shared->lock);
        m_shared->playing = false;
    }
    tearDown();
}

}  // namespace platform::media

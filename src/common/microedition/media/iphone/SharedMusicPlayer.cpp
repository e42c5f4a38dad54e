/*
 * Plays a list of song files one after another on a worker thread. play() ends an earlier run,
 * copies the queue and starts the thread; playQueue() opens a song, starts it and sleeps on m_wake
 * until the song's listener reports its end or stop() asks to quit. m_lock guards the queue, the
 * current path and the two flags that this wait tests.
 */
#include "microedition/media/iphone/SharedMusicPlayer.h"

#include "microedition/System.h"
#include "microedition/media/PlayerListener.h"
#include "microedition/media/iphone/PlayerIPhoneCoreAudio.h"
#include "platform/audio/AudioFile.h"

#include <cstring>
#include <filesystem>
#include <functional>

namespace midp {

namespace {

std::mutex s_sharedLock;
SharedMusicPlayer* s_shared = nullptr;

// Tells the songs' thread when its song has stopped playing.
class SongListener : public PlayerListener {
public:
    explicit SongListener(std::function<void()> ended) : m_ended(std::move(ended)) {}
    Class* getClass() const override { return nullptr; }
    void playerUpdate(Player const*, char const* event, Object*) override {
        // Both events count as the end, so a song closed without a stop event still wakes the
        // thread.
        if (std::strcmp(event, STOPPED) == 0 || std::strcmp(event, CLOSED) == 0)
            m_ended();
    }

private:
    std::function<void()> m_ended;
};

std::string fileName(std::string const& path) {
    return std::filesystem::path(path).filename().string();
}

}  // namespace

SharedMusicPlayer* SharedMusicPlayer::shared() {
    std::lock_guard<std::mutex> guard(s_sharedLock);
    if (!s_shared)
        s_shared = new SharedMusicPlayer();  // lives for the process, as the device's does
    return s_shared;
}

SharedMusicPlayer* SharedMusicPlayer::existing() {
    std::lock_guard<std::mutex> guard(s_sharedLock);
    return s_shared;
}

SharedMusicPlayer::~SharedMusicPlayer() {
    stop();
}

void SharedMusicPlayer::setQueue(std::vector<std::string> paths) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_queue = std::move(paths);
}

std::vector<std::string> SharedMusicPlayer::queue() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_queue;
}

std::string SharedMusicPlayer::nowPlaying() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_nowPlaying;
}

void SharedMusicPlayer::join() {
    // Not joinable before the first play() or after an earlier join, which lets stop() be called
    // repeatedly.
    if (m_thread.joinable())
        m_thread.join();
}

void SharedMusicPlayer::stop() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Set under the lock, so the request cannot slip in between the waiting thread's test of
        // the flag and its sleep.
        m_stopRequested = true;
    }
    m_wake.notify_all();
    // Joined with m_lock released, because the songs' thread needs that lock to finish.
    join();
    m_playing.store(false);
}

void SharedMusicPlayer::play() {
    // The old thread must be joined first: assigning to a std::thread that is still joinable
    // terminates the process.
    stop();
    std::vector<std::string> songs;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopRequested = false;
        songs = m_queue;
    }
    if (songs.empty())
        return;
    // Set before the thread exists; set afterwards, it could overwrite the false that a quickly
    // finished thread stores.
    m_playing.store(true);
    m_thread = std::thread([this, songs = std::move(songs)] { playQueue(songs); });
}

void SharedMusicPlayer::playQueue(std::vector<std::string> songs) {
    for (std::string const& path : songs) {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_stopRequested)
                break;
            // Reset before the song starts, since its end may be reported as early as start().
            m_songEnded = false;
            m_nowPlaying = path;
        }
        std::unique_ptr<platform::audio::AudioFile> file = platform::audio::AudioFile::open(path);
        if (!file) {
            System::printf("SharedMusicPlayer: %s cannot be decoded, skipped",
                           fileName(path).c_str());
            continue;
        }
        ReferenceCountedPointer<PlayerIPhoneCoreAudio> const song(
            new PlayerIPhoneCoreAudio(std::move(file)));
        song->addPlayerListener(new SongListener([this] {
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_songEnded = true;
            }
            m_wake.notify_all();
        }));
        song->start();
        platform::audio::AudioQueue const* queue = song->getAudioQueue();
        // A very short song can be over by now. Its queue no longer runs, but that is an end and
        // not a failure, so it goes on to the wait, which returns at once.
        bool endedAlready = false;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            endedAlready = m_songEnded;
        }
        if (!endedAlready &&
            (song->getState() != Player::STARTED || !queue || !queue->isRunning())) {
            System::printf("SharedMusicPlayer: %s cannot be played, skipped",
                           fileName(path).c_str());
            song->close();
            continue;
        }
        std::unique_lock<std::mutex> lock(m_lock);
        m_wake.wait(lock, [this] { return m_songEnded || m_stopRequested; });
        // Read before close(), whose own event could set the flag and make a song cut off by
        // stop() count as finished.
        bool const finished = m_songEnded;
        // The listener takes m_lock too, so close() must not run while this thread holds it.
        lock.unlock();
        song->close();
        if (finished)
            m_finished.fetch_add(1);
    }
    std::lock_guard<std::mutex> guard(m_lock);
    m_nowPlaying.clear();
    m_playing.store(false);
}

}  // namespace midp

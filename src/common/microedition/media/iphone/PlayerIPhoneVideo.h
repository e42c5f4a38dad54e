// The movie player: plays a movie exclusively, once the media manager has paused the music
// and destroyed the OpenAL context. All work on the platform movie player runs on the main
// thread through the companion PlayerIPhone2.
#pragma once

#include "microedition/media/Player.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform::media {
class MoviePlayer;
}

namespace midp {

class PlayerIPhoneVideo;

// The main-thread side of a movie player: it owns the platform movie player, delivers its
// finished notification as "endOfMedia" and "stopped", and holds the player counted from
// construction until the movie is closed.
class PlayerIPhone2 : public std::enable_shared_from_this<PlayerIPhone2> {
public:
    PlayerIPhone2() = default;
    ~PlayerIPhone2();
    PlayerIPhone2(PlayerIPhone2 const&) = delete;
    PlayerIPhone2& operator=(PlayerIPhone2 const&) = delete;

    void initWithCppInterface(std::string const& url, PlayerIPhoneVideo* player);
    // Main thread: makes the movie player and registers for its end.
    void init();
    void play();
    void stop();
    void moviePlayBackDidFinish();
    // Main thread: lets the movie go and reports the end to the player, then releases it.
    void close();

private:
    std::unique_ptr<platform::media::MoviePlayer> mMoviePlayer;
    std::optional<std::string> resourceURL;
    PlayerIPhoneVideo* m_playeriphone = nullptr;
};

class PlayerIPhoneVideo : public Player {
public:
    explicit PlayerIPhoneVideo(std::string const& url);
    ~PlayerIPhoneVideo() override;

    // Null for every name.
    Control* getControl(String* type) const override;
    bool isExclusive() const override { return true; }
    void update(bool) override {}
    Player* duplicate() override { return nullptr; }
    void close() override;
    void deallocate() override;
    long long getDuration() const override { return 0; }
    long long getMediaTime() const override { return 0; }
    void prefetch() override;
    void realize() override;
    long long setMediaTime(long long) override { return 0; }
    // Sends "started", waits for the OpenAL context to go, then plays. On the main thread it
    // runs the media manager's tick itself instead of waiting for it. A movie that has ended
    // or whose start was cancelled does not start again.
    void start() override;
    void stop() override;

    // The companion sends its events through the player.
    void notifyListeners(char const* event, Object* data) const;
    // The companion's report that the movie is over: a finished movie no longer counts as
    // started, so the OpenAL sounds are not cut off at every tick after it.
    void movieEnded();
    // Whether a start off the main thread is waiting for the manager's tick to take the OpenAL
    // context away (tests wait for it before the tick).
    bool isWaitingForTheManagerTick() const { return m_waitingForTick.load(); }

private:
    std::shared_ptr<PlayerIPhone2> companion() const;

    mutable std::mutex m_companionLock;
    std::shared_ptr<PlayerIPhone2> m_companion;
    // Set when the companion has closed its movie: nothing is left to play or to end.
    std::atomic<bool> m_movieClosed{false};
    std::atomic<bool> m_waitingForTick{false};
};

}  // namespace midp

// One media file being played: it moves through numbered states, offers its controls and
// sends named events to its listeners. midp::Manager makes every player; the concrete
// players are the OpenAL sound player, the streamed audio player and the video player.
#pragma once

#include "microedition/media/Controllable.h"
#include "microedition/media/PlayerListener.h"
#include "util/VectorSE.h"

#include <atomic>
#include <mutex>

namespace midp {

class PitchControl;
class PositionControl;
class VolumeControl;

class Player : public Controllable {
public:
    static constexpr int CLOSED = 0;
    static constexpr int UNREALIZED = 100;
    static constexpr int REALIZED = 200;
    static constexpr int PREFETCHED = 300;
    static constexpr int STARTED = 400;
    static constexpr int PAUSED = 500;  // OpenAL players only

    Player() = default;
    ~Player() override = default;
    Player(Player const&) = delete;
    Player& operator=(Player const&) = delete;

    virtual bool isExclusive() const = 0;
    // The media manager's 100 ms tick; exclusive is true while an exclusive player plays.
    virtual void update(bool exclusive) = 0;
    // A new player sharing this one's data (count 0), or null when it cannot be copied.
    virtual Player* duplicate() = 0;
    Class* getClass() const override;
    virtual void close() = 0;
    virtual void deallocate() = 0;
    // Microseconds.
    virtual long long getDuration() const = 0;
    virtual long long getMediaTime() const = 0;
    // Realizes an UNREALIZED player; every concrete prefetch calls this first.
    virtual void prefetch();
    virtual void realize() = 0;
    // 0 plays once, n > 0 plays n more times, a negative count repeats without end.
    virtual void setLoopCount(int count);
    virtual int getLoopCount() const;
    // Answers the media time then in force.
    virtual long long setMediaTime(long long microseconds) = 0;
    // Prefetches an UNREALIZED or REALIZED player; every concrete start calls this first.
    virtual void start();
    virtual void stop();
    virtual void pause() {}
    virtual void unpause() {}
    virtual VolumeControl* getVolumeControl() const { return nullptr; }
    virtual PitchControl* getPitchControl() const { return nullptr; }
    virtual PositionControl* getPositionControl() const { return nullptr; }

    int getState() const { return m_state.load(std::memory_order_acquire); }
    // "audio/x-wav", "audio/x-caf" or "video/mp4" once realized, else null (not counted).
    String* getContentType() const;
    // The player holds the listener until it is destroyed; there is no removal.
    void addPlayerListener(PlayerListener* listener);

protected:
    // Stores the state; no event, no check.
    void stateTransition(int state) { m_state.store(state, std::memory_order_release); }
    void setContentType(String* type);
    // Calls the listeners present when the call began, in the order they were added.
    void notifyListeners(char const* event, Object* data) const;

private:
    std::atomic<int> m_state{UNREALIZED};
    std::atomic<int> m_loopCount{0};
    // Guards the content type and the listener vector: the streamed player's callback
    // thread sends events while game threads add listeners.
    mutable std::mutex m_lock;
    ReferenceCountedPointer<String> m_contentType;
    util::VectorSE<PlayerListener> m_listeners;
};

MIDP_CLASS_COMPANION(PlayerClass, "javax.microedition.media.Player");

}  // namespace midp

// Plays the game's background music on a thread of its own, so that loading, unloading and
// waiting for the audio system never stall the frame thread. The scenes and the level's music
// cues ask for a track (a sound event), which loops in its player until another is asked for;
// suspension stops and unloads it, and it waits while another application plays audio, asking
// again every 250 ms.
//
// Threads: the music thread ticks update every 100 ms; suspend, resume, playMusic and beQuiet
// come from the frame thread; the players' reports come from the audio system's threads. All of
// the music state sits behind one lock. A report, a track request or a call to be quiet only
// queues itself under a small lock of its own, and the state machine takes it up under the main
// lock: at once when that lock is free, otherwise at the start of a tick, right after each call
// into the sound manager and before the tick lets go. So neither a report nor the frame thread
// waits on a tick that is itself waiting on the sound manager (starting a streamed track blocks
// for its buffer fills, about a second).
#pragma once

#include "microedition/Runnable.h"
#include "microedition/media/PlayerListener.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class SoundManager;

class BGMusic : public midp::PlayerListener, public midp::Runnable {
public:
    enum State {
        STATE_NONE = 0,  // nothing requested yet
        STATE_PLAYING = 1,
        STATE_STOPPING = 2,  // a stop was asked of the sound manager
        STATE_STOPPED = 3,   // ended or stopped, to be unloaded
        STATE_UNLOADED = 4,
        STATE_START_PENDING = 5,
    };
    // playMusic flags.
    static constexpr int FLAG_FORCE_RESTART = 1;
    static constexpr int FLAG_KEEP_AUDIBLE = 2;
    static constexpr int TICK_MS = 100;
    static constexpr int OTHER_AUDIO_RECHECK_MS = 250;
    static constexpr int RESTART_DELAY_MS = 250;
    static constexpr int SUSPEND_WAIT_MS = 200;

    explicit BGMusic(SoundManager& soundManager);
    ~BGMusic() override;

    midp::Class* getClass() const override;
    // The players' reports of the track: "stopped", "endOfMedia" and "closed".
    void playerUpdate(midp::Player const* player, char const* event, midp::Object* data) override;
    // The music thread: a tick every 100 ms until closed.
    void run() override;

    // Asks for a track; flags FLAG_FORCE_RESTART and FLAG_KEEP_AUDIBLE. Never waits for a tick.
    void playMusic(int track, int flags);
    // Stops the playing track; the state machine starts the requested one once it closed.
    void restartMusic();
    // Stops and unloads the track (holding the lock through a 200 ms wait for the stop);
    // nothing advances until resume.
    void suspend();
    // Lets the music start again once no other audio plays.
    void resume();
    // Mutes the music group; never waits for a tick.
    void beQuiet();
    void refreshVolume();
    // Ends the thread's loop after its current sleep.
    void close();
    // The thread has run at least one tick.
    bool isUpdated() const { return m_updated.load(); }

    // One tick of dt milliseconds (the music thread's; tests drive it directly).
    void update(int dt);

    // A snapshot of the state, for tests; what is still queued is not in it.
    State getState() const;
    bool isAudible() const;
    bool isSuspended() const { return m_suspended.load(); }
    int getLoadedTrack() const;
    int getRequestedTrack() const;
    int getPlayingHandle() const;

private:
    // What the other threads hand to the state machine, in the order they arrived.
    struct Pending {
        enum Kind { REPORT_STOPPED, REPORT_END_OF_MEDIA, REPORT_CLOSED, PLAY, BE_QUIET };
        Kind kind;
        int track = -1;
        int flags = 0;
    };

    // The main lock, held by a thread that changes the state; letting it go takes up what was
    // queued meanwhile (a thread that found the lock busy leaves its entry to the holder).
    class Section;

    void post(Pending pending);
    // Takes up what is queued unless another thread holds the main lock.
    void applyPendingIfFree();
    bool hasPending();
    // Each with the main lock held.
    void playMusicLocked(int track, int flags);
    void restartMusicLocked();
    void stopPlayingLocked();
    void refreshVolumeLocked();
    void applyPendingLocked();

    SoundManager& m_soundManager;
    bool m_audible = false;
    std::atomic<bool> m_suspended{false};
    bool m_checkingOtherAudio = true;
    int m_checkCountdown = 0;
    bool m_forceRestart = false;
    std::atomic<bool> m_closed{false};
    std::atomic<bool> m_updated{false};
    State m_state = STATE_NONE;
    int m_startDelay = 0;
    int m_loadedTrack = -1;
    int m_playingHandle = -1;
    int m_requestedTrack = -1;
    bool m_keepAudible = false;
    // The low 32 bits of the clock at the last tick.
    uint32_t m_lastTickTime;
    mutable std::mutex m_mutex;
    std::mutex m_pendingLock;
    std::vector<Pending> m_pending;
};

// Plays the game's background music on a thread of its own, so that loading, unloading and
// waiting for the audio system never stall the frame thread. The scenes and the level's music
// cues ask for a track (a sound event); suspension stops and unloads it, and it waits while
// another application plays audio, asking again every 250 ms.
//
// Threads: the music thread ticks update every 100 ms; suspend, resume, playMusic and beQuiet
// come from the frame thread; the players' reports come from the audio system's threads. All of
// the music state sits behind one lock. A report only queues its event under a small lock of its
// own and the state machine takes it up under the main lock, at the start of a tick and right
// after each call into the sound manager, so a report never waits on a thread that is itself
// waiting on the sound manager.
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

    // Asks for a track; flags FLAG_FORCE_RESTART and FLAG_KEEP_AUDIBLE.
    void playMusic(int track, int flags);
    // Stops the playing track; the state machine starts the requested one once it closed.
    void restartMusic();
    // Stops and unloads the track (holding the lock through a 200 ms wait for the stop);
    // nothing advances until resume.
    void suspend();
    // Lets the music start again once no other audio plays.
    void resume();
    void beQuiet();
    void refreshVolume();
    // Ends the thread's loop after its current sleep.
    void close();
    // The thread has run at least one tick.
    bool isUpdated() const { return m_updated.load(); }

    // One tick of dt milliseconds (the music thread's; tests drive it directly).
    void update(int dt);

    // A snapshot of the state, for the application and tests.
    State getState() const;
    bool isAudible() const;
    bool isSuspended() const { return m_suspended.load(); }
    int getLoadedTrack() const;
    int getRequestedTrack() const;
    int getPlayingHandle() const;

private:
    enum Report { REPORT_STOPPED, REPORT_END_OF_MEDIA, REPORT_CLOSED };

    // Each with the main lock held.
    void restartMusicLocked();
    void refreshVolumeLocked();
    void applyReportsLocked();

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
    std::mutex m_reportLock;
    std::vector<Report> m_reports;
};

#include "support/BGMusic.h"

#include "generic/SoundManager.h"
#include "microedition/JString.h"
#include "microedition/System.h"
#include "microedition/Thread.h"
#include "microedition/media/Manager.h"

#include <algorithm>
#include <cstring>

namespace {

MIDP_CLASS_COMPANION(BGMusicClass, "game.BGMusic");

uint32_t clockLow32() {
    return static_cast<uint32_t>(midp::System::currentTimeMillis());
}

}  // namespace

class BGMusic::Section {
public:
    explicit Section(BGMusic& music) : m_music(music), m_lock(music.m_mutex) {}
    ~Section() {
        m_lock.unlock();
        m_music.applyPendingIfFree();
    }
    Section(Section const&) = delete;
    Section& operator=(Section const&) = delete;

private:
    BGMusic& m_music;
    std::unique_lock<std::mutex> m_lock;
};

BGMusic::BGMusic(SoundManager& soundManager)
    : m_soundManager(soundManager), m_lastTickTime(clockLow32()) {}

BGMusic::~BGMusic() = default;

midp::Class* BGMusic::getClass() const {
    return new BGMusicClass();
}

void BGMusic::playerUpdate(midp::Player const* /*player*/, char const* event,
                           midp::Object* /*data*/) {
    Pending::Kind kind;
    if (std::strcmp(event, midp::PlayerListener::STOPPED) == 0)
        kind = Pending::REPORT_STOPPED;
    else if (std::strcmp(event, midp::PlayerListener::END_OF_MEDIA) == 0)
        kind = Pending::REPORT_END_OF_MEDIA;
    else if (std::strcmp(event, midp::PlayerListener::CLOSED) == 0)
        kind = Pending::REPORT_CLOSED;
    else
        return;
    // Only queued: the reporting audio thread may be the one a tick is waiting for.
    std::lock_guard<std::mutex> guard(m_pendingLock);
    m_pending.push_back({kind});
}

void BGMusic::post(Pending pending) {
    {
        std::lock_guard<std::mutex> guard(m_pendingLock);
        m_pending.push_back(pending);
    }
    applyPendingIfFree();
}

void BGMusic::applyPendingIfFree() {
    // Whoever holds the lock when this gives up looks again after letting go, so no entry
    // waits longer than the section in progress.
    while (hasPending()) {
        std::unique_lock<std::mutex> lock(m_mutex, std::try_to_lock);
        if (!lock.owns_lock())
            return;
        applyPendingLocked();
    }
}

bool BGMusic::hasPending() {
    std::lock_guard<std::mutex> guard(m_pendingLock);
    return !m_pending.empty();
}

void BGMusic::applyPendingLocked() {
    // Taking up one entry can queue more (a stop asked of the sound manager reports back).
    for (;;) {
        std::vector<Pending> pending;
        {
            std::lock_guard<std::mutex> guard(m_pendingLock);
            pending.swap(m_pending);
        }
        if (pending.empty())
            return;
        for (Pending const& entry : pending) {
            switch (entry.kind) {
                case Pending::REPORT_STOPPED:
                    // A player reports its stop again when its queue winds down, possibly
                    // after it closed: only a player still going can stop.
                    if (m_state == STATE_STOPPING || m_state == STATE_PLAYING)
                        m_state = STATE_STOPPED;
                    break;
                case Pending::REPORT_END_OF_MEDIA:
                    if (m_state == STATE_PLAYING)
                        m_state = STATE_STOPPED;
                    break;
                case Pending::REPORT_CLOSED:
                    // A closed player makes way for the requested track, after a short delay.
                    m_state = STATE_START_PENDING;
                    m_startDelay = RESTART_DELAY_MS;
                    break;
                case Pending::PLAY:
                    playMusicLocked(entry.track, entry.flags);
                    break;
                case Pending::BE_QUIET:
                    m_audible = false;
                    refreshVolumeLocked();
                    break;
            }
        }
    }
}

void BGMusic::run() {
    while (!m_closed.load()) {
        uint32_t const now = clockLow32();
        int const dt = std::max(1, static_cast<int>(now - m_lastTickTime));
        m_lastTickTime = now;
        update(dt);
        m_updated.store(true);
        midp::Thread::sleep(TICK_MS);
    }
}

void BGMusic::playMusic(int track, int flags) {
    post({Pending::PLAY, track, flags});
}

void BGMusic::playMusicLocked(int track, int flags) {
    int const previous = m_requestedTrack;
    m_audible = true;
    m_requestedTrack = track;
    m_keepAudible = (flags & FLAG_KEEP_AUDIBLE) != 0;
    m_forceRestart = (flags & FLAG_FORCE_RESTART) != 0;
    if (m_state == STATE_PLAYING) {
        if (m_forceRestart || track != previous)
            stopPlayingLocked();
    } else if (m_state == STATE_NONE) {
        m_state = STATE_START_PENDING;
    }
}

void BGMusic::restartMusic() {
    Section section(*this);
    restartMusicLocked();
}

void BGMusic::restartMusicLocked() {
    stopPlayingLocked();
    applyPendingLocked();
}

void BGMusic::stopPlayingLocked() {
    if (m_state != STATE_PLAYING)
        return;
    m_state = STATE_STOPPING;
    m_soundManager.stopEvent(m_playingHandle);
}

void BGMusic::suspend() {
    Section section(*this);
    if (m_suspended.load())
        return;
    m_suspended.store(true);
    applyPendingLocked();
    if (m_state != STATE_PLAYING)
        return;
    m_state = STATE_STOPPING;
    m_soundManager.stopEvent(m_playingHandle);
    // The stop takes effect on the audio system's threads; give it time before unloading.
    midp::Thread::sleep(SUSPEND_WAIT_MS);
    applyPendingLocked();
    m_state = STATE_UNLOADED;
    m_soundManager.unloadEvent(m_loadedTrack);
    applyPendingLocked();
}

void BGMusic::resume() {
    Section section(*this);
    if (!m_suspended.load())
        return;
    m_suspended.store(false);
    m_checkingOtherAudio = true;
    m_checkCountdown = 0;
    // The next start counts as a new track.
    m_loadedTrack = -1;
}

void BGMusic::beQuiet() {
    post({Pending::BE_QUIET});
}

void BGMusic::refreshVolume() {
    Section section(*this);
    refreshVolumeLocked();
}

void BGMusic::refreshVolumeLocked() {
    m_soundManager.setVolumeGroup(0,
                                  m_audible ? SoundManager::MAX_VOLUME : SoundManager::MIN_VOLUME);
}

void BGMusic::close() {
    m_closed.store(true);
}

void BGMusic::update(int dt) {
    if (m_suspended.load()) {
        applyPendingIfFree();  // never waits: nothing else advances while suspended
        return;
    }
    Section section(*this);
    applyPendingLocked();
    if (m_checkingOtherAudio) {
        m_checkCountdown -= dt;
        if (m_checkCountdown <= 0) {
            if (midp::Manager::isOtherAudioPlaying()) {
                m_checkCountdown = OTHER_AUDIO_RECHECK_MS;
                if (!m_keepAudible)
                    m_audible = false;
            } else {
                m_checkingOtherAudio = false;
            }
        }
    }
    // The suspension may have begun while this tick waited for the lock.
    bool const running = !m_checkingOtherAudio && !m_suspended.load();
    if (m_state == STATE_START_PENDING && running) {
        if (m_startDelay > 0)
            m_startDelay -= dt;
        if (m_startDelay <= 0) {
            // The same track starting again is muted unless the caller asked to keep it heard.
            m_audible =
                m_audible && (m_keepAudible || m_loadedTrack != m_requestedTrack || m_forceRestart);
            m_forceRestart = false;
            refreshVolumeLocked();
            int const track = m_requestedTrack;
            m_loadedTrack = track;
            m_soundManager.loadEvent(track);
            m_soundManager.addPlayerListener(track, this);
            m_playingHandle = m_soundManager.playEvent(track, 1.0f);
            // The track loops in its player, which reads on from its start into the same
            // buffers: starting it again after its end would take a new output and a second of
            // silence each time round.
            m_soundManager.setLoopCountEvent(m_playingHandle, -1);
            m_state = STATE_PLAYING;
            applyPendingLocked();
        }
    }
    if (m_state == STATE_STOPPED && running) {
        m_state = STATE_UNLOADED;
        m_soundManager.unloadEvent(m_loadedTrack);
        applyPendingLocked();
    }
}

BGMusic::State BGMusic::getState() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_state;
}

bool BGMusic::isAudible() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_audible;
}

int BGMusic::getLoadedTrack() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_loadedTrack;
}

int BGMusic::getRequestedTrack() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_requestedTrack;
}

int BGMusic::getPlayingHandle() const {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_playingHandle;
}

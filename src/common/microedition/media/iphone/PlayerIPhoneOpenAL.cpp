/*
 * Plays sounds held in OpenAL buffers, each player through one source borrowed from a common pool,
 * and manages the device and context that all of them share. realize readies the sample data,
 * prefetch takes a source and attaches the data, start plays it, update notices the end, and
 * deallocate and close hand things back. Each player remembers the generation of the context its
 * source belongs to: liveSource hides a source from another generation, and checkContext rebuilds
 * the player in the new context. The audio lock guards the shared state and is taken again by
 * nested calls on the same thread.
 */
#include "microedition/media/iphone/PlayerIPhoneOpenAL.h"

#include "microedition/media/iphone/AudioLock.h"
#include "platform/audio/OutputDevice.h"

#include <vector>

namespace midp {

namespace {

// Shared device and context, changed under the audio lock. The context pointer is also read
// without it (the movie player waits for it to go), hence atomic.
ALCdevice* s_sharedDevice = nullptr;
std::atomic<ALCcontext*> s_sharedContext{nullptr};
// Never lowered, so a new context has a new number even if it gets the address of an old one.
uint64_t s_contextsMade = 0;

// The mixing rate the game's sounds are made for.
constexpr ALCint kMixerRate = 22050;

// The source pool lives for the whole process; it is never destroyed, so players released
// during exit can still hand their sources back.
std::vector<ALuint>& sourcePool() {
    static auto* pool = new std::vector<ALuint>();
    return *pool;
}

}  // namespace

// Nothing to prepare: the pool is made on first use and grows in sourcePoolGet.
void sourcePoolInit() {}

// Generates a source only when none is idle, and returns 0 when OpenAL has no more to give. A
// reused source still carries settings from its last player, which is why prefetch sets several of
// them again.
unsigned int sourcePoolGet() {
    AudioLock lock;
    std::vector<ALuint>& pool = sourcePool();
    if (pool.empty()) {
        ALuint source = 0;
        // Clears an older error, which the check below would otherwise blame on alGenSources.
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR)
            source = 0;
        if (source == 0)
            return 0;
        pool.push_back(source);
    }
    ALuint const source = pool.back();
    pool.pop_back();
    return source;
}

// The source must belong to the current context and have no buffer attached; deallocate sees to
// both.
void sourcePoolPut(unsigned int source) {
    AudioLock lock;
    sourcePool().push_back(source);
}

// ---- Shared device and context

void PlayerIPhoneOpenAL::createShared() {
    AudioLock lock;
    sourcePoolInit();
    if (!s_sharedDevice) {
        // The device's mixer-rate call has no counterpart here: the context attributes ask
        // OpenAL Soft for the rate instead.
        s_sharedDevice = platform::audio::openOutputDevice();
    }
    // Tested apart from the device, so if only the context failed, the next call tries again on
    // the device already open.
    if (!s_sharedContext.load() && s_sharedDevice) {
        std::vector<ALCint> const attributes =
            platform::audio::outputContextAttributes(s_sharedDevice, kMixerRate);
        ALCcontext* context = alcCreateContext(s_sharedDevice, attributes.data());
        if (context) {
            ++s_contextsMade;
            s_sharedContext.store(context);
            alcMakeContextCurrent(context);
        }
    }
}

// Players are not told: their remembered generation no longer matches, so liveSource gives them 0
// from here on. The context is made non-current before it is destroyed, and the device is closed
// after its context.
void PlayerIPhoneOpenAL::destroyShared() {
    AudioLock lock;
    ALCcontext* context = s_sharedContext.exchange(nullptr);
    ALCdevice* device = s_sharedDevice;
    s_sharedDevice = nullptr;
    if (context) {
        if (alcGetCurrentContext() == context)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }
    if (device)
        platform::audio::closeOutputDevice(device);
    // Pooled names belonged to that context; in the next one they could name another
    // player's source.
    sourcePool().clear();
}

ALCcontext* PlayerIPhoneOpenAL::getSharedContext() {
    return s_sharedContext.load();
}

// 0 means no context. The first context gives 1, its destruction 0 and the next one 2, so a player
// that remembers 1 sees the change even if it missed the time between.
uint64_t PlayerIPhoneOpenAL::sharedContextGeneration() {
    AudioLock lock;
    return s_sharedContext.load() ? s_contextsMade : 0;
}

// Without a context the value is dropped, not kept, and createShared does not restore it: the
// caller has to set the listener again in a new context.
void PlayerIPhoneOpenAL::setListenerPosition(float x, float y, float z) {
    AudioLock lock;
    if (doesSharedContextExist())
        alListener3f(AL_POSITION, x, y, z);
}

void PlayerIPhoneOpenAL::setListenerVelocity(float x, float y, float z) {
    AudioLock lock;
    if (doesSharedContextExist())
        alListener3f(AL_VELOCITY, x, y, z);
}

void PlayerIPhoneOpenAL::setListenerOrientation(float atX, float atY, float atZ, float upX,
                                                float upY, float upZ) {
    AudioLock lock;
    if (!doesSharedContextExist())
        return;
    // AL_ORIENTATION expects the viewing direction first, then the up vector.
    ALfloat const orientation[6] = {atX, atY, atZ, upX, upY, upZ};
    alListenerfv(AL_ORIENTATION, orientation);
}

// ---- Construction

PlayerIPhoneOpenAL::PlayerIPhoneOpenAL(std::unique_ptr<platform::audio::AudioFile> file) {
    AudioLock lock;
    m_context = sharedContextGeneration();
    m_buffer = new SharedALBuffer(std::move(file));
}

// Shares sample data that another player may use too. Each player has its own source, so the same
// sound can overlap itself.
PlayerIPhoneOpenAL::PlayerIPhoneOpenAL(SharedALBuffer* buffer) {
    AudioLock lock;
    m_context = sharedContextGeneration();
    m_buffer = buffer;
}

PlayerIPhoneOpenAL::~PlayerIPhoneOpenAL() {
    close();
}

Class* PlayerIPhoneOpenAL::getClass() const {
    return new PlayerIPhoneOpenALClass();
}

Player* PlayerIPhoneOpenAL::duplicate() {
    AudioLock lock;
    // A closed player has no sample data left to share.
    if (!m_buffer)
        return nullptr;
    return new PlayerIPhoneOpenAL(m_buffer.get());
}

Control* PlayerIPhoneOpenAL::getControl(String* type) const {
    ReferenceCountedHardReference hold(type);
    if (!type)
        return nullptr;
    // One object serves as all three controls; each cast picks the base that is handed out as the
    // Control.
    auto* self = const_cast<PlayerIPhoneOpenAL*>(this);
    if (type->equals("PitchControl"))
        return static_cast<PitchControl*>(self);
    if (type->equals("VolumeControl"))
        return static_cast<VolumeControl*>(self);
    if (type->equals("PositionControl"))
        return static_cast<PositionControl*>(self);
    return nullptr;
}

VolumeControl* PlayerIPhoneOpenAL::getVolumeControl() const {
    return const_cast<PlayerIPhoneOpenAL*>(this);
}

PitchControl* PlayerIPhoneOpenAL::getPitchControl() const {
    return const_cast<PlayerIPhoneOpenAL*>(this);
}

PositionControl* PlayerIPhoneOpenAL::getPositionControl() const {
    return const_cast<PlayerIPhoneOpenAL*>(this);
}

// ---- Context changes

ALuint PlayerIPhoneOpenAL::liveSource() const {
    AudioLock lock;
    // 0 stands both for no source and for one from an earlier context, so callers need a single
    // test.
    return m_context == sharedContextGeneration() ? m_source.load() : 0;
}

// Makes sure a context exists and moves the player into it if it has changed. A player that was
// STARTED goes through UNREALIZED and REALIZED and ends PREFETCHED: its source is ready again, but
// playback does not resume by itself.
void PlayerIPhoneOpenAL::checkContext() {
    AudioLock lock;
    if (getState() == CLOSED)
        return;
    createShared();
    uint64_t const current = sharedContextGeneration();
    if (m_context == current)
        return;
    // Updated before realize and prefetch run, since both call this method again and would
    // otherwise recurse without end.
    m_context = current;
    int const state = getState();
    if (state == UNREALIZED)
        return;
    if (m_buffer)
        m_buffer->invalidate();
    // The old source went with its context: it is forgotten, not pooled.
    m_source.store(0);
    // realize does nothing in any other state.
    stateTransition(UNREALIZED);
    realize();
    if (state == PREFETCHED || state == STARTED || state == PAUSED)
        prefetch();
}

// ---- States

void PlayerIPhoneOpenAL::realize() {
    AudioLock lock;
    if (getState() != UNREALIZED)
        return;
    // Comes before the buffer is realized, since OpenAL needs a current context to hold sample
    // data.
    checkContext();
    if (m_buffer && !m_buffer->isRealized())
        m_buffer->realize();
    setContentType(m_buffer ? m_buffer->getContentType() : nullptr);
    stateTransition(REALIZED);
}

void PlayerIPhoneOpenAL::prefetch() {
    Player::prefetch();
    AudioLock lock;
    if (getState() != REALIZED)
        return;
    // If the context changed, this takes the player back to REALIZED, so the steps below still
    // apply.
    checkContext();
    // A source kept since an earlier stop is used again instead of taking a second one.
    if (m_source.load() == 0)
        m_source.store(sourcePoolGet());
    if (ALuint const source = m_source.load()) {
        // Looping, gain, reference distance and rolloff go back to defaults here, so values set
        // earlier are lost and must be set after prefetch. Position and velocity are kept in the
        // player and applied again below.
        alSourcei(source, AL_LOOPING, AL_FALSE);
        alSourcef(source, AL_GAIN, 1.0f);
        alSourcef(source, AL_REFERENCE_DISTANCE, 1.0f);
        alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
        alSourcei(source, AL_BUFFER,
                  static_cast<ALint>(m_buffer ? m_buffer->getSharedBuffer() : 0));
        updatePosition();
        updateVelocity();
    }
    stateTransition(PREFETCHED);
}

void PlayerIPhoneOpenAL::start() {
    AudioLock lock;
    checkContext();
    Player::start();
    int const state = getState();
    ALuint const source = m_source.load();
    // A paused player is rewound and starts from the beginning; unpause is the call that
    // continues. The same path replays a sound that has ended but that update has not yet noticed.
    if ((state == STARTED || state == PAUSED) && source) {
        ALint sourceState = AL_INITIAL;
        alGetSourcei(source, AL_SOURCE_STATE, &sourceState);
        // A sound still playing is not restarted.
        if (sourceState == AL_PLAYING)
            return;
        alSourceRewind(source);
    }
    if (source) {
        alSourcePlay(source);
        alGetError();
        updatePosition();
        updateVelocity();
    }
    stateTransition(STARTED);
}

// Goes to REALIZED but keeps the source and its buffer; only deallocate gives the source back.
void PlayerIPhoneOpenAL::stop() {
    AudioLock lock;
    int const state = getState();
    if (state != STARTED && state != PAUSED)
        return;
    if (ALuint const source = liveSource())
        alSourceStop(source);
    stateTransition(REALIZED);
}

// The lock keeps the main thread's update and the game's threads off the same source.
void PlayerIPhoneOpenAL::pause() {
    AudioLock lock;
    // A closed player has let its data go and stays closed.
    if (getState() == CLOSED)
        return;
    if (ALuint const source = liveSource())
        alSourcePause(source);
    stateTransition(PAUSED);
}

void PlayerIPhoneOpenAL::unpause() {
    AudioLock lock;
    if (getState() == CLOSED)
        return;
    // Playing a paused source continues from where it was paused.
    if (ALuint const source = liveSource())
        alSourcePlay(source);
    stateTransition(STARTED);
}

// Finds the end of a sound by polling, so it has to be called regularly. OpenAL sets AL_STOPPED
// when a source that does not loop runs out; paused players are left out by the state test.
void PlayerIPhoneOpenAL::update(bool /*exclusive*/) {
    AudioLock lock;
    if (getState() != STARTED)
        return;
    ALuint const source = liveSource();
    if (!source)
        return;
    ALint sourceState = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &sourceState);
    if (sourceState != AL_STOPPED)
        return;
    stop();
    // The source is still valid here, as stop does not release it. Rewinding returns it to
    // AL_INITIAL.
    alSourceRewind(source);
}

// The sound is stopped first because OpenAL refuses to change the buffer of a playing or paused
// source. Detaching it keeps an idle source in the pool from holding on to the sample data.
void PlayerIPhoneOpenAL::deallocate() {
    AudioLock lock;
    int const state = getState();
    if (state == STARTED || state == PAUSED) {
        stop();
        stateTransition(REALIZED);
    }
    if (m_source.load() == 0)
        return;
    // A source from an earlier context is neither detached nor pooled, only forgotten.
    if (ALuint const source = liveSource()) {
        alSourcei(source, AL_BUFFER, 0);
        sourcePoolPut(source);
    }
    m_source.store(0);
}

void PlayerIPhoneOpenAL::close() {
    AudioLock lock;
    if (getState() == CLOSED)
        return;
    deallocate();
    // Drops this player's share only; duplicates keep theirs. It follows deallocate, which
    // detaches the data from the source.
    m_buffer = nullptr;
    stateTransition(CLOSED);
}

// ---- Controls

void PlayerIPhoneOpenAL::setLoopCount(int count) {
    AudioLock lock;
    if (ALuint const source = liveSource()) {
        // The source knows only endless looping or none: -1 repeats for ever, while 0 and 3 both
        // play once.
        alSourcei(source, AL_LOOPING, count < 0 ? AL_TRUE : AL_FALSE);
    }
}

void PlayerIPhoneOpenAL::setVolume(int volume) {
    AudioLock lock;
    if (ALuint const source = liveSource()) {
        // 50 becomes a gain of 0.5. Without a live source the volume is not remembered.
        alSourcef(source, AL_GAIN, static_cast<float>(volume * 0.01));
    }
}

int PlayerIPhoneOpenAL::getVolume() const {
    AudioLock lock;
    ALuint const source = liveSource();
    if (!source)
        return 0;
    ALfloat gain = 0.0f;
    alGetSourcef(source, AL_GAIN, &gain);
    // Read from the source itself, so a gain of 0.5 gives 50; a player without a live source
    // reports 0.
    return static_cast<int>(gain * 100.0f);
}

void PlayerIPhoneOpenAL::setPitchFactor(float factor) {
    AudioLock lock;
    if (ALuint const source = liveSource())
        alSourcef(source, AL_PITCH, factor);
}

float PlayerIPhoneOpenAL::getPitchFactor() const {
    AudioLock lock;
    ALuint const source = liveSource();
    if (!source)
        return 1.0f;
    ALfloat pitch = 1.0f;
    alGetSourcef(source, AL_PITCH, &pitch);
    return pitch;
}

// Stored before it is applied, so a position set without a source takes effect at the next
// prefetch.
void PlayerIPhoneOpenAL::setPosition(float x, float y, float z) {
    AudioLock lock;
    m_position[0] = x;
    m_position[1] = y;
    m_position[2] = z;
    updatePosition();
}

void PlayerIPhoneOpenAL::setVelocity(float x, float y, float z) {
    AudioLock lock;
    m_velocity[0] = x;
    m_velocity[1] = y;
    m_velocity[2] = z;
    updateVelocity();
}

void PlayerIPhoneOpenAL::updatePosition() {
    if (ALuint const source = liveSource())
        alSourcefv(source, AL_POSITION, m_position);
}

void PlayerIPhoneOpenAL::updateVelocity() {
    if (ALuint const source = liveSource())
        alSourcefv(source, AL_VELOCITY, m_velocity);
}

// Not stored: it reaches a live source only, and the next prefetch puts it back to 1.
void PlayerIPhoneOpenAL::setReferenceDistance(float distance) {
    AudioLock lock;
    if (ALuint const source = liveSource())
        alSourcef(source, AL_REFERENCE_DISTANCE, distance);
}

void PlayerIPhoneOpenAL::setRolloffFactor(float factor) {
    AudioLock lock;
    if (ALuint const source = liveSource())
        alSourcef(source, AL_ROLLOFF_FACTOR, factor);
}

void PlayerIPhoneOpenAL::setSourceRelative(bool relative) {
    AudioLock lock;
    if (!doesSharedContextExist())
        return;
    if (ALuint const source = liveSource()) {
        // When set, OpenAL takes the source's position as an offset from the listener.
        alSourcei(source, AL_SOURCE_RELATIVE, relative ? AL_TRUE : AL_FALSE);
    }
}

}  // namespace midp

// The OpenAL sound player (the game's effects, WAVE linear PCM): duplicates share the loaded
// data, each prefetched player owns a pooled source, and all play through one shared context
// that may be destroyed at any time and is rebuilt when a player next notices. Also the listener.
#pragma once

#include "microedition/media/PitchControl.h"
#include "microedition/media/Player.h"
#include "microedition/media/PositionControl.h"
#include "microedition/media/VolumeControl.h"
#include "microedition/media/iphone/SharedALBuffer.h"
#include "platform/audio/AudioFile.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace midp {

class PlayerIPhoneOpenAL : public Player,
                           public PitchControl,
                           public PositionControl,
                           public VolumeControl {
public:
    // A player on an open WAVE linear-PCM file (the manager's constructor).
    explicit PlayerIPhoneOpenAL(std::unique_ptr<platform::audio::AudioFile> file);
    // A player sharing loaded sample data (duplicate's constructor).
    explicit PlayerIPhoneOpenAL(SharedALBuffer* buffer);
    ~PlayerIPhoneOpenAL() override;

    Control* getControl(String* type) const override;
    bool isExclusive() const override { return false; }
    void update(bool exclusive) override;
    Player* duplicate() override;
    Class* getClass() const override;
    void close() override;
    void deallocate() override;
    long long getDuration() const override { return 0; }
    long long getMediaTime() const override { return 0; }
    void prefetch() override;
    void realize() override;
    // Sets the source's looping (on for a negative count); the stored count stays 0.
    void setLoopCount(int count) override;
    long long setMediaTime(long long) override { return 0; }
    void start() override;
    void stop() override;
    void pause() override;
    void unpause() override;
    VolumeControl* getVolumeControl() const override;
    PitchControl* getPitchControl() const override;
    PositionControl* getPositionControl() const override;

    void setPitchFactor(float factor) override;
    float getPitchFactor() const override;
    void setPosition(float x, float y, float z) override;
    void setVelocity(float x, float y, float z) override;
    void setReferenceDistance(float distance) override;
    void setRolloffFactor(float factor) override;
    void setSourceRelative(bool relative) override;
    void setVolume(int volume) override;
    int getVolume() const override;

    // Opens the shared device and context when missing (also the game's resume).
    static void createShared();
    // Closes them; the players rebuild on their next realize, prefetch or start.
    static void destroyShared();
    // The shared context, or null while none exists (the host suspends and resumes it).
    static ALCcontext* getSharedContext();
    static bool doesSharedContextExist() { return getSharedContext() != nullptr; }
    // Counts the shared contexts made so far; 0 while none exists. Buffer and source names
    // belong to the context they were made in.
    static uint64_t sharedContextGeneration();

    static void setListenerPosition(float x, float y, float z);
    static void setListenerVelocity(float x, float y, float z);
    static void setListenerOrientation(float atX, float atY, float atZ, float upX, float upY,
                                       float upZ);

    // The source the player holds, 0 without one (diagnostics).
    ALuint getSource() const { return m_source.load(std::memory_order_acquire); }

private:
    void checkContext();
    // The player's source when it belongs to the current shared context, else 0.
    ALuint liveSource() const;
    void updatePosition();
    void updateVelocity();

    ReferenceCountedPointer<SharedALBuffer> m_buffer;
    std::atomic<ALuint> m_source{0};
    // The shared context the buffer and source were made in (its generation, not its
    // address: a new context can reuse the address of a destroyed one).
    uint64_t m_context = 0;
    float m_position[3] = {0.0f, 0.0f, 0.0f};
    float m_velocity[3] = {0.0f, 0.0f, 0.0f};
};

MIDP_CLASS_COMPANION(PlayerIPhoneOpenALClass, "javax.microedition.media.iphone.PlayerIPhoneOpenAL");

// Nothing to prepare: the pool exists from the first use on (kept as the shared context's
// start-up step).
void sourcePoolInit();
// A pooled source, or a new one when the pool is empty; 0 when none can be made.
unsigned int sourcePoolGet();
void sourcePoolPut(unsigned int source);

}  // namespace midp

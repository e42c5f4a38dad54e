// Ghost recordings: a run kept as keyframes of the runner's position, visual code and blend
// value, each with the time since the previous one. The player's runner records into a
// GhostAnimationRecorder; at the finish the game scene writes it to a documents file, from
// which a later run reads a GhostAnimationPlayback for the ghost runner. The same file travels
// to and from the leaderboard service ("ChallengeGhost"), so a file is checked before use:
// version, count against the file's length, each keyframe's visual code and the total time.
//
// File (big-endian, 16.16 = value x 65536 truncated toward zero in a signed 32-bit integer):
// version u8 (3), count i32, keyframe 0 as x, y, z (16.16), visual code (u16) and blend
// (16.16), then each further keyframe as its time since the previous one (u16, ms) followed by
// the same five fields: 5 + 18 + 20 x (count - 1) bytes.
#pragma once

#include "game/world/MathVector.h"
#include "microedition/JString.h"
#include "microedition/ReferenceCounted.h"
#include "util/VectorSE.h"

#include <cstdint>
#include <vector>

class LevelData;
struct LevelServices;

namespace midp {
class InputStream;
}

class GhostKeyframe : public midp::ReferenceCounted {
public:
    GhostKeyframe() = default;
    GhostKeyframe(int time, MathVector const& position, int visual, float blend)
        : m_timeDelta(time),
          m_position(position),
          m_visual(static_cast<int16_t>(visual)),
          m_blend(blend) {}
    GhostKeyframe(GhostKeyframe const&) = default;
    GhostKeyframe& operator=(GhostKeyframe const&) = default;

    // While recording: ms since the previous keyframe. After loading: ms to the next (0 for the
    // last).
    int m_timeDelta = 0;
    MathVector m_position;
    int16_t m_visual = -1;
    float m_blend = 0.0f;
};

class GhostAnimationRecorder : public midp::ReferenceCounted {
public:
    static constexpr int FILE_VERSION = 3;

    GhostAnimationRecorder() = default;

    // Appends (and holds) the keyframe.
    void addKeyframe(GhostKeyframe* keyframe);
    void reset();
    int getKeyframeNum() const { return m_keyframes.size(); }
    GhostKeyframe* getKeyframe(int i) const;

    // Writes the recording to the documents file of that name, or of the current level's ghost
    // name (of the services' level table) when null. Nothing is written while the services
    // report storage full, when the file cannot be opened, or when nothing was recorded (a
    // file without keyframes could not be read back, and would replace a good one).
    void write(midp::String* name, LevelServices const& services) const;
    // The file's bytes.
    std::vector<uint8_t> toBytes() const;

private:
    util::VectorSE<GhostKeyframe> m_keyframes{10, 10};
};

class GhostAnimationPlayback : public midp::ReferenceCounted {
public:
    // The most keyframes a ghost file may hold (about 145 hours at two a second).
    static constexpr int MAX_KEYFRAMES = 1 << 20;

    // Reads the keyframes after the version byte; on a damaged file it holds none.
    explicit GhostAnimationPlayback(midp::InputStream* in);

    // The checked reader: null for a damaged file.
    static GhostAnimationPlayback* read(midp::InputStream* in);
    // The ghost of the level table's current level, or the challenge's: null when the file is
    // missing, its version is not 3, or it is damaged.
    static GhostAnimationPlayback* createForCurrentLevel(LevelData const* levels);
    static GhostAnimationPlayback* createFromChallenge();
    // The same for any named file (documents folder first, then the bundle).
    static GhostAnimationPlayback* createFromFile(midp::String* name);

    bool isValid() const { return !m_keyframes.empty(); }
    int getKeyframeNum() const { return static_cast<int>(m_keyframes.size()); }
    // Null outside the recording.
    GhostKeyframe const* getKeyframe(int i) const;

private:
    std::vector<GhostKeyframe> m_keyframes;
};

namespace GhostAnimation {

constexpr char const* CHALLENGE_GHOST_FILENAME = "ChallengeGhost";
constexpr char const* LAST_GHOST_FILENAME = "lastGhostAnimation";

// "GhostS" and the level table's current level index in two digits; "GhostS--" for an index
// outside 0..99 (or without a level table). One static buffer, rewritten on each call.
char const* getCurrentLevelGhostFilename(LevelData const* levels);

}  // namespace GhostAnimation

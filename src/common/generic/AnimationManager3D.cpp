/*
 * Loads a table of clips from a binary stream, answers frame ranges and durations from it, and
 * works out a fixed-point Hermite table once, at construction. A load empties the members, reads
 * into local arrays and hands them over only after the whole stream was read, so a failure part
 * way leaves no clips rather than some. The getters check the id against the array lengths, so
 * they can be called before a load.
 */
#include "generic/AnimationManager3D.h"

#include "generic/ResourceManager.h"
#include "generic/ResourceNames.h"
#include "microedition/DataInputStream.h"
#include "microedition/MathExt.h"

namespace {
// Bytes of one clip record without its entries, and of one entry.
constexpr int CLIP_BYTES = 7;
// Two shorts and a byte; the 7 above is two shorts, a boolean and the entry count. Both must match
// the reads in loadAnimFile, whose bounds checks divide by them.
constexpr int ENTRY_BYTES = 5;
}  // namespace

AnimationManager3D::AnimationManager3D() : m_hermite(new int[HERMITE_ROWS][4]) {
    for (int row = 0; row < HERMITE_ROWS; ++row) {
        // Row 1024 gives 65536, which is 1.0. Row 512 gives t = 32768, t2 = 16384 and t3 = 8192,
        // so the row is 32768, 32768, 8192, -8192.
        int const t = row * 64;
        int const t2 = MathExt::Fmul(t, t);
        int const t3 = MathExt::Fmul(t2, t);
        m_hermite[row][0] = 2 * t3 - 3 * t2 + 65536;
        m_hermite[row][1] = 3 * t2 - 2 * t3;
        m_hermite[row][2] = t3 - 2 * t2 + t;
        m_hermite[row][3] = t3 - t2;
    }
}

AnimationManager3D::~AnimationManager3D() = default;

void AnimationManager3D::clear() {
    m_startFrames = midp::array<short>();
    m_endFrames = midp::array<short>();
    m_entryA = midp::array<midp::array<short>>();
    m_entryB = midp::array<midp::array<short>>();
    m_entryC = midp::array<midp::array<signed char>>();
}

bool AnimationManager3D::loadAnimFile(ResourceManager&) {
    // Reading clears the tables first; a missing file leaves them clear too.
    clear();
    return ResourceManager::readDataFile(
        resources::ANIM3D_FILE, [this](midp::DataInputStream& in) { return loadAnimFile(in); });
}

bool AnimationManager3D::loadAnimFile(midp::DataInputStream& in) {
    clear();
    int const count = in.readShort();
    // Every count is checked against the bytes left before anything is allocated.
    if (in.eofExceptionThrown() || count < 0 || count > in.available() / CLIP_BYTES)
        return false;
    midp::array<short> starts(count);
    midp::array<short> ends(count);
    midp::array<midp::array<short>> entryA(count);
    midp::array<midp::array<short>> entryB(count);
    midp::array<midp::array<signed char>> entryC(count);
    for (int i = 0; i < count; ++i) {
        starts[i] = in.readShort();
        ends[i] = in.readShort();
        // Read only to move the stream on to the entry count.
        in.readBoolean();
        int const entries = in.readShort();
        // With 12 bytes left, 2 entries pass and 3 fail. A negative count passes here and is taken
        // as no entries below, so the clip keeps its frames.
        if (in.eofExceptionThrown() || entries > in.available() / ENTRY_BYTES)
            return false;
        if (entries < 1)
            continue;
        entryA[i] = midp::array<short>(entries);
        entryB[i] = midp::array<short>(entries);
        entryC[i] = midp::array<signed char>(entries);
        for (int e = 0; e < entries; ++e) {
            entryA[i][e] = in.readShort();
            entryB[i][e] = in.readShort();
            entryC[i][e] = in.readByte();
        }
    }
    if (in.eofExceptionThrown())
        return false;
    m_startFrames = starts;
    m_endFrames = ends;
    m_entryA = entryA;
    m_entryB = entryB;
    m_entryC = entryC;
    return true;
}

int AnimationManager3D::getAnimStartFrame(int animation) const {
    return animation >= 0 && animation < m_startFrames.length ? m_startFrames[animation] : 0;
}

int AnimationManager3D::getAnimEndFrame(int animation) const {
    return animation >= 0 && animation < m_endFrames.length ? m_endFrames[animation] : 0;
}

int AnimationManager3D::getAnimationDuration(int animation) const {
    int const start = getAnimStartFrame(animation);
    int const end = getAnimEndFrame(animation);
    // Frames 10 to 35 give 25 x 40 = 1000 ms. An unknown id reads as 0 and 0 and so ends here too.
    if (end - start < 1 || start == 0 || end == 0)
        return 0;
    return (end - start) * FRAME_TIME;
}

int const* AnimationManager3D::getHermiteRow(int row) const {
    return row >= 0 && row < HERMITE_ROWS ? m_hermite[row] : nullptr;
}

/*
 * Turns ghost recordings into bytes and back. One template writes the layout both to a documents
 * file and to a byte vector, so the two outputs cannot drift apart. Playback goes the other way:
 * createFromFile consumes the version byte, and the constructor then reads and checks the rest,
 * filling the member list only when everything passed. An empty list is therefore the sign of
 * failure that read turns into null.
 */
#include "game/world/GhostAnimation.h"

#include "game/LevelData.h"
#include "game/world/LevelServices.h"
#include "microedition/DataInputStream.h"
#include "microedition/DataOutputStream.h"
#include "microedition/OutputStream.h"

#include <climits>
#include <cmath>

namespace {

// Four 16.16 numbers of 4 bytes and a 2-byte visual code make 18; the 2-byte time makes 20.
constexpr int FIRST_KEYFRAME_BYTES = 18;
constexpr int KEYFRAME_BYTES = 20;
// The count's four bytes follow the version byte.
constexpr int COUNT_BYTES = 4;

// value x 65536 truncated toward zero; values beyond the 16.16 range saturate.
int32_t toFixed(float value) {
    // 1.5 becomes 98304. The double keeps a huge float from overflowing to infinity in the
    // product.
    double const scaled = std::trunc(static_cast<double>(value) * 65536.0);
    // Written as a negated comparison so that NaN also ends here instead of reaching the integer
    // cast, which would be undefined for it.
    if (!(scaled > INT32_MIN))
        return INT32_MIN;
    if (!(scaled < INT32_MAX))
        return INT32_MAX;
    return static_cast<int32_t>(scaled);
}

float fromFixed(int32_t value) {
    return static_cast<float>(value) / 65536.0f;
}

template <typename Out>
void writeFields(Out& out, GhostKeyframe const& k) {
    out.writeInt(toFixed(k.m_position.x));
    out.writeInt(toFixed(k.m_position.y));
    out.writeInt(toFixed(k.m_position.z));
    out.writeUnsignedShort(static_cast<uint16_t>(k.m_visual));
    out.writeInt(toFixed(k.m_blend));
}

// Collects what a DataOutputStream would write, for toBytes.
struct ByteSink {
    std::vector<uint8_t> bytes;
    void writeByte(int v) { bytes.push_back(static_cast<uint8_t>(v)); }
    void writeUnsignedShort(unsigned v) {
        writeByte(static_cast<int>(v >> 8));
        writeByte(static_cast<int>(v));
    }
    void writeInt(int32_t v) {
        // Unsigned, so that negative values shift as plain bits; writeByte keeps the low 8 bits of
        // each shift, highest byte first.
        uint32_t const u = static_cast<uint32_t>(v);
        for (int shift = 24; shift >= 0; shift -= 8)
            writeByte(static_cast<int>(u >> shift));
    }
};

template <typename Out>
void writeRecording(Out& out, util::VectorSE<GhostKeyframe> const& keyframes) {
    out.writeByte(GhostAnimationRecorder::FILE_VERSION);
    out.writeInt(keyframes.size());
    for (int i = 0; i < keyframes.size(); ++i) {
        GhostKeyframe const& k = *keyframes.elementAt(i);
        // The first keyframe has no predecessor, so its time is not written. Only the low 16 bits
        // of a time are stored, so times must stay below 65536 ms.
        if (i > 0)
            out.writeUnsignedShort(static_cast<uint16_t>(k.m_timeDelta));
        writeFields(out, k);
    }
}

// Reads x, y, z, visual and blend into k; false for a visual code whose kind is none of the
// three (bits 1-2 both set).
bool readFields(midp::DataInputStream& in, GhostKeyframe& k) {
    // Separate statements fix the reading order; as arguments of one call the three reads could
    // run in any order.
    float const x = fromFixed(in.readInt());
    float const y = fromFixed(in.readInt());
    float const z = fromFixed(in.readInt());
    k.m_position.set(x, y, z);
    int const visual = in.readUnsignedShort();
    k.m_visual = static_cast<int16_t>(visual);
    k.m_blend = fromFixed(in.readInt());
    // Code 6 (binary 110) gives 3 and is refused, as is a keyframe's default -1, which is stored
    // as 65535.
    return ((visual >> 1) & 3) != 3;
}

}  // namespace

// Recording.

void GhostAnimationRecorder::addKeyframe(GhostKeyframe* keyframe) {
    m_keyframes.addElement(keyframe);
}

void GhostAnimationRecorder::reset() {
    m_keyframes.removeAllElements();
}

GhostKeyframe* GhostAnimationRecorder::getKeyframe(int i) const {
    return i >= 0 && i < m_keyframes.size() ? m_keyframes.elementAt(i) : nullptr;
}

std::vector<uint8_t> GhostAnimationRecorder::toBytes() const {
    ByteSink sink;
    writeRecording(sink, m_keyframes);
    // A member of a local is not moved implicitly, so without std::move the bytes would be copied.
    return std::move(sink.bytes);
}

void GhostAnimationRecorder::write(midp::String* name, LevelServices const& services) const {
    // Holds the name across the early returns too.
    midp::ReferenceCountedPointer<midp::String> fileName(name);
    if (services.isStorageFull() || m_keyframes.size() == 0)
        return;
    if (!fileName)
        fileName = new midp::String(GhostAnimation::getCurrentLevelGhostFilename(services.levels));
    midp::OutputStream* file = midp::OutputStream::getResourceAsStream(fileName);
    if (!file)
        return;
    midp::ReferenceCountedPointer<midp::DataOutputStream> out(new midp::DataOutputStream(file));
    writeRecording(*out, m_keyframes);
    out->close();
}

// Playback.

GhostAnimationPlayback::GhostAnimationPlayback(midp::InputStream* in) {
    if (!in)
        return;
    midp::ReferenceCountedPointer<midp::DataInputStream> data(new midp::DataInputStream(in));
    // Taken before the count is read, so the bytes compared below include the count's own four.
    long const position = in->getPosition();
    long const size = in->size();
    int const count = data->readInt();
    if (data->eofExceptionThrown() || count < 1 || count > MAX_KEYFRAMES)
        return;
    // A stream that knows its length must hold exactly the keyframes counted; one that does
    // not is read up to its end and refused there.
    if (position >= 0 && size > 0) {
        // Three keyframes need 4 + 18 + 40 = 62 bytes.
        long long const needed = COUNT_BYTES + FIRST_KEYFRAME_BYTES +
                                 static_cast<long long>(KEYFRAME_BYTES) * (count - 1);
        if (static_cast<long long>(size) - position != needed)
            return;
    }
    // Allocated only after the count passed its limit, so a damaged count cannot ask for more than
    // MAX_KEYFRAMES.
    std::vector<GhostKeyframe> keyframes(static_cast<size_t>(count));
    long long total = 0;
    bool valid = true;
    for (int i = 0; i < count && valid; ++i) {
        GhostKeyframe& k = keyframes[static_cast<size_t>(i)];
        valid = readFields(*data, k);
        // The file puts a time before the keyframe it leads to, but here it is kept on the one
        // before. Recorded times of 500 and 700 on keyframes 1 and 2 load onto keyframes 0 and 1,
        // and the last stays 0.
        if (i + 1 < count) {
            k.m_timeDelta = data->readUnsignedShort();
            total += k.m_timeDelta;
        }
        valid = valid && !data->eofExceptionThrown();
    }
    // The ghost sums the times into an int.
    if (!valid || total > INT_MAX)
        return;
    // The only place the member is filled, so each earlier return leaves the playback invalid.
    m_keyframes = std::move(keyframes);
}

GhostAnimationPlayback* GhostAnimationPlayback::read(midp::InputStream* in) {
    auto* playback = new GhostAnimationPlayback(in);
    if (playback->isValid())
        return playback;
    delete playback;
    return nullptr;
}

GhostAnimationPlayback* GhostAnimationPlayback::createFromFile(midp::String* name) {
    midp::ReferenceCountedHardReference holdName(name);
    midp::ReferenceCountedPointer<midp::InputStream> in(midp::Class::getResourceAsStream(name));
    // This read also moves the stream past the version byte, to the count where the constructor
    // starts.
    if (!in || in->read() != GhostAnimationRecorder::FILE_VERSION)
        return nullptr;
    return read(in);
}

GhostAnimationPlayback* GhostAnimationPlayback::createForCurrentLevel(LevelData const* levels) {
    return createFromFile(new midp::String(GhostAnimation::getCurrentLevelGhostFilename(levels)));
}

GhostAnimationPlayback* GhostAnimationPlayback::createFromChallenge() {
    return createFromFile(new midp::String(GhostAnimation::CHALLENGE_GHOST_FILENAME));
}

GhostKeyframe const* GhostAnimationPlayback::getKeyframe(int i) const {
    return i >= 0 && i < getKeyframeNum() ? &m_keyframes[static_cast<size_t>(i)] : nullptr;
}

char const* GhostAnimation::getCurrentLevelGhostFilename(LevelData const* levels) {
    static char name[] = "GhostS--";
    int const index = levels ? levels->getCurrentLevelIndex() : -1;
    if (index >= 0 && index <= 99) {
        // Index 7 gives "GhostS07".
        name[6] = static_cast<char>('0' + index / 10);
        name[7] = static_cast<char>('0' + index % 10);
    } else {
        // The buffer still holds the digits of an earlier call, so the dashes must be put back.
        name[6] = name[7] = '-';
    }
    return name;
}

#include "microedition/m3g/Loader.h"

#include "microedition/m3g/AnimationController.h"
#include "microedition/m3g/AnimationTrack.h"
#include "microedition/m3g/ChunkInputStream.h"
#include "microedition/m3g/GZipStreamBasic.h"
#include "microedition/m3g/KeyframeSequence.h"
#include "microedition/m3g/World.h"

#include <bit>
#include <climits>
#include <cstring>

namespace m3g {

namespace {

constexpr int HEADER = 0;
constexpr int SECTION_FRAMING_BYTES = 13;  // compression byte, two lengths, checksum

constexpr TypeMask NODE_TYPES = typeBit(ClassID::CAMERA) | typeBit(ClassID::GROUP) |
                                typeBit(ClassID::LIGHT) | typeBit(ClassID::MESH) |
                                typeBit(ClassID::MORPHING_MESH) | typeBit(ClassID::SKINNED_MESH) |
                                typeBit(ClassID::SPRITE) | typeBit(ClassID::WORLD);

// Marks the file as refused; returns false so that readers can `return fail(state)`.
bool fail(LoaderState& state) {
    state.failed = true;
    return false;
}

// Refuses the file unless `bytes` more bytes are left in the record.
bool need(midp::DataInputStream* in, LoaderState& state, uint64_t bytes) {
    if (bytes > static_cast<uint64_t>(in->available()))
        return fail(state);
    return true;
}

// A UInt32 count of items of at least `itemBytes` bytes each, checked against the bytes left
// in the record; -1 (and the file refused) when they cannot all be there.
int readCount(midp::DataInputStream* in, LoaderState& state, uint64_t itemBytes) {
    uint32_t const count = static_cast<uint32_t>(readIntLE(in));
    if (in->eofExceptionThrown() || !need(in, state, count * itemBytes)) {
        fail(state);
        return -1;
    }
    return static_cast<int>(count);
}

// Reads `count` little-endian values of T straight into `out`.
template <typename T>
void readArrayLE(midp::DataInputStream* in, T* out, int count) {
    in->readFully(reinterpret_cast<signed char*>(out), count * static_cast<int>(sizeof(T)));
    if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1) {
        for (int i = 0; i < count; ++i) {
            unsigned char bytes[sizeof(T)];
            std::memcpy(bytes, &out[i], sizeof(T));
            for (size_t b = 0; b < sizeof(T) / 2; ++b)
                std::swap(bytes[b], bytes[sizeof(T) - 1 - b]);
            std::memcpy(&out[i], bytes, sizeof(T));
        }
    }
}

void readFloatsLE(midp::DataInputStream* in, float* out, int count) {
    readArrayLE(in, out, count);
}

template <typename T>
T* hold(LoaderState& state, T* object) {
    state.current = object;
    return object;
}

template <typename T>
T* reference(midp::DataInputStream* in, LoaderState& state, TypeMask accepted) {
    return static_cast<T*>(getReference(in, state, accepted));
}

// Base parts.

bool loadObject3D(midp::DataInputStream* in, LoaderState& state, Object3D* object) {
    object->setUserID(readIntLE(in));
    int const trackCount = readCount(in, state, 4);
    for (int i = 0; i < trackCount && !state.failed; ++i) {
        object->addAnimationTrack(
            reference<AnimationTrack>(in, state, typeBit(ClassID::ANIMATION_TRACK)));
    }
    int const parameterCount = readCount(in, state, 8);
    for (int i = 0; i < parameterCount && !state.failed; ++i) {
        readIntLE(in);  // parameter id
        int const length = readCount(in, state, 1);
        if (length > 0)
            in->skip(length);
    }
    return !state.failed;
}

bool loadTransformable(midp::DataInputStream* in, LoaderState& state, Transformable* object) {
    if (!loadObject3D(in, state, object))
        return false;
    if (in->readBoolean()) {
        float values[10];
        readFloatsLE(in, values, 10);
        object->setTranslation(values[0], values[1], values[2]);
        object->setScale(values[3], values[4], values[5]);
        object->setOrientation(values[6], values[7], values[8], values[9]);
    }
    if (in->readBoolean()) {
        float matrix[16];
        readFloatsLE(in, matrix, 16);
        Transform transform;
        transform.set(matrix);
        object->setTransform(&transform);
    }
    return !in->eofExceptionThrown() || fail(state);
}

bool loadNode(midp::DataInputStream* in, LoaderState& state, Node* node) {
    if (!loadTransformable(in, state, node))
        return false;
    node->setRenderingEnable(in->readBoolean());
    node->setPickingEnable(in->readBoolean());
    node->setAlphaFactor(static_cast<float>(in->readUnsignedByte()) * 0.003921569f);
    node->setScope(in->readInt());  // the one big-endian field of the format
    if (in->readBoolean()) {
        in->readUnsignedByte();  // z target
        in->readUnsignedByte();  // y target
        // Alignment is not supported: the references are checked but neither used nor taken
        // off the roots.
        for (int i = 0; i < 2; ++i) {
            uint32_t const index = static_cast<uint32_t>(readIntLE(in));
            if (index >= state.types.size() ||
                (index != 0 && !(NODE_TYPES & typeBit(state.types[index]))))
                return fail(state);
        }
    }
    return !in->eofExceptionThrown() || fail(state);
}

bool loadGroup(midp::DataInputStream* in, LoaderState& state, Group* group) {
    if (!loadNode(in, state, group))
        return false;
    int const childCount = readCount(in, state, 4);
    for (int i = 0; i < childCount && !state.failed; ++i)
        group->addChild(reference<Node>(in, state, NODE_TYPES));
    return !state.failed;
}

// Records.

Object3D* loadAnimationController(midp::DataInputStream* in, LoaderState& state) {
    auto* controller = hold(state, new AnimationController());
    if (!loadObject3D(in, state, controller))
        return nullptr;
    float const speed = readFloatLE(in);
    float const weight = readFloatLE(in);
    int const start = readIntLE(in);
    int const end = readIntLE(in);
    float const sequenceTime = readFloatLE(in);
    int const worldTime = readIntLE(in);
    controller->setActiveInterval(start, end);
    controller->setPosition(sequenceTime, worldTime);
    controller->setSpeed(speed, worldTime);
    controller->setWeight(weight);
    return controller;
}

Object3D* loadAnimationTrack(midp::DataInputStream* in, LoaderState& state) {
    auto* track = hold(state, new AnimationTrack());
    if (!loadObject3D(in, state, track))
        return nullptr;
    auto* sequence = reference<KeyframeSequence>(in, state, typeBit(ClassID::KEYFRAME_SEQUENCE));
    auto* controller =
        reference<AnimationController>(in, state, typeBit(ClassID::ANIMATION_CONTROLLER));
    int const property = readIntLE(in);
    if (state.failed)
        return nullptr;
    track->setKeyframeSequence(sequence);
    track->setProperty(property);
    track->setController(controller);
    return track;
}

Object3D* loadCamera(midp::DataInputStream* in, LoaderState& state) {
    auto* camera = hold(state, new Camera());
    if (!loadNode(in, state, camera))
        return nullptr;
    int const projection = in->readUnsignedByte();
    if (projection == Camera::GENERIC) {
        float matrix[16];
        readFloatsLE(in, matrix, 16);
        Transform transform;
        transform.set(matrix);
        camera->setGeneric(&transform);
    } else {
        float values[4];
        readFloatsLE(in, values, 4);
        if (projection == Camera::PARALLEL)
            camera->setParallel(values[0], values[1], values[2], values[3]);
        else
            camera->setPerspective(values[0], values[1], values[2], values[3]);
    }
    return camera;
}

Object3D* loadGroup(midp::DataInputStream* in, LoaderState& state) {
    auto* group = hold(state, new Group());
    return loadGroup(in, state, group) ? group : nullptr;
}

Object3D* loadKeyframeSequence(midp::DataInputStream* in, LoaderState& state) {
    constexpr int ENCODING_FLOAT = 0;
    constexpr int ENCODING_SHORT = 2;
    constexpr int MAX_SHORT_COMPONENTS = 4;

    auto* sequence = hold(state, new KeyframeSequence());
    if (!loadObject3D(in, state, sequence))
        return nullptr;
    int const interpolation = in->readUnsignedByte();
    int const repeatMode = in->readUnsignedByte();
    int const encoding = in->readUnsignedByte();
    int const duration = readIntLE(in);
    int const first = readIntLE(in);
    int const last = readIntLE(in);
    uint32_t const components = static_cast<uint32_t>(readIntLE(in));
    uint32_t const keyframes = static_cast<uint32_t>(readIntLE(in));
    if (in->eofExceptionThrown())
        return nullptr;

    // Every encoding stores a time and at least a byte per component for each keyframe, so
    // the counts are checked against the record before anything is sized by them.
    uint64_t const valueBytes = encoding == ENCODING_FLOAT ? 4 : encoding == ENCODING_SHORT ? 2 : 1;
    uint64_t const headerBytes = encoding == ENCODING_SHORT ? 8 * uint64_t{components} : 0;
    if (components > INT_MAX ||
        !need(in, state, headerBytes + uint64_t{keyframes} * (4 + valueBytes * components)))
        return nullptr;
    if (encoding == ENCODING_SHORT && components > MAX_SHORT_COMPONENTS) {
        fail(state);
        return nullptr;
    }
    int const keyframeCount = static_cast<int>(keyframes);
    int const componentCount = static_cast<int>(components);

    sequence->setInterpolation(interpolation);
    sequence->setRepeatMode(repeatMode);
    sequence->setDuration(duration);
    sequence->setKeyframeSize(keyframeCount, componentCount);
    sequence->setValidRange(first, last);

    if (encoding == ENCODING_FLOAT) {
        std::vector<float> values(static_cast<size_t>(componentCount));
        for (int k = 0; k < keyframeCount; ++k) {
            int const time = readIntLE(in);
            readFloatsLE(in, values.data(), componentCount);
            sequence->setKeyframe(k, time, values.data());
        }
    } else if (encoding == ENCODING_SHORT) {
        float bias[MAX_SHORT_COMPONENTS];
        float scale[MAX_SHORT_COMPONENTS];
        readFloatsLE(in, bias, componentCount);
        readFloatsLE(in, scale, componentCount);
        uint16_t raw[MAX_SHORT_COMPONENTS];
        float values[MAX_SHORT_COMPONENTS];
        for (int k = 0; k < keyframeCount; ++k) {
            int const time = readIntLE(in);
            readArrayLE(in, raw, componentCount);
            for (int c = 0; c < componentCount; ++c)
                values[c] = scale[c] * (static_cast<float>(raw[c]) * 1.5259022e-5f) + bias[c];
            sequence->setKeyframe(k, time, values);
        }
    }
    return sequence;
}

Object3D* loadWorld(midp::DataInputStream* in, LoaderState& state) {
    auto* world = hold(state, new World());
    if (!loadGroup(in, state, world))
        return nullptr;
    auto* camera = reference<Camera>(in, state, typeBit(ClassID::CAMERA));
    // Backgrounds are not read, so this is always null; it is still a checked reference.
    auto* background = reference<Background>(in, state, typeBit(ClassID::BACKGROUND));
    if (state.failed)
        return nullptr;
    world->setActiveCamera(camera);
    world->setBackground(background);
    return world;
}

Object3D* readRecord(int type, midp::DataInputStream* in, LoaderState& state) {
    switch (type) {
        case ClassID::ANIMATION_CONTROLLER:
            return loadAnimationController(in, state);
        case ClassID::ANIMATION_TRACK:
            return loadAnimationTrack(in, state);
        case ClassID::CAMERA:
            return loadCamera(in, state);
        case ClassID::GROUP:
            return loadGroup(in, state);
        case ClassID::KEYFRAME_SEQUENCE:
            return loadKeyframeSequence(in, state);
        case ClassID::WORLD:
            return loadWorld(in, state);
        default:
            return nullptr;  // the header and types the engine does not use
    }
}

// Appends one table entry.
void addEntry(LoaderState& state, int type, Object3D* object) {
    // Doubling instead of a fixed step keeps large files linear in their object count.
    if (state.objects.size() == state.objects.capacity())
        state.objects.ensureCapacity(state.objects.capacity() * 2);
    state.objects.addElement(object);
    state.types.push_back(static_cast<uint8_t>(type));
    state.roots.push_back(object != nullptr);
}

bool readIdentifier(midp::DataInputStream* in) {
    signed char bytes[sizeof Loader::M3G_FILE_IDENTIFIER];
    in->readFully(bytes, sizeof bytes);
    return !in->eofExceptionThrown() &&
           std::memcmp(bytes, Loader::M3G_FILE_IDENTIFIER, sizeof bytes) == 0;
}

// Reads every section; false when the file was refused.
bool loadSections(midp::DataInputStream* in, LoaderState& state) {
    while (loadSection(in, state)) {
    }
    return !state.failed;
}

}  // namespace

LoaderState::LoaderState() : objects(30, 30) {
    addEntry(*this, HEADER, nullptr);
    roots[0] = false;
}

int32_t reverseBytes(int32_t value) {
    uint32_t const v = static_cast<uint32_t>(value);
    return static_cast<int32_t>((v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) |
                                (v << 24));
}

int16_t reverseBytes(int16_t value) {
    uint16_t const v = static_cast<uint16_t>(value);
    return static_cast<int16_t>(static_cast<uint16_t>((v >> 8) | (v << 8)));
}

int readIntLE(midp::DataInputStream* in) {
    return reverseBytes(static_cast<int32_t>(in->readInt()));
}

float readFloatLE(midp::DataInputStream* in) {
    return std::bit_cast<float>(static_cast<uint32_t>(readIntLE(in)));
}

short readShortLE(midp::DataInputStream* in) {
    return reverseBytes(in->readShort());
}

int readUShortLE(midp::DataInputStream* in) {
    return static_cast<uint16_t>(readShortLE(in));
}

Object3D* getReference(midp::DataInputStream* in, LoaderState& state, TypeMask accepted) {
    uint32_t const index = static_cast<uint32_t>(readIntLE(in));
    if (in->eofExceptionThrown() || index >= state.types.size()) {
        fail(state);
        return nullptr;
    }
    if (index == 0)
        return nullptr;
    if (!(accepted & typeBit(state.types[index]))) {
        fail(state);
        return nullptr;
    }
    state.roots[index] = false;
    return static_cast<Object3D*>(state.objects.elementAt(static_cast<int>(index)));
}

bool loadObject(midp::DataInputStream* in, LoaderState& state) {
    int const type = in->read();
    if (type < 0)
        return false;
    uint32_t const length = static_cast<uint32_t>(readIntLE(in));
    if (in->eofExceptionThrown() || !need(in, state, length))
        return fail(state);

    midp::ReferenceCountedPointer<ChunkInputStream> record(
        new ChunkInputStream(in, static_cast<int>(length)));
    midp::ReferenceCountedPointer<midp::DataInputStream> data(new midp::DataInputStream(record));
    Object3D* const object = readRecord(type, data, state);
    if (state.failed || data->eofExceptionThrown())
        return fail(state);
    addEntry(state, type, object);
    state.current = nullptr;

    // Whatever the reader left of the record is passed over, so that the next record starts
    // right after this one.
    long const left = record->available();
    if (left > 0 && data->skip(left) != left)
        return fail(state);
    return true;
}

bool loadSection(midp::DataInputStream* in, LoaderState& state) {
    int const compression = in->read();
    if (compression < 0)
        return false;
    uint32_t const totalLength = static_cast<uint32_t>(readIntLE(in));
    readIntLE(in);  // uncompressed length
    // Compressed sections are not supported: their objects would be read as garbage.
    if (in->eofExceptionThrown() || compression != 0 || totalLength < SECTION_FRAMING_BYTES ||
        totalLength > INT_MAX)
        return fail(state);

    midp::ReferenceCountedPointer<ChunkInputStream> section(
        new ChunkInputStream(in, static_cast<int>(totalLength) - SECTION_FRAMING_BYTES));
    midp::ReferenceCountedPointer<midp::DataInputStream> data(new midp::DataInputStream(section));
    while (loadObject(data, state)) {
    }
    // A section whose objects stop before its length says was cut short.
    if (state.failed || section->available() > 0)
        return fail(state);
    // The checksum is not verified.
    if (in->skip(4) != 4)
        return fail(state);
    return true;
}

bool Loader::read(midp::InputStream* stream, LoaderState& state) {
    if (!stream)
        return false;
    midp::ReferenceCountedPointer<midp::DataInputStream> in(new midp::DataInputStream(stream));
    in->mark(sizeof M3G_FILE_IDENTIFIER);
    if (readIdentifier(in))
        return loadSections(in, state);
    in->reset();
    midp::ReferenceCountedPointer<GZipStreamBasic> gzip(new GZipStreamBasic());
    if (!gzip->gzopen(in))
        return false;
    midp::ReferenceCountedPointer<midp::DataInputStream> content(new midp::DataInputStream(gzip));
    if (!readIdentifier(content))
        return false;
    // A member cut short or damaged is refused even where it ends between two sections.
    bool const loaded =
        loadSections(content, state) && gzip->reachedStreamEnd() && !gzip->isDamaged();
    gzip->gzclose();
    return loaded;
}

midp::array<Object3D*> Loader::load(midp::InputStream* stream) {
    // Held across the call, so a stream nobody else holds is freed on every path.
    midp::ReferenceCountedPointer<midp::InputStream> hold(stream);
    LoaderState state;
    if (!read(stream, state))
        return {};

    stream->close();
    int rootCount = 0;
    for (bool root : state.roots)
        rootCount += root ? 1 : 0;
    midp::array<Object3D*> result(rootCount);
    int next = 0;
    for (size_t i = 0; i < state.roots.size(); ++i) {
        if (!state.roots[i])
            continue;
        auto* object = static_cast<Object3D*>(state.objects.elementAt(static_cast<int>(i)));
        midp::INCREF(object);
        result[next++] = object;
    }
    return result;
}

}  // namespace m3g

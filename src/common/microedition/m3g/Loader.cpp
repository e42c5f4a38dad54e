#include "microedition/m3g/Loader.h"

#include "microedition/CheckedInput.h"
#include "microedition/m3g/AnimationController.h"
#include "microedition/m3g/AnimationTrack.h"
#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/ChunkInputStream.h"
#include "microedition/m3g/GZipStreamBasic.h"
#include "microedition/m3g/KeyframeSequence.h"
#include "microedition/m3g/SkinnedMesh.h"
#include "microedition/m3g/TriangleStripArray.h"
#include "microedition/m3g/VertexBuffer.h"
#include "microedition/m3g/World.h"

#include <bit>
#include <climits>
#include <cstring>
#include <numeric>

namespace m3g {

namespace {

// Record types a reference may name, as a mask of bit (1 << type).
using TypeMask = uint64_t;
// Record types past the mask's width name no class a reference may point to.
constexpr TypeMask typeBit(int type) {
    return type >= 0 && type < 64 ? TypeMask{1} << type : 0;
}

// Little-endian reads over the big-endian data stream.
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

constexpr int HEADER = 0;
constexpr int LAST_FILE_TYPE = ClassID::WORLD;  // the highest type that names a class
constexpr int SECTION_FRAMING_BYTES = 13;       // compression byte, two lengths, checksum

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
int readCount(midp::DataInputStream* in, LoaderState& state, int64_t itemBytes) {
    int const count = CheckedInput::readCount(*in, CheckedInput::Count::UNSIGNED_INT_LE, itemBytes);
    if (count < 0)
        fail(state);
    return count;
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

// The table entry an object index names: 0 for index 0 and for a record whose class the file
// does not tell (an external reference, or a type the format does not define), which resolve
// to null like every record not read; -1 for an index past the table or a record of a type
// outside `accepted`.
int tableEntry(LoaderState const& state, uint32_t index, TypeMask accepted) {
    if (index >= state.types.size())
        return -1;
    int const type = state.types[index];
    if (index == 0 || type > LAST_FILE_TYPE)
        return 0;
    return accepted & typeBit(type) ? static_cast<int>(index) : -1;
}

// Reads an object index: the object of that table entry (null for 0 or a record not read, an
// external reference included), no longer a root. An index past the table, or one naming a
// record type outside `accepted`, refuses the file and gives null.
Object3D* getReference(midp::DataInputStream* in, LoaderState& state, TypeMask accepted) {
    uint32_t const index = static_cast<uint32_t>(readIntLE(in));
    int const entry = in->eofExceptionThrown() ? -1 : tableEntry(state, index, accepted);
    if (entry < 0) {
        fail(state);
        return nullptr;
    }
    if (entry == 0)
        return nullptr;
    state.roots[static_cast<size_t>(entry)] = false;
    return static_cast<Object3D*>(state.objects.elementAt(entry));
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
            if (tableEntry(state, static_cast<uint32_t>(readIntLE(in)), NODE_TYPES) < 0)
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
    constexpr int ENCODING_BYTE = 1;  // sized but not read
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
    // An encoding the format does not define says nothing of how the keyframes are stored.
    if (encoding != ENCODING_FLOAT && encoding != ENCODING_BYTE && encoding != ENCODING_SHORT) {
        fail(state);
        return nullptr;
    }

    // Every encoding stores a time and at least a byte per component for each keyframe, so
    // the counts are checked against the record before anything is sized by them. A
    // sequence holds at least one keyframe, which also bounds the component count (tracks
    // size their sample buffers by it).
    uint64_t const valueBytes = encoding == ENCODING_FLOAT ? 4 : encoding == ENCODING_SHORT ? 2 : 1;
    uint64_t const headerBytes = encoding == ENCODING_SHORT ? 8 * uint64_t{components} : 0;
    uint64_t const stored = std::max<uint64_t>(keyframes, 1);
    // Both counts below 2^31 keep the product below 2^64, so it cannot wrap past the check.
    if (components > INT_MAX || keyframes > INT_MAX ||
        !need(in, state, headerBytes + stored * (4 + valueBytes * components))) {
        fail(state);
        return nullptr;
    }
    // Every keyframe has at least one component; short-encoded ones at most four.
    if (components == 0 || (encoding == ENCODING_SHORT && components > MAX_SHORT_COMPONENTS)) {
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

    if (encoding == ENCODING_FLOAT && keyframeCount > 0) {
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

Object3D* loadAppearance(midp::DataInputStream* in, LoaderState& state) {
    auto* appearance = hold(state, new Appearance());
    if (!loadObject3D(in, state, appearance))
        return nullptr;
    int const layer = in->readByte();
    auto* compositing = reference<CompositingMode>(in, state, typeBit(ClassID::COMPOSITING_MODE));
    auto* fog = reference<Fog>(in, state, typeBit(ClassID::FOG));
    auto* polygon = reference<PolygonMode>(in, state, typeBit(ClassID::POLYGON_MODE));
    auto* material = reference<Material>(in, state, typeBit(ClassID::MATERIAL));
    if (state.failed)
        return nullptr;
    appearance->setLayer(layer);
    appearance->setCompositingMode(compositing);
    appearance->setFog(fog);
    appearance->setPolygonMode(polygon);
    appearance->setMaterial(material);
    int const textureCount = readCount(in, state, 4);
    for (int i = 0; i < textureCount && !state.failed; ++i) {
        // Units past the second are read, and so stop being roots, but not set.
        auto* texture = reference<Texture2D>(in, state, typeBit(ClassID::TEXTURE_2D));
        if (i < Appearance::TEXTURE_UNITS)
            appearance->setTexture(i, texture);
    }
    return state.failed ? nullptr : appearance;
}

Object3D* loadCompositingMode(midp::DataInputStream* in, LoaderState& state) {
    auto* mode = hold(state, new CompositingMode());
    if (!loadObject3D(in, state, mode))
        return nullptr;
    mode->setDepthTestEnable(in->readBoolean());
    mode->setDepthWriteEnable(in->readBoolean());
    mode->setColorWriteEnable(in->readBoolean());
    mode->setAlphaWriteEnable(in->readBoolean());
    mode->setBlending(in->readUnsignedByte());
    mode->setAlphaThreshold(static_cast<float>(in->readUnsignedByte()) * 0.003921569f);
    float const factor = readFloatLE(in);
    float const units = readFloatLE(in);
    mode->setDepthOffset(factor, units);
    return mode;
}

Object3D* loadPolygonMode(midp::DataInputStream* in, LoaderState& state) {
    auto* mode = hold(state, new PolygonMode());
    if (!loadObject3D(in, state, mode))
        return nullptr;
    mode->setCulling(in->readUnsignedByte());
    mode->setShading(in->readUnsignedByte());
    mode->setWinding(in->readUnsignedByte());
    mode->setTwoSidedLightingEnable(in->readBoolean());
    mode->setLocalCameraLightingEnable(in->readBoolean());
    mode->setPerspectiveCorrectionEnable(in->readBoolean());
    return mode;
}

Object3D* loadImage2D(midp::DataInputStream* in, LoaderState& state) {
    // Mutable images carry no pixels, so their size is bounded by what a texture can be
    // rather than by the record; larger ones would only reserve memory.
    constexpr uint32_t MAX_MUTABLE_SIDE = 4096;

    auto* image = hold(state, new Image2D());
    if (!loadObject3D(in, state, image))
        return nullptr;
    int const format = in->readUnsignedByte();
    bool const isMutable = in->readBoolean();
    uint32_t const width = static_cast<uint32_t>(readIntLE(in));
    uint32_t const height = static_cast<uint32_t>(readIntLE(in));
    if (in->eofExceptionThrown() || width > INT_MAX || height > INT_MAX) {
        fail(state);
        return nullptr;
    }
    if (isMutable) {
        if (width > MAX_MUTABLE_SIDE || height > MAX_MUTABLE_SIDE ||
            !image->set(format, static_cast<int>(width), static_cast<int>(height))) {
            fail(state);
            return nullptr;
        }
        return image;
    }
    int const paletteLength = readCount(in, state, 1);
    if (paletteLength < 0)
        return nullptr;
    midp::array<signed char> palette(paletteLength);
    in->readFully(palette);
    int const pixelLength = readCount(in, state, 1);
    if (pixelLength < 0)
        return nullptr;
    // Every format stores at least a bit per pixel (a palette index a byte): the size is
    // checked against the pixels read before it reserves memory for them.
    if (uint64_t{width} * height > uint64_t{8} * static_cast<uint64_t>(pixelLength)) {
        fail(state);
        return nullptr;
    }
    if (!image->set(format, static_cast<int>(width), static_cast<int>(height))) {
        fail(state);
        return nullptr;
    }
    // Pixels laid out as the top level is (RGB, RGBA) are read straight into it: a large
    // texture is then copied once, not three times.
    unsigned char* const topLevel = image->getMipMapData(0);
    bool const inPlace = paletteLength == 0 && topLevel &&
                         (format == Image2D::RGB || format == Image2D::RGBA) &&
                         image->getMipMapDataSize(0) == pixelLength;
    std::vector<signed char> pixels;
    if (inPlace) {
        in->readFully(reinterpret_cast<signed char*>(topLevel), pixelLength);
    } else {
        pixels.resize(static_cast<size_t>(pixelLength));
        in->readFully(pixels.data(), pixelLength);
    }
    if (in->eofExceptionThrown()) {
        fail(state);
        return nullptr;
    }
    bool const committed =
        inPlace ? image->commit(topLevel, pixelLength)
        : paletteLength > 0
            ? image->commit(palette, pixels.data(), pixelLength)
            : image->commit(reinterpret_cast<unsigned char const*>(pixels.data()), pixelLength);
    if (!committed) {
        fail(state);
        return nullptr;
    }
    return image;
}

Object3D* loadTriangleStripArray(midp::DataInputStream* in, LoaderState& state) {
    constexpr int START_INT = 0, START_BYTE = 1, START_SHORT = 2;
    constexpr int INDICES_INT = 128, INDICES_BYTE = 129, INDICES_SHORT = 130;
    // Indices are kept in 16 bits: a wider one would silently name another vertex.
    constexpr int64_t INDEX_LIMIT = IndexBuffer::INDEX_RANGE;
    constexpr int MIN_STRIP_LENGTH = 3;

    auto* strips = hold(state, new TriangleStripArray());
    if (!loadObject3D(in, state, strips))
        return nullptr;
    int const encoding = in->readUnsignedByte();
    int64_t firstIndex = -1;
    int64_t largestIndex = -1;
    switch (encoding) {
        case START_INT:
            firstIndex = static_cast<uint32_t>(readIntLE(in));
            break;
        case START_BYTE:
            firstIndex = in->readUnsignedByte();
            break;
        case START_SHORT:
            firstIndex = readUShortLE(in);
            break;
        case INDICES_INT:
        case INDICES_BYTE:
        case INDICES_SHORT: {
            int const width = encoding == INDICES_INT ? 4 : encoding == INDICES_BYTE ? 1 : 2;
            int const count = readCount(in, state, width);
            if (count < 0)
                return nullptr;
            midp::array<int> indices(count);
            if (width == 4) {
                readArrayLE(in, indices.begin(), count);
            } else if (width == 2) {
                std::vector<uint16_t> narrow(static_cast<size_t>(count));
                readArrayLE(in, narrow.data(), count);
                std::copy(narrow.begin(), narrow.end(), indices.begin());
            } else {
                std::vector<uint8_t> narrow(static_cast<size_t>(count));
                in->readFully(reinterpret_cast<signed char*>(narrow.data()), count);
                std::copy(narrow.begin(), narrow.end(), indices.begin());
            }
            for (int index : indices)
                largestIndex = std::max<int64_t>(largestIndex, static_cast<uint32_t>(index));
            if (largestIndex >= INDEX_LIMIT) {
                fail(state);
                return nullptr;
            }
            strips->setIndices(indices);
            break;
        }
        default:
            // Strips with neither a start index nor indices have nothing to name their
            // vertices: the lengths they declare would only size memory.
            fail(state);
            return nullptr;
    }
    int const stripCount = readCount(in, state, 4);
    if (stripCount < 0)
        return nullptr;
    midp::array<int> lengths(stripCount);
    readArrayLE(in, lengths.begin(), stripCount);
    if (in->eofExceptionThrown())
        return nullptr;
    for (int length : lengths) {
        if (length < MIN_STRIP_LENGTH) {  // also every UInt32 length past INT_MAX
            fail(state);
            return nullptr;
        }
    }
    // A start index past what 16 bits name is refused here; setting the lengths refuses
    // strips that run past the indices or past that range.
    if (firstIndex > INDEX_LIMIT) {
        fail(state);
        return nullptr;
    }
    if (firstIndex >= 0)
        strips->setFirstIndex(static_cast<int>(firstIndex));
    if (!strips->setStripLengths(lengths)) {
        fail(state);
        return nullptr;
    }
    return strips;
}

bool loadMesh(midp::DataInputStream* in, LoaderState& state, Mesh* mesh) {
    if (!loadNode(in, state, mesh))
        return false;
    auto* vertexBuffer = reference<VertexBuffer>(in, state, typeBit(ClassID::VERTEX_BUFFER));
    int const submeshCount = readCount(in, state, 8);
    if (state.failed)
        return false;
    mesh->setVertexBuffer(vertexBuffer);
    mesh->setSubmeshCount(submeshCount);
    for (int i = 0; i < submeshCount && !state.failed; ++i) {
        auto* indexBuffer =
            reference<IndexBuffer>(in, state, typeBit(ClassID::TRIANGLE_STRIP_ARRAY));
        auto* appearance = reference<Appearance>(in, state, typeBit(ClassID::APPEARANCE));
        mesh->setIndexBuffer(i, indexBuffer);
        mesh->setAppearance(i, appearance);
    }
    return !state.failed;
}

Object3D* loadMesh(midp::DataInputStream* in, LoaderState& state) {
    auto* mesh = hold(state, new Mesh());
    return loadMesh(in, state, mesh) ? mesh : nullptr;
}

Object3D* loadSkinnedMesh(midp::DataInputStream* in, LoaderState& state) {
    auto* mesh = hold(state, new SkinnedMesh());
    if (!loadMesh(in, state, mesh))
        return nullptr;
    mesh->preparePositionsForSkinning();
    auto* skeleton = reference<Group>(in, state, typeBit(ClassID::GROUP) | typeBit(ClassID::WORLD));
    if (state.failed)
        return nullptr;
    mesh->setSkeleton(skeleton);
    mesh->setLegacy(true);
    int const boneCount = readCount(in, state, 16);
    for (int i = 0; i < boneCount && !state.failed; ++i) {
        auto* bone = reference<Node>(in, state, NODE_TYPES);
        int const firstVertex = readIntLE(in);
        int const vertexCount = readIntLE(in);
        int const weight = readIntLE(in);
        // A range outside the vertices (the two UInt32 values read as negative ints
        // included) or more bones than the palette holds is refused rather than written
        // past the skinning arrays.
        if (state.failed || in->eofExceptionThrown() || firstVertex < 0 || vertexCount < 0 ||
            !mesh->addTransform(bone, weight, firstVertex, vertexCount)) {
            fail(state);
            return nullptr;
        }
    }
    if (state.failed)
        return nullptr;
    Loader_SkinnedMesh_warmCache(mesh);
    return mesh;
}

Object3D* loadTexture2D(midp::DataInputStream* in, LoaderState& state) {
    auto* texture = hold(state, new Texture2D());
    if (!loadTransformable(in, state, texture))
        return nullptr;
    auto* image = reference<Image2D>(in, state, typeBit(ClassID::IMAGE_2D));
    if (state.failed)
        return nullptr;
    int const red = in->readUnsignedByte();
    int const green = in->readUnsignedByte();
    int const blue = in->readUnsignedByte();
    int const blending = in->readUnsignedByte();
    int const wrapS = in->readUnsignedByte();
    int const wrapT = in->readUnsignedByte();
    int const levelFilter = in->readUnsignedByte();
    int const imageFilter = in->readUnsignedByte();
    texture->setImage(image);
    texture->setBlendColor((red << 16) | (green << 8) | blue);
    texture->setBlending(blending);
    texture->setWrapping(wrapS, wrapT);
    texture->setFiltering(levelFilter, imageFilter);
    return texture;
}

// Reads count values of the array's component type and stores them.
template <typename T>
bool readVertexValues(midp::DataInputStream* in, VertexArray* array, int vertexCount,
                      int componentCount) {
    std::vector<T> values(static_cast<size_t>(vertexCount) * static_cast<size_t>(componentCount));
    readArrayLE(in, values.data(), static_cast<int>(values.size()));
    return array->set(0, vertexCount, values.data());
}

Object3D* loadVertexArray(midp::DataInputStream* in, LoaderState& state) {
    auto* array = hold(state, new VertexArray());
    if (!loadObject3D(in, state, array))
        return nullptr;
    int const size = in->readUnsignedByte();
    int const componentCount = in->readUnsignedByte();
    int const encoding = in->readUnsignedByte();
    int const vertexCount = readUShortLE(in);
    // Values are stored plain (0) or as deltas (1, sized but not read); another encoding
    // says nothing of how they are stored.
    if (in->eofExceptionThrown() || size < VertexArray::BYTE || size > VertexArray::HALF ||
        encoding > 1) {
        fail(state);
        return nullptr;
    }
    // The values' bytes are checked for every encoding: the delta encoding stores as many.
    uint64_t const valueCount = uint64_t{static_cast<uint32_t>(vertexCount)} * componentCount;
    if (!need(in, state, valueCount * static_cast<uint64_t>(componentSize(size))) ||
        !array->setFormat(vertexCount, componentCount, size)) {
        fail(state);
        return nullptr;
    }
    if (encoding != 0)
        return array;
    bool stored = false;
    switch (size) {
        case VertexArray::BYTE:
            stored = readVertexValues<signed char>(in, array, vertexCount, componentCount);
            break;
        case VertexArray::SHORT:
        case VertexArray::HALF:  // kept as the raw 16 bits
            stored = readVertexValues<short>(in, array, vertexCount, componentCount);
            break;
        case VertexArray::FIXED:
            stored = readVertexValues<int>(in, array, vertexCount, componentCount);
            break;
        default:
            stored = readVertexValues<float>(in, array, vertexCount, componentCount);
            break;
    }
    if (!stored) {
        fail(state);
        return nullptr;
    }
    return array;
}

Object3D* loadVertexBuffer(midp::DataInputStream* in, LoaderState& state) {
    constexpr TypeMask ARRAY = typeBit(ClassID::VERTEX_ARRAY);

    auto* buffer = hold(state, new VertexBuffer());
    if (!loadObject3D(in, state, buffer))
        return nullptr;
    unsigned char color[4];
    in->readFully(reinterpret_cast<signed char*>(color), 4);
    buffer->setDefaultColor(static_cast<int>((uint32_t{color[3]} << 24) |
                                             (uint32_t{color[0]} << 16) |
                                             (uint32_t{color[1]} << 8) | color[2]));
    auto* positions = reference<VertexArray>(in, state, ARRAY);
    float positionBiasScale[4];
    readFloatsLE(in, positionBiasScale, 4);
    auto* normals = reference<VertexArray>(in, state, ARRAY);
    auto* colors = reference<VertexArray>(in, state, ARRAY);
    if (state.failed)
        return nullptr;
    buffer->setPositions(positions, positionBiasScale[3], positionBiasScale);
    buffer->setNormals(normals);
    buffer->setColors(colors);
    int const unitCount = readCount(in, state, 20);
    for (int unit = 0; unit < unitCount && !state.failed; ++unit) {
        auto* coordinates = reference<VertexArray>(in, state, ARRAY);
        float biasScale[4];
        readFloatsLE(in, biasScale, 4);  // the third bias value is not used
        buffer->setTexCoords(unit, coordinates, biasScale[3], biasScale);
    }
    return state.failed ? nullptr : buffer;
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
        case ClassID::APPEARANCE:
            return loadAppearance(in, state);
        case ClassID::CAMERA:
            return loadCamera(in, state);
        case ClassID::COMPOSITING_MODE:
            return loadCompositingMode(in, state);
        case ClassID::POLYGON_MODE:
            return loadPolygonMode(in, state);
        case ClassID::GROUP:
            return loadGroup(in, state);
        case ClassID::IMAGE_2D:
            return loadImage2D(in, state);
        case ClassID::TRIANGLE_STRIP_ARRAY:
            return loadTriangleStripArray(in, state);
        case ClassID::MESH:
            return loadMesh(in, state);
        case ClassID::SKINNED_MESH:
            return loadSkinnedMesh(in, state);
        case ClassID::TEXTURE_2D:
            return loadTexture2D(in, state);
        case ClassID::KEYFRAME_SEQUENCE:
            return loadKeyframeSequence(in, state);
        case ClassID::VERTEX_ARRAY:
            return loadVertexArray(in, state);
        case ClassID::VERTEX_BUFFER:
            return loadVertexBuffer(in, state);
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

// Reads one object record of a section; false at the end of the section or on a refusal.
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

// The most bytes the file can still hold: what the stream has left of a plain file, or the
// most a gzip member's rest can inflate to.
int64_t bytesLeft(midp::DataInputStream* in, GZipStreamBasic const* gzip) {
    return gzip ? gzip->maxRemaining() : in->available();
}

// Reads one section (of a gzip member's content when `gzip` is set); false at the end of the
// data or when the file was refused.
bool loadSection(midp::DataInputStream* in, LoaderState& state, GZipStreamBasic const* gzip) {
    constexpr int HEADER_BYTES = 9;  // compression byte, two lengths

    int const compression = in->read();
    if (compression < 0)
        return false;
    uint32_t const totalLength = static_cast<uint32_t>(readIntLE(in));
    readIntLE(in);  // uncompressed length
    // Compressed sections are not supported: their objects would be read as garbage. Every
    // record's length is checked against its section's, and every count against its record,
    // so a section no longer than the file can be is what keeps any declared size from
    // reserving more memory than the file could fill.
    if (in->eofExceptionThrown() || compression != 0 || totalLength < SECTION_FRAMING_BYTES ||
        totalLength > INT_MAX || totalLength - HEADER_BYTES > bytesLeft(in, gzip))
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

// Reads every section; false when the file was refused.
bool loadSections(midp::DataInputStream* in, LoaderState& state,
                  GZipStreamBasic const* gzip = nullptr) {
    while (loadSection(in, state, gzip)) {
    }
    return !state.failed;
}

}  // namespace

LoaderState::LoaderState() : objects(30, 30) {
    addEntry(*this, HEADER, nullptr);
    roots[0] = false;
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
        loadSections(content, state, gzip) && gzip->reachedStreamEnd() && !gzip->isDamaged();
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

// What the scene-file writer writes: one plain description per record type the engine's
// loader reads, built from the base parts those records share. Fields are in file order and
// default to what a new engine object has; constants carry the scene-graph numbering.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace content::scene {

// An object's place in the file: its index in the loader's object table, counting every record
// from 1 (the header included). The default, 0, is the null reference.
struct Ref {
    uint32_t index = 0;
    explicit operator bool() const { return index != 0; }
    friend bool operator==(Ref, Ref) = default;
};

// A 4x4 matrix, row by row.
using Matrix = std::array<float, 16>;
inline constexpr Matrix IDENTITY = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct UserParameter {
    uint32_t id = 0;
    std::vector<uint8_t> value;
};

// Base parts.

struct Object3D {
    uint32_t userId = 0;
    std::vector<Ref> animationTracks;
    std::vector<UserParameter> userParameters;
};

struct ComponentTransform {
    std::array<float, 3> translation{0, 0, 0};
    std::array<float, 3> scale{1, 1, 1};
    float orientationAngle = 0;  // degrees
    std::array<float, 3> orientationAxis{0, 0, 1};
};

struct Transformable : Object3D {
    std::optional<ComponentTransform> componentTransform;
    std::optional<Matrix> generalTransform;
};

struct Alignment {
    static constexpr uint8_t NONE = 144, ORIGIN = 145, X_AXIS = 146, Y_AXIS = 147, Z_AXIS = 148;
    uint8_t zTarget = NONE;
    uint8_t yTarget = NONE;
    Ref zReference;
    Ref yReference;
};

struct Node : Transformable {
    bool renderingEnabled = true;
    bool pickingEnabled = true;
    uint8_t alphaFactor = 255;
    int32_t scope = -1;  // the file's one big-endian field
    std::optional<Alignment> alignment;
};

// Records.

struct Header {
    static constexpr uint8_t TYPE = 0;
    static constexpr char const* NAME = "Header";
    uint8_t versionMajor = 1;
    uint8_t versionMinor = 0;
    bool hasExternalReferences = false;
    std::optional<uint32_t> totalFileSize;                // the whole plain file when empty
    std::optional<uint32_t> approximateContentSize;       // likewise
    std::string authoring = "Skyvault content pipeline";  // written with a closing zero byte
};

struct AnimationController : Object3D {
    static constexpr uint8_t TYPE = 1;
    static constexpr char const* NAME = "AnimationController";
    float speed = 1;
    float weight = 1;
    int32_t activeIntervalStart = 0;
    int32_t activeIntervalEnd = 0;
    float referenceSequenceTime = 0;
    int32_t referenceWorldTime = 0;
};

struct AnimationTrack : Object3D {
    static constexpr uint8_t TYPE = 2;
    static constexpr char const* NAME = "AnimationTrack";
    static constexpr uint32_t ALPHA = 256, ORIENTATION = 268, SCALE = 270, TRANSLATION = 275,
                              VISIBILITY = 276;
    Ref keyframeSequence;
    Ref animationController;
    uint32_t property = 0;

    static AnimationTrack of(Ref sequence, Ref controller, uint32_t property) {
        AnimationTrack track;
        track.keyframeSequence = sequence;
        track.animationController = controller;
        track.property = property;
        return track;
    }
};

struct Appearance : Object3D {
    static constexpr uint8_t TYPE = 3;
    static constexpr char const* NAME = "Appearance";
    int8_t layer = 0;
    Ref compositingMode;
    Ref fog;
    Ref polygonMode;
    Ref material;
    std::vector<Ref> textures;

    static Appearance textured(Ref texture) {
        Appearance appearance;
        appearance.textures = {texture};
        return appearance;
    }
};

struct Camera : Node {
    static constexpr uint8_t TYPE = 5;
    static constexpr char const* NAME = "Camera";
    static constexpr uint8_t GENERIC = 48, PARALLEL = 49, PERSPECTIVE = 50;
    uint8_t projectionType = GENERIC;
    Matrix projection = IDENTITY;  // written for GENERIC only
    float fovy = 0;                // the other types write these four
    float aspectRatio = 0;
    float near = 0;
    float far = 0;

    static Camera perspective(float fovy, float aspectRatio, float near, float far) {
        return withParameters(PERSPECTIVE, fovy, aspectRatio, near, far);
    }
    static Camera parallel(float height, float aspectRatio, float near, float far) {
        return withParameters(PARALLEL, height, aspectRatio, near, far);
    }

private:
    static Camera withParameters(uint8_t type, float fovy, float aspect, float near, float far) {
        Camera camera;
        camera.projectionType = type;
        camera.fovy = fovy;
        camera.aspectRatio = aspect;
        camera.near = near;
        camera.far = far;
        return camera;
    }
};

struct CompositingMode : Object3D {
    static constexpr uint8_t TYPE = 6;
    static constexpr char const* NAME = "CompositingMode";
    static constexpr uint8_t ALPHA = 64, ALPHA_ADD = 65, MODULATE = 66, MODULATE_X2 = 67,
                             REPLACE = 68;
    bool depthTestEnabled = true;
    bool depthWriteEnabled = true;
    bool colorWriteEnabled = true;
    bool alphaWriteEnabled = true;
    uint8_t blending = REPLACE;
    uint8_t alphaThreshold = 0;  // 0..255 for 0..1
    float depthOffsetFactor = 0;
    float depthOffsetUnits = 0;
};

struct PolygonMode : Object3D {
    static constexpr uint8_t TYPE = 8;
    static constexpr char const* NAME = "PolygonMode";
    static constexpr uint8_t CULL_BACK = 160, CULL_FRONT = 161, CULL_NONE = 162, SHADE_FLAT = 164,
                             SHADE_SMOOTH = 165, WINDING_CCW = 168, WINDING_CW = 169;
    uint8_t culling = CULL_BACK;
    uint8_t shading = SHADE_SMOOTH;
    uint8_t winding = WINDING_CCW;
    bool twoSidedLightingEnabled = false;
    bool localCameraLightingEnabled = false;
    bool perspectiveCorrectionEnabled = false;
};

struct Group : Node {
    static constexpr uint8_t TYPE = 9;
    static constexpr char const* NAME = "Group";
    std::vector<Ref> children;

    static Group of(std::vector<Ref> children) {
        Group group;
        group.children = std::move(children);
        return group;
    }
};

struct Image2D : Object3D {
    static constexpr uint8_t TYPE = 10;
    static constexpr char const* NAME = "Image2D";
    static constexpr uint8_t ALPHA = 96, LUMINANCE = 97, LUMINANCE_ALPHA = 98, RGB = 99, RGBA = 100;
    uint8_t format = RGB;
    bool isMutable = false;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> palette;  // this and the pixels are written for an immutable image only
    std::vector<uint8_t> pixels;

    static Image2D rgb(uint32_t width, uint32_t height, std::vector<uint8_t> pixels) {
        return withPixels(RGB, width, height, std::move(pixels));
    }
    static Image2D rgba(uint32_t width, uint32_t height, std::vector<uint8_t> pixels) {
        return withPixels(RGBA, width, height, std::move(pixels));
    }

private:
    static Image2D withPixels(uint8_t format, uint32_t w, uint32_t h, std::vector<uint8_t> pixels) {
        Image2D image;
        image.format = format;
        image.width = w;
        image.height = h;
        image.pixels = std::move(pixels);
        return image;
    }
};

struct TriangleStripArray : Object3D {
    static constexpr uint8_t TYPE = 11;
    static constexpr char const* NAME = "TriangleStripArray";
    // Consecutive vertices from a start index of 4, 1 or 2 bytes; explicit indices of 4, 1 or
    // 2 bytes each.
    static constexpr uint8_t START_INT = 0, START_BYTE = 1, START_SHORT = 2, INDICES_INT = 128,
                             INDICES_BYTE = 129, INDICES_SHORT = 130;
    // When empty: explicit indices when there are any, else a start index, in the narrowest
    // form that holds the values.
    std::optional<uint8_t> encoding;
    uint32_t startIndex = 0;
    std::vector<uint32_t> indices;
    std::vector<uint32_t> stripLengths;

    static TriangleStripArray strips(uint32_t startIndex, std::vector<uint32_t> lengths) {
        TriangleStripArray strips;
        strips.startIndex = startIndex;
        strips.stripLengths = std::move(lengths);
        return strips;
    }
    static TriangleStripArray indexed(std::vector<uint32_t> indices,
                                      std::vector<uint32_t> lengths) {
        TriangleStripArray strips;
        strips.indices = std::move(indices);
        strips.stripLengths = std::move(lengths);
        return strips;
    }
};

struct Mesh : Node {
    static constexpr uint8_t TYPE = 14;
    static constexpr char const* NAME = "Mesh";
    struct Submesh {
        Ref indexBuffer;
        Ref appearance;
    };
    Ref vertexBuffer;
    std::vector<Submesh> submeshes;

    static Mesh of(Ref vertexBuffer, Ref indexBuffer, Ref appearance) {
        Mesh mesh;
        mesh.vertexBuffer = vertexBuffer;
        mesh.submeshes = {{indexBuffer, appearance}};
        return mesh;
    }
};

struct SkinnedMesh : Mesh {
    static constexpr uint8_t TYPE = 16;
    static constexpr char const* NAME = "SkinnedMesh";
    // One bone's weight over a run of vertices.
    struct BoneWeight {
        Ref bone;
        uint32_t firstVertex = 0;
        uint32_t vertexCount = 0;
        int32_t weight = 1;
    };
    Ref skeleton;
    std::vector<BoneWeight> transforms;

    static SkinnedMesh of(Ref vertexBuffer, Ref indexBuffer, Ref appearance, Ref skeleton,
                          std::vector<BoneWeight> transforms) {
        SkinnedMesh mesh;
        mesh.vertexBuffer = vertexBuffer;
        mesh.submeshes = {{indexBuffer, appearance}};
        mesh.skeleton = skeleton;
        mesh.transforms = std::move(transforms);
        return mesh;
    }
};

struct Texture2D : Transformable {
    static constexpr uint8_t TYPE = 17;
    static constexpr char const* NAME = "Texture2D";
    static constexpr uint8_t FILTER_BASE_LEVEL = 208, FILTER_LINEAR = 209, FILTER_NEAREST = 210,
                             FUNC_ADD = 224, FUNC_BLEND = 225, FUNC_DECAL = 226,
                             FUNC_MODULATE = 227, FUNC_REPLACE = 228, WRAP_CLAMP = 240,
                             WRAP_REPEAT = 241;
    Ref image;
    std::array<uint8_t, 3> blendColor{255, 255, 255};  // red, green, blue
    uint8_t blending = FUNC_MODULATE;
    uint8_t wrappingS = WRAP_REPEAT;
    uint8_t wrappingT = WRAP_REPEAT;
    uint8_t levelFilter = FILTER_BASE_LEVEL;
    uint8_t imageFilter = FILTER_NEAREST;

    static Texture2D of(Ref image) {
        Texture2D texture;
        texture.image = image;
        return texture;
    }
};

struct KeyframeSequence : Object3D {
    static constexpr uint8_t TYPE = 19;
    static constexpr char const* NAME = "KeyframeSequence";
    static constexpr uint8_t LINEAR = 176, SLERP = 177, SPLINE = 178, SQUAD = 179, STEP = 180,
                             CONSTANT = 192, LOOP = 193;
    // Keyframe values as floats, or as 16-bit steps between a bias and bias + scale.
    static constexpr uint8_t ENCODING_FLOAT = 0, ENCODING_SHORT = 2;
    struct Keyframe {
        int32_t time = 0;
        std::vector<float> value;
    };
    uint8_t interpolation = LINEAR;
    uint8_t repeatMode = CONSTANT;
    uint8_t encoding = ENCODING_FLOAT;  // other encodings write no keyframe data
    uint32_t duration = 0;
    std::optional<uint32_t> validRangeFirst;  // 0 when empty
    std::optional<uint32_t> validRangeLast;   // the last keyframe when empty
    std::optional<uint32_t> componentCount;   // the first keyframe's when empty
    std::vector<Keyframe> keyframes;
    // ENCODING_SHORT only: per component; the values' minimum and range when empty.
    std::vector<float> bias;
    std::vector<float> scale;

    static KeyframeSequence of(uint8_t interpolation, uint32_t duration,
                               std::vector<Keyframe> keyframes) {
        KeyframeSequence sequence;
        sequence.interpolation = interpolation;
        sequence.duration = duration;
        sequence.keyframes = std::move(keyframes);
        return sequence;
    }
};

struct VertexArray : Object3D {
    static constexpr uint8_t TYPE = 20;
    static constexpr char const* NAME = "VertexArray";
    // Component sizes: 8-bit and 16-bit integers, 16.16 fixed point, floats, half floats.
    static constexpr uint8_t BYTE = 1, SHORT = 2, FIXED = 3, FLOAT = 4, HALF = 5;
    uint8_t componentSize = FLOAT;
    uint8_t componentCount = 3;
    uint8_t encoding = 0;                 // other encodings write no values
    std::optional<uint16_t> vertexCount;  // values / components when empty
    // Vertex after vertex, in real units: integers for BYTE (-128..255) and SHORT
    // (-32768..65535), any number for the others, converted as the component size says.
    std::vector<double> values;

    static VertexArray of(uint8_t componentSize, uint8_t componentCount,
                          std::vector<double> values) {
        VertexArray array;
        array.componentSize = componentSize;
        array.componentCount = componentCount;
        array.values = std::move(values);
        return array;
    }
};

struct VertexBuffer : Object3D {
    static constexpr uint8_t TYPE = 21;
    static constexpr char const* NAME = "VertexBuffer";
    struct TexCoords {
        Ref array;
        std::array<float, 3> bias{0, 0, 0};
        float scale = 1;
    };
    std::array<uint8_t, 4> defaultColor{255, 255, 255, 255};  // red, green, blue, alpha
    Ref positions;
    std::array<float, 3> positionBias{0, 0, 0};
    float positionScale = 1;
    Ref normals;
    Ref colors;
    std::vector<TexCoords> texCoords;
};

struct World : Group {
    static constexpr uint8_t TYPE = 22;
    static constexpr char const* NAME = "World";
    Ref activeCamera;
    Ref background;

    static World of(std::vector<Ref> children, Ref activeCamera) {
        World world;
        world.children = std::move(children);
        world.activeCamera = activeCamera;
        return world;
    }
};

// A record of any type with the given data (lights, backgrounds, deliberately odd records).
struct RawRecord {
    static constexpr char const* NAME = "Record";
    uint8_t type = 0;
    std::vector<uint8_t> data;
};

// Every record the scene-file writer can add.
using Record =
    std::variant<Header, AnimationController, AnimationTrack, Appearance, Camera, CompositingMode,
                 PolygonMode, Group, Image2D, TriangleStripArray, Mesh, SkinnedMesh, Texture2D,
                 KeyframeSequence, VertexArray, VertexBuffer, World, RawRecord>;

template <class T, class Variant>
struct IsAlternative;
template <class T, class... Types>
struct IsAlternative<T, std::variant<Types...>>
    : std::bool_constant<(std::is_same_v<T, Types> || ...)> {};
template <class T>
inline constexpr bool IS_RECORD = IsAlternative<T, Record>::value;

}  // namespace content::scene

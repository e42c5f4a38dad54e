// What the scene-file writer writes: one plain description per record type the engine's
// loader reads, built from the base parts those records share. Fields are in file order and
// default to what a new engine object has; constants carry the scene-graph numbering. Each
// type's field list (after it) is the one schema: the JSON reader fills the fields by it and
// the record encoder writes them by it.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace content::scene {

// An object's place in the file: its index in the loader's object table, counting every record
// from 1 (the header included). The default, 0, is the null reference.
struct Ref {
    uint32_t index = 0;
    // Tells a reference from null; it does not say whether a record with that number exists.
    explicit operator bool() const { return index != 0; }
    friend bool operator==(Ref, Ref) = default;
};

// A 4x4 matrix, row by row.
using Matrix = std::array<float, 16>;
// The ones sit at places 0, 5, 10 and 15, so the matrix reads the same by rows or by columns.
inline constexpr Matrix IDENTITY = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The JSON name of a constant a field may take.
struct Constant {
    // A view that does not own its text; the tables below use string literals, which last for the
    // whole run.
    std::string_view name;
    // Wider than a byte because the track properties go beyond 255. The JSON reader casts it down
    // to the field's type, so a table must hold numbers that fit its field.
    uint32_t value;
};

// How a field sits in the file where its type alone does not say. Plain fields: integers,
// floats and flags as themselves, texts closed with a zero byte, arrays element by element,
// lists and byte strings after their u32 count, an optional part after a flag saying whether
// it is there, an optional number as its value or the value for none.
struct Layout {
    // What the field's written layout takes beyond the plain rules.
    enum Special : uint8_t {
        PLAIN,
        FILE_SIZE,      // an empty optional is the file's size
        STRIP_INDICES,  // the strip encoding, then the start index or indices in it
        KEYFRAMES,      // the keyframe count, then (per encoding) bias, scale and keyframes
        VERTEX_COUNT,   // an empty optional is counted from the values
        VERTEX_VALUES,  // values in the component size, for the plain encoding only
    };
    // An aid for the JSON and no limit: a plain number outside the list is still accepted when it
    // fits the field's type.
    std::span<Constant const> constants = {};  // names the JSON may give for a value
    // Concerns writing alone. The JSON reader fills such a field all the same, so it has to stay
    // in the list to be settable.
    bool written = true;                       // false: not here (not at all, or with another)
    bool counted = true;                       // a list's count before its elements
    bool bigEndian = false;
    // Worked out by the field list from the rest of the description, as for the last valid
    // keyframe of a sequence.
    uint32_t whenEmpty = 0;  // an empty optional number's value
    Special special = PLAIN;
};

// Field lists: one per description type, base parts first, the fields in file order with
// their JSON names. A visitor is called as v(name, member, layout); the same list serves
// const and mutable descriptions, so that the JSON reader fills what the encoder writes.
template <class T, class U>
concept Is = std::same_as<std::remove_const_t<T>, U>;

// The base part of a description, as const as the description.
template <class Base, class T>
auto& base(T& object) {
    // The field lists match their description type exactly, so a derived object has to be cast
    // before it reaches its base's list. The cast keeps const, which lets one list serve read-only
    // descriptions too.
    if constexpr (std::is_const_v<T>)
        return static_cast<Base const&>(object);
    else
        return static_cast<Base&>(object);
}

// The id goes ahead of the counted bytes: id 7 with the bytes 0a ff is written as 7, the count 2,
// then 0a ff.
struct UserParameter {
    uint32_t id = 0;
    std::vector<uint8_t> value;
};

// The constraint accepts UserParameter and its const form and nothing derived; the lists below
// follow the same pattern. Moving a line in a list moves the field in the file, while the JSON
// does not mind, as it finds members by name.
template <class V, Is<UserParameter> T>
void fields(V& v, T& o) {
    v("id", o.id);
    v("value", o.value);
}

// Base parts.

struct Object3D {
    uint32_t userId = 0;
    // References to AnimationTrack records. A track does not name its target, so this list is what
    // ties it to the object.
    std::vector<Ref> animationTracks;
    std::vector<UserParameter> userParameters;
};

// Every record here but Header and RawRecord begins with these fields. Without tracks and
// parameters they come to three u32 values: the user id and two counts of 0.
template <class V, Is<Object3D> T>
void fields(V& v, T& o) {
    v("userId", o.userId);
    v("animationTracks", o.animationTracks);
    v("userParameters", o.userParameters);
}

// Ten floats in a row, with no count. The defaults change nothing: no shift, a scale of 1 and an
// angle of 0, for which the axis does not matter.
struct ComponentTransform {
    std::array<float, 3> translation{0, 0, 0};
    std::array<float, 3> scale{1, 1, 1};
    float orientationAngle = 0;  // degrees
    std::array<float, 3> orientationAxis{0, 0, 1};
};

template <class V, Is<ComponentTransform> T>
void fields(V& v, T& o) {
    v("translation", o.translation);
    v("scale", o.scale);
    v("orientationAngle", o.orientationAngle);
    v("orientationAxis", o.orientationAxis);
}

// The base of the nodes and of textures. The two parts are independent: each is a flag of its own,
// followed by its numbers when present.
struct Transformable : Object3D {
    std::optional<ComponentTransform> componentTransform;
    // An identity matrix given here is still written in full; leave it empty to write the flag
    // alone.
    std::optional<Matrix> generalTransform;
};

// Calling the base's list first puts the Object3D fields ahead, where the file has them.
template <class V, Is<Transformable> T>
void fields(V& v, T& o) {
    fields(v, base<Object3D>(o));
    v("componentTransform", o.componentTransform);
    v("generalTransform", o.generalTransform);
}

// NONE and null are the defaults for both axes. A part holding just these is still written with
// its four fields, unlike an empty optional in Node.
struct Alignment {
    static constexpr uint8_t NONE = 144, ORIGIN = 145, X_AXIS = 146, Y_AXIS = 147, Z_AXIS = 148;
    uint8_t zTarget = NONE;
    uint8_t yTarget = NONE;
    Ref zReference;
    Ref yReference;
};

inline constexpr Constant ALIGNMENT_TARGETS[] = {{"NONE", Alignment::NONE},
                                                 {"ORIGIN", Alignment::ORIGIN},
                                                 {"X_AXIS", Alignment::X_AXIS},
                                                 {"Y_AXIS", Alignment::Y_AXIS},
                                                 {"Z_AXIS", Alignment::Z_AXIS}};

template <class V, Is<Alignment> T>
void fields(V& v, T& o) {
    v("zTarget", o.zTarget, {.constants = ALIGNMENT_TARGETS});
    v("yTarget", o.yTarget, {.constants = ALIGNMENT_TARGETS});
    v("zReference", o.zReference);
    v("yReference", o.yReference);
}

// The base of Camera, Group and Mesh, and through them of World and SkinnedMesh. Texture2D stops
// at Transformable and has none of these fields.
struct Node : Transformable {
    bool renderingEnabled = true;
    bool pickingEnabled = true;
    // A byte scale for 0 to 1: 255 is full and 51 is a fifth.
    uint8_t alphaFactor = 255;
    int32_t scope = -1;  // the file's one big-endian field
    // Empty by default, which writes the flag and none of the alignment fields.
    std::optional<Alignment> alignment;
};

template <class V, Is<Node> T>
void fields(V& v, T& o) {
    fields(v, base<Transformable>(o));
    v("renderingEnabled", o.renderingEnabled);
    v("pickingEnabled", o.pickingEnabled);
    v("alphaFactor", o.alphaFactor);
    // The default -1 has all bits set and looks the same in either byte order. A scope of 1 shows
    // the difference: it is written as 00 00 00 01.
    v("scope", o.scope, {.bigEndian = true});
    v("alignment", o.alignment);
}

// Records.

struct Header {
    // TYPE is the record's type number in the file and NAME its "type" text in the JSON. The
    // record descriptions below carry both, except RawRecord, whose number is a field.
    static constexpr uint8_t TYPE = 0;
    static constexpr char const* NAME = "Header";
    uint8_t versionMajor = 1;
    uint8_t versionMinor = 0;
    bool hasExternalReferences = false;
    std::optional<uint32_t> totalFileSize;                // the whole plain file when empty
    std::optional<uint32_t> approximateContentSize;       // likewise
    std::string authoring = "Skyvault content pipeline";  // written with a closing zero byte
};

template <class V, Is<Header> T>
void fields(V& v, T& o) {
    v("versionMajor", o.versionMajor);
    v("versionMinor", o.versionMinor);
    v("hasExternalReferences", o.hasExternalReferences);
    // The size covers this record too, so it is known once the whole file has its length. The
    // marker leaves that to the encoder, and a number given here takes its place.
    v("totalFileSize", o.totalFileSize, {.special = Layout::FILE_SIZE});
    v("approximateContentSize", o.approximateContentSize, {.special = Layout::FILE_SIZE});
    v("authoring", o.authoring);
}

// World times are whole numbers while the sequence time is a float: the JSON may give 2.5 for
// referenceSequenceTime, but not for referenceWorldTime or the ends of the interval.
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

template <class V, Is<AnimationController> T>
void fields(V& v, T& o) {
    fields(v, base<Object3D>(o));
    v("speed", o.speed);
    v("weight", o.weight);
    v("activeIntervalStart", o.activeIntervalStart);
    v("activeIntervalEnd", o.activeIntervalEnd);
    v("referenceSequenceTime", o.referenceSequenceTime);
    v("referenceWorldTime", o.referenceWorldTime);
}

// A useful track needs its fields set: both references default to null, and property to 0, which
// is none of the named properties.
struct AnimationTrack : Object3D {
    static constexpr uint8_t TYPE = 2;
    static constexpr char const* NAME = "AnimationTrack";
    static constexpr uint32_t ALPHA = 256, ORIENTATION = 268, SCALE = 270, TRANSLATION = 275,
                              VISIBILITY = 276;
    Ref keyframeSequence;
    Ref animationController;
    uint32_t property = 0;

    // Takes the arguments in file order. The first two are both plain Refs, so swapping them
    // compiles without a word.
    static AnimationTrack of(Ref sequence, Ref controller, uint32_t property) {
        AnimationTrack track;
        track.keyframeSequence = sequence;
        track.animationController = controller;
        track.property = property;
        return track;
    }
};

// Names for five properties; any other has to be given by its number.
inline constexpr Constant TRACK_PROPERTIES[] = {{"ALPHA", AnimationTrack::ALPHA},
                                                {"ORIENTATION", AnimationTrack::ORIENTATION},
                                                {"SCALE", AnimationTrack::SCALE},
                                                {"TRANSLATION", AnimationTrack::TRANSLATION},
                                                {"VISIBILITY", AnimationTrack::VISIBILITY}};

template <class V, Is<AnimationTrack> T>
void fields(V& v, T& o) {
    fields(v, base<Object3D>(o));
    v("keyframeSequence", o.keyframeSequence);
    v("animationController", o.animationController);
    v("property", o.property, {.constants = TRACK_PROPERTIES});
}

// The single references default to null, which is written as 0. Fog and material have no
// description type here, so a RawRecord has to supply them.
struct Appearance : Object3D {
    static constexpr uint8_t TYPE = 3;
    static constexpr char const* NAME = "Appearance";
    // Signed, so layers run from -128 to 127.
    int8_t layer = 0;
    Ref compositingMode;
    Ref fog;
    Ref polygonMode;
    Ref material;
    std::vector<Ref> textures;

    // The list gets one entry whatever the reference is: a null one still counts as a texture and
    // is written as such.
    static Appearance textured(Ref texture) {
        Appearance appearance;
        appearance.textures = {texture};
        return appearance;
    }
};

template <class V, Is<Appearance> T>
void fields(V& v, T& o) {
    fields(v, base<Object3D>(o));
    v("layer", o.layer);
    v("compositingMode", o.compositingMode);
    v("fog", o.fog);
    v("polygonMode", o.polygonMode);
    v("material", o.material);
    v("textures", o.textures);
}

struct Camera : Node {
    static constexpr uint8_t TYPE = 5;
    static constexpr char const* NAME = "Camera";
    static constexpr uint8_t GENERIC = 48, PARALLEL = 49, PERSPECTIVE = 50;
    // With this default, setting fovy and its neighbours without changing the type leaves them out
    // of the file.
    uint8_t projectionType = GENERIC;
    Matrix projection = IDENTITY;  // written for GENERIC only
    float fovy = 0;                // the other types write these four
    float aspectRatio = 0;
    float near = 0;
    float far = 0;

    static Camera perspective(float fovy, float aspectRatio, float near, float far) {
        return withParameters(PERSPECTIVE, fovy, aspectRatio, near, far);
    }
    // The file has one field for both uses, so the height of a parallel view goes into fovy.
    static Camera parallel(float height, float aspectRatio, float near, float far) {
        return withParameters(PARALLEL, height, aspectRatio, near, far);
    }

private:
    // Leaves the matrix at identity; with either of the two types passed here it is not written.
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

inline constexpr Constant PROJECTIONS[] = {{"GENERIC", Camera::GENERIC},
                                           {"PARALLEL", Camera::PARALLEL},
                                           {"PERSPECTIVE", Camera::PERSPECTIVE}};

template <class V, Is<Camera> T>
void fields(V& v, T& o) {
    fields(v, base<Node>(o));
    // When writing, 48 gives the matrix and 50 the four floats; any number other than 48 counts as
    // not generic. When the JSON is read, this is taken before projectionType arrives, which makes
    // no difference because the reader ignores `written`.
    bool const generic = o.projectionType == Camera::GENERIC;
    v("projectionType", o.projectionType, {.constants = PROJECTIONS});
    v("projection", o.projection, {.written = generic});
    v("fovy", o.fovy, {.written = !generic});
    v("aspectRatio", o.aspectRatio, {.written = !generic});
    v("near", o.near, {.written = !generic});
    v("far", o.far, {.written = !generic});
}

struct CompositingMode : Object3D {
    static constexpr uint8_t TYPE = 6;
    static constexpr char const* NAME = "CompositingMode";
    // The numbers of the blending field. The two flags for colour and alpha writes are separate
    // from it.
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

// One name may stand for different numbers: "ALPHA" is 64 here, 96 for an image format and 256 for
// a track property. That is why each field brings its own table.
inline constexpr Constant COMPOSITING[] = {{"ALPHA", CompositingMode::ALPHA},
                                           {"ALPHA_ADD", CompositingMode::ALPHA_ADD},
                                           {"MODULATE", CompositingMode::MODULATE},
                                           {"MODULATE_X2", CompositingMode::MODULATE_X2},
                                           {"REPLACE", CompositingMode::REPLACE}};

template <class V, Is<CompositingMode> T>
void fields(V& v, T& o) {
    fields(v, base<Object3D>(o));
    v("depthTestEnabled", o.depthTestEnabled);
    v("depthWriteEnabled", o.depthWriteEnabled);
    v("colorWriteEnabled", o.colorWriteEnabled);
    v("alphaWriteEnabled", o.alphaWriteEnabled);
    v("blending", o.blending, {.constants = COMPOSITING});
    v("alphaThreshold", o.alphaThreshold);
    v("depthOffsetFactor", o.depthOffsetFactor);
    v("depthOffsetUnits", o.depthOffsetUnits);
}

// Three choices of one byte each, followed by three flags. The defaults cull back faces, shade
// smoothly and take counter-clockwise winding as the front.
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

// Each choice has its own table, so "SHADE_FLAT" given for culling is refused as an unknown
// constant.
inline constexpr Constant CULLING[] = {{"CULL_BACK", PolygonMode::CULL_BACK},
                                       {"CULL_FRONT", PolygonMode::CULL_FRONT},
                                       {"CULL_NONE", PolygonMode::CULL_NONE}};
inline constexpr Constant SHADING[] = {{"SHADE_FLAT", PolygonMode::SHADE_FLAT},
                                       {"SHADE_SMOOTH", PolygonMode::SHADE_SMOOTH}};
inline constexpr Constant WINDING[] = {{"WINDING_CCW", PolygonMode::WINDING_CCW},
                                       {"WINDING_CW", PolygonMode::WINDING_CW}};

template <class V, Is<PolygonMode> T>
void fields(V& v, T& o) {
    fields(v, base<Object3D>(o));
    v("culling", o.culling, {.constants = CULLING});
    v("shading", o.shading, {.constants = SHADING});
    v("winding", o.winding, {.constants = WINDING});
    v("twoSidedLightingEnabled", o.twoSidedLightingEnabled);
    v("localCameraLightingEnabled", o.localCameraLightingEnabled);
    v("perspectiveCorrectionEnabled", o.perspectiveCorrectionEnabled);
}

struct Group : Node {
    static constexpr uint8_t TYPE = 9;
    static constexpr char const* NAME = "Group";
    // Children are referred to by number and have to come earlier in the file, so a tree is added
    // from its leaves up.
    std::vector<Ref> children;

    static Group of(std::vector<Ref> children) {
        Group group;
        group.children = std::move(children);
        return group;
    }
};

template <class V, Is<Group> T>
void fields(V& v, T& o) {
    fields(v, base<Node>(o));
    v("children", o.children);
}

// A mutable image has no contents in the file: palette and pixels are left out together with their
// counts, and format and size remain.
struct Image2D : Object3D {
    static constexpr uint8_t TYPE = 10;
    static constexpr char const* NAME = "Image2D";
    static constexpr uint8_t ALPHA = 96, LUMINANCE = 97, LUMINANCE_ALPHA = 98, RGB = 99, RGBA = 100;
    uint8_t format = RGB;
    bool isMutable = false;
    uint32_t width = 0;
    uint32_t height = 0;
    // An immutable image without a palette still writes the palette's count of 0.
    std::vector<uint8_t> palette;  // this and the pixels are written for an immutable image only
    std::vector<uint8_t> pixels;

    // Three bytes per pixel and no palette, so a 2 x 2 image takes 12 bytes.
    static Image2D rgb(uint32_t width, uint32_t height, std::vector<uint8_t> pixels) {
        return withPixels(RGB, width, height, std::move(pixels));
    }
    // Four bytes per pixel, so a 2 x 2 image takes 16.
    static Image2D rgba(uint32_t width, uint32_t height, std::vector<uint8_t> pixels) {
        return withPixels(RGBA, width, height, std::move(pixels));
    }

private:
    // Leaves isMutable false, which is what gets the pixels written. The caller sees to it that
    // their number suits the size and format.
    static Image2D withPixels(uint8_t format, uint32_t w, uint32_t h, std::vector<uint8_t> pixels) {
        Image2D image;
        image.format = format;
        image.width = w;
        image.height = h;
        image.pixels = std::move(pixels);
        return image;
    }
};

inline constexpr Constant IMAGE_FORMATS[] = {{"ALPHA", Image2D::ALPHA},
                                             {"LUMINANCE", Image2D::LUMINANCE},
                                             {"LUMINANCE_ALPHA", Image2D::LUMINANCE_ALPHA},
                                             {"RGB", Image2D::RGB},
                                             {"RGBA", Image2D::RGBA}};

template <class V, Is<Image2D> T>
void fields(V& v, T& o) {
    fields(v, base<Object3D>(o));
    v("format", o.format, {.constants = IMAGE_FORMATS});
    v("isMutable", o.isMutable);
    v("width", o.width);
    v("height", o.height);
    v("palette", o.palette, {.written = !o.isMutable});
    v("pixels", o.pixels, {.written = !o.isMutable});
}

// Triangle strips over a vertex buffer, given as one run of vertices or as a list of indices. In
// both forms stripLengths cuts the sequence into strips.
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
    // For the start forms. From 10 with the lengths 4 and 3, the strips are vertices 10 to 13 and
    // 14 to 16.
    uint32_t startIndex = 0;
    // One entry per vertex of each strip, so there are as many as the strip lengths add up to.
    std::vector<uint32_t> indices;
    // Vertices and not triangles: a strip of 4 makes 2 triangles.
    std::vector<uint32_t> stripLengths;

    // Leaves the indices and the encoding empty, which selects a start form: 255 still fits
    // START_BYTE, while 300 takes START_SHORT.
    static TriangleStripArray strips(uint32_t startIndex, std::vector<uint32_t> lengths) {
        TriangleStripArray strips;
        strips.startIndex = startIndex;
        strips.stripLengths = std::move(lengths);
        return strips;
    }
    // The largest index decides the form: up to 255 it is INDICES_BYTE, up to 65535 INDICES_SHORT,
    // beyond that INDICES_INT. An empty list falls back to a start form.
    static TriangleStripArray indexed(std::vector<uint32_t> indices,
                                      std::vector<uint32_t> lengths) {
        TriangleStripArray strips;
        strips.indices = std::move(indices);
        strips.stripLengths = std::move(lengths);
        return strips;
    }
};

inline constexpr Constant STRIP_ENCODINGS[] = {
    {"START_INT", TriangleStripArray::START_INT},
    {"START_BYTE", TriangleStripArray::START_BYTE},
    {"START_SHORT", TriangleStripArray::START_SHORT},
    {"INDICES_INT", TriangleStripArray::INDICES_INT},
    {"INDICES_BYTE", TriangleStripArray::INDICES_BYTE},
    {"INDICES_SHORT", TriangleStripArray::INDICES_SHORT}};

template <class V, Is<TriangleStripArray> T>
void fields(V& v, T& o) {
    fields(v, base<Object3D>(o));
    // This one visit writes the encoding and the start index or indices after it. The next two
    // fields are marked as not written so that they do not appear twice, and stay listed so that
    // the JSON can set them.
    v("encoding", o.encoding, {.constants = STRIP_ENCODINGS, .special = Layout::STRIP_INDICES});
    v("startIndex", o.startIndex, {.written = false});
    v("indices", o.indices, {.written = false});
    v("stripLengths", o.stripLengths);
}

struct Mesh : Node {
    static constexpr uint8_t TYPE = 14;
    static constexpr char const* NAME = "Mesh";
    // One set of triangles with its look. The submeshes of a mesh share its vertex buffer.
    struct Submesh {
        Ref indexBuffer;
        Ref appearance;
    };
    Ref vertexBuffer;
    std::vector<Submesh> submeshes;

    // Makes a mesh with a single submesh; the braces fill its index buffer first and then its
    // appearance.
    static Mesh of(Ref vertexBuffer, Ref indexBuffer, Ref appearance) {
        Mesh mesh;
        mesh.vertexBuffer = vertexBuffer;
        mesh.submeshes = {{indexBuffer, appearance}};
        return mesh;
    }
};

template <class V, Is<Mesh::Submesh> T>
void fields(V& v, T& o) {
    v("indexBuffer", o.indexBuffer);
    v("appearance", o.appearance);
}

// After the Node fields come the vertex buffer, the number of submeshes, and then both references
// of each submesh in turn.
template <class V, Is<Mesh> T>
void fields(V& v, T& o) {
    fields(v, base<Node>(o));
    v("vertexBuffer", o.vertexBuffer);
    v("submeshes", o.submeshes);
}

// TYPE and NAME hide those of Mesh, so the record is written as 16 and not 14, although it carries
// the Mesh fields as well.
struct SkinnedMesh : Mesh {
    static constexpr uint8_t TYPE = 16;
    static constexpr char const* NAME = "SkinnedMesh";
    // One bone's weight over a run of vertices.
    struct BoneWeight {
        Ref bone;
        // Together with vertexCount this is a run: first 10 and count 5 cover vertices 10 to 14.
        // The default count of 0 covers none.
        uint32_t firstVertex = 0;
        uint32_t vertexCount = 0;
        // An integer, so a fraction such as 0.75 in the JSON is refused.
        int32_t weight = 1;
    };
    Ref skeleton;
    std::vector<BoneWeight> transforms;

    // Fills the Mesh part itself, because Mesh::of returns a Mesh, which cannot stand in for the
    // derived type.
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

template <class V, Is<SkinnedMesh::BoneWeight> T>
void fields(V& v, T& o) {
    v("bone", o.bone);
    v("firstVertex", o.firstVertex);
    v("vertexCount", o.vertexCount);
    v("weight", o.weight);
}

// Mesh's list brings in the Node fields in turn, so the skeleton and the bone weights end the
// record.
template <class V, Is<SkinnedMesh> T>
void fields(V& v, T& o) {
    fields(v, base<Mesh>(o));
    v("skeleton", o.skeleton);
    v("transforms", o.transforms);
}

struct Texture2D : Transformable {
    static constexpr uint8_t TYPE = 17;
    static constexpr char const* NAME = "Texture2D";
    static constexpr uint8_t FILTER_BASE_LEVEL = 208, FILTER_LINEAR = 209, FILTER_NEAREST = 210,
                             FUNC_ADD = 224, FUNC_BLEND = 225, FUNC_DECAL = 226,
                             FUNC_MODULATE = 227, FUNC_REPLACE = 228, WRAP_CLAMP = 240,
                             WRAP_REPEAT = 241;
    Ref image;
    // Three bytes without a count, since the length is fixed; there is no alpha.
    std::array<uint8_t, 3> blendColor{255, 255, 255};  // red, green, blue
    uint8_t blending = FUNC_MODULATE;
    uint8_t wrappingS = WRAP_REPEAT;
    uint8_t wrappingT = WRAP_REPEAT;
    uint8_t levelFilter = FILTER_BASE_LEVEL;
    uint8_t imageFilter = FILTER_NEAREST;

    // Keeps the other defaults: modulate, repeat in both directions, the base level and the
    // nearest pixel.
    static Texture2D of(Ref image) {
        Texture2D texture;
        texture.image = image;
        return texture;
    }
};

inline constexpr Constant TEXTURE_BLENDING[] = {{"FUNC_ADD", Texture2D::FUNC_ADD},
                                                {"FUNC_BLEND", Texture2D::FUNC_BLEND},
                                                {"FUNC_DECAL", Texture2D::FUNC_DECAL},
                                                {"FUNC_MODULATE", Texture2D::FUNC_MODULATE},
                                                {"FUNC_REPLACE", Texture2D::FUNC_REPLACE}};
inline constexpr Constant WRAPPING[] = {{"WRAP_CLAMP", Texture2D::WRAP_CLAMP},
                                        {"WRAP_REPEAT", Texture2D::WRAP_REPEAT}};
// One table for both filter fields, so the JSON accepts each of these names for either.
inline constexpr Constant FILTERS[] = {{"FILTER_BASE_LEVEL", Texture2D::FILTER_BASE_LEVEL},
                                       {"FILTER_LINEAR", Texture2D::FILTER_LINEAR},
                                       {"FILTER_NEAREST", Texture2D::FILTER_NEAREST}};

template <class V, Is<Texture2D> T>
void fields(V& v, T& o) {
    fields(v, base<Transformable>(o));
    v("image", o.image);
    v("blendColor", o.blendColor);
    v("blending", o.blending, {.constants = TEXTURE_BLENDING});
    v("wrappingS", o.wrappingS, {.constants = WRAPPING});
    v("wrappingT", o.wrappingT, {.constants = WRAPPING});
    v("levelFilter", o.levelFilter, {.constants = FILTERS});
    v("imageFilter", o.imageFilter, {.constants = FILTERS});
}

struct KeyframeSequence : Object3D {
    static constexpr uint8_t TYPE = 19;
    static constexpr char const* NAME = "KeyframeSequence";
    // Interpolation modes first, then the repeat modes from 192 on. They belong to two fields with
    // a table each, so "LOOP" is refused as an interpolation.
    static constexpr uint8_t LINEAR = 176, SLERP = 177, SPLINE = 178, SQUAD = 179, STEP = 180,
                             CONSTANT = 192, LOOP = 193;
    // Keyframe values as floats, or as 16-bit steps between a bias and bias + scale.
    static constexpr uint8_t ENCODING_FLOAT = 0, ENCODING_SHORT = 2;
    // One moment with one number per component, for example three for a translation.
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
    // With a bias of -1 and a scale of 2 the steps run from -1 to 1, and a value of 0 lies
    // halfway.
    std::vector<float> scale;

    // Leaves the optional fields empty, so the valid range and the component count follow from the
    // keyframes, which are written as floats.
    static KeyframeSequence of(uint8_t interpolation, uint32_t duration,
                               std::vector<Keyframe> keyframes) {
        KeyframeSequence sequence;
        sequence.interpolation = interpolation;
        sequence.duration = duration;
        sequence.keyframes = std::move(keyframes);
        return sequence;
    }
};

inline constexpr Constant INTERPOLATIONS[] = {{"LINEAR", KeyframeSequence::LINEAR},
                                              {"SLERP", KeyframeSequence::SLERP},
                                              {"SPLINE", KeyframeSequence::SPLINE},
                                              {"SQUAD", KeyframeSequence::SQUAD},
                                              {"STEP", KeyframeSequence::STEP}};
inline constexpr Constant REPEAT_MODES[] = {{"CONSTANT", KeyframeSequence::CONSTANT},
                                            {"LOOP", KeyframeSequence::LOOP}};

template <class V, Is<KeyframeSequence::Keyframe> T>
void fields(V& v, T& o) {
    v("time", o.time);
    v("value", o.value);
}

template <class V, Is<KeyframeSequence> T>
void fields(V& v, T& o) {
    fields(v, base<Object3D>(o));
    // Both feed the values for empty optionals below. Three keyframes of four numbers give a last
    // index of 2 and 4 components. Without keyframes the count is 0, and the test on it avoids
    // reading keyframes[0].
    auto const count = static_cast<uint32_t>(o.keyframes.size());
    auto const firstComponents = count ? static_cast<uint32_t>(o.keyframes[0].value.size()) : 0;
    v("interpolation", o.interpolation, {.constants = INTERPOLATIONS});
    v("repeatMode", o.repeatMode, {.constants = REPEAT_MODES});
    // Has no table of names, so the JSON has to give the number.
    v("encoding", o.encoding);
    v("duration", o.duration);
    v("validRangeFirst", o.validRangeFirst);
    // The count is unsigned, so without the test an empty sequence would give 0 - 1 = 4294967295.
    // The JSON reader visits this before the keyframes are filled, but it does not use the value.
    v("validRangeLast", o.validRangeLast, {.whenEmpty = count ? count - 1 : 0});
    v("componentCount", o.componentCount, {.whenEmpty = firstComponents});
    // This visit also writes the bias and scale, which go ahead of the keyframes in the file. The
    // two fields below are listed for the JSON's sake and not written again.
    v("keyframes", o.keyframes, {.special = Layout::KEYFRAMES});
    v("bias", o.bias, {.written = false});
    v("scale", o.scale, {.written = false});
}

struct VertexArray : Object3D {
    static constexpr uint8_t TYPE = 20;
    static constexpr char const* NAME = "VertexArray";
    // Component sizes: 8-bit and 16-bit integers, 16.16 fixed point, floats, half floats.
    static constexpr uint8_t BYTE = 1, SHORT = 2, FIXED = 3, FLOAT = 4, HALF = 5;
    // Decides how each value is stored as well as its size: in FIXED, 1.5 becomes 1.5 * 65536 =
    // 98304.
    uint8_t componentSize = FLOAT;
    // Numbers per vertex, and the divisor when the vertex count is worked out.
    uint8_t componentCount = 3;
    uint8_t encoding = 0;                 // other encodings write no values
    // Twelve values with three components make 4 vertices. The 16 bits limit an array to 65535
    // vertices.
    std::optional<uint16_t> vertexCount;  // values / components when empty
    // Vertex after vertex, in real units: integers for BYTE (-128..255) and SHORT
    // (-32768..65535), any number for the others, converted as the component size says.
    std::vector<double> values;

    // Takes the values in real units whatever the component size, as they are converted when
    // written. The vertex count stays empty and so follows from the values.
    static VertexArray of(uint8_t componentSize, uint8_t componentCount,
                          std::vector<double> values) {
        VertexArray array;
        array.componentSize = componentSize;
        array.componentCount = componentCount;
        array.values = std::move(values);
        return array;
    }
};

inline constexpr Constant COMPONENT_SIZES[] = {{"BYTE", VertexArray::BYTE},
                                               {"SHORT", VertexArray::SHORT},
                                               {"FIXED", VertexArray::FIXED},
                                               {"FLOAT", VertexArray::FLOAT},
                                               {"HALF", VertexArray::HALF}};

template <class V, Is<VertexArray> T>
void fields(V& v, T& o) {
    fields(v, base<Object3D>(o));
    v("componentSize", o.componentSize, {.constants = COMPONENT_SIZES});
    v("componentCount", o.componentCount);
    v("encoding", o.encoding);
    v("vertexCount", o.vertexCount, {.special = Layout::VERTEX_COUNT});
    v("values", o.values, {.special = Layout::VERTEX_VALUES});
}

struct VertexBuffer : Object3D {
    static constexpr uint8_t TYPE = 21;
    static constexpr char const* NAME = "VertexBuffer";
    // One set of texture coordinates. Each has its own bias and scale, so sets stored as small
    // integers can cover different ranges.
    struct TexCoords {
        Ref array;
        std::array<float, 3> bias{0, 0, 0};
        float scale = 1;
    };
    std::array<uint8_t, 4> defaultColor{255, 255, 255, 255};  // red, green, blue, alpha
    // Refers to a VertexArray, as do normals and colors below; null means that the buffer has
    // none.
    Ref positions;
    std::array<float, 3> positionBias{0, 0, 0};
    float positionScale = 1;
    Ref normals;
    Ref colors;
    std::vector<TexCoords> texCoords;
};

template <class V, Is<VertexBuffer::TexCoords> T>
void fields(V& v, T& o) {
    v("array", o.array);
    v("bias", o.bias);
    v("scale", o.scale);
}

// The position's bias and scale are written even when the reference is null, as they are plain
// fields and not an optional part. Normals and colours have neither.
template <class V, Is<VertexBuffer> T>
void fields(V& v, T& o) {
    fields(v, base<Object3D>(o));
    v("defaultColor", o.defaultColor);
    v("positions", o.positions);
    v("positionBias", o.positionBias);
    v("positionScale", o.positionScale);
    v("normals", o.normals);
    v("colors", o.colors);
    v("texCoords", o.texCoords);
}

// A Group with two more references, so the Node fields and the children come before them in the
// file.
struct World : Group {
    static constexpr uint8_t TYPE = 22;
    static constexpr char const* NAME = "World";
    Ref activeCamera;
    Ref background;

    // Children and camera are independent: the camera is not added to the children, so a caller
    // who wants it in the tree has to list it there as well.
    static World of(std::vector<Ref> children, Ref activeCamera) {
        World world;
        world.children = std::move(children);
        world.activeCamera = activeCamera;
        return world;
    }
};

template <class V, Is<World> T>
void fields(V& v, T& o) {
    fields(v, base<Group>(o));
    v("activeCamera", o.activeCamera);
    v("background", o.background);
}

// A record of any type with the given data (lights, backgrounds, deliberately odd records).
struct RawRecord {
    static constexpr char const* NAME = "Record";
    // A field in place of the TYPE constant, since it may differ from one raw record to the next.
    uint8_t type = 0;
    std::vector<uint8_t> data;
};

// The type goes in the record's framing; the data is the record's whole body.
template <class V, Is<RawRecord> T>
void fields(V& v, T& o) {
    // Named recordType because "type" already holds "Record" in the JSON.
    v("recordType", o.type, {.written = false});
    // No count goes in front: three bytes of data make a body of three bytes. To imitate a scene
    // object, the data has to include the base fields too.
    v("data", o.data, {.counted = false});
}

// Every record the scene-file writer can add.
using Record =
    std::variant<Header, AnimationController, AnimationTrack, Appearance, Camera, CompositingMode,
                 PolygonMode, Group, Image2D, TriangleStripArray, Mesh, SkinnedMesh, Texture2D,
                 KeyframeSequence, VertexArray, VertexBuffer, World, RawRecord>;

// Declared without a body, so asking about anything but a std::variant fails to compile.
template <class T, class Variant>
struct IsAlternative;
// Compares T with each alternative and joins the results with "or". The match is exact: Mesh is in
// Record, while Mesh::Submesh and a const Mesh are not.
template <class T, class... Types>
struct IsAlternative<T, std::variant<Types...>>
    : std::bool_constant<(std::is_same_v<T, Types> || ...)> {};
// Follows the Record variant by itself, so a type added there needs no change here.
template <class T>
inline constexpr bool IS_RECORD = IsAlternative<T, Record>::value;

}  // namespace content::scene

/*
 * Builds a figure's geometry, atlas and animation and adds them to a scene file. Parts are lofted
 * into MeshData, which becomes vertex and index buffers; a body part follows one bone, while
 * accessories hang as separate meshes under theirs. writeFigure samples the clips into tracks
 * before it makes the bones, and makes the bones before the skinned mesh, because each step needs
 * references from the one before. Root motion is split: writeFigure subtracts it from the hips and
 * writeOriginNode writes it to a node of its own. Body clips count time from their own start, the
 * origin node along the shared timeline.
 */
#include "content/demo/FigureWriter.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace content::demo::figure {

namespace {

using rig::Vec3;

constexpr float PI = 3.14159265358979f;
constexpr int ATLAS = 64;
constexpr int CELL = 16;
// Four cells to a row and four rows make 16 cells, so REGION_COUNT must not exceed 16: paintAtlas
// would write past its pixels.
constexpr int CELLS_PER_ROW = ATLAS / CELL;
constexpr int FRAME_MS = 40;
// Bodies are keyed every other frame; root motion every frame.
constexpr int KEY_STEP = 2;

Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 operator*(Vec3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A vector too short to have a direction becomes straight up, which avoids a division by zero.
Vec3 normalised(Vec3 v) {
    float const length = std::sqrt(dot(v, v));
    return length > 1e-6f ? v * (1.0f / length) : Vec3{0, 1, 0};
}

// The vertices of one mesh: positions, texture coordinates, colours and triangles.
struct MeshData {
    // Three numbers a vertex here, two in texCoords and four in colors. The arrays must grow
    // together, as addVertex does, because one index addresses all of them.
    std::vector<double> positions;
    std::vector<double> texCoords;
    std::vector<double> colors;
    std::vector<uint32_t> indices;

    uint32_t vertexCount() const { return static_cast<uint32_t>(positions.size() / 3); }
};

// Light from above and from both sides (the side camera sees either side): fronts and backs,
// seen edge-on, are a little darker, which keeps the silhouette readable.
float shade(Vec3 n) {
    // For unit normals, straight down gives 0.56, front or back 0.71, straight up 0.86 and either
    // side 0.87.
    float const b = 0.56f + 0.30f * (0.5f + 0.5f * n.y) + 0.16f * std::fabs(n.x);
    return std::min(b, 1.0f);
}

void addVertex(MeshData& m, Vec3 p, Vec3 n, Region region, float u, float v) {
    m.positions.insert(m.positions.end(), {p.x, p.y, p.z});
    int const col = static_cast<int>(region) % CELLS_PER_ROW;
    int const row = static_cast<int>(region) / CELLS_PER_ROW;
    // Coordinates stay one texel inside the cell so that linear filtering does not pick up the
    // neighbouring region. In the first cell u runs from 1/64 to 15/64.
    double const s = (col * CELL + 1.0 + std::clamp(u, 0.0f, 1.0f) * (CELL - 2)) / ATLAS;
    double const t = (row * CELL + 1.0 + std::clamp(v, 0.0f, 1.0f) * (CELL - 2)) / ATLAS;
    m.texCoords.insert(m.texCoords.end(), {s, t});
    double const level = std::round(255.0 * shade(n));
    m.colors.insert(m.colors.end(), {level, level, level, 255.0});
}

Vec3 vertexAt(MeshData const& m, uint32_t i) {
    return {static_cast<float>(m.positions[3 * i]), static_cast<float>(m.positions[3 * i + 1]),
            static_cast<float>(m.positions[3 * i + 2])};
}

// A triangle wound counter-clockwise seen from the side the outward direction points to.
void addTriangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
    // The cross product points to the side from which a, b, c run counter-clockwise. If that is
    // the inner side, swapping two corners turns the triangle round; back-face culling would
    // otherwise hide it.
    Vec3 const n = cross(vertexAt(m, b) - vertexAt(m, a), vertexAt(m, c) - vertexAt(m, a));
    if (dot(n, outward) < 0)
        std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// Lofts the part's rings along its segment, capped at both ends; positions less `origin`.
void addPart(MeshData& m, Part const& part, Vec3 origin) {
    Vec3 const axis = normalised(part.to - part.from);
    // Only the share of front at right angles to the axis is kept, so that rings lie square to the
    // segment.
    Vec3 front = part.front - axis * dot(part.front, axis);
    // A front that runs along the axis leaves nothing over; up, less its own share along the axis,
    // takes its place.
    if (dot(front, front) < 1e-6f)
        front = Vec3{0, 1, 0} - axis * axis.y;
    front = normalised(front);
    // For an upright part facing +z this is -x, so u starts at the figure's right, reaches the
    // front at 0.25 and its left at 0.5.
    Vec3 const side = normalised(cross(front, axis));
    int const sides = part.sides;
    uint32_t const first = m.vertexCount();
    std::vector<Vec3> centres;
    for (Ring const& ring : part.rings) {
        Vec3 const c =
            part.from + (part.to - part.from) * ring.t + side * ring.dx + front * ring.dz;
        centres.push_back(c);
        // The first point of a ring is repeated as its last, with u = 1 instead of 0. Without the
        // extra vertex the last face would run the texture backwards across the whole cell.
        for (int k = 0; k <= sides; ++k) {
            float const phi = 2 * PI * static_cast<float>(k) / static_cast<float>(sides);
            float const cs = std::cos(phi);
            float const sn = std::sin(phi);
            Vec3 const p = c + side * (ring.rx * cs) + front * (ring.rz * sn);
            // The normal of an ellipse divides by the radii, so it leans toward the flatter side.
            // The lower limit keeps a ring that shrinks to a point from dividing by zero.
            Vec3 const n = normalised(side * (cs / std::max(ring.rx, 1e-3f)) +
                                      front * (sn / std::max(ring.rz, 1e-3f)));
            addVertex(m, p - origin, n, part.region, static_cast<float>(k) / sides, ring.t);
        }
    }
    // A six-sided part has seven vertices in each ring, so vertex k of ring r is at first + 7r +
    // k.
    uint32_t const stride = static_cast<uint32_t>(sides + 1);
    for (size_t r = 0; r + 1 < part.rings.size(); ++r) {
        for (int k = 0; k < sides; ++k) {
            uint32_t const a = first + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(k);
            uint32_t const b = a + 1;
            uint32_t const c = a + stride;
            uint32_t const d = c + 1;
            // The direction through the middle of the face decides the winding of both its
            // triangles.
            float const phi = 2 * PI * (static_cast<float>(k) + 0.5f) / static_cast<float>(sides);
            Vec3 const out = side * std::cos(phi) + front * std::sin(phi);
            addTriangle(m, a, b, c, out);
            addTriangle(m, b, d, c, out);
        }
    }
    // Caps: a centre vertex fanned to the end rings.
    for (int end = 0; end < 2; ++end) {
        size_t const r = end == 0 ? 0 : part.rings.size() - 1;
        // An end ring with next to no radius is already closed by the sides, so it gets no cap.
        if (part.rings[r].rx < 1e-3f && part.rings[r].rz < 1e-3f)
            continue;
        Vec3 const outward = end == 0 ? axis * -1.0f : axis;
        uint32_t const centre = m.vertexCount();
        // Just the centre takes the outward normal; the rim reuses the ring's vertices and with
        // them their side shading.
        addVertex(m, centres[r] - origin, outward, part.region, 0.5f, part.rings[r].t);
        for (int k = 0; k < sides; ++k) {
            uint32_t const a = first + static_cast<uint32_t>(r) * stride + static_cast<uint32_t>(k);
            addTriangle(m, centre, a, a + 1, outward);
        }
    }
}

struct MeshRefs {
    scene::Ref vertexBuffer;
    scene::Ref indexBuffer;
};

MeshRefs writeMeshData(SceneWriter& writer, MeshData const& m) {
    using scene::VertexArray;
    scene::Ref const positions = writer.add(VertexArray::of(VertexArray::FLOAT, 3, m.positions));
    scene::Ref const colors = writer.add(VertexArray::of(VertexArray::BYTE, 4, m.colors));
    scene::Ref const texCoords = writer.add(VertexArray::of(VertexArray::FLOAT, 2, m.texCoords));
    scene::VertexBuffer buffer;
    buffer.positions = positions;
    buffer.colors = colors;
    buffer.texCoords = {{texCoords}};
    scene::Ref const vertexBuffer = writer.add(buffer);
    // Each triangle is written as a strip of its own, three indices long, so the order set by
    // addTriangle is kept.
    std::vector<uint32_t> const lengths(m.indices.size() / 3, 3);
    scene::Ref const indexBuffer =
        writer.add(scene::TriangleStripArray::indexed(m.indices, lengths));
    return {vertexBuffer, indexBuffer};
}

// With 5 frames a loop gets keys 0, 2 and 4, and a clip played once gets 0, 2, 4 and 5. With 4
// frames a clip played once gets 0, 2 and 4, the last frame being there already.
std::vector<int> keyFrames(rig::Clip const& clip) {
    std::vector<int> frames;
    for (int f = 0; f < clip.frames; f += KEY_STEP)
        frames.push_back(f);
    // A loop wraps from its last key to its first; a clip played once ends on its last frame.
    if (!clip.loop && (frames.empty() || frames.back() != clip.frames))
        frames.push_back(clip.frames);
    return frames;
}

// Frame 0 is 0 and frame clip.frames is 1; a clip without frames stays at 0 rather than dividing
// by zero.
float clipU(rig::Clip const& clip, int frame) {
    return clip.frames > 0 ? static_cast<float>(frame) / static_cast<float>(clip.frames) : 0.0f;
}

scene::KeyframeSequence sequence(rig::Clip const& clip, uint8_t interpolation,
                                 std::vector<scene::KeyframeSequence::Keyframe> keys) {
    // A bone that does not move in the clip needs one key only.
    bool same = true;
    // The comparison is exact, so the slightest movement keeps all the keys.
    for (auto const& key : keys)
        same = same && key.value == keys.front().value;
    if (same)
        keys.resize(1);
    // The duration covers the whole clip, even past the last key: a loop of 5 frames lasts 200 ms
    // with its last key at 160, which leaves 40 ms to blend back to the first.
    scene::KeyframeSequence s = scene::KeyframeSequence::of(
        interpolation, static_cast<uint32_t>(clip.frames * FRAME_MS), std::move(keys));
    s.repeatMode = clip.loop ? scene::KeyframeSequence::LOOP : scene::KeyframeSequence::CONSTANT;
    return s;
}

Rgb mixRgb(Rgb a, Rgb b, float t) {
    Rgb out;
    for (size_t i = 0; i < 3; ++i)
        out[i] = static_cast<uint8_t>(std::clamp(a[i] + (b[i] - a[i]) * t, 0.0f, 255.0f));
    return out;
}

// The clamp matters for factors above 1: 250 at 1.05 would be 262.5, more than a byte holds, and
// becomes 255.
Rgb scaled(Rgb c, float s) {
    Rgb out;
    for (size_t i = 0; i < 3; ++i)
        out[i] = static_cast<uint8_t>(std::clamp(c[i] * s, 0.0f, 255.0f));
    return out;
}

}  // namespace

// Returns rows of RGB bytes, one 16 by 16 cell for each region in the order addVertex looks them
// up. Cells without a region stay black.
std::vector<uint8_t> paintAtlas(Palette const& palette) {
    std::vector<uint8_t> pixels(ATLAS * ATLAS * 3, 0);
    auto put = [&pixels](int x, int y, Rgb c) {
        size_t const at = (static_cast<size_t>(y) * ATLAS + static_cast<size_t>(x)) * 3;
        pixels[at] = c[0];
        pixels[at + 1] = c[1];
        pixels[at + 2] = c[2];
    };
    for (int region = 0; region < REGION_COUNT; ++region) {
        Rgb const base = palette.regions[static_cast<size_t>(region)];
        int const x0 = (region % CELLS_PER_ROW) * CELL;
        int const y0 = (region / CELLS_PER_ROW) * CELL;
        for (int y = 0; y < CELL; ++y) {
            for (int x = 0; x < CELL; ++x) {
                // u around the part, v along it (the texel grid of addVertex).
                float const u = (static_cast<float>(x) - 0.5f) / (CELL - 2);
                float const v = (static_cast<float>(y) - 0.5f) / (CELL - 2);
                Rgb c = base;
                // A faint weave keeps large areas from looking flat.
                c = scaled(c, ((x + y) % 2 == 0) ? 1.0f : 0.96f);
                // Cases that start again from base drop the weave. Limits on u and v come down to
                // whole texels: the stripe's 0.42 to 0.58 covers rows 7 and 8 of the cell.
                switch (region) {
                    case HAIR:
                        c = scaled(base, x % 3 == 0 ? 0.8f : 1.05f);
                        break;
                    case TOP:
                        if (palette.stripeOnTop && v > 0.42f && v < 0.58f)
                            c = palette.stripe;
                        break;
                    case SLEEVE:
                        if (v > 0.8f)
                            c = palette.cuff;
                        break;
                    case SHOES:
                        if (u > 0.6f && u < 0.9f)
                            c = palette.sole;
                        break;
                    case FACE:
                        // These limits also select rows 7 and 8; the darker spot below falls on
                        // row 10 alone.
                        if (v > 0.46f && v < 0.6f && (x == 4 || x == 6))
                            c = palette.eyes;
                        else if (v > 0.62f && v < 0.7f && x == 5)
                            c = scaled(base, 0.85f);
                        break;
                    case TROUSERS:
                        if (x == 1 || x == 8)
                            c = scaled(base, 0.8f);
                        break;
                    case HOOD:
                        if (v > 0.85f)
                            c = scaled(base, 0.75f);
                        break;
                    case MASK:
                        if (v > 0.4f && v < 0.55f)
                            c = mixRgb(base, palette.stripe, 0.6f);
                        break;
                    case METAL:
                        c = mixRgb(base, Rgb{200, 205, 215}, u > 0.2f && u < 0.3f ? 0.6f : 0.0f);
                        break;
                    case BELT:
                        // Only column 4 fits, at u = 0.25, which addPart places at the part's
                        // front.
                        if (u > 0.18f && u < 0.32f)
                            c = palette.stripe;
                        break;
                    default:
                        break;
                }
                put(x0 + x, y0 + y, c);
            }
        }
    }
    return pixels;
}

Palette tinted(Palette const& palette, Rgb tint, float amount, float brightness) {
    Palette out = palette;
    // The tint is mixed in before the brightness is applied: a channel of 100 with tint 200,
    // amount 0.25 and brightness 0.8 goes to 125 and then back to 100.
    auto apply = [&](Rgb c) { return scaled(mixRgb(c, tint, amount), brightness); };
    for (Rgb& c : out.regions)
        c = apply(c);
    out.eyes = apply(out.eyes);
    out.cuff = apply(out.cuff);
    out.sole = apply(out.sole);
    out.stripe = apply(out.stripe);
    return out;
}

// Builds the real geometry and counts it, so the number agrees with the body that writeFigure
// writes. A six-sided part with three rings and two caps has 3 * 7 + 2 = 23 vertices.
int bodyVertexCount(Build const& build) {
    MeshData m;
    for (Part const& part : build.body)
        addPart(m, part, {});
    return static_cast<int>(m.vertexCount());
}

// Each clip needs a pose function and a channel of 0 or more. The reference returned is the outer
// group, which holds the skinned body and, through its skeleton, the bones and accessories.
scene::Ref writeFigure(SceneWriter& writer, Build const& build, std::vector<rig::Clip> const& clips,
                       int controllerBase, Palette const& palette) {
    using namespace rig;
    // The look the file shows on its own; the asset registry dresses it anew in the game.
    scene::Ref const image = writer.add(scene::Image2D::rgb(ATLAS, ATLAS, paintAtlas(palette)));
    scene::Texture2D texture = scene::Texture2D::of(image);
    texture.wrappingS = texture.wrappingT = scene::Texture2D::WRAP_CLAMP;
    texture.levelFilter = scene::Texture2D::FILTER_BASE_LEVEL;
    texture.imageFilter = scene::Texture2D::FILTER_LINEAR;
    scene::Ref const textureRef = writer.add(texture);
    scene::PolygonMode polygons;
    polygons.culling = scene::PolygonMode::CULL_BACK;
    scene::Ref const polygonMode = writer.add(polygons);
    scene::Appearance look = scene::Appearance::textured(textureRef);
    look.polygonMode = polygonMode;
    scene::Ref const appearance = writer.add(look);

    // The body, one contiguous run of vertices per part.
    MeshData body;
    std::vector<std::pair<Bone, std::pair<uint32_t, uint32_t>>> runs;
    for (Part const& part : build.body) {
        // The skin is bound by first vertex and count, so a part's vertices must stay together and
        // in this order.
        uint32_t const first = body.vertexCount();
        addPart(body, part, {});
        runs.push_back({part.bone, {first, body.vertexCount() - first}});
    }
    MeshRefs const bodyMesh = writeMeshData(writer, body);

    // A controller per clip and a track per bone on it.
    std::array<std::vector<scene::Ref>, BONE_COUNT> tracks;
    for (Clip const& clip : clips) {
        scene::AnimationController controller;
        // The base must leave the channel's bits clear, or two channels could end up with one id:
        // 0x100 and channel 3 give 0x103.
        controller.userId = static_cast<uint32_t>(controllerBase | clip.channel);
        // Channel 0 alone starts with weight, so the file on its own shows that clip and the
        // others add nothing until their weights are raised.
        controller.weight = clip.channel == 0 ? 1.0f : 0.0f;
        scene::Ref const controllerRef = writer.add(controller, clip.name);
        std::vector<int> const frames = keyFrames(clip);
        std::vector<Pose> poses;
        for (int f : frames) {
            Pose pose = clip.pose(clipU(clip, f));
            // What the origin node carries is not the body's to move.
            if (clip.rootMotion) {
                // Sampled at the same frame as the pose, so that the two add up again: hips
                // authored 1.5 forward with 1.5 of root motion stay at 0 here.
                Vec3 const motion = clip.rootMotion(clipU(clip, f));
                pose.root = pose.root - motion;
            }
            poses.push_back(pose);
        }
        // Each bone gets a rotation track for each clip, even where it stays still; sequence then
        // cuts the keys down to one.
        for (int b = 0; b < BONE_COUNT; ++b) {
            std::vector<scene::KeyframeSequence::Keyframe> keys;
            for (size_t i = 0; i < frames.size(); ++i) {
                std::array<float, 4> const q = quaternion(poses[i].bone[static_cast<size_t>(b)]);
                keys.push_back({frames[i] * FRAME_MS, {q[0], q[1], q[2], q[3]}});
            }
            scene::Ref const seq =
                writer.add(sequence(clip, scene::KeyframeSequence::SLERP, std::move(keys)));
            tracks[static_cast<size_t>(b)].push_back(writer.add(
                scene::AnimationTrack::of(seq, controllerRef, scene::AnimationTrack::ORIENTATION)));
        }
        std::vector<scene::KeyframeSequence::Keyframe> keys;
        for (size_t i = 0; i < frames.size(); ++i) {
            // A translation track replaces the node's own translation, so the keys must include
            // the resting place and not just the offset.
            Vec3 const p = build.joints[HIPS] + poses[i].root;
            keys.push_back({frames[i] * FRAME_MS, {p.x, p.y, p.z}});
        }
        scene::Ref const seq =
            writer.add(sequence(clip, scene::KeyframeSequence::LINEAR, std::move(keys)));
        // No other bone gets a translation track, so the rest keep their fixed distance from their
        // parents.
        tracks[HIPS].push_back(writer.add(
            scene::AnimationTrack::of(seq, controllerRef, scene::AnimationTrack::TRANSLATION)));
    }

    // Bones, children before parents, with the accessories they carry.
    std::array<scene::Ref, BONE_COUNT> bones{};
    // Running backwards works because a parent's index is lower than its children's: their
    // references are ready when the parent collects them.
    for (int b = BONE_COUNT - 1; b >= 0; --b) {
        scene::Group bone;
        bone.userId = static_cast<uint32_t>(BONES[static_cast<size_t>(b)].userId);
        Vec3 const joint = build.joints[static_cast<size_t>(b)];
        int const parent = BONES[static_cast<size_t>(b)].parent;
        // Joints are given in model space but nodes are placed relative to their parent: a joint
        // at height 1.3 under one at 1.1 gets 0.2. The hips have no parent and keep their full
        // position.
        Vec3 const offset = parent < 0 ? joint : joint - build.joints[static_cast<size_t>(parent)];
        bone.componentTransform =
            scene::ComponentTransform{{offset.x, offset.y, offset.z}, {1, 1, 1}, 0, {0, 0, 1}};
        bone.animationTracks = tracks[static_cast<size_t>(b)];
        for (Accessory const& accessory : build.accessories) {
            if (accessory.bone != b)
                continue;
            MeshData m;
            // Taking the joint away moves the accessory into the bone's space; the bone's
            // transform puts it back where it was modelled.
            for (Part const& part : accessory.parts)
                addPart(m, part, joint);
            MeshRefs const refs = writeMeshData(writer, m);
            scene::Mesh mesh = scene::Mesh::of(refs.vertexBuffer, refs.indexBuffer, appearance);
            mesh.userId = static_cast<uint32_t>(accessory.userId);
            bone.children.push_back(writer.add(mesh));
        }
        for (int child = b + 1; child < BONE_COUNT; ++child) {
            if (BONES[static_cast<size_t>(child)].parent == b)
                bone.children.push_back(bones[static_cast<size_t>(child)]);
        }
        bones[static_cast<size_t>(b)] = writer.add(bone, BONES[static_cast<size_t>(b)].name);
    }
    scene::Ref const skeleton = writer.add(scene::Group::of({bones[HIPS]}));

    std::vector<scene::SkinnedMesh::BoneWeight> weights;
    // Each run hangs on a single bone, so a part moves rigidly and parts have to overlap at the
    // joints to look joined.
    for (auto const& [bone, run] : runs)
        weights.push_back({bones[bone], run.first, run.second, 1});
    scene::Ref const skinned = writer.add(scene::SkinnedMesh::of(
        bodyMesh.vertexBuffer, bodyMesh.indexBuffer, appearance, skeleton, weights));
    return writer.add(scene::Group::of({skinned}));
}

// Puts the root motion of all clips that have one on a single track. The clips' startFrame must be
// set before, or their keys would fall on the same times.
scene::Ref writeOriginNode(SceneWriter& writer, std::vector<rig::Clip> const& clips) {
    std::vector<scene::KeyframeSequence::Keyframe> keys;
    int end = 0;
    for (rig::Clip const& clip : clips) {
        if (!clip.rootMotion)
            continue;
        // The last frame is included: a clip of 10 frames starting at 100 gets 11 keys, from 4000
        // to 4400 ms.
        for (int f = 0; f <= clip.frames; ++f) {
            rig::Vec3 const p = clip.rootMotion(clipU(clip, f));
            keys.push_back({(clip.startFrame + f) * FRAME_MS, {p.x, p.y, p.z}});
        }
        // One frame more than the last key, so that key still lies inside the duration: for the
        // clip above 111 frames, or 4440 ms.
        end = std::max(end, clip.startFrame + clip.frames + 1);
    }
    // Clips may come in any order, but the keys of a sequence must run forward in time. Keys with
    // equal times keep the order of their clips.
    std::stable_sort(keys.begin(), keys.end(),
                     [](auto const& a, auto const& b) { return a.time < b.time; });
    scene::Ref const controller = writer.add(scene::AnimationController{});
    scene::KeyframeSequence motion = scene::KeyframeSequence::of(
        scene::KeyframeSequence::LINEAR, static_cast<uint32_t>(end * FRAME_MS), std::move(keys));
    scene::Ref const sequenceRef = writer.add(motion);
    scene::Group origin;
    origin.animationTracks = {writer.add(
        scene::AnimationTrack::of(sequenceRef, controller, scene::AnimationTrack::TRANSLATION))};
    return writer.add(origin);
}

}  // namespace content::demo::figure

#include "content/demo/DemoProps.h"

#include "content/SceneShapes.h"
#include "content/SceneWriter.h"
#include "content/demo/DemoRunners.h"
#include "content/demo/Picture.h"
#include "generic/AssetIds.h"
#include "generic/ResourceNames.h"

#include <array>
#include <cmath>
#include <vector>

namespace content::demo {
namespace {

namespace scene = content::scene;

constexpr float PI = 3.14159265f;

// User ids the game looks for inside the files.
constexpr int RING_A = 1;  // the two rings of "effect_collectable.m3g"
constexpr int RING_B = 2;

// The registry's additive appearance (DemoAssets), under the particle atlases.
constexpr int APPEARANCE_ADDITIVE = 3;

using Rgb = std::array<uint8_t, 3>;

std::vector<uint8_t> fileOf(SceneWriter const& writer, char const* name, BundleBuilder& bundle) {
    SceneWriter::Output out = writer.write();
    if (!out)
        bundle.error(std::string(name) + ": " + out.error);
    return out.bytes;
}

// An unlit look of one colour: a 2 x 2 image under the texture, optionally alpha-blended (the
// rings and the tracer fade through their alpha factor) or added.
scene::Ref look(SceneWriter& writer, Rgb colour, uint8_t blending = 0) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 4; ++i)
        pixels.insert(pixels.end(), colour.begin(), colour.end());
    scene::Ref const image = writer.add(scene::Image2D::rgb(2, 2, std::move(pixels)));
    scene::Appearance appearance =
        scene::Appearance::textured(writer.add(scene::Texture2D::of(image)));
    if (blending) {
        scene::CompositingMode mode;
        mode.depthWriteEnabled = false;
        mode.blending = blending;
        appearance.compositingMode = writer.add(mode);
    }
    return writer.add(appearance);
}

// A box of the size, centred at the point.
scene::Ref box(SceneWriter& writer, scene::Ref appearance, std::array<float, 3> size,
               std::array<float, 3> at, float degrees = 0, std::array<float, 3> axis = {0, 1, 0}) {
    scene::Mesh mesh = scene::addBox(writer, size[0], size[1], size[2]).mesh(appearance);
    mesh.componentTransform = scene::ComponentTransform{at, {1, 1, 1}, degrees, axis};
    return writer.add(mesh);
}

scene::Ref groupWithId(SceneWriter& writer, std::vector<scene::Ref> children, int userId,
                       std::array<float, 3> at = {0, 0, 0}) {
    scene::Group group = scene::Group::of(std::move(children));
    group.userId = static_cast<uint32_t>(userId);
    group.componentTransform = scene::ComponentTransform{at, {1, 1, 1}, 0, {0, 1, 0}};
    return writer.add(group);
}

// The game camera's two nodes, where the intro and cutscene clips move them: the eye behind
// and above the runner's start, looking at it.
void writeCamera(BundleBuilder& bundle) {
    SceneWriter writer;
    scene::Ref const at = groupWithId(writer, {}, scenenodes::CAMERA_LOOK_AT, {0, 1, 0});
    scene::Ref const from = groupWithId(writer, {}, scenenodes::CAMERA_LOOK_FROM, {0, 3, 12});
    writer.add(scene::Group::of({at, from}));
    bundle.writeResource(resources::CAMERA_FILE, fileOf(writer, "camera.m3g", bundle));
}

// The police helicopter, nose towards +z: a cabin, a tail boom, the main rotor turning about y
// above, the tail rotor about x at the boom's end, and the two muzzle flashes the guns show.
void writeChopper(BundleBuilder& bundle) {
    SceneWriter writer;
    scene::Ref const hull = look(writer, {38, 46, 66});
    scene::Ref const glass = look(writer, {120, 170, 210});
    scene::Ref const blade = look(writer, {24, 24, 28});
    scene::Ref const flash = look(writer, {255, 220, 120}, scene::CompositingMode::ALPHA_ADD);
    std::vector<scene::Ref> parts = {
        box(writer, hull, {1.8f, 1.6f, 3.6f}, {0, 0, 0}),
        box(writer, glass, {1.6f, 0.9f, 0.8f}, {0, 0.2f, 1.9f}),
        box(writer, hull, {0.35f, 0.4f, 3.4f}, {0, 0.3f, -3.3f}),
        box(writer, hull, {0.1f, 1.0f, 0.6f}, {0, 0.8f, -4.8f}),
        box(writer, hull, {0.12f, 0.12f, 2.6f}, {0.8f, -1.0f, 0}),
        box(writer, hull, {0.12f, 0.12f, 2.6f}, {-0.8f, -1.0f, 0}),
    };
    parts.push_back(groupWithId(writer,
                                {box(writer, blade, {8.0f, 0.06f, 0.3f}, {0, 0, 0}),
                                 box(writer, blade, {0.3f, 0.06f, 8.0f}, {0, 0, 0})},
                                scenenodes::MAIN_ROTOR, {0, 1.0f, 0}));
    parts.push_back(groupWithId(writer,
                                {box(writer, blade, {0.06f, 1.4f, 0.16f}, {0, 0, 0}),
                                 box(writer, blade, {0.06f, 0.16f, 1.4f}, {0, 0, 0})},
                                scenenodes::TAIL_ROTOR, {0.2f, 0.4f, -4.8f}));
    parts.push_back(groupWithId(writer, {box(writer, flash, {0.3f, 0.3f, 0.6f}, {0, 0, 0})},
                                scenenodes::FLASH_RIGHT, {-1.0f, -0.6f, 1.6f}));
    parts.push_back(groupWithId(writer, {box(writer, flash, {0.3f, 0.3f, 0.6f}, {0, 0, 0})},
                                scenenodes::FLASH_LEFT, {1.0f, -0.6f, 1.6f}));
    writer.add(scene::Group::of(parts));
    bundle.writeResource(resources::CHOPPER_FILE, fileOf(writer, "chopper.m3g", bundle));
}

// A bullet's tracer: one unit trailing behind the bullet along -x, which the bullet stretches
// to its tracer's length.
void writeTracer(BundleBuilder& bundle) {
    SceneWriter writer;
    scene::Ref const streak = look(writer, {255, 236, 150}, scene::CompositingMode::ALPHA_ADD);
    writer.add(scene::Group::of({box(writer, streak, {1.0f, 0.04f, 0.04f}, {-0.5f, 0, 0})}));
    bundle.writeResource(resources::BULLET_FILE, fileOf(writer, "effect_bullet.m3g", bundle));
}

// A flat ring of quads in the picture's plane, for the pick-up's overlay (its units are
// pixels before the effect's scale).
scene::Ref ring(SceneWriter& writer, scene::Ref appearance, float radius, float width, int userId) {
    constexpr int SEGMENTS = 16;
    float const length = 2 * PI * radius / SEGMENTS * 1.08f;
    scene::Shape const segment = scene::addQuad(writer, length, width);
    std::vector<scene::Ref> pieces;
    for (int i = 0; i < SEGMENTS; ++i) {
        float const a = 2 * PI * static_cast<float>(i) / SEGMENTS;
        scene::Mesh mesh = segment.mesh(appearance);
        // Tangent to the circle: the quad's x axis turned a quarter past the spoke.
        mesh.componentTransform =
            scene::ComponentTransform{{radius * std::cos(a), radius * std::sin(a), 0},
                                      {1, 1, 1},
                                      a * 180 / PI + 90,
                                      {0, 0, 1}};
        pieces.push_back(writer.add(mesh));
    }
    return groupWithId(writer, pieces, userId);
}

void writeCollectableRings(BundleBuilder& bundle) {
    SceneWriter writer;
    scene::Ref const gold = look(writer, {255, 210, 80}, scene::CompositingMode::ALPHA);
    scene::Ref const white = look(writer, {255, 250, 235}, scene::CompositingMode::ALPHA);
    writer.add(scene::Group::of(
        {ring(writer, gold, 300, 36, RING_A), ring(writer, white, 220, 20, RING_B)}));
    bundle.writeResource(resources::COLLECTABLE_FILE,
                         fileOf(writer, "effect_collectable.m3g", bundle));
}

// A wing beat on the pigeon's timeline (40 ms a frame, as the clip table's pigeon clips):
// folded while idle (frames 1 to 25), raised and swept for the take-off (26 to 38), then one
// beat that loops for the flight (39 to 45). Degrees about the body's long axis.
struct WingKey {
    int frame;
    float degrees;
};
constexpr WingKey WING_BEAT[] = {{1, 0},    {25, 0},  {26, 0},   {32, 75},
                                 {38, -35}, {39, 60}, {42, -40}, {45, 60}};

// A wing hinged at the shoulder, beating about x; the far wing mirrors the near one.
scene::Ref wing(SceneWriter& writer, scene::Ref appearance, scene::Ref controller, float side) {
    std::vector<scene::KeyframeSequence::Keyframe> keys;
    for (WingKey const& key : WING_BEAT) {
        float const half = side * key.degrees * PI / 360;
        keys.push_back({key.frame * 40, {std::sin(half), 0, 0, std::cos(half)}});
    }
    scene::Ref const sequence =
        writer.add(scene::KeyframeSequence::of(scene::KeyframeSequence::SLERP, 46 * 40, keys));
    scene::Ref const track = writer.add(
        scene::AnimationTrack::of(sequence, controller, scene::AnimationTrack::ORIENTATION));
    scene::Group shoulder =
        scene::Group::of({box(writer, appearance, {16, 2, 9}, {0, 0, side * 4.5f})});
    shoulder.componentTransform =
        scene::ComponentTransform{{-2, 14, side * 5}, {1, 1, 1}, 0, {1, 0, 0}};
    shoulder.animationTracks = {track};
    return writer.add(shoulder);
}

// A pigeon in centimetres (the flock scales it down), facing +x: body, head, beak, tail, legs
// and the two beating wings.
void writePigeon(BundleBuilder& bundle) {
    SceneWriter writer;
    scene::Ref const grey = look(writer, {128, 132, 146});
    scene::Ref const dark = look(writer, {70, 74, 86});
    scene::Ref const beak = look(writer, {200, 160, 90});
    scene::Ref const controller = writer.add(scene::AnimationController());
    writer.add(scene::Group::of({
        box(writer, grey, {24, 12, 11}, {0, 10, 0}),
        box(writer, dark, {9, 9, 8}, {14, 19, 0}),
        box(writer, beak, {4, 2, 2}, {20, 18, 0}),
        box(writer, dark, {10, 3, 9}, {-16, 11, 0}, -15, {0, 0, 1}),
        box(writer, beak, {2, 5, 2}, {2, 2, 3}),
        box(writer, beak, {2, 5, 2}, {2, 2, -3}),
        wing(writer, dark, controller, 1),
        wing(writer, dark, controller, -1),
    }));
    bundle.writeResource(resources::PIGEON_FILE, fileOf(writer, "pigeon.m3g", bundle));
}

// An aircraft's light: a small bright block, blinked by the game.
void writePlaneLight(BundleBuilder& bundle) {
    SceneWriter writer;
    scene::Ref const light = look(writer, {255, 70, 60}, scene::CompositingMode::ALPHA_ADD);
    writer.add(scene::Group::of({box(writer, light, {0.3f, 0.3f, 0.3f}, {0, 0, 0})}));
    bundle.writeResource(resources::PLANE_LIGHT_FILE, fileOf(writer, "plane_light.m3g", bundle));
}

// A 4 x 4 atlas of soft glows (the particles crop one cell each), white-hot at the centre and
// tinted towards the rim.
void writeAtlas(BundleBuilder& bundle, int resource, Colour tint) {
    Picture picture(64, 64);
    for (int cell = 0; cell < 16; ++cell) {
        float const cx = static_cast<float>(cell % 4) * 16 + 8;
        float const cy = static_cast<float>(cell / 4) * 16 + 8;
        picture.glow(cx, cy, 4.0f + static_cast<float>(cell % 4), tint);
        picture.glow(cx, cy, 2.5f, rgb(0xFFFFFF, 220));
    }
    SceneWriter writer;
    writer.add(scene::Image2D::rgba(64, 64, picture.pixels()));
    bundle.writeResource(resource, fileOf(writer, "particle atlas", bundle));
}

}  // namespace

void writeProps(BundleBuilder& bundle) {
    writeCamera(bundle);
    writeChopper(bundle);
    writeTracer(bundle);
    writeCollectableRings(bundle);
    writePigeon(bundle);
    writePlaneLight(bundle);
    writeAtlas(bundle, resources::PARTICLES_TEXTURE, rgb(0xD8C8A8, 200));
    writeAtlas(bundle, resources::BULLET_EFFECT_TEXTURE, rgb(0xFFB040, 230));
}

bool addPropAssets(AssetTable& table, std::string& error) {
    if (table.models.size() != assetmodels::RING_A) {
        error = "the props' models do not follow the runners'";
        return false;
    }
    auto node = [&table](int resource, int userId) {
        table.files.push_back(resource);
        table.nodes.push_back({static_cast<int>(table.files.size() - 1), userId, false});
        return static_cast<int>(table.nodes.size() - 1);
    };
    // Each user has a copy of its own: a pick-up's rings fade and spin on their own.
    auto model = [&table](int nodeIndex) {
        AssetTable::Model m;
        m.node = nodeIndex;
        m.duplicate = true;
        table.models.push_back(m);
        return static_cast<int>(table.models.size() - 1);
    };
    int const ringA = node(resources::COLLECTABLE_FILE, RING_A);
    table.nodes.push_back({table.nodes[static_cast<size_t>(ringA)].file, RING_B, false});
    bool placed = model(ringA) == assetmodels::RING_A;
    placed &= model(ringA + 1) == assetmodels::RING_B;
    placed &= model(node(resources::BULLET_FILE, -1)) == assetmodels::TRACER;
    placed &= model(node(resources::PIGEON_FILE, -1)) == assetmodels::PIGEON;
    placed &= model(node(resources::PLANE_LIGHT_FILE, -1)) == assetmodels::PLANE_LIGHT;

    // The effects' textures sit at fixed places; the demo has no textures of its own between
    // the runners' and them, so those places repeat the facade (texture 0), the levels'
    // scrolling textures among them.
    static_assert(assettextures::SCROLLING_A < assettextures::SCROLLING_B &&
                      assettextures::SCROLLING_B < assettextures::RUNNER_EFFECTS,
                  "the scrolling textures sit among the facade's repeats");
    if (table.textures.empty() || table.textures.size() > assettextures::SCROLLING_A) {
        error = "the registry's textures overrun the scrolling and effects' places";
        return false;
    }
    table.textures.resize(assettextures::RUNNER_EFFECTS, table.textures.front());
    auto atlas = [&table](int resource) {
        table.images.push_back(resource);
        table.textures.push_back(
            {APPEARANCE_ADDITIVE, static_cast<int>(table.images.size() - 1), 209, 209, 227});
        return static_cast<int>(table.textures.size() - 1);
    };
    placed &= atlas(resources::PARTICLES_TEXTURE) == assettextures::RUNNER_EFFECTS;
    placed &= atlas(resources::BULLET_EFFECT_TEXTURE) == assettextures::HIT_EFFECT;
    if (!placed || table.models.size() != assetmodels::PLANE_LIGHT + 1 ||
        table.textures.size() != assettextures::HIT_EFFECT + 1) {
        error = "the props' registry ids moved";
        return false;
    }
    return true;
}

}  // namespace content::demo

#include "content/demo/DemoAssets.h"

#include "content/AssetTableWriter.h"
#include "content/SceneShapes.h"
#include "content/SceneWriter.h"
#include "content/demo/CityPictures.h"
#include "content/demo/DemoProps.h"
#include "content/demo/DemoRunners.h"
#include "generic/AssetIds.h"
#include "generic/ResourceNames.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace content::demo {
namespace {

namespace scene = content::scene;

constexpr double PI = 3.14159265358979323846;

// User ids inside the scene files (each is in the registry's id table).
constexpr int WALL = 36;               // building walls: dressed with the facade texture
constexpr int PAGE = 37;               // the loading page: dressed with the page texture
constexpr int GLASS = 38;              // glass towers: dressed with the reflective appearance
constexpr int EYE = 1;                 // the menu camera's eye on its path
constexpr int TARGET = 2;              // and the point it looks at
constexpr int LOADING_BACKDROP = 300;  // the night city behind the loading page
constexpr int CITY_ROOF = 301;         // the menu city's roofs: dressed with tar
constexpr int CITY_STREET = 254;       // and its streets
constexpr int CITY_SKY = 255;          // and the dusk around it

// The menu city's sizes: facades repeat every FACADE_TILE units (four storeys), the street
// picture covers one block and its streets, and the sky is a ring of walls around the city
// (near enough to stay inside the menu camera's far plane, 550, from any point of its path).
constexpr float FACADE_TILE = 12;
constexpr float ROOF_TILE = 8;
constexpr float BLOCK_PITCH = 40;
constexpr float SKY_RADIUS = 340;
constexpr float SKY_HEIGHT = 260;
constexpr int SKY_SIDES = 16;

// The loading page's window: as wide as the page's 256 pixels, a little taller than wide, seen
// from far enough that it fills about half the screen's width with room below it for the
// game's prompt. The game starts the page's texture 0.6 down its height.
constexpr float PAGE_VIEW_WIDTH = 0.6f;
constexpr float PAGE_VIEW_HEIGHT = 0.64f;
constexpr float PAGE_PIXEL_WIDTH = 256;
constexpr float PAGE_START_SCROLL = 0.6f;
constexpr float PAGE_CAMERA_DISTANCE = 1.16f;

// The camera path plays clip 142 of the clip table: frames 1 to 751, 40 ms each.
constexpr int PATH_START = 40;
constexpr int PATH_END = 30040;

using Rgb = std::array<uint8_t, 3>;

std::vector<uint8_t> fileOf(SceneWriter const& writer, std::string const& name,
                            BundleBuilder& bundle) {
    SceneWriter::Output out = writer.write();
    if (!out)
        bundle.error(name + ": " + out.error);
    return out.bytes;
}

// A scene file holding one RGB image made by the pixel function.
template <typename Pixel>
void writeImage(BundleBuilder& bundle, int resource, uint32_t width, uint32_t height,
                Pixel const& pixel) {
    std::vector<uint8_t> rgb;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            Rgb const c = pixel(x, y);
            rgb.insert(rgb.end(), c.begin(), c.end());
        }
    }
    SceneWriter writer;
    writer.add(scene::Image2D::rgb(width, height, std::move(rgb)));
    bundle.writeResource(resource, fileOf(writer, "image " + std::to_string(resource), bundle));
}

// A scene file holding the picture as an RGB image, its top row first.
void writePicture(BundleBuilder& bundle, int resource, Picture const& picture) {
    writeImage(bundle, resource, static_cast<uint32_t>(picture.width()),
               static_cast<uint32_t>(picture.height()), [&picture](uint32_t x, uint32_t y) {
                   Colour const c = picture.at(static_cast<int>(x), static_cast<int>(y));
                   return Rgb{c.r, c.g, c.b};
               });
}

}  // namespace

Picture loadingBackdrop() {
    city::Mood const mood = city::night();
    Picture p(256, 256);
    city::paintSky(p, mood, 190);
    city::paintStars(p, 150, 17);
    city::paintSkyline(p, mood, 120, 256, 3, 0.45f, 23);
    city::paintSkyline(p, mood, 165, 256, 4, 0.0f, 29);
    p.fillRect(0, LOADING_FOOT_TOP, 256, 256 - LOADING_FOOT_TOP, rgb(0x07090F));
    p.fillRect(0, LOADING_FOOT_TOP, 256, 2, rgb(0x2A3048));
    return p;
}

namespace {

// One block of the city seen from above, BLOCK_PITCH units square: concrete paving under the
// buildings and asphalt along its edges, where it meets the next block's, with lane marks.
Picture cityStreets() {
    Picture p = city::concrete(128, rgb(0x8A8680), 47);
    Picture const asphalt = city::concrete(128, rgb(0x3A3C44), 53);
    int const road = 18;  // pixels of road on each side
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            int const edge = std::min(std::min(x, 127 - x), std::min(y, 127 - y));
            if (edge < road)
                p.set(x, y, asphalt.at(x, y));
        }
    }
    // The lanes' middle lines run along the picture's edges, where two blocks' roads meet.
    for (int i = 0; i < 128; i += 16) {
        p.fillRect(i, 0, 8, 1, rgb(0xD8C070));
        p.fillRect(i, 127, 8, 1, rgb(0xD8C070));
        p.fillRect(0, i, 1, 8, rgb(0xD8C070));
        p.fillRect(127, i, 1, 8, rgb(0xD8C070));
    }
    return p;
}

// The sky around the menu city: dusk over a far skyline, repeated around the ring of walls.
Picture citySky() {
    city::Mood const mood = city::dusk();
    Picture p(256, 256);
    city::paintSky(p, mood, 208);
    city::paintStars(p, 110, 61, false);
    city::paintSkyline(p, mood, 170, 256, 2, 0.55f, 67);
    city::paintSkyline(p, mood, 196, 256, 3, 0.3f, 71);
    return p;
}

Rgb mix(Rgb a, Rgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {static_cast<uint8_t>(a[0] + (b[0] - a[0]) * t),
            static_cast<uint8_t>(a[1] + (b[1] - a[1]) * t),
            static_cast<uint8_t>(a[2] + (b[2] - a[2]) * t)};
}

void writeImages(BundleBuilder& bundle) {
    // The city at dusk: facades of concrete bands and rows of windows, a few of them lit; tar
    // roofs; streets around each block; and the sky around it all.
    city::Mood const mood = city::dusk();
    writePicture(bundle, resources::CITY_TEXTURE, city::facade(128, mood, 4, 4, 41));
    writePicture(bundle, resources::DUSK_BUILDINGS_TEXTURE, city::tar(64, 43));
    writePicture(bundle, resources::DUSK_OBJECTS_TEXTURE, cityStreets());
    writePicture(bundle, resources::DUSK_BACKDROP_TEXTURE, citySky());
    // The loading page's frame in white, red and blue.
    auto border = [&bundle](int resource, Rgb colour) {
        writeImage(bundle, resource, 32, 32, [colour](uint32_t x, uint32_t y) -> Rgb {
            uint32_t const edge = std::min(std::min(x, 31 - x), std::min(y, 31 - y));
            return edge < 3 ? colour : mix(colour, Rgb{255, 255, 255}, 0.8);
        });
    };
    border(resources::BORDER_TEXTURE, {235, 235, 235});
    border(resources::BORDER_RED_TEXTURE, {200, 40, 36});
    border(resources::BORDER_BLUE_TEXTURE, {36, 92, 200});
    // The reflection maps: a sky over a horizon glow for each time of day.
    auto sky = [&bundle](int resource, Rgb top, Rgb horizon, Rgb ground) {
        writeImage(bundle, resource, 64, 64, [=](uint32_t, uint32_t y) -> Rgb {
            double const t = y / 63.0;
            return t < 0.55 ? mix(top, horizon, t / 0.55) : mix(horizon, ground, (t - 0.55) / 0.45);
        });
    };
    sky(resources::REFLECTION_MIDDAY_TEXTURE, {70, 130, 220}, {200, 225, 245}, {90, 96, 104});
    sky(resources::REFLECTION_DUSK_TEXTURE, {60, 50, 110}, {250, 150, 80}, {60, 50, 56});
    sky(resources::REFLECTION_NIGHT_TEXTURE, {6, 10, 30}, {40, 50, 90}, {20, 20, 26});
    writePicture(bundle, resources::NIGHT_BACKDROP_TEXTURE, loadingBackdrop());
}

scene::Ref appearanceWithId(SceneWriter& writer, int userId) {
    scene::Appearance appearance;
    appearance.userId = static_cast<uint32_t>(userId);
    return writer.add(appearance);
}

// A building w x h x d standing on y = 0 around its middle, as one mesh: its four walls
// repeat the facade every FACADE_TILE units and its roof the tar every ROOF_TILE units.
scene::Ref building(SceneWriter& writer, float w, float h, float d, scene::Ref walls,
                    scene::Ref roof) {
    using V3 = std::array<float, 3>;
    struct Face {
        V3 normal, right, up;
    };
    // The walls (+x, -x, +z, -z), then the roof.
    static constexpr Face FACES[] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    static constexpr float CORNERS[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    V3 const half = {w / 2, h / 2, d / 2};
    scene::VertexArray positions = scene::VertexArray::of(scene::VertexArray::FLOAT, 3, {});
    scene::VertexArray normals = scene::VertexArray::of(scene::VertexArray::BYTE, 3, {});
    scene::VertexArray texCoords = scene::VertexArray::of(scene::VertexArray::FLOAT, 2, {});
    scene::VertexArray colours = scene::VertexArray::of(scene::VertexArray::BYTE, 3, {});
    // The walls shaded by the way they face (the registry's appearances have no lights), the
    // roof in full.
    static constexpr float SHADES[] = {0.8f, 0.6f, 0.92f, 0.68f, 1.0f};
    for (size_t f = 0; f < std::size(FACES); ++f) {
        Face const& face = FACES[f];
        bool const top = face.normal[1] > 0;
        auto extent = [&half](V3 const& axis) {
            return 2 * (std::abs(axis[0]) * half[0] + std::abs(axis[1]) * half[1] +
                        std::abs(axis[2]) * half[2]);
        };
        float const across = extent(face.right);
        float const upwards = extent(face.up);
        float const tile = top ? ROOF_TILE : FACADE_TILE;
        for (auto const& corner : CORNERS) {
            for (int axis = 0; axis < 3; ++axis) {
                float const p =
                    face.normal[axis] + corner[0] * face.right[axis] + corner[1] * face.up[axis];
                // The building stands on y = 0.
                positions.values.push_back(p * half[axis] + (axis == 1 ? half[1] : 0));
                normals.values.push_back(face.normal[axis] * 127);
            }
            texCoords.values.push_back((corner[0] + 1) / 2 * across / tile);
            // Walls from their top down, so the storeys sit on the roof's edge.
            texCoords.values.push_back((1 - corner[1]) / 2 * upwards / tile);
            long const shade = std::lround(255 * SHADES[f]);
            colours.values.insert(colours.values.end(),
                                  {static_cast<double>(shade), static_cast<double>(shade),
                                   static_cast<double>(shade)});
        }
    }
    scene::VertexBuffer buffer;
    buffer.positions = writer.add(std::move(positions));
    buffer.normals = writer.add(std::move(normals));
    buffer.colors = writer.add(std::move(colours));
    buffer.texCoords = {{writer.add(std::move(texCoords))}};
    scene::Mesh mesh;
    mesh.vertexBuffer = writer.add(std::move(buffer));
    mesh.submeshes = {{writer.add(scene::TriangleStripArray::strips(0, {4, 4, 4, 4})), walls},
                      {writer.add(scene::TriangleStripArray::strips(16, {4})), roof}};
    return writer.add(std::move(mesh));
}

// The ground: a square of streets around the blocks, the street picture once per block.
scene::Ref ground(SceneWriter& writer, scene::Ref appearance) {
    // Past the sky's ring, so the streets run on under it.
    float const size = BLOCK_PITCH * 19;
    float const repeats = size / BLOCK_PITCH;
    // Centred on a block: the picture's middle under the block at the origin.
    float const offset = 0.5f - repeats / 2 + 0.5f;
    scene::Shape const plane =
        scene::addQuad(writer, size, size, {offset, offset, offset + repeats, offset + repeats});
    scene::Mesh floor = plane.mesh(appearance);
    floor.componentTransform = scene::ComponentTransform{{0, 0, 0}, {1, 1, 1}, -90, {1, 0, 0}};
    return writer.add(floor);
}

// The sky: a ring of walls facing inwards, the sky picture repeated four times around it.
scene::Ref skyRing(SceneWriter& writer, scene::Ref appearance) {
    scene::VertexArray positions = scene::VertexArray::of(scene::VertexArray::FLOAT, 3, {});
    scene::VertexArray normals = scene::VertexArray::of(scene::VertexArray::BYTE, 3, {});
    scene::VertexArray texCoords = scene::VertexArray::of(scene::VertexArray::FLOAT, 2, {});
    for (int i = 0; i <= SKY_SIDES; ++i) {
        double const a = 2 * PI * i / SKY_SIDES;
        float const x = static_cast<float>(SKY_RADIUS * std::cos(a));
        float const z = static_cast<float>(SKY_RADIUS * std::sin(a));
        float const u = 4.0f * i / SKY_SIDES;
        for (float y : {SKY_HEIGHT, -20.0f}) {
            positions.values.insert(positions.values.end(), {x, y, z});
            normals.values.insert(normals.values.end(), {-std::round(127 * std::cos(a)), 0,
                                                         -std::round(127 * std::sin(a))});
            texCoords.values.insert(texCoords.values.end(), {u, y > 0 ? 0.0f : 1.0f});
        }
    }
    // A lid in the zenith's colour, so a camera looking up sees sky above the walls rather than
    // the clear colour: the ring's top corners zigzagged into one strip, facing down.
    for (int k = 0; k < SKY_SIDES; ++k) {
        int const i = (k % 2 == 0) ? (SKY_SIDES - k / 2) % SKY_SIDES : (k + 1) / 2;
        double const a = 2 * PI * i / SKY_SIDES;
        positions.values.insert(positions.values.end(),
                                {static_cast<float>(SKY_RADIUS * std::cos(a)), SKY_HEIGHT,
                                 static_cast<float>(SKY_RADIUS * std::sin(a))});
        normals.values.insert(normals.values.end(), {0, -127, 0});
        texCoords.values.insert(texCoords.values.end(), {0.5f, 0.5f / 256});
    }
    scene::VertexBuffer buffer;
    buffer.positions = writer.add(std::move(positions));
    buffer.normals = writer.add(std::move(normals));
    buffer.texCoords = {{writer.add(std::move(texCoords))}};
    scene::Ref const vertices = writer.add(std::move(buffer));
    uint32_t const walls = 2 * (SKY_SIDES + 1);
    return writer.add(scene::Mesh::of(
        vertices, writer.add(scene::TriangleStripArray::strips(0, {walls, SKY_SIDES})),
        appearance));
}

// The menu's backdrop: streets, blocks of buildings around the origin (some of them glass
// towers) and the dusk sky around them. The registry dresses walls, glass, roofs, streets
// and sky by their appearances' user ids.
void writeCity(BundleBuilder& bundle) {
    SceneWriter writer;
    scene::Ref const wall = appearanceWithId(writer, WALL);
    scene::Ref const glass = appearanceWithId(writer, GLASS);
    scene::Ref const roof = appearanceWithId(writer, CITY_ROOF);
    scene::Ref const streets = appearanceWithId(writer, CITY_STREET);
    scene::Ref const sky = appearanceWithId(writer, CITY_SKY);
    scene::Shape const block = scene::addBox(writer, 1, 1, 1);

    std::vector<scene::Ref> children = {ground(writer, streets), skyRing(writer, sky)};
    // A grid of blocks with streets between them; heights vary by a fixed pattern.
    for (int gx = -5; gx <= 5; ++gx) {
        for (int gz = -5; gz <= 5; ++gz) {
            if (gx == 0 && gz == 0)
                continue;  // a square in the middle for the camera to circle
            int const n = (gx + 7) * 31 + (gz + 11) * 17;
            float const width = 18.0f + static_cast<float>(n % 7) * 2.0f;
            float const depth = 18.0f + static_cast<float>((n / 7) % 5) * 2.5f;
            float const height = 20.0f + static_cast<float>((n * 13) % 90) *
                                             (std::abs(gx) + std::abs(gz) < 5 ? 1.2f : 0.6f);
            float const x = static_cast<float>(gx) * BLOCK_PITCH;
            float const z = static_cast<float>(gz) * BLOCK_PITCH;
            if (n % 6 == 0) {
                // Glass towers reflect the sky whole: one box, its image spread over each face.
                scene::Mesh tower = block.mesh(glass);
                tower.componentTransform = scene::ComponentTransform{
                    {x, height / 2, z}, {width, height, depth}, 0, {0, 1, 0}};
                children.push_back(writer.add(tower));
                continue;
            }
            scene::Ref const house = building(writer, width, height, depth, wall, roof);
            scene::Group placed = scene::Group::of({house});
            placed.componentTransform =
                scene::ComponentTransform{{x, 0, z}, {1, 1, 1}, 0, {0, 1, 0}};
            children.push_back(writer.add(placed));
        }
    }
    writer.add(scene::Group::of(children));
    bundle.writeResource(resources::UI_CITY_FILE, fileOf(writer, "ui_city.m3g", bundle));
}

// A node moved along keyframed positions over the camera path's timeline.
scene::Ref pathNode(SceneWriter& writer, scene::Ref controller, int userId,
                    std::vector<std::array<float, 3>> const& points) {
    std::vector<scene::KeyframeSequence::Keyframe> keys;
    int const step = (PATH_END - PATH_START) / static_cast<int>(points.size() - 1);
    for (size_t i = 0; i < points.size(); ++i)
        keys.push_back(
            {PATH_START + static_cast<int>(i) * step, {points[i][0], points[i][1], points[i][2]}});
    scene::Ref const sequence = writer.add(scene::KeyframeSequence::of(
        scene::KeyframeSequence::SPLINE, static_cast<uint32_t>(PATH_END + 40), keys));
    scene::Ref const track = writer.add(
        scene::AnimationTrack::of(sequence, controller, scene::AnimationTrack::TRANSLATION));
    scene::Group node;
    node.userId = static_cast<uint32_t>(userId);
    node.animationTracks = {track};
    return writer.add(node);
}

// The menu camera's path: the eye circles the city once, rising and falling; the point it looks
// at drifts around the square in the middle.
void writeCameraPath(BundleBuilder& bundle) {
    SceneWriter writer;
    scene::Ref const controller = writer.add(scene::AnimationController());
    std::vector<std::array<float, 3>> eye;
    std::vector<std::array<float, 3>> target;
    int const keys = 16;
    for (int i = 0; i <= keys; ++i) {
        double const a = 2 * PI * i / keys;
        eye.push_back({static_cast<float>(170 * std::cos(a)),
                       static_cast<float>(75 + 25 * std::sin(2 * a)),
                       static_cast<float>(170 * std::sin(a))});
        double const b = a + 0.6;
        target.push_back({static_cast<float>(35 * std::cos(b)),
                          static_cast<float>(30 + 10 * std::cos(a)),
                          static_cast<float>(35 * std::sin(b))});
    }
    scene::Ref const eyeNode = pathNode(writer, controller, EYE, eye);
    scene::Ref const targetNode = pathNode(writer, controller, TARGET, target);
    writer.add(scene::Group::of({eyeNode, targetNode}));
    bundle.writeResource(resources::UI_CAMERA_FILE, fileOf(writer, "ui_camera.m3g", bundle));
}

// A loading page: a window onto the page (dressed with the page texture) inside a frame
// (dressed with the border of the page's colour), over a night backdrop of the city, and the
// node the loading screen puts its camera on, in front of the page looking at it.
//
// The page's texture is drawn by the game into a bitmap, whose rows are stored bottom row
// first like the quads' pictures: its top row lies at t = 1. The window shows the page's full
// width and a part of its height, and the game scrolls the texture down from 0.6 (it starts
// at 1.6), so the window's texture coordinates put the page's top at the window's top at the
// start and the page then rolls upwards through it.
void writeLoadingPage(BundleBuilder& bundle, int resource, int pageHeight, char const* name) {
    SceneWriter writer;
    scene::Ref const page = appearanceWithId(writer, PAGE);
    scene::Ref const frame = appearanceWithId(writer, WALL);
    scene::Ref const backdrop = appearanceWithId(writer, LOADING_BACKDROP);
    float const width = PAGE_VIEW_WIDTH;
    float const height = PAGE_VIEW_HEIGHT;
    float const shown = height / width * PAGE_PIXEL_WIDTH / static_cast<float>(pageHeight);
    float const top = 1.0f - PAGE_START_SCROLL;
    scene::Shape const sheet = scene::addQuad(writer, width, height, {0, top, 1, top - shown});
    scene::Shape const bar = scene::addBox(writer, width + 0.08f, 0.04f, 0.02f);
    scene::Shape const side = scene::addBox(writer, 0.04f, height, 0.02f);
    scene::Shape const wall = scene::addQuad(writer, 1.6f, 1.2f);
    std::vector<scene::Ref> children = {writer.add(sheet.mesh(page))};
    auto place = [&writer](scene::Mesh mesh, float x, float y, float z) {
        mesh.componentTransform = scene::ComponentTransform{{x, y, z}, {1, 1, 1}, 0, {0, 0, 1}};
        return writer.add(mesh);
    };
    children.push_back(place(bar.mesh(frame), 0, height / 2 + 0.02f, 0.005f));
    children.push_back(place(bar.mesh(frame), 0, -height / 2 - 0.02f, 0.005f));
    children.push_back(place(side.mesh(frame), -width / 2 - 0.02f, 0, 0.005f));
    children.push_back(place(side.mesh(frame), width / 2 + 0.02f, 0, 0.005f));
    children.push_back(place(wall.mesh(backdrop), 0, 0, -0.05f));
    scene::Group camera;
    camera.userId = scenenodes::LOADING_PAGE_CAMERA;
    camera.componentTransform =
        scene::ComponentTransform{{0, 0, PAGE_CAMERA_DISTANCE}, {1, 1, 1}, 0, {0, 0, 1}};
    children.push_back(writer.add(camera));
    writer.add(scene::Group::of(children));
    bundle.writeResource(resource, fileOf(writer, name, bundle));
}

// The registry's table. Its indices are the ones the scenes use: appearance 0 for the zip
// line, 7 for the reflective material; compositing mode 5 for flat-coloured quads; model 0 the
// menu's city, nodes 1 and 2 the camera path, texture 6 the loading page, models 1 to 3 (long
// page) and 4 to 6 (short page) by colour.
static_assert(assetappearances::ZIP_CABLE == 0 && assetappearances::REFLECTIVE == 7 &&
                  assetmodels::MENU_CITY == 0 && assetnodes::MENU_EYE == 1 &&
                  assetnodes::MENU_TARGET == 2 && assettextures::LOADING_PAGE == 6 &&
                  assetmodels::TALL_LOADING_PAGE == 1 && assetmodels::SHORT_LOADING_PAGE == 4,
              "the table below lists the registry's first entries where the game names them");
AssetTable assetTable() {
    AssetTable table;
    table.polygonModes = {162, 160};
    AssetTable::CompositingMode opaque;
    AssetTable::CompositingMode blended;
    blended.depthWrite = false;
    blended.blending = 64;
    AssetTable::CompositingMode additive = blended;
    additive.blending = 65;
    AssetTable::CompositingMode cutout;
    cutout.alphaThreshold = 0.5;
    AssetTable::CompositingMode overlay = blended;
    overlay.depthTest = false;
    AssetTable::CompositingMode flat = overlay;
    flat.alphaWrite = false;
    table.compositingModes = {opaque, blended, additive, cutout, overlay, flat};
    table.appearances = {
        {1, 0, 0},  // 0 opaque, back faces culled
        {0, 0, 0},  // 1 opaque, two-sided
        {0, 1, 1},  // 2 blended
        {0, 2, 2},  // 3 additive
        {0, 3, 0},  // 4 cut-out
        {0, 4, 3},  // 5 overlay
        {0, 0, 0},  // 6 the loading page
        {1, 0, 0},  // 7 reflective: the reflection shader is attached at start-up
    };
    table.images = {resources::CITY_TEXTURE,           resources::BORDER_TEXTURE,
                    resources::BORDER_RED_TEXTURE,     resources::BORDER_BLUE_TEXTURE,
                    resources::NIGHT_BACKDROP_TEXTURE, resources::DUSK_BUILDINGS_TEXTURE,
                    resources::DUSK_OBJECTS_TEXTURE,   resources::DUSK_BACKDROP_TEXTURE};
    table.textures = {
        {0, 0, 209, 209, 227},  // 0 facades
        {1, 1, 209, 209, 227},  // 1 white frame
        {1, 2, 209, 209, 227},  // 2 red frame
        {1, 3, 209, 209, 227},  // 3 blue frame
        {1, 0, 209, 209, 227},  // 4 facades, two-sided
        {7, 0, 209, 209, 227},  // 5 glass towers on the reflective appearance
        {6, 1, 210, 209, 228},  // 6 the page (its image is replaced by the loading screen)
        {1, 4, 209, 209, 228},  // 7 the night behind the page
        {0, 5, 209, 209, 227},  // 8 the city's roofs
        {0, 6, 209, 209, 227},  // 9 its streets
        {1, 7, 209, 209, 228},  // 10 its sky, seen from inside the ring
    };
    table.textureGroups = {
        {0, {{5, GLASS}, {8, CITY_ROOF}, {9, CITY_STREET}, {10, CITY_SKY}}},  // the city
        {1, {{6, PAGE}, {7, LOADING_BACKDROP}}},                              // pages in white,
        {2, {{6, PAGE}, {7, LOADING_BACKDROP}}},                              // red
        {3, {{6, PAGE}, {7, LOADING_BACKDROP}}},                              // and blue
    };
    table.files = {resources::UI_CITY_FILE, resources::UI_CAMERA_FILE, resources::UI_LOADING_FILE,
                   resources::UI_LOADING_SHORT_FILE};
    table.nodes = {
        {0, -1, false}, {1, EYE, false}, {1, TARGET, false}, {2, -1, false}, {3, -1, false}};
    table.models = {
        {0, false, true, std::nullopt, 0},  // 0 the city
        {3, false, false, std::nullopt, 1}, {3, false, false, std::nullopt, 2},
        {3, false, false, std::nullopt, 3},  // 1-3 long pages
        {4, false, false, std::nullopt, 1}, {4, false, false, std::nullopt, 2},
        {4, false, false, std::nullopt, 3},  // 4-6 short pages
    };
    return table;
}

}  // namespace

void writeAssets(BundleBuilder& bundle) {
    writeImages(bundle);
    writeCity(bundle);
    writeCameraPath(bundle);
    writeLoadingPage(bundle, resources::UI_LOADING_FILE, 1024, "ui_loading.m3g");
    writeLoadingPage(bundle, resources::UI_LOADING_SHORT_FILE, 512, "ui_loading_short.m3g");
    AssetTable runners = assetTable();
    std::string runnerError;
    if (!addRunnerAssets(runners, runnerError) || !addPropAssets(runners, runnerError))
        bundle.error("m3g_assets.bin: " + runnerError);
    AssetTableOutput const table = writeAssetTable(runners);
    if (!table) {
        bundle.error("m3g_assets.bin: " + table.error);
        return;
    }
    bundle.writeResource(resources::M3G_ASSETS_FILE, table.bytes);
}

}  // namespace content::demo

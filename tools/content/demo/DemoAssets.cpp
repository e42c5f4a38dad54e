#include "content/demo/DemoAssets.h"

#include "content/AssetTableWriter.h"
#include "content/SceneShapes.h"
#include "content/SceneWriter.h"
#include "content/demo/CityPictures.h"
#include "content/demo/DemoProps.h"
#include "content/demo/DemoRunners.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace content::demo {
namespace {

namespace scene = content::scene;

constexpr double PI = 3.14159265358979323846;

// Resource ids (the resource table).
constexpr int M3G_ASSETS = 202;
constexpr int UI_CAMERA = 177;
constexpr int UI_CITY = 178;
constexpr int UI_LOADING = 179;
constexpr int UI_LOADING_SHORT = 180;
constexpr int CITY_IMAGE = 144;
constexpr int BORDER_IMAGE = 146;
constexpr int BORDER_BLUE_IMAGE = 147;
constexpr int BORDER_RED_IMAGE = 148;
constexpr int REFLECTION_DUSK = 129;
constexpr int REFLECTION_MIDDAY = 130;
constexpr int REFLECTION_NIGHT = 131;
constexpr int LOADING_BACKDROP_IMAGE = 92;  // "texture_map_bg_backdrop_night"

// User ids inside the scene files (each is in the registry's id table).
constexpr int WALL = 36;          // building walls: dressed with the facade texture
constexpr int PAGE = 37;          // the loading page: dressed with the page texture
constexpr int GLASS = 38;         // glass towers: dressed with the reflective appearance
constexpr int EYE = 1;            // the menu camera's eye on its path
constexpr int TARGET = 2;         // and the point it looks at
constexpr int PAGE_CAMERA = 120;  // where the loading screen puts its camera
constexpr int LOADING_BACKDROP = 300;  // the night city behind the loading page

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

Rgb mix(Rgb a, Rgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {static_cast<uint8_t>(a[0] + (b[0] - a[0]) * t),
            static_cast<uint8_t>(a[1] + (b[1] - a[1]) * t),
            static_cast<uint8_t>(a[2] + (b[2] - a[2]) * t)};
}

void writeImages(BundleBuilder& bundle) {
    // A facade: concrete bands and rows of windows, a few of them lit.
    writeImage(bundle, CITY_IMAGE, 64, 64, [](uint32_t x, uint32_t y) -> Rgb {
        bool const window = x % 8 >= 2 && x % 8 <= 5 && y % 8 >= 2 && y % 8 <= 5;
        if (!window)
            return (y % 16 < 2) ? Rgb{150, 150, 158} : Rgb{112, 116, 128};
        uint32_t const cell = (x / 8) * 13 + (y / 8) * 7;
        return cell % 5 == 0 ? Rgb{250, 214, 120} : Rgb{48, 66, 96};
    });
    // The loading page's frame in white, red and blue.
    auto border = [&bundle](int resource, Rgb colour) {
        writeImage(bundle, resource, 32, 32, [colour](uint32_t x, uint32_t y) -> Rgb {
            uint32_t const edge = std::min(std::min(x, 31 - x), std::min(y, 31 - y));
            return edge < 3 ? colour : mix(colour, Rgb{255, 255, 255}, 0.8);
        });
    };
    border(BORDER_IMAGE, {235, 235, 235});
    border(BORDER_RED_IMAGE, {200, 40, 36});
    border(BORDER_BLUE_IMAGE, {36, 92, 200});
    // The reflection maps: a sky over a horizon glow for each time of day.
    auto sky = [&bundle](int resource, Rgb top, Rgb horizon, Rgb ground) {
        writeImage(bundle, resource, 64, 64, [=](uint32_t, uint32_t y) -> Rgb {
            double const t = y / 63.0;
            return t < 0.55 ? mix(top, horizon, t / 0.55) : mix(horizon, ground, (t - 0.55) / 0.45);
        });
    };
    sky(REFLECTION_MIDDAY, {70, 130, 220}, {200, 225, 245}, {90, 96, 104});
    sky(REFLECTION_DUSK, {60, 50, 110}, {250, 150, 80}, {60, 50, 56});
    sky(REFLECTION_NIGHT, {6, 10, 30}, {40, 50, 90}, {20, 20, 26});
    writePicture(bundle, LOADING_BACKDROP_IMAGE, loadingBackdrop());
}

scene::Ref appearanceWithId(SceneWriter& writer, int userId) {
    scene::Appearance appearance;
    appearance.userId = static_cast<uint32_t>(userId);
    return writer.add(appearance);
}

// The menu's backdrop: a ground plane and blocks of buildings around the origin, some of them
// glass towers. The registry dresses walls and glass by their appearances' user ids.
void writeCity(BundleBuilder& bundle) {
    SceneWriter writer;
    scene::Ref const wall = appearanceWithId(writer, WALL);
    scene::Ref const glass = appearanceWithId(writer, GLASS);
    scene::Ref const ground = appearanceWithId(writer, 0);
    scene::Shape const block = scene::addBox(writer, 1, 1, 1);
    scene::Shape const plane = scene::addQuad(writer, 600, 600);

    std::vector<scene::Ref> children;
    scene::Mesh floor = plane.mesh(ground);
    floor.componentTransform = scene::ComponentTransform{{0, 0, 0}, {1, 1, 1}, -90, {1, 0, 0}};
    children.push_back(writer.add(floor));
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
            bool const tower = n % 6 == 0;
            scene::Mesh building = block.mesh(tower ? glass : wall);
            building.componentTransform = scene::ComponentTransform{
                {static_cast<float>(gx) * 40.0f, height / 2, static_cast<float>(gz) * 40.0f},
                {width, height, depth},
                0,
                {0, 1, 0}};
            children.push_back(writer.add(building));
        }
    }
    writer.add(scene::Group::of(children));
    bundle.writeResource(UI_CITY, fileOf(writer, "ui_city.m3g", bundle));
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
    bundle.writeResource(UI_CAMERA, fileOf(writer, "ui_camera.m3g", bundle));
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
    camera.userId = PAGE_CAMERA;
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
    table.images = {CITY_IMAGE, BORDER_IMAGE, BORDER_RED_IMAGE, BORDER_BLUE_IMAGE,
                    LOADING_BACKDROP_IMAGE};
    table.textures = {
        {0, 0, 209, 209, 227},  // 0 facades
        {1, 1, 209, 209, 227},  // 1 white frame
        {1, 2, 209, 209, 227},  // 2 red frame
        {1, 3, 209, 209, 227},  // 3 blue frame
        {1, 0, 209, 209, 227},  // 4 facades, two-sided
        {7, 0, 209, 209, 227},  // 5 glass towers on the reflective appearance
        {6, 1, 210, 209, 228},  // 6 the page (its image is replaced by the loading screen)
        {1, 4, 209, 209, 228},  // 7 the night behind the page
    };
    table.textureGroups = {
        {0, {{5, GLASS}}},                        // the city
        {1, {{6, PAGE}, {7, LOADING_BACKDROP}}},  // pages in white,
        {2, {{6, PAGE}, {7, LOADING_BACKDROP}}},  // red
        {3, {{6, PAGE}, {7, LOADING_BACKDROP}}},  // and blue
    };
    table.files = {UI_CITY, UI_CAMERA, UI_LOADING, UI_LOADING_SHORT};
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
    writeLoadingPage(bundle, UI_LOADING, 1024, "ui_loading.m3g");
    writeLoadingPage(bundle, UI_LOADING_SHORT, 512, "ui_loading_short.m3g");
    AssetTable runners = assetTable();
    std::string runnerError;
    if (!addRunnerAssets(runners, runnerError) || !addPropAssets(runners, runnerError))
        bundle.error("m3g_assets.bin: " + runnerError);
    AssetTableOutput const table = writeAssetTable(runners);
    if (!table) {
        bundle.error("m3g_assets.bin: " + table.error);
        return;
    }
    bundle.writeResource(M3G_ASSETS, table.bytes);
}

}  // namespace content::demo

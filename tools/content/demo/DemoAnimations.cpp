/*
 * Produces two independent sets of animation resources and hands them to the bundle. The 3D half
 * reads JSON clips into a table indexed by clip id, lets the figure code extend that table, then
 * serialises it. The 2D half draws six poses of a running figure as capsule-shaped strokes into
 * one 192 x 48 sheet, and builds sub-images and frames that refer to those cells by index. Cell
 * size, pose order and sub-image order therefore have to change together. Failures are reported
 * through the bundle's error call, not thrown on purpose.
 */
#include "content/demo/DemoAnimations.h"

#include "content/Animation2DWriter.h"
#include "content/AnimationTableWriter.h"
#include "content/PngWriter.h"
#include "content/demo/DemoRunners.h"
#include "generic/ResourceNames.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace content::demo {
namespace {

// The running figure: six poses side by side, each a 32 x 48 cell, feet at the cell's bottom.
constexpr int CELL_W = 32;
constexpr int CELL_H = 48;
constexpr int POSES = 6;
constexpr double PI = 3.14159265358979323846;

// RGBA pixels, four bytes each, row by row from y = 0 with y growing downwards. The buffer starts
// at zero, so undrawn pixels stay fully transparent.
struct Picture {
    int width;
    int height;
    std::vector<uint8_t> rgba;

    Picture(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}

    // A round-ended stroke from (x1, y1) to (x2, y2), anti-aliased at its edge.
    void stroke(double x1, double y1, double x2, double y2, double radius,
                std::array<uint8_t, 3> colour) {
        int const left = static_cast<int>(std::floor(std::min(x1, x2) - radius - 1));
        int const right = static_cast<int>(std::ceil(std::max(x1, x2) + radius + 1));
        int const top = static_cast<int>(std::floor(std::min(y1, y2) - radius - 1));
        int const bottom = static_cast<int>(std::ceil(std::max(y1, y2) + radius + 1));
        double const dx = x2 - x1;
        double const dy = y2 - y1;
        // The floor keeps the division below defined when both ends coincide, as for the head: t
        // is then 0 and the stroke becomes a disc.
        double const length2 = std::max(dx * dx + dy * dy, 1e-9);
        // The box is clipped to the picture, so strokes may reach past its edges without writing
        // outside rgba.
        for (int y = std::max(top, 0); y < std::min(bottom, height); ++y) {
            for (int x = std::max(left, 0); x < std::min(right, width); ++x) {
                double const px = x + 0.5;
                double const py = y + 0.5;
                // Position of the pixel centre's projection along the stroke, 0 at the first end
                // and 1 at the second; clamping it is what rounds the ends.
                double const t = std::clamp(((px - x1) * dx + (py - y1) * dy) / length2, 0.0, 1.0);
                double const distance = std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
                // Coverage falls from 1 to 0 across one pixel around the radius: with radius 2.2
                // and distance 2.4 it is 0.3, giving alpha 76.
                double const cover = std::clamp(radius + 0.5 - distance, 0.0, 1.0);
                uint8_t* pixel = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                uint8_t const alpha = static_cast<uint8_t>(cover * 255);
                // The stronger coverage wins and nothing is blended, so on a tie the earlier
                // stroke stays. Shapes that should appear in front must be drawn first.
                if (alpha > pixel[3]) {
                    pixel[0] = colour[0];
                    pixel[1] = colour[1];
                    pixel[2] = colour[2];
                    pixel[3] = alpha;
                }
            }
        }
    }
};

// One pose of the run cycle at phase p (0 .. 1) in the cell starting at x0: hips swing the
// thighs, knees bend on the back stroke, arms swing opposite to the legs.
void drawRunner(Picture& picture, int x0, double p) {
    std::array<uint8_t, 3> const body = {245, 245, 250};
    std::array<uint8_t, 3> const accent = {255, 140, 26};
    double const phase = 2 * PI * p;
    // The absolute sine peaks twice per cycle, once for each leg's stride; subtracting it from y
    // lifts the hips.
    double const bounce = 1.5 * std::fabs(std::sin(phase));
    double const hipX = x0 + 16;
    double const hipY = 27 - bounce;
    double const neckX = hipX + 3;
    double const neckY = hipY - 13;
    // Both angles are in radians from straight down, positive towards +x. The second is absolute,
    // not relative to the first joint.
    auto limb = [&](double fromX, double fromY, double angle1, double angle2, double l1, double l2,
                    double radius, std::array<uint8_t, 3> colour) {
        double const kneeX = fromX + l1 * std::sin(angle1);
        double const kneeY = fromY + l1 * std::cos(angle1);
        picture.stroke(fromX, fromY, kneeX, kneeY, radius, colour);
        picture.stroke(kneeX, kneeY, kneeX + l2 * std::sin(angle2), kneeY + l2 * std::cos(angle2),
                       radius * 0.9, colour);
    };
    for (int side = 0; side < 2; ++side) {
        // The second leg and arm run half a cycle behind, in the accent colour.
        double const s = side == 0 ? phase : phase + PI;
        double const thigh = 0.75 * std::sin(s);
        // The shin folds back while the leg swings forward.
        double const shin = thigh - 0.9 * std::max(0.0, std::cos(s)) - 0.2;
        limb(hipX, hipY, thigh, shin, 10, 10, 2.2, side == 0 ? body : accent);
        double const arm = -0.8 * std::sin(s);
        limb(neckX, neckY + 1, arm, arm + 1.2, 7, 7, 1.8, side == 0 ? body : accent);
    }
    picture.stroke(hipX, hipY, neckX, neckY, 2.8, body);                    // torso
    picture.stroke(neckX + 2, neckY - 4, neckX + 2, neckY - 4, 3.6, body);  // head
}

}  // namespace

void writeAnimations3D(BundleBuilder& bundle) {
    std::string text;
    if (!bundle.readSource("anim3d.json", text)) {
        bundle.error("cannot read anim3d.json");
        return;
    }
    // With exceptions off, malformed text yields a discarded value, which is not an object and so
    // falls into the error below.
    nlohmann::json const source = nlohmann::json::parse(text, nullptr, false);
    if (!source.is_object() || !source.contains("clips") || !source["clips"].is_array()) {
        bundle.error("anim3d.json has no list of clips");
        return;
    }
    std::vector<AnimationClip> clips;
    for (nlohmann::json const& clip : source["clips"]) {
        int const id = clip.value("id", -1);
        // A missing id defaults to -1 and is rejected here, before it can be used as an index.
        if (id < 0 || id > 0x7FFE) {
            bundle.error("anim3d.json: a clip without a valid id");
            return;
        }
        // The id is the table index, so clips may come in any order. Ids 0 and 3 alone give four
        // entries, with 1 and 2 left default; a repeated id overwrites the earlier clip.
        if (clips.size() <= static_cast<size_t>(id))
            clips.resize(static_cast<size_t>(id) + 1);
        clips[static_cast<size_t>(id)].startFrame =
            static_cast<int16_t>(clip.value("startFrame", 0));
        clips[static_cast<size_t>(id)].endFrame = static_cast<int16_t>(clip.value("endFrame", 0));
    }
    std::string figureError;
    // Runs once the file's clips are in place, since it works on the same table; on failure no
    // table is written.
    if (!addFigureClips(clips, figureError)) {
        bundle.error("anim3d.bin: " + figureError);
        return;
    }
    bundle.writeResource(resources::ANIM3D_FILE, writeAnimationTable(clips));
}

void writeAnimations2D(BundleBuilder& bundle) {
    Picture sheet(CELL_W * POSES, CELL_H);
    // The first six entries are the poses; the remaining six keep their default values.
    std::vector<SubImage2D> subImages(12);
    Animation2D run;
    for (int pose = 0; pose < POSES; ++pose) {
        // The phase runs 0, 1/6 up to 5/6 and stops short of 1, which would repeat the first pose
        // and make the loop stutter.
        drawRunner(sheet, pose * CELL_W, static_cast<double>(pose) / POSES);
        // Pose 2, for example, starts at x = 64. The frame below refers to this entry by the same
        // pose number.
        subImages[static_cast<size_t>(pose)] = {0, static_cast<uint16_t>(pose * CELL_W), 0, CELL_W,
                                                CELL_H};
        // Drawn with its feet on the drawing position.
        run.frames.push_back(
            {80, {Primitive2D::region(static_cast<int16_t>(pose), -CELL_W / 2, -CELL_H)}});
    }
    // A pulsing dot and a tick, for waits and completions.
    Animation2D pulse;
    // Colour 0 is the first entry of the colour table written below; the dot alternates between
    // filled and outlined.
    pulse.frames = {{250, {Primitive2D::colour(0), Primitive2D::fillEllipse(-6, -6, 12, 12)}},
                    {250, {Primitive2D::colour(0), Primitive2D::ellipse(-6, -6, 12, 12)}}};
    Animation2D tick;
    tick.frames = {{150, {Primitive2D::line(-8, 0, -2, 6)}},
                   {400, {Primitive2D::line(-2, 6, 10, -8)}}};

    // The list order sets each animation's position in the file, so reordering it changes which
    // one an index selects.
    bundle.writeResource(resources::ANIMDATA_FILE, content::writeAnimations2D({run, pulse, tick}));
    bundle.writeResource(resources::IMAGE_FILE, writeSubImages2D(subImages));
    // Colour 0 the accent; colour 1 the loading screens' background.
    bundle.writeResource(resources::COLOUR_FILE, writeColours2D({{255, 140, 26}, {22, 30, 46}}));
    std::vector<uint8_t> const png = writePng(static_cast<uint32_t>(sheet.width),
                                              static_cast<uint32_t>(sheet.height), sheet.rgba);
    // An empty result counts as an encoding failure; the three tables above have already been
    // handed to the bundle by then.
    if (png.empty())
        bundle.error("cannot encode loading_run.png");
    else
        bundle.writeResource(resources::LOADING_RUN_PICTURE, png);
}

}  // namespace content::demo

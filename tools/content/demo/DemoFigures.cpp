/*
 * Turns two tables of body measurements into figure builds and supplies the colour palettes that
 * dress them. A table gives joints and part shapes for the middle and the left side only;
 * buildFigure copies the joints, mirrors them to the right, then lays out the body parts, each
 * limb together with its mirror image. The two public build functions start from that body and add
 * accessories, which stay in a list of their own. The palettes are independent of the builds and
 * meet them only through the region names: a part names its region, and a palette gives that
 * region its colour.
 */
#include "content/demo/DemoFigures.h"
#include "generic/AssetIds.h"

#include <optional>
#include <utility>

namespace content::demo {

using figure::Part;
using figure::Region;
using rig::Vec3;

namespace {

// A left-side part and its mirror on the right.
void addPair(std::vector<Part>& parts, Part left, rig::Bone rightBone) {
    // The left part goes in unchanged; the right one starts as a copy, so rings, region, front and
    // side count carry over. The front is not mirrored, which is right as long as its x is 0, as
    // it is for the limbs built below.
    parts.push_back(left);
    Part right = left;
    right.bone = rightBone;
    // Mirroring is across the plane x = 0, so only x changes sign. Vessa's hand starts at x =
    // 0.215 on the left and at -0.215 on the right, at the same height and depth.
    right.from.x = -left.from.x;
    right.to.x = -left.to.x;
    // A ring's sideways offset has to flip with the part, or a limb that bulges outwards on the
    // left would bulge inwards on the right.
    for (figure::Ring& ring : right.rings)
        ring.dx = -ring.dx;
    parts.push_back(right);
}

// Overwrites the right-hand joints from the left ones, so the left must be filled in first and a
// right joint given in a table would be lost. Vessa's left thigh at (0.09, 0.90, 0) puts the right
// one at (-0.09, 0.90, 0).
void mirrorJoints(rig::Joints& j) {
    using namespace rig;
    // Bones on the middle line, such as the spine and head, are not listed and keep their place. A
    // new paired bone needs an entry here, or its right joint is never set from the left.
    std::pair<Bone, Bone> const sides[] = {{UPPER_ARM_L, UPPER_ARM_R}, {FOREARM_L, FOREARM_R},
                                           {HAND_L, HAND_R},           {THIGH_L, THIGH_R},
                                           {SHIN_L, SHIN_R},           {FOOT_L, FOOT_R}};
    for (auto [l, r] : sides)
        j[r] = {-j[l].x, j[l].y, j[l].z};
}

}  // namespace

namespace {

// Where a body part runs and its rings along the way.
struct Shape {
    // Both ends are given in the same space as the joints, not relative to the bone: Vessa's
    // forearm starts at y = 1.15, just above her elbow joint at 1.14.
    Vec3 from;
    Vec3 to;
    // In both tables the first number of the rings climbs from 0 at one end of the part to 1 at
    // the other.
    std::vector<figure::Ring> rings;
};

// The numbers that make one figure: its joints (the middle and the left side; the right
// mirrors the left) and the shape of each part every body has, the limbs on the left, and a
// ponytail for a figure that wears one.
struct Proportions {
    // Only the left joint of each pair belongs here, since mirrorJoints writes the right one.
    std::vector<std::pair<rig::Bone, Vec3>> joints;
    // The tables fill these members by position, and the shapes share one type, so changing the
    // order here without changing both tables would compile and swap body parts.
    Shape hips, belt, spine, chest, neck, head, hair;
    // A figure without one must still say std::nullopt in this place, because the limbs come after
    // it in the table.
    std::optional<Shape> ponytail;
    Shape upperArm, forearm, hand, thigh, shin, foot;
};

// Assembles the body from the middle outwards. Two shapes can hang on one bone, as hips and belt
// do on HIPS, so that they move together but take different colours.
figure::Build buildFigure(Proportions const& f) {
    using namespace rig;
    figure::Build b;
    for (auto const& [bone, at] : f.joints)
        b.joints[bone] = at;
    // This has to come after the loop, which is what fills in the left joints it reads.
    mirrorJoints(b.joints);

    // Adds the bone, region, front and side count that the tables leave out. Unless told otherwise
    // a part faces +z and has ten sides; small parts such as the hands ask for fewer.
    auto part = [](Bone bone, Shape const& shape, Region region, Vec3 front = {0, 0, 1},
                   int sides = 10) {
        return Part{bone, shape.from, shape.to, shape.rings, region, front, sides};
    };
    // A reference, so what is pushed through it lands in the build that is returned.
    std::vector<Part>& p = b.body;
    p.push_back(part(HIPS, f.hips, figure::TROUSERS));
    p.push_back(part(HIPS, f.belt, figure::BELT));
    p.push_back(part(SPINE, f.spine, figure::TOP));
    p.push_back(part(CHEST, f.chest, figure::TOP));
    p.push_back(part(NECK, f.neck, figure::SKIN));
    p.push_back(part(HEAD, f.head, figure::FACE));
    p.push_back(part(HEAD, f.hair, figure::HAIR));
    // The ponytail hangs on the head bone and shares the hair's region, so one palette colour
    // covers both.
    if (f.ponytail)
        p.push_back(part(HEAD, *f.ponytail, figure::HAIR, {0, 0, 1}, 8));
    addPair(p, part(UPPER_ARM_L, f.upperArm, figure::TOP), UPPER_ARM_R);
    addPair(p, part(FOREARM_L, f.forearm, figure::SLEEVE), FOREARM_R);
    addPair(p, part(HAND_L, f.hand, figure::SKIN, {0, 0, 1}, 6), HAND_R);
    addPair(p, part(THIGH_L, f.thigh, figure::TROUSERS), THIGH_R);
    addPair(p, part(SHIN_L, f.shin, figure::TROUSERS), SHIN_R);
    // A foot runs along z, Vessa's from -0.06 to 0.17, so the default front of +z would point
    // along the part itself. Facing +y keeps the front across it.
    addPair(p, part(FOOT_L, f.foot, figure::SHOES, {0, 1, 0}, 8), FOOT_R);
    return b;
}

// Left is +x, up is +y and she faces +z. Neighbouring parts overlap at the joints: the upper arm
// ends at y = 1.13 and the forearm starts at 1.15, either side of the elbow at 1.14. Keep such an
// overlap when changing a length, or a gap opens there, and move the joint with it.
Proportions const VESSA = {
    {{rig::HIPS, {0, 0.95f, 0}},
     {rig::SPINE, {0, 1.05f, 0}},
     {rig::CHEST, {0, 1.24f, 0}},
     {rig::NECK, {0, 1.44f, 0}},
     {rig::HEAD, {0, 1.52f, 0.01f}},
     {rig::UPPER_ARM_L, {0.18f, 1.41f, 0}},
     {rig::FOREARM_L, {0.20f, 1.14f, 0}},
     {rig::HAND_L, {0.21f, 0.89f, 0.01f}},
     {rig::THIGH_L, {0.09f, 0.90f, 0}},
     {rig::SHIN_L, {0.095f, 0.49f, 0.01f}},
     {rig::FOOT_L, {0.10f, 0.08f, 0}}},
    // hips, belt, spine, chest
    {{0, 0.84f, 0},
     {0, 1.01f, 0},
     {{0, 0.15f, 0.10f}, {0.5f, 0.155f, 0.105f}, {1, 0.135f, 0.097f}}},
    {{0, 0.985f, 0}, {0, 1.04f, 0}, {{0, 0.14f, 0.102f}, {1, 0.134f, 0.098f}}},
    {{0, 1.02f, 0}, {0, 1.25f, 0}, {{0, 0.125f, 0.09f}, {1, 0.145f, 0.10f}}},
    {{0, 1.22f, 0},
     {0, 1.46f, 0},
     {{0, 0.148f, 0.10f},
      {0.45f, 0.165f, 0.112f, 0, 0.01f},
      {0.82f, 0.16f, 0.10f},
      {1, 0.09f, 0.075f}}},
    // neck, head, hair
    {{0, 1.42f, 0}, {0, 1.56f, 0.01f}, {{0, 0.046f, 0.046f}, {1, 0.042f, 0.044f}}},
    {{0, 1.50f, 0.01f},
     {0, 1.76f, 0},
     {{0, 0.05f, 0.05f},
      {0.15f, 0.086f, 0.094f, 0, 0.01f},
      {0.5f, 0.097f, 0.111f, 0, 0.01f},
      {0.8f, 0.092f, 0.101f},
      {1, 0.032f, 0.032f}}},
    {{0, 1.585f, 0},
     {0, 1.778f, 0},
     {{0, 0.103f, 0.117f, 0, -0.034f},
      {0.5f, 0.106f, 0.12f, 0, -0.03f},
      {0.85f, 0.096f, 0.105f, 0, -0.02f},
      {1, 0.034f, 0.034f, 0, -0.02f}}},
    // The ponytail swings out behind her when she runs: her silhouette's signature.
    Shape{{0, 1.71f, -0.08f},
          {0, 1.45f, -0.2f},
          {{0, 0.044f, 0.044f}, {0.3f, 0.052f, 0.05f}, {1, 0.014f, 0.014f}}},
    // upper arm, forearm, hand
    {{0.185f, 1.43f, 0}, {0.205f, 1.13f, 0}, {{0, 0.062f, 0.062f}, {1, 0.05f, 0.05f}}},
    {{0.205f, 1.15f, 0}, {0.215f, 0.90f, 0.01f}, {{0, 0.05f, 0.05f}, {1, 0.04f, 0.04f}}},
    {{0.215f, 0.91f, 0.01f},
     {0.22f, 0.77f, 0.02f},
     {{0, 0.03f, 0.022f}, {0.5f, 0.038f, 0.02f}, {1, 0.024f, 0.014f}}},
    // thigh, shin, foot
    {{0.09f, 0.93f, 0},
     {0.095f, 0.48f, 0.01f},
     {{0, 0.095f, 0.1f}, {0.3f, 0.09f, 0.095f}, {1, 0.062f, 0.066f}}},
    {{0.095f, 0.50f, 0.01f},
     {0.10f, 0.09f, 0},
     {{0, 0.062f, 0.066f}, {0.3f, 0.064f, 0.072f}, {1, 0.044f, 0.046f}}},
    {{0.10f, 0.05f, -0.06f},
     {0.105f, 0.05f, 0.17f},
     {{0, 0.045f, 0.05f},
      {0.4f, 0.05f, 0.055f},
      {0.85f, 0.045f, 0.035f, 0, -0.01f},
      {1, 0.02f, 0.02f, 0, -0.02f}}},
};

// Laid out as VESSA is, but taller and broader: the head ends at y = 1.83 against 1.76, and the
// shoulder joint sits at x = 0.215 against 0.18. The knee overlaps in the same way, with the thigh
// down to 0.50, the shin from 0.52 and the joint at 0.51.
Proportions const POLICE = {
    {{rig::HIPS, {0, 0.98f, 0}},
     {rig::SPINE, {0, 1.09f, 0}},
     {rig::CHEST, {0, 1.29f, 0}},
     {rig::NECK, {0, 1.50f, 0}},
     {rig::HEAD, {0, 1.58f, 0.01f}},
     {rig::UPPER_ARM_L, {0.215f, 1.47f, 0}},
     {rig::FOREARM_L, {0.24f, 1.18f, 0}},
     {rig::HAND_L, {0.25f, 0.92f, 0.01f}},
     {rig::THIGH_L, {0.10f, 0.93f, 0}},
     {rig::SHIN_L, {0.105f, 0.51f, 0.01f}},
     {rig::FOOT_L, {0.11f, 0.08f, 0}}},
    // hips, belt, spine, chest
    {{0, 0.86f, 0}, {0, 1.05f, 0}, {{0, 0.17f, 0.115f}, {0.5f, 0.175f, 0.12f}, {1, 0.16f, 0.11f}}},
    {{0, 1.01f, 0}, {0, 1.08f, 0}, {{0, 0.172f, 0.122f}, {1, 0.168f, 0.12f}}},
    {{0, 1.06f, 0}, {0, 1.30f, 0}, {{0, 0.16f, 0.115f}, {1, 0.175f, 0.12f}}},
    {{0, 1.27f, 0},
     {0, 1.52f, 0},
     {{0, 0.178f, 0.12f},
      {0.45f, 0.2f, 0.13f, 0, 0.01f},
      {0.82f, 0.195f, 0.115f},
      {1, 0.11f, 0.085f}}},
    // neck, head, hair
    {{0, 1.48f, 0}, {0, 1.62f, 0.01f}, {{0, 0.058f, 0.058f}, {1, 0.052f, 0.054f}}},
    {{0, 1.56f, 0.01f},
     {0, 1.83f, 0},
     {{0, 0.06f, 0.06f},
      {0.15f, 0.09f, 0.095f, 0, 0.01f},
      {0.5f, 0.097f, 0.108f, 0, 0.01f},
      {0.8f, 0.09f, 0.1f},
      {1, 0.035f, 0.035f}}},
    {{0, 1.66f, 0},
     {0, 1.835f, 0},
     {{0, 0.1f, 0.112f, 0, -0.03f},
      {0.6f, 0.097f, 0.108f, 0, -0.02f},
      {1, 0.04f, 0.04f, 0, -0.02f}}},
    std::nullopt,
    // upper arm, forearm, hand
    {{0.215f, 1.49f, 0}, {0.24f, 1.17f, 0}, {{0, 0.07f, 0.068f}, {1, 0.055f, 0.055f}}},
    {{0.24f, 1.19f, 0}, {0.25f, 0.93f, 0.01f}, {{0, 0.052f, 0.052f}, {1, 0.04f, 0.04f}}},
    {{0.25f, 0.94f, 0.01f},
     {0.255f, 0.79f, 0.02f},
     {{0, 0.034f, 0.025f}, {0.5f, 0.042f, 0.024f}, {1, 0.028f, 0.017f}}},
    // thigh, shin, foot
    {{0.10f, 0.95f, 0},
     {0.105f, 0.50f, 0.01f},
     {{0, 0.095f, 0.1f}, {0.3f, 0.09f, 0.095f}, {1, 0.064f, 0.068f}}},
    {{0.105f, 0.52f, 0.01f},
     {0.11f, 0.09f, 0},
     {{0, 0.064f, 0.068f}, {0.3f, 0.066f, 0.072f}, {1, 0.047f, 0.05f}}},
    {{0.11f, 0.05f, -0.07f},
     {0.115f, 0.05f, 0.19f},
     {{0, 0.05f, 0.052f},
      {0.4f, 0.056f, 0.056f},
      {0.85f, 0.05f, 0.036f, 0, -0.01f},
      {1, 0.024f, 0.022f, 0, -0.02f}}},
};

}  // namespace

// The hood and mask go into the accessories under their own ids, apart from the body. The hood has
// to enclose the hair: it spans y = 1.52 to 1.80 around hair from 1.585 to 1.778, and its first
// ring measures 0.118 by 0.128 against the hair's 0.103 by 0.117.
figure::Build vessaBuild() {
    using namespace rig;
    figure::Build b = buildFigure(VESSA);
    // What the rivals wear over the same body.
    b.accessories.push_back({scenenodes::HOOD,
                             HEAD,
                             {{HEAD,
                               {0, 1.52f, -0.01f},
                               {0, 1.80f, -0.01f},
                               {{0, 0.118f, 0.128f, 0, -0.05f},
                                {0.5f, 0.122f, 0.138f, 0, -0.045f},
                                {0.85f, 0.105f, 0.122f, 0, -0.03f},
                                {1, 0.03f, 0.03f, 0, -0.03f}},
                               figure::HOOD}}});
    // The mask is a short band just outside the face, 0.102 wide at its top where the head's
    // widest ring is 0.097. Made any narrower than the head, it would sink into the face.
    b.accessories.push_back({scenenodes::MASK,
                             HEAD,
                             {{HEAD,
                               {0, 1.54f, 0.012f},
                               {0, 1.625f, 0.012f},
                               {{0, 0.101f, 0.118f}, {1, 0.102f, 0.119f}},
                               figure::MASK}}});
    return b;
}

// Accessories do not pass through addPair, so the pistol's place in the right hand is written with
// a negative x: -0.255 matches the mirrored tip of the left hand at 0.255. Its barrel runs along z
// and therefore faces +y, as the feet do.
figure::Build policeBuild() {
    using namespace rig;
    figure::Build b = buildFigure(POLICE);
    // The cap is two parts under one id, a crown and a thin peak set forward at z = 0.1. The crown
    // rises to 1.86, above the hair's top at 1.835. Both use the HOOD region, so a palette's hood
    // colour is the cap's colour.
    b.accessories.push_back({POLICE_CAP,
                             HEAD,
                             {{HEAD,
                               {0, 1.74f, -0.01f},
                               {0, 1.86f, -0.01f},
                               {{0, 0.104f, 0.118f}, {0.6f, 0.108f, 0.122f}, {1, 0.1f, 0.116f}},
                               figure::HOOD},
                              {HEAD,
                               {0, 1.742f, 0.1f},
                               {0, 1.755f, 0.1f},
                               {{0, 0.095f, 0.07f}, {1, 0.093f, 0.068f}},
                               figure::HOOD}}});
    // Held in the right hand; aimed when the hand turns it along the arm.
    b.accessories.push_back({POLICE_PISTOL,
                             HAND_R,
                             {{HAND_R,
                               {-0.255f, 0.88f, 0.0f},
                               {-0.255f, 0.79f, -0.01f},
                               {{0, 0.022f, 0.032f}, {1, 0.02f, 0.03f}},
                               figure::METAL,
                               {0, 0, 1},
                               6},
                              {HAND_R,
                               {-0.255f, 0.865f, -0.04f},
                               {-0.255f, 0.865f, 0.17f},
                               {{0, 0.022f, 0.03f}, {1, 0.02f, 0.026f}},
                               figure::METAL,
                               {0, 1, 0},
                               6}}});
    return b;
}

namespace {

// Spreads nine colours over twelve regions. The arguments share one type, so two in the wrong
// order still compile. Eyes, stripe, cuff and sole are not set here; they keep the Palette's
// defaults unless the caller changes them.
figure::Palette paletteOf(figure::Rgb skin, figure::Rgb hair, figure::Rgb top, figure::Rgb trousers,
                          figure::Rgb shoes, figure::Rgb hood, figure::Rgb mask, figure::Rgb belt,
                          figure::Rgb accent) {
    figure::Palette p;
    p.regions[figure::SKIN] = skin;
    p.regions[figure::HAIR] = hair;
    p.regions[figure::TOP] = top;
    // Sleeves follow the top and the face follows the skin, so neither can differ without being
    // set after this call.
    p.regions[figure::SLEEVE] = top;
    p.regions[figure::TROUSERS] = trousers;
    p.regions[figure::SHOES] = shoes;
    p.regions[figure::FACE] = skin;
    p.regions[figure::HOOD] = hood;
    p.regions[figure::MASK] = mask;
    // Metal is the same in every palette made here; the pistol is the part that uses it.
    p.regions[figure::METAL] = {62, 66, 74};
    p.regions[figure::BELT] = belt;
    p.regions[figure::ACCENT] = accent;
    return p;
}

}  // namespace

// The soles repeat the accent orange. Stripe and cuff stay at the Palette's defaults.
figure::Palette vessaPalette() {
    figure::Palette p =
        paletteOf({204, 146, 108}, {48, 32, 28}, {214, 40, 38}, {50, 54, 66}, {238, 238, 232},
                  {88, 100, 54}, {40, 40, 44}, {28, 28, 30}, {240, 120, 40});
    p.sole = {240, 120, 40};
    return p;
}

// Pale blues throughout, and the one palette here that sets the eyes, to the same near-white as
// the stripe and cuffs.
figure::Palette ghostPalette() {
    figure::Palette p = paletteOf({170, 225, 255}, {120, 190, 240}, {150, 215, 255},
                                  {110, 170, 230}, {200, 240, 255}, {110, 170, 230},
                                  {110, 170, 230}, {100, 160, 220}, {220, 250, 255});
    p.eyes = {230, 250, 255};
    p.cuff = p.stripe = {230, 250, 255};
    p.sole = {200, 240, 255};
    return p;
}

// The stripe repeats the accent colour, and the cuffs take the trousers' dark grey instead of the
// hoodie's olive.
figure::Palette rivalPalette() {
    figure::Palette p =
        paletteOf({176, 124, 92}, {30, 24, 20}, {96, 108, 58}, {34, 34, 38}, {64, 64, 70},
                  {82, 94, 50}, {32, 32, 36}, {24, 24, 26}, {200, 200, 190});
    p.stripe = {200, 200, 190};
    p.cuff = {34, 34, 38};
    p.sole = {190, 190, 196};
    return p;
}

// One yellow serves as accent, stripe, cuff and sole, so a change of that colour has to be made in
// both places below.
figure::Palette bossPalette() {
    figure::Palette p =
        paletteOf({150, 104, 80}, {20, 18, 16}, {38, 38, 42}, {28, 28, 32}, {40, 40, 44},
                  {30, 30, 34}, {22, 22, 24}, {20, 20, 22}, {244, 200, 40});
    p.stripe = p.cuff = p.sole = {244, 200, 40};
    return p;
}

// The cuffs match the top, so they do not stand out from the sleeves. The hood colour given here
// is what the cap wears.
figure::Palette policePalette() {
    figure::Palette p =
        paletteOf({196, 136, 100}, {42, 34, 30}, {56, 86, 158}, {30, 40, 82}, {26, 26, 28},
                  {24, 34, 72}, {24, 34, 72}, {18, 18, 20}, {200, 200, 210});
    p.stripeOnTop = false;
    p.cuff = {56, 86, 158};
    p.sole = {16, 16, 16};
    p.stripe = {200, 200, 210};
    return p;
}

// Unlike policePalette this leaves stripeOnTop at the Palette's default, and its yellow stripe
// repeats the accent.
figure::Palette riotPalette() {
    figure::Palette p =
        paletteOf({190, 132, 98}, {36, 30, 26}, {44, 46, 52}, {36, 38, 44}, {22, 22, 24},
                  {22, 22, 26}, {22, 22, 26}, {16, 16, 18}, {216, 192, 56});
    p.stripe = {216, 192, 56};
    p.cuff = {30, 30, 34};
    p.sole = {14, 14, 14};
    return p;
}

}  // namespace content::demo

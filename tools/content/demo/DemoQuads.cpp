// The indices the game's screens name come from the game's own table (generic/QuadIds.h, which
// says what each piece is); the pieces no screen names keep their numbers here, and an index
// that nothing uses is free and kept empty. Groups that the game only shows and hides live
// under a group that a scene loads: the whole run's (fades, effects, widgets, menu ribbons),
// the menu scene's, the game scene's, its two-player modes' and the end-of-level pictures'.
#include "content/demo/DemoQuads.h"

#include "content/demo/DemoQuadKeys.h"
#include "content/demo/InterfaceColours.h"
#include "generic/Anchors.h"
#include "generic/QuadIds.h"
#include "generic/ResourceNames.h"
#include "support/QuadTables.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

namespace content::demo {

namespace {

namespace q = content::quads;
using namespace quadkeys;
namespace qg = quadgroups;
namespace qm = quadmeshes;
namespace qa = quadanims;

constexpr int W = 1024;
constexpr int H = 768;
// Local size of one half of the split screen (the pause menu there is laid out in it).
constexpr int HALF_H = 507;
constexpr int GROUP_COUNT = 91;
constexpr int QUAD_COUNT = 202;
constexpr int ANIMATION_COUNT = 28;

// Scopes (camera scope bits).
constexpr int16_t SCOPE_UI = 1;
constexpr int16_t SCOPE_WIDGET = 2;
constexpr int16_t SCOPE_TOP = 4;
constexpr int16_t SCOPE_BG_FADE = 8;
constexpr int16_t SCOPE_EFFECT_LEFT = 16;
constexpr int16_t SCOPE_EFFECT_RIGHT = 32;
constexpr int16_t SCOPE_HIGHLIGHT = 64;
constexpr int16_t SCOPE_INTRO_TOP = 128;
constexpr int16_t SCOPE_HUD = 256;
constexpr int16_t SCOPE_MORE_GAMES = 512;

// Textures by index (the ribbon textures 70 to 85 are fixed by the menus).
constexpr int16_t TEX_QK_LOGO = 0;
constexpr int16_t TEX_PICTURES = 1;  // 32: image keys 6 to 37, one per completion group
constexpr int16_t TEX_LOGO = 33;
constexpr int16_t TEX_UNLOCKABLES = 34;  // 20: image keys 41 to 60
constexpr int16_t TEX_LOCKED = 54;
constexpr int16_t TEX_PAIN = 55;
constexpr int16_t TEX_MAJOR_BUTTON = 56;
constexpr int16_t TEX_MINOR_BUTTON = 57;
constexpr int16_t TEX_BAG = 58;
constexpr int16_t TEX_STAR = 59;
constexpr int16_t TEX_ARROW = 60;
constexpr int16_t TEX_ARROW_MIRRORED = 61;
constexpr int16_t TEX_ARROW_OFF = 62;
constexpr int16_t TEX_ARROW_OFF_MIRRORED = 63;
constexpr int16_t TEX_MORE_GAMES = 64;
constexpr int16_t TEX_LOGO_SMALL = 65;
constexpr int16_t TEX_TICKER = 66;
constexpr int16_t TEX_KNOB = 67;
constexpr int16_t TEX_KNOB_OFF = 68;
constexpr int16_t TEX_SOUND_OFF = 69;
constexpr int16_t TEX_RIBBONS = quadtextures::RIBBON;  // 16: four per ribbon
constexpr int16_t TEX_SOUND_ON = 86;
constexpr int16_t TEX_BUTTON_GLOW = 87;
constexpr int16_t TEX_RED_BADGE = 88;
constexpr int16_t TEX_BLUE_BADGE = 89;
constexpr int16_t TEX_WINDOW = 90;  // 9: the window frame's pieces
constexpr int16_t TEX_PAUSE = 99;
constexpr int16_t TEX_TITLE = 100;

int32_t fixed(double value) {
    return static_cast<int32_t>(std::lround(value * 65536.0));
}

class Builder {
public:
    q::QuadFile file;

    Builder() {
        file.modeCount = 2;
        for (int key = 0; key < ::quads::IMAGE_RESOURCE_COUNT; ++key)
            file.images.push_back(static_cast<int16_t>(key));
        file.groups.resize(GROUP_COUNT);
        file.quads.resize(QUAD_COUNT);
        for (q::Quad& quad : file.quads) {
            quad.group = -1;
            quad.scope = 0;
            quad.visible = false;
        }
    }

    void group(int id, int parent, bool visible = true) {
        file.groups[static_cast<size_t>(id)].parent = static_cast<int16_t>(parent);
        file.groups[static_cast<size_t>(id)].visible = visible;
    }

    void texture(int index, int key, int16_t u = 0, int16_t v = 0, int16_t w = 0, int16_t h = 0,
                 int16_t mode = 0) {
        if (file.textures.size() <= static_cast<size_t>(index))
            file.textures.resize(static_cast<size_t>(index) + 1);
        file.textures[static_cast<size_t>(index)] = {
            static_cast<int16_t>(key), mode, 0, u, v, w, h};
    }

    // A quad of the group centred at (x, y) from the anchor's edges.
    q::Quad& quad(int id, int group, int x, int y, int w, int h, int16_t scope,
                  uint8_t anchor = 0) {
        q::Quad& quad = file.quads[static_cast<size_t>(id)];
        quad = q::Quad{};
        quad.group = static_cast<int16_t>(group);
        quad.x = static_cast<int16_t>(x);
        quad.y = static_cast<int16_t>(y);
        quad.width = static_cast<int16_t>(w);
        quad.height = static_cast<int16_t>(h);
        quad.scope = scope;
        quad.anchor = anchor;
        return quad;
    }
    q::Quad& flat(int id, int group, int x, int y, int w, int h, uint32_t colour, int16_t scope,
                  uint8_t anchor = 0) {
        q::Quad& q = quad(id, group, x, y, w, h, scope, anchor);
        q.red = static_cast<uint8_t>(colour >> 16);
        q.green = static_cast<uint8_t>(colour >> 8);
        q.blue = static_cast<uint8_t>(colour);
        return q;
    }
    q::Quad& textured(int id, int group, int x, int y, int w, int h, int16_t texture, int16_t scope,
                      uint8_t anchor = 0) {
        q::Quad& q = quad(id, group, x, y, w, h, scope, anchor);
        q.texture = texture;
        return q;
    }
    // The whole layout, centred.
    q::Quad& screen(int id, int group, uint32_t colour, int16_t scope) {
        return flat(id, group, 0, 0, -1, -1, colour, scope, ANCHOR_CENTRE);
    }

    q::Animation& animation(int index) {
        if (file.animations.size() <= static_cast<size_t>(index))
            file.animations.resize(static_cast<size_t>(index) + 1);
        q::Animation& animation = file.animations[static_cast<size_t>(index)];
        animation.id = static_cast<int16_t>(index);
        return animation;
    }
};

// Keys of one animation: attributes and, per key, the duration and the values in 16.16.
void keys(q::Animation& animation, std::vector<q::Attribute> attributes,
          std::vector<std::pair<int32_t, std::vector<double>>> const& keys) {
    animation.attributes = std::move(attributes);
    for (auto const& [duration, values] : keys) {
        q::Key key;
        key.duration = duration;
        for (double value : values)
            key.values.push_back(fixed(value));
        animation.keys.push_back(std::move(key));
    }
}

// ---------------------------------------------------------------------------------------------
// The group tree

void buildGroups(Builder& b) {
    b.group(qg::RESULT_PICTURES, -1, false);
    b.group(qg::SPLASH, -1);
    b.group(qg::MENU_SCENE, -1);
    b.group(qg::GAME_SCENE, -1);
    b.group(qg::RUN, -1);
    b.group(qg::TWO_PLAYER, -1);
    for (int g = qg::COMPLETION_PICTURE; g <= qg::LAST_COMPLETION_PICTURE; ++g)
        b.group(g, qg::RESULT_PICTURES);
    b.group(qg::TITLE, qg::MENU_SCENE, false);
    b.group(39, qg::MENU_SCENE);  // holds the ticker
    b.group(40, qg::MENU_SCENE);  // free
    b.group(qg::UNLOCKABLE_PICTURES, qg::MENU_SCENE, false);
    b.group(qg::INTRO, qg::MENU_SCENE, false);
    b.group(43, qg::GAME_SCENE);  // pause button
    b.group(44, qg::GAME_SCENE);  // story collectable counter
    b.group(45, qg::GAME_SCENE);  // overlay pieces
    b.group(qg::RACE_HUD, qg::GAME_SCENE, false);
    b.group(47, qg::RACE_HUD);  // race star meter
    b.group(qg::TICKER, 39, false);
    b.group(qg::MENU_RIBBONS, qg::RUN, false);
    b.group(50, qg::RUN);  // holds the widgets' groups
    b.group(qg::BUTTON_FLASH, qg::RUN, false);
    b.group(qg::NETWORK_WAIT, qg::RUN, false);
    b.group(qg::SLIDER, qg::RUN, false);
    b.group(qg::RESULT_BAG, qg::RUN, false);
    b.group(qg::ARROWS, qg::RUN, false);
    b.group(56, qg::RUN);  // free
    b.group(qg::ACHIEVEMENT_BADGE, qg::RUN, false);
    b.group(58, qg::RUN);  // free
    for (int i = 0; i < 4; ++i) {
        b.group(qg::RIBBON + i, qg::MENU_RIBBONS);
        b.group(qg::RIBBON_HIGHLIGHT + i, qg::MENU_RIBBONS, false);
        b.group(83 + i, qg::RIBBON + i);  // its strip
        b.group(qg::SPLIT_RIBBON + i, qg::SPLIT_PAUSE_MENU);
        b.group(qg::SPLIT_RIBBON_HIGHLIGHT + i, qg::SPLIT_PAUSE_MENU, false);
        b.group(87 + i, qg::SPLIT_RIBBON + i);  // its strip
    }
    b.group(qg::SCROLL_BAR, 50, false);
    b.group(68, 50);  // free
    b.group(qg::MAJOR_BUTTON, 50, false);
    b.group(70, 50);  // free
    b.group(qg::FRAME, 50, false);
    b.group(qg::CHAPTER_STARS, 50, false);
    b.group(qg::RESULT_STARS, 50, false);
    b.group(qg::SPLIT_PAUSE_MENU, qg::TWO_PLAYER, false);
}

// ---------------------------------------------------------------------------------------------
// Textures

void buildTextures(Builder& b) {
    b.texture(TEX_QK_LOGO, KEY_QK_LOGO);
    for (int k = 0; k < 32; ++k)
        b.texture(TEX_PICTURES + k, KEY_CHAPTER_END + k, 0, 0, 128, 96);
    b.texture(TEX_LOGO, KEY_LOGO, 0, TITLE_LOGO_TOP, 256, 64);
    b.texture(TEX_TITLE, KEY_LOGO, 0, 0, 1024, 768);
    for (int k = 0; k < 20; ++k) {
        bool const portrait = portraitUnlockable(k);
        b.texture(TEX_UNLOCKABLES + k, KEY_UNLOCKABLE + k, 0, 0, portrait ? 96 : 128,
                  portrait ? 128 : 96);
    }
    b.texture(TEX_LOCKED, KEY_LOCKED, 0, 0, 128, 96);
    b.texture(TEX_PAIN, KEY_PAIN);
    b.texture(TEX_MAJOR_BUTTON, KEY_MAJOR_BUTTON);
    b.texture(TEX_MINOR_BUTTON, KEY_MINOR_BUTTON, 0, 0, 128, 64);
    b.texture(TEX_BAG, KEY_BAGS);
    b.texture(TEX_STAR, KEY_STAR);
    b.texture(TEX_ARROW, KEY_ARROW);
    b.texture(TEX_ARROW_MIRRORED, KEY_ARROW, 0, 0, -64, 0);
    b.texture(TEX_ARROW_OFF, KEY_ARROW_OFF);
    b.texture(TEX_ARROW_OFF_MIRRORED, KEY_ARROW_OFF, 0, 0, -64, 0);
    b.texture(TEX_MORE_GAMES, KEY_MORE_GAMES);
    b.texture(TEX_LOGO_SMALL, KEY_LOGO_SMALL);
    b.texture(TEX_TICKER, KEY_TICKER);
    b.texture(TEX_KNOB, KEY_KNOB);
    b.texture(TEX_KNOB_OFF, KEY_KNOB_OFF);
    b.texture(TEX_SOUND_OFF, KEY_SOUND_OFF);
    for (int i = 0; i < 16; ++i)
        b.texture(TEX_RIBBONS + i, KEY_RIBBON + i % 4);
    b.texture(TEX_SOUND_ON, KEY_SOUND_ON);
    b.texture(TEX_BUTTON_GLOW, KEY_BUTTON_GLOW, 0, 0, 0, 0, 1);
    b.texture(TEX_RED_BADGE, KEY_RED_BADGE);
    b.texture(TEX_BLUE_BADGE, KEY_BLUE_BADGE);
    // The window image's nine pieces: 16-pixel corners around a 32-pixel middle.
    static constexpr int16_t CUTS[3][2] = {{0, 16}, {16, 32}, {48, 16}};
    for (int piece = 0; piece < 9; ++piece) {
        auto const& column = CUTS[piece % 3];
        auto const& row = CUTS[piece / 3];
        b.texture(TEX_WINDOW + piece, KEY_WINDOW, column[0], row[0], column[1], row[1]);
    }
    b.texture(TEX_PAUSE, KEY_MINOR_BUTTON, 0, 64, 64, 64);
}

// ---------------------------------------------------------------------------------------------
// Quads and animations, screen by screen

void buildSplashAndPictures(Builder& b) {
    b.screen(0, qg::SPLASH, 0xFFFFFF, SCOPE_UI);
    b.textured(1, qg::SPLASH, 0, -20, 256, 256, TEX_QK_LOGO, SCOPE_UI, 2 | 0x10);
    // Completion pictures: picture group k shows texture 1 + k over the whole screen.
    for (int k = 0; k < 32; ++k) {
        q::Quad& picture =
            b.textured(2 + k, qg::COMPLETION_PICTURE + k, 0, 0, -1, -1,
                       static_cast<int16_t>(TEX_PICTURES + k), SCOPE_WIDGET, 2 | 0x10);
        picture.layer = -1;
    }
}

void buildTitleAndIntro(Builder& b) {
    // Title: the city at dusk from a rooftop, and the logo over its sky. A group's quads run
    // on without a gap: those between stand unused.
    b.textured(34, qg::TITLE, 0, 0, -1, -1, TEX_TITLE, SCOPE_UI, 2 | 0x10).layer = 1;
    for (int unused = 35; unused < 44; ++unused)
        b.flat(unused, qg::TITLE, 0, 0, 1, 1, 0x000000, SCOPE_UI).visible = false;
    b.textured(44, qg::TITLE, 0, -90, 768, 192, TEX_LOGO, SCOPE_UI, 2 | 0x10).layer = 2;

    // Intro: the night city, the logo sliding in, then a runner crossing the
    // rooftops and the screen washing out to white.
    b.screen(109, qg::INTRO, hexOf(ui::INTRO_NIGHT), SCOPE_UI).layer = -1;
    b.flat(110, qg::INTRO, 512, 708, W, 120, 0x050A14, SCOPE_UI);
    // The logo below the captions, clear of the story's text and its prompt.
    b.textured(111, qg::INTRO, 512, 500, 384, 96, TEX_LOGO_SMALL, SCOPE_INTRO_TOP).layer = 2;
    b.flat(112, qg::INTRO, -20, 612, 24, 48, 0xF28C28, SCOPE_INTRO_TOP).layer = 2;
    b.flat(113, qg::INTRO, 200, 678, 400, 60, 0x1A2438, SCOPE_UI);
    b.flat(114, qg::INTRO, 760, 668, 520, 80, 0x1A2438, SCOPE_UI);
    q::Quad& wash = b.screen(115, qg::INTRO, 0xFFFFFF, SCOPE_INTRO_TOP);
    wash.alpha = 0;
    wash.layer = 3;
    keys(b.animation(qa::INTRO), {{111, q::OFFSET_X}, {112, q::OFFSET_X}, {115, q::ALPHA}},
         {{1200, {640, 0, 0}},
          {500, {0, 0, 0}},
          {500, {0, 320, 0}},
          {500, {0, 640, 0}},
          {700, {0, 900, 0}},
          {0, {0, 1100, 1}}});
}

void buildMenu(Builder& b) {
    // The more-games button above the banner, top right.
    b.textured(qm::MORE_GAMES, qg::MENU_SCENE, 890, 40, 200, 50, TEX_MORE_GAMES, SCOPE_MORE_GAMES)
        .visible = false;
    // The ticker bar across the top.
    b.textured(qm::TICKER, qg::TICKER, 0, 20, -1, 40, TEX_TICKER, SCOPE_UI, ANCHOR_HCENTER)
        .visible = false;
    // Unlockable pictures (hidden until one is shown) and the locked placeholder.
    for (int k = 0; k < 20; ++k) {
        bool const portrait = portraitUnlockable(k);
        b.textured(qm::FIRST_UNLOCKABLE + k, qg::UNLOCKABLE_PICTURES, 512, 384,
                   portrait ? 384 : 512, portrait ? 512 : 384,
                   static_cast<int16_t>(TEX_UNLOCKABLES + k), SCOPE_UI)
            .visible = false;
    }
    b.textured(qm::LOCKED_PICTURE, qg::UNLOCKABLE_PICTURES, 512, 384, 512, 384, TEX_LOCKED,
               SCOPE_UI)
        .visible = false;
}

// A menu ribbon: its title button, its two strips and its two highlight strips, unrolled
// upwards by its animation from the closed height to the open one.
struct RibbonLayout {
    int baseY;
    int columnWidth;
    int stripWidth;  // each of the two halves
    int closedHeight;
    int openHeight;
    int buttonWidth;
    int buttonHeight;
};

void buildRibbon(Builder& b, RibbonLayout const& l, int i, int ribbonGroup, int stripGroup,
                 int highlightGroup, int button, int strips, int highlights,
                 std::vector<int> const& players) {
    int const cx = l.columnWidth / 2 + l.columnWidth * i;
    b.textured(button, ribbonGroup, cx, l.baseY - l.buttonHeight / 2 - 20, l.buttonWidth,
               l.buttonHeight, TEX_MINOR_BUTTON, SCOPE_UI)
        .layer = 2;
    int const centreY = l.baseY - l.closedHeight / 2;
    for (int half = 0; half < 2; ++half) {
        int const x = cx + (half == 0 ? -1 : 1) * l.stripWidth / 2;
        int16_t const texture = static_cast<int16_t>(TEX_RIBBONS + 4 * i + half);
        b.textured(strips + half, stripGroup, x, centreY, l.stripWidth, l.closedHeight, texture,
                   SCOPE_UI);
        b.textured(highlights + half, highlightGroup, x, centreY, l.stripWidth, l.closedHeight,
                   static_cast<int16_t>(texture + 2), SCOPE_HIGHLIGHT)
            .layer = 1;
    }
    double const rise = -(l.openHeight - l.closedHeight) / 2.0;
    for (int player : players) {
        std::vector<q::Attribute> attributes;
        std::vector<double> closed;
        std::vector<double> open;
        for (int quad : {strips, strips + 1, highlights, highlights + 1}) {
            attributes.push_back({static_cast<int16_t>(quad), q::OFFSET_Y});
            attributes.push_back({static_cast<int16_t>(quad), q::HEIGHT});
            closed.insert(closed.end(), {0.0, static_cast<double>(l.closedHeight)});
            open.insert(open.end(), {rise, static_cast<double>(l.openHeight)});
        }
        keys(b.animation(player), attributes, {{350, closed}, {0, open}});
    }
}

void buildRibbons(Builder& b) {
    RibbonLayout const full{H, W / 4, 90, 140, 500, 150, 60};
    RibbonLayout const half{HALF_H, 768 / 4, 68, 130, 498, 110, 50};
    for (int i = 0; i < 4; ++i) {
        buildRibbon(b, full, i, qg::RIBBON + i, 83 + i, qg::RIBBON_HIGHLIGHT + i,
                    qm::RIBBON_BUTTON + i, 170 + 2 * i, 178 + 2 * i, {qa::RIBBON + i});
        buildRibbon(b, half, i, qg::SPLIT_RIBBON + i, 87 + i, qg::SPLIT_RIBBON_HIGHLIGHT + i,
                    qm::SPLIT_RIBBON_BUTTON + i, 186 + 2 * i, 194 + 2 * i,
                    {qa::SPLIT_RIBBON + i, qa::SPLIT_RIBBON_SECOND + i});
    }
}

void buildGame(Builder& b) {
    // Screen effects of the full screen or left half and of the right half: health tint,
    // pain, flash and fade, each stretched to its screen by the play screen.
    struct Effects {
        int16_t scope;
        int tint, pain, flash, fade;
        int painAnimation, flashAnimation, fadeAnimation;
    };
    Effects const sides[2] = {
        {SCOPE_EFFECT_LEFT, qm::TINT, qm::PAIN, qm::FLASH, qm::SCREEN_FADE, qa::PAIN, qa::FLASH,
         qa::SCREEN_FADE},
        {SCOPE_EFFECT_RIGHT, qm::TINT_RIGHT, qm::PAIN_RIGHT, qm::FLASH_RIGHT, qm::SCREEN_FADE_RIGHT,
         qa::PAIN_RIGHT, qa::FLASH_RIGHT, qa::SCREEN_FADE_RIGHT},
    };
    for (Effects const& e : sides) {
        q::Quad& tint = b.screen(e.tint, qg::GAME_SCENE, 0xFFFFFF, e.scope);
        tint.texture = TEX_PAIN;
        tint.visible = false;
        tint.layer = 10;
        q::Quad& pain = b.screen(e.pain, qg::GAME_SCENE, 0xFFFFFF, e.scope);
        pain.texture = TEX_PAIN;
        pain.alpha = 0;
        pain.layer = 11;
        q::Quad& flash = b.screen(e.flash, qg::GAME_SCENE, 0xFFFFFF, e.scope);
        flash.alpha = 0;
        flash.layer = 12;
        q::Quad& fade = b.screen(e.fade, qg::GAME_SCENE, 0x000000, e.scope);
        fade.alpha = 0;
        fade.layer = 13;
        // Pain and flash rest on key 1 (clear); the fade rests on key 0 (clear).
        keys(b.animation(e.painAnimation), {{static_cast<int16_t>(e.pain), q::ALPHA}},
             {{600, {0.8}}, {0, {0}}});
        keys(b.animation(e.flashAnimation), {{static_cast<int16_t>(e.flash), q::ALPHA}},
             {{500, {1}}, {0, {0}}});
        keys(b.animation(e.fadeAnimation), {{static_cast<int16_t>(e.fade), q::ALPHA}},
             {{800, {0}}, {0, {1}}});
    }
    // Heads-up display: the pause button, the story bag counter, the race plate with the
    // star meter (key s lights s stars).
    b.textured(qm::PAUSE_BUTTON, 43, 44, 44, 56, 56, TEX_PAUSE, SCOPE_HUD).layer = 1;
    b.textured(qm::STORY_COUNTER, 44, -66, 50, 64, 64, TEX_BAG, SCOPE_HUD, ANCHOR_RIGHT).visible =
        false;
    // The race texts start 10 pixels right of the plate's star, at y 10 and 40: the plate lies
    // under them.
    q::Quad& plate = b.flat(75, qg::RACE_HUD, 280, 45, 260, 80, 0x000000, SCOPE_HUD);
    plate.alpha = fixed(0.45);
    q::Quad& meterBacking = b.flat(76, qg::RACE_HUD, 254, 110, 128, 40, 0x000000, SCOPE_HUD);
    meterBacking.alpha = fixed(0.45);
    b.textured(qm::RACE_STAR, qg::RACE_HUD, 120, 40, 56, 56, TEX_STAR, SCOPE_HUD).layer = 1;
    std::vector<q::Attribute> stars;
    for (int i = 0; i < 3; ++i) {
        b.textured(96 + i, 47, 210 + 44 * i, 110, 36, 36, TEX_STAR, SCOPE_HUD).layer = 1;
        stars.push_back({static_cast<int16_t>(96 + i), q::ALPHA});
    }
    std::vector<std::pair<int32_t, std::vector<double>>> meter;
    for (int lit = 0; lit <= 3; ++lit)
        meter.push_back({lit < 3 ? 200 : 0,
                         {lit > 0 ? 1.0 : 0.25, lit > 1 ? 1.0 : 0.25, lit > 2 ? 1.0 : 0.25}});
    keys(b.animation(qa::STAR_METER), stars, meter);
    // Overlay pieces: the solid rectangle, the results badge, the pause flash.
    b.flat(qm::SOLID, 45, 50, 50, 100, 100, 0xFFFFFF, SCOPE_WIDGET).visible = false;
    // The results badge: its counts stand 66 pixels left of where it is placed, so it is no
    // wider than that leaves room for.
    b.textured(qm::RESULTS_BADGE, 45, 28, 28, 56, 56, TEX_RED_BADGE, SCOPE_WIDGET).visible = false;
    q::Quad& pauseFlash = b.screen(122, 45, 0xFFFFFF, SCOPE_TOP);
    pauseFlash.alpha = 0;
    pauseFlash.layer = 14;
    keys(b.animation(qa::PAUSE_FLASH), {{122, q::ALPHA}}, {{250, {0.6}}, {0, {0}}});

    // Two-player pieces: the bag counter, the locator arrow (pointing right at rotation 0)
    // and the two pops (collected plays them backward into the counter).
    b.textured(qm::VERSUS_COUNTER, qg::TWO_PLAYER, 700, 40, 48, 48, TEX_BAG, SCOPE_HUD).visible =
        false;
    b.textured(qm::LOCATOR, qg::TWO_PLAYER, 0, 0, 64, 64, TEX_ARROW, SCOPE_HUD).visible = false;
    std::pair<int, int> const pops[2] = {{qm::BAG_POP, qa::BAG_POP},
                                         {qm::BAG_POP_RIGHT, qa::BAG_POP_RIGHT}};
    for (auto const& [mesh, animation] : pops) {
        int16_t const pop = static_cast<int16_t>(mesh);
        q::Quad& quad = b.textured(pop, qg::TWO_PLAYER, 700, 40, 48, 48, TEX_BAG, SCOPE_HUD);
        quad.visible = false;
        quad.layer = 1;
        keys(b.animation(animation),
             {{pop, q::OFFSET_Y}, {pop, q::WIDTH}, {pop, q::HEIGHT}, {pop, q::ALPHA}},
             {{500, {0, 48, 48, 1}}, {0, {120, 96, 96, 0}}});
    }
}

void buildRun(Builder& b) {
    // The dimmed backdrop behind the game's windows (scope 8) and the full-screen fade
    // (key 1 clear, keys 0 and 2 covered).
    q::Quad& dim = b.screen(86, qg::RUN, 0x000000, SCOPE_BG_FADE);
    dim.alpha = fixed(0.6);
    q::Quad& fade = b.screen(qm::FADE, qg::RUN, 0x000000, SCOPE_TOP);
    fade.alpha = 0;
    fade.layer = 20;
    keys(b.animation(qa::FADE), {{qm::FADE, q::ALPHA}}, {{500, {1}}, {500, {0}}, {0, {1}}});

    // The button flash: a glow that grows and fades where it is placed.
    q::Quad& glow = b.textured(107, qg::BUTTON_FLASH, 0, 0, 40, 40, TEX_BUTTON_GLOW, SCOPE_TOP);
    glow.layer = 15;
    q::Quad& core = b.textured(108, qg::BUTTON_FLASH, 0, 0, 20, 20, TEX_BUTTON_GLOW, SCOPE_TOP);
    core.layer = 15;
    keys(b.animation(qa::BUTTON_FLASH),
         {{107, q::WIDTH},
          {107, q::HEIGHT},
          {107, q::ALPHA},
          {108, q::WIDTH},
          {108, q::HEIGHT},
          {108, q::ALPHA}},
         {{300, {40, 40, 1, 20, 20, 1}}, {0, {180, 180, 0, 60, 60, 0}}});

    // The network spinner (looping): eight dots whose brightness runs round.
    std::vector<q::Attribute> dots;
    for (int i = 0; i < 8; ++i) {
        double const angle = i * 3.14159265358979 / 4;
        q::Quad& dot = b.flat(
            99 + i, qg::NETWORK_WAIT, static_cast<int>(std::lround(22 * std::cos(angle))),
            static_cast<int>(std::lround(22 * std::sin(angle))), 10, 10, 0xFFFFFF, SCOPE_TOP);
        dot.layer = 15;
        dots.push_back({static_cast<int16_t>(99 + i), q::ALPHA});
    }
    std::vector<std::pair<int32_t, std::vector<double>>> turn;
    for (int k = 0; k <= 8; ++k) {
        std::vector<double> alphas;
        for (int i = 0; i < 8; ++i)
            alphas.push_back(1.0 - 0.85 * ((k - i + 16) % 8) / 8.0);
        turn.push_back({k < 8 ? 90 : 0, alphas});
    }
    keys(b.animation(qa::NETWORK_WAIT), dots, turn);

    // Widgets, each placed by the control that draws it.
    b.textured(qm::SLIDER_KNOB, qg::SLIDER, 0, 0, 40, 40, TEX_KNOB, SCOPE_WIDGET).visible = false;
    b.textured(qm::SLIDER_KNOB_DISABLED, qg::SLIDER, 0, 0, 40, 40, TEX_KNOB_OFF, SCOPE_WIDGET)
        .visible = false;
    // The sound icons stand right of the volume labels: small enough to leave them room.
    b.textured(qm::SOUND_OFF_ICON, qg::SLIDER, 0, 0, 40, 40, TEX_SOUND_OFF, SCOPE_WIDGET).visible =
        false;
    b.textured(qm::SOUND_ON_ICON, qg::SLIDER, 0, 0, 40, 40, TEX_SOUND_ON, SCOPE_WIDGET).visible =
        false;
    b.textured(qm::RESULT_BAG, qg::RESULT_BAG, 0, 0, 64, 64, TEX_BAG, SCOPE_WIDGET).visible = false;
    std::pair<int, int16_t> const arrows[4] = {{qm::LEFT_ARROW, TEX_ARROW_MIRRORED},
                                               {qm::RIGHT_ARROW, TEX_ARROW},
                                               {qm::LEFT_ARROW_DISABLED, TEX_ARROW_OFF_MIRRORED},
                                               {qm::RIGHT_ARROW_DISABLED, TEX_ARROW_OFF}};
    // Arrows and buttons small enough that a scroller's right arrow stays clear of the select
    // button beside the back button (both buttons grow to fit a longer label).
    for (auto const& [mesh, texture] : arrows)
        b.textured(mesh, qg::ARROWS, 28, 28, 56, 56, texture, SCOPE_WIDGET).visible = false;
    q::Quad& track =
        b.flat(qm::SCROLL_TRACK, qg::SCROLL_BAR, 8, 50, 16, 100, 0x000000, SCOPE_WIDGET);
    track.alpha = fixed(0.35);
    track.layer = 5;
    b.flat(qm::SCROLL_THUMB, qg::SCROLL_BAR, 8, 20, 16, 40, 0xE0E4EA, SCOPE_WIDGET).layer = 6;
    b.textured(qm::MAJOR_BUTTON, qg::MAJOR_BUTTON, 90, 30, 180, 60, TEX_MAJOR_BUTTON, SCOPE_WIDGET)
        .layer = 5;
    q::Quad& dimBadge = b.textured(qm::ACHIEVEMENT_ICON, qg::ACHIEVEMENT_BADGE, 24, 0, 48, 48,
                                   TEX_RED_BADGE, SCOPE_WIDGET);
    dimBadge.red = dimBadge.green = dimBadge.blue = 0x80;
    dimBadge.visible = false;
    dimBadge.layer = 6;
    q::Quad& badge = b.textured(qm::ACHIEVEMENT_GLOW, qg::ACHIEVEMENT_BADGE, 24, 0, 48, 48,
                                TEX_BLUE_BADGE, SCOPE_WIDGET);
    badge.visible = false;
    badge.layer = 7;
    for (int i = 0; i < 3; ++i) {
        b.textured(qm::CHAPTER_STAR + i, qg::CHAPTER_STARS, 200 + 50 * i, 350, 44, 44, TEX_STAR,
                   SCOPE_UI);
        q::Quad& off = b.textured(qm::CHAPTER_STAR_UNLIT + i, qg::CHAPTER_STARS, 200 + 50 * i, 350,
                                  44, 44, TEX_STAR, SCOPE_UI);
        off.red = off.green = off.blue = 0x40;
        off.alpha = fixed(0.6);
        b.textured(qm::RESULT_STAR + i, qg::RESULT_STARS, 560 + 76 * i, 60, 64, 64, TEX_STAR,
                   SCOPE_UI)
            .visible = false;
    }
}

// The frame's two animations come in that order.
static_assert(qa::FRAME_HEIGHT == qa::FRAME_WIDTH + 1);

void buildFrame(Builder& b) {
    q::StretchFrame frame;
    frame.group = qg::FRAME;
    frame.firstQuad = 137;
    frame.corner = 16;
    frame.scope = SCOPE_WIDGET;
    frame.layer = 3;
    for (int piece = 0; piece < 9; ++piece)
        frame.pieces[piece].texture = static_cast<int16_t>(TEX_WINDOW + piece);
    q::addStretchFrame(b.file, frame);
}

}  // namespace

quads::QuadFile demoQuadFile() {
    Builder b;
    buildGroups(b);
    buildTextures(b);
    buildSplashAndPictures(b);
    buildTitleAndIntro(b);
    buildMenu(b);
    buildGame(b);
    buildRun(b);
    // The frame appends its two animations; the split ribbons' follow.
    b.file.animations.resize(qa::FRAME_WIDTH);
    buildFrame(b);
    buildRibbons(b);
    return b.file;
}

void writeDemoQuads(BundleBuilder& bundle) {
    quads::QuadFile file = demoQuadFile();
    std::string error;
    if (file.animations.size() != ANIMATION_COUNT)
        error = "the quad file has " + std::to_string(file.animations.size()) + " animations";
    if (error.empty())
        quads::linkQuadRanges(file, error);
    if (!error.empty()) {
        bundle.error("quads.bin: " + error);
        return;
    }
    quads::QuadFileOutput const out = quads::writeQuadFile(file);
    if (!out) {
        bundle.error("quads.bin: " + out.error);
        return;
    }
    bundle.writeResource(resources::QUADS_FILE, out.bytes);
}

}  // namespace content::demo

// The entries of the quad file ("quads.bin", which the content tool writes from the demo's
// layout) that the game names: groups, quads (meshes once loaded), animations and the few
// textures the menus pick by index. Both sides build from this one table, so an id means the
// same piece on each; what the game never names is the file's own business. A run of pieces
// that differ only by a column or a player is named by its first one and reached by adding
// the index. Plain constant data.
#pragma once

// Groups. A scene loads one of the roots (and frees it on leaving); the groups below are only
// shown and hidden.
namespace quadgroups {

// End-of-level pictures: the root the level's completion picture is loaded under, shown
// behind the results.
inline constexpr int RESULT_PICTURES = 0;
// The splash screen, loaded at start-up.
inline constexpr int SPLASH = 1;
// The menu scene's root: title, intro, ticker and unlockable pictures.
inline constexpr int MENU_SCENE = 2;
// The game scene's root: the screen effects, the heads-up display and the overlays' pieces.
inline constexpr int GAME_SCENE = 3;
// Loaded for the whole run: fades, widgets and menu ribbons.
inline constexpr int RUN = 4;
// The two-player modes' pieces: bag counter, locator arrow, bag pops.
inline constexpr int TWO_PLAYER = 5;
// Completion pictures, one group each: the level's own (COMPLETION_PICTURE + k, 14 of them),
// their split-screen forms (the same order from SPLIT_COMPLETION_PICTURE) and the four modes'.
inline constexpr int COMPLETION_PICTURE = 6;
inline constexpr int SPLIT_COMPLETION_PICTURE = 20;
inline constexpr int LAST_COMPLETION_PICTURE = 37;
// The title screen: the city at dusk and the logo.
inline constexpr int TITLE = 38;
// The unlockable pictures and their locked placeholder.
inline constexpr int UNLOCKABLE_PICTURES = 41;
// The story intro played before the title.
inline constexpr int INTRO = 42;
// The race heads-up display: the plate, its star and the star meter.
inline constexpr int RACE_HUD = 46;
// The news ticker's bar across the top of the menu.
inline constexpr int TICKER = 48;
// The menu ribbons of the main menu and the single-screen pause menu.
inline constexpr int MENU_RIBBONS = 49;
// The glow a pressed button flashes.
inline constexpr int BUTTON_FLASH = 51;
// The network spinner.
inline constexpr int NETWORK_WAIT = 52;
// Slider knobs and the sound icons beside the volume sliders.
inline constexpr int SLIDER = 53;
// The bag shown with a speed run's results.
inline constexpr int RESULT_BAG = 54;
// The arrow buttons of scrollers.
inline constexpr int ARROWS = 55;
// An achievement's badge: its icon and its glow.
inline constexpr int ACHIEVEMENT_BADGE = 57;
// Ribbon i of the full-screen menus (with its title button), and its highlight drawn inside
// the selection bar; i < 4.
inline constexpr int RIBBON = 59;
inline constexpr int RIBBON_HIGHLIGHT = 63;
// The scroll bar's track and thumb.
inline constexpr int SCROLL_BAR = 67;
// The major button, stretched to its label.
inline constexpr int MAJOR_BUTTON = 69;
// The bordered frame of windows and panels, stretched by its two animations.
inline constexpr int FRAME = 71;
// The chapter select's row of stars, lit and unlit.
inline constexpr int CHAPTER_STARS = 72;
// The stars of a speed run's results.
inline constexpr int RESULT_STARS = 73;
// The split-screen pause menu, and its ribbon i and highlight i; i < 4.
inline constexpr int SPLIT_PAUSE_MENU = 74;
inline constexpr int SPLIT_RIBBON = 75;
inline constexpr int SPLIT_RIBBON_HIGHLIGHT = 79;

// Every id above (each run by its ends), for the check that the bundle has them all.
inline constexpr int NAMED[] = {RESULT_PICTURES,
                                SPLASH,
                                MENU_SCENE,
                                GAME_SCENE,
                                RUN,
                                TWO_PLAYER,
                                COMPLETION_PICTURE,
                                SPLIT_COMPLETION_PICTURE,
                                LAST_COMPLETION_PICTURE,
                                TITLE,
                                UNLOCKABLE_PICTURES,
                                INTRO,
                                RACE_HUD,
                                TICKER,
                                MENU_RIBBONS,
                                BUTTON_FLASH,
                                NETWORK_WAIT,
                                SLIDER,
                                RESULT_BAG,
                                ARROWS,
                                ACHIEVEMENT_BADGE,
                                RIBBON,
                                RIBBON + 3,
                                RIBBON_HIGHLIGHT,
                                RIBBON_HIGHLIGHT + 3,
                                SCROLL_BAR,
                                MAJOR_BUTTON,
                                FRAME,
                                CHAPTER_STARS,
                                RESULT_STARS,
                                SPLIT_PAUSE_MENU,
                                SPLIT_RIBBON,
                                SPLIT_RIBBON + 3,
                                SPLIT_RIBBON_HIGHLIGHT,
                                SPLIT_RIBBON_HIGHLIGHT + 3};

}  // namespace quadgroups

// Quads, by the index the quad manager's mesh calls take.
namespace quadmeshes {

// The unlockable pictures, in the unlockables' own order (the table of unlockables maps an
// unlockable to its picture), and the placeholder shown while one is locked.
inline constexpr int FIRST_UNLOCKABLE = 45;
inline constexpr int LAST_UNLOCKABLE = 64;
inline constexpr int LOCKED_PICTURE = 65;
// The story's bag counter, top right.
inline constexpr int STORY_COUNTER = 70;
// The two-player bag counter and the locator arrow pointing at the rival.
inline constexpr int VERSUS_COUNTER = 71;
inline constexpr int LOCATOR = 72;
// The bag that pops into the versus counter, on the full or left screen and on the right one.
inline constexpr int BAG_POP = 73;
inline constexpr int BAG_POP_RIGHT = 74;
// The race plate's star: the race texts stand right of it.
inline constexpr int RACE_STAR = 77;
// The screen effects of the full or left screen (health tint, pain, flash, fade) and the same
// four of the right screen.
inline constexpr int TINT = 78;
inline constexpr int PAIN = 79;
inline constexpr int FLASH = 80;
inline constexpr int SCREEN_FADE = 81;
inline constexpr int TINT_RIGHT = 82;
inline constexpr int PAIN_RIGHT = 83;
inline constexpr int FLASH_RIGHT = 84;
inline constexpr int SCREEN_FADE_RIGHT = 85;
// The full-screen fade over everything, coloured per fade.
inline constexpr int FADE = 87;
// The ticker's bar.
inline constexpr int TICKER = 88;
// Ribbon i's title button in the full-screen menus; i < 4.
inline constexpr int RIBBON_BUTTON = 90;
// The more-games button of the main menu.
inline constexpr int MORE_GAMES = 94;
// The pause button of the heads-up display.
inline constexpr int PAUSE_BUTTON = 95;
// The overlays' solid rectangle, tinted and stretched per use, and the results badge.
inline constexpr int SOLID = 120;
inline constexpr int RESULTS_BADGE = 121;
// A slider's knob, enabled and disabled, and the sound icons at a volume slider's two ends.
inline constexpr int SLIDER_KNOB = 124;
inline constexpr int SLIDER_KNOB_DISABLED = 125;
inline constexpr int SOUND_OFF_ICON = 126;
inline constexpr int SOUND_ON_ICON = 127;
// The bag of a speed run's results.
inline constexpr int RESULT_BAG = 128;
// The scrollers' arrows, enabled and disabled.
inline constexpr int LEFT_ARROW = 129;
inline constexpr int RIGHT_ARROW = 130;
inline constexpr int LEFT_ARROW_DISABLED = 131;
inline constexpr int RIGHT_ARROW_DISABLED = 132;
// The scroll bar's track and thumb.
inline constexpr int SCROLL_TRACK = 133;
inline constexpr int SCROLL_THUMB = 134;
// The major button.
inline constexpr int MAJOR_BUTTON = 136;
// An achievement's icon (not yet earned) and its glow (earned).
inline constexpr int ACHIEVEMENT_ICON = 147;
inline constexpr int ACHIEVEMENT_GLOW = 148;
// The chapter select's star i, lit and unlit; i < 3.
inline constexpr int CHAPTER_STAR = 149;
inline constexpr int CHAPTER_STAR_UNLIT = 152;
// Star i of a speed run's results; i < 3.
inline constexpr int RESULT_STAR = 162;
// Ribbon i's title button in the split-screen pause menu; i < 4.
inline constexpr int SPLIT_RIBBON_BUTTON = 166;

// Every id above (each run by its ends), for the check that the bundle has them all.
inline constexpr int NAMED[] = {FIRST_UNLOCKABLE,
                                LAST_UNLOCKABLE,
                                LOCKED_PICTURE,
                                STORY_COUNTER,
                                VERSUS_COUNTER,
                                LOCATOR,
                                BAG_POP,
                                BAG_POP_RIGHT,
                                RACE_STAR,
                                TINT,
                                PAIN,
                                FLASH,
                                SCREEN_FADE,
                                TINT_RIGHT,
                                PAIN_RIGHT,
                                FLASH_RIGHT,
                                SCREEN_FADE_RIGHT,
                                FADE,
                                TICKER,
                                RIBBON_BUTTON,
                                RIBBON_BUTTON + 3,
                                MORE_GAMES,
                                PAUSE_BUTTON,
                                SOLID,
                                RESULTS_BADGE,
                                SLIDER_KNOB,
                                SLIDER_KNOB_DISABLED,
                                SOUND_OFF_ICON,
                                SOUND_ON_ICON,
                                RESULT_BAG,
                                LEFT_ARROW,
                                RIGHT_ARROW,
                                LEFT_ARROW_DISABLED,
                                RIGHT_ARROW_DISABLED,
                                SCROLL_TRACK,
                                SCROLL_THUMB,
                                MAJOR_BUTTON,
                                ACHIEVEMENT_ICON,
                                ACHIEVEMENT_GLOW,
                                CHAPTER_STAR,
                                CHAPTER_STAR + 2,
                                CHAPTER_STAR_UNLIT,
                                CHAPTER_STAR_UNLIT + 2,
                                RESULT_STAR,
                                RESULT_STAR + 2,
                                SPLIT_RIBBON_BUTTON,
                                SPLIT_RIBBON_BUTTON + 3};

}  // namespace quadmeshes

// Animations, by the index of their player.
namespace quadanims {

// The story intro: its keys are the logo's arrival and the runner's crossing.
inline constexpr int INTRO = 0;
// The race star meter: key s lights s stars.
inline constexpr int STAR_METER = 1;
// The bag pop into the versus counter, on the full or left screen and on the right one.
inline constexpr int BAG_POP = 2;
inline constexpr int BAG_POP_RIGHT = 3;
// The screen effects of the full or left screen (pain, flash, fade) and of the right one.
inline constexpr int PAIN = 4;
inline constexpr int FLASH = 5;
inline constexpr int SCREEN_FADE = 6;
inline constexpr int PAIN_RIGHT = 7;
inline constexpr int FLASH_RIGHT = 8;
inline constexpr int SCREEN_FADE_RIGHT = 9;
// The flash over the game as it pauses.
inline constexpr int PAUSE_FLASH = 10;
// The full-screen fade: key 1 clear, keys 0 and 2 covered.
inline constexpr int FADE = 11;
// Ribbon i of the full-screen menus unrolling; i < 4.
inline constexpr int RIBBON = 12;
// The pressed button's glow, and the network spinner (looping).
inline constexpr int BUTTON_FLASH = 16;
inline constexpr int NETWORK_WAIT = 17;
// The bordered frame's stretch, timed in pixels.
inline constexpr int FRAME_WIDTH = 18;
inline constexpr int FRAME_HEIGHT = 19;
// Ribbon i of the split-screen pause menu unrolling, for the first and the second player.
inline constexpr int SPLIT_RIBBON = 20;
inline constexpr int SPLIT_RIBBON_SECOND = 24;

// Every id above (each run by its ends), for the check that the bundle has them all.
inline constexpr int NAMED[] = {INTRO,
                                STAR_METER,
                                BAG_POP,
                                BAG_POP_RIGHT,
                                PAIN,
                                FLASH,
                                SCREEN_FADE,
                                PAIN_RIGHT,
                                FLASH_RIGHT,
                                SCREEN_FADE_RIGHT,
                                PAUSE_FLASH,
                                FADE,
                                RIBBON,
                                RIBBON + 3,
                                BUTTON_FLASH,
                                NETWORK_WAIT,
                                FRAME_WIDTH,
                                FRAME_HEIGHT,
                                SPLIT_RIBBON,
                                SPLIT_RIBBON + 3,
                                SPLIT_RIBBON_SECOND,
                                SPLIT_RIBBON_SECOND + 3};

}  // namespace quadanims

// Textures the menus pick by index.
namespace quadtextures {

// Ribbon i's four textures from RIBBON + 4 * i: its two strips, then their two highlights.
inline constexpr int RIBBON = 70;

// Every id above (each run by its ends), for the check that the bundle has them all.
inline constexpr int NAMED[] = {RIBBON, RIBBON + 15};

}  // namespace quadtextures

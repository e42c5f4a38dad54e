// The image keys of the demo's quad pictures, shared by the quad file and the pictures.
#pragma once

namespace content::demo::quadkeys {

// Image keys (the quad image table's rows).
inline constexpr int KEY_QK_LOGO = 0;
inline constexpr int KEY_MASSIVE_BUTTON = 1;
inline constexpr int KEY_MAJOR_BUTTON = 2;
inline constexpr int KEY_MINOR_BUTTON = 3;
inline constexpr int KEY_BAGS = 4;
inline constexpr int KEY_STAR = 5;
inline constexpr int KEY_CHAPTER_END = 6;      // 14 pictures
inline constexpr int KEY_TWO_PLAYER_END = 20;  // 14 pictures
inline constexpr int KEY_MODE_END = 34;        // 4 pictures
inline constexpr int KEY_LOGO = 38;
inline constexpr int KEY_ARROW = 39;
inline constexpr int KEY_ARROW_OFF = 40;
inline constexpr int KEY_UNLOCKABLE = 41;  // 20 pictures
inline constexpr int KEY_LOCKED = 61;
inline constexpr int KEY_PAIN = 62;
inline constexpr int KEY_RIBBON = 63;  // red left, red right, white left, white right
inline constexpr int KEY_MORE_GAMES = 67;
inline constexpr int KEY_LOGO_SMALL = 68;
inline constexpr int KEY_TICKER = 69;
inline constexpr int KEY_WINDOW = 70;
inline constexpr int KEY_KNOB = 71;
inline constexpr int KEY_KNOB_OFF = 72;
inline constexpr int KEY_SOUND_OFF = 73;
inline constexpr int KEY_SOUND_ON = 74;
inline constexpr int KEY_BUTTON_GLOW = 75;
inline constexpr int KEY_RED_BADGE = 76;
inline constexpr int KEY_BLUE_BADGE = 77;

// The logo's picture holds the title's view of the city (1024 x 768) with the logo below it,
// clear rows between them so that neither's edge blurs into the other.
inline constexpr int TITLE_LOGO_TOP = 784;

// Unlockable pictures standing upright (the rest lie in landscape).
inline bool portraitUnlockable(int index) {
    return index == 2 || index == 7 || index == 13;
}

}  // namespace content::demo::quadkeys

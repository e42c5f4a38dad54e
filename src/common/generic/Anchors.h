// The drawing anchors: which point of a text, image or quad its given position names. The
// bits are the engine's graphics anchors; the game's string renderers, widgets and quad file
// (which the content tool writes) all use these, so each combination has one name here.
// Plain constant data with no dependencies.
#pragma once

inline constexpr int ANCHOR_LEFT = 1;
inline constexpr int ANCHOR_HCENTER = 2;
inline constexpr int ANCHOR_RIGHT = 4;
inline constexpr int ANCHOR_TOP = 8;
inline constexpr int ANCHOR_VCENTER = 16;
inline constexpr int ANCHOR_BOTTOM = 32;
inline constexpr int ANCHOR_BASELINE = 64;

inline constexpr int ANCHOR_LEFT_TOP = ANCHOR_LEFT | ANCHOR_TOP;
inline constexpr int ANCHOR_TOP_CENTRE = ANCHOR_HCENTER | ANCHOR_TOP;
inline constexpr int ANCHOR_TOP_RIGHT = ANCHOR_RIGHT | ANCHOR_TOP;
inline constexpr int ANCHOR_CENTRE = ANCHOR_HCENTER | ANCHOR_VCENTER;
inline constexpr int ANCHOR_CENTRE_LEFT = ANCHOR_LEFT | ANCHOR_VCENTER;
inline constexpr int ANCHOR_BOTTOM_LEFT = ANCHOR_LEFT | ANCHOR_BOTTOM;
inline constexpr int ANCHOR_BASELINE_LEFT = ANCHOR_LEFT | ANCHOR_BASELINE;
inline constexpr int ANCHOR_BASELINE_CENTRE = ANCHOR_HCENTER | ANCHOR_BASELINE;

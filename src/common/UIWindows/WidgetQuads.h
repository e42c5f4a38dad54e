// The entries of the quad file ("quads.bin") the toolkit's widgets draw with: one home for
// the group, quad and animation indices, shared with the tests that probe them.
#pragma once

namespace UI::quads {

// Groups.
constexpr int BUTTON_FLASH_GROUP = 51;
constexpr int NETWORK_WAIT_GROUP = 52;
constexpr int SLIDER_GROUP = 53;
constexpr int ARROW_GROUP = 55;
constexpr int ACHIEVEMENT_BADGE_GROUP = 57;
constexpr int SCROLL_BAR_GROUP = 67;
constexpr int MAJOR_BUTTON_GROUP = 69;
constexpr int FRAME_GROUP = 71;

// Quads.
constexpr int SLIDER_KNOB = 124;
constexpr int LEFT_ARROW = 129;
constexpr int RIGHT_ARROW = 130;
constexpr int LEFT_ARROW_DISABLED = 131;
constexpr int RIGHT_ARROW_DISABLED = 132;
constexpr int SCROLL_TRACK = 133;
constexpr int SCROLL_THUMB = 134;
constexpr int MAJOR_BUTTON = 136;
constexpr int ACHIEVEMENT_ICON = 147;
constexpr int ACHIEVEMENT_GLOW = 148;

// Animations. The frame's two stretch animations are timed in pixels.
constexpr int BUTTON_FLASH_ANIM = 16;
constexpr int NETWORK_WAIT_ANIM = 17;
constexpr int FRAME_WIDTH_ANIM = 18;
constexpr int FRAME_HEIGHT_ANIM = 19;

}  // namespace UI::quads

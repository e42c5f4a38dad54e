// The store screens' layout values, read by all of them: the landscape layout of the tablet
// (the list runs across the screen, a panel's extent along it being its width). Nothing in the
// system changes them; only the landscape layout is ever used.
#pragma once

// The store's SDK client number: the results of its requests are owned by it.
inline constexpr int kStoreClient = 1;

inline bool LANDSCAPE_MODE = true;
inline int MAIN_SCREEN_WIDTH = 1024;
inline int MAIN_SCREEN_HEIGHT = 768;
// Between the 44-point navigation bar and the 49-point category bar.
inline int CONTENT_AREA_MIDDLE_HEIGHT = 675;
inline int CLOSED_PANEL_WIDTH = 184;
inline int CLOSED_PANEL_HEIGHT = 675;
inline int OPEN_PANEL_WIDTH = 440;
inline int OPEN_PANEL_HEIGHT = 675;
// A category slot of the bottom bar.
inline int BUTTON_WIDTH = 128;
inline int BUTTON_HEIGHT = 45;
// Category slots on the bar, "More" included ("MyStuff" and "New" come before them).
inline int NAV_CATS_SLOTS = 6;
inline int BUTTON_OFFSET_X = 10;
inline int PRICE_OFFSET_X = 47;
inline int IMAGE_UNSELECTED_X = 12;
inline int TITLE_SELECTED_X = 20;
inline int TITLE_SELECTED_Y = 18;
inline int DESC_SELECTED_X = 20;
inline int BUYNOW_OFFSET_Y = 360;
inline int BUYNOW_WIDTH = 120;
inline int PRICE_WIDTH = 90;
inline int INSTALLED_OFFSET_X = 140;
inline int INSTALLED_WIDTH = 160;

// The bundle's fonts: row i of the font table ("fonts.bin", which the content tool writes from
// the demo's font list) is font id i. The game names a font only through this one table, by
// what it draws; a font serving several texts keeps the one name. Plain constant data.
#pragma once

namespace fonts {

// Window texts, table rows and hints of every kind: a light face with a soft shadow.
inline constexpr int BODY = 2;
// The popup box's "tap to continue" line.
inline constexpr int HINT = 3;
// Rows of the about and language lists: the title face, outlined.
inline constexpr int LIST_ITEM = 4;
// The menu's news ticker.
inline constexpr int TICKER = 6;
// Labels over the game: pressed buttons, option names, the menu's items, the level's prompts.
inline constexpr int LABEL = 7;
// Button labels and the menu's ribbon captions.
inline constexpr int BUTTON_LABEL = 8;
// Headings in the title face with an outline: chapter and level names, slider notches.
inline constexpr int HEADING = 9;
// The story's introduction and its captions.
inline constexpr int INTRO = 10;
// The introduction's "tap to continue".
inline constexpr int INTRO_PROMPT = 11;
// The open ribbon's title, in gold.
inline constexpr int RIBBON_TITLE_OPEN = 13;
// Bold texts on panels: option values, star times, boxes of the level select.
inline constexpr int PANEL_BOLD = 14;
// Window titles and the first banner line over a level.
inline constexpr int TITLE = 16;
// Subtitles under window titles, pause titles and the second banner line, in gold.
inline constexpr int SUBTITLE = 17;
// Column headings of lists, in gold.
inline constexpr int LIST_HEADING = 19;
// An achievement's name and its description.
inline constexpr int ACHIEVEMENT_NAME = 20;
inline constexpr int ACHIEVEMENT_DESCRIPTION = 21;
// The end-of-level results: headline, level name, bags, time and best time with their labels.
inline constexpr int RESULT_HEADLINE = 28;
inline constexpr int RESULT_NAME = 29;
inline constexpr int RESULT_BAGS = 30;
inline constexpr int RESULT_TIME_LABEL = 31;
inline constexpr int RESULT_TIME = 32;
inline constexpr int RESULT_BEST = 33;
inline constexpr int RESULT_BEST_LABEL = 34;
// A two-player race's results: texts of the player and of the rival (greyed), and the verdict,
// green for a win.
inline constexpr int RACE_TEXT = 35;
inline constexpr int RACE_TEXT_RIVAL = 36;
inline constexpr int RACE_WIN = 37;
inline constexpr int RACE_VERDICT = 38;
// A two-player race's countdown.
inline constexpr int COUNTDOWN = 41;
// A timed race's clock, and its red flashes in the last ten seconds.
inline constexpr int RACE_CLOCK = 42;
inline constexpr int RACE_CLOCK_WARNING = 43;
// Spaces out the pause menu's title from its items (its line height only).
inline constexpr int PAUSE_SPACING = 40;

// Every id above, for the check that the bundle has them all.
inline constexpr int NAMED[] = {BODY,
                                HINT,
                                LIST_ITEM,
                                TICKER,
                                LABEL,
                                BUTTON_LABEL,
                                HEADING,
                                INTRO,
                                INTRO_PROMPT,
                                RIBBON_TITLE_OPEN,
                                PANEL_BOLD,
                                TITLE,
                                SUBTITLE,
                                LIST_HEADING,
                                ACHIEVEMENT_NAME,
                                ACHIEVEMENT_DESCRIPTION,
                                RESULT_HEADLINE,
                                RESULT_NAME,
                                RESULT_BAGS,
                                RESULT_TIME_LABEL,
                                RESULT_TIME,
                                RESULT_BEST,
                                RESULT_BEST_LABEL,
                                RACE_TEXT,
                                RACE_TEXT_RIVAL,
                                RACE_WIN,
                                RACE_VERDICT,
                                COUNTDOWN,
                                RACE_CLOCK,
                                RACE_CLOCK_WARNING,
                                PAUSE_SPACING};

}  // namespace fonts

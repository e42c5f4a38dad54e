// Small game-data tables for tests, described for the content writers: a level table shaped
// like the game's (tutorials, story chapters, four two-player levels last) and an achievement
// table with one achievement of every kind at the indexes the game addresses. The helpers put
// their files where the game looks for them.
#pragma once

#include "content/AchievementWriter.h"
#include "content/LevelTableWriter.h"
#include "support/GameFolders.h"

#include <cstdint>
#include <vector>

namespace testsupport {

// Levels: 0 tutorial (type 0), 1 to 3 chapters (type 1), 4 to 7 two-player levels (type 2);
// speed-run limits 180/120/90 s for level i + 1 extra seconds per index; three model sets.
content::LevelTable levelTableFixture();

// Index: kind. 0: 0 (level 1), 1: 1 (level 1, 100 s), 2: 2 (level 1, 3 bags), 3: plain (end
// of the game), 4: 3 (2 bags in all), 5: 4 (2 stars), 6: plain (every bag), 7: 5 (deaths > 2),
// 8: 6 (bad landings > 1), 9: 7, 10 to 16: 8 to 14 (distance 100), 17: 15 (sprint 4 units),
// 18: 16 (3 kills), 19: 17 (2 disarms), 20: 18 (2 falls), 21: 19 (2 kills in an attack), 22: 20
// (3 kills within 4 units), 23: 21 (2 rival kills), 24: 23 (popup box named 2215), 25: 22 (kill
// after a zip-line drop), 26: 30 (plain).
std::vector<content::AchievementEntry> achievementTableFixture();

std::vector<uint8_t> levelTableBytes();
std::vector<uint8_t> achievementTableBytes();

// Writes a file into the bundle's resource folder or the documents folder.
void writeBundleResource(GameFolders const& folders, int resourceId,
                         std::vector<uint8_t> const& bytes);
void writeDocument(GameFolders const& folders, char const* name, std::vector<uint8_t> const& bytes);
// A documents file's bytes; empty when absent.
std::vector<uint8_t> readDocument(GameFolders const& folders, char const* name);

}  // namespace testsupport

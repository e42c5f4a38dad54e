// The engine's statistic texts and leaderboard scores, as the result and leaderboard windows
// show them.
#include "game/AppEngine.h"

#include <algorithm>
#include <cstdint>

void AppEngine::drawOfStatString(midp::Graphics* g, int font, int labelId, int a, int b, int x,
                                 int y, int anchor) {
    TextManager& text = m_textManager;
    midp::StringBuffer* const buffer = text.clearStringBuffer();
    if (labelId != StringConstants::TEXT_NONE) {
        text.appendStringIdToBuffer(buffer, labelId);
        text.appendStringIdToBuffer(buffer, StringConstants::SEPARATOR_LABEL);
        buffer->append(" ");
    }
    if (a < 0 || b < 0) {
        buffer->append("-");
        text.appendStringIdToBuffer(buffer, StringConstants::SEPARATOR_PAIR);
        buffer->append("-");
    } else {
        text.appendIntToBuffer(buffer, a & 0xFF);
        text.appendStringIdToBuffer(buffer, StringConstants::SEPARATOR_PAIR);
        text.appendIntToBuffer(buffer, b & 0xFF);
    }
    text.drawString(g, buffer, font, x, y, anchor);
}

namespace {

// The level's one-star speed-run limit; 0 for a level outside the table.
int oneStarLimit(LevelData const& levels, int levelIndex) {
    Level const* const level = levels.getLevel(levelIndex);
    return level ? level->getSpeedRunRequirementMillis(1) : 0;
}

// Scores and times come from the leaderboard service: the difference saturates instead of
// wrapping.
int limitMinus(int limit, long long value) {
    long long const difference = static_cast<long long>(limit) - value;
    return static_cast<int>(std::clamp<long long>(difference, INT32_MIN, INT32_MAX));
}

}  // namespace

int AppEngine::pylonScoreToTime(int score, int levelIndex) {
    return limitMinus(oneStarLimit(m_levelData, levelIndex), score);
}

int AppEngine::timeToPylonScore(int timeMs, int levelIndex) {
    return limitMinus(oneStarLimit(m_levelData, levelIndex), timeMs);
}

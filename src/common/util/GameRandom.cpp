/*
 * Turns draws of one generator into bounded values. Each draw moves the shared sequence on, so
 * adding or dropping a call changes the results after it.
 */
#include "util/GameRandom.h"

namespace util {

int GameRandom::rand(int n) {
    return n > 0 ? m_random.nextInt(n) : 0;
}

int GameRandom::rand(int min, int max) {
    if (max <= min)
        return min;
    // Both ends can come up: 3 and 5 draw 0 to 2 and give 3 to 5.
    return min + m_random.nextInt(max - min + 1);
}

int GameRandom::randPercent() {
    return m_random.nextInt(100);
}

float GameRandom::randPercentile() {
    return static_cast<float>(m_random.nextInt(65536)) / 65536.0f;
}

float GameRandom::randFloat(float min, float max) {
    return min + (max - min) * static_cast<float>(m_random.nextInt(65536)) / 65536.0f;
}

}  // namespace util

// Helpers for tests that go through the media manager: its player list, players made from
// bundle locators, and the clean-up that closes and drops whatever a test left listed.
#pragma once

#include "microedition/media/Manager.h"
#include "microedition/media/Player.h"
#include "support/Strings.h"

#include <string>

namespace midp {
extern util::VectorSE<Player> Manager_s_players;
}

namespace testsupport {

// The manager's player for the locator (null when it makes none); the holder takes over the
// caller's count, so the list's count is the only other one.
inline midp::ReferenceCountedPointer<midp::Player> createPlayer(std::string const& locator) {
    midp::Player* player = midp::Manager::createPlayer(str(locator));
    midp::ReferenceCountedPointer<midp::Player> held(player);
    midp::DECREF(player);
    return held;
}

inline void closeListedPlayers() {
    for (midp::Player* player : midp::Manager_s_players)
        player->close();
    midp::Manager::update();
}

}  // namespace testsupport

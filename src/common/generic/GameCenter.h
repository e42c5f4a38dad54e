// The game-service player account: the engine signs the local player in at start-up and
// sends nothing else (no scores, no achievements).
#pragma once

class GameCenter {
public:
    GameCenter() = default;
    ~GameCenter() = default;

    // True when the platform's player service exists on a system version of at least 4.1.
    static bool isGameCenterAPIAvailable();
    // Asks the platform to sign the player in; the answer is read and not used.
    void authenticateLocalPlayer();
};

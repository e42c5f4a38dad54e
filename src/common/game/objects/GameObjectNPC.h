// The base of the computer-driven runners (police officers, rivals), as far as the player's
// runner meets them: a runner that a player can strike from the ground. The officers' and
// rivals' own behaviour comes with them.
#pragma once

#include "game/world/GameObjectRunner.h"

class GameObjectNPC : public GameObjectRunner {
public:
    using GameObjectRunner::GameObjectRunner;

    // The player, getting up from prone, strikes this runner behind it.
    virtual void meleedFromPlayerJumpingFromProne() {}
};

// The touch side every overlay of a play screen shares (the pause menu, the sound settings,
// the help text, the two-player results and the yes/no questions): each is handed the screen
// and the screen's pointer, where the touch went down, its last registered point and its id,
// and reads of it what it needs. The screen's state table says which overlay a state shows
// and what its release's answer means.
#pragma once

#include "game/ui/GameScreenPointer.h"

class GameScreen;

class GameScreenOverlay {
public:
    // A touch went down at the pointer's press point.
    virtual void press(GameScreen& screen, GameScreenPointer const& pointer) = 0;
    // The touch moved to (x, y), in the screen's local frame.
    virtual void drag(GameScreen& screen, GameScreenPointer const& pointer, int x, int y) = 0;
    // The touch lifted: the overlay's answer in its own terms, 0 for none.
    virtual int release(GameScreen& screen, GameScreenPointer const& pointer) = 0;

protected:
    ~GameScreenOverlay() = default;
};

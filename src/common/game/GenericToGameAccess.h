// Questions the platform layer asks about the running game.
#pragma once

// True while a two-player race is on screen: the engine runs its game scene with the level
// data in one of the two multiplayer modes.
bool isMultiplayerGameRunning();

// Questions the platform layer asks about the running game. Placeholder until the
// application engine lands: no two-player race is ever running.
#pragma once

// True while a two-player race is on screen.
bool isMultiplayerGameRunning();

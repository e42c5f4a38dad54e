#include "game/GenericToGameAccess.h"

bool isMultiplayerGameRunning() {
    return false;
}

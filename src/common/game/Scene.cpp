/*
 * Gives scenes their runtime class object, a new one per call.
 */
#include "game/Scene.h"

midp::Class* Scene::getClass() const {
    return new SceneClass();
}

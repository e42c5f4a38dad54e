/*
 * Keeps the state a level's objects ask their host for, and the tallies of what they report, in a
 * fixed array of two screen records. Per-screen calls reach a record through screen(), which gives
 * null for an index outside the array, so a bad index reads a default and writes nothing. Player
 * calls go by the played count instead, so that count must be set before a second player is added.
 */
#include "support/RecordingHost.h"

#include "game/LevelData.h"
#include "game/SceneGame.h"
#include "game/objects/GameObjectCheckpoint.h"
#include "game/objects/GameObjectPlayer.h"
#include "game/world/SyloMap.h"
#include "microedition/m3g/World.h"

#include <algorithm>

namespace testsupport {

RecordingHost::RecordingHost() = default;

RecordingHost::~RecordingHost() = default;

void RecordingHost::setM3GWorld(m3g::World* world) {
    m_world = world;
}

m3g::World* RecordingHost::getM3GWorld() const {
    return m_world;
}

void RecordingHost::setNumGameScreens(int count) {
    // 0 becomes 1 and 5 becomes 2. Lowering the count leaves the second record as it is: its
    // player stays referenced but getPlayerObject(1) answers null until the count is raised again.
    m_screenCount = std::clamp(count, 1, MAX_SCREENS);
}

bool RecordingHost::isIntroCamera() const {
    return m_state == SceneGame::STATE_INTRO_CAMERA;
}

bool RecordingHost::isRaceStart() const {
    return m_state == SceneGame::STATE_RACE_START;
}

bool RecordingHost::isPlaying() const {
    return m_state == SceneGame::STATE_PLAYING;
}

// Screens are addressed as the scene addresses them: any of the two, whether or not it is
// played; players only on the screens played.
RecordingHost::Screen* RecordingHost::screen(int i) {
    return i >= 0 && i < MAX_SCREENS ? &m_screens[i] : nullptr;
}

RecordingHost::Screen const* RecordingHost::screen(int i) const {
    return i >= 0 && i < MAX_SCREENS ? &m_screens[i] : nullptr;
}

void RecordingHost::addPlayerObject(GameObject* player) {
    for (int i = 0; i < m_screenCount; ++i) {
        // The first empty played screen takes the player; when all are taken, the call changes
        // nothing.
        if (!m_screens[i].player) {
            m_screens[i].player = player;
            return;
        }
    }
}

void RecordingHost::removePlayerObject(GameObject* player) {
    // Goes over the whole array, not just the played screens, so a player left on a screen that is
    // no longer played is let go too.
    for (Screen& s : m_screens) {
        if (s.player.get() == player)
            s.player = nullptr;
    }
}

void RecordingHost::releasePlayerObjects() {
    for (Screen& s : m_screens)
        s.player = nullptr;
}

GameObject* RecordingHost::getPlayerObject(int i) const {
    return i >= 0 && i < m_screenCount ? m_screens[i].player.get() : nullptr;
}

int RecordingHost::getScreenForPlayer(GameObject const* player) const {
    for (int i = 0; i < m_screenCount; ++i) {
        // Empty screens hold null, so without the check on player a null argument would match the
        // first of them.
        if (player && m_screens[i].player.get() == player)
            return i;
    }
    return -1;
}

int RecordingHost::getGameScreenState(int i) const {
    Screen const* s = screen(i);
    return s ? s->state : 0;
}

void RecordingHost::setGameScreenState(int i, int state) {
    if (Screen* s = screen(i))
        s->state = state;
}

void RecordingHost::playerHurt(GameObject* player, bool /*flag*/) {
    for (int i = 0; i < m_screenCount; ++i) {
        // There is no early exit, so a player held by both screens is counted on both.
        if (player && m_screens[i].player.get() == player)
            ++m_screens[i].hurts;
    }
}

int RecordingHost::getPlayerHurtCount(int i) const {
    Screen const* s = screen(i);
    return s ? s->hurts : 0;
}

void RecordingHost::setGameCamera(int i, GameCamera* camera) {
    // Stored as a plain pointer, unlike the player, so the camera must outlive its use through
    // this host.
    if (Screen* s = screen(i))
        s->camera = camera;
}

GameCamera* RecordingHost::getGameCamera(int i) const {
    Screen const* s = screen(i);
    return s ? s->camera : nullptr;
}

GameObject* RecordingHost::getCheckpoint(int i) const {
    Screen const* s = screen(i);
    return s ? s->checkpoint.get() : nullptr;
}

int RecordingHost::getCheckpointFacing(int i) const {
    Screen const* s = screen(i);
    return s ? s->checkpoint.getFacing() : 1;
}

void RecordingHost::setCheckpoint(int i, GameObject* checkpoint, int facing) {
    if (Screen* s = screen(i))
        s->checkpoint.set(checkpoint, facing, nullptr, nullptr, false);
}

void RecordingHost::setCheckpointObject(int i, GameObjectCheckpoint* checkpoint) {
    Screen* s = screen(i);
    SyloMap* map = checkpoint ? checkpoint->getMap() : nullptr;
    LevelData const* levels = map ? map->getServices().levels : nullptr;
    // A null checkpoint leaves map and levels null too and still reaches set(), with multiplayer
    // false. The chime count rises only when set() returns true.
    if (s && s->checkpoint.set(checkpoint, s->player, map, levels && levels->isMultiplayerMode()))
        ++m_chimes;
}

void RecordingHost::incNumCollectablesCollected(int i) {
    Screen* s = screen(i);
    if (!s)
        return;
    // The screen's tally rises first and does not depend on whether fromObject finds a player to
    // tell.
    ++s->bags;
    if (GameObjectPlayer* player = GameObjectPlayer::fromObject(s->player))
        player->incNumCollectablesCollected();
}

int RecordingHost::getNumCollectablesCollected(int i) const {
    Screen const* s = screen(i);
    return s ? s->bags : 0;
}

int RecordingHost::getEffectScope(int i) const {
    // Every index but 1 gets the first scope: 0 and -1 both give 16, 1 gives 32.
    return EFFECT_SCOPES[i == 1 ? 1 : 0];
}

bool RecordingHost::getScreenLocalPosition(int /*screen*/, MathVector const& /*p*/, int& /*x*/,
                                           int& /*y*/) const {
    // Always fails and leaves x and y unwritten, so callers must not read them.
    return false;
}

}  // namespace testsupport

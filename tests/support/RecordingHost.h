// The game scene as the world's tests stand in for it: a level map handed this host gives its
// objects a world group, the state, tilt and clocks the test sets, one recorded play screen per
// player (its state, hurts, camera, checkpoint and bags), and records what the objects report
// (level completions, combat starts, popup boxes, cutscenes). Checkpoints tell the level what a
// real play screen tells it.
#pragma once

#include "game/world/LevelHost.h"
#include "game/world/ScreenCheckpoint.h"
#include "microedition/ReferenceCounted.h"

#include <vector>

namespace testsupport {

class RecordingHost : public LevelHost {
public:
    static constexpr int MAX_SCREENS = 2;
    // The effect scopes of the two play screens.
    static constexpr int EFFECT_SCOPES[MAX_SCREENS] = {16, 32};

    RecordingHost();
    ~RecordingHost() override;
    RecordingHost(RecordingHost const&) = delete;
    RecordingHost& operator=(RecordingHost const&) = delete;

    // What the test sets.
    void setM3GWorld(m3g::World* world);
    // One screen or two (clamped to that range).
    void setNumGameScreens(int count);
    // The game scene's state, in SceneGame's numbers.
    void setState(int state) { m_state = state; }
    void setTilt(float tilt, float velocity) {
        m_tilt = tilt;
        m_tiltVelocity = velocity;
    }
    void setRaceTime(int ms) { m_raceTime = ms; }
    void setGameTimeFactor(float factor) { m_gameTimeFactor = factor; }
    void setTutorialBoxes(bool on) { m_tutorialBoxes = on; }
    void setSoundSequencer(SoundSequencer* sequencer) { m_sequencer = sequencer; }
    void setGameCamera(int screen, GameCamera* camera);
    // Any object as the screen's respawn point, as the play screen takes it (nothing is told
    // without a map).
    void setCheckpoint(int screen, GameObject* checkpoint, int facing);
    // Lets go of every player; the level's map must outlive its players.
    void releasePlayerObjects();

    // What the objects reported.
    int getLevelCompletions() const { return m_completions; }
    int getCombatStarts() const { return m_combatStarts; }
    std::vector<int> const& getPopupBoxes() const { return m_popupBoxes; }
    std::vector<int> const& getCutscenes() const { return m_cutscenes; }
    int getPlayerHurtCount(int screen) const;
    int getNumCollectablesCollected(int screen) const;
    // Checkpoints reached with their chime.
    int getCheckpointChimes() const { return m_chimes; }

    // LevelHost
    m3g::World* getM3GWorld() const override;
    SoundSequencer* getSoundSequencer() const override { return m_sequencer; }
    bool getTutorialBoxes() const override { return m_tutorialBoxes; }
    bool isIntroCamera() const override;
    bool isRaceStart() const override;
    bool isPlaying() const override;
    int getRaceTime() const override { return m_raceTime; }
    float getTilt() const override { return m_tilt; }
    float getTiltVelocity() const override { return m_tiltVelocity; }
    float getGameTimeFactor() const override { return m_gameTimeFactor; }
    void startCombatTime() override { ++m_combatStarts; }
    void completeLevel() override { ++m_completions; }
    void triggerPopupBox(int stringId) override { m_popupBoxes.push_back(stringId); }
    void playCutscene(int id) override { m_cutscenes.push_back(id); }
    int numGameScreens() const override { return m_screenCount; }
    void addPlayerObject(GameObject* player) override;
    void removePlayerObject(GameObject* player) override;
    GameObject* getPlayerObject(int screen) const override;
    int getScreenForPlayer(GameObject const* player) const override;
    int getGameScreenState(int screen) const override;
    void setGameScreenState(int screen, int state) override;
    void playerHurt(GameObject* player, bool flag) override;
    GameCamera* getGameCamera(int screen) const override;
    GameObject* getCheckpoint(int screen) const override;
    int getCheckpointFacing(int screen) const override;
    void setCheckpointObject(int screen, GameObjectCheckpoint* checkpoint) override;
    void incNumCollectablesCollected(int screen) override;
    int getEffectScope(int screen) const override;
    bool getScreenLocalPosition(int screen, MathVector const& p, int& x, int& y) const override;

private:
    struct Screen {
        midp::ReferenceCountedPointer<GameObject> player;
        int state = 0;
        int hurts = 0;
        GameCamera* camera = nullptr;
        ScreenCheckpoint checkpoint;
        int bags = 0;
    };
    // Null outside the screens that exist.
    Screen* screen(int i);
    Screen const* screen(int i) const;

    midp::ReferenceCountedPointer<m3g::World> m_world;
    Screen m_screens[MAX_SCREENS];
    int m_screenCount = 1;
    int m_state = 0;
    float m_tilt = 0.0f;
    float m_tiltVelocity = 0.0f;
    int m_raceTime = 0;
    float m_gameTimeFactor = 1.0f;
    bool m_tutorialBoxes = false;
    SoundSequencer* m_sequencer = nullptr;
    int m_completions = 0;
    int m_combatStarts = 0;
    int m_chimes = 0;
    std::vector<int> m_popupBoxes;
    std::vector<int> m_cutscenes;
};

}  // namespace testsupport

// Walks a level's intended route (the "route" of a demo level description) through the loaded
// level map with the runner's own numbers: the standing shape swept through the level by the
// map's physical move under gravity, the running speed law, the jump, long-jump, boosted,
// wall-run, wall-climb, swing and zip-line velocities, the clamber and hang heights, the safe
// landing speed and the death fall. It shows that a runner able to do these moves can reach
// the finish: every gap, ledge and wall along the route is within the moves' reach, and the
// route never enters a fall box.
#pragma once

#include "content/LevelMapWriter.h"
#include "game/world/MathVector.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

class GameObject;
class SyloMap;

namespace testsupport {

class LevelRoute {
public:
    // The map holds the loaded level; the description gives its finishes and checkpoints.
    LevelRoute(SyloMap& map, content::LevelMap const& level);

    // Walks the steps from the level's first player start; false with the reason (naming the
    // step) at the first step the runner cannot make.
    bool walk(nlohmann::json const& steps);

    std::string const& failure() const { return m_failure; }
    MathVector const& position() const { return m_position; }
    // What the walk went through, to check that a route meets the moves it should.
    std::vector<std::string> const& moves() const { return m_moves; }
    int checkpointsPassed() const { return m_checkpoints; }
    bool finished() const { return m_finished; }
    float painSeconds() const { return m_painSeconds; }

private:
    enum class Flight { Landed, Wall, Bar, Failed };

    bool step(nlohmann::json const& s);
    bool run(double to, bool painAllowed);
    bool jump(std::string const& kind, nlohmann::json const& s);
    bool clamber(double height);
    bool wallRun(bool thenJump, nlohmann::json const& s);
    bool wallClimbJump(nlohmann::json const& s);
    bool hang();
    bool zipLine(nlohmann::json const& s);
    bool swing(nlohmann::json const& s);
    bool slide();
    // Flies from the position with the velocity under gravity (or straight, without) until it
    // lands, meets a wall, touches a swing bar or fails.
    Flight fly(MathVector velocity, bool gravity, float maxSeconds);
    // Lands the flight as the step expects; a hard landing needs a roll.
    bool landed(Flight flight, nlohmann::json const& s);
    // The solid met probing up from p over [from, to] above it: bottom and top heights above
    // p.y; false when nothing is met.
    bool probeUp(MathVector const& p, float from, float to, float& bottom, float& top);
    // The height of the ground below p within depth; false when there is none.
    bool groundBelow(MathVector const& p, float depth, float& ground);
    bool bodyFits(MathVector const& p);
    void checkBoxes();
    bool fail(std::string reason);

    SyloMap& m_map;
    content::LevelMap const& m_level;
    MathVector m_position;
    int m_facing = 1;
    float m_speed = 0;
    float m_slowRunTime = 0;
    // How the last flight ended: its vertical speed at the contact, its speed before.
    float m_contactUpVelocity = 0;
    float m_contactSpeed = 0;
    float m_contactPreviousY = 0;
    MathVector m_barPosition;
    GameObject* m_bar = nullptr;  // the swing bar the last flight touched
    GameObject* m_launchedFrom = nullptr;
    std::string m_failure;
    std::string m_stepName;
    std::vector<std::string> m_moves;
    int m_checkpoints = 0;
    std::vector<bool> m_checkpointSeen;
    bool m_finished = false;
    bool m_inFallBox = false;
    float m_painSeconds = 0;
};

}  // namespace testsupport

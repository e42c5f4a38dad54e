/*
 * Plays a scripted list of moves through a loaded map with a simplified runner and tells whether
 * each can be made. walk hands each step to the move it names; moves through the air go through
 * fly, which stops at the first contact, and landed, which compares that contact with what the
 * step asked for. Position, speed and facing carry over from step to step, and so does the last
 * contact: a wall climb, a hang or a swing reads what the flight before it left behind. The first
 * failure ends the route and leaves its reason in m_failure.
 */
#include "support/LevelRoute.h"

#include "game/world/CollShape.h"
#include "game/world/GameObjectZipLine.h"
#include "game/world/SyloMap.h"

#include <algorithm>
#include <cmath>

namespace testsupport {
namespace {

using nlohmann::json;

// One frame of the game.
constexpr float FRAME = 0.034f;
// Applied once per frame, it takes 0.3332 off the upward speed, so a jump that starts at 5 rises
// for 15 frames, about half a second.
constexpr float GRAVITY = -9.8f;
// The runner's speeds (units per second).
constexpr float RUN_START = 5, JOG = 7, SPRINT = 10, RUN_ACCELERATION = 3;
constexpr float JUMP_UP = 5, LONG_JUMP_FORWARD = 12, LONG_JUMP_UP = 7, BOOSTED_UP = 8.15f,
                BOOSTED_MIN_SPEED = 5.5f;
// Both are downward speeds. Falling from rest, the runner is past the first after 25 frames
// (-8.33) and then needs a roll; after 55 frames it is past the second and the flight fails.
constexpr float SAFE_LANDING = -8, DEATH_FALL = -18;
constexpr float WALL_RUN_UP = 1.5f, WALL_RUN_SECONDS = 1.0f;
// The climb is a height, taken in steps of 0.25, which makes 14 of them; the jump back is a speed.
constexpr float WALL_CLIMB = 3.5f, WALL_JUMP_BACK = 7;
constexpr float SWING_FORWARD = 7.5f, HANDS = 1.6f;
constexpr float ZIP_LINE_HANDS = 1.59f;
constexpr float CLAMBER_EXIT = 5, SLIDE_EXIT = 10;
// The standing shape: a fifth of its half-width decides corner landings.
constexpr float HALF_WIDTH = 0.5f, HEIGHT = 1.8f, REACH = 0.51f;
// Probes start this far above the feet, so that the ground they stand on is not met.
constexpr float PROBE_LIFT = 0.05f;
constexpr int SWING_BAR_TYPE = 18;
// Objects of this type are cast to GameObjectZipLine with no further check.
constexpr int ZIP_LINE_TYPE = 17;

// The standing shape at a position, for the map's box tests.
class RouteBody : public GameObject {
public:
    RouteBody(SyloMap* map, MathVector const& p) : GameObject(map, 2, p) {
        // The box starts at 0 and goes up, so the position is the middle of the feet.
        m_shape = new CollOctahedron(-HALF_WIDTH, 0, -HALF_WIDTH, HALF_WIDTH, HEIGHT, HALF_WIDTH);
    }
};

// Clamps to the target instead of stepping past it, so a speed settles on exactly the target
// value; run relies on that when it compares the speed with JOG for equality.
float approach(float value, float target, float step) {
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

}  // namespace

// Only the first player start counts, and the whole route is played in the plane z = 0. A level
// without a start leaves the position and facing at their defaults.
LevelRoute::LevelRoute(SyloMap& map, content::LevelMap const& level)
    : m_map(map), m_level(level), m_checkpointSeen(level.checkpoints.size(), false) {
    if (!level.playerStarts.empty()) {
        content::LevelPlayerStart const& start = level.playerStarts.front();
        m_position.set(float(start.x), float(start.y), 0);
        m_facing = start.facing;
    }
}

// Returns false so that a move can report and leave in one statement. A later call replaces the
// reason, so code that passes on a failed flight must not call it again.
bool LevelRoute::fail(std::string reason) {
    m_failure = m_stepName + ": " + reason + " (at " + std::to_string(m_position.x) + ", " +
                std::to_string(m_position.y) + ")";
    return false;
}

// Stops at the first step that fails; the step's own text goes into the message. An empty list
// succeeds, and reaching the end does not require that a finish was touched.
bool LevelRoute::walk(json const& steps) {
    if (!steps.is_array())
        return fail("the route is no list of steps");
    for (size_t i = 0; i < steps.size(); ++i) {
        m_stepName = "step " + std::to_string(i) + " " + steps[i].dump();
        if (!step(steps[i]))
            return false;
    }
    return true;
}

// Picks the move by the key the step contains; further keys such as "pain", "roll" and "into" are
// read as conditions on that move.
bool LevelRoute::step(json const& s) {
    if (!s.is_object())
        return fail("a step is an object");
    if (s.contains("run")) {
        m_moves.push_back("run");
        return run(s["run"].get<double>(), s.value("pain", false));
    }
    if (s.contains("jump"))
        return jump(s["jump"].get<std::string>(), s);
    if (s.contains("drop")) {
        // Off the edge first: the flight starts once no ground holds the runner.
        float ground = 0;
        // Ground counts while it lies within 0.1 below the feet. The minimum speed of 1 lets a
        // standing runner leave the edge too, and 100 frames at that speed cover 3.4 units.
        for (int i = 0;
             i < 100 && groundBelow(MathVector(m_position.x, m_position.y + 0.1f, 0), 0.2f, ground);
             ++i)
            m_position.x += std::max(m_speed, 1.0f) * FRAME * m_facing;
        m_moves.push_back("drop");
        return landed(fly(MathVector(m_speed * m_facing, 0, 0), true, 5), s);
    }
    if (s.contains("clamber"))
        return clamber(s["clamber"].get<float>());
    if (s.contains("wallRun"))
        return wallRun(s.value("jump", false), s);
    if (s.contains("wallClimbJump"))
        return wallClimbJump(s);
    if (s.contains("hang"))
        return hang();
    if (s.contains("zipLine"))
        return zipLine(s);
    if (s.contains("swing"))
        return swing(s);
    if (s.contains("slide"))
        return slide();
    if (s.contains("turn")) {
        m_facing = -m_facing;
        m_speed = 0;
        return true;
    }
    if (s.contains("stop")) {
        m_speed = 0;
        return true;
    }
    return fail("unknown move");
}

bool LevelRoute::run(double to, bool painAllowed) {
    // Multiplying by the facing makes distances ahead positive: from x 20 to 10 with facing -1
    // gives 10, with facing 1 it gives -10 and fails.
    if ((to - m_position.x) * m_facing < 0)
        return fail("runs against its facing");
    // The position is a float and the goal a double, so they may never be exactly equal; the small
    // margin ends the loop.
    while ((to - m_position.x) * m_facing > 1e-4) {
        // The running speed law: from 5 up to the jog, a moment at the jog, then the sprint;
        // faster than the sprint it eases back to it.
        m_speed = std::max(m_speed, RUN_START);
        float target = SPRINT;
        if (m_speed < JOG) {
            target = JOG;
        } else if (m_speed == JOG) {
            m_slowRunTime += FRAME;
            target = m_slowRunTime >= 0.5f ? SPRINT : JOG;
        }
        m_speed = approach(m_speed, target, RUN_ACCELERATION * FRAME);
        // The last frame is cut short so that the runner stops at the goal and not beyond it.
        float const dx =
            std::min(m_speed * FRAME, static_cast<float>(std::abs(to - m_position.x))) * m_facing;
        MathVector next(m_position.x + dx, m_position.y, 0);
        // The probe starts 0.6 above the feet, so rising ground is met as well as falling ground.
        float ground = 0;
        // Ground up to 2 below is a step down; deeper is an edge to jump or drop from.
        if (!groundBelow(MathVector(next.x, next.y + 0.6f, 0), 2.6f, ground))
            return fail("runs off an edge before " + std::to_string(to));
        if (ground < next.y - 0.25f) {
            // A step down: a short fall at the running speed.
            MathVector const from = m_position;
            float const speed = m_speed;
            if (fly(MathVector(m_speed * m_facing, 0, 0), true, 2) != Flight::Landed)
                return fail("runs off a step into something");
            // The fall may carry the runner past the goal, which then ends the loop; up to 3 units
            // beyond it are accepted.
            if ((m_position.x - from.x) * m_facing > std::abs(to - from.x) + 3)
                return fail("falls past " + std::to_string(to));
            // fly replaced the speed with what was left at the landing; a step down should not
            // slow the run.
            m_speed = speed;
            continue;
        }
        next.y = ground;
        // Tested before the move is taken, so a failure reports the last place where the runner
        // still fitted.
        if (!bodyFits(next))
            return fail("runs into something");
        m_position = next;
        // Noted once per route, however many beams are crossed, while each run step adds its own
        // entry.
        if (m_map.intersects(m_position, SyloMap::ATTRIBUTE_BALANCE_BEAM) &&
            std::find(m_moves.begin(), m_moves.end(), "balance") == m_moves.end())
            m_moves.push_back("balance");
        // checkBoxes only ever adds to the pain time, so a rise during this frame shows that the
        // runner is in a pain box now.
        float const pain = m_painSeconds;
        checkBoxes();
        if (m_inFallBox)
            return fail("runs into a fall box");
        if (m_painSeconds > pain && !painAllowed)
            return fail("runs through a pain box");
    }
    return true;
}

bool LevelRoute::jump(std::string const& kind, json const& s) {
    // The zone is tested at the feet and binds both ways: a long jump needs it and a normal jump
    // is refused in it.
    bool const inZone = m_map.intersects(m_position, SyloMap::ATTRIBUTE_LONG_JUMP);
    MathVector velocity(m_speed * m_facing, JUMP_UP, 0);
    if (kind == "long") {
        if (!inZone)
            return fail("a long jump starts outside a long-jump zone");
        velocity.set(LONG_JUMP_FORWARD * m_facing, LONG_JUMP_UP, 0);
        m_moves.push_back("longJump");
    } else if (kind == "boosted") {
        // Only the end of a clamber or hang with the up gesture held jumps boosted.
        std::string const last = m_moves.empty() ? "" : m_moves.back();
        // A hang leaves "climb" as its last entry. A run in between adds its own entry and so
        // rules the boost out.
        if (last != "halfClamber" && last != "fullClamber" && last != "climb")
            return fail("a boosted jump follows a clamber or a hang at once");
        // A clamber or hang leaves a speed of 5, so a boosted jump straight after it sets off at
        // 5.5.
        velocity.set(std::max(m_speed, BOOSTED_MIN_SPEED) * m_facing, BOOSTED_UP, 0);
        m_moves.push_back("boostedJump");
    } else if (kind == "normal") {
        if (inZone)
            return fail("a jump inside a long-jump zone is a long jump");
        m_moves.push_back("jump");
    } else {
        return fail("no jump " + kind);
    }
    return landed(fly(velocity, true, 5), s);
}

// Moves the runner frame by frame and returns at the first event, tested in this order: fall box,
// swing bar, ground, wall, deadly speed. The position stays where the event happened, and a Failed
// result has its reason already set. Running out of time counts as a failure too.
LevelRoute::Flight LevelRoute::fly(MathVector velocity, bool gravity, float maxSeconds) {
    midp::ReferenceCountedPointer<CollShape> body(
        new CollOctahedron(-HALF_WIDTH, 0, -HALF_WIDTH, HALF_WIDTH, HEIGHT, HALF_WIDTH));
    body->setBounce(0);
    for (float time = 0; time < maxSeconds; time += FRAME) {
        if (gravity)
            velocity.y += GRAVITY * FRAME;
        // The collision can change the velocity, so the impact is judged by the values from before
        // the move.
        MathVector const before = velocity;
        float const previousY = m_position.y;
        CollShape* hit = nullptr;
        MathVector normal;
        int const flags = m_map.moveObjectPhysics(m_position, velocity, FRAME, body, &hit, normal);
        checkBoxes();
        if (m_inFallBox) {
            fail("falls into a fall box");
            return Flight::Failed;
        }
        // The bar test below needs the shape where the runner is now.
        body->setPosition(m_position);
        for (int i = 0; i < m_map.getNumPlayerCheckObjects(); ++i) {
            GameObject* bar = m_map.getPlayerCheckObject(i);
            // The bar just launched from is not grabbed again on the way off it.
            if (bar->getType() != SWING_BAR_TYPE || bar == m_launchedFrom)
                continue;
            bar->validateCollShape();
            if (CollShape::testIntersection(body, bar->getShape())) {
                // swing hangs the runner from this position and passes over this bar while it
                // launches.
                m_barPosition = bar->getPosition();
                m_bar = bar;
                return Flight::Bar;
            }
        }
        // What the next move has to go by: landed decides on a roll from the upward velocity, and
        // a wall climb or a hang checks whether the runner was rising or falling at the wall.
        m_contactUpVelocity = before.y;
        m_contactSpeed = std::abs(before.x);
        m_contactPreviousY = previousY;
        // A bevelled corner slides off an edge; a landing has ground under the runner.
        float ground = 0;
        bool const onGround =
            (flags & CollShape::CONTACT_POS_Y) ||
            ((flags & CollShape::CONTACT_SLOPES) &&
             groundBelow(MathVector(m_position.x, m_position.y + 0.1f, 0), 0.3f, ground));
        // A runner still on the way up does not land. Ground is tested before walls, so touching
        // both at once counts as a landing.
        if (onGround && before.y <= 0) {
            m_speed = std::abs(velocity.x);
            return Flight::Landed;
        }
        if (flags & (CollShape::CONTACT_POS_X | CollShape::CONTACT_NEG_X))
            return Flight::Wall;
        if (velocity.y <= DEATH_FALL) {
            fail("falls to its death");
            return Flight::Failed;
        }
    }
    fail("never lands");
    return Flight::Failed;
}

// Without an "into" key the flight must end on the ground. Reaching a wall or bar returns early,
// before the roll check and with the jog timer left as it is.
bool LevelRoute::landed(Flight flight, json const& s) {
    if (flight == Flight::Failed)
        return false;
    std::string const into = s.value("into", "ground");
    if (into == "wall")
        return flight == Flight::Wall || fail("does not reach the wall");
    if (into == "bar")
        return flight == Flight::Bar || fail("does not reach the swing bar");
    if (flight != Flight::Landed)
        return fail(flight == Flight::Wall ? "meets a wall instead of landing"
                                           : "touches a swing bar instead of landing");
    bool const roll = s.value("roll", false);
    // Contact at -8.33 fails unless the step allows a roll, which brings the speed to at least 8.
    // On a softer landing the roll flag has no effect and no roll is noted.
    if (m_contactUpVelocity < SAFE_LANDING) {
        if (!roll)
            return fail("lands hard at " + std::to_string(m_contactUpVelocity) + " without a roll");
        m_moves.push_back("roll");
        m_speed = std::max(8.0f, m_speed);
    }
    m_slowRunTime = 0;
    return true;
}

// Looks up a vertical line for solid matter and gives its lower and upper end as heights above p,
// not as world heights. With the line from 0.05 to 1.8, a tMax of 0.4 means a top at 0.75.
bool LevelRoute::probeUp(MathVector const& p, float from, float to, float& bottom, float& top) {
    MathLine const line(p.x, p.y + from, 0, 0, to - from, 0);
    float tMin = 0;
    float tMax = 1;
    if (!m_map.intersects(line, SyloMap::ATTRIBUTE_SOLID, tMin, tMax))
        return false;
    bottom = from + tMin * (to - from);
    top = from + tMax * (to - from);
    return true;
}

bool LevelRoute::groundBelow(MathVector const& p, float depth, float& ground) {
    float t = 0;
    if (!m_map.calculateCollision(MathLine(p.x, p.y, 0, 0, -depth, 0), t,
                                  SyloMap::ATTRIBUTE_SOLID) ||
        t > 1)
        return false;
    ground = p.y - t * depth;
    return true;
}

bool LevelRoute::bodyFits(MathVector const& p) {
    midp::ReferenceCountedPointer<CollShape> body(
        new CollOctahedron(-HALF_WIDTH, 0, -HALF_WIDTH, HALF_WIDTH, HEIGHT, HALF_WIDTH));
    // Raised a little so that the ground the runner stands on does not count as something in the
    // way.
    body->setPosition(MathVector(p.x, p.y + 0.02f, p.z));
    return !m_map.intersects(body, SyloMap::ATTRIBUTE_SOLID);
}

bool LevelRoute::clamber(double height) {
    // Up to the ledge first: the runner runs on until it meets it.
    float bottom = 0;
    float top = 0;
    for (float step = 0.02f; step > 0.0001f;) {
        // The probe lies 0.01 beyond the body's side, so it can meet a face that the body does not
        // overlap yet.
        MathVector const reach(m_position.x + REACH * m_facing, m_position.y, 0);
        if (probeUp(reach, PROBE_LIFT, HEIGHT, bottom, top))
            break;
        MathVector const next(m_position.x + step * m_facing, m_position.y, 0);
        if (bodyFits(next) && std::abs(next.x - m_position.x) < 10)
            m_position = next;
        else
            step *= 0.5f;  // flush against the face, as the physics step leaves it
    }
    MathVector const reach(m_position.x + REACH * m_facing, m_position.y, 0);
    if (!probeUp(reach, PROBE_LIFT, HEIGHT, bottom, top))
        return fail("nothing to clamber onto");
    // The height is counted from the feet: a ledge at y 3 is 1 high for a runner standing at y 2.
    if (std::abs(top - float(height)) > 0.01f)
        return fail("the ledge is " + std::to_string(top) + " high, not " + std::to_string(height));
    m_moves.push_back(height < 0.75 ? "halfClamber" : "fullClamber");
    // This sets the body 1.01 ahead, with its trailing side just where the probe met the ledge.
    MathVector const onTop(m_position.x + (REACH + HALF_WIDTH) * m_facing, m_position.y + top, 0);
    if (!bodyFits(onTop))
        return fail("no room on the ledge");
    m_position = onTop;
    m_speed = CLAMBER_EXIT;
    m_slowRunTime = 0;
    return true;
}

bool LevelRoute::wallRun(bool thenJump, json const& s) {
    // Feet or middle is enough, so the run goes on while either of them is still over the surface.
    auto onSurface = [&] {
        MathVector const middle(m_position.x, m_position.y + HEIGHT * 0.5f, 0);
        return m_map.intersects(m_position, SyloMap::ATTRIBUTE_WALL_RUN) ||
               m_map.intersects(middle, SyloMap::ATTRIBUTE_WALL_RUN);
    };
    if (!onSurface())
        return fail("no wall-run surface here");
    m_moves.push_back("wallRun");
    MathVector velocity(m_speed * m_facing, WALL_RUN_UP, 0);
    midp::ReferenceCountedPointer<CollShape> body(
        new CollOctahedron(-HALF_WIDTH, 0, -HALF_WIDTH, HALF_WIDTH, HEIGHT, HALF_WIDTH));
    body->setBounce(0);
    // No gravity is added here: the runner keeps its speed and rises at 1.5 until a second has
    // passed or the surface ends, whichever comes first.
    for (float time = 0; time < WALL_RUN_SECONDS && onSurface(); time += FRAME) {
        CollShape* hit = nullptr;
        MathVector normal;
        // Touching anything solid on the way returns contact flags and ends the route.
        if (m_map.moveObjectPhysics(m_position, velocity, FRAME, body, &hit, normal))
            return fail("the wall run meets the level");
        checkBoxes();
    }
    if (thenJump)
        velocity.y = JUMP_UP;
    return landed(fly(velocity, true, 5), s);
}

// Follows a flight that ended at a wall, since the contact it checks is the one that flight
// stored.
bool LevelRoute::wallClimbJump(json const& s) {
    if (m_contactUpVelocity <= 0 || m_contactSpeed <= 5)
        return fail("a wall climb needs a rising runner faster than 5");
    m_moves.push_back("wallClimb");
    for (float climbed = 0; climbed < WALL_CLIMB; climbed += 0.25f) {
        MathVector const reach(m_position.x + REACH * m_facing, m_position.y, 0);
        float bottom = 0;
        float top = 0;
        // At each quarter unit the face ahead must offer at least 1 unit of solid within the
        // body's height.
        if (!probeUp(reach, PROBE_LIFT, HEIGHT, bottom, top) || top - bottom < 1.0f || top <= 0.5f)
            return fail("the wall ends before the climb does");
        MathVector const up(m_position.x, m_position.y + 0.25f, 0);
        if (!bodyFits(up))
            return fail("something blocks the climb");
        m_position = up;
    }
    m_moves.push_back("wallJump");
    // Turned before the flight, so that the jump leads away from the wall and later steps go that
    // way too.
    m_facing = -m_facing;
    return landed(fly(MathVector(WALL_JUMP_BACK * m_facing, JUMP_UP, 0), true, 5), s);
}

// Takes the wall contact of the flight before it, like the wall climb, but wants a falling runner.
bool LevelRoute::hang() {
    if (m_contactUpVelocity >= 0)
        return fail("a hang needs a falling runner");
    MathVector const reach(m_position.x + REACH * m_facing, m_position.y, 0);
    float bottom = 0;
    float top = 0;
    if (!probeUp(reach, PROBE_LIFT, HEIGHT, bottom, top))
        return fail("no ledge to hang from");
    float const d = (m_contactPreviousY - m_position.y) + top;
    if (top < 1.0f || (top > 1.9f && d > 1.0f))
        return fail("the ledge is out of reach (" + std::to_string(top) + " up)");
    float ground = 0;
    // With ground less than 2.3 below the feet the runner could not hang freely.
    if (groundBelow(m_position, 2.3f, ground))
        return fail("no clear drop below the hang");
    m_moves.push_back("hang");
    MathVector const onTop(m_position.x + (0.368f + HALF_WIDTH + 0.1f) * m_facing,
                           m_position.y + top, 0);
    // The body must fit, and there must be ground within 0.3 of the ledge's top to stand on.
    if (!bodyFits(onTop) || !groundBelow(MathVector(onTop.x, onTop.y + 0.3f, 0), 0.6f, ground))
        return fail("no room on the ledge after the hang");
    m_position = onTop;
    m_moves.push_back("climb");
    m_speed = CLAMBER_EXIT;
    m_slowRunTime = 0;
    return true;
}

bool LevelRoute::zipLine(json const& s) {
    MathOrthoBox const reach(m_position.x, m_position.y, -0.5f, m_position.x + 2.0f * m_facing,
                             m_position.y + 2.5f, 0.5f);
    for (int i = 0; i < m_map.getNumPlayerCheckObjects(); ++i) {
        GameObject* o = m_map.getPlayerCheckObject(i);
        if (o->getType() != ZIP_LINE_TYPE)
            continue;
        auto* zip = static_cast<GameObjectZipLine*>(o);
        MathLine const& cable = zip->getZipLineLine();
        bool const descendsAhead = m_facing > 0 ? cable.direction.x > 0 : cable.direction.x <= 0;
        float enter = 0;
        float exit = 0;
        // enter and exit are fractions of the cable's length. A cable that runs the other way, or
        // is first met in its last tenth, is passed over and the search goes on.
        if (!descendsAhead || !reach.intersects(cable, &enter, &exit) || exit < 0 || enter > 0.9f)
            continue;
        m_moves.push_back("zipLine");
        float const endX = cable.start.x + cable.direction.x;
        float const stopX = endX - zip->getEndOffset() * m_facing;
        // For a cable from (14, 6) to (26, 2) with an end offset of 1.5, the runner stops at x
        // 24.5, which is 0.875 along; the hands are then at y 2.5 and the feet at 0.91.
        float const along = (stopX - cable.start.x) / cable.direction.x;
        MathVector const hands = cable.start + cable.direction * along;
        MathVector const atEnd(stopX, hands.y - ZIP_LINE_HANDS, 0);
        // The ride along the cable stays clear of the level.
        for (float t = std::max(0.0f, enter); t < along; t += 0.05f) {
            MathVector const point = cable.start + cable.direction * t;
            if (!bodyFits(MathVector(point.x, point.y - ZIP_LINE_HANDS, 0)))
                return fail("the ride meets the level");
        }
        float ground = 0;
        // Measured under the cable's very end, up to 4 down; the runner is then put at that height
        // below the stop point.
        if (!groundBelow(MathVector(stopX + zip->getEndOffset() * m_facing, atEnd.y, 0), 4.0f,
                         ground))
            return fail("no ground below the zip line's end");
        m_position.set(stopX, ground, 0);
        if (!bodyFits(m_position))
            return fail("no room below the zip line's end");
        m_speed = 0;
        m_slowRunTime = 0;
        checkBoxes();
        return true;
    }
    (void)s;
    return fail("no zip line in reach");
}

bool LevelRoute::swing(json const& s) {
    m_moves.push_back("swing");
    // Hands on the bar puts the feet 1.6 below it, wherever the body first touched it.
    m_position.set(m_barPosition.x, m_barPosition.y - HANDS, 0);
    m_launchedFrom = m_bar;
    bool const made = landed(fly(MathVector(SWING_FORWARD * m_facing, JUMP_UP, 0), true, 5), s);
    // Cleared after the flight so that a later one can catch the same bar again.
    m_launchedFrom = nullptr;
    return made;
}

bool LevelRoute::slide() {
    // The ramp is looked for under the leading side, from 0.9 above the feet to 1.1 below them.
    float const lead = m_position.x + HALF_WIDTH * m_facing;
    CollShape* ramp = m_map.getAttributeShapeAt(MathLine(lead, m_position.y + 0.9f, 0, 0, -2, 0),
                                                SyloMap::ATTRIBUTE_SOLID);
    // A slope that descends ahead of a runner facing +x is one that rises towards -x.
    CollShape::ShapeType const fallsAway =
        m_facing > 0 ? CollShape::ORTHO_RAMP_NEG_X : CollShape::ORTHO_RAMP_POS_X;
    // The ramp's top must also lie within 0.5 of the feet, so the slide starts at its upper end.
    if (!ramp || ramp->getShapeType() != fallsAway ||
        std::abs(ramp->getBounds().max.y - m_position.y) > 0.5f)
        return fail("no ramp falling away ahead");
    m_moves.push_back("slide");
    MathOrthoBox const& b = ramp->getBounds();
    MathVector const bottom(m_facing > 0 ? b.max.x : b.min.x, b.min.y, 0);
    float ground = 0;
    // The slide ends half a unit past the foot of the ramp, where there must be both ground and
    // room.
    if (!groundBelow(MathVector(bottom.x + 0.5f * m_facing, bottom.y + 0.3f, 0), 0.6f, ground) ||
        !bodyFits(MathVector(bottom.x + 0.5f * m_facing, ground, 0)))
        return fail("the ramp runs out into nothing");
    m_position.set(bottom.x + 0.5f * m_facing, ground, 0);
    m_speed = SLIDE_EXIT;
    m_slowRunTime = 0;
    return true;
}

void LevelRoute::checkBoxes() {
    MathVector const middle(m_position.x, m_position.y + HEIGHT * 0.5f, 0);
    for (size_t i = 0; i < m_level.checkpoints.size(); ++i) {
        content::LevelCheckpoint const& c = m_level.checkpoints[i];
        // The two corners may come in either order, so they are sorted here; each checkpoint
        // counts once.
        bool const inside = middle.x >= std::min(c.x0, c.x1) && middle.x <= std::max(c.x0, c.x1) &&
                            middle.y >= std::min(c.y0, c.y1) && middle.y <= std::max(c.y0, c.y1);
        if (inside && !m_checkpointSeen[i]) {
            m_checkpointSeen[i] = true;
            ++m_checkpoints;
        }
    }
    for (content::LevelFinish const& f : m_level.finishes) {
        // A finish is given by its lower corner and a size, not by two corners. Once touched it
        // stays touched.
        if (middle.x >= f.x && middle.x <= f.x + f.width && middle.y >= f.y &&
            middle.y <= f.y + f.height)
            m_finished = true;
    }
    // Fall and pain boxes are tested with the whole standing shape, while checkpoints and finishes
    // take only the point halfway up it.
    RouteBody body(&m_map, m_position);
    body.validateCollShape();
    m_inFallBox = m_inFallBox || m_map.isInFallBox(&body);
    if (m_map.isInPainBox(&body)) {
        if (m_painSeconds == 0)
            m_moves.push_back("painBox");
        // Each call counts as one frame in the box, so moves that advance by frames call this once
        // per frame.
        m_painSeconds += FRAME;
    }
}

}  // namespace testsupport

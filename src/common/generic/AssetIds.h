// The entries of the asset registry ("m3g_assets.bin") and of the 3D clip table ("anim3d.bin")
// that the game names: models, nodes, textures and appearances by their registry index, clips
// by their animation id. The content tool lays the demo's registry out by this same table, so an
// id means the same piece on each; what the game reaches through a level's model sets or the
// runner data is the files' own business. A run of entries that differ only by a colour or a
// light is named by its first one and reached by adding the index. Plain constant data.
#pragma once

// Models, by the index the registry's model calls take.
namespace assetmodels {

// The menu's city, seen from the camera path.
inline constexpr int MENU_CITY = 0;
// The loading page in its white, red and blue frame: TALL_LOADING_PAGE + colour for a tall
// page, SHORT_LOADING_PAGE + colour for a short one; colour < 3.
inline constexpr int TALL_LOADING_PAGE = 1;
inline constexpr int SHORT_LOADING_PAGE = 4;
// Vessa by the light of each chapter; the levels' model sets pick among them.
inline constexpr int VESSA_MIDDAY = 7;
inline constexpr int VESSA_DUSK = 8;
inline constexpr int VESSA_NIGHT = 9;
inline constexpr int VESSA_INTERIOR = 10;
inline constexpr int VESSA_JAIL = 11;
inline constexpr int VESSA_UNDERGROUND = 12;
// The ghost runner replaying a best time, see-through.
inline constexpr int GHOST = 13;
// The helicopter's body.
inline constexpr int CHOPPER = 14;
// The rival's body.
inline constexpr int RIVAL = 15;
// The boss's body, which the second player of the two-player modes wears.
inline constexpr int SECOND_PLAYER = 16;
// The police officer and the riot officer.
inline constexpr int POLICE = 17;
inline constexpr int POLICE_RIOT = 18;
// A bag's two rings, fading and spinning apart as it is picked up.
inline constexpr int RING_A = 19;
inline constexpr int RING_B = 20;
// A bullet's tracer.
inline constexpr int TRACER = 21;
// The pigeons that take off as a runner comes near.
inline constexpr int PIGEON = 22;
// The aircraft crossing the sky with its flashing light.
inline constexpr int PLANE_LIGHT = 23;

// Every id above (each run by its ends), for the check that the bundle has them all.
inline constexpr int NAMED[] = {MENU_CITY,
                                TALL_LOADING_PAGE,
                                TALL_LOADING_PAGE + 2,
                                SHORT_LOADING_PAGE,
                                SHORT_LOADING_PAGE + 2,
                                VESSA_MIDDAY,
                                VESSA_DUSK,
                                VESSA_NIGHT,
                                VESSA_INTERIOR,
                                VESSA_JAIL,
                                VESSA_UNDERGROUND,
                                GHOST,
                                CHOPPER,
                                RIVAL,
                                SECOND_PLAYER,
                                POLICE,
                                POLICE_RIOT,
                                RING_A,
                                RING_B,
                                TRACER,
                                PIGEON,
                                PLANE_LIGHT};

}  // namespace assetmodels

// Nodes, by the index the registry's node calls take.
namespace assetnodes {

// The menu camera's eye and the point it looks at, both moved by the camera path clip.
inline constexpr int MENU_EYE = 1;
inline constexpr int MENU_TARGET = 2;
// The runner's root-motion node, whose clips carry a move's travel.
inline constexpr int RUNNER_ORIGIN = 6;

// Every id above, for the check that the bundle has them all.
inline constexpr int NAMED[] = {MENU_EYE, MENU_TARGET, RUNNER_ORIGIN};

}  // namespace assetnodes

// Textures, by the index the registry's textured-appearance calls take.
namespace assettextures {

// The loading page, whose image the loading screen replaces with the page it draws.
inline constexpr int LOADING_PAGE = 6;
// The two textures a level scrolls as it plays (the map's moving surfaces), each at its own
// speed.
inline constexpr int SCROLLING_A = 111;
inline constexpr int SCROLLING_B = 112;
// The particle atlas of the runner's dust and sparks.
inline constexpr int RUNNER_EFFECTS = 114;
// The particle atlas of a hit and a bag's pick-up.
inline constexpr int HIT_EFFECT = 115;

// Every id above, for the check that the bundle has them all.
inline constexpr int NAMED[] = {LOADING_PAGE, SCROLLING_A, SCROLLING_B, RUNNER_EFFECTS, HIT_EFFECT};

}  // namespace assettextures

// Appearances, by the index the registry's appearance call takes.
namespace assetappearances {

// The zip line's cable.
inline constexpr int ZIP_CABLE = 0;
// The reflective material: start-up attaches the reflection shader to it.
inline constexpr int REFLECTIVE = 7;

// Every id above, for the check that the bundle has them all.
inline constexpr int NAMED[] = {ZIP_CABLE, REFLECTIVE};

}  // namespace assetappearances

// Nodes inside the scene files that the game finds by their user id.
namespace scenenodes {

// The runner figure's parts: the feet and the right hand her effects come from (the flying
// kick lands with the right foot), and the hood and the mask that only the rivals wear.
inline constexpr int LEFT_FOOT = 105;
inline constexpr int RIGHT_FOOT = 106;
inline constexpr int RIGHT_HAND = 110;
inline constexpr int HOOD = 103;
inline constexpr int MASK = 104;
// The loading page's camera, in front of the page looking at it.
inline constexpr int LOADING_PAGE_CAMERA = 120;
// The game camera file's look-at and look-from nodes, which the intro and cut-scene clips move.
inline constexpr int CAMERA_LOOK_AT = 175;
inline constexpr int CAMERA_LOOK_FROM = 176;
// The helicopter's rotors and the flashing lights on its right and left.
inline constexpr int MAIN_ROTOR = 401;
inline constexpr int TAIL_ROTOR = 402;
inline constexpr int FLASH_RIGHT = 403;
inline constexpr int FLASH_LEFT = 404;

}  // namespace scenenodes

// 3D clips, by their animation id in the clip table; the blended figures' below.
namespace clips3d {

// The runner's stop, whose length is the time a stopping runner takes to lose her speed; its
// channel is the runner data's.
inline constexpr int STOP = 9;
// The menu camera's path around the city, looped.
inline constexpr int MENU_CAMERA = 142;
// The one intro camera clip authored from the runners' other side: in a race it turns with
// the player's facing the other way. The demo's levels open on none, so its table leaves the
// clip empty.
inline constexpr int MIRRORED_INTRO_CAMERA = 146;
// The pigeons' idle, take-off and flight (looped).
inline constexpr int PIGEON_IDLE = 147;
inline constexpr int PIGEON_TAKEOFF = 148;
inline constexpr int PIGEON_FLIGHT = 149;

// Every id above that the demo plays, for the check that the bundle gives each its frames.
inline constexpr int NAMED[] = {STOP, MENU_CAMERA, PIGEON_IDLE, PIGEON_TAKEOFF, PIGEON_FLIGHT};

}  // namespace clips3d

// A clip of a blended figure and the channel of the figure's blend set that plays it.
struct BlendedClip {
    int clip;
    int channel;
};

// The runners' clips that the game names, on the runners' blend set; the rest are the runner
// data's business.
namespace runnerclips {

// The run (looped) and the jump.
inline constexpr BlendedClip RUN{6, 1};
inline constexpr BlendedClip JUMP{14, 9};
// Running up a ramp and sliding down one (both looped).
inline constexpr BlendedClip RAMP_RUN_UP{8, 3};
inline constexpr BlendedClip RAMP_SLIDE{38, 31};
// Climbing a wall and running along one with the wall on the left or the right (looped).
inline constexpr BlendedClip WALL_CLIMB{18, 13};
inline constexpr BlendedClip WALL_RUN_LEFT{20, 15};
inline constexpr BlendedClip WALL_RUN_RIGHT{23, 18};
// The slide under an obstacle.
inline constexpr BlendedClip SLIDE{26, 21};
// Clambering onto a half-height ledge met in the air.
inline constexpr BlendedClip CLAMBER_HALF_AIR{31, 24};
// Knocked down by a blow.
inline constexpr BlendedClip MELEED{64, 60};

// Every clip above, for the check that the bundle has them all.
inline constexpr BlendedClip NAMED[] = {
    RUN,           JUMP,           RAMP_RUN_UP, RAMP_SLIDE,       WALL_CLIMB,
    WALL_RUN_LEFT, WALL_RUN_RIGHT, SLIDE,       CLAMBER_HALF_AIR, MELEED};

}  // namespace runnerclips

// The runners' solo visuals (one clip on one channel), by their index in the runner data's
// table. The content tool lays the demo's table out by these.
namespace runnersolos {

// Standing; the visual a runner's body starts at.
inline constexpr int IDLE = 0;
// Set to go: a level's restart and the ghost's first keyframe.
inline constexpr int READY = 1;
// Turning round: braking, then pushing off the other way.
inline constexpr int TURN_BRAKE = 2;
inline constexpr int TURN_PUSH_OFF = 3;
// Falling off a balance beam, hanging from one and climbing back.
inline constexpr int BALANCE_FALL = 4;
inline constexpr int BEAM_HANG = 5;
inline constexpr int BEAM_RECOVER = 6;
// The landing and the jumps' overlays: boosted, long and its fall, the run out of a scale.
inline constexpr int LAND = 7;
inline constexpr int JUMP_BOOSTED = 8;
inline constexpr int JUMP_LONG = 9;
inline constexpr int JUMP_LONG_FALL = 10;
inline constexpr int SCALE_RUN_OUT = 11;
// Stopping, and standing once stopped.
inline constexpr int STOP = 12;
inline constexpr int STAND = 13;
inline constexpr int RAMP_RUN_UP = 14;
inline constexpr int JUMP_LAUNCHED = 15;
inline constexpr int JUMP = 16;
inline constexpr int FALL = 17;
inline constexpr int ROLL = 18;
inline constexpr int CRASH = 19;
// On a wall: climbing, running along it facing either way, sliding down, jumping off.
inline constexpr int WALL_CLIMB = 20;
inline constexpr int WALL_RUN_FACING_LEFT = 21;
inline constexpr int WALL_RUN_FACING_RIGHT = 22;
inline constexpr int WALL_SLIDE = 23;
inline constexpr int WALL_JUMP = 24;
// Dropping to a hang, and hanging.
inline constexpr int HANG_DROP = 25;
inline constexpr int HANG = 26;
// The slide: sliding, onto it, blocked under a low ceiling, standing up.
inline constexpr int SLIDE = 27;
inline constexpr int SLIDE_ON = 28;
inline constexpr int SLIDE_BLOCKED = 29;
inline constexpr int SLIDE_STAND = 30;
// Leaping to a zip line and dropping from one.
inline constexpr int ZIP_LEAP = 31;
inline constexpr int ZIP_DROP = 32;
// Down on the ground, and getting up.
inline constexpr int PRONE = 33;
inline constexpr int GET_UP = 34;
inline constexpr int VICTORY = 35;
// The flying kick.
inline constexpr int KICK = 36;
inline constexpr int STAGGER = 37;
inline constexpr int LOOK_BACK = 38;
inline constexpr int DIE = 39;
// The protagonist's level intros, which the level table picks by index.
inline constexpr int INTRO_STRETCH = 40;
inline constexpr int INTRO_LOOK_AROUND = 41;
inline constexpr int INTRO_CROUCH = 42;
inline constexpr int INTRO_READY = 43;
inline constexpr int INTRO_DROP = 44;
inline constexpr int INTRO_LACES = 45;

// The table's length: every index below it is named above.
inline constexpr int COUNT = 46;

}  // namespace runnersolos

// The police officer's clips, on the officers' blend set.
namespace policeclips {

// Standing guard (looped); raising the pistol from it, and lowering it back.
inline constexpr BlendedClip IDLE{92, 0};
inline constexpr BlendedClip RAISE_WEAPON{93, 1};
inline constexpr BlendedClip LOWER_WEAPON{99, 7};
// Alert with the pistol at the chest, standing: into it, then held (looped).
inline constexpr BlendedClip ALERT{94, 2};
inline constexpr BlendedClip ALERT_HOLD{95, 3};
// Aiming standing: into it, held (looped), and one shot.
inline constexpr BlendedClip AIM{96, 4};
inline constexpr BlendedClip AIM_HOLD{97, 5};
inline constexpr BlendedClip FIRE{98, 6};
// The same three crouched, after crouching into the alert and holding it (looped).
inline constexpr BlendedClip CROUCH{101, 9};
inline constexpr BlendedClip CROUCH_HOLD{102, 10};
inline constexpr BlendedClip CROUCH_AIM{103, 11};
inline constexpr BlendedClip CROUCH_AIM_HOLD{104, 12};
inline constexpr BlendedClip CROUCH_FIRE{105, 13};
// Knocked down four ways: swept or kicked, landing on the back or the front.
inline constexpr BlendedClip SWEPT_FRONT{107, 15};
inline constexpr BlendedClip KICKED_BACK{109, 17};
inline constexpr BlendedClip SWEPT_BACK{110, 18};
inline constexpr BlendedClip KICKED_FRONT{112, 20};
// Lying on the back or the front (looped), and getting up from each.
inline constexpr BlendedClip DOWN_BACK{113, 21};
inline constexpr BlendedClip DOWN_FRONT{114, 22};
inline constexpr BlendedClip GET_UP_BACK{115, 23};
inline constexpr BlendedClip GET_UP_FRONT{116, 24};
// The patrol's run and walk (looped).
inline constexpr BlendedClip RUN{117, 25};
inline constexpr BlendedClip WALK{118, 26};
// The pistol-whip, being disarmed, and being hit while getting up.
inline constexpr BlendedClip STRIKE{119, 28};
inline constexpr BlendedClip DISARMED{120, 27};
inline constexpr BlendedClip HIT_FROM_GROUND{121, 29};
// Falling, flailing or tumbling (looped), and landing on the back or the front.
inline constexpr BlendedClip FALL_FLAILING{122, 32};
inline constexpr BlendedClip FALL_TUMBLING{123, 30};
inline constexpr BlendedClip LAND_BACK{124, 33};
inline constexpr BlendedClip LAND_FRONT{125, 31};

// Every clip above, for the check that the bundle has them all.
inline constexpr BlendedClip NAMED[] = {IDLE,          RAISE_WEAPON,
                                        LOWER_WEAPON,  ALERT,
                                        ALERT_HOLD,    AIM,
                                        AIM_HOLD,      FIRE,
                                        CROUCH,        CROUCH_HOLD,
                                        CROUCH_AIM,    CROUCH_AIM_HOLD,
                                        CROUCH_FIRE,   SWEPT_FRONT,
                                        KICKED_BACK,   SWEPT_BACK,
                                        KICKED_FRONT,  DOWN_BACK,
                                        DOWN_FRONT,    GET_UP_BACK,
                                        GET_UP_FRONT,  RUN,
                                        WALK,          STRIKE,
                                        DISARMED,      HIT_FROM_GROUND,
                                        FALL_FLAILING, FALL_TUMBLING,
                                        LAND_BACK,     LAND_FRONT};

}  // namespace policeclips

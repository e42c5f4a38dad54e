// The demo's animated figures: the runner Vessa (whose body the rivals and the second player
// wear too, with a hood and mask), and the police officer; their builds, dressings, clips and
// the runner's visual tables. Clip ids and channels are the ones the game's runner, player,
// rival and police code ask for; the clips are laid out one after another on each figure's
// timeline, and the clip table lists them there.
#pragma once

#include "content/demo/FigureRig.h"
#include "content/demo/FigureWriter.h"

#include <string>
#include <vector>

namespace content::demo {

// User ids of the police officer's pistol and cap (the runner's hood and mask are
// scenenodes::HOOD and scenenodes::MASK).
constexpr int POLICE_PISTOL = 130;
constexpr int POLICE_CAP = 131;
// Controller user ids: the blend sets' lookup, 8 in the high half for the runners and 9 for the
// police officers.
constexpr int RUNNER_CONTROLLERS = 8 << 16;
constexpr int POLICE_CONTROLLERS = 9 << 16;

figure::Build vessaBuild();
figure::Build policeBuild();

// Dressings. Vessa: red jacket with white stripes, charcoal trousers, white shoes with orange
// soles, dark ponytail. Rival: olive hoodie and mask; boss: black with yellow. Police: navy
// uniform and cap; riot: black armour and helmet.
figure::Palette vessaPalette();
figure::Palette ghostPalette();
figure::Palette rivalPalette();
figure::Palette bossPalette();
figure::Palette policePalette();
figure::Palette riotPalette();

// The runner's clips (channels of blend set 0) and the police officer's (blend set 1), each
// with its start frame set, in timeline order.
std::vector<rig::Clip> const& runnerClips();
std::vector<rig::Clip> const& policeClips();

// The runner's visuals by the name of the clip each plays.
struct RunnerVisuals {
    struct Solo {
        std::string clip;
        bool immediate = false;  // the channel takes its weight at once
    };
    struct Origin {
        std::string clip;
        bool checkCollision = true;
        bool useGravity = false;
        double rise = 0;
    };
    struct Blend {
        std::string negative;
        std::string centre;  // its clip also times the visual
        std::string positive;
    };
    std::vector<Solo> solos;
    std::vector<Origin> origins;
    std::vector<Blend> blends;
};
RunnerVisuals const& runnerVisuals();

// The runner clip of that name, or null.
rig::Clip const* findRunnerClip(std::string const& name);

}  // namespace content::demo

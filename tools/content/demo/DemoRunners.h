// The demo bundle's runners: Vessa's figure ("vessa.m3g") with her root-motion node
// ("vessa_origin_offsets.m3g"), the police officer's ("Police.m3g"), the textures that dress
// them (Vessa by the light of each chapter, the ghost, the rival, the boss, the two kinds of
// officer), the runner data ("runner_data.bin") and the blend sets ("animation_blenders.bin");
// and what the registry and the clip table list of them.
#pragma once

#include "content/AnimationTableWriter.h"
#include "content/AssetTableWriter.h"
#include "content/BundleBuilder.h"

#include <string>
#include <vector>

namespace content::demo {

// Registry model ids of the runner bodies.
constexpr int MODEL_VESSA_MIDDAY = 7;
constexpr int MODEL_VESSA_DUSK = 8;
constexpr int MODEL_VESSA_NIGHT = 9;
constexpr int MODEL_VESSA_INTERIOR = 10;
constexpr int MODEL_VESSA_JAIL = 11;
constexpr int MODEL_VESSA_UNDERGROUND = 12;
constexpr int MODEL_GHOST = 13;
constexpr int MODEL_CHOPPER = 14;
constexpr int MODEL_RIVAL = 15;
constexpr int MODEL_BOSS = 16;
constexpr int MODEL_POLICE = 17;
constexpr int MODEL_POLICE_RIOT = 18;
// Registry node of the runner's root-motion node.
constexpr int NODE_RUNNER_ORIGIN = 6;

// "vessa.m3g", "vessa_origin_offsets.m3g", "Police.m3g" and the texture files.
void writeRunnerFigures(BundleBuilder& bundle);
// "runner_data.bin".
void writeRunnerData(BundleBuilder& bundle);
// "animation_blenders.bin".
void writeBlendSets(BundleBuilder& bundle);

// Everything a level's runners read, and nothing else of the demo: the game-object table, the
// registry, the clip table, the figures, the runner data, the blend sets and the props (tests and
// the benchmark build small bundles with it).
void writeRunnerBundle(BundleBuilder& bundle);

// Appends the figures' files, nodes 5 to 8, textures and models 7 to 18 to the registry's
// table, which must hold nodes 0 to 4 and models 0 to 6 already; false, naming the problem,
// otherwise.
bool addRunnerAssets(AssetTable& table, std::string& error);
// Puts the figures' clips (and the root-motion clips) into the clip table; false, naming it,
// when an id is already taken.
bool addFigureClips(std::vector<AnimationClip>& clips, std::string& error);

}  // namespace content::demo

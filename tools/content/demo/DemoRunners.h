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

// Appends the figures' files, nodes 5 to 8, textures and models 7 to 18 (from
// assetmodels::VESSA_MIDDAY to assetmodels::POLICE_RIOT) to the registry's table, which must
// hold nodes 0 to 4 and models 0 to 6 already; false, naming the problem, otherwise.
bool addRunnerAssets(AssetTable& table, std::string& error);
// Puts the figures' clips (and the root-motion clips) into the clip table; false, naming it,
// when an id is already taken.
bool addFigureClips(std::vector<AnimationClip>& clips, std::string& error);

}  // namespace content::demo

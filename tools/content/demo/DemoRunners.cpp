/*
 * Builds the runners' share of the demo bundle and the table entries that point at it. One half
 * writes resources: the figures and their textures, the runner data that refers to clips by table
 * index, and the blend fades per channel. The other half, addRunnerAssets and addFigureClips,
 * fills the asset registry and the clip list with the ids and frame ranges that go with those
 * resources. Both halves draw on the same clip lists and the same list of dressings, so a change
 * to either list reaches files and tables together. Write errors are gathered in the bundle, while
 * the two table functions return false with a message.
 */
#include "content/demo/DemoRunners.h"

#include "content/RunnerDataWriter.h"
#include "content/SceneWriter.h"
#include "content/demo/DemoAnimations.h"
#include "content/demo/DemoAssets.h"
#include "content/demo/DemoFigures.h"
#include "content/demo/DemoProps.h"
#include "content/demo/FigureWriter.h"
#include "content/demo/GameObjectTable.h"
#include "generic/AssetIds.h"
#include "generic/ResourceNames.h"
#include "generic/ResourceTables.h"

namespace content::demo {

namespace {

// The registry's appearances the figures are dressed on: opaque with back faces culled, and
// blended for the fading ghost.
constexpr int APPEARANCE_OPAQUE = 0;
constexpr int APPEARANCE_BLENDED = 2;
// The registry holds these before the figures are added.
constexpr size_t NODES_BEFORE = 5;
// With these counts the first node added gets index 5 and the first model index 7, and the fixed
// ids checked in addRunnerAssets depend on that.
constexpr size_t MODELS_BEFORE = 7;

// Fade times of the blender's channels: runs blend slowly so speed changes look smooth,
// landings and hits cut in quickly, everything else crosses over in a fifth of a second.
constexpr int16_t FADE_DEFAULT = 200;
constexpr int16_t FADE_RUN = 300;
constexpr int16_t FADE_QUICK = 90;

// One look of the shared body. The palette is painted into the texture resource when files are
// written, and the appearance is used only when the registry entry is made.
struct Dressing {
    int resource;
    figure::Palette palette;
    int appearance;
};

// The order is part of the contract: addRunnerAssets gives these entries consecutive model ids
// from VESSA_MIDDAY to GHOST, so a new look needs a matching id at the same position.
std::vector<Dressing> vessaDressings() {
    figure::Palette const base = vessaPalette();
    return {
        {resources::VESSA_MIDDAY_TEXTURE, base, APPEARANCE_OPAQUE},
        {resources::VESSA_DUSK_TEXTURE, figure::tinted(base, {255, 150, 90}, 0.18f, 0.95f),
         APPEARANCE_OPAQUE},
        {resources::VESSA_NIGHT_TEXTURE, figure::tinted(base, {70, 90, 170}, 0.22f, 0.82f),
         APPEARANCE_OPAQUE},
        {resources::VESSA_INTERIOR_TEXTURE, figure::tinted(base, {255, 236, 200}, 0.08f, 0.94f),
         APPEARANCE_OPAQUE},
        {resources::VESSA_JAIL_TEXTURE, figure::tinted(base, {130, 150, 130}, 0.2f, 0.86f),
         APPEARANCE_OPAQUE},
        {resources::VESSA_UNDERGROUND_TEXTURE, figure::tinted(base, {90, 170, 150}, 0.2f, 0.8f),
         APPEARANCE_OPAQUE},
        {resources::VESSA_GHOST_TEXTURE, ghostPalette(), APPEARANCE_BLENDED},
    };
}

std::vector<uint8_t> sceneBytes(SceneWriter const& writer, char const* name,
                                BundleBuilder& bundle) {
    SceneWriter::Output out = writer.write();
    // A failed write is reported under the given name, and the output's bytes are still returned,
    // so the caller carries on and later errors can be reported in the same run.
    if (!out)
        bundle.error(std::string(name) + ": " + out.error);
    return out.bytes;
}

void writeTexture(BundleBuilder& bundle, int resource, figure::Palette const& palette) {
    SceneWriter writer;
    writer.add(scene::Image2D::rgb(64, 64, figure::paintAtlas(palette)));
    bundle.writeResource(resource, sceneBytes(writer, "texture", bundle));
}

// A negative animation id or channel means the clip was given none. The check stops at the first
// such clip and sets the error only then.
bool allPlaced(std::vector<rig::Clip> const& clips, std::string& error) {
    for (rig::Clip const& clip : clips) {
        if (clip.animId < 0 || clip.channel < 0) {
            error = "no clip id or channel left for " + clip.name;
            return false;
        }
    }
    return true;
}

}  // namespace

void writeRunnerFigures(BundleBuilder& bundle) {
    std::string error;
    // Checked before anything is written, so a runner clip without a slot leaves none of the
    // figure files or textures in the bundle.
    if (!allPlaced(runnerClips(), error)) {
        bundle.error(error);
        return;
    }
    SceneWriter vessa;
    figure::writeFigure(vessa, vessaBuild(), runnerClips(), RUNNER_CONTROLLERS, vessaPalette());
    bundle.writeResource(resources::VESSA_FILE, sceneBytes(vessa, "vessa.m3g", bundle));
    // The origin node goes into a file of its own, made from the same runner clips as the body.
    SceneWriter origin;
    figure::writeOriginNode(origin, runnerClips());
    bundle.writeResource(resources::VESSA_ORIGIN_FILE,
                         sceneBytes(origin, "vessa_origin_offsets.m3g", bundle));
    SceneWriter police;
    figure::writeFigure(police, policeBuild(), policeClips(), POLICE_CONTROLLERS, policePalette());
    bundle.writeResource(resources::POLICE_FILE, sceneBytes(police, "Police.m3g", bundle));

    for (Dressing const& dressing : vessaDressings())
        writeTexture(bundle, dressing.resource, dressing.palette);
    writeTexture(bundle, resources::RIVAL_TEXTURE, rivalPalette());
    writeTexture(bundle, resources::BOSS_TEXTURE, bossPalette());
    writeTexture(bundle, resources::POLICE_TEXTURE, policePalette());
    writeTexture(bundle, resources::POLICE_RIOT_TEXTURE, riotPalette());
}

// Turns the clip names in the runner visuals into resource table indices. Failed lookups are all
// reported in one pass, and a single one is enough to keep the file from being written.
void writeRunnerData(BundleBuilder& bundle) {
    RunnerVisuals const& visuals = runnerVisuals();
    RunnerData data;
    bool ok = true;
    auto index = [&](int value, std::string const& what) -> uint16_t {
        std::optional<uint16_t> const i = resourceIndex(value);
        if (!i) {
            bundle.error("runner_data.bin: " + what + " " + std::to_string(value) +
                         " is not in the runner's resource table");
            ok = false;
        }
        // The 0 only stands in so that the loops can go on; ok is already false by then, so it
        // never reaches the file.
        return i.value_or(0);
    };
    auto clipOf = [&](std::string const& name) -> rig::Clip const* {
        rig::Clip const* clip = findRunnerClip(name);
        if (!clip) {
            bundle.error("runner_data.bin: no clip " + name);
            ok = false;
        }
        return clip;
    };
    for (RunnerVisuals::Solo const& solo : visuals.solos) {
        if (rig::Clip const* clip = clipOf(solo.clip)) {
            // The third value is 1 for a clip that plays once and 0 for one that loops.
            data.solos.push_back({index(clip->animId, clip->name), index(clip->channel, clip->name),
                                  static_cast<uint16_t>(clip->loop ? 0 : 1), solo.immediate});
        }
    }
    for (RunnerVisuals::Origin const& origin : visuals.origins) {
        if (rig::Clip const* clip = clipOf(origin.clip)) {
            data.origins.push_back({index(clip->animId, clip->name),
                                    index(clip->channel, clip->name),
                                    index(clip->originAnimId, clip->name), origin.checkCollision,
                                    origin.useGravity, origin.rise, false});
        }
    }
    for (RunnerVisuals::Blend const& blend : visuals.blends) {
        rig::Clip const* negative = clipOf(blend.negative);
        rig::Clip const* centre = clipOf(blend.centre);
        rig::Clip const* positive = clipOf(blend.positive);
        // All three lookups have run by now, so each missing name has its own error. The blend
        // takes its animation id from the centre clip alone; the outer two supply only their
        // channels.
        if (negative && centre && positive) {
            data.blends.push_back(
                {index(centre->animId, centre->name), index(negative->channel, negative->name),
                 index(centre->channel, centre->name), index(positive->channel, positive->name)});
        }
    }
    // The qualified call goes to the serializer in content, not back into this function.
    if (ok)
        bundle.writeResource(resources::RUNNER_DATA_FILE, content::writeRunnerData(data));
}

void writeBlendSets(BundleBuilder& bundle) {
    // Set 0 the runners' 74 channels, set 1 the officers' 34, each channel's lookup entry in
    // order; a channel no clip uses keeps the default fade.
    std::vector<BlendChannel> runner(resources::ANIMATION_CONTROLLER_RUNNER_CHANNELS);
    for (size_t c = 0; c < runner.size(); ++c)
        runner[c] = {static_cast<int16_t>(c), FADE_DEFAULT};
    for (rig::Clip const& clip : runnerClips()) {
        // A negative channel cast to size_t would become a huge index.
        if (clip.channel < 0)
            continue;
        // rfind with position 0 is a prefix test, so any name beginning with "run" or "balance"
        // counts. Where clips share a channel, the last one in the list decides its fade.
        bool const run = clip.name.rfind("run", 0) == 0 || clip.name.rfind("balance", 0) == 0;
        bool const quick = clip.name == "land" || clip.name == "meleed" || clip.name == "crash";
        runner[static_cast<size_t>(clip.channel)].fadeMs =
            run ? FADE_RUN : (quick ? FADE_QUICK : FADE_DEFAULT);
    }
    std::vector<BlendChannel> police(resources::ANIMATION_CONTROLLER_POLICE_CHANNELS);
    for (size_t c = 0; c < police.size(); ++c) {
        // Officer entries follow the runners' in the lookup: with 74 runner channels, officer
        // channel 0 gets entry 74 and channel 33 gets entry 107.
        police[c] = {static_cast<int16_t>(resources::ANIMATION_CONTROLLER_RUNNER_CHANNELS + c),
                     FADE_DEFAULT};
    }
    bundle.writeResource(resources::BLEND_SETS_FILE, content::writeBlendSets({runner, police}));
}

void writeRunnerBundle(BundleBuilder& bundle) {
    writeGameObjectTable(bundle);
    writeAssets(bundle);
    writeAnimations3D(bundle);
    writeRunnerFigures(bundle);
    writeRunnerData(bundle);
    writeBlendSets(bundle);
    writeProps(bundle);
}

bool addRunnerAssets(AssetTable& table, std::string& error) {
    // Tested before the table is touched. The id check at the end comes after the rows are added,
    // so a failure there leaves them in the table.
    if (table.nodes.size() != NODES_BEFORE || table.models.size() != MODELS_BEFORE) {
        error = "the registry's nodes or models before the runners are not the ones expected";
        return false;
    }
    auto file = [&table](int resource) {
        table.files.push_back(resource);
        return static_cast<int>(table.files.size() - 1);
    };
    // Starting from 5 nodes, the body is 5, the origin 6, the police 7 and the helicopter 8.
    int const vessaNode = static_cast<int>(table.nodes.size());
    table.nodes.push_back({file(resources::VESSA_FILE), -1, false});
    table.nodes.push_back(
        {file(resources::VESSA_ORIGIN_FILE), -1, false});  // assetnodes::RUNNER_ORIGIN
    int const policeNode = static_cast<int>(table.nodes.size());
    table.nodes.push_back({file(resources::POLICE_FILE), -1, false});
    // The helicopter's body is the helicopter's own file; without it the model loads nothing.
    int const chopperNode = static_cast<int>(table.nodes.size());
    table.nodes.push_back({file(resources::CHOPPER_FILE), -1, false});

    // Adds an image row and a texture row that points at it, then returns the texture's index.
    auto texture = [&table](int resource, int appearance) {
        table.images.push_back(resource);
        table.textures.push_back(
            {appearance, static_cast<int>(table.images.size() - 1), 209, 209, 227});
        return static_cast<int>(table.textures.size() - 1);
    };
    auto model = [&table](int node, std::optional<int> tex) {
        AssetTable::Model m;
        m.node = node;
        m.duplicate = true;  // every runner poses a body of its own
        m.texture = tex;
        table.models.push_back(m);
        return static_cast<int>(table.models.size() - 1);
    };
    // Vessa by each light, then the ghost.
    bool placed = true;
    int next = assetmodels::VESSA_MIDDAY;
    // The model is added whether or not its id matches, because &= does not short-circuit. From 7
    // existing models, the seven looks take ids 7 to 13, so next ends at 14, one past GHOST.
    for (Dressing const& dressing : vessaDressings())
        placed &= model(vessaNode, texture(dressing.resource, dressing.appearance)) == next++;
    placed &= next == assetmodels::GHOST + 1;
    placed &= model(chopperNode, std::nullopt) == assetmodels::CHOPPER;
    // The rival and the second player reuse the Vessa body node and differ from it only in
    // texture.
    placed &= model(vessaNode, texture(resources::RIVAL_TEXTURE, APPEARANCE_OPAQUE)) ==
              assetmodels::RIVAL;
    placed &= model(vessaNode, texture(resources::BOSS_TEXTURE, APPEARANCE_OPAQUE)) ==
              assetmodels::SECOND_PLAYER;
    placed &= model(policeNode, texture(resources::POLICE_TEXTURE, APPEARANCE_OPAQUE)) ==
              assetmodels::POLICE;
    placed &= model(policeNode, texture(resources::POLICE_RIOT_TEXTURE, APPEARANCE_OPAQUE)) ==
              assetmodels::POLICE_RIOT;
    if (!placed || vessaNode + 1 != assetnodes::RUNNER_ORIGIN ||
        table.models.size() != assetmodels::POLICE_RIOT + 1) {
        error = "the runners' registry ids moved";
        return false;
    }
    return true;
}

// Enters each clip's frame range at its animation id. Entries made before a failure stay in the
// list.
bool addFigureClips(std::vector<AnimationClip>& clips, std::string& error) {
    auto place = [&](int id, rig::Clip const& clip) {
        if (id < 0) {
            error = "clip " + clip.name + " has no id";
            return false;
        }
        // The list grows on demand: id 12 in a list of 10 makes it 13 long, and the skipped
        // entries keep their defaults.
        if (clips.size() <= static_cast<size_t>(id))
            clips.resize(static_cast<size_t>(id) + 1);
        AnimationClip& entry = clips[static_cast<size_t>(id)];
        // An entry with both frames at zero counts as free, which is how two clips claiming one id
        // are caught.
        if (entry.startFrame != 0 || entry.endFrame != 0) {
            error = "clip id " + std::to_string(id) + " (" + clip.name + ") is taken";
            return false;
        }
        // Frames are stored in 16 bits, so start plus length must not exceed 32767. A 20-frame
        // clip starting at 40 is stored as 40 to 60.
        entry.startFrame = static_cast<int16_t>(clip.startFrame);
        entry.endFrame = static_cast<int16_t>(clip.startFrame + clip.frames);
        return true;
    };
    for (rig::Clip const& clip : runnerClips()) {
        // A clip with root motion takes a second id for its origin track, with the same frame
        // range.
        if (!place(clip.animId, clip) || (clip.rootMotion && !place(clip.originAnimId, clip)))
            return false;
    }
    for (rig::Clip const& clip : policeClips()) {
        if (!place(clip.animId, clip))
            return false;
    }
    return true;
}

}  // namespace content::demo

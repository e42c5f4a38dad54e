/*
 * Pairs of functions for the game's binary tables: a seed function builds a valid file through the
 * content writers, and a read function feeds given bytes to the engine's reader and then uses
 * whatever came out. Where a format refers to another table, a valid copy of that one is loaded
 * first: pools need the events, and sequences need events and pools. The three 2D readers share
 * one routine that loads a full valid set and then reads one table again from the input. Nothing
 * is returned or compared; many loops run one index past both ends of a table to reach its bounds
 * handling.
 */
#include "support/AssetAndSoundReaders.h"

#include "content/Animation2DWriter.h"
#include "content/AnimationTableWriter.h"
#include "content/AssetTableWriter.h"
#include "content/SceneShapes.h"
#include "content/SceneWriter.h"
#include "content/SoundTableWriter.h"
#include "game/AppEngine.h"
#include "game/world/GameObject.h"
#include "generic/AnimPlayer3D.h"
#include "microedition/DataInputStream.h"
#include "microedition/Graphics.h"
#include "microedition/Image.h"
#include "microedition/m3g/Node.h"
#include "support/ByteStreams.h"
#include "support/GameFolders.h"
#include "support/SoundEventPoolManager.h"
#include "support/SoundSequencer.h"

#include <string>

namespace testsupport {
namespace {

using midp::ReferenceCountedPointer;

// A data stream over the bytes, held for one read.
struct Stream {
    // The parameter hides the member of the same name, so this->bytes is needed to hand over the
    // stream and not the vector.
    explicit Stream(std::vector<uint8_t> const& bytes)
        : bytes(byteStream(bytes)), in(new midp::DataInputStream(this->bytes)) {}
    // Declared before in, because members are initialised in declaration order and in is built
    // from this one.
    ReferenceCountedPointer<midp::InputStream> bytes;
    ReferenceCountedPointer<midp::DataInputStream> in;
};

// The scene is binary and may hold zero bytes, so it is copied by range and not as a C string.
std::string sceneBytes(content::SceneWriter const& writer) {
    content::SceneWriter::Output out = writer.write();
    return std::string(out.bytes.begin(), out.bytes.end());
}

// The registry's scene files: a city and the image of its texture.
constexpr int CITY_FILE = 178;
constexpr int CITY_IMAGE = 144;

// 2D animations: each file is read into the engine's tables, then every frame is drawn.
std::vector<content::Animation2D> animations2D() {
    using content::Primitive2D;
    content::Frame2D first{80,
                           {Primitive2D::colour(1), Primitive2D::region(0, -16, -48),
                            Primitive2D::clip(0, 0, 20, 20), Primitive2D::fillRect(0, 0, 4, 4)}};
    // The third primitive is given by its raw kind, 9, with an empty argument list, and has
    // ordinary primitives on both sides.
    content::Frame2D second{80,
                            {Primitive2D::mirroredRegion(1, 0, 0),
                             Primitive2D::triangle(0, 0, 5, 5),
                             {9, {}},
                             Primitive2D::line(0, 0, 3, 3)}};
    // Three animations with two frames, one frame and none, so an empty animation is part of the
    // valid file too.
    return {{{first, second}}, {{{40, {Primitive2D::fillEllipse(0, 0, 6, 6)}}}}, {}};
}

// Draws whatever the tables now hold onto a small image. Frames run from -1 to the count itself: a
// two-frame animation is asked for frames -1, 0, 1 and 2, of which the outer two do not exist.
// Animation ids -1 and 3 lie outside the three of the valid file.
void drawEverything() {
    ReferenceCountedPointer<midp::Image> image(midp::Image::createImage(32, 32));
    ReferenceCountedPointer<midp::Graphics> g(image->getGraphics());
    g->setClip(0, 0, 32, 32);
    AnimPlayer player;
    for (int animation = -1; animation < 4; ++animation) {
        int const frames = AnimationManager::getAnimFrameCount(animation);
        for (int frame = -1; frame <= frames; ++frame)
            AnimationManager::drawAnimFrame(g, animation, frame, 16, 16);
        // One player serves all the ids, so RESTART is passed to begin again with each of them.
        player.startAnim(animation, AnimPlayer::LOOP | AnimPlayer::RESTART);
        for (int step = 0; step < 4; ++step) {
            player.updateAnim(1000);
            player.drawAnim(g, 8, 8);
        }
    }
    // The valid file that read2D loads has two colours, so -1, 2 and 3 are outside it.
    for (int colour = -1; colour < 4; ++colour)
        AnimationManager::setColor(g, colour);
}

// Sets up the engine's tables from valid files, replaces one of them with the bytes, draws.
void read2D(std::vector<uint8_t> const& bytes, int which) {
    // Made first because it owns the tables. drawEverything reaches them through static calls that
    // are not handed the data, so the engine has to live until the drawing is done.
    AppEngine engine;
    AnimationManagerData& data = *engine.getAnimManData();
    Stream animations(content::writeAnimations2D(animations2D()));
    AnimationManager::readAnimFile(data, *animations.in);
    // Twelve 4 by 4 regions of image slot 0, which fit into the 8 by 8 image put there below. The
    // animations draw regions 0 and 1.
    std::vector<content::SubImage2D> regions(12, {0, 0, 0, 4, 4});
    Stream subImages(content::writeSubImages2D(regions));
    AnimationManager::readSubimageFile(data, *subImages.in);
    Stream colours(content::writeColours2D({{1, 2, 3}, {4, 5, 6}}));
    AnimationManager::readColorsFile(data, *colours.in);
    data.images[0][0] = midp::Image::createImage(8, 8);
    // The reference of the table's slot is taken by hand, unlike those of the local pointers in
    // drawEverything.
    midp::INCREF(data.images[0][0]);

    Stream stream(bytes);
    // 0 picks the animations, 1 the sub-images and any other value the colours. The other two
    // tables stay valid, so trouble while drawing comes from the one that was replaced.
    if (which == 0)
        AnimationManager::readAnimFile(data, *stream.in);
    else if (which == 1)
        AnimationManager::readSubimageFile(data, *stream.in);
    else
        AnimationManager::readColorsFile(data, *stream.in);
    drawEverything();
}

// Sound tables. No sound files: players are never made, the tables are read and used.
content::SoundEvents soundEvents() {
    content::SoundEvents events;
    events.groupFlags = {1, 2, 0};
    // The count has to stay above 107, the highest id soundPools names. The first cycling number
    // runs from 0 to 2, matching the three group flags; for i = 94 the three come out as 1, 2 and
    // 0.
    for (int i = 0; i < 199; ++i)
        events.events.push_back({resources::SOUND_DATA_SETS[i], i % 3, 1 + i % 3, i % 2, 2.0f});
    return events;
}

// Three pools: one with sets of three ids, one id and none, one without any sets, and one with two
// full sets. Empty sets and empty pools are thus valid input for the reader.
content::SoundPools soundPools() {
    return {{{94, 95, 96}, {107}, {}}, {}, {{47, 48, 49}, {52, 53, 54}}};
}

}  // namespace

// Asset registry: a table naming two scene files, an image file, models with texture groups.
std::vector<uint8_t> assetTableSeed() {
    // The lists refer to one another by position, so inserting an entry before others changes what
    // the later lists point at.
    content::AssetTable table;
    table.polygonModes = {162, 160};
    content::AssetTable::CompositingMode blended;
    blended.blending = 64;
    blended.alphaThreshold = 0.5;
    table.compositingModes = {{}, blended};
    table.appearances = {{1, 0, 0}, {0, 1, 1}};
    table.images = {CITY_IMAGE};
    table.textures = {{0, 0, 209, 210, 227}, {1, 0, 210, 209, 228}};
    // 36 is the userId readAssetTable gives to the wall's appearance, while no appearance there is
    // given 38. The second group is empty.
    table.textureGroups = {{0, {{1, 38}, {0, 36}}}, {-1, {}}};
    // readAssetTable writes scenes for the two ids named at the top; 177 is neither of them.
    table.files = {CITY_FILE, 177};
    table.nodes = {{0, -1, false}, {0, 1, true}, {1, -1, false}};
    table.models = {{0, false, true, std::nullopt, 0},
                    {1, true, false, 1, std::nullopt},
                    {0, false, false, std::nullopt, 1},
                    {2, false, false, std::nullopt, std::nullopt}};
    return content::writeAssetTable(table).bytes;
}

void readAssetTable(std::vector<uint8_t> const& bytes) {
    // The folders come first, since the scenes below are written into their bundle before the
    // table that names them is loaded.
    GameFolders folders;
    content::SceneWriter city;
    content::scene::Appearance wall;
    wall.userId = 36;
    content::scene::Ref const look = city.add(wall);
    content::scene::Shape const box = content::scene::addBox(city, 1, 1, 1);
    // Parts are added before the groups that hold them, because a group takes the references add
    // returns. The tower sits below the root beside another box, so finding it by its userId of 1
    // means searching inside the scene.
    content::scene::Group tower = content::scene::Group::of({city.add(box.mesh(look))});
    tower.userId = 1;
    city.add(content::scene::Group::of({city.add(box.mesh(look)), city.add(tower)}));
    folders.bundle().write("res/ui_city.m3g", sceneBytes(city));
    content::SceneWriter image;
    image.add(content::scene::Image2D::rgb(1, 1, {1, 2, 3}));
    folders.bundle().write("res/texture_ui_city.m3g", sceneBytes(image));

    Stream stream(bytes);
    M3GAssets assets;
    assets.loadData(*stream.in);
    // Every load and release the game makes, on whatever the table described.
    for (int mask : {2, 4, 8}) {
        // The counts come from the table just read, so the input decides how often each loop runs.
        // A model is released as soon as it is loaded.
        for (int i = 0; i < assets.getNumModels(); ++i)
            ReferenceCountedPointer<m3g::Node> model(assets.loadModel(i, mask));
        for (int i = 0; i < assets.getNumNodes(); ++i) {
            ReferenceCountedPointer<m3g::Node> copy(assets.loadNode(i));
            // Lives beside copy until the iteration ends, so the plain and the cached load of one
            // node overlap.
            ReferenceCountedPointer<m3g::Node> cached(assets.loadNodeCached(i, mask));
        }
        for (int i = 0; i < assets.getNumTextureGroups(); ++i)
            assets.loadTextureGroup(i, mask);
        for (int i = 0; i < assets.getNumTextures(); ++i)
            assets.loadTexturedAppearance(i, mask);
    }
    // Freed in another order than the loads used, so something loaded under all three masks is let
    // go one mask at a time.
    for (int mask : {8, 2, 4})
        assets.freeCaches(mask);
}

// 3D clip table.
std::vector<uint8_t> animationTableSeed() {
    content::AnimationClip clip;
    clip.startFrame = 10;
    clip.endFrame = 35;
    clip.entries = {{1, 2, 3}, {4, 5, 6}};
    content::AnimationClip empty;
    // Id 0 is a clip with default values, and ids 1 and 2 are equal filled ones.
    return content::writeAnimationTable({empty, clip, clip});
}

void readAnimationTable(std::vector<uint8_t> const& bytes) {
    Stream stream(bytes);
    AnimationManager3D clips;
    clips.loadAnimFile(*stream.in);
    // Built on clips, which is declared earlier and therefore destroyed after the player.
    ReferenceCountedPointer<AnimPlayer3D> player(new AnimPlayer3D(clips));
    // Both -1 and the count itself lie outside the table.
    for (int id = -1; id <= clips.getNumAnimations(); ++id) {
        clips.getAnimationDuration(id);
        player->startAnim(id, AnimPlayer3D::LOOP | AnimPlayer3D::RESTART);
        // A short step first, then one of 100000 that is far longer than the seed's clip, while
        // the player is set to loop.
        player->updateAnim(34);
        player->updateAnim(100000);
        player->getAnimDuration();
    }
}

std::vector<uint8_t> animData2DSeed() {
    return content::writeAnimations2D(animations2D());
}

void readAnimData2D(std::vector<uint8_t> const& bytes) {
    read2D(bytes, 0);
}

std::vector<uint8_t> subImagesSeed() {
    std::vector<content::SubImage2D> regions(12, {0, 1, 2, 3, 4});
    // Region 1 is the one the valid animation draws mirrored, so drawing gets to the slot that
    // read2D leaves unfilled.
    regions[1] = {1, 0, 0, 8, 8};  // an image slot that does not exist
    return content::writeSubImages2D(regions);
}

void readSubImages(std::vector<uint8_t> const& bytes) {
    read2D(bytes, 1);
}

std::vector<uint8_t> coloursSeed() {
    return content::writeColours2D({{255, 140, 26}, {22, 30, 46}});
}

void readColours(std::vector<uint8_t> const& bytes) {
    read2D(bytes, 2);
}

std::vector<uint8_t> soundEventsSeed() {
    return content::writeSoundEvents(soundEvents()).bytes;
}

void readSoundEvents(std::vector<uint8_t> const& bytes) {
    GameFolders folders;
    Stream stream(bytes);
    SoundManager sounds;
    sounds.loadData(*stream.in);
    // With the seed's three groups this visits -1 to 3, both ends being outside the table.
    for (int group = -1; group <= sounds.getNumGroups(); ++group) {
        sounds.setVolumeGroup(group, 0.5f);
        sounds.setGroupPitch(group, 1.5f);
    }
    sounds.setVolumeSFX(0.3f);
    sounds.setVolumeMusic(0.7f);
    // The table may claim a great many events, so the loop also stops at 8: at most the nine ids
    // from -1 to 7 are played.
    for (int event = -1; event <= sounds.getNumEvents() && event < 8; ++event) {
        sounds.loadEvent(event);
        // stopEvent takes the handle of this playing and not the event id. The event is stopped
        // before it is unloaded.
        int const handle = sounds.playEvent(event, 1.0f);
        sounds.calcEventVolume(event, 0);
        sounds.stopEvent(handle);
        sounds.unloadEvent(event);
    }
}

std::vector<uint8_t> soundPoolsSeed() {
    return content::writeSoundPools(soundPools()).bytes;
}

void readSoundPools(std::vector<uint8_t> const& bytes) {
    GameFolders folders;
    AppEngine engine;
    // Loaded before the pools, whose ids refer to these events.
    Stream events(content::writeSoundEvents(soundEvents()).bytes);
    engine.getSoundManager()->loadData(*events.in);
    Stream stream(bytes);
    // Uses the engine's sound manager and random source, so it is made after the engine and must
    // not outlive it.
    SoundEventPoolManager pools(engine.getSoundManager(), engine.getSoundRandom());
    pools.loadData(*stream.in, engine.getSoundManager());
    for (int pool = -1; pool <= pools.getNumPools(); ++pool) {
        // getNumSets is called for the pools outside the table as well. The 94 passed to every
        // pick is an id from the seed's first set.
        for (int set = -1; set <= pools.getNumSets(pool); ++set)
            pools.getRandomSoundEventID(pool, set, 94);
    }
    // Done while the engine and its sound manager still exist.
    pools.unloadSounds();
}

std::vector<uint8_t> soundSequencesSeed() {
    content::SoundTrack run;
    run.flags = 5;
    run.duration = 600;
    run.footsteps = {0, 300};
    run.sounds = {{150, 0}};
    // The leading numbers here and above, from 0 to 500, all lie within the duration of 600.
    run.poolSounds = {{450, 0, 0}, {500, 2, 1}};
    content::SoundTrack once;
    once.duration = 100;
    once.poolSounds = {{50, 2, 0}};
    // The last track is left at its defaults and has no sounds at all.
    return content::writeSoundSequences({run, once, {}}).bytes;
}

void readSoundSequences(std::vector<uint8_t> const& bytes) {
    GameFolders folders;
    AppEngine engine;
    Stream events(content::writeSoundEvents(soundEvents()).bytes);
    engine.getSoundManager()->loadData(*events.in);
    // The order matters: events, then pools, then the sequences, each naming entries of the one
    // before.
    Stream poolFile(content::writeSoundPools(soundPools()).bytes);
    SoundEventPoolManager pools(engine.getSoundManager(), engine.getSoundRandom());
    pools.loadData(*poolFile.in, engine.getSoundManager());
    SoundSequencer sequencer(nullptr, *engine.getSoundManager(), pools);
    SequencerWorld world;
    // The runner stands on every surface in turn, one of them outside the table.
    world.screenPlayer = [](LevelHost*, int) { return reinterpret_cast<GameObjectPlayer*>(1); };
    world.currentMaterial = [](GameObjectPlayer const*) {
        // Static, so the count goes on across calls and runs: 0 up to 9, then -1, then 0 again.
        // The surface a run begins on therefore depends on the runs before it in the process.
        static int material = -1;
        material = material > 8 ? -1 : material + 1;
        return material;
    };
    sequencer.setWorld(world);
    Stream stream(bytes);
    sequencer.loadData(*stream.in);
    ReferenceCountedPointer<GameObject> guard(new GameObject(nullptr, 0, 1.0f, 2.0f, 3.0f));
    // Even sequences play on the guard and odd ones without an object. In C++ -1 % 2 is -1, so
    // sequence -1 goes without one too. The limit of 12 bounds the work when the table claims many
    // tracks.
    for (int sequence = -1; sequence <= sequencer.getNumTracks() && sequence < 12; ++sequence)
        sequencer.playSequence(sequence, sequence % 2 == 0 ? guard.get() : nullptr);
    // Forty steps of 34 make 1360, more than twice the longest duration in the seed.
    for (int frame = 0; frame < 40; ++frame)
        sequencer.update(34);
    // Goes through player slots and not sequence ids, from one below the first to one past the
    // last.
    for (int player = -1; player <= SoundSequencer::PLAYER_COUNT; ++player)
        sequencer.stopSequence(player);
    pools.unloadSounds();
}

}  // namespace testsupport

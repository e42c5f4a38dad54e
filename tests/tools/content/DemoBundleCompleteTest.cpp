// The demo bundle the build makes, walked the way the game reads it: every table the game opens
// by resource id, every entry of the asset registry and every registry id the game's objects
// name, every level in each of its maps, every sound event, quad image and loading page. What
// the game would ask for and not find is listed by name, so a missing piece says what it is.
#include "UIWindows/LoadingScreen.h"
#include "game/AppEngine.h"
#include "game/LevelData.h"
#include "game/SceneGame.h"
#include "game/world/AnimationBlender.h"
#include "game/world/GameCamera.h"
#include "game/world/GameObjectData.h"
#include "game/world/GameObjectRunner.h"
#include "game/world/SyloMap.h"
#include "generic/AnimationManager3D.h"
#include "generic/AssetIds.h"
#include "generic/FontIds.h"
#include "generic/M3GAssets.h"
#include "generic/QuadIds.h"
#include "generic/ResourceManager.h"
#include "generic/ResourceNames.h"
#include "generic/ResourceTables.h"
#include "generic/SoundEvents.h"
#include "microedition/Image.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/World.h"
#include "platform/foundation/Paths.h"
#include "support/BuildPaths.h"
#include "support/QuadManager.h"
#include "support/SoundEventPoolManager.h"
#include "support/SoundSequencer.h"
#include "support/TempDir.h"
#include "text/TextManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

using midp::ReferenceCountedPointer;

// The registry's cache bit the walk loads under, freed after each test.
constexpr int WALK_CACHE = 0x4000;

// A model or node handed out as a copy is the caller's to release: held and let go here.
bool loaded(m3g::Node* node) {
    // Only the yes or no leaves this function, since the node may be gone once the holder goes out
    // of scope.
    ReferenceCountedPointer<m3g::Node> const hold(node);
    return hold.get() != nullptr;
}

// Names a resource for a failure message. An id without a file name yields a null pointer, which
// must not reach std::string, so it gets a remark instead.
std::string resourceName(int id) {
    char const* name = resources::resourceFileName(id);
    return std::to_string(id) + (name ? std::string(" \"") + name + "\"" : " (outside the table)");
}

// The process's folders on the build's bundle, with documents and caches of the test's own.
class DemoBundleComplete : public testing::Test {
protected:
    // Members are built before this body runs, so the engine already exists when the folders are
    // switched, and the test bodies do their loading from the new ones. The old folders are saved
    // first for the destructor to put back.
    DemoBundleComplete() : m_previous(platform::folders()) {
        platform::setFolders(
            {testsupport::demoBundleFolder(), m_documents.path(), m_caches.path()});
    }
    // This body runs before any member is destroyed, so the registry is still usable for freeing
    // the walk's cache. The process-wide folders are restored before the temporary ones are
    // removed.
    ~DemoBundleComplete() override {
        AppEngine::getM3GAssets()->freeCaches(WALK_CACHE);
        platform::setFolders(m_previous);
    }

    // Tells only whether the file can be opened; the stream is released on return and its content
    // is not looked at.
    static bool opens(int resource) {
        ReferenceCountedPointer<midp::InputStream> in(ResourceManager::loadBinaryFile(resource));
        return in.get() != nullptr;
    }

    // Members are destroyed in reverse order, so the engine, declared last, goes while both
    // temporary folders still exist.
    testsupport::TempDir m_documents;
    testsupport::TempDir m_caches;
    platform::Folders m_previous;
    AppEngine m_engine;
};

TEST_F(DemoBundleComplete, EveryTableAndFileTheGameOpensByIdIsThere) {
    struct Case {
        int resource;
        char const* reader;
    };
    Case const cases[] = {
        {resources::ACHIEVEMENT_TABLE_FILE, "the achievement table"},
        {resources::ANIM3D_FILE, "the 3D animation clips"},
        {resources::BLEND_SETS_FILE, "the animation blend sets"},
        {resources::ANIMDATA_FILE, "the 2D animations"},
        {resources::COLOUR_FILE, "the 2D animation colours"},
        {resources::GAME_OBJECTS_FILE, "the game-object table"},
        {resources::IMAGE_FILE, "the 2D animation sub-images"},
        {resources::LEVEL_DATA_FILE, "the level table"},
        {resources::LOADING_SCREENS_FILE, "the loading screens"},
        {resources::M3G_ASSETS_FILE, "the asset registry"},
        {resources::QUADS_FILE, "the quads"},
        {resources::RUNNER_DATA_FILE, "the runner visuals"},
        {resources::SEQUENCER_FILE, "the sound sequencer"},
        {resources::SOUND_EVENTS_FILE, "the sound events"},
        {resources::SOUND_POOLS_FILE, "the sound pools"},
        {resources::FONTS_FILE, "the font table"},
        {resources::LOADING_RUN_PICTURE, "the loading screens' running figure"},
        {resources::CAMERA_FILE, "the game camera's animated nodes"},
    };
    // Expectations rather than assertions, so one run lists every missing file instead of stopping
    // at the first.
    for (Case const& c : cases)
        EXPECT_TRUE(opens(c.resource)) << c.reader << ": " << resourceName(c.resource);
    // The animation images are only opened, whereas the loading-page icons below must also decode
    // to a picture with some width.
    for (int image : ResourceManager::IMAGE_RES_IDS)
        EXPECT_TRUE(opens(image)) << "a 2D animation image: " << resourceName(image);
    for (int image : ResourceManager::LOADING_IMAGE_LOOKUP) {
        ReferenceCountedPointer<midp::Image> picture(ResourceManager().loadImage(image));
        EXPECT_TRUE(picture && picture->getWidth() > 0)
            << "a loading-page icon: " << resourceName(image);
    }
    // The camera file holds the two nodes the intro and cutscene clips move.
    ReferenceCountedPointer<m3g::Object3D> camera(
        ResourceManager().loadM3GNode(resources::CAMERA_FILE));
    // Takes one count off the loaded object; the holder keeps it alive for the lookups below.
    midp::DECREF(camera.get());
    ASSERT_NE(camera.get(), nullptr);
    EXPECT_NE(camera->find(scenenodes::CAMERA_LOOK_AT), nullptr);
    EXPECT_NE(camera->find(scenenodes::CAMERA_LOOK_FROM), nullptr);
}

TEST_F(DemoBundleComplete, EveryRegistryEntryLoadsAndEveryIdTheGameNamesIsInIt) {
    M3GAssets& assets = *AppEngine::getM3GAssets();
    assets.loadData();
    // The loops below run up to the registry's own counts, so an unread registry with counts of
    // zero would pass them without checking anything.
    ASSERT_TRUE(assets.isLoaded());
    for (int i = 0; i < assets.getNumTextures(); ++i)
        EXPECT_NE(assets.loadTexturedAppearance(i, WALK_CACHE), nullptr) << "texture " << i;
    // Nodes and models go through loaded(), which releases the copy; texture appearances and
    // texture groups are only compared with null and not released here.
    for (int i = 0; i < assets.getNumNodes(); ++i)
        EXPECT_TRUE(loaded(assets.loadNodeCached(i, WALK_CACHE))) << "node " << i;
    for (int i = 0; i < assets.getNumTextureGroups(); ++i)
        EXPECT_NE(assets.loadTextureGroup(i, WALK_CACHE), nullptr) << "texture group " << i;
    for (int i = 0; i < assets.getNumModels(); ++i)
        EXPECT_TRUE(loaded(assets.loadModel(i, WALK_CACHE))) << "model " << i;
    // Empties the walk's cache between the two halves, so the named ids are loaded afresh. The
    // loops above stop at the registry's counts, so a named id beyond them can only show up below.
    assets.freeCaches(WALK_CACHE);

    // The ids the game's code names.
    for (int model : assetmodels::NAMED)
        EXPECT_TRUE(loaded(assets.loadModel(model, WALK_CACHE)))
            << "the game names model " << model;
    for (int node : assetnodes::NAMED)
        EXPECT_TRUE(loaded(assets.loadNodeCached(node, WALK_CACHE)))
            << "the game names node " << node;
    for (int texture : assettextures::NAMED)
        EXPECT_NE(assets.loadTexturedAppearance(texture, WALK_CACHE), nullptr)
            << "the game names texture " << texture;
    // Appearances are looked up without a cache bit, unlike the textures, nodes and models above.
    for (int appearance : assetappearances::NAMED)
        EXPECT_NE(assets.getAppearance(appearance), nullptr)
            << "the game names appearance " << appearance;
    // The loading pages hold the camera the loading screen looks through.
    for (int colour = 0; colour < 3; ++colour) {
        // Each kind of page takes three consecutive model ids, one for each colour, so the base id
        // plus 0, 1 or 2 reaches six models in all.
        for (int page : {assetmodels::TALL_LOADING_PAGE, assetmodels::SHORT_LOADING_PAGE}) {
            ReferenceCountedPointer<m3g::Node> const model(
                assets.loadModel(page + colour, WALK_CACHE));
            ASSERT_NE(model.get(), nullptr) << "model " << page + colour;
            EXPECT_NE(model->find(scenenodes::LOADING_PAGE_CAMERA), nullptr)
                << "the loading page camera in model " << page + colour;
        }
    }
}

TEST_F(DemoBundleComplete, EveryLevelLoadsEachOfItsMapsWithWhatItNames) {
    // The tables come first: the level loop loads its maps on top of them and uses the counts of
    // sound events and loading screens as upper bounds.
    m_engine.getGameObjectData()->loadData();
    AppEngine::getGameObjectRunnerData()->loadData();
    AppEngine::getAnimationBlenderData()->loadData();
    AppEngine::getM3GAssets()->loadData();
    ASSERT_TRUE(m_engine.getAnimationManager3D()->loadAnimFile(*m_engine.getResourceManager()));
    SoundManager& sounds = *m_engine.getSoundManager();
    ASSERT_TRUE(sounds.loadData());
    std::vector<std::unique_ptr<UI::LoadingScreen>> const pages =
        UI::LoadingScreen::loadScreens(ResourceManager::loadBinaryFile(201));
    LevelData& levels = *AppEngine::getLevelData();
    levels.loadData();
    // Without a level the loop would check nothing and the test would still pass.
    ASSERT_GT(levels.getLevelNum(), 0);

    // One scene and one world serve all the levels, so whatever a map leaves in the scene has to
    // be cleared before the next one is loaded.
    SceneGame scene;
    scene.setM3GWorld(new m3g::World());
    for (int i = 0; i < levels.getLevelNum(); ++i) {
        Level const& level = *levels.getLevel(i);
        SCOPED_TRACE(level.getUniqueName()->toUTF8());
        // The level stores an index counted from zero: with three loading screens the highest
        // valid value is 2. The same holds for the music id and the sound events.
        EXPECT_LT(level.getLoadingScreen(), static_cast<int>(pages.size()));
        EXPECT_LT(level.getStartMusicId(), sounds.getNumEvents());
        // A level of type 0 is loaded once, for the story; one of any other type is loaded a
        // second time for the multiplayer race.
        std::vector<LevelData::GameMode> modes = {LevelData::MODE_STORY};
        if (level.getType() != 0)
            modes.push_back(LevelData::MODE_MULTIPLAYER_RACE);
        for (LevelData::GameMode mode : modes) {
            // Has to come before getMapResId: the level object is the same in both modes, and only
            // this call tells them apart.
            levels.setCurrentLevelByIndex(mode, i);
            SCOPED_TRACE(resourceName(level.getMapResId()));
            // A new map for each mode, attached to the services and the scene before it loads; it
            // ends with this pass of the loop.
            SyloMap map;
            map.attach(m_engine.getLevelServices(), &scene);
            ASSERT_TRUE(map.loadMap(level.getMapResId(), scene.getM3GWorld()));
            // The player's model, from the level's model set.
            EXPECT_TRUE(loaded(AppEngine::getM3GAssets()->loadModel(map.getModelId(1), WALK_CACHE)))
                << "the player's model " << map.getModelId(1);
            // Done while the map still exists, so the next map starts in a scene without this
            // one's player objects.
            scene.releasePlayerObjects();
        }
    }
}

TEST_F(DemoBundleComplete, EveryClipTheGameNamesHasFrames) {
    AnimationManager3D& table = *m_engine.getAnimationManager3D();
    // The durations below are read from this table, so nothing after a failed load would mean
    // anything.
    ASSERT_TRUE(table.loadAnimFile(*m_engine.getResourceManager()));
    LevelData& levels = *AppEngine::getLevelData();
    levels.loadData();
    for (int i = 0; i < levels.getLevelNum(); ++i) {
        // A duration above zero is taken as the sign that a clip has frames. The intro clip is
        // chosen by the level data, not by a constant in the code, so it has to be checked level
        // by level.
        int const intro = levels.getLevel(i)->getIntroVessaAnim(0);
        EXPECT_GT(table.getAnimationDuration(intro), 0)
            << levels.getLevel(i)->getUniqueName()->toUTF8() << ": the runner's intro clip "
            << intro;
    }
    for (int clip : clips3d::NAMED)
        EXPECT_GT(table.getAnimationDuration(clip), 0) << "the game names clip " << clip;
    // The blended figures' clips, each on a channel of its figure's blend set.
    struct Figure {
        char const* name;
        // A view of the table of named clips, not a copy of it.
        std::span<BlendedClip const> clips;
        // A count, while a clip's channel is an index from zero: with four channels, 3 is the last
        // that passes.
        int channels;
    };
    Figure const figures[] = {
        {"runner", runnerclips::NAMED, resources::ANIMATION_CONTROLLER_RUNNER_CHANNELS},
        {"police", policeclips::NAMED, resources::ANIMATION_CONTROLLER_POLICE_CHANNELS},
    };
    for (Figure const& figure : figures) {
        for (BlendedClip const& named : figure.clips) {
            EXPECT_GT(table.getAnimationDuration(named.clip), 0)
                << "the game names " << figure.name << " clip " << named.clip;
            EXPECT_LT(named.channel, figure.channels)
                << figure.name << " clip " << named.clip << "'s channel";
        }
    }
}

// Every font the game names or the loading pages use is in the table. A font whose TrueType file
// is missing still keeps its place, but measures and draws nothing.
TEST_F(DemoBundleComplete, EveryFontFindsItsTypeface) {
    // Must run before the font count is asked for, as each check here depends on that count.
    TextManager& texts = *m_engine.getTextManager();
    texts.initFonts();
    // Checking the highest font id covers the whole lookup at once: if it is 5, the table needs at
    // least six fonts.
    int const loadingFonts = *std::max_element(std::begin(ResourceManager::LOADING_FONT_LOOKUP),
                                               std::end(ResourceManager::LOADING_FONT_LOOKUP));
    ASSERT_GT(texts.getFontCount(), loadingFonts);
    for (int font : fonts::NAMED)
        EXPECT_LT(font, texts.getFontCount()) << "the game names font " << font;
    // The text itself does not matter, only that it has a width: a font that kept its place
    // without a typeface measures 0 and is caught here, though the index checks above let it
    // through.
    ReferenceCountedPointer<midp::String> const sample(new midp::String("Skyvault 42"));
    for (int font = 0; font < texts.getFontCount(); ++font)
        EXPECT_GT(texts.getStringWidth(sample, font), 0) << "font " << font;
}

TEST_F(DemoBundleComplete, EverySoundQuadAndLoadingPageFindsItsFiles) {
    SoundManager& sounds = *m_engine.getSoundManager();
    ASSERT_TRUE(sounds.loadData());
    // Named events only need an index within the table; the next loop goes through the whole table
    // and opens the file behind each event, named or not.
    for (int event : soundevents::NAMED)
        EXPECT_LT(event, sounds.getNumEvents()) << "the game names sound event " << event;
    for (int event = 0; event < sounds.getNumEvents(); ++event)
        EXPECT_TRUE(opens(sounds.getEventResourceId(event)))
            << "sound event " << event << ": " << resourceName(sounds.getEventResourceId(event));
    // Both the pools and the sequencer are built on the sound manager, so its data has to be
    // loaded before them.
    SoundEventPoolManager pools(&sounds, m_engine.getRandom());
    EXPECT_GT(pools.getNumPools(), 0);
    // Only the loading of its data is tested; the sequencer is not started, and it gets null as
    // its first argument.
    SoundSequencer sequencer(nullptr, sounds, pools);
    EXPECT_TRUE(sequencer.loadData());
    pools.unloadSounds();

    QuadManager& quads = *m_engine.getQuadManager();
    quads.loadQuadData(ResourceManager::loadBinaryFile(resources::QUADS_FILE), 1024, 768);
    ASSERT_GT(quads.getTextureCount(), 0);
    for (int i = 0; i < quads.getTextureCount(); ++i) {
        QuadTexture* texture = quads.getTexture(i);
        // An assertion, since the next line dereferences the pointer.
        ASSERT_NE(texture, nullptr);
        // Reading the quad file is not relied on to load the pictures, so each one is requested
        // here before its pointer is checked.
        quads.ensureTextureLoaded(*texture);
        EXPECT_NE(texture->texture.get(), nullptr) << "quad texture " << i;
    }

    // The page list is parsed here only to see that it has entries; the level test compares the
    // levels' page numbers with its size.
    std::vector<std::unique_ptr<UI::LoadingScreen>> const pages =
        UI::LoadingScreen::loadScreens(ResourceManager::loadBinaryFile(201));
    EXPECT_FALSE(pages.empty());
}

// Every quad group, quad, animation and texture the game names is in the quad file: a named
// quad belongs to a group, a named animation has keys.
TEST_F(DemoBundleComplete, EveryQuadTheGameNamesIsInTheQuadFile) {
    // Each test gets a new fixture and with it a new engine, so the quad file is read again
    // instead of relying on the test before.
    QuadManager& quads = *m_engine.getQuadManager();
    quads.loadQuadData(ResourceManager::loadBinaryFile(resources::QUADS_FILE), 1024, 768);
    // Stops here if nothing was read, instead of reporting every named quad as missing.
    ASSERT_GT(quads.getGroupCount(), 0);
    for (int group : quadgroups::NAMED)
        EXPECT_NE(quads.getGroup(group), nullptr) << "the game names quad group " << group;
    for (int mesh : quadmeshes::NAMED) {
        // Finding the quad is not enough: its group must be 0 or higher, and 0 is a valid group.
        QuadMesh const* quad = quads.getMesh(mesh);
        EXPECT_TRUE(quad && quad->group >= 0) << "the game names quad " << mesh;
    }
    for (int animation : quadanims::NAMED) {
        // The last keyframe index must be above 0, so an animation needs at least two keys; a
        // single key has index 0 and fails.
        AnimPlayerQuad const* player = quads.getAnimPlayer(animation);
        EXPECT_TRUE(player && player->getLastKeyframeIndex() > 0)
            << "the game names quad animation " << animation;
    }
    // Only the entry in the file is looked up; whether its picture loads is covered by the walk
    // over the quad textures in the test before.
    for (int texture : quadtextures::NAMED)
        EXPECT_NE(quads.getTexture(texture), nullptr) << "the game names quad texture " << texture;
}

}  // namespace

// The game scene's members, its life cycle, the loading of a level on the loading thread and
// the frame thread, the start and restart of a level, its sounds, and what the world's objects
// and the play screens ask of it.
#include "game/SceneGame.h"

#include "game/AchievementData.h"
#include "game/AppEngine.h"
#include "game/LevelData.h"
#include "game/TallyManager.h"
#include "game/objects/GameObjectCheckpoint.h"
#include "game/objects/GameObjectPlayer.h"
#include "game/ui/GameScreen.h"
#include "game/world/DataCameraAnim.h"
#include "game/world/GameCamera.h"
#include "game/world/GameObject.h"
#include "game/world/GameObjectGhost.h"
#include "game/world/GhostAnimation.h"
#include "game/world/LevelServices.h"
#include "generic/AssetIds.h"
#include "generic/FontIds.h"
#include "generic/M3GAssets.h"
#include "generic/QuadIds.h"
#include "generic/SoundEvents.h"
#include "generic/SoundManager.h"
#include "microedition/System.h"
#include "microedition/m3g/Appearance.h"
#include "microedition/m3g/Background.h"
#include "microedition/m3g/Graphics3D.h"
#include "microedition/m3g/Group.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/Mesh.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/m3g/Transform.h"
#include "microedition/m3g/World.h"
#include "microedition/m3g/renderer/opengles/OpenGLES20ShaderSupport.h"
#include "qk_sdk/ads/ADManager.h"
#include "support/BGMusic.h"
#include "support/QuadManager.h"
#include "support/SoundSequencer.h"
#include "support/m3g_effects/MaterialShaders.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int LEVEL_START_MUSIC = 2;
constexpr int MUSIC_FLAGS = 2;
constexpr int PALETTE_CACHE = 8;
constexpr int TEXT_LOADING = 2066;
constexpr int TEXT_TAP_TO_START = 2067;
constexpr float SPLIT_Z_OFFSET = 0.25f;

// The sound events of a level, loaded and unloaded in this order.
constexpr int LEVEL_SOUNDS[] = {187, 79, 71, 72, 73, 74, 75, 76, 77, 85, 86,
                                87,  88, 89, 81, 82, 83, 84, 90, 91, 92, 93};

// Bounds an index by the size of the screen arrays, not by m_screenCount, so on a single-screen
// level an index can pass here and still find an empty slot.
bool validScreen(int screen) {
    return screen >= 0 && screen < SceneGame::MAX_GAME_SCREENS;
}

// Without level data the scene counts as a story level, and levelIndex() below as level 0, so
// callers need no null check of their own.
LevelData::GameMode gameMode() {
    LevelData* levels = AppEngine::getLevelData();
    return levels ? levels->getGameMode() : LevelData::MODE_STORY;
}

int levelIndex() {
    LevelData* levels = AppEngine::getLevelData();
    return levels ? levels->getCurrentLevelIndex() : 0;
}

}  // namespace

// A null engine is replaced by AppEngine::getCanvas(). The initialisers test m_engine again
// because that may give null too; the scene then has no sequencer and no achievement data.
SceneGame::SceneGame(AppEngine* engine)
    : Scene(engine ? engine : AppEngine::getCanvas()),
      m_tiltFilter(1, 300, 0.0f),
      m_effectVolumeFilter(0, 800, 0.0f),
      m_soundPools(m_engine ? m_engine->getSoundManager() : nullptr,
                   m_engine ? m_engine->getSoundRandom() : nullptr),
      m_gameTimeFilter(0, 500, 1.0f) {
    // Game time runs at real speed until a fight slows it.
    clearGameTimeFactor();
    if (m_engine) {
        // Only built here. m_soundSequencer, which updateSound() uses, stays unset until loading
        // step 5 has read the sequencer's data successfully.
        m_ownSequencer =
            std::make_unique<SoundSequencer>(this, *m_engine->getSoundManager(), m_soundPools);
        m_achievements = AppEngine::getAchievementData();
    }
}

SceneGame::~SceneGame() {
    // A loader still at work reads the map, the world and the tables: it ends first.
    stopLoader();
    // Only a started scene has a map attached and a level to register as ended; one that was made
    // but never started has just its screens to drop.
    if (m_started) {
        m_levelMap.freeMap();
        m_ghostRunner = nullptr;
        destroyGameScreens();
        releasePlayerObjects();
        m_world = nullptr;
        if (M3GAssets* assets = AppEngine::getM3GAssets())
            assets->freeCaches(LEVEL_CACHE);
        // The level's reflection map goes with the level.
        if (ReflectionMapShader* shader = m_engine->getReflectionShader())
            shader->setReflectionMap(nullptr);
        if (m_achievements)
            m_achievements->registerLevelEnd();
    } else {
        destroyGameScreens();
    }
    // The links are cleared only while they still point here: if another scene has registered
    // itself in the meantime, its link must survive this destructor.
    if (m_engine && m_engine->getSceneGame() == this)
        m_engine->setSceneGame(nullptr);
    if (m_engine && m_engine->getGameSceneLink() == this)
        m_engine->setGameSceneLink(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void SceneGame::start(int /*argument*/) {
    // Sets the scene up for loading but starts no thread: updateLoading() does that once the fade
    // begun here is over. m_started also opens playCutscene() and userRestartingLevel(), which do
    // nothing to the level before it is set, and picks the full clean-up in the destructor.
    m_started = true;
    m_engine->setSceneGame(this);
    m_engine->setGameSceneLink(this);
    // The level's objects reach the engine's services and this scene through the map.
    m_levelMap.attach(getLevelServices(), this);
    // State, step and marker go back to their first values together, so that the loader begins at
    // step 0 and the loading screen does not take the level for loaded.
    m_state = STATE_LOADING;
    m_loadingStep.store(0);
    setLoadingMarker(0);
    LevelData* levels = AppEngine::getLevelData();
    midp::System::printf("SceneGame: level %d in mode %d", levels->getCurrentLevelIndex(),
                         static_cast<int>(levels->getGameMode()));
    m_engine->initLoadingScreen(levels->getCurrentLoadingScreen());
    m_engine->startFadeIn(false);
    if (BGMusic* music = m_engine->getBGMusic())
        music->playMusic(LEVEL_START_MUSIC, MUSIC_FLAGS);
    switch (levels->getGameMode()) {
        case LevelData::MODE_STORY:
            TallyManager::getInstance()->trackStoryLevelStarted(levels->getCurrentLevelIndex());
            break;
        case LevelData::MODE_SPEED_RUN:
        case LevelData::MODE_CHALLENGE:
            TallyManager::getInstance()->trackRaceLevelStarted(levels->getCurrentLevelIndex());
            break;
        default:
            TallyManager::getInstance()->trackMultiplayerStarted();
            break;
    }
}

// Gives back the sounds and the quads; the map, the world and the screens stay until the
// destructor frees them.
void SceneGame::end() {
    // The loader must not outlive what ending frees.
    stopLoader();
    unloadSounds();
    QuadManager* quads = m_engine->getQuadManager();
    quads->freeQuads(quadgroups::GAME_SCENE);
    quads->freeQuads(quadgroups::RESULT_PICTURES);
    quads->setGroupVisible(quadgroups::RESULT_STARS, false);
    stateTransition(STATE_NONE);
}

// Lets the music and a waiting loader go on. The play state is not touched, so a level that
// pause() stopped stays in STATE_PAUSED.
void SceneGame::resume() {
    if (BGMusic* music = m_engine->getBGMusic())
        music->resume();
    int paused = SceneLoader::PAUSE;
    // Only PAUSE turns into RUN. A plain store would also overwrite STOP and could set a finished
    // or stopped loader going again.
    m_loaderControl.compare_exchange_strong(paused, SceneLoader::RUN);
}

// Handles both halves of the scene's life: a loader at work is told to wait, and a level in play
// goes to STATE_PAUSED with its effects silenced. In other states, such as loading or already
// paused, only the music and the loader are affected.
void SceneGame::pause() {
    if (BGMusic* music = m_engine->getBGMusic())
        music->suspend();
    // A loader waits while the application is away.
    int running = SceneLoader::RUN;
    // The exchange succeeds only from RUN, so a STOP that was set in the meantime stays in force.
    if (hasLoadingThread())
        m_loaderControl.compare_exchange_strong(running, SceneLoader::PAUSE);
    if (m_state != STATE_INTRO_CAMERA && m_state != STATE_PLAYING && m_state != STATE_CAMERAS &&
        m_state != STATE_NEXT_LEVEL)
        return;
    m_engine->setFadeColor(FADE_WHITE);
    m_engine->startFadeIn(true);
    stateTransition(STATE_PAUSED);
    // Both the filter and the groups are set to 0: the groups for silence at once, the filter so
    // that the next updateEffectVolume() does not write the old volume back.
    m_effectVolumeFilter.setSteadyState(0.0f);
    SoundManager* sounds = m_engine->getSoundManager();
    sounds->setVolumeGroup(2, 0.0f);
    sounds->setVolumeGroup(6, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Loading

void SceneGame::stopLoader() {
    SceneLoader::stop(m_threadLock, m_loadingThread, m_loaderControl);
}

bool SceneGame::hasLoadingThread() const {
    return SceneLoader::isHeld(m_threadLock, m_loadingThread);
}

// The frame thread's side of loading, called once a frame. It starts the loading thread when there
// is none, the fade is over and the control is not STOP; after that it only gives the thread time,
// until the marker says LOADING_DONE.
void SceneGame::updateLoading(int dt) {
    m_engine->updateLoading(dt);
    if (getLoadingMarker() == LOADING_DONE)
        return;
    std::unique_lock<std::mutex> lock(m_threadLock);
    if (m_loadingThread) {
        // The lock must be free during the sleep: the loader takes it in its last step to clear
        // m_loadingThread, and stopping the loader uses it too.
        lock.unlock();
        // The loader has the processor while the loading screen waits.
        m_engine->getFrameClock().sleep(SceneLoader::FRAME_SLEEP_MS);
    } else if (!m_engine->isFading() && m_loaderControl.load() != SceneLoader::STOP) {
        // RUN is stored before the thread starts, so the loader does not begin under an older
        // control value.
        m_loaderControl.store(SceneLoader::RUN);
        m_loadingThread = new midp::Thread(this);
        m_loadingThread->start();
    }
}

// Runs on the loading thread, at most one step per call of the lambda. The step number decides
// whose turn it is: finishing step 6 stores 7, which hands over to renderLoadingFrameStep(), and
// finishing step 12 stores 13, which hands back to this thread.
void SceneGame::run() {
    SceneLoader::run(m_loaderControl, [this] {
        int const step = m_loadingStep.load();
        if (step >= 7 && step <= 12)
            midp::Thread::yield();  // the frame thread's steps
        else
            updateLoadingState();
    });
}

void SceneGame::updateLoadingState() {
    int const step = m_loadingStep.load();
    // Repeats the test of run(), so that a direct call cannot do a step of the frame thread
    // either, nor go past the last one.
    if ((step >= 7 && step <= 12) || step > LAST_LOADING_STEP)
        return;
    loaderStep(step);
    if (step == LAST_LOADING_STEP) {
        // The order matters. STOP is stored before m_loadingThread is cleared: a frame thread that
        // passed its marker check just before and was waiting for the lock then finds no thread,
        // but also STOP, and starts no second loader.
        setLoadingMarker(LOADING_DONE);
        m_loaderControl.store(SceneLoader::STOP);
        std::lock_guard<std::mutex> lock(m_threadLock);
        m_loadingThread = nullptr;
        return;
    }
    // Stored only after the step's work is done, because the other thread may act on the new
    // number at once.
    m_loadingStep.store(step + 1);
}

// The work of the loading thread, one case per step. Steps build on each other: the world and
// screens of step 2 must exist before step 4 loads the map into that world and gives the screens
// their players. Numbers without a case just pass.
void SceneGame::loaderStep(int step) {
    AppEngine& engine = *m_engine;
    QuadManager* quads = engine.getQuadManager();
    LevelData* levels = AppEngine::getLevelData();
    LevelData::GameMode const mode = levels->getGameMode();
    bool const multiplayer = levels->isMultiplayerMode();
    switch (step) {
        case 0:
            ADManager::GetInstance()->precacheAdInterstitial(false);
            break;
        case 1:
            quads->loadQuads(quadgroups::GAME_SCENE);
            if (mode == LevelData::MODE_MULTIPLAYER_RACE ||
                mode == LevelData::MODE_MULTIPLAYER_TIME_LIMIT) {
                quads->loadQuads(quadgroups::TWO_PLAYER);
                quads->setMeshVisible(quadmeshes::LOCATOR, true);
            }
            if (mode == LevelData::MODE_SPEED_RUN || mode == LevelData::MODE_CHALLENGE)
                quads->setGroupVisible(quadgroups::RACE_HUD, true);
            quads->setAnimFrame(quadanims::STAR_METER, 3);
            break;
        case 2: {
            AppEngine::getAnimationBlenderData()->loadData();
            // The world and its screens are made together and only once; a world that was set
            // before, through setM3GWorld(), is kept and no screens are made for it here.
            if (!m_world) {
                m_world = new m3g::World();
                setNumGameScreens(multiplayer ? 2 : 1);
                for (int i = 0; i < m_screenCount; ++i) {
                    GameScreen::ScreenType const type =
                        m_screenCount == 1
                            ? GameScreen::SCREEN_FULL
                            : (i == 0 ? GameScreen::SCREEN_LEFT : GameScreen::SCREEN_RIGHT);
                    m_screens[i] = new GameScreen(this, type, m_world);
                }
            }
            // The tracer and the hit effect go into the game's cache now, not at the first shot.
            M3GAssets* assets = AppEngine::getM3GAssets();
            // The two results are not used. They are held only until the end of the case; what
            // counts is that the load has filled LEVEL_CACHE.
            midp::ReferenceCountedPointer<m3g::Node> const model(
                assets->loadModel(assetmodels::TRACER, LEVEL_CACHE));
            midp::ReferenceCountedPointer<m3g::Appearance> const appearance(
                assets->loadTexturedAppearance(assettextures::HIT_EFFECT, LEVEL_CACHE));
            break;
        }
        case 3:
            engine.getGameObjectData()->loadData();
            AppEngine::getGameObjectRunnerData()->loadData();
            break;
        case 4: {
            m_map = &m_levelMap;
            Level* level = levels->getCurrentLevelObject();
            // A missing level or a map that fails to load is only logged and loading goes on,
            // which is why the model set is tested for null further down.
            if (!level || !m_levelMap.loadMap(level->getMapResId(), m_world))
                midp::System::printf("SceneGame: level %d did not load",
                                     levels->getCurrentLevelIndex());
            for (int i = 0; i < m_screenCount; ++i) {
                // The screens were made without a player in step 2, so they get theirs here, once
                // the map is loaded. On a split screen the first player is shifted by 0.25 in z
                // and the second by -0.25, which puts their offsets 0.5 apart.
                GameObjectPlayer* player = GameObjectPlayer::fromObject(m_players[i].get());
                if (m_screens[i])
                    m_screens[i]->setPlayerObject(player);
                if (player && m_screenCount == 2)
                    player->setZOffset(i == 0 ? SPLIT_Z_OFFSET : -SPLIT_Z_OFFSET);
            }
            ModelSet const* models = m_levelMap.getModelSet();
            // The model set's user id 0 names the reflection image, with -1 for none. The map is
            // loaded only under OpenGL ES 2.0, where there are shaders to use it.
            if (models && m3g::g_usingGLES20.load() && models->getUserId(0) != -1) {
                if (ReflectionMapShader* shader = engine.getReflectionShader()) {
                    // The loader hands over one reference, which the shader's hold replaces.
                    m3g::Image2D* const map =
                        engine.getResourceManager()->loadM3GImage2D(models->getUserId(0));
                    shader->setReflectionMap(map);
                    // Must come after setReflectionMap(): giving up the loader's reference first
                    // could free the image before the shader holds it.
                    midp::DECREF(map);
                }
            }
            // Colour and depth are both cleared before the world is drawn, with colour 0 when
            // there is no model set.
            midp::ReferenceCountedPointer<m3g::Background> const background(new m3g::Background());
            background->setColorClearEnable(true);
            background->setColor(models ? models->getBackgroundFillColor() : 0);
            background->setDepthClearEnable(true);
            m_world->setBackground(background);
            break;
        }
        case 5:
            loadSounds();
            if (m_ownSequencer && m_ownSequencer->loadData())
                m_soundSequencer = m_ownSequencer.get();
            break;
        case 6:
            AppEngine::getM3GAssets()->freeCaches(PALETTE_CACHE);
            break;
        default:
            break;
    }
}

// Walks the tree below a node and queues the images of the meshes whose scope shares a bit with
// the mask, so that they can be uploaded before play. A mesh of scope 48 is taken for mask 16,
// since 48 & 16 is 16; one of scope 32 is not. Groups are entered whatever their own scope, and
// other node types are passed over.
void SceneGame::extractUploadQueueScoped(m3g::Node* node, int scopeMask) {
    if (!node)
        return;
    int const id = node->getM3GUniqueClassID();
    if (id == m3g::ClassID::MESH || id == m3g::ClassID::SKINNED_MESH ||
        id == m3g::ClassID::MORPHING_MESH) {
        auto* mesh = static_cast<m3g::Mesh*>(node);
        if ((mesh->getScope() & scopeMask) == 0)
            return;
        for (int i = 0; i < mesh->getSubmeshCount(); ++i) {
            m3g::AppearanceBase* base = mesh->getAppearance(i);
            // The cast below is valid only for a plain Appearance, so other kinds of
            // AppearanceBase are skipped by their class id.
            if (!base || base->getM3GUniqueClassID() != m3g::ClassID::APPEARANCE)
                continue;
            auto* appearance = static_cast<m3g::Appearance*>(base);
            // Looks at texture units 0 and 1 only; an empty unit, or a texture without an image,
            // adds nothing.
            for (int unit = 0; unit < 2; ++unit) {
                m3g::Texture2D* texture = appearance->getTexture(unit);
                if (m3g::Image2D* image = texture ? texture->getImage() : nullptr)
                    m_uploadQueue.emplace(image, image);
            }
        }
        return;
    }
    if (id == m3g::ClassID::GROUP || id == m3g::ClassID::WORLD) {
        auto* group = static_cast<m3g::Group*>(node);
        for (int i = 0; i < group->getChildCount(); ++i)
            extractUploadQueueScoped(group->getChild(i), scopeMask);
    }
}

// Uploads a single image per call, which spreads the cost over the frames of step 12. The entry is
// erased after its upload, so the image is still held by the queue while it is used.
void SceneGame::processUploadQueue() {
    if (m_uploadQueue.empty())
        return;
    auto first = m_uploadQueue.begin();
    first->second->uploadImage();
    m_uploadQueue.erase(first);
}

// The loading steps that need the GL context, one a frame.
void SceneGame::renderLoadingFrameStep(midp::Graphics* g) {
    int const step = m_loadingStep.load();
    // The counterpart of the test in run(): outside 7 to 12 the step belongs to the loading thread
    // and must not be advanced from here.
    if (step < 7 || step > 12)
        return;
    QuadManager* quads = m_engine->getQuadManager();
    switch (step) {
        case 7:
            // Fills the queue that step 12 empties: the level's world first, then the quads' world
            // once for scope 16 and once for 32.
            extractUploadQueue(m_world);
            extractUploadQueueScoped(quads->getWorld(), 16);
            extractUploadQueueScoped(quads->getWorld(), 32);
            break;
        case 8:
            if (m3g::g_usingGLES20.load()) {
                if (ReflectionMapShader* shader = m_engine->getReflectionShader()) {
                    m3g::Transform identity;
                    shader->bind(identity);
                }
                if (m3g::OpenGLES20ShaderSupport* support =
                        m3g::OpenGLES20ShaderSupport::getInstance())
                    support->warmCache();
            }
            break;
        case 11:
            if (g) {
                m3g::Graphics3D* g3d = m3g::Graphics3D::getInstance();
                g3d->bindTarget(g);
                // 48 is 16 + 32, the two scopes whose images step 7 queued. Without a graphics
                // object the drawing is skipped, but the step still counts as done.
                quads->render(g3d, 48);
                g3d->releaseTarget();
            }
            break;
        case 12:
            processUploadQueue();
            // Returning here keeps the step at 12, so the next frame uploads the next image. Once
            // the queue is exhausted, the world is drawn for the first time and the step moves on
            // to 13.
            if (!uploadQueueExhausted())
                return;
            renderLoadingFirstPass(g);
            break;
        default:
            // Steps 9 and 10 have no work and simply let a frame pass each.
            break;
    }
    m_loadingStep.store(step + 1);
}

// Draws the world once through the first screen's camera, so that first-use work of the renderer
// falls into loading. renderLoading() draws the loading screen afterwards in the same frame.
void SceneGame::renderLoadingFirstPass(midp::Graphics* g) {
    if (!g || !m_world || !m_screens[0])
        return;
    m_world->setActiveCamera(m_screens[0]->getM3GCamera());
    m3g::Graphics3D* g3d = m3g::Graphics3D::getInstance();
    g3d->bindTarget(g);
    g3d->render(m_world);
    g3d->releaseTarget();
}

void SceneGame::renderLoading(midp::Graphics* g) {
    // Runs before the null check on g, since most of the loading steps need no graphics object and
    // must advance without one.
    renderLoadingFrameStep(g);
    m_engine->renderLoading(g);
    if (!g)
        return;
    int const id = getLoadingMarker() == LOADING_DONE ? TEXT_TAP_TO_START : TEXT_LOADING;
    m_engine->getTextManager()->drawString(g, id, fonts::LABEL, m_engine->getWidth() / 2,
                                           m_engine->getHeight() - 20, 34);
}

// Loaded and faded out: the level starts.
void SceneGame::finishLoading() {
    // The reset comes first, because it places the players and starts the intro camera. The
    // cameras are then brought up to date with a step of 0 ms, and only after that does the
    // loading screen go.
    resetLevel(m_stateAfterLoading);
    for (int i = 0; i < m_screenCount; ++i) {
        if (m_screens[i])
            m_screens[i]->updateCamera(0);
    }
    m_engine->deinitLoadingScreen();
}

// ---------------------------------------------------------------------------------------------
// Start and restart

void SceneGame::resetLevel(int state) {
    // With a fixed seed each start draws the same random numbers. It has to be set before anything
    // below can draw one.
    if (std::optional<long long> const seed = m_engine->getLevelSeed()) {
        m_engine->seedRandom(*seed);
        // The police officers' rolls draw from the C library's generator.
        std::srand(static_cast<unsigned>(*seed));
    }
    SoundManager* sounds = m_engine->getSoundManager();
    m_effectVolumeFilter.setSteadyState(sounds->getVolumeSFX());
    LevelData* levels = AppEngine::getLevelData();
    Level* level = levels->getCurrentLevelObject();
    if (BGMusic* music = m_engine->getBGMusic(); music && level)
        music->playMusic(level->getStartMusicId(), MUSIC_FLAGS);
    for (int i = 0; i < m_screenCount; ++i) {
        if (m_screens[i])
            m_screens[i]->resetLevel();
    }
    if (m_map)
        m_map->resetLevel();
    LevelData::GameMode const mode = levels->getGameMode();
    // A time-limit game starts with its whole limit in m_raceTime, the other modes with 0.
    m_raceTime =
        mode == LevelData::MODE_MULTIPLAYER_TIME_LIMIT ? levels->getLevelTimeLimitMillis() : 0;
    stateTransition(state);
    m_engine->startFadeIn(true);
    startIntroCam();
    // A speed run gets a ghost only on a level that was completed before; a challenge always asks
    // for one. A first speed run therefore has no ghost, and no top message either, as that is
    // kept for the story mode.
    bool const raceWithGhost =
        (mode == LevelData::MODE_SPEED_RUN && level && level->isLevelComplete()) ||
        mode == LevelData::MODE_CHALLENGE;
    if (raceWithGhost && m_map) {
        // The ghost object outlives a restart: the first start makes it, later ones reset it, and
        // in both cases it is then added to the map. Without a recording m_ghostRunner stays null,
        // the race runs without a ghost, and the next restart tries again.
        if (m_ghostRunner) {
            m_ghostRunner->resetLevel();
        } else {
            midp::ReferenceCountedPointer<GhostAnimationPlayback> const playback(
                mode == LevelData::MODE_SPEED_RUN
                    ? GhostAnimationPlayback::createForCurrentLevel(levels)
                    : GhostAnimationPlayback::createFromChallenge());
            if (playback)
                m_ghostRunner = new GameObjectGhost(m_map, playback);
        }
        if (m_ghostRunner)
            m_map->addObject(m_ghostRunner);
    } else if (mode == LevelData::MODE_STORY && level) {
        startTopMessage(level->getObjective(), level->getDateTime());
    }
    // A restart may come in the middle of a slowed fight, so game time and combat time are cleared
    // before the first update runs.
    clearGameTimeFactor();
    m_combatTime = 0;
    updateGame(0);
    m_stateBeforePausing = STATE_NONE;
}

// The request is counted even before the scene has started, but the level is reset only after. A
// restart goes straight to the intro camera instead of m_stateAfterLoading.
void SceneGame::userRestartingLevel() {
    ++m_restartRequests;
    if (!m_started)
        return;
    TallyManager::getInstance()->trackRestartLevel(levelIndex());
    resetLevel(STATE_INTRO_CAMERA);
}

// ---------------------------------------------------------------------------------------------
// Sounds

void SceneGame::loadSounds() {
    SoundManager* sounds = m_engine->getSoundManager();
    for (int event : LEVEL_SOUNDS)
        sounds->loadEvent(event);
    // The time-up sound belongs to the time-limit mode alone, and the check keeps it from being
    // loaded a second time when it is already there.
    if (gameMode() == LevelData::MODE_MULTIPLAYER_TIME_LIMIT &&
        !sounds->isEventLoaded(soundevents::TIME_UP))
        sounds->loadEvent(soundevents::TIME_UP);
}

void SceneGame::unloadSounds() {
    SoundManager* sounds = m_engine->getSoundManager();
    for (int event : LEVEL_SOUNDS)
        sounds->unloadEvent(event);
    // Asks for the mode again, so the game mode must still be that of loadSounds() for this sound
    // to be released with the others.
    if (gameMode() == LevelData::MODE_MULTIPLAYER_TIME_LIMIT &&
        sounds->isEventLoaded(soundevents::TIME_UP))
        sounds->unloadEvent(soundevents::TIME_UP);
}

void SceneGame::checkpointReached() {
    if (m_engine)
        m_engine->getSoundManager()->playEvent(soundevents::CHECKPOINT, 1.0f);
}

void SceneGame::updateSound(int dt) {
    if (m_soundSequencer)
        m_soundSequencer->update(dt);
    // Group 6 follows game time: when a fight slows the game, its sounds are slowed with it.
    m_engine->getSoundManager()->setGroupPitch(6, getGameTimeFactor());
}

void SceneGame::updateEffectVolume(int dt) {
    m_effectVolumeFilter.update(dt);
    // Caps the filtered value at 1, the full volume. Groups 2 and 6 are the same ones that pause()
    // silences.
    float const volume = std::min(m_effectVolumeFilter.getFilteredValue(), 1.0f);
    SoundManager* sounds = m_engine->getSoundManager();
    sounds->setVolumeGroup(2, volume);
    sounds->setVolumeGroup(6, volume);
}

// ---------------------------------------------------------------------------------------------
// The world and the screens

GameScreen* SceneGame::screenAt(int screen) const {
    return validScreen(screen) ? m_screens[screen].get() : nullptr;
}

LevelServices SceneGame::getLevelServices() const {
    return m_engine ? m_engine->getLevelServices() : LevelServices();
}

bool SceneGame::getTutorialBoxes() const {
    return m_engine && m_engine->getTutorialBoxes();
}

m3g::World* SceneGame::getM3GWorld() const {
    return m_world;
}

void SceneGame::setM3GWorld(m3g::World* world) {
    m_world = world;
}

void SceneGame::setNumGameScreens(int count) {
    // Keeps the count within the arrays and at least 1, so a count of 0 still gives one screen.
    m_screenCount = std::clamp(count, 1, MAX_GAME_SCREENS);
}

// Players take the slots in the order they are added, and slot i belongs to screen i. The screen
// count must be set before; when each slot up to it is taken, a further player is ignored.
void SceneGame::addPlayerObject(GameObject* player) {
    for (int i = 0; i < m_screenCount; ++i) {
        if (!m_players[i]) {
            m_players[i] = player;
            return;
        }
    }
}

GameObject* SceneGame::getPlayerObject(int screen) const {
    if (screen < 0 || screen >= m_screenCount)
        return nullptr;
    return m_players[screen];
}

// Clears each slot and not just the first m_screenCount, and the screens' own pointers as well, so
// that no screen keeps a player after its level is gone.
void SceneGame::releasePlayerObjects() {
    for (auto& player : m_players)
        player = nullptr;
    for (auto& screen : m_screens) {
        if (screen)
            screen->setPlayerObject(nullptr);
    }
}

void SceneGame::removePlayerObject(GameObject* player) {
    for (auto& p : m_players) {
        if (p.get() == player)
            p = nullptr;
    }
    for (auto& screen : m_screens) {
        // The test for a null player matters here: without it, a null argument would match each
        // screen that has no player.
        if (screen && player && screen->getPlayerObject() == player)
            screen->setPlayerObject(nullptr);
    }
}

int SceneGame::getGameScreenState(int screen) const {
    GameScreen* s = screenAt(screen);
    return s ? s->getState() : 0;
}

void SceneGame::setGameScreenState(int screen, int state) {
    if (GameScreen* s = screenAt(screen)) {
        // Failing goes through playerFailed() instead of a bare change of state. Other numbers are
        // cast as they are, so callers must pass a value of GameScreen::ScreenState.
        if (state == SCREEN_STATE_FAILED)
            s->playerFailed();
        else
            s->stateTransition(static_cast<GameScreen::ScreenState>(state));
    }
}

void SceneGame::playerHurt(GameObject* player, bool /*flag*/) {
    // Only the screen that shows the hurt player gets the pain effect, so on a split screen the
    // other half stays clear.
    for (int i = 0; i < m_screenCount; ++i) {
        if (!player || m_players[i].get() != player)
            continue;
        if (m_screens[i] && m_engine)
            m_screens[i]->startPainEffect(*m_engine->getQuadManager());
    }
}

GameCamera* SceneGame::getGameCamera(int screen) const {
    GameScreen* s = screenAt(screen);
    return s ? s->getGameCamera() : nullptr;
}

GameObject* SceneGame::getCheckpoint(int screen) const {
    GameScreen* s = screenAt(screen);
    return s ? s->getCheckpointObject() : nullptr;
}

int SceneGame::getCheckpointFacing(int screen) const {
    GameScreen* s = screenAt(screen);
    return s ? s->getCheckpointFacing() : 1;
}

// Makes the screens anew for players that are already in their slots, unlike step 2 of the loader,
// which makes them before the map is loaded. The old screens go even when there is no world to
// build new ones on.
void SceneGame::createGameScreens() {
    destroyGameScreens();
    if (!m_world)
        return;
    for (int i = 0; i < m_screenCount; ++i) {
        GameScreen::ScreenType const type =
            m_screenCount == 1 ? GameScreen::SCREEN_FULL
                               : (i == 0 ? GameScreen::SCREEN_LEFT : GameScreen::SCREEN_RIGHT);
        m_screens[i] = new GameScreen(this, type, m_world);
        GameObjectPlayer* player = GameObjectPlayer::fromObject(m_players[i].get());
        m_screens[i]->setPlayerObject(player);
        // The clipping the intro camera gives every screen.
        m_screens[i]->getGameCamera()->setClipping(INTRO_NEAR_CLIP, INTRO_FAR_CLIP);
        if (player)
            m_screens[i]->getGameCamera()->startSmoothTracking(player, true);
        m_screens[i]->updateCamera(0);
    }
}

void SceneGame::destroyGameScreens() {
    for (auto& screen : m_screens)
        screen = nullptr;
}

GameScreen* SceneGame::getGameScreen(int i) const {
    // Stricter than screenAt(): the index must be below the number of screens in use, not just
    // within the array.
    return i >= 0 && i < m_screenCount ? m_screens[i].get() : nullptr;
}

void SceneGame::setCheckpointObject(int screen, GameObjectCheckpoint* checkpoint) {
    if (GameScreen* s = screenAt(screen))
        s->setCheckpointObject(checkpoint);
}

void SceneGame::resetCheckPointsLevel() {
    for (auto& screen : m_screens) {
        if (screen)
            screen->setCheckpointObject(static_cast<GameObjectCheckpoint*>(nullptr));
    }
}

int SceneGame::getScreenForPlayer(GameObject const* player) const {
    for (int i = 0; i < m_screenCount; ++i) {
        // A null player is ruled out first, as it would otherwise match an empty slot and return
        // that screen instead of -1.
        if (player && m_players[i].get() == player)
            return i;
    }
    return -1;
}

void SceneGame::incNumCollectablesCollected(int screen) {
    if (!validScreen(screen))
        return;
    // The scene keeps its own count per screen beside the one in the GameScreen, so it goes up
    // even when that screen does not exist.
    ++m_collectables[screen];
    if (GameScreen* s = screenAt(screen))
        s->incNumCollectablesCollected();
}

int SceneGame::getNumCollectablesCollected(int screen) const {
    return validScreen(screen) ? m_collectables[screen] : 0;
}

int SceneGame::getEffectScope(int screen) const {
    GameScreen* s = getGameScreen(screen);
    return s ? s->getEffectScope() : 0;
}

bool SceneGame::getScreenLocalPosition(int screen, MathVector const& p, int& x, int& y) const {
    GameScreen* s = getGameScreen(screen);
    return s && s->getScreenLocalPosition(p, x, y);
}

// Plays the same camera animation on each screen. It does nothing before the scene has started,
// without a map, or when the map has no cutscene of that id.
void SceneGame::playCutscene(int id) {
    if (!m_started)
        return;
    DataCameraAnim* anim = m_map ? m_map->getCutscene(id) : nullptr;
    if (!anim)
        return;
    // Target id 1 ties the animation to a player, and each screen then passes its own; for other
    // ids null is passed.
    bool const followPlayer = anim->getTargetID() == 1;
    for (int i = 0; i < m_screenCount; ++i) {
        if (m_screens[i])
            m_screens[i]->getGameCamera()->playDataAnim(
                anim, followPlayer ? m_screens[i]->getPlayerObject() : nullptr);
    }
}

void SceneGame::startIntroCam() {
    LevelData* levels = AppEngine::getLevelData();
    Level* level = levels ? levels->getCurrentLevelObject() : nullptr;
    if (!level)
        return;
    bool const multiplayer = levels->isMultiplayerMode();
    for (int i = 0; i < m_screenCount; ++i) {
        GameScreen* screen = m_screens[i];
        int const anim = level->getIntroCamAnim(i);
        // An animation of -1 means that the level has no intro for this screen, whose camera is
        // then left alone.
        if (!screen || anim == -1)
            continue;
        // A single-player intro always runs in direction 1. In multiplayer it follows the way the
        // screen's player faces, and the mirrored clip turns that round: a facing of -1 gives
        // direction 1.
        int direction = 1;
        if (multiplayer && screen->getPlayerObject()) {
            direction = screen->getPlayerObject()->getFacingDir();
            if (anim == clips3d::MIRRORED_INTRO_CAMERA)
                direction = -direction;
        }
        screen->getGameCamera()->startCameraAnimation(anim, true, direction);
    }
}

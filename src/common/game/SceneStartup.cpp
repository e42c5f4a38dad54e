/*
 * Shows the splash while a second thread loads the start-up data, then picks the scene to open.
 * update() starts the loader once no fade is running, and run() repeats updateLoadingState(),
 * which walks m_loadingStep from 1 to 4. The threads meet through atomics: render() starts the
 * splash clock m_shownTime, which the loader waits on, and the loader raises flags for animation
 * work that update() carries out. Once the loader has stopped at step 4, exitStartup() asks for
 * the next scene.
 */
#include "game/SceneStartup.h"

#include "game/AppEngine.h"
#include "generic/AssetIds.h"
#include "generic/QuadIds.h"
#include "generic/ResourceNames.h"
#include "microedition/DataInputStream.h"
#include "microedition/DataOutputStream.h"
#include "microedition/OutputStream.h"
#include "microedition/System.h"
#include "microedition/iphone/File.h"
#include "support/BGMusic.h"
#include "support/m3g_effects/MaterialShaders.h"
#include "util/util.h"

#include <cstdio>

namespace {

// The auto-start marker: 0 armed, anything else nothing to do.
constexpr int AUTO_START_ARMED = 0;
constexpr int AUTO_START_DISARMED = -1;

// Overwrites the marker with -1, so the next start finds it neither armed nor cut short and opens
// normally. Mode and level can be left out, as they are read only after a marker of 0.
void writeDisarmedAutoStart() {
    midp::ReferenceCountedPointer<midp::String> const name(
        new midp::String(SceneStartup::STARTUP_FILENAME));
    midp::OutputStream* const file = midp::OutputStream::getResourceAsStream(name);
    if (!file)
        return;
    midp::DataOutputStream out(file);
    out.writeShort(AUTO_START_DISARMED);
    out.close();
}

void removeAutoStart() {
    midp::ReferenceCountedPointer<midp::String> const name(
        new midp::String(SceneStartup::STARTUP_FILENAME));
    midp::ReferenceCountedPointer<midp::String> const path(midp::File::getDocumentsFilename(name));
    if (path)
        std::remove(path->toUTF8().c_str());
}

}  // namespace

SceneStartup::SceneStartup(AppEngine* engine) : Scene(engine) {}

// The loading thread holds the scene while it runs, so by now it has ended.
SceneStartup::~SceneStartup() {
    m_engine->getQuadManager()->freeQuads(quadgroups::SPLASH);
}

void SceneStartup::start(int /*argument*/) {
    m_loadingStep.store(1);
    setLoadingMarker(0);
}

// Only RUN becomes PAUSE here, and only PAUSE becomes RUN in resume(). A loader that has reached
// STOP stays there, so a late pause and resume cannot set it going again.
void SceneStartup::pause() {
    int running = SceneLoader::RUN;
    m_loaderControl.compare_exchange_strong(running, SceneLoader::PAUSE);
}

void SceneStartup::resume() {
    int paused = SceneLoader::PAUSE;
    m_loaderControl.compare_exchange_strong(paused, SceneLoader::RUN);
}

void SceneStartup::end() {
    stopLoader();
}

void SceneStartup::stopLoader() {
    SceneLoader::stop(m_threadLock, m_loadingThread, m_loaderControl);
}

bool SceneStartup::hasLoadingThread() const {
    return SceneLoader::isHeld(m_threadLock, m_loadingThread);
}

void SceneStartup::update(int dt) {
    m_elapsed += dt;
    // Quad animations are frame-thread state: the fade is put at rest here once the loader
    // has built its quads.
    if (m_fadeQuadsLoaded.exchange(false))
        m_engine->getQuadManager()->setAnimFrame(quadanims::FADE, AppEngine::FADE_CLEAR_KEY);
    if (m_runAnimLoaded.exchange(false))
        m_engine->getLoadingRunAnimPlayer()->startAnim(0, AnimPlayer::LOOP);
    // Both tests are needed: step 4 is set before the loader's last wait is over, and a STOP
    // during step 2 leaves the loading incomplete.
    if (m_loadingStep.load() == 4 && m_loaderControl.load() == SceneLoader::STOP) {
        if (m_elapsed >= SPLASH_MS && !m_engine->isFading() && !m_exited)
            exitStartup();
        return;
    }
    updateLoading(dt);
}

void SceneStartup::updateLoading(int dt) {
    m_engine->updateLoading(dt);
    m_engine->getLoadingRunAnimPlayer()->updateAnim(dt);
    if (m_shownTime.load() != -1)
        m_shownTime.fetch_add(dt);
    // The loader clears m_loadingThread under this same lock when it finishes.
    std::lock_guard<std::mutex> lock(m_threadLock);
    if (m_loadingThread || m_loaderControl.load() != SceneLoader::RUN) {
        // The loader has the processor while the splash waits.
        m_engine->getFrameClock().sleep(SceneLoader::FRAME_SLEEP_MS);
    } else if (!m_engine->isFading()) {
        m_loaderControl.store(SceneLoader::RUN);
        m_loadingThread = new midp::Thread(this);
        m_loadingThread->start();
    }
}

void SceneStartup::run() {
    SceneLoader::run(m_loaderControl, [this] { updateLoadingState(); });
}

// The condition is tested before the stop, so one already met returns true even when the loader is
// being stopped. On false the callers leave without moving m_loadingStep on.
template <typename Condition>
bool SceneStartup::waitFor(Condition condition) {
    while (!condition()) {
        if (m_loaderControl.load() == SceneLoader::STOP)
            return false;
        midp::Thread::yield();
    }
    return true;
}

void SceneStartup::updateLoadingState() {
    // Step 2 moves itself on, because it can give up halfway.
    switch (m_loadingStep.load()) {
        case 1:
            m_loadingStep.store(2);
            break;
        case 2:
            loadStartupData();
            break;
        case 3:
            checkForLevelAutoStart();
            m_loadingStep.store(4);
            break;
        case 4:
            // The splash stays at least 3001 ms after its first frame.
            if (waitFor([this] { return m_shownTime.load() >= SPLASH_MS + 1; })) {
                // STOP goes in before the thread is let go. With the thread null and the control
                // still at RUN, updateLoading() would start a second loader.
                m_loaderControl.store(SceneLoader::STOP);
                std::lock_guard<std::mutex> lock(m_threadLock);
                m_loadingThread = nullptr;
            }
            break;
        default:
            // Nothing is left to load: stop rather than spin.
            m_loaderControl.store(SceneLoader::STOP);
            break;
    }
}

void SceneStartup::loadStartupData() {
    AppEngine& engine = *m_engine;
    engine.doStartupLoading();
    AnimationManager::loadImage(*engine.getAnimManData(), *engine.getResourceManager(),
                                resources::LOADING_RUN_PICTURE);
    m_runAnimLoaded.store(true);
    if (ReflectionMapShader* shader = engine.getReflectionShader()) {
        if (m3g::Appearance* appearance =
                AppEngine::getM3GAssets()->getAppearance(assetappearances::REFLECTIVE))
            appearance->setCustomShader(shader);
    }
    AppEngine::getLevelData()->loadData();
    AppEngine::getAchievementData()->loadData();
    engine.loadLoadingAssets();
    BGMusic* const music = engine.getBGMusic();
    if (!waitFor([music] { return !music || music->isUpdated(); }))
        return;
    engine.loadSounds();
    // The first splash frame must be drawn before the RUN quads load; render() moves m_shownTime
    // off -1.
    if (!waitFor([this] { return m_shownTime.load() != -1; }))
        return;
    engine.getQuadManager()->loadQuads(quadgroups::RUN);
    m_fadeQuadsLoaded.store(true);
    m_loadingStep.store(3);
}

// The file holds a short marker, a byte mode and a short level. With 10 levels, level 9 passes and
// 10 does not. A file that ends early is removed, while a complete marker other than 0 leaves it
// alone.
void SceneStartup::checkForLevelAutoStart() {
    midp::ReferenceCountedPointer<midp::String> const name(new midp::String(STARTUP_FILENAME));
    midp::ReferenceCountedPointer<midp::InputStream> const file(
        midp::Class::getResourceAsStream(name));
    if (file) {
        midp::DataInputStream in(file.get());
        int const marker = in.readShort();
        if (!in.eofExceptionThrown() && marker == AUTO_START_ARMED) {
            int const mode = in.readByte();
            int const level = in.readShort();
            LevelData* const levels = AppEngine::getLevelData();
            // The file names a mode and a level of the table, or it is damaged: it is removed
            // and the game starts normally.
            bool const valid = !in.eofExceptionThrown() && mode >= LevelData::MODE_STORY &&
                               mode <= LevelData::MODE_MULTIPLAYER_TIME_LIMIT && level >= 0 &&
                               level < levels->getLevelNum();
            if (valid) {
                m_autoStart.store(true);
                levels->setCurrentLevelByIndex(static_cast<LevelData::GameMode>(mode), level);
            } else {
                midp::System::printf("SceneStartup: %s is damaged and removed", STARTUP_FILENAME);
                in.close();
                removeAutoStart();
            }
        } else if (in.eofExceptionThrown()) {
            in.close();
            removeAutoStart();
        }
    }
    if (m_autoStart.load())
        writeDisarmedAutoStart();
}

// An auto-start wins over a challenge, and free space is checked only when neither applies.
// m_exited keeps update() from asking again if more frames run before the scene changes.
void SceneStartup::exitStartup() {
    m_exited = true;
    if (m_autoStart.load()) {
        m_engine->changeScene(SCENE_GAME);
    } else if (m_engine->launchedForChallenge()) {
        m_engine->changeScene(SCENE_MENU, MENU_STATE_LAUNCHING_CHALLENGE);
    } else if (Util::getFreeFSBytes() >= MIN_FREE_BYTES) {
        m_engine->setStorageFull(false);
        m_engine->changeScene(SCENE_MENU, MENU_STATE_TITLE);
    } else {
        m_engine->setStorageFull(true);
        m_engine->changeScene(SCENE_MENU, MENU_STATE_NO_STORAGE);
    }
}

void SceneStartup::render(midp::Graphics* g) {
    // True from SPLASH_MS on, one millisecond before the loader's own wait can end: at 3000 the
    // loading animation is already drawn on white while step 4 still waits for 3001.
    if (m_shownTime.load() > SPLASH_MS - 1) {
        int const width = m_engine->getWidth();
        int const height = m_engine->getHeight();
        g->setColor(255, 255, 255);
        g->fillRect(0, 0, width, height);
        m_engine->getLoadingRunAnimPlayer()->drawAnim(g, width / 8 * 7, height / 8 * 7);
        return;
    }
    m_engine->getQuadManager()->render(g);
    // Only the first splash frame turns -1 into 0; later swaps fail and leave the running count
    // alone.
    int notShown = -1;
    m_shownTime.compare_exchange_strong(notShown, 0);
}

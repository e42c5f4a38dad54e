// The engine's life cycle, its frame and its scene switch, the touch buffers, the fade and the
// random numbers.
#include "game/AppEngine.h"

#include "UIWindows/AchievementNotification.h"
#include "UIWindows/LoadingScreen.h"
#include "game/SceneGame.h"
#include "game/SceneMenu.h"
#include "game/SceneStartup.h"
#include "generic/GameCenter.h"
#include "generic/MediaPicker.h"
#include "generic/PhotoPicker.h"
#include "generic/QuadIds.h"
#include "generic/ResourceNames.h"
#include "microedition/System.h"
#include "microedition/iphone/DisplayIPhone.h"
#include "microedition/iphone/EAGLView.h"
#include "microedition/m3g/Graphics3D.h"
#include "platform/app/RunLoop.h"
#include "platform/gl/Screen.h"
#include "qk_sdk/QKTallyManager.h"
#include "support/BGMusic.h"
#include "support/m3g_effects/MaterialShaders.h"

#include <algorithm>
#include <climits>

namespace {

// The engine that getCanvas hands out. CanvasRegistration sets and clears it, and it is atomic
// because several threads may ask for it.
std::atomic<AppEngine*> s_engine{nullptr};

// The host's repeatable run: set before the launch, read by each frame.
std::mutex s_repeatableLock;
// Guarded by s_repeatableLock, since a std::function cannot be copied while another thread assigns
// it. The two flags below are atomic and are read without the lock.
AppEngine::BeforeFrame s_beforeFrame;
std::atomic<bool> s_repeatable{false};
std::atomic<bool> s_paced{true};

// Real time. runFrame takes both its reading and its sleep from one FrameClock, so another clock
// can replace the two together.
class SystemFrameClock : public FrameClock {
public:
    int64_t currentTimeMillis() override { return midp::System::currentTimeMillis(); }
    void sleep(long ms) override { midp::Thread::sleep(ms); }
};

// Returns a new scene that nothing holds yet; performChangeScene puts it straight into a counted
// pointer.
Scene* makeScene(AppEngine* engine, int id) {
    if (id == Scene::SCENE_STARTUP)
        return new SceneStartup(engine);
    if (id == Scene::SCENE_MENU)
        return new SceneMenu(engine);
    if (id == Scene::SCENE_GAME)
        return new SceneGame(engine);
    return nullptr;  // performChangeScene lets no other id through
}

// The thread's own wait: 1 ms at a time, as the runtime yields.
template <typename Condition>
void yieldWhile(Condition condition) {
    // There is no time limit: the condition must be one that another thread will end.
    while (condition())
        midp::Thread::yield();
}

}  // namespace

FrameClock& FrameClock::system() {
    // Built at the first call and shared by the engines that use it, so callers must not delete
    // it.
    static SystemFrameClock clock;
    return clock;
}

// ---------------------------------------------------------------------------------------------
// The frame thread

AppEngineThread::AppEngineThread(AppEngine* engine)
    : m_lastFrameTime(engine->getFrameClock().currentTimeMillis()), m_engine(engine) {}

AppEngineThread::~AppEngineThread() = default;

// The frame thread's body. It leaves the loop only when m_running is false, which is why end
// clears that flag before it joins the thread.
void AppEngineThread::run() {
    m_engine->initFrameThread();
    while (m_engine->isRunning())
        runFrame();
    // Hand the GL context back, so that the main thread can take the view down or another
    // frame thread can bind it.
    if (midp::DisplayIPhone* display = midp::DisplayIPhone::getStaticDisplay()) {
        if (midp::EAGLView* view = display->getView())
            view->releaseContext();
    }
}

// Runs one frame at most: waits for its time, updates, then paints. The result is the milliseconds
// counted for the frame, also when a paused or ended engine did no work in it.
int64_t AppEngineThread::runFrame() {
    FrameClock& clock = m_engine->getFrameClock();
    AppEngine& engine = *m_engine;
    int64_t const now = clock.currentTimeMillis();
    // A clock that was set back gives 0 instead of a negative time, so the sleep below is never
    // longer than FRAME_MS.
    int64_t elapsed = std::max<int64_t>(0, now - m_lastFrameTime);
    // An unpaced repeatable run does not wait out a short frame that will run: each of its
    // frames counts FRAME_MS of game time anyway.
    bool const unpaced =
        AppEngine::isRepeatableRun() && !s_paced.load() && engine.isRunning() && !engine.isPaused();
    if (unpaced) {
        m_lastFrameTime = now;
    } else if (elapsed < FRAME_MS) {
        clock.sleep(static_cast<long>(FRAME_MS - elapsed));
        // The reference advances by exactly one frame, not to the time the sleep ended.
        m_lastFrameTime += FRAME_MS;
        // A sleep that overruns still counts as one frame. The excess shows up in the next call:
        // waking 3 ms late makes the next measured time 3 ms longer and its sleep 3 ms shorter.
        elapsed = FRAME_MS;
    } else {
        m_lastFrameTime = now;
    }
    // The reference time has moved on by now, so a paused engine keeps its pace here and the first
    // frame after a pause does not count the pause as game time.
    if (!engine.isRunning() || engine.isPaused())
        return elapsed;
    if (AppEngine::isRepeatableRun()) {
        // A slow frame of a busy machine is still one frame of the game.
        elapsed = FRAME_MS;
        AppEngine::BeforeFrame beforeFrame;
        {
            std::lock_guard<std::mutex> lock(s_repeatableLock);
            // Copied under the lock but called outside it, so the callback may itself call
            // setRepeatableRun without a deadlock.
            beforeFrame = s_beforeFrame;
        }
        if (beforeFrame)
            beforeFrame(engine, m_frames);
        // The callback may have ended or paused the engine. m_frames has not advanced then, so the
        // next callback gets the same frame number again.
        if (!engine.isRunning() || engine.isPaused())
            return elapsed;
    }
    ++m_frames;
    // Limits the 64-bit time before the cast, which could otherwise turn a huge gap into a
    // negative step.
    int const dt = static_cast<int>(std::min<int64_t>(elapsed, INT_MAX));
    // stopThread waits on the updating and painting flags, pauseGame on the painting flag alone.
    // They must be raised around the work and lowered after it.
    engine.m_updating.store(true);
    engine.runLoop(dt);
    engine.m_updating.store(false);
    // The update may have ended the engine; nothing is painted then.
    if (engine.isRunning()) {
        engine.m_painting.store(true);
        engine.repaint();
        engine.serviceRepaints();
        // paint lowers this flag as well. Lowering it here covers a repaint that never reached
        // paint, which would otherwise leave pauseGame and stopThread waiting.
        engine.m_painting.store(false);
    }
    return elapsed;
}

void AppEngine::setRepeatableRun(BeforeFrame beforeFrame, bool paced) {
    std::lock_guard<std::mutex> lock(s_repeatableLock);
    s_paced.store(paced);
    // Read before the move below, after which beforeFrame's state is unspecified. An empty
    // callback turns the repeatable run off.
    s_repeatable.store(static_cast<bool>(beforeFrame));
    s_beforeFrame = std::move(beforeFrame);
}

bool AppEngine::isRepeatableRun() {
    return s_repeatable.load();
}

// ---------------------------------------------------------------------------------------------
// Making and ending

AppEngine::CanvasRegistration::CanvasRegistration(AppEngine* engine) : engine(engine) {
    s_engine.store(engine);
}

AppEngine::CanvasRegistration::~CanvasRegistration() {
    AppEngine* self = engine;
    // Clears the pointer only if it still names this engine. When a second engine has registered
    // since, the end of the first leaves the second in place.
    s_engine.compare_exchange_strong(self, nullptr);
}

AppEngine::AppEngine()
    : m_registration(this),
      m_graphics3D(m3g::Graphics3D::getInstance()),
      m_clock(&FrameClock::system()),
      m_quadManager(&m_resourceManager, &m_m3gAssets),
      m_windowStore(getGameServices(), this) {
    AnimationManager::constructAnimationManager(m_animManData);
    // A fixed seed makes the random numbers the same in each run. It is applied only here, so
    // setRepeatableRun has to come before the engine is made.
    if (isRepeatableRun()) {
        seedRandom(LEVEL_SEED);
        m_levelSeed = LEVEL_SEED;
    }
}

AppEngine::AppEngine(LanternApp* midlet) : AppEngine() {
    // Tells the destructor to save the pending challenges; an engine made without a midlet does
    // not load them here.
    m_application = true;
    m_midlet = midlet;
    // The delegated constructor has already run constructAnimationManager on m_animManData, which
    // these three loads then fill.
    AnimationManager::loadSubimageFile(m_animManData, m_resourceManager);
    AnimationManager::loadAnimFile(m_animManData, m_resourceManager);
    AnimationManager::loadColorsFile(m_animManData, m_resourceManager);
    loadAnimManager3D();
    m_mediaPicker = std::make_unique<MediaPicker>();
    // The reflection shader needs the GL context: the frame thread makes it (initFrameThread).
    m_soundManager.setListenerOrientation(0, 0, -1, 0, 1, 0);
    loadGameOptions();
    qk::QKTallyManager* const tally = qk::QKTallyManager::getInstance();
    tally->setLanguage(m_textManager.getCurrentLocale().get());
    tally->setEnabled(m_telemetryEnabled);
    readPushStartup();
    loadPendingChallenges();
    m_photoPicker = std::make_unique<PhotoPicker>();
    GameCenter gameCenter;
    if (GameCenter::isGameCenterAPIAvailable()) {
        midp::System::println("GameCenter is ok!");
        gameCenter.authenticateLocalPlayer();
    } else {
        midp::System::println("GameCenter seems to be unavailable!");
    }
}

AppEngine::~AppEngine() {
    // The scene goes first, while the members of the engine that it may use still exist.
    setCurrentScene(nullptr);
    m_midlet = nullptr;
    if (m_ownMusic) {
        m_ownMusic->beQuiet();
        m_ownMusic->close();
        // The music plays through the sound manager, which goes with the engine: its thread
        // ends (within one tick) before anything it uses does.
        if (m_musicThread)
            m_musicThread->join();
    }
    // m_bgMusic is a plain pointer that may name other music. It is cleared only when it names the
    // music released just below, so that it does not dangle.
    if (m_bgMusic == m_ownMusic.get())
        m_bgMusic = nullptr;
    m_musicThread = nullptr;
    m_ownMusic = nullptr;
    m_mediaPicker.reset();
    freeLoadingScreens();
    m_settingsText = nullptr;
    if (m_application)
        savePendingChallenges();
    m_photoPicker.reset();
}

// The caller owns the engine and must delete it.
AppEngine* AppEngine::createAppEngine(LanternApp* midlet) {
    return new AppEngine(midlet);
}

// Null before an engine is made and after the registered one is gone, so callers must test it.
AppEngine* AppEngine::getCanvas() {
    return s_engine.load();
}

void AppEngine::loadAnimManager3D() {
    m_animationManager3D.loadAnimFile(m_resourceManager);
}

void AppEngine::start() {
    loadRMSAppSettings();
    m_textManager.init();
    // Only leaves a request: the scene is made by a later update, on the frame thread.
    changeScene(Scene::SCENE_STARTUP);
    m_ownMusic = new BGMusic(m_soundManager);
    // m_ownMusic holds the reference; m_bgMusic is the plain pointer that getLevelServices passes
    // on.
    m_bgMusic = m_ownMusic.get();
    m_musicThread = new midp::Thread(m_ownMusic.get());
    m_musicThread->start();
    m_m3gAssets.loadData();
    m_quadManager.loadQuadData(ResourceManager::loadBinaryFile(resources::QUADS_FILE),
                               platform::LANDSCAPE_WIDTH, platform::LANDSCAPE_HEIGHT);
    m_quadManager.loadQuads(quadgroups::SPLASH);
    // While this flag is set, runFrame neither updates nor paints. Clearing it after the loads
    // keeps a waiting frame thread away from half-loaded quads.
    m_paused.store(false);
    qk::QKTallyManager::getInstance()->appStarted(m_freshSettings);
}

// The order matters: the flag lets the frame loop finish, stopThread waits for it, and only then
// is the scene ended, with no frame running in it. The settings are saved last, after the scene's
// end has had its chance to change them.
void AppEngine::end() {
    m_running.store(false);
    stopThread();
    if (midp::ReferenceCountedPointer<Scene> const scene = getCurrentScene())
        scene->end();
    saveRMSAppSettings();
}

void AppEngine::startThread() {
    m_running.store(true);
    // The test is for a thread object, not for a running loop: after m_running has gone false,
    // stopThread must drop the old thread before a new one can start.
    if (m_frameThread)
        return;
    m_frameThread = new AppEngineThread(this);
    m_frameThread->start();
}

// m_running must be false already, or the join waits for a loop that does not end. The frame
// thread must not call this: during an update it would wait for its own flag.
void AppEngine::stopThread() {
    yieldWhile([this] { return m_updating.load() || m_painting.load(); });
    // This reference keeps the thread object alive through the join, after the member has let go
    // of it.
    midp::ReferenceCountedPointer<AppEngineThread> const thread = m_frameThread;
    m_frameThread = nullptr;
    if (thread)
        thread->join();
}

void AppEngine::pauseGame() {
    // Raised before the wait, so that the frames to come stop at runFrame's test.
    m_paused.store(true);
    // A painting frame thread may itself be waiting for the main thread (the SDK bridge's
    // calls): the main thread serves those waits while it waits for the paint to end.
    platform::RunLoop* const main = platform::RunLoop::main();
    // Only the loop's own thread may run its waiting tasks. Any other caller, or a host without a
    // main loop, just yields.
    bool const serve = main && main->isLoopThread();
    yieldWhile([&] {
        if (serve)
            main->runWaitedTasks();
        return m_painting.load();
    });
    pauseScene();
}

// Shared by pauseGame and hideNotify, which differ in whether they wait for a paint. The sound is
// paused even when there is no scene.
void AppEngine::pauseScene() {
    if (midp::ReferenceCountedPointer<Scene> const scene = getCurrentScene())
        scene->pause();
    m_soundManager.pause();
}

// Undoes the pause in an order that ends with the flag, so frames start again only after sound and
// scene have resumed.
void AppEngine::resumeGame() {
    m_soundManager.resume();
    if (midp::ReferenceCountedPointer<Scene> const scene = getCurrentScene())
        scene->resume();
    m_paused.store(false);
}

void AppEngine::showNotify() {
    // An engine that is not paused is left alone, so a repeated notification does not resume the
    // scene twice.
    if (!isPaused())
        return;
    resumeGame();
    startThread();
}

void AppEngine::hideNotify() {
    // The display calls this holding its paint lock, so no paint of ours is running; a frame
    // thread that has raised the painting flag is waiting for that lock. Waiting for the flag
    // here would never end.
    m_paused.store(true);
    pauseScene();
}

// Must run on the frame thread, because a GL context is current for one thread at a time. Without
// a view or context it does nothing, and the reflection shader stays null.
void AppEngine::initFrameThread() {
    midp::DisplayIPhone* const display = midp::DisplayIPhone::getStaticDisplay();
    midp::EAGLView* const view = display ? display->getView() : nullptr;
    if (!view || !view->getGL())
        return;
    view->bind();
    // Made once: a later frame thread finds the shader there and keeps it.
    if (m3g::g_usingGLES20.load() && !m_reflectionShader)
        m_reflectionShader = new ReflectionMapShader();
}

// ---------------------------------------------------------------------------------------------
// The frame

void AppEngine::update(int dt) {
    // The toast and the windows get the full time; the limit on dt further down applies to the
    // fade, the pause flash and the scene.
    m_achievementNotification.update(dt);
    // Windows get their touches now, but the scene's are only collected. They are delivered after
    // a scene change, so they reach the scene that is current by then.
    drainPointerEvents();
    m_windowStore.update(dt);
    // After a long stall the scene moves by one bounded step instead of making up the whole gap at
    // once.
    dt = std::min(dt, MAX_FRAME_STEP_MS);
    int id = -1;
    int argument = -1;
    {
        std::lock_guard<std::mutex> lock(m_requestLock);
        // The swap takes the request and leaves -1 in one step under the lock. A request made
        // while performChangeScene runs is therefore kept for the next frame.
        std::swap(id, m_requestedSceneId);
        std::swap(argument, m_requestedSceneArgument);
    }
    if (id != -1)
        performChangeScene(id, argument);
    midp::ReferenceCountedPointer<Scene> const scene = getCurrentScene();
    if (!scene)
        return;
    m_quadManager.updateAnim(quadanims::FADE, dt);
    m_quadManager.updateAnim(quadanims::PAUSE_FLASH, dt);
    processPointerEvents();
    scene->update(dt);
}

void AppEngine::paint(midp::Graphics* g) {
    // Without graphics nothing is drawn, but the flags below are still updated. The drawing order
    // puts the toast over the quads, the quads over the windows and the windows over the scene.
    if (g) {
        if (midp::ReferenceCountedPointer<Scene> const scene = getCurrentScene();
            scene && isRunning())
            scene->render(g);
        m_windowStore.render(g);
        m_quadManager.render(g, 4);
        m_achievementNotification.render(g, 0, 0);
    }
    // Published after drawing, so isFadedIn and isFadedOut turn true only once a frame with the
    // finished fade has been painted.
    m_fadeStopped.store(!m_quadManager.isAnimating(quadanims::FADE));
    m_painting.store(false);
}

// ---------------------------------------------------------------------------------------------
// Scenes

void AppEngine::changeScene(int id, int argument) {
    // Both values change under one lock, so update never pairs an id with another request's
    // argument. Of several requests before a frame, the last one wins.
    std::lock_guard<std::mutex> lock(m_requestLock);
    m_requestedSceneId = id;
    m_requestedSceneArgument = argument;
}

// The result is a counted pointer, so the scene stays alive for the caller even if another thread
// replaces it meanwhile. The lock covers only the copying.
midp::ReferenceCountedPointer<Scene> AppEngine::getCurrentScene() const {
    std::lock_guard<std::mutex> lock(m_sceneLock);
    return m_currentScene;
}

void AppEngine::setCurrentScene(Scene* scene) {
    midp::ReferenceCountedPointer<Scene> old;
    {
        std::lock_guard<std::mutex> lock(m_sceneLock);
        old = m_currentScene;
        m_currentScene = scene;
    }
    // The old scene goes with the last reference, outside the lock: its destructor may join
    // its thread.
}

void AppEngine::setSceneFactory(SceneFactory factory) {
    // An empty factory brings makeScene back. It takes effect at the next scene change and does
    // not touch the current scene.
    m_sceneFactory = std::move(factory);
}

void AppEngine::performChangeScene(int id, int argument) {
    // Every change must leave a scene to start; no caller asks for another id.
    if (id < Scene::SCENE_STARTUP || id > Scene::SCENE_GAME) {
        midp::System::printf("AppEngine: no scene %d", id);
        return;
    }
    // The old scene is ended and let go before the new one is made, so that its resources can be
    // freed first. stopFade then gives the new scene a clear screen.
    if (midp::ReferenceCountedPointer<Scene> const old = getCurrentScene()) {
        old->end();
        setCurrentScene(nullptr);
        stopFade();
    }
    // Set before the scene is made, so its constructor and start already see the new id.
    m_currentSceneId.store(id);
    midp::ReferenceCountedPointer<Scene> scene(m_sceneFactory ? m_sceneFactory(this, id)
                                                              : makeScene(this, id));
    // The scene becomes current before start, so code called from start can find it through
    // getCurrentScene. A factory must return a scene for each of the ids let through above.
    setCurrentScene(scene);
    scene->start(argument);
    repaint();
}

// ---------------------------------------------------------------------------------------------
// Touches

void AppEngine::pointerPressed(int x, int y, int id, int tapCount) {
    addPointerEvent(POINTER_PRESSED, x, y, id, tapCount);
}

void AppEngine::pointerDragged(int x, int y, int id) {
    addPointerEvent(POINTER_DRAGGED, x, y, id, 0);
}

void AppEngine::pointerReleased(int x, int y, int id) {
    addPointerEvent(POINTER_RELEASED, x, y, id, 0);
}

void AppEngine::addPointerEvent(int type, int x, int y, int id, int tapCount) {
    // Decided when the touch arrives, not when it is drained, and asked before m_eventLock is
    // taken, so the window store is not called under that lock.
    bool const toWindows = !m_windowStore.isWaitingForMainThread();
    std::lock_guard<std::mutex> lock(m_eventLock);
    // Past the scene's share only the windows read the queue, and of a finger's drags in a row
    // they need the last: a long drag while the frame thread is held up keeps its release.
    if (type == POINTER_DRAGGED && m_events.size() > static_cast<size_t>(POINTER_BUFFER_SIZE)) {
        PointerEvent& last = m_events.back();
        // Merges only a drag of the same finger with the same destination. Since the size is above
        // the share, the last entry lies past it: with a share of 10 and 11 entries, the last has
        // index 10, while the scene takes 0 to 9 at most.
        if (last.type == POINTER_DRAGGED && last.id == id && last.toWindows == toWindows) {
            last.x = x;
            last.y = y;
            return;
        }
    }
    // A full queue drops the new touch, which bounds the memory used while the frame thread is
    // held up.
    if (m_events.size() < QUEUED_TOUCHES)
        m_events.push_back({type, x, y, id, tapCount, toWindows});
}

void AppEngine::drainPointerEvents() {
    {
        std::lock_guard<std::mutex> lock(m_eventLock);
        // The swap holds the lock only briefly and lets the touches be delivered outside it. A
        // handler that adds a touch then cannot deadlock, and the new touch waits for the next
        // frame.
        m_drained.swap(m_events);
    }
    for (size_t i = 0; i < m_drained.size(); ++i) {
        PointerEvent const& event = m_drained[i];
        // Touches left from frames without a scene count too. Once the share is full, later
        // touches go to the windows only.
        if (m_sceneEvents.size() < static_cast<size_t>(POINTER_BUFFER_SIZE))
            m_sceneEvents.push_back(event);
        if (!event.toWindows)
            continue;
        switch (event.type) {
            case POINTER_RELEASED:
                m_windowStore.pointerReleased(event.x, event.y, event.id);
                break;
            case POINTER_DRAGGED: {
                // The windows move by the distance between points: of a finger's drags in a
                // row, only the last matters.
                auto const next =
                    std::find_if(m_drained.begin() + static_cast<long>(i) + 1, m_drained.end(),
                                 [](PointerEvent const& e) { return e.toWindows; });
                // Skips a drag when the next window touch is a drag of the same finger. For drags
                // 1a, 1b, 2a, 1c, where the digit is the finger, 1b, 2a and 1c are delivered; a
                // drag just before a release is delivered too.
                if (next == m_drained.end() || next->type != POINTER_DRAGGED ||
                    next->id != event.id)
                    m_windowStore.pointerDragged(event.x, event.y, event.id);
                break;
            }
            default:
                m_windowStore.pointerPressed(event.x, event.y, event.id);
                break;
        }
    }
    // Emptied here because the next swap makes this vector the queue for new touches.
    m_drained.clear();
}

void AppEngine::processPointerEvents() {
    // This reference holds the scene through the whole loop, whatever its handlers do.
    midp::ReferenceCountedPointer<Scene> const scene = getCurrentScene();
    if (!scene)
        return;
    for (PointerEvent const& event : m_sceneEvents) {
        switch (event.type) {
            case POINTER_RELEASED:
                scene->pointerReleased(event.x, event.y, event.id);
                break;
            case POINTER_DRAGGED:
                scene->pointerDragged(event.x, event.y, event.id);
                break;
            default:
                scene->pointerPressed(event.x, event.y, event.id, event.tapCount);
                break;
        }
    }
    // Cleared after delivery, which also frees the full share for the next frame.
    m_sceneEvents.clear();
}

// ---------------------------------------------------------------------------------------------
// The fade

void AppEngine::startFadeIn(bool fromStart) {
    m_quadManager.playAnimAcross(quadanims::FADE, AnimPlayerQuad::FLAG_RESTART, fromStart ? 0 : 2,
                                 FADE_CLEAR_KEY);
    // Lowered at once, so isFadedIn does not report true before a paint has found the animation at
    // rest.
    m_fadeStopped.store(false);
}

void AppEngine::startFadeOut(bool fromStart) {
    // The same keys as in startFadeIn, played the other way round.
    m_quadManager.playAnimAcross(quadanims::FADE, AnimPlayerQuad::FLAG_RESTART, FADE_CLEAR_KEY,
                                 fromStart ? 0 : 2);
    m_fadeStopped.store(false);
}

void AppEngine::startFadeOut(bool fromStart, int colour) {
    // Set before the animation starts, so that no frame of it shows the previous colour.
    setFadeColor(colour);
    startFadeOut(fromStart);
}

void AppEngine::setFadeColor(int rgb) {
    // The top byte is replaced by full opacity: 0x00123456 becomes 0xFF123456, and bits above the
    // lowest 24 are ignored.
    m_quadManager.setMeshColor(quadmeshes::FADE,
                               0xFF000000u | (static_cast<unsigned>(rgb) & 0xFFFFFF));
}

// Jumps to the clear key and marks the fade as stopped without waiting for a paint, so isFadedIn
// holds right away.
void AppEngine::stopFade() {
    m_quadManager.setAnimFrame(quadanims::FADE, FADE_CLEAR_KEY);
    m_fadeStopped.store(true);
}

bool AppEngine::isFadedIn() const {
    // The key alone is not enough: a fade-out starts at the clear key and would count as faded in
    // during its first frame.
    return m_fadeStopped.load() &&
           m_quadManager.getAnimCurrentFrameIndex(quadanims::FADE) == FADE_CLEAR_KEY;
}

bool AppEngine::isFadedOut() const {
    // Resting at a key other than the clear one counts as faded out, whether the fade ended at 0
    // or 2.
    return m_fadeStopped.load() &&
           m_quadManager.getAnimCurrentFrameIndex(quadanims::FADE) != FADE_CLEAR_KEY;
}

void AppEngine::renderBgFade(midp::Graphics* g) {
    m_quadManager.render(g, 8);
}

// ---------------------------------------------------------------------------------------------
// Start-up services

void AppEngine::doStartupLoading() {
    // The exchange lets exactly one caller through, even if two threads arrive together. The
    // others return at once and do not wait for the loading to finish.
    if (m_startupLoadingDone.exchange(true))
        return;
    initAboutString();
}

void AppEngine::loadSounds() {
    m_soundManager.loadData();
    for (int event : STARTUP_SOUND_EVENTS)
        m_soundManager.loadEvent(event);
}

void AppEngine::notifyAchievementComplete(Achievement* achievement) {
    // Runs for each completion reported to the engine: the toast is queued first, then the
    // listener is told if one is set.
    m_achievementNotification.addAchievement(achievement);
    if (m_achievementListener)
        m_achievementListener(achievement);
}

GameObjectRunnerData* AppEngine::getGameObjectRunnerData() {
    // Looks the engine up at each call and gives null when there is none. The result points into
    // the engine and ends with it; the four getters below work the same way.
    AppEngine* engine = getCanvas();
    return engine ? &engine->m_runnerData : nullptr;
}

AnimationBlenderData* AppEngine::getAnimationBlenderData() {
    AppEngine* engine = getCanvas();
    return engine ? &engine->m_blenderData : nullptr;
}

LevelData* AppEngine::getLevelData() {
    AppEngine* engine = getCanvas();
    return engine ? &engine->m_levelData : nullptr;
}

M3GAssets* AppEngine::getM3GAssets() {
    AppEngine* engine = getCanvas();
    return engine ? &engine->m_m3gAssets : nullptr;
}

AchievementData* AppEngine::getAchievementData() {
    AppEngine* engine = getCanvas();
    return engine ? &engine->m_achievementData : nullptr;
}

GameServices AppEngine::getGameServices() {
    // The constructor calls this while it is still building members. That works because only
    // addresses are taken here and nothing is read through them.
    GameServices services;
    services.texts = &m_textManager;
    services.quads = &m_quadManager;
    services.sounds = &m_soundManager;
    services.resources = &m_resourceManager;
    services.levels = &m_levelData;
    services.achievements = &m_achievementData;
    return services;
}

LevelServices AppEngine::getLevelServices() {
    LevelServices services;
    // Fills the inherited part through the base type, so a service added to getGameServices
    // reaches levels without a change here.
    static_cast<GameServices&>(services) = getGameServices();
    // The music and the reflection shader are passed as they are at this moment: null before start
    // and initFrameThread have made them. Services fetched earlier do not pick them up later.
    services.music = m_bgMusic;
    services.random = &m_random;
    services.objectData = &m_gameObjectData;
    services.runnerData = &m_runnerData;
    services.blenderData = &m_blenderData;
    services.animations = &m_animationManager3D;
    services.assets = &m_m3gAssets;
    services.reflection = m_reflectionShader.get();
    // Passed by address, unlike the music, so a level sees later changes of the flag.
    services.storageFull = &m_storageFull;
    return services;
}

bool AppEngine::IsPylonSessionValid() const {
    // The token is tested for null before this call, so the order of the conditions must stay. A
    // missing user id or token simply gives false.
    return !m_pylonUserId.empty() && m_pylonSessionToken != nullptr &&
           m_pylonSessionToken->IsValid();
}

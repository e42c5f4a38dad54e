#include "microedition/media/iphone/PlayerIPhoneVideo.h"

#include "microedition/Thread.h"
#include "microedition/media/Manager.h"
#include "microedition/media/iphone/PlayerIPhoneOpenAL.h"
#include "platform/app/RunLoop.h"
#include "platform/media/MoviePlayer.h"

#include <functional>

namespace midp {

namespace {

// Runs the task on the main thread and returns once it ran.
void performOnMainAndWait(std::function<void()> task) {
    platform::runOnMain(std::move(task), true);
}

bool onMainThread() {
    platform::RunLoop* loop = platform::RunLoop::main();
    return !loop || loop->isLoopThread();
}

}  // namespace

// ---- PlayerIPhone2

PlayerIPhone2::~PlayerIPhone2() {
    if (m_playeriphone) {
        PlayerIPhoneVideo* player = m_playeriphone;
        m_playeriphone = nullptr;
        DECREF(player);
    }
}

void PlayerIPhone2::initWithCppInterface(std::string const& url, PlayerIPhoneVideo* player) {
    resourceURL = url;
    m_playeriphone = player;
    INCREF(player);
}

void PlayerIPhone2::init() {
    if (!resourceURL)
        return;
    mMoviePlayer =
        std::make_unique<platform::media::MoviePlayer>(*resourceURL, platform::RunLoop::main());
    // The movie is shown at its own size.
    mMoviePlayer->setScalingMode(0);
    std::weak_ptr<PlayerIPhone2> const weak = weak_from_this();
    mMoviePlayer->setFinishedHandler([weak] {
        if (std::shared_ptr<PlayerIPhone2> const self = weak.lock())
            self->moviePlayBackDidFinish();
    });
}

void PlayerIPhone2::play() {
    if (mMoviePlayer)
        mMoviePlayer->play();
}

void PlayerIPhone2::stop() {
    if (mMoviePlayer)
        mMoviePlayer->stop();
}

void PlayerIPhone2::moviePlayBackDidFinish() {
    close();
}

void PlayerIPhone2::close() {
    // Releasing the player below may destroy it, and with it the last hold on this object.
    std::shared_ptr<PlayerIPhone2> const keepAlive = shared_from_this();
    if (mMoviePlayer)
        mMoviePlayer->clearFinishedHandler();
    mMoviePlayer.reset();
    resourceURL.reset();
    if (PlayerIPhoneVideo* player = m_playeriphone) {
        player->notifyListeners(PlayerListener::END_OF_MEDIA, nullptr);
        player->notifyListeners(PlayerListener::STOPPED, nullptr);
        player->movieEnded();
        m_playeriphone = nullptr;
        DECREF(player);
    }
}

// ---- PlayerIPhoneVideo

PlayerIPhoneVideo::PlayerIPhoneVideo(std::string const& url)
    : m_companion(std::make_shared<PlayerIPhone2>()) {
    m_companion->initWithCppInterface(url, this);
}

PlayerIPhoneVideo::~PlayerIPhoneVideo() {
    std::shared_ptr<PlayerIPhone2> released;
    std::lock_guard<std::mutex> guard(m_companionLock);
    released = std::move(m_companion);
}

std::shared_ptr<PlayerIPhone2> PlayerIPhoneVideo::companion() const {
    std::lock_guard<std::mutex> guard(m_companionLock);
    return m_companion;
}

Control* PlayerIPhoneVideo::getControl(String* type) const {
    ReferenceCountedHardReference hold(type);
    return nullptr;
}

void PlayerIPhoneVideo::notifyListeners(char const* event, Object* data) const {
    Player::notifyListeners(event, data);
}

void PlayerIPhoneVideo::movieEnded() {
    m_movieClosed.store(true);
    if (getState() == STARTED)
        stateTransition(PREFETCHED);
}

void PlayerIPhoneVideo::realize() {
    if (getState() != UNREALIZED)
        return;
    stateTransition(REALIZED);
    setContentType(new String("video/mp4"));
}

void PlayerIPhoneVideo::prefetch() {
    Player::prefetch();
    if (getState() != REALIZED)
        return;
    if (std::shared_ptr<PlayerIPhone2> const movie = companion()) {
        performOnMainAndWait([movie] { movie->init(); });
    }
    stateTransition(PREFETCHED);
}

void PlayerIPhoneVideo::start() {
    Player::start();
    // Started again, a closed movie would stay started, and exclusive, with no end to come.
    if (getState() == STARTED || m_movieClosed.load())
        return;
    stateTransition(STARTED);
    notifyListeners(PlayerListener::STARTED, nullptr);

    // The manager's next tick sees this started exclusive player, pauses the music and
    // destroys the OpenAL context. On the main thread no tick can come while we wait, so
    // the tick runs here.
    bool const mainThread = onMainThread();
    while (PlayerIPhoneOpenAL::doesSharedContextExist() && getState() == STARTED) {
        if (!mainThread) {
            m_waitingForTick.store(true);
            Thread::yield();
            continue;
        }
        Manager::update();
        // A player the manager does not list has no tick to wait for.
        PlayerIPhoneOpenAL::destroyShared();
    }
    m_waitingForTick.store(false);

    std::shared_ptr<PlayerIPhone2> const movie = companion();
    if (!movie)
        return;
    if (getState() == STARTED) {
        performOnMainAndWait([movie] { movie->play(); });
    } else {
        // Stopped or closed meanwhile: the start is cancelled.
        performOnMainAndWait([movie] { movie->close(); });
    }
}

void PlayerIPhoneVideo::stop() {
    if (getState() != STARTED)
        return;
    if (std::shared_ptr<PlayerIPhone2> const movie = companion()) {
        performOnMainAndWait([movie] { movie->stop(); });
    }
    stateTransition(PREFETCHED);
}

void PlayerIPhoneVideo::deallocate() {
    if (getState() == CLOSED)
        return;
    // The companion may hold the last count on this player: it goes when this call ends.
    ReferenceCountedHardReference hold(this);
    if (getState() == STARTED)
        stop();
    if (getState() != PREFETCHED)
        return;
    std::shared_ptr<PlayerIPhone2> released;
    {
        std::lock_guard<std::mutex> guard(m_companionLock);
        released = std::move(m_companion);
    }
    stateTransition(REALIZED);
}

void PlayerIPhoneVideo::close() {
    if (getState() == CLOSED)
        return;
    ReferenceCountedHardReference hold(this);
    deallocate();
    // A player closed before it was prefetched still has its companion, which holds it:
    // let the companion go too, or the closed player could never be dropped.
    std::shared_ptr<PlayerIPhone2> released;
    {
        std::lock_guard<std::mutex> guard(m_companionLock);
        released = std::move(m_companion);
    }
    stateTransition(CLOSED);
}

}  // namespace midp

/*
 * Opens a resource as the player type that suits it and keeps the players in a shared list that
 * update walks. createPlayer and createDuplicatePlayer both end in listPlayer, which takes the
 * caller's count before listing. update tells the players whether an exclusive one is started,
 * then drops those with no count beyond the list's. Listener settings go straight to the OpenAL
 * player class.
 */
#include "microedition/Runtime.h"
#include "microedition/Thread.h"
#include "microedition/iphone/File.h"
#include "microedition/media/Manager.h"
#include "microedition/media/Player.h"
#include "microedition/media/iphone/PlayerIPhoneCoreAudio.h"
#include "microedition/media/iphone/PlayerIPhoneOpenAL.h"
#include "microedition/media/iphone/PlayerIPhoneVideo.h"
#include "platform/audio/AudioFile.h"

#include <mutex>
#include <string>
#include <utility>

namespace midp {

// Every player the manager made, in creation order, and the scratch list of update; both
// guarded by the manager lock and released at process exit.
util::VectorSE<Player> Manager_s_players;
util::VectorSE<Player> Manager_s_removeList;
std::mutex s_Manager_lock;

namespace {

// Taken by trying and yielding: no thread ever sleeps inside the lock's own wait.
class ManagerLock {
public:
    ManagerLock() {
        while (!s_Manager_lock.try_lock())
            Thread::yield();
    }
    ~ManagerLock() { s_Manager_lock.unlock(); }
    ManagerLock(ManagerLock const&) = delete;
    ManagerLock& operator=(ManagerLock const&) = delete;
};

bool endsWith(std::string const& text, std::string const& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Gives the caller its count and lists the player.
Player* listPlayer(Player* player) {
    // Counted before it is listed: an update on another thread could otherwise find only the
    // list's count and drop the player before the caller has it.
    INCREF(player);
    ManagerLock lock;
    Manager_s_players.addElement(player);
    return player;
}

}  // namespace

Player* Manager::createPlayer(String* locator) {
    ReferenceCountedHardReference holdLocator(locator);
    if (!locator)
        return nullptr;
    std::string name = locator->toUTF8();
    if (!name.empty() && name.front() == '/')
        name.erase(0, 1);
    ReferenceCountedPointer<String> const found(File::getResFilename(String::fromUTF8(name)));
    if (!found)
        return nullptr;
    std::string const path = found->toUTF8();

    // Decided by name before the file is opened as audio. The match is case-sensitive and covers
    // just the last three characters, so no dot is required.
    if (endsWith(path, "m4v"))
        return listPlayer(new PlayerIPhoneVideo(path));

    std::unique_ptr<platform::audio::AudioFile> file = platform::audio::AudioFile::open(path);
    if (!file)
        return nullptr;
    // Both tests must hold: a WAVE file with any other data format goes to the streamed player.
    if (file->fileType() == platform::audio::kFileTypeWAVE &&
        file->dataFormat().formatId == platform::audio::kFormatLinearPCM) {
        return listPlayer(new PlayerIPhoneOpenAL(std::move(file)));
    }
    return listPlayer(new PlayerIPhoneCoreAudio(std::move(file)));
}

Player* Manager::createDuplicatePlayer(Player* player) {
    ReferenceCountedHardReference holdPlayer(player);
    if (!player)
        return nullptr;
    Player* copy = player->duplicate();
    if (!copy)
        return nullptr;
    return listPlayer(copy);
}

void Manager::update() {
    // Held across the players' update calls and not recursive, so a player's update must not
    // create or duplicate players through the manager.
    ManagerLock lock;
    if (Manager_s_players.isEmpty())
        return;

    // Settled in a pass of its own, so every player gets the same answer in this tick whatever its
    // place in the list.
    bool exclusive = false;
    for (Player* player : Manager_s_players) {
        if (player->getState() == Player::STARTED && player->isExclusive()) {
            exclusive = true;
            break;
        }
    }
    for (Player* player : Manager_s_players) {
        player->update(exclusive);
        // Only the list still holds it.
        if (player->getRefCount() <= 1)
            Manager_s_removeList.addElement(player);
    }
    // Removal waits until the walk above is over, since taking elements out would disturb its
    // iteration.
    for (Player* player : Manager_s_removeList)
        Manager_s_players.removeElement(player);
    // The last counts of the dropped players go here: they are destroyed on this thread.
    Manager_s_removeList.removeAllElements();

    if (exclusive)
        PlayerIPhoneOpenAL::destroyShared();
}

bool Manager::isOtherAudioPlaying() {
    Runtime* runtime = Runtime::getRuntime();
    return runtime && runtime->isOtherAudioPlaying();
}

void Manager::setListenerPosition(float x, float y, float z) {
    PlayerIPhoneOpenAL::setListenerPosition(x, y, z);
}

void Manager::setListenerVelocity(float x, float y, float z) {
    PlayerIPhoneOpenAL::setListenerVelocity(x, y, z);
}

void Manager::setListenerOrientation(float atX, float atY, float atZ, float upX, float upY,
                                     float upZ) {
    PlayerIPhoneOpenAL::setListenerOrientation(atX, atY, atZ, upX, upY, upZ);
}

}  // namespace midp

// The engine's three small save files in the documents folder: the game options "gopt.bin",
// the application settings "gamesett" and the queue of pending challenges, and the push
// notifications that fill that queue.
#include "game/AppEngine.h"

#include "microedition/DataInputStream.h"
#include "microedition/DataOutputStream.h"
#include "microedition/Object.h"
#include "microedition/OutputStream.h"
#include "microedition/iphone/RuntimeIPhone.h"
#include "qk_sdk/QKTallyManager.h"

#include <cmath>

namespace {

// These numbers open their files. A file with another number is not read any further, so a change
// to a record's layout needs a new number here.
constexpr int GAME_OPTIONS_VERSION = 4;
constexpr int APP_SETTINGS_VERSION = 59;
constexpr int PENDING_CHALLENGES_VERSION = 2;
// A challenge entry is at least its two 16-bit text lengths.
constexpr int MIN_CHALLENGE_BYTES = 4;

// Callers treat null as a file that is not there.
midp::InputStream* openForReading(char const* name) {
    midp::ReferenceCountedPointer<midp::String> path(new midp::String(name));
    return midp::Class::getResourceAsStream(path);
}

midp::OutputStream* openForWriting(char const* name) {
    midp::ReferenceCountedPointer<midp::String> path(new midp::String(name));
    return midp::OutputStream::getResourceAsStream(path);
}

// A 16-bit-length text that must lie whole in the stream: false when it is cut short (the
// runtime's readUTF would give an empty text and read on).
bool readWholeUTF(midp::DataInputStream& in, std::string& text) {
    // The two length bytes are checked first, then the text against what is left: a length of 5
    // with 3 bytes remaining fails. On failure text is unchanged, but the stream may already have
    // moved, so callers give up the whole record.
    if (in.available() < 2)
        return false;
    int const length = in.readUnsignedShort();
    if (length > in.available())
        return false;
    midp::array<signed char> bytes(length);
    in.readFully(bytes);
    if (in.eofExceptionThrown())
        return false;
    midp::ReferenceCountedPointer<midp::String> decoded(new midp::String(bytes, "UTF-8"));
    text = decoded->toUTF8();
    return true;
}

void writeUTF(midp::DataOutputStream& out, std::string const& text) {
    midp::ReferenceCountedPointer<midp::String> string(midp::String::fromUTF8(text));
    out.writeUTF(string.get());
}

// NaN fails the finite test. Both ends of the range are allowed, so silence and full volume are
// valid.
bool isVolume(float volume) {
    return std::isfinite(volume) && volume >= 0.0f && volume <= 1.0f;
}

}  // namespace

// Accepts decimal digits only, so "-3", "12a" and the empty text fail. Ids from the saved file,
// from notifications and from a push start all pass through here. The length is not limited, so an
// id need not fit an int.
bool AppEngine::isValidChallengeId(std::string const& id) {
    if (id.empty())
        return false;
    for (char c : id) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// Takes the saved options, or falls back to the defaults and writes them at once when the file is
// missing, too short or of another version.
void AppEngine::loadGameOptions() {
    midp::ReferenceCountedPointer<midp::InputStream> file(openForReading(GAME_OPTIONS_FILENAME));
    if (file) {
        midp::DataInputStream in(file.get());
        // The record is nine bytes: one for the version, four flags and a four-byte language. The
        // fields have no tags, so the reads must keep the order of the writes in saveGameOptions.
        if (in.available() > 8 && in.readByte() == GAME_OPTIONS_VERSION) {
            m_tutorialBoxes = in.readBoolean();
            m_uploadScores = in.readBoolean();
            m_thirdOption = in.readBoolean();
            m_telemetryEnabled = in.readBoolean();
            setCurrentLanguage(in.readInt());
            return;
        }
    }
    resetGameOptions();
    saveGameOptions();
}

void AppEngine::saveGameOptions() {
    // The tally manager decides this flag: its current state replaces the member before each save,
    // including the value resetGameOptions has just set.
    m_telemetryEnabled = qk::QKTallyManager::getInstance()->isEnabled();
    midp::OutputStream* file = openForWriting(GAME_OPTIONS_FILENAME);
    if (!file)
        return;
    midp::DataOutputStream out(file);
    out.writeByte(GAME_OPTIONS_VERSION);
    out.writeBoolean(m_tutorialBoxes);
    out.writeBoolean(m_uploadScores);
    out.writeBoolean(m_thirdOption);
    out.writeBoolean(m_telemetryEnabled);
    out.writeInt(getCurrentLanguage());
    out.close();
}

// The language is not among the defaults; the save that follows a reset stores whichever one is
// current.
void AppEngine::resetGameOptions() {
    m_tutorialBoxes = true;
    m_uploadScores = true;
    m_thirdOption = true;
    m_telemetryEnabled = true;
}

void AppEngine::loadRMSAppSettings() {
    midp::ReferenceCountedPointer<midp::InputStream> file(openForReading(APP_SETTINGS_FILENAME));
    if (file) {
        midp::DataInputStream in(file.get());
        // 13 bytes cover the fixed part: version 4, flag 1 and two volumes of 4 each. readWholeUTF
        // checks the text behind them by itself.
        if (in.available() >= 13 && in.readInt() == APP_SETTINGS_VERSION) {
            // Everything is read into locals first, so a damaged record changes no setting before
            // the reset below.
            bool const flag = in.readBoolean();
            float const effects = in.readFloat();
            float const music = in.readFloat();
            std::string text;
            // Volumes outside 0..1 are as damaged as a cut record.
            if (readWholeUTF(in, text) && !in.eofExceptionThrown() && isVolume(effects) &&
                isVolume(music)) {
                m_settingsFlag = flag;
                setVolumeSFX(effects);
                setVolumeMusic(music);
                m_settingsText = midp::String::fromUTF8(text);
                return;
            }
        }
    }
    resetRMSAppSettings();
    saveRMSAppSettings();
}

// Returns false only when the file cannot be opened; the writes themselves are not checked.
bool AppEngine::saveRMSAppSettings() {
    midp::OutputStream* file = openForWriting(APP_SETTINGS_FILENAME);
    if (!file)
        return false;
    midp::DataOutputStream out(file);
    out.writeInt(APP_SETTINGS_VERSION);
    out.writeBoolean(m_settingsFlag);
    out.writeFloat(getVolumeSFX());
    out.writeFloat(getVolumeMusic());
    out.writeUTF(m_settingsText.get());
    out.close();
    return true;
}

void AppEngine::resetRMSAppSettings() {
    m_settingsFlag = true;
    setVolumeSFX(1.0f);
    setVolumeMusic(1.0f);
    // The default text is the system version, or null when there is no runtime.
    auto* runtime = static_cast<midp::RuntimeIPhone*>(midp::Runtime::getRuntime());
    m_settingsText = runtime ? runtime->getOSVersion() : nullptr;
    // Set only here, so it tells a start on defaults from one on loaded settings.
    m_freshSettings = true;
}

// Adds the saved challenges behind those already queued. A missing file, a wrong version or one
// bad entry leaves the queue as it was.
void AppEngine::loadPendingChallenges() {
    midp::ReferenceCountedPointer<midp::InputStream> file(
        openForReading(PENDING_CHALLENGES_FILENAME));
    if (!file)
        return;
    midp::DataInputStream in(file.get());
    if (in.readInt() != PENDING_CHALLENGES_VERSION || in.eofExceptionThrown())
        return;
    int const count = in.readInt();
    // Bounds the count by the bytes left before looping: 10 remaining bytes allow at most 2
    // entries. A negative count passes but runs no loop.
    if (in.eofExceptionThrown() || count > in.available() / MIN_CHALLENGE_BYTES)
        return;
    // The entries join the queue only when every one of them reads whole.
    std::queue<PendingChallenge> read;
    for (int i = 0; i < count; ++i) {
        PendingChallenge challenge;
        if (!readWholeUTF(in, challenge.challengeId) || !readWholeUTF(in, challenge.alertText) ||
            !isValidChallengeId(challenge.challengeId))
            return;
        read.push(std::move(challenge));
    }
    // Locked only now, so a notification arriving during the file read does not have to wait.
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    while (!read.empty()) {
        m_pendingChallenges.push(std::move(read.front()));
        read.pop();
    }
}

// Moves the queue into the file: entries are removed as they are written, so the queue is empty
// afterwards and loadPendingChallenges brings them back. If the file cannot be opened, the queue
// is kept.
void AppEngine::savePendingChallenges() {
    midp::OutputStream* file = openForWriting(PENDING_CHALLENGES_FILENAME);
    if (!file)
        return;
    midp::DataOutputStream out(file);
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    out.writeInt(PENDING_CHALLENGES_VERSION);
    out.writeInt(static_cast<int>(m_pendingChallenges.size()));
    while (!m_pendingChallenges.empty()) {
        // A reference into the queue, valid only until the pop below, so both texts must be
        // written first.
        PendingChallenge const& challenge = m_pendingChallenges.front();
        writeUTF(out, challenge.challengeId);
        writeUTF(out, challenge.alertText);
        m_pendingChallenges.pop();
    }
    out.close();
}

// Queues the challenge a notification carries. The alert text may be missing, but a missing id
// stays empty and fails the check, so the notification is dropped.
void AppEngine::receivedNotification(std::map<std::string, std::string> const& payload) {
    PendingChallenge challenge;
    if (auto id = payload.find("challengeId"); id != payload.end())
        challenge.challengeId = id->second;
    if (auto alert = payload.find("alert"); alert != payload.end())
        challenge.alertText = alert->second;
    if (!isValidChallengeId(challenge.challengeId))
        return;
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    m_pendingChallenges.push(std::move(challenge));
}

// Handles a launch from a push notification. The id goes to m_challengeId and not to the queue,
// and both members change only for a valid id.
void AppEngine::readPushStartup() {
    auto* runtime = static_cast<midp::RuntimeIPhone*>(midp::Runtime::getRuntime());
    if (!runtime || !runtime->isPushStartup())
        return;
    platform::Value const* id = runtime->getPushOption("challengeId");
    std::optional<std::string> text = id ? id->toText() : std::nullopt;
    if (!text || !isValidChallengeId(*text))
        return;
    m_launchedForChallenge = true;
    m_challengeId = *text;
}

int AppEngine::getPendingChallengeCount() const {
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    return static_cast<int>(m_pendingChallenges.size());
}

// Returns a copy, so it stays good after the lock is released. An empty queue gives a challenge
// with an empty id, and popPendingChallenge is what removes the entry.
PendingChallenge AppEngine::getNextPendingChallenge() const {
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    return m_pendingChallenges.empty() ? PendingChallenge() : m_pendingChallenges.front();
}

void AppEngine::popPendingChallenge() {
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    if (!m_pendingChallenges.empty())
        m_pendingChallenges.pop();
}

void AppEngine::clearPendingChallenges() {
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    while (!m_pendingChallenges.empty())
        m_pendingChallenges.pop();
}

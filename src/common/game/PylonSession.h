// The player's session with the leaderboard service as the scenes build it, one poll a frame:
// the player's service user looked up (by this device or by a social-network id) or
// registered, that user made the engine's session user, and a session token fetched for it.
// SceneGame's upload wait and SceneMenu's session step and challenge launch walk these steps,
// each under its own step numbers; the requests run on their workers and are only polled here.
#pragma once

#include "generic/PylonUserRequests.h"
#include "microedition/ReferenceCounted.h"

#include <cstdint>
#include <string>

class AppEngine;

class PylonSession {
public:
    // A request as the scenes read it: running, answered, or failed (also when none exists).
    enum class Answer { RUNNING, DONE, FAILED };

    // The scene's engine, which holds the session (never null while a step runs).
    explicit PylonSession(AppEngine* engine) : m_engine(engine) {}

    // Looks up this device's player; idOnly stops once the service id is known.
    void lookUpDevice(bool idOnly);
    // Looks up the player behind a social-network id, the service id only.
    void lookUpSocial(int64_t socialId);
    // Registers this device's player under the display name the player typed; a name the
    // game's checks refuse starts nothing and answers FAILED.
    void registerPlayer(std::string const& displayName);

    // The look-up or registration: DONE only with a service id the game's checks accept (it
    // names a path at the service), so a found player can always be signed in.
    Answer userAnswer();
    // The answered user becomes the engine's session user.
    void takeUser();
    // The look-up or registration's answer; once DONE, its user is the engine's session user
    // and a token for it is fetching.
    Answer adoptAnsweredUser();
    // A new token for the engine's session user becomes the engine's token; it fetches at once.
    void startToken();
    // Fetches the engine's token again; one still fetching is left to finish.
    void refreshToken();
    // The engine's token: DONE once it holds a key that has not expired.
    Answer tokenAnswer() const;

    Pylon::UserRequest* userRequest() const { return m_userRequest.unsafeGetWrappedPointer(); }

private:
    AppEngine* m_engine;
    midp::SafeReferenceCountedPointer<Pylon::UserRequest> m_userRequest;
};

/*
 * Walks the player's sign-in as a chain of polled requests. A look-up or registration replaces
 * m_userRequest, userAnswer() reads it until it is no longer RUNNING, and adoptAnsweredUser() then
 * hands its id to the engine and starts a token for it. The token lives in the engine, not here,
 * so tokenAnswer() and refreshToken() work on whichever one the engine holds.
 */
#include "game/PylonSession.h"

#include "game/AppEngine.h"
#include "game/PylonChecks.h"
#include "generic/PylonToken.h"

void PylonSession::lookUpDevice(bool idOnly) {
    m_userRequest = new Pylon::GetUserRequest(idOnly);
}

void PylonSession::lookUpSocial(int64_t socialId) {
    m_userRequest = new Pylon::GetUserRequest(socialId, true);
}

void PylonSession::registerPlayer(std::string const& displayName) {
    // The player's typing goes to the service only when it is a plain name.
    if (Pylon::isValidDisplayName(displayName))
        m_userRequest = new Pylon::PostUserRequest(displayName);
    else
        m_userRequest = nullptr;
}

PylonSession::Answer PylonSession::userAnswer() {
    Pylon::UserRequest* const request = userRequest();
    if (!request)
        return Answer::FAILED;
    if (request->GetResult() == Pylon::RESULT_RUNNING)
        return Answer::RUNNING;
    return request->IsValid() && Pylon::isValidUserId(request->GetPylonID()) ? Answer::DONE
                                                                             : Answer::FAILED;
}

void PylonSession::takeUser() {
    if (Pylon::UserRequest* const request = userRequest())
        m_engine->setPylonUserID(request->GetPylonID());
}

PylonSession::Answer PylonSession::adoptAnsweredUser() {
    Answer const answer = userAnswer();
    // The id goes to the engine first, because startToken() reads it back from there. Stop polling
    // after DONE: each further call would start another token.
    if (answer == Answer::DONE) {
        takeUser();
        startToken();
    }
    return answer;
}

void PylonSession::startToken() {
    m_engine->setPylonSessionToken(new Pylon::Token(m_engine->getPylonUserID(), ""));
}

void PylonSession::refreshToken() {
    Pylon::Token* const token = m_engine->getPylonSessionToken();
    if (!token)
        startToken();
    else if (token->GetResult() != Pylon::RESULT_RUNNING)
        token->Refresh();
}

PylonSession::Answer PylonSession::tokenAnswer() const {
    Pylon::Token const* const token = m_engine->getPylonSessionToken();
    if (!token)
        return Answer::FAILED;
    switch (token->GetResult()) {
        case Pylon::RESULT_RUNNING:
            return Answer::RUNNING;
        case Pylon::RESULT_DONE:
            // A fetched token can still expire later, so a finished request may turn from DONE to
            // FAILED between polls.
            return token->IsValid() ? Answer::DONE : Answer::FAILED;
        default:
            return Answer::FAILED;
    }
}

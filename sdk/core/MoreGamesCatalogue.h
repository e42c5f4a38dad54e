// The maker's more-games catalogue as the SDK core opens it: ShowMoreGames hands the user
// record's ids to the catalogue, which reports its closing as event 33 under the request id.
// The catalogue screens provide the catalogue; until they do, none can be made, and a request
// ends at once as a catalogue closed. Main thread only.
#pragma once

#include "sdk/core/EventDispatch.h"

#include <string>

// What the core asks of the catalogue.
class MoreGamesCatalogue {
public:
    virtual ~MoreGamesCatalogue() = default;
    // Opens the catalogue for the request; false when it cannot be made. When it closes, it
    // calls MTXPRX_CatalogueClosed with the request id.
    virtual bool enterMoreGames(int requestId, int hardwareId, int productId, int sellId,
                                std::string const& languageCode, std::string const& appVersion,
                                int moreGamesId, std::string const& context) = 0;
    // The director named the more-games id: the catalogue's guest login.
    virtual void sendLogin(int /*moreGamesId*/) {}
    // New ids for an open catalogue, which reloads its page.
    virtual void updateIds(int /*hardwareId*/, int /*productId*/, int /*sellId*/,
                           std::string const& /*appVersion*/, int /*moreGamesId*/) {}
    // The cached page: loaded at start, saved at background and clean-up.
    virtual void startUp() {}
    virtual void enterBackground() {}
    virtual void cleanUp() {}
    virtual void pause() {}
    virtual void resume() {}
    virtual void enterForeground() {}
};

// Set by the catalogue while it is open.
extern bool bShowingMoreGames;

// The catalogue screens install theirs, tests a recording one; null: none can be made.
void SetMoreGamesCatalogue(MoreGamesCatalogue* catalogue);

// Keeps the callback the catalogue calls when it closes. Answers 1.
int MTXPRX_RegisterHandler(MTX_EventHandler handler);
// Answers 1 when the catalogue opened, 0 when none can be made.
int MTXPRX_EnterMoreGames(int requestId, int hardwareId, int productId, int sellId,
                          std::string const& languageCode, std::string const& appVersion,
                          int moreGamesId, std::string const& context);
void MTXPRX_SendLogin(int moreGamesId);
void MTXPRX_UpdateIds(int hardwareId, int productId, int sellId, std::string const& appVersion,
                      int moreGamesId);
void MTXPRX_StartUp();
void MTXPRX_EnterBackground();
void MTXPRX_EnterForeground();
void MTXPRX_PauseMoreGames();
void MTXPRX_ResumeMoreGames();
void MTXPRX_CleanUp();
// The catalogue of the request has closed: the kept callback gets event 33.
void MTXPRX_CatalogueClosed(int requestId);

// Opens the catalogue and answers its request id; event 33 under the id says it closed.
int ShowMoreGames(std::string const& context);
int SBShowMoreGames(std::string const& context, int clientId);
// The catalogue's callback: event 33 reaches the request's owner and frees the id.
void MTX_PRXEventHandler(int eventId, int requestId, MTX_Payload const& payload);

// The director's reply named the ids: the catalogue's login, and new ids for an open one.
void MoreGamesDirectorAnswered(int hardwareId, int productId, int sellId,
                               std::string const& appVersion, int moreGamesId);

// Forgets the catalogue's callback (the SDK's globals are released).
void ReleaseMoreGamesCatalogue();

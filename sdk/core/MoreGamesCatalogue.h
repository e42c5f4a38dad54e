// The maker's more-games catalogue as the SDK core opens it: ShowMoreGames hands the user
// record's ids to the catalogue (sdk/screens/PRXController.h), which reports its closing as
// event 33 under the request id; the director's reply, the lifecycle hooks and the start-up
// reach it through its entry points. Main thread only.
#pragma once

#include "sdk/core/EventDispatch.h"
#include "sdk/screens/PRXController.h"

#include <string>

// Opens the catalogue and answers its request id; event 33 under the id says it closed.
int ShowMoreGames(std::string const& context);
int SBShowMoreGames(std::string const& context, int clientId);
// The catalogue's callback: event 33 reaches the request's owner and frees the id.
void MTX_PRXEventHandler(int eventId, int requestId, MTX_Payload const& payload);

// The director's reply named the ids: the catalogue's login, and new ids for an open one.
void MoreGamesDirectorAnswered(int hardwareId, int productId, int sellId,
                               std::string const& appVersion, int moreGamesId);

// Forgets the catalogue, its page, login, loader and callback (the SDK's globals are released).
void ReleaseMoreGamesCatalogue();

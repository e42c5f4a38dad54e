/*
 * Opens the more-games catalogue under a request id and ends that request when the catalogue
 * closes. ShowMoreGames registers MTX_PRXEventHandler before opening, so the closing event has
 * somewhere to go; the handler forwards it and frees the id. If opening fails, a delayed event
 * takes the place of the real closing.
 */
#include "sdk/core/MoreGamesCatalogue.h"

#include "sdk/core/CoreController.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/requests/ChainedRequestManager.h"
#include "sdk/requests/ServiceChains.h"

#include <memory>

void MoreGamesDirectorAnswered(int hardwareId, int productId, int sellId,
                               std::string const& appVersion, int moreGamesId) {
    // The login is sent on every call, but the ids are passed on only while the catalogue is
    // showing.
    MTXPRX_SendLogin(moreGamesId);
    if (bShowingMoreGames)
        MTXPRX_UpdateIds(hardwareId, productId, sellId, appVersion, moreGamesId);
}

int ShowMoreGames(std::string const& context) {
    MTXPRX_RegisterHandler(MTX_PRXEventHandler);
    CheckMTXController();
    CheckMTXUserInfo();
    if (!mtxController)
        return -1;
    int const requestId = mtxController->getNextRequestId();
    CoreUserInfo const& user = *mtxUserInfo;
    bool const opened =
        MTXPRX_EnterMoreGames(requestId, user.m_iHWID, user.m_iAppProdId, user.m_iAppSellId,
                              user.m_LangCode, user.m_AppVersion, user.m_iPRXId, context) == 1;
    // Without a catalogue nothing would ever close: the request ends now, after the caller
    // has its id, so the game gets its window back and the id is freed.
    if (!opened) {
        auto closed = std::make_shared<CRDelayedCompleteEvent>(platform::Value());
        closed->initOriginalRequestId(requestId, MTXEvent::CatalogueClosed,
                                      MTXEvent::CatalogueClosed);
        ChainedRequestManager::getInstance()->addChainedRequest(std::move(closed));
    }
    return requestId;
}

int SBShowMoreGames(std::string const& context, int clientId) {
    int const id = ShowMoreGames(context);
    // The owner is recorded only once ShowMoreGames has returned, so a closing event sent from
    // inside that call would come too early to find it.
    SBSetOwnerRequestId(clientId, id);
    return id;
}

void MTX_PRXEventHandler(int eventId, int requestId, MTX_Payload const& payload) {
    if (eventId != MTXEvent::CatalogueClosed)
        return;
    // Send first: removing the request frees the id the event is delivered under.
    MTX_Events_Send(eventId, requestId, payload);
    RemoveRequestFromController(requestId);
}

void ReleaseMoreGamesCatalogue() {
    ReleaseMoreGamesState();
}

#include "sdk/core/MoreGamesCatalogue.h"

#include "sdk/core/CoreController.h"
#include "sdk/core/CoreStartup.h"
#include "sdk/core/CoreUserInfo.h"
#include "sdk/requests/ChainedRequestManager.h"
#include "sdk/requests/ServiceChains.h"

#include <memory>

namespace {

struct Catalogue {
    MoreGamesCatalogue* installed = nullptr;
    MTX_EventHandler closedHandler = nullptr;
};

Catalogue& catalogue() {
    static Catalogue state;
    return state;
}

}  // namespace

bool bShowingMoreGames = false;

void SetMoreGamesCatalogue(MoreGamesCatalogue* installed) {
    catalogue().installed = installed;
}

int MTXPRX_RegisterHandler(MTX_EventHandler handler) {
    catalogue().closedHandler = handler;
    return 1;
}

int MTXPRX_EnterMoreGames(int requestId, int hardwareId, int productId, int sellId,
                          std::string const& languageCode, std::string const& appVersion,
                          int moreGamesId, std::string const& context) {
    MoreGamesCatalogue* const installed = catalogue().installed;
    return installed && installed->enterMoreGames(requestId, hardwareId, productId, sellId,
                                                  languageCode, appVersion, moreGamesId, context)
               ? 1
               : 0;
}

void MTXPRX_SendLogin(int moreGamesId) {
    if (MoreGamesCatalogue* const installed = catalogue().installed)
        installed->sendLogin(moreGamesId);
}

void MTXPRX_UpdateIds(int hardwareId, int productId, int sellId, std::string const& appVersion,
                      int moreGamesId) {
    if (MoreGamesCatalogue* const installed = catalogue().installed)
        installed->updateIds(hardwareId, productId, sellId, appVersion, moreGamesId);
}

void MTXPRX_StartUp() {
    if (MoreGamesCatalogue* const installed = catalogue().installed)
        installed->startUp();
}

void MTXPRX_EnterBackground() {
    if (MoreGamesCatalogue* const installed = catalogue().installed)
        installed->enterBackground();
}

void MTXPRX_EnterForeground() {
    if (MoreGamesCatalogue* const installed = catalogue().installed)
        installed->enterForeground();
}

void MTXPRX_PauseMoreGames() {
    if (MoreGamesCatalogue* const installed = catalogue().installed)
        installed->pause();
}

void MTXPRX_ResumeMoreGames() {
    if (MoreGamesCatalogue* const installed = catalogue().installed)
        installed->resume();
}

void MTXPRX_CleanUp() {
    if (MoreGamesCatalogue* const installed = catalogue().installed)
        installed->cleanUp();
}

void MoreGamesDirectorAnswered(int hardwareId, int productId, int sellId,
                               std::string const& appVersion, int moreGamesId) {
    MTXPRX_SendLogin(moreGamesId);
    if (bShowingMoreGames)
        MTXPRX_UpdateIds(hardwareId, productId, sellId, appVersion, moreGamesId);
}

void MTXPRX_CatalogueClosed(int requestId) {
    if (MTX_EventHandler const handler = catalogue().closedHandler)
        handler(MTXEvent::CatalogueClosed, requestId, platform::Value());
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
    SBSetOwnerRequestId(clientId, id);
    return id;
}

void MTX_PRXEventHandler(int eventId, int requestId, MTX_Payload const& payload) {
    if (eventId != MTXEvent::CatalogueClosed)
        return;
    MTX_Events_Send(eventId, requestId, payload);
    RemoveRequestFromController(requestId);
}

void ReleaseMoreGamesCatalogue() {
    catalogue().closedHandler = nullptr;
    bShowingMoreGames = false;
}

/*
 * Builds the GET requests for four kinds of message-server content and routes their replies to the
 * handler of the same type. The query takes its kind and limits from the shared
 * messageRequestState() at the moment the record is built, so a caller must have filled that state
 * in before the type is prepared. The finished record joins the controller's queue, and the reply
 * later comes back by type number to the second switch.
 */
#include "sdk/core/BannerRequests.h"

#include "sdk/core/CoreController.h"
#include "sdk/core/CoreMessages.h"
#include "sdk/core/CoreNetwork.h"
#include "sdk/core/CoreUserInfo.h"

namespace sdk {
namespace {

// "…?hwId=%d&apiVer=1.0.1&uid=%@&sellId=%d&language=%@&type=%d"
std::string showQuery(char const* path, int type) {
    // Without user info the query still goes out, with "sellId=0" and an empty language. The
    // controller's replaceAppSellIdInPendingRequests later rewrites that zero while the record
    // waits.
    CoreUserInfo const* user = mtxUserInfo;
    return currentServerBases().m2u + path + "?" + RequestQueryPrefix("1.0.1") +
           "&uid=" + RequestUserIdParameter() +
           "&sellId=" + std::to_string(user ? user->m_iAppSellId : 0) +
           "&language=" + CoreController::stringURLEncode(user ? user->m_LangCode : "") +
           "&type=" + std::to_string(type);
}

// The ids are joined first and encoded as one text, so the commas pass through the encoder too: 12
// and 15 become "12,15" before encoding. A missing or non-array list gives an empty value.
std::string excludedIds() {
    std::string joined;
    if (!mtxUserInfo)
        return joined;
    if (platform::Value::Array const* ids = mtxUserInfo->m_ExcludedMessageIds.asArray()) {
        for (platform::Value const& id : *ids) {
            if (!joined.empty())
                joined += ",";
            joined += id.toText().value_or(std::string());
        }
    }
    return CoreController::stringURLEncode(joined);
}

}  // namespace

bool PrepareBannerRequest(int type, int requestId) {
    if (!mtxController)
        return false;
    MessageRequestState const& state = messageRequestState();
    std::string url;
    switch (type) {
        case 22:
            url = showQuery("/m2u/api/core/getBanner", state.m_iBannerType);
            break;
        case 23:
            url = showQuery("/m2u/api/core/getTickers", state.m_iTickerType) +
                  "&maxTickers=" + std::to_string(state.m_iMaxTickers);
            break;
        case 24:
            // The social module is not built: the player is never signed in to it here.
            url = showQuery("/m2u/api/core/getMessage", state.m_iMessageType) +
                  "&excludeIds=" + excludedIds() + "&isTesselMessage=false";
            break;
        case 36:
            url = showQuery("/m2u/api/core/getBanners", state.m_iThumbsType);
            break;
        default:
            return false;
    }
    // makeRequestRecord stamps the record with the controller's iCurrState, not with the type
    // given here, so addState must have set that state first.
    mtxController->queueRequestRecord(
        mtxController->makeRequestRecord(requestId, std::move(url), "GET", {}, std::nullopt));
    return true;
}

bool HandleBannerRequestReply(int type, JsonReply const& reply, int code, int requestId) {
    switch (type) {
        case 22:
            HandleBannerReply(reply, code, requestId);
            return true;
        case 23:
            HandleTickersReply(reply, code, requestId);
            return true;
        case 24:
            HandleInAppMessageReply(reply, code, requestId);
            return true;
        case 36:
            HandleThumbNailsReply(reply, code, requestId);
            return true;
        default:
            return false;
    }
}

}  // namespace sdk

/*
 * Fetches a challenge by id and posts a new one, each as a request whose run() makes one HTTP
 * exchange and ends by setting a result. The constructors store what run() reads and call start()
 * last; the destructors call finish(). Fetching hands the reply to readChallengeReply with the
 * request itself as the challenge to fill, while posting needs just the outcome of the exchange.
 * Without a session token both fail before anything is sent.
 */
#include "generic/PylonChallenges.h"

#include "generic/PylonConfig.h"
#include "generic/PylonHTTPRequest.h"
#include "generic/PylonRecords.h"
#include "generic/PylonReplies.h"
#include "generic/PylonStatRequests.h"
#include "generic/PylonToken.h"

#include <algorithm>

namespace Pylon {

bool Challenge::FillFromXML(XMLElement const& element) {
    // Checked before the first assignment, so an element that lacks one of these leaves the
    // challenge as it was.
    for (char const* required : {"challenger", "challengedTo", "value", "status", "statTypeCode"}) {
        if (!element.firstChild(required))
            return false;
    }
    auto textOf = [&element](char const* name) {
        return std::string(element.childText(name).value_or(""));
    };
    challenger = textOf("challenger");
    challengedTo = textOf("challengedTo");
    value = readInteger(element.childText("value"));
    status = textOf("status");
    statTypeCode = textOf("statTypeCode");
    if (element.firstChild("binaryData")) {
        binaryData = textOf("binaryData");
        // Base64 has no blank but does use "+", which form decoding turns into a blank: "ab c"
        // becomes "ab+c" again.
        std::replace(binaryData.begin(), binaryData.end(), ' ', '+');
    }
    return true;
}

int32_t Challenge::GetDecodedData(void** out) const {
    return DecodeGameData(binaryData, out);
}

GetChallenge::GetChallenge(Token* session, std::string user, std::string id)
    : Request(session), userId(std::move(user)) {
    // Inherited from Challenge, so it can't stand in the initializer list; it must be set before
    // start(), since run() puts it in the path.
    challengeId = std::move(id);
    start();
}

GetChallenge::~GetChallenge() {
    finish();
}

void GetChallenge::run() {
    if (token == nullptr) {
        Fail("no session to fetch in");
        return;
    }
    HTTPRequest http(ServiceURL("/challenges/" + escape(challengeId) + "?gamedata=true"));
    http.SetMethod("GET");
    AddSessionHeaders(http, *token.unsafeGetWrappedPointer(), userId);
    if (!Exchange(http)) {
        SetResult(RESULT_FAILED);
        return;
    }
    if (!readChallengeReply(parser, *this)) {
        Fail("the reply holds no whole challenge");
        return;
    }
    SetResult(RESULT_DONE);
}

PostChallenge::PostChallenge(Token* session, std::string user, std::string code, std::string target,
                             int32_t time, std::string text, int32_t length, void const* data)
    : Request(session),
      statTypeCode(std::move(code)),
      userId(std::move(user)),
      targetUserId(std::move(target)),
      value(time),
      comment(std::move(text)) {
    // Encoded before start(), so the worker has its own text and doesn't read the caller's buffer.
    gameData = EncodeGameData(length, data);
    start();
}

PostChallenge::~PostChallenge() {
    finish();
}

void PostChallenge::run() {
    if (token == nullptr) {
        Fail("no session to send in");
        return;
    }
    HTTPRequest http(
        ServiceURL("/users/" + escape(userId) + "/challenges?game=" + escape(getPylonGameName()) +
                   "&statTypeCode=" + escape(statTypeCode) + "&user=" + escape(targetUserId)));
    http.SetMethod("POST");
    AddSessionHeaders(http, *token.unsafeGetWrappedPointer(), userId);
    RequestBody body;
    body.Line("comment", comment);
    body.Line("value", std::to_string(value));
    body.Line("gamedata", gameData);
    if (!body.ok()) {
        Fail(body.refusal());
        return;
    }
    http.SetBody(body.text());
    SetResult(Exchange(http) ? RESULT_DONE : RESULT_FAILED);
}

}  // namespace Pylon

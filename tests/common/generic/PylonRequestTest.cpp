// The request frame against the leaderboard fake: the configured base URL, the headers every
// exchange carries, which replies are read, the error element, each of the fake's failure
// knobs, and a request destroyed while its reply is held.
#include "generic/PylonConfig.h"
#include "generic/PylonHTTPRequest.h"
#include "generic/PylonRequest.h"
#include "generic/PylonToken.h"
#include "generic/PylonUserRequests.h"
#include "support/PylonPeer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace {

using Pylon::RESULT_DONE;
using Pylon::RESULT_FAILED;
using Pylon::RESULT_RUNNING;
using testsupport::finished;
using testsupport::Knobs;
using testsupport::PeerError;
using testsupport::PylonPeer;

using testsupport::Held;

// A raw HTTP reply with a 200 status and that XML body.
std::string rawReply(std::string const& body, int status = 200) {
    // The reason phrase is the fixed X whatever the status. The length is taken from the body, so
    // an empty body still makes a complete reply, with Content-Length: 0 and nothing in it to
    // parse.
    return "HTTP/1.1 " + std::to_string(status) +
           " X\r\nContent-Type: application/xml\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// At most one slash is dropped. A suffix of "/" gives the same path as no suffix, while "//" loses
// one and keeps the other, so that path begins with two slashes.
TEST(PylonRequest, BaseUrlLosesOneTrailingSlash) {
    struct Case {
        char const* suffix;
        char const* path;
    };
    Case const cases[] = {
        {"", "/users/%s/token"}, {"/", "/users/%s/token"}, {"//", "//users/%s/token"}};
    for (Case const& c : cases) {
        PylonPeer peer(c.suffix);
        std::string const id = peer.addDevicePlayer("Runner");
        Held<Pylon::Token> token(new Pylon::Token(id, ""));
        // The result is not checked, because this test is about the path that was sent, whatever
        // the fake answers to it.
        finished(token);
        auto const log = peer.fake().requests();
        ASSERT_EQ(log.size(), 1u) << c.suffix;
        char expected[64];
        // snprintf cuts at 63 characters, so a longer path would fail the comparison below rather
        // than run over the buffer.
        std::snprintf(expected, sizeof expected, c.path, id.c_str());
        EXPECT_EQ(log[0].path, expected) << c.suffix;
        EXPECT_EQ(log[0].queryValue("game"), PylonPeer::GAME_NAME);
    }
}

TEST(PylonRequest, EveryExchangeCarriesTheClientVersionAndTheTextContentType) {
    PylonPeer peer;
    std::string const id = peer.addDevicePlayer("Runner");
    // Passing false asks for the record as well as the id, which is why this lookup takes two
    // exchanges.
    Held<Pylon::GetUserRequest> lookup(new Pylon::GetUserRequest(false));  // two GETs
    ASSERT_EQ(finished(lookup), RESULT_DONE);
    Held<Pylon::PostUserRequest> post(new Pylon::PostUserRequest("Runner"));  // a POST
    ASSERT_EQ(finished(post), RESULT_DONE);
    // A value a request set is replaced.
    Pylon::HTTPRequest direct(Pylon::getPylonURL() + "/users/" + id);
    direct.SetMethod("GET");
    // The value set here has to lose: the loop below expects linux_sv_1.0 in this exchange too.
    direct.AddHeader("py_client_version", "mine");
    // The exchange runs without a Pylon::Request around it, so finding the headers in the log
    // shows that they do not depend on that class.
    ASSERT_TRUE(direct.DoRequest());
    auto const log = peer.fake().requests();
    // Two GETs of the lookup, one POST and the direct GET make four. The exact count keeps the
    // loop from passing over a log that lacks one of them.
    ASSERT_EQ(log.size(), 4u);
    for (auto const& request : log) {
        EXPECT_EQ(request.header("py_client_version"), "linux_sv_1.0") << request.path;
        EXPECT_EQ(request.header("Content-Type"), "text/plain; charset=utf-8") << request.path;
    }
}

// A status of 201 succeeds as well, so success does not mean exactly 200. For 404 and 500 the
// request fails and its error fields keep their defaults, -1 and empty.
TEST(PylonRequest, OnlyTwoHundredRepliesAreRead) {
    struct Case {
        int status;
        bool withError;
        Pylon::RequestResult result;
    };
    Case const cases[] = {
        {201, false, RESULT_DONE}, {404, true, RESULT_FAILED}, {500, true, RESULT_FAILED}};
    for (Case const& c : cases) {
        PylonPeer peer;
        peer.addDevicePlayer("Runner");
        Knobs knobs;
        knobs.status = c.status;
        if (c.withError)
            knobs.error = PeerError{12, "X", "Y"};
        peer.fake().setKnobs("userLookup", knobs);
        // Passing true asks for the id only. That takes the lookup exchange alone, so the knobs on
        // that route decide the result.
        Held<Pylon::GetUserRequest> lookup(new Pylon::GetUserRequest(true));
        EXPECT_EQ(finished(lookup), c.result) << c.status;
        // An error element under a failing status is never read.
        EXPECT_EQ(lookup->GetErrorCode(), -1) << c.status;
        EXPECT_EQ(lookup->GetErrorType(), "") << c.status;
    }
}

// A 200 reply whose root is an error element fails the request, and the attributes of the element
// become the error fields. A missing attribute leaves its default: -1 for the code, empty for the
// field. A code of -1 therefore does not prove that the service sent no error; in the last row
// only the type tells.
TEST(PylonRequest, TheErrorElementFillsTheErrorFields) {
    struct Case {
        char const* name;
        std::string body;
        int32_t code;
        char const* type;
        char const* field;
    };
    Case const cases[] = {
        {"all three", R"(<error code="12" type="X" field="Y"/>)", 12, "X", "Y"},
        {"no field", R"(<error code="12" type="X"/>)", 12, "X", ""},
        {"no code", R"(<error type="X"/>)", -1, "X", ""},
    };
    for (Case const& c : cases) {
        PylonPeer peer;
        Knobs knobs;
        knobs.raw = rawReply(c.body);
        peer.fake().setKnobs("userLookup", knobs);
        Held<Pylon::GetUserRequest> lookup(new Pylon::GetUserRequest(true));
        ASSERT_EQ(finished(lookup), RESULT_FAILED) << c.name;
        EXPECT_EQ(lookup->GetErrorCode(), c.code) << c.name;
        EXPECT_EQ(lookup->GetErrorType(), c.type) << c.name;
        EXPECT_EQ(lookup->GetErrorField(), c.field) << c.name;
        // The text of the error string does not come from the element. It stays empty here
        // although the other fields are filled.
        EXPECT_EQ(lookup->GetErrorString(), "") << c.name;
    }
}

TEST(PylonRequest, EachFailureOfThePeerGivesTheFrameErrorFields) {
    struct Case {
        char const* name;
        Knobs knobs;
        Pylon::RequestResult result;
        int32_t code;
        // True where the reply arrives but its body cannot be parsed, which must leave a
        // description in the error string. Where it is false the string is not checked at all.
        bool describesParse;
    };
    // Makes Knobs with one setting changed and the others at their defaults, so that each row of
    // the table can be a single expression.
    auto knob = [](auto set) {
        Knobs k;
        set(k);
        return k;
    };
    // Only the refusal brings a code of its own. "no root" is well-formed XML with another root
    // element, so it fails without being a parse error. Chunked and slow replies change only the
    // delivery, and the lookup has to succeed in spite of them.
    Case const cases[] = {
        {"status", knob([](Knobs& k) { k.status = 503; }), RESULT_FAILED, -1, false},
        {"refusal", knob([](Knobs& k) {
             // This 404 is the code inside the error element and not the HTTP status. It can be
             // read because the reply itself does not carry a failing status.
             k.error = PeerError{404, "USER_NOT_FOUND", "id"};
         }),
         RESULT_FAILED, 404, false},
        {"malformed", knob([](Knobs& k) { k.malformed = true; }), RESULT_FAILED, -1, true},
        {"truncated", knob([](Knobs& k) { k.truncated = true; }), RESULT_FAILED, -1, false},
        {"empty body", knob([](Knobs& k) { k.raw = rawReply(""); }), RESULT_FAILED, -1, true},
        {"no root", knob([](Knobs& k) { k.raw = rawReply("<Other/>"); }), RESULT_FAILED, -1, false},
        {"garbage", knob([](Knobs& k) { k.raw = "no HTTP at all"; }), RESULT_FAILED, -1, false},
        {"chunked", knob([](Knobs& k) { k.chunked = true; }), RESULT_DONE, -1, false},
        {"slow", knob([](Knobs& k) { k.pauseMs = 5; }), RESULT_DONE, -1, false},
    };
    for (Case const& c : cases) {
        // Each row gets its own peer, so the knobs of one row cannot reach the next.
        PylonPeer peer;
        peer.addDevicePlayer("Runner");
        peer.fake().setKnobs("userLookup", c.knobs);
        Held<Pylon::GetUserRequest> lookup(new Pylon::GetUserRequest(true));
        EXPECT_EQ(finished(lookup), c.result) << c.name;
        EXPECT_EQ(lookup->GetErrorCode(), c.code) << c.name;
        if (c.describesParse) {
            EXPECT_NE(lookup->GetErrorString(), "") << c.name;
        }
        if (c.result == RESULT_DONE) {
            EXPECT_TRUE(lookup->IsValid()) << c.name;
        }
    }
}

// Runs one exchange against the held route and says when it is deleted.
class ProbeRequest : public Pylon::Request {
public:
    // start() is called in the body, when the base and m_deleted are ready. From the base
    // constructor a virtual call of run() would not reach the override of this class.
    ProbeRequest(std::atomic<bool>& deleted) : m_deleted(deleted) { start(); }
    // finish() is called here because the override of run() and the members of this class are gone
    // by the time the base destructor runs. The flag is set after it, so true means that finish()
    // has returned and not just that destruction has begun.
    ~ProbeRequest() override {
        finish();
        m_deleted = true;
    }
    void run() override {
        Pylon::HTTPRequest http(ServiceURL("/users?application=iphone&applicationUserId=x"));
        http.SetMethod("GET");
        // The result is set last, after the exchange has ended, so RESULT_RUNNING seen from
        // outside means that run() has not got past the exchange.
        SetResult(Exchange(http) ? Pylon::RESULT_DONE : Pylon::RESULT_FAILED);
    }

private:
    // The flag belongs to the test, which declares it before the handle, so it outlives the
    // request that writes to it.
    std::atomic<bool>& m_deleted;
};

TEST(PylonRequest, ARequestDestroyedWhileItsReplyIsHeldEndsAndIsDeleted) {
    PylonPeer peer;
    Knobs held;
    held.hold = true;
    peer.fake().setKnobs("userLookup", held);
    std::atomic<bool> deleted{false};
    {
        Held<ProbeRequest> probe(new ProbeRequest(deleted));
        // Waits until the fake holds the request. Without this the handle could be released before
        // anything was sent, and the test would miss the case it is for.
        ASSERT_TRUE(peer.fake().waitForHeld(1));
        EXPECT_EQ(probe->GetResult(), RESULT_RUNNING);
        // Released here while the fake still holds the reply.
    }
    // Checked directly after the block with no wait, so releasing the handle has to delete the
    // request before it returns, although the reply is still held.
    EXPECT_TRUE(deleted);
    // A real request too.
    Held<Pylon::GetUserRequest> lookup(new Pylon::GetUserRequest(true));
    // The count includes the request of the probe above, so the second held one is this lookup.
    ASSERT_TRUE(peer.fake().waitForHeld(2));
    // Assigning an empty handle drops the lookup in the middle of its exchange. There is no flag
    // to look at here; the test passes by getting past this line.
    lookup = Held<Pylon::GetUserRequest>();
}

TEST(PylonRequest, NonThreadedResultsAreFinalWhenTheConstructorReturns) {
    PylonPeer peer;
    peer.addPlayer("Friend", "555");
    // The results are read without finished(), because this variant does its exchange inside the
    // constructor.
    Held<Pylon::GetUserRequestNonThreaded> found(new Pylon::GetUserRequestNonThreaded(555, true));
    EXPECT_EQ(found->GetResult(), RESULT_DONE);
    // No player has the social id 556, so the service answers with an error element whose type is
    // checked below.
    Held<Pylon::GetUserRequestNonThreaded> missing(new Pylon::GetUserRequestNonThreaded(556, true));
    EXPECT_EQ(missing->GetResult(), RESULT_FAILED);
    EXPECT_EQ(missing->GetErrorType(), "USER_NOT_FOUND");
}

TEST(PylonRequest, ABodyValueWithALineBreakIsNeverSent) {
    PylonPeer peer;
    // The body is made of name=value lines, so the break in this name would start a further pair,
    // evil=1. The request has to fail before it sends anything, and its error string has to name
    // the value at fault.
    Held<Pylon::PostUserRequest> post(new Pylon::PostUserRequest("Runner\nevil=1"));
    ASSERT_EQ(finished(post), RESULT_FAILED);
    EXPECT_NE(post->GetErrorString().find("displayName"), std::string::npos);
    EXPECT_TRUE(peer.fake().requests().empty());
}

TEST(PylonRequest, EscapeKeepsOnlyUnreservedCharacters) {
    EXPECT_EQ(Pylon::escape("Az09-._~"), "Az09-._~");
    // Dots are unreserved and stay, while the slashes around them become %2F, so the text remains
    // one piece of a path. A blank becomes %20 and not a plus sign.
    EXPECT_EQ(Pylon::escape("1/../x?y=z&w #"), "1%2F..%2Fx%3Fy%3Dz%26w%20%23");
    // Escaping works on bytes: one accented letter is two bytes in UTF-8 and gives two escapes, in
    // upper-case hexadecimal.
    EXPECT_EQ(Pylon::escape("\xC3\xA9"), "%C3%A9");
}

}  // namespace

// What every request of the leaderboard client shares: a worker thread per request
// (PylonThread), the result the owner polls once a frame (0 running, 1 done, 2 failed) under
// the request's mutex, the error fields, the reply tree and the common steps of a run. The
// owner holds a request through midp::SafeReferenceCountedPointer; the last release stops and
// joins a running worker: the exchange ends at once (its cancel flag), never by cancelling the
// thread. A request class named ...NonThreaded runs in its constructor on the caller's thread.
#pragma once

#include "generic/PylonXML.h"
#include "microedition/ReferenceCounted.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace Pylon {

class HTTPRequest;
class Token;

using RequestResult = int32_t;
constexpr RequestResult RESULT_RUNNING = 0;
constexpr RequestResult RESULT_DONE = 1;
constexpr RequestResult RESULT_FAILED = 2;

class PylonThread : public midp::ReferenceCounted {
public:
    PylonThread() = default;
    PylonThread(PylonThread const&) = delete;
    PylonThread& operator=(PylonThread const&) = delete;
    // Joins a worker still running (the request classes stop and join theirs first).
    ~PylonThread() override;

    // Starts the worker, which calls run(); a worker of an earlier start must have ended.
    void start();
    // Asks the worker to end: its exchange stops within a tenth of a second.
    void stop();
    // Joins the worker; nothing when none was started.
    void wait();

    virtual void run() = 0;

protected:
    // Set by stop(); the worker's exchanges watch it.
    std::atomic<bool> m_cancel{false};

private:
    friend void* threadRunMethod(void* request);
    std::thread m_thread;
};

// The worker's entry: runs the request with its cancel flag watched by its exchanges.
void* threadRunMethod(void* request);

class Request : public PylonThread {
public:
    Request();
    explicit Request(Token* token);
    ~Request() override;

    RequestResult GetResult() const;
    void SetResult(RequestResult result);

    int32_t GetErrorCode() const { return errorCode; }
    std::string const& GetErrorString() const { return errorString; }
    std::string const& GetErrorType() const { return errorType; }
    std::string const& GetErrorField() const { return errorField; }

    // Copies the parser's error description (when given) and the first "error" element's
    // "code", "type" and "field" (those present) into the error fields.
    void HandleError(std::string const* parserError, ElementGroups const& dict);

protected:
    // Stops and joins the worker: the first step of every request class's destructor.
    void finish();

    // The exchange and its reply tree: true when a 2xx reply parsed and is no error element;
    // otherwise the error fields are filled and false. decodeReferences passes the reply
    // through util::stringWithHTMLDecodedString before parsing (the user list).
    bool Exchange(HTTPRequest& http, bool decodeReferences = false);
    // Fails the run with a description (a reply lacking what the request reads, a value that
    // may not be sent).
    void Fail(std::string description);

    // The base URL followed by the path (which starts with "/").
    static std::string ServiceURL(std::string const& path);

    midp::SafeReferenceCountedPointer<Token> token;
    XMLParser parser;
    std::string errorString;
    int32_t errorCode = -1;
    std::string errorType;
    std::string errorField;
    mutable std::mutex mutex;

private:
    RequestResult result = RESULT_RUNNING;
};

// A body of key=value lines, each ended by "\n". A value holding a line break would add a
// line of its own: the body then refuses to be sent and names the key.
class RequestBody {
public:
    void Line(std::string_view key, std::string_view value);
    bool ok() const { return m_refusedKey.empty(); }
    // "the value of \"key\" holds a line break"
    std::string refusal() const;
    std::string const& text() const { return m_text; }

private:
    std::string m_text;
    std::string m_refusedKey;
};

}  // namespace Pylon

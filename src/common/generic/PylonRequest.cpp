/*
 * Runs a request on its own thread and turns its exchange into a result and error fields. start()
 * launches threadRunMethod, which sets the cancel flag around run(); run() calls Exchange(), which
 * parses the reply or fills the error fields through HandleError(). Only the result is guarded by
 * the mutex: the worker writes the other fields first and sets the result last, so the owner
 * should read them once GetResult() is no longer RESULT_RUNNING.
 */
#include "generic/PylonRequest.h"

#include "generic/PylonConfig.h"
#include "generic/PylonHTTPRequest.h"
#include "generic/PylonReplies.h"
#include "generic/PylonToken.h"
#include "util/TextEncoding.h"

namespace Pylon {

PylonThread::~PylonThread() {
    stop();
    wait();
}

void* threadRunMethod(void* request) {
    auto* const thread = static_cast<PylonThread*>(request);
    HTTPRequest::setThreadCancelFlag(&thread->m_cancel);
    thread->run();
    HTTPRequest::setThreadCancelFlag(nullptr);
    return nullptr;
}

void PylonThread::start() {
    // Joining comes first: assigning to a std::thread that is still joinable ends the process, and
    // clearing the flag earlier could hide a stop() from the old worker.
    wait();
    m_cancel.store(false, std::memory_order_release);
    m_thread = std::thread(threadRunMethod, this);
}

void PylonThread::stop() {
    m_cancel.store(true, std::memory_order_release);
}

void PylonThread::wait() {
    // A thread cannot join itself. After a join the thread is no longer joinable, so repeated
    // calls do nothing.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

Request::Request() = default;

Request::Request(Token* sessionToken) : token(sessionToken) {}

Request::~Request() {
    finish();
}

void Request::finish() {
    stop();
    wait();
}

RequestResult Request::GetResult() const {
    std::lock_guard<std::mutex> hold(mutex);
    return result;
}

void Request::SetResult(RequestResult value) {
    std::lock_guard<std::mutex> hold(mutex);
    result = value;
}

// Overwrites only what is given: a null parserError or an absent attribute leaves its field as it
// was.
void Request::HandleError(std::string const* parserError, ElementGroups const& dict) {
    if (parserError)
        errorString = *parserError;
    ElementList const* const errors = findGroup(dict, "error");
    if (!errors || errors->empty())
        return;
    XMLElement const& error = *errors->front();
    if (std::optional<std::string_view> const code = error.attribute("code"))
        errorCode = readInteger(code);
    if (std::optional<std::string_view> const type = error.attribute("type"))
        errorType = *type;
    if (std::optional<std::string_view> const field = error.attribute("field"))
        errorField = *field;
}

bool Request::Exchange(HTTPRequest& http, bool decodeReferences) {
    std::optional<std::string> reply = http.DoRequest();
    if (!reply) {
        // No reply to read: the error fields keep what they held.
        parser.reset();
        HandleError(nullptr, parser.dict());
        return false;
    }
    if (decodeReferences)
        *reply = util::stringWithHTMLDecodedString(*reply);
    bool const parsed = parser.parse(*reply);
    // A well-formed reply can still be a refusal, marked by an "error" element.
    if (parsed && !findGroup(parser.dict(), "error"))
        return true;
    HandleError(parsed ? nullptr : &parser.error(), parser.dict());
    return false;
}

void Request::Fail(std::string description) {
    // The text goes in before the result, so an owner that sees the failure finds its description.
    errorString = std::move(description);
    SetResult(RESULT_FAILED);
}

std::string Request::ServiceURL(std::string const& path) {
    return getPylonURL() + path;
}

void RequestBody::Line(std::string_view key, std::string_view value) {
    // The first refused key is kept for the message. The line is appended all the same, so ok()
    // must be asked before text() is sent.
    if (value.find_first_of("\r\n") != std::string_view::npos && m_refusedKey.empty())
        m_refusedKey = key;
    m_text.append(key);
    m_text += '=';
    m_text.append(value);
    m_text += '\n';
}

std::string RequestBody::refusal() const {
    return "the value of \"" + m_refusedKey + "\" holds a line break";
}

}  // namespace Pylon

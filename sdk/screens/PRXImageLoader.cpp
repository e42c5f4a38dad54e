/*
 * Fetches catalogue pictures in the background and keeps them as files. Both ways in build a job
 * for enqueue, which checks the name, records it in m_names and starts the worker when there is
 * none. The worker takes jobs from the front, calls fetchAndWrite with the lock released, then
 * puts a failed job back or forgets its name. m_lock guards the queue, the names, the count and
 * the plain flags; the two atomics do not rely on it.
 */
#include "sdk/screens/PRXImageLoader.h"

#include "platform/foundation/Paths.h"
#include "platform/foundation/WholeFile.h"
#include "platform/net/HttpExchange.h"
#include "sdk/core/CoreLog.h"
#include "sdk/screens/PRXOfflinePage.h"

namespace {

constexpr int ATTEMPTS = 5;
constexpr long CONNECT_TIMEOUT_MS = 30000;
constexpr long TIMEOUT_MS = 120000;
// A catalogue picture far past this is not one.
constexpr size_t MAX_PICTURE_BYTES = size_t{8} << 20;

}  // namespace

// m_exit is set under the lock so the worker cannot miss it between testing its wait condition and
// going to sleep. m_cancel comes before the join, or the join could wait out a whole exchange.
PRXImageLoader::~PRXImageLoader() {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_exit = true;
        m_jobs.clear();
    }
    m_cancel.store(true);
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

std::string PRXImageLoader::imagesFolder() {
    std::string const caches = platform::folders().caches;
    return caches.empty() ? std::string() : platform::joinPath(caches, "images");
}

void PRXImageLoader::addImage(std::string const& fileName, std::string const& url) {
    m_finished.store(false);
    enqueue({url, fileName, ATTEMPTS, true});
}

void PRXImageLoader::saveImage(std::string const& url, std::string const& fileName) {
    if (url.find("http") == std::string::npos)
        return;
    std::string const folder = imagesFolder();
    if (folder.empty() || platform::fileExists(platform::joinPath(folder, fileName)))
        return;
    std::string address = url;
    if (!address.empty() && (address.front() == '"' || address.front() == '\''))
        address.erase(0, 1);
    if (!address.empty() && (address.back() == '"' || address.back() == '\''))
        address.pop_back();
    enqueue({address, fileName, 1, false});
}

void PRXImageLoader::enqueue(Job job) {
    // Only names the loader makes itself: a file name never leaves the images folder.
    if (!PRXIsLendablePicture("images/" + job.name))
        return;
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_exit || !m_names.insert(job.name).second)
        return;
    if (job.listed)
        ++m_listedLeft;
    m_jobs.push_back(std::move(job));
    if (!m_worker.joinable())
        m_worker = std::thread([this] { run(); });
    m_wake.notify_one();
}

bool PRXImageLoader::isIdle() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_jobs.empty() && !m_busy;
}

void PRXImageLoader::run() {
    std::unique_lock<std::mutex> hold(m_lock);
    while (true) {
        m_wake.wait(hold, [this] { return m_exit || !m_jobs.empty(); });
        if (m_exit)
            return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busy = true;
        hold.unlock();
        bool const done = fetchAndWrite(job);
        hold.lock();
        m_busy = false;
        // A failed job goes to the back, behind the others, and keeps its name in m_names so it
        // cannot be queued twice. From 5 the count goes 4, 3, 2, 1 and the fifth failure drops the
        // job; from 1 the first failure does.
        if (!done && --job.attemptsLeft > 0 && !m_exit) {
            m_jobs.push_back(std::move(job));
            continue;
        }
        m_names.erase(job.name);
        if (job.listed && --m_listedLeft == 0)
            m_finished.store(true);
    }
}

bool PRXImageLoader::fetchAndWrite(Job const& job) {
    platform::HttpRequest request;
    request.url = job.url;
    request.connectTimeoutMs = CONNECT_TIMEOUT_MS;
    request.timeoutMs = TIMEOUT_MS;
    request.maxReplyBytes = MAX_PICTURE_BYTES;
    platform::HttpReply const reply = platform::exchange(request, &m_cancel);
    if (!reply.complete || reply.status >= 400) {
        sdk::PRINT_LOG(
            "PRX: Image not fetched: %s (%s)", job.name.c_str(),
            std::string(reply.complete ? "status" : platform::reasonName(reply.failure.reason))
                .c_str());
        return false;
    }
    std::string const folder = imagesFolder();
    // An empty body counts as done with no file written, so it is not tried again.
    if (reply.body.empty() || folder.empty())
        return true;
    platform::makeDirectories(folder);
    bool const written =
        platform::writeFileAtomically(platform::joinPath(folder, job.name), reply.body);
    sdk::PRINT_LOG("PRX: Image %s: %s", written ? "saved" : "not saved", job.name.c_str());
    return written;
}

// The more-games catalogue's picture fetcher: one worker thread fetches the pictures of the
// offline copy, one at a time, through the transport's rules (http or https, plain http only
// to this machine), time-outs and size cap, and writes each whole into the images folder under
// Caches. A file already queued or being written is not queued again, so no two writes of one
// file ever overlap. Its loading-finished flag says a page has been turned into the offline
// copy in this run, which gates saving that copy. Made and released on the main thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>

class PRXImageLoader {
public:
    PRXImageLoader() = default;
    // Stops the worker: a fetch under way is cancelled, what is queued is dropped.
    ~PRXImageLoader();
    PRXImageLoader(PRXImageLoader const&) = delete;
    PRXImageLoader& operator=(PRXImageLoader const&) = delete;

    // Queues a file of the loader's own list: tried up to five times; the flag is cleared
    // now and set again once every such file is done.
    void addImage(std::string const& fileName, std::string const& url);
    // The page's picture: fetched once, unless its file exists or it is on its way already.
    void saveImage(std::string const& url, std::string const& fileName);

    bool imgLoadingFinished() const { return m_finished.load(); }
    void setImgLoadingFinished(bool finished) { m_finished.store(finished); }

    // Nothing queued and no fetch under way (tests wait for it).
    bool isIdle() const;

    // The folder the pictures go to: "images" under Caches.
    static std::string imagesFolder();

private:
    struct Job {
        std::string url;
        std::string name;
        int attemptsLeft = 1;
        bool listed = false;  // a file of addImage, which the flag waits for
    };
    void enqueue(Job job);
    void run();
    bool fetchAndWrite(Job const& job);

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    std::set<std::string> m_names;  // queued or being fetched
    int m_listedLeft = 0;
    bool m_busy = false;
    bool m_exit = false;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_finished{false};
    std::thread m_worker;
};

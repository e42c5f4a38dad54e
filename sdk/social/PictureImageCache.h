// The one picture cache: pictures of players, avatars and games fetched from web addresses one
// at a time on a worker thread, kept in memory for the rest of the run and as JPEG files in
// Caches for later runs. The SDK core warms it with game pictures; the social records and the
// screens ask it by address (shared downloads, withdrawal) or by id (a file named by the caller).
// Everything but the download itself runs on the main run loop; askers are held weakly, so one
// that has gone away is never called.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "platform/net/UrlFetcher.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace platform {
class RunLoop;
}

// What an asker is told: the picture and its address, or both empty when there is none.
struct PictureReply {
    std::shared_ptr<platform::Bitmap const> image;
    std::string url;
};

// Whoever asked, held weakly (an empty one asks for nobody), and what it is told.
using PictureAsker = std::weak_ptr<void const>;
using PictureAction = std::function<void(PictureReply const&)>;

// A record's identity as an asker: every copy of the record is an asker of its own, so an
// answer reaches only the record that asked and never one that has gone. A record that asks
// with an action bound to itself keeps one of these as a member.
class PictureAskerToken {
public:
    PictureAskerToken() = default;
    PictureAskerToken(PictureAskerToken const&) {}
    PictureAskerToken& operator=(PictureAskerToken const&) { return *this; }
    PictureAsker weak() const { return m_token; }

private:
    std::shared_ptr<char> m_token = std::make_shared<char>();
};

// One address's pictures and the askers still waiting for it.
class ImageCacheEntry {
public:
    explicit ImageCacheEntry(std::string url) : m_Url(std::move(url)) {}

    bool isImageReady() const { return m_ready; }
    bool isLoading() const { return m_IsLoading; }
    void startedLoading() { m_IsLoading = true; }
    // Ready from now on, with or without a picture.
    void loadingDone(std::shared_ptr<platform::Bitmap const> image, std::string filePath);
    // The same asker may wait twice and is then told twice.
    void addWaitingDelegate(PictureAsker asker, PictureAction action);
    void removeWaitingDelegate(PictureAsker const& asker);
    // Tells the askers waiting now, in order, each while it is alive; an asker that asks
    // again from its action waits for the next telling.
    void callDelegates();

    std::string const& url() const { return m_Url; }
    std::shared_ptr<platform::Bitmap const> const& image() const { return m_Image; }

private:
    struct Waiting {
        PictureAsker asker;
        PictureAction action;
        uint64_t ticket = 0;
    };

    std::string m_Url;
    // Where the picture's file is or was meant to go (empty when no Caches folder is set).
    std::string m_ImageFilePath;
    std::shared_ptr<platform::Bitmap const> m_Image;
    std::vector<Waiting> m_WaitingDelegates;
    uint64_t m_nextTicket = 0;
    bool m_IsLoading = false;
    bool m_ready = false;
};

class PictureImageCache {
public:
    // What one download may take. The defaults suit avatars and game pictures.
    static platform::FetchLimits defaultLimits() { return {30000, size_t{4} << 20}; }

    // Results come back on the loop; without one the cache only reads its files.
    explicit PictureImageCache(platform::RunLoop* loop,
                               platform::FetchLimits limits = defaultLimits());
    // Main thread. Stops the download under way and drops those queued; nobody is told.
    virtual ~PictureImageCache();
    PictureImageCache(PictureImageCache const&) = delete;
    PictureImageCache& operator=(PictureImageCache const&) = delete;

    // The picture at the address: the asker's action is called on a later turn of the loop,
    // never from inside this call. With no asker the picture is only fetched for later.
    virtual void getImageWithDelegate(PictureAsker asker, PictureAction action,
                                      std::string const& url);
    // The asker is not told any more, of any address or of that one; a download goes on.
    void cancelDelegate(PictureAsker const& asker);
    void cancelDelegate(PictureAsker const& asker, std::string const& url);

    // The picture kept under the id, at once, when its file exists (the target is then not
    // told); else null, and the picture is fetched from the address and handed to the target's
    // action on a later turn. Each such request downloads.
    std::shared_ptr<platform::Bitmap const> cachedImageWithID(std::string const& id,
                                                              std::string const& url,
                                                              PictureAsker target,
                                                              PictureAction action);

    // The MD5 of the text's UTF-8 bytes as 32 upper-case hexadecimal digits.
    static std::string md5(std::string_view text);
    // The Caches folder; empty when none is configured (nothing is then read or written).
    static std::string pathToCachesDirectory();

    platform::RunLoop* loop() const { return m_loop; }

private:
    // One download and its result, handed from the main thread to the worker and back.
    struct ImageLoadingOperation {
        std::string url;
        bool byId = false;
        std::string imageID;
        PictureAsker imageCacheTarget;
        PictureAction imageCacheAction;
        std::shared_ptr<platform::Bitmap const> image;
    };

    static std::string filePath(std::string_view name);
    // The picture in the file; null when it is missing or does not decode.
    static std::shared_ptr<platform::Bitmap const> readPicture(std::string const& path);
    static void writePicture(platform::Bitmap const& image, std::string const& path);

    void queue(ImageLoadingOperation operation);
    void runWorker();
    void main(ImageLoadingOperation& operation);
    void imageLoadingDoneForGenericCache(ImageLoadingOperation const& result);
    void imageLoadingDone(ImageLoadingOperation const& result);
    // Posts the entry's telling to a later turn of the loop.
    void callDelegatesLater(std::string const& key);

    platform::RunLoop* m_loop;
    platform::FetchLimits m_limits;
    std::map<std::string, std::unique_ptr<ImageCacheEntry>> m_ImageCache;
    // Tasks posted to the loop hold it weakly: a task that outlives the cache does nothing.
    std::shared_ptr<char> m_alive = std::make_shared<char>();

    // The download queue, one operation at a time, shared with the worker.
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<ImageLoadingOperation> m_operations;
    bool m_exit = false;
    std::atomic<bool> m_cancel{false};
    std::thread m_worker;
};

// The installed cache, else the process's own, made on first use for the main run loop (and
// made anew when the main loop has changed).
PictureImageCache& sharedPictureImageCache();
// The caller keeps the cache alive until it installs another; null restores the own one.
void installPictureImageCache(PictureImageCache* cache);
// Ends the process's own cache (its download under way included) while its loop still
// exists: the SDK's clean-up at the end of the run, and test stages.
void releaseSharedPictureImageCache();

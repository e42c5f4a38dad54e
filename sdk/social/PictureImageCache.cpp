/*
 * Looks for a picture on disk before downloading it, and reports downloads on the run loop.
 * Requests by address share an ImageCacheEntry, which keeps the picture in memory and collects
 * askers, so one download answers them together; requests by id skip the entries and download on
 * their own. queue hands operations to the one worker, runWorker fetches and decodes them, and
 * results are posted back to the loop, where the files are written. The queue and m_exit are
 * guarded by m_lock and m_cancel is atomic; the map of entries has no lock and belongs to the main
 * thread.
 */
#include "sdk/social/PictureImageCache.h"

#include "platform/app/RunLoop.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/WholeFile.h"
#include "platform/graphics/ImageDecoder.h"
#include "platform/graphics/ImageEncoder.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr int JPEG_QUALITY = 80;

// Compares owners, not pointers, so an asker that has already gone can still be matched and
// removed; two empty askers count as the same.
bool sameAsker(PictureAsker const& a, PictureAsker const& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

PictureImageCache*& installedCache() {
    static PictureImageCache* cache = nullptr;
    return cache;
}

std::unique_ptr<PictureImageCache>& ownCache() {
    static std::unique_ptr<PictureImageCache> cache;
    return cache;
}

}  // namespace

void ImageCacheEntry::loadingDone(std::shared_ptr<platform::Bitmap const> image,
                                  std::string filePath) {
    // A null image also makes the entry ready: a failed address is then answered with an empty
    // reply while the entry lives, and is not downloaded again.
    m_Image = std::move(image);
    m_ImageFilePath = std::move(filePath);
    m_IsLoading = false;
    m_ready = true;
}

void ImageCacheEntry::addWaitingDelegate(PictureAsker asker, PictureAction action) {
    m_WaitingDelegates.push_back({std::move(asker), std::move(action), m_nextTicket++});
}

void ImageCacheEntry::removeWaitingDelegate(PictureAsker const& asker) {
    std::erase_if(m_WaitingDelegates,
                  [&](Waiting const& waiting) { return sameAsker(waiting.asker, asker); });
}

void ImageCacheEntry::callDelegates() {
    PictureReply reply;
    if (m_Image)
        reply = {m_Image, m_Url};
    // Taken one at a time: an action may withdraw another asker or ask again.
    uint64_t const end = m_nextTicket;
    // Tickets rise along the list, so the first one at or past end stops the loop. With tickets 0
    // and 1 waiting, end is 2; if the first action asks again, it gets ticket 2 and stays for the
    // next call, so repeated asking cannot keep this loop running.
    while (!m_WaitingDelegates.empty() && m_WaitingDelegates.front().ticket < end) {
        Waiting const waiting = std::move(m_WaitingDelegates.front());
        m_WaitingDelegates.erase(m_WaitingDelegates.begin());
        if (std::shared_ptr<void const> const alive = waiting.asker.lock())
            waiting.action(reply);
    }
}

PictureImageCache::PictureImageCache(platform::RunLoop* loop, platform::FetchLimits limits)
    : m_loop(loop), m_limits(limits) {}

PictureImageCache::~PictureImageCache() {
    {
        // m_exit changes under the lock, so the worker cannot test it, miss the notification and
        // then sleep for good.
        std::lock_guard<std::mutex> hold(m_lock);
        m_exit = true;
        m_operations.clear();
    }
    // The fetch is given this flag; without it, join would wait until the running download ended
    // by itself.
    m_cancel.store(true);
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

std::string PictureImageCache::md5(std::string_view text) {
    std::string digest = platform::md5Hex(text);
    // The upper case is part of the file names: on a case-sensitive file system, another case
    // would no longer find the files of earlier runs.
    for (char& c : digest)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return digest;
}

std::string PictureImageCache::pathToCachesDirectory() {
    return platform::folders().caches;
}

std::string PictureImageCache::filePath(std::string_view name) {
    std::string const caches = pathToCachesDirectory();
    // Addresses and ids share these names, so a picture saved for an address is also found under
    // an id with the same text.
    return caches.empty() ? std::string() : platform::joinPath(caches, md5(name) + ".jpg");
}

std::shared_ptr<platform::Bitmap const> PictureImageCache::readPicture(std::string const& path) {
    if (path.empty())
        return nullptr;
    std::optional<std::string> const bytes =
        platform::readWholeFile(path, platform::MAX_ENCODED_IMAGE_BYTES);
    if (!bytes)
        return nullptr;
    platform::Bitmap picture =
        platform::decodeImage(reinterpret_cast<uint8_t const*>(bytes->data()), bytes->size());
    if (picture.empty())
        return nullptr;
    return std::make_shared<platform::Bitmap const>(std::move(picture));
}

void PictureImageCache::writePicture(platform::Bitmap const& image, std::string const& path) {
    if (path.empty())
        return;
    std::string const file = platform::encodeJpeg(image, JPEG_QUALITY);
    // A picture that cannot be written stays in memory only.
    if (file.empty() || !platform::makeDirectories(pathToCachesDirectory()))
        return;
    platform::writeFileAtomically(path, file);
}

void PictureImageCache::getImageWithDelegate(PictureAsker asker, PictureAction action,
                                             std::string const& url) {
    if (!m_loop)
        return;
    std::unique_ptr<ImageCacheEntry>& slot = m_ImageCache[url];
    if (!slot)
        slot = std::make_unique<ImageCacheEntry>(url);
    ImageCacheEntry& entry = *slot;
    if (!asker.expired() && action)
        entry.addWaitingDelegate(std::move(asker), std::move(action));
    if (entry.isImageReady()) {
        callDelegatesLater(url);
        return;
    }
    // The asker added above is told when the download under way ends; a second operation would
    // fetch the same address twice.
    if (entry.isLoading())
        return;
    std::string const path = filePath(url);
    // A file that no longer decodes is fetched again, and the new picture replaces it.
    if (std::shared_ptr<platform::Bitmap const> picture = readPicture(path)) {
        entry.loadingDone(std::move(picture), path);
        callDelegatesLater(url);
        return;
    }
    entry.startedLoading();
    ImageLoadingOperation operation;
    operation.url = url;
    queue(std::move(operation));
}

void PictureImageCache::cancelDelegate(PictureAsker const& asker) {
    // Requests by id keep their target in the operation, not in an entry, so they are not
    // withdrawn here; they lapse when the target goes.
    for (auto& [url, entry] : m_ImageCache)
        entry->removeWaitingDelegate(asker);
}

void PictureImageCache::cancelDelegate(PictureAsker const& asker, std::string const& url) {
    auto const found = m_ImageCache.find(url);
    if (found != m_ImageCache.end())
        found->second->removeWaitingDelegate(asker);
}

std::shared_ptr<platform::Bitmap const> PictureImageCache::cachedImageWithID(std::string const& id,
                                                                             std::string const& url,
                                                                             PictureAsker target,
                                                                             PictureAction action) {
    // Ids hold separators ("<address>_thumb"), so the file is named by their digest.
    if (std::shared_ptr<platform::Bitmap const> picture = readPicture(filePath(id)))
        return picture;
    if (!m_loop)
        return nullptr;
    ImageLoadingOperation operation;
    operation.url = url;
    operation.byId = true;
    operation.imageID = id;
    operation.imageCacheTarget = std::move(target);
    operation.imageCacheAction = std::move(action);
    queue(std::move(operation));
    return nullptr;
}

void PictureImageCache::queue(ImageLoadingOperation operation) {
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_exit)
        return;
    m_operations.push_back(std::move(operation));
    if (!m_worker.joinable())
        m_worker = std::thread([this] { runWorker(); });
    m_wake.notify_one();
}

void PictureImageCache::runWorker() {
    std::unique_lock<std::mutex> hold(m_lock);
    while (true) {
        m_wake.wait(hold, [this] { return m_exit || !m_operations.empty(); });
        if (m_exit)
            return;
        ImageLoadingOperation operation = std::move(m_operations.front());
        m_operations.pop_front();
        // The download runs unlocked, so the main thread can go on queueing; the operation has
        // left the list and belongs to the worker alone.
        hold.unlock();
        main(operation);
        hold.lock();
        if (m_exit)
            return;
        // Posted under the lock: the cache, which the task names, outlives every post.
        m_loop->post([this, alive = std::weak_ptr<char>(m_alive), result = std::move(operation)] {
            // This task and the destructor run on the same thread, so the cache cannot go between
            // this check and the calls below.
            if (alive.expired())
                return;
            if (result.byId)
                imageLoadingDone(result);
            else
                imageLoadingDoneForGenericCache(result);
        });
    }
}

void PictureImageCache::main(ImageLoadingOperation& operation) {
    // The fetch keeps to http and https, a time limit and a size cap; the decoders to their
    // own limits on sides and file size.
    std::vector<uint8_t> body;
    // A failure shows only as a null operation.image; the result is still posted, so that an entry
    // stops loading and its askers are answered.
    if (!platform::fetchUrl(operation.url, body, m_limits, &m_cancel))
        return;
    platform::Bitmap picture = platform::decodeImage(body.data(), body.size());
    if (!picture.empty())
        operation.image = std::make_shared<platform::Bitmap const>(std::move(picture));
}

void PictureImageCache::imageLoadingDoneForGenericCache(ImageLoadingOperation const& result) {
    std::string const path = filePath(result.url);
    if (result.image)
        writePicture(*result.image, path);
    auto const found = m_ImageCache.find(result.url);
    if (found == m_ImageCache.end())
        return;
    found->second->loadingDone(result.image, path);
    callDelegatesLater(result.url);
}

void PictureImageCache::imageLoadingDone(ImageLoadingOperation const& result) {
    PictureReply reply{result.image, result.url};
    // The task holds copies and nothing of the cache, so it needs no check of m_alive. It runs on
    // a later turn, after the write below has been tried.
    m_loop->post([target = result.imageCacheTarget, action = result.imageCacheAction,
                  reply = std::move(reply)] {
        if (std::shared_ptr<void const> const alive = target.lock())
            action(reply);
    });
    if (result.image)
        writePicture(*result.image, filePath(result.imageID));
}

void PictureImageCache::callDelegatesLater(std::string const& key) {
    m_loop->post([this, alive = std::weak_ptr<char>(m_alive), key] {
        if (alive.expired())
            return;
        // Two requests for a ready address post two tellings; the first serves both askers, and
        // the second finds nobody waiting.
        auto const found = m_ImageCache.find(key);
        if (found != m_ImageCache.end())
            found->second->callDelegates();
    });
}

PictureImageCache& sharedPictureImageCache() {
    if (PictureImageCache* const installed = installedCache())
        return *installed;
    std::unique_ptr<PictureImageCache>& own = ownCache();
    // A changed main loop destroys the old cache here, so a reference returned earlier must not be
    // kept across such a change.
    if (!own || own->loop() != platform::RunLoop::main())
        own = std::make_unique<PictureImageCache>(platform::RunLoop::main());
    return *own;
}

void installPictureImageCache(PictureImageCache* cache) {
    installedCache() = cache;
}

void releaseSharedPictureImageCache() {
    // The destructor joins the worker before this returns; a later sharedPictureImageCache call
    // makes a new cache if none is installed.
    ownCache().reset();
}

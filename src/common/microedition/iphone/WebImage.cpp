#include "microedition/iphone/WebImage.h"

#include "platform/graphics/ImageDecoder.h"
#include "platform/net/UrlFetcher.h"

#include <string>
#include <vector>

namespace midp {

WebImage::WebImage(String* url) {
    ReferenceCountedHardReference hold(url);
    m_url = url ? new String(url) : new String();
    // The download's own hold, taken past the override so it does not count as an owner's.
    ReferenceCounted::_incRef();
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    int const started = pthread_create(&m_thread, &attributes, &Thread_WebImageRun, this);
    pthread_attr_destroy(&attributes);
    if (started != 0) {
        // No thread, no picture: finished, and the hold goes back without a delete.
        SetResult(FINISHED);
        DECREF_NO_DELETE(this);
    }
}

WebImage::~WebImage() = default;

void* Thread_WebImageRun(void* image) {
    static_cast<WebImage*>(image)->run();
    return nullptr;
}

void WebImage::run() {
    std::vector<uint8_t> body;
    platform::Bitmap picture;
    if (platform::fetchUrl(m_url->toUTF8(), body)) {
        picture = platform::decodeImage(body.data(), body.size());
    }
    // The pixels are in place before the result says so.
    setFrom(picture);
    SetResult(FINISHED);
    releaseDownloadHold();
}

int WebImage::GetResult() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_result;
}

void WebImage::SetResult(WebImageResult result) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_result = result;
}

void WebImage::_incRef() {
    // The count rises under the lock: a download ending in between would otherwise see the
    // image held, drop its own hold as the last one and delete it under the caller.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_heldOutside = true;
    ReferenceCounted::_incRef();
}

void WebImage::releaseDownloadHold() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_heldOutside) {
            // Nobody has taken the image yet: dropping to 0 here must not delete it under
            // the feet of the caller of the constructor.
            DECREF_NO_DELETE(this);
            return;
        }
    }
    // Never under the lock: this may delete the image and its mutex.
    DECREF(this);
}

}  // namespace midp

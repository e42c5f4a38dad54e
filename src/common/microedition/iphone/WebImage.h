// An image that downloads itself: it starts empty, fetches its URL (http or https) on a
// detached thread of its own and decodes the PNG or JPEG it gets. The frame thread polls
// GetResult and uses the pixels only once it reads FINISHED; a failed, oversized or
// undecodable download finishes with an empty (0 x 0) image.
#pragma once

#include "microedition/iphone/ImageIPhone.h"

#include <pthread.h>
#include <mutex>

namespace midp {

class WebImage : public ImageIPhone {
public:
    enum WebImageResult { LOADING = 0, FINISHED = 1 };

    // Copies the URL and starts the download; the image keeps itself alive until the
    // download thread ends, even when its owner lets go first.
    explicit WebImage(String* url);
    ~WebImage() override;

    // Download thread: fetch, decode, publish.
    virtual void run();

    int GetResult();
    void SetResult(WebImageResult result);

    void _incRef() override;

private:
    // Gives back the download's own hold. An image that was never held outside is left at
    // count 0 rather than deleted, so a caller that has not taken it yet still can.
    void releaseDownloadHold();

    ReferenceCountedPointer<String> m_url;
    pthread_t m_thread{};
    int m_result = LOADING;
    // Guards the result and whether anyone outside has held the image.
    std::mutex m_mutex;
    bool m_heldOutside = false;
};

// Download thread entry: runs the image's run().
void* Thread_WebImageRun(void* image);

}  // namespace midp

// A picture cache that holds every request until the test answers it: for screens that ask for
// a picture by address and must look right before, without and after it arrives. Installed as
// the shared cache for its life.
#pragma once

#include "platform/graphics/Bitmap.h"
#include "sdk/social/PictureImageCache.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// An opaque square picture of one colour (0xRRGGBB), to answer a request with.
inline std::shared_ptr<platform::Bitmap const> solidPicture(uint32_t rgb, int size = 64) {
    auto bitmap = std::make_shared<platform::Bitmap>();
    bitmap->width = size;
    bitmap->height = size;
    bitmap->pixels.assign(static_cast<size_t>(size) * size, 0xFF000000u | rgb);
    return bitmap;
}

class HeldPictures : public PictureImageCache {
public:
    HeldPictures() : PictureImageCache(nullptr) { installPictureImageCache(this); }
    ~HeldPictures() override { installPictureImageCache(nullptr); }

    void getImageWithDelegate(PictureAsker asker, PictureAction action,
                              std::string const& url) override {
        held.push_back({std::move(asker), std::move(action), url});
    }
    // Answers the last request with the picture (null: it failed to load); false when there is
    // none or its asker has gone.
    bool answer(std::shared_ptr<platform::Bitmap const> image) {
        if (held.empty())
            return false;
        Held const last = held.back();
        held.pop_back();
        if (!last.asker.lock())
            return false;
        last.action({std::move(image), last.url});
        return true;
    }

    struct Held {
        PictureAsker asker;
        PictureAction action;
        std::string url;
    };
    std::vector<Held> held;
};

}  // namespace testsupport

// Texture pixels in one of fourteen formats, from 8-bit alpha to the GPU's compressed
// formats, with the mipmap chain the image builds itself from the top level. Filled once
// (committed), then immutable; the renderers upload it and may then drop the pixel copy.
#pragma once

#include "microedition/Image.h"
#include "microedition/m3g/Object3D.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace m3g {

// The GL side of an image, filled and read by the renderers' texture code: the texture
// name and the parameter values last set on it. The destructor callback (installed by the
// renderer that made the texture) hands the name to the deferred deletion of the GL layer.
struct Image2DPlatformData {
    Image2DPlatformData() = default;
    Image2DPlatformData(Image2DPlatformData const&) = delete;
    Image2DPlatformData& operator=(Image2DPlatformData const&) = delete;
    ~Image2DPlatformData() {
        if (destructor)
            destructor(this);
    }

    int32_t textureName = 0;
    int32_t magFilter = 0;
    int32_t minFilter = 0;
    int32_t wrapS = 0;
    int32_t wrapT = 0;
    // Set when the pixels change: the next upload refreshes the texture.
    bool dirty = false;
    void (*destructor)(Image2DPlatformData*) = nullptr;
};

class Image2D : public Object3D {
public:
    static constexpr int ALPHA = 96;
    static constexpr int LUMINANCE = 97;
    static constexpr int LUMINANCE_ALPHA = 98;
    static constexpr int RGB = 99;
    static constexpr int RGBA = 100;
    static constexpr int RGB565 = 101;
    static constexpr int RGBA5551 = 102;
    static constexpr int RGBA4444 = 103;
    static constexpr int ATC_RGB = 120;
    static constexpr int ATC_RGBA_EXPLICIT_ALPHA = 121;
    static constexpr int PVRTC_RGB_2BPP = 122;
    static constexpr int PVRTC_RGBA_2BPP = 123;
    static constexpr int PVRTC_RGB_4BPP = 124;
    static constexpr int PVRTC_RGBA_4BPP = 125;
    // Format flag: the top level only, no mipmap chain. A compressed image with this flag
    // keeps its whole chain, level after level, in the one level buffer.
    static constexpr int NO_MIPMAPS = 0x8000;
    // Bytes before each level of ATC data.
    static constexpr int ATC_LEVEL_HEADER = 12;

    // Format 0, size 0, mutable, no levels.
    Image2D();
    // Holds the image (a fresh one is freed afterwards) while set(format, image) runs.
    Image2D(int format, midp::Image* image);
    ~Image2D() override;

    midp::Class* getClass() const override;
    // Format, size, mutability and bits per pixel; no pixels and no GL texture.
    void duplicateTo(Object3D* target) override;
    int getM3GUniqueClassID() const override { return ClassID::IMAGE_2D; }

    // Sets up the levels (uninitialised until a commit, here zero-filled) and leaves the
    // image mutable. A pixel format outside the table allocates nothing. False, with no
    // levels and size 0, for a negative size or one whose byte count does not fit in an int.
    bool set(int format, int width, int height);
    // set with the image's size, then commits its pixels for RGB, RGBA and 565; for any other
    // format the levels stay allocated and the image mutable. False when nothing was committed.
    bool set(int format, midp::Image const* image);

    // Fills every level from top-level data and makes the image immutable: RGB and RGBA are
    // block-averaged down the chain, 565 is averaged from RGB bytes and packed, ATC and
    // 4-bit PVRTC are copied level by level; other formats copy nothing. False, with the
    // image unchanged, when it is immutable or its levels were discarded, or when `length`
    // is below what the format reads. For RGB and RGBA the data may be the image's own top
    // level, filled in place (the loader reads pixels straight into it).
    bool commit(unsigned char const* data, int length);
    // Fills every level from one palette index per top-level pixel (RGBA palettes of 4 bytes
    // per entry, RGB of 3) and makes the image immutable. False, with the image unchanged,
    // for fewer indices than pixels or an index past the palette's end.
    bool commit(midp::array<signed char> const& palette, signed char const* indices,
                int indexCount);

    // The whole format value, flag included.
    int getFormat() const { return m_format; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    bool isMutable() const { return m_mutable; }
    int getBitsPerPixel() const { return m_bitsPerPixel; }

    int getNumMipMapLevels() const { return m_levelCount; }
    int getMipMapWidth(int level) const;
    int getMipMapHeight(int level) const;
    // Both take the level clamped to the allocated ones; the data is null once discarded.
    int getMipMapDataSize(int level) const;
    unsigned char* getMipMapData(int level) const;
    // Bytes the one level of a compressed image with the no-mipmaps flag holds: its chain as
    // the uploader walks it (halving the width down to 1, each level a quarter of the
    // previous size but at least 32 bytes).
    int getCompressedChainSize() const;

    // Frees the pixel levels; the level count stays. The renderers call it after uploading
    // an immutable image.
    void discard();

    Image2DPlatformData* getPlatformData() const { return m_platformData.get(); }

    // Makes the GL texture ready before its first draw: when there is no texture yet or the
    // pixels changed, runs the uploader of the renderer in use (bind with linear filters and
    // repeat wrapping, then flush). Frame thread only.
    void uploadImage();
    using Uploader = void (*)(Image2D* image);
    // Installed by the renderers' texture code; null turns uploadImage into a no-op.
    static void setUploader(Uploader uploader);

    // Bits per pixel of a format's low byte; 0 outside the table.
    static int bitsPerPixel(int format);

private:
    int pixelFormat() const { return m_format & 0xFF; }
    bool isCompressed() const;
    bool hasChainInOneLevel() const;
    // Byte size of a level of the current format, with the compressed formats' minimums.
    int64_t levelSize(int level) const;
    void reset();
    bool commitAveraged(unsigned char const* top, int channels);
    bool commitCompressed(unsigned char const* data, int length);
    void finishCommit();

    std::unique_ptr<Image2DPlatformData> m_platformData;
    int m_format = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_mutable = true;
    int m_bitsPerPixel = 0;
    int m_levelCount = 0;
    // One buffer per level; empty once discarded.
    std::vector<std::unique_ptr<unsigned char[]>> m_levels;

    static std::atomic<Uploader> s_uploader;
};

MIDP_CLASS_COMPANION_NEW(Image2DClass, "javax.microedition.m3g.Image2D", Image2D);

}  // namespace m3g

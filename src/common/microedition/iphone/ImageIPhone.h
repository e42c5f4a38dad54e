// The device image: a 32-bit bitmap that is at once a drawing target (through
// GraphicsIPhoneCG), a source of pixels (getRGB) and a GL texture for the GL back ends.
//
// Pixels live in the bitmap context, one uint32_t per pixel as platform/graphics/Bitmap.h
// describes: 0xAARRGGBB with premultiplied colour, rows of width * 4 bytes with no padding.
// Row order: the context has its origin at the bottom-left with y up, and pictures are drawn
// into it upside down, so the first row of the buffer holds the bottom row of a decoded
// picture. getRGB reads the words as they are; the texture upload turns them into R, G, B, A
// bytes and sends the rows in buffer order, first row first.
#pragma once

#include "microedition/Image.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/BitmapContext.h"

#include <memory>

namespace midp {

class ImageIPhone : public Image {
public:
    // Immutable, empty: 0 x 0 with no pixels.
    ImageIPhone();
    // Mutable, width x height transparent black pixels; empty when the size is refused.
    ImageIPhone(int width, int height);
    // Immutable, a copy of a picture (top row first).
    explicit ImageIPhone(platform::Bitmap const& picture);
    // Immutable, decoded from PNG data read to the end of the stream; empty when the data is
    // not a whole PNG file of an allowed size.
    explicit ImageIPhone(InputStream* stream);
    ~ImageIPhone() override;

    // Replaces the pixels with width x height transparent black ones; bytesPerPixel must be 4.
    // False, leaving the image empty (0 x 0), when the size is refused (either side outside
    // 1..platform::MAX_IMAGE_SIDE).
    bool set(int width, int height, int bytesPerPixel);
    // Replaces the pixels with a picture, drawn upside down; an empty picture empties the image.
    void setFrom(platform::Bitmap const& picture);
    // Frees the pixels and the context (the image reads as empty until the next set).
    void dispose();
    // Drops the snapshot and marks the texture for a new upload.
    void invalidate();
    // The pixels as they were at the first call after the last change, shared; null when
    // the image is empty.
    std::shared_ptr<platform::Bitmap const> getCGImageRef() const;
    // The drawing context over the pixels; null when the image is empty.
    std::shared_ptr<platform::BitmapContext> const& getContext() const { return m_context; }

    // (destination, offset, scan length, x, y, w, h): 0xAARRGGBB words of buffer rows y to
    // y + h - 1. Nothing is written for an empty rectangle or one reaching outside the image,
    // nor (array form) when the destination indices would leave the array.
    void getRGB(array<int>& out, int offset, int scanLength, int x, int y, int w,
                int h) const override;
    void getRGB(int* out, int offset, int scanLength, int x, int y, int w, int h) const override;

    // GL thread: uploads the pixels when they changed, then binds the texture to
    // GL_TEXTURE_2D. Does nothing without a GL interface.
    void bindTexture() const;
    // Uploads the whole image into its texture, made on the first call with power-of-two
    // sides up to 2048 (larger sides are kept as they are). The rectangle is not used.
    void upload(int x, int y, int w, int h) const;

    bool isInvalid() const { return m_invalid; }
    unsigned int getTexture() const { return m_texture; }
    int getTextureOffsetX() const { return m_textureOffsetX; }
    int getTextureOffsetY() const { return m_textureOffsetY; }
    int getTextureWidth() const { return m_textureWidth; }
    int getTextureHeight() const { return m_textureHeight; }

    // The texture side for an image side: the smallest power of two from 1 to 2048 that is
    // not below it, or the side itself above 2048.
    static int textureSide(int side);

protected:
    std::shared_ptr<platform::BitmapContext> m_context;
    mutable std::shared_ptr<platform::Bitmap const> m_cachedImage;
    mutable unsigned int m_texture = 0;
    mutable int m_textureOffsetX = 0;
    mutable int m_textureOffsetY = 0;
    mutable int m_textureWidth = 0;
    mutable int m_textureHeight = 0;
    mutable bool m_invalid = true;
};

}  // namespace midp

/*
 * Keeps an image's pixels in a bitmap context and derives two things from them on demand: a shared
 * snapshot and a GL texture. Changes made here go through invalidate(), which drops the snapshot
 * and marks the texture stale; getCGImageRef() and bindTexture() rebuild them when next asked.
 * Because that happens in const methods, the cached members are mutable. The texture outlives
 * dispose() and is given up only in the destructor.
 */
#include "microedition/iphone/ImageIPhone.h"

#include "microedition/iphone/GraphicsIPhoneCG.h"
#include "microedition/iphone/InputStreamDataProvider.h"
#include "microedition/iphone/OpenGLESManager.h"
#include "microedition/m3g/renderer/opengles/TextureRemoval.h"
#include "platform/graphics/ImageDecoder.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <vector>

namespace midp {

// Image factories and drawing: the device image is the only image, so they live here.

Image* Image::createImage(int width, int height) {
    // Sizes that overflow or pass the limit would make a bitmap that cannot exist.
    if (!platform::isBitmapSizeAllowed(width, height))
        return nullptr;
    auto* const image = new ImageIPhone(width, height);
    // The constructor cannot report failure, so a missing context is the sign that no bitmap could
    // be made.
    if (!image->getContext()) {
        delete image;
        return nullptr;
    }
    return image;
}

// Unlike the sized form, this does not return null for bad data; the caller gets an empty image.
Image* Image::createImage(InputStream* stream) {
    return new ImageIPhone(stream);
}

Graphics* Image::getGraphics() {
    auto* const image = static_cast<ImageIPhone*>(this);
    // Marks the snapshot and texture stale as the Graphics is handed out, ahead of the drawing.
    image->invalidate();
    return new GraphicsIPhoneCG(image->getContext());
}

// ImageIPhone

ImageIPhone::ImageIPhone() : Image(false) {}

ImageIPhone::ImageIPhone(int width, int height) : Image(true) {
    set(width, height, 4);
}

ImageIPhone::ImageIPhone(platform::Bitmap const& picture) : Image(false) {
    setFrom(picture);
}

ImageIPhone::ImageIPhone(InputStream* stream) : Image(false) {
    std::vector<uint8_t> bytes;
    // Only PNG data is decoded from streams.
    if (InputStreamReadAll(stream, platform::MAX_ENCODED_IMAGE_BYTES, bytes)) {
        setFrom(platform::decodePng(bytes.data(), bytes.size()));
    }
}

ImageIPhone::~ImageIPhone() {
    dispose();
    // Zero means no texture was ever made. Otherwise the name goes to the removal function for the
    // context's version, and to the ES 1.1 one when there is no GL interface.
    if (m_texture != 0) {
        GLES* const gl = OpenGLESManager::getGLES();
        if (gl && gl->getGLESVersion() == 2) {
            m3g::gles20RemoveTexture(static_cast<int>(m_texture));
        } else {
            m3g::glesRemoveTexture(static_cast<int>(m_texture));
        }
        m_texture = 0;
    }
}

bool ImageIPhone::set(int width, int height, int bytesPerPixel) {
    dispose();
    // The size is zeroed first and set only once the context exists, so each failing return leaves
    // 0 x 0.
    setSize(0, 0);
    if (bytesPerPixel != 4)
        return false;
    m_context = platform::BitmapContext::create(width, height);
    if (!m_context)
        return false;
    setSize(width, height);
    return true;
}

void ImageIPhone::setFrom(platform::Bitmap const& picture) {
    if (picture.empty() || !set(picture.width, picture.height, 4)) {
        invalidate();
        return;
    }
    // Drawing the picture upside down into fresh transparent pixels copies its rows in
    // reverse: its top row becomes the buffer's last.
    uint32_t* const pixels = m_context->pixels();
    // Counts pixels, not bytes, hence the factor of 4 in the copy below.
    size_t const row = static_cast<size_t>(picture.width);
    for (int y = 0; y < picture.height; ++y) {
        // With a height of 3, picture rows 0, 1 and 2 go to buffer rows 2, 1 and 0.
        std::memcpy(pixels + static_cast<size_t>(picture.height - 1 - y) * row,
                    picture.pixels.data() + static_cast<size_t>(y) * row, row * 4);
    }
    m_context->markDirty();
    invalidate();
}

// getRGB(), getCGImageRef() and upload() test m_context, so they find no pixels after this. Anyone
// holding their own shared pointer to the context keeps it alive.
void ImageIPhone::dispose() {
    invalidate();
    m_context.reset();
}

void ImageIPhone::invalidate() {
    // Drops only this image's reference; a caller still holding the old snapshot keeps it
    // unchanged.
    m_cachedImage.reset();
    m_invalid = true;
}

std::shared_ptr<platform::Bitmap const> ImageIPhone::getCGImageRef() const {
    if (!m_cachedImage && m_context) {
        m_cachedImage = std::make_shared<platform::Bitmap const>(m_context->snapshot());
    }
    return m_cachedImage;
}

void ImageIPhone::getRGB(array<int>& out, int offset, int scanLength, int x, int y, int w,
                         int h) const {
    if (w <= 0 || h <= 0)
        return;
    // The first and last index written must both lie inside the array.
    long long const rowStep = static_cast<long long>(h - 1) * scanLength;
    // A negative scan length writes rows backwards, so either end may be the lowest index. Offset
    // 10, scan length -5, w 4 and h 3 give a row step of -10 and indices 0 to 13. The sums are
    // done in long long so that large arguments cannot wrap past the check.
    long long const first = offset + std::min(0LL, rowStep);
    long long const last = offset + std::max(0LL, rowStep) + w - 1;
    if (first < 0 || last >= out.length)
        return;
    getRGB(static_cast<int*>(out.data()), offset, scanLength, x, y, w, h);
}

void ImageIPhone::getRGB(int* out, int offset, int scanLength, int x, int y, int w, int h) const {
    // This form cannot know the size of the destination, so the caller must make sure that it has
    // room.
    if (!out || !m_context || h < 1 || w < 1)
        return;
    // Written as a subtraction because x + w could overflow, while m_width - w cannot once w is at
    // least 1.
    if (x < 0 || y < 0 || x > m_width - w || y > m_height - h)
        return;
    uint32_t const* const pixels = m_context->pixels();
    for (int r = 0; r < h; ++r) {
        uint32_t const* const source =
            pixels + static_cast<size_t>(y + r) * static_cast<size_t>(m_width) + x;
        int* const destination = out + offset + static_cast<long long>(r) * scanLength;
        // The stored word is already 0xAARRGGBB.
        std::memcpy(destination, source, static_cast<size_t>(w) * 4);
    }
}

// For example, 300 gives 512, 2048 stays 2048 and 2049 stays 2049. Zero or less gives 1.
int ImageIPhone::textureSide(int side) {
    if (side > 2048)
        return side;
    int texture = 1;
    while (texture < side)
        texture *= 2;
    return texture;
}

void ImageIPhone::bindTexture() const {
    GLES* const gl = OpenGLESManager::getGLES();
    if (!gl)
        return;
    // The flag is cleared only after an upload, so without a GL interface the image stays marked
    // and is sent once there is one.
    if (m_invalid) {
        upload(0, 0, m_width, m_height);
        m_invalid = false;
    }
    // Needed even though upload() binds too, since unchanged pixels skip the upload.
    gl->glBindTexture(GL_TEXTURE_2D, static_cast<int>(m_texture));
}

void ImageIPhone::upload(int /*x*/, int /*y*/, int /*w*/, int /*h*/) const {
    GLES* const gl = OpenGLESManager::getGLES();
    if (!gl)
        return;
    bool const created = m_texture == 0;
    if (created)
        gl->glGenTextures(1, &m_texture);
    gl->glBindTexture(GL_TEXTURE_2D, static_cast<int>(m_texture));
    int const textureWidth = textureSide(m_width);
    int const textureHeight = textureSide(m_height);
    if (created) {
        // Padding to a power of two happens once; later uploads replace the image area only.
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, textureWidth, textureHeight, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, nullptr);
    }
    // The rows sent below have no padding. Under an alignment of 8, a width of 3 (12 bytes) would
    // be read as 16 bytes a row.
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (m_context) {
        size_t const count = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
        // A temporary buffer is enough, since GL has copied the bytes by the time glTexSubImage2D
        // returns.
        std::vector<uint8_t> rgba(count * 4);
        platform::toRgbaBytes(m_context->pixels(), count, rgba.data());
        gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE,
                            rgba.data());
    }
    // The negative height and the offset undo the upside-down row order. Taken as (y - offset) /
    // height, an image 48 high in a 64-high texture maps y = 0 to -48 / -64 = 0.75, the end of the
    // image area, and y = 48 to 0.
    m_textureOffsetX = 0;
    m_textureOffsetY = m_height;
    m_textureWidth = textureWidth;
    m_textureHeight = -textureHeight;
}

}  // namespace midp

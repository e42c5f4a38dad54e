// The device image: creation limits, getRGB, decoding from streams, and the texture upload
// (recorded calls for the sizes, a real ES 2.0 context for the bytes).
#include "microedition/Graphics.h"
#include "microedition/iphone/CacheGLES11.h"
#include "microedition/iphone/CacheGLES20.h"
#include "microedition/iphone/ImageIPhone.h"
#include "microedition/iphone/OpenGLESManager.h"
#include "support/ImageFiles.h"
#include "support/ImageProbe.h"
#include "support/MesaGl.h"
#include "support/RecordingGl.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

using midp::Image;
using midp::ImageIPhone;
using midp::OpenGLESManager;
using midp::ReferenceCountedPointer;
using testsupport::gradientPicture;
using testsupport::RecordingGl;

namespace {

// A recorder behind a state cache of the given version, registered as the GL interface.
template <typename Cache>
struct RecordedGl {
    // The recorder is declared first so that it is in place before the cache is built and is still
    // there when the cache goes.
    RecordingGl gl;
    Cache cache;
    RecordedGl() {
        OpenGLESManager::setGLES(&cache);
        // Drops whatever building and registering the cache recorded, so a test sees only its own
        // calls.
        gl.clear();
    }
    // The manager was given a bare pointer to the cache, so it is taken back before the member is
    // destroyed.
    ~RecordedGl() { OpenGLESManager::setGLES(nullptr); }
};

ImageIPhone* decoded(std::vector<uint8_t> const& file) {
    return new ImageIPhone(testsupport::byteStream(file));
}

// Paints the image's pixels one by one with distinct colours (alpha 255 or 128).
void paintDistinct(Image& image) {
    ReferenceCountedPointer<midp::Graphics> g(image.getGraphics());
    for (int y = 0; y < image.getHeight(); ++y) {
        for (int x = 0; x < image.getWidth(); ++x) {
            // The components stay within 0..255 for the small images used here: at (3, 3) they are
            // 130, 200 and 110. Odd x + y gives alpha 128, so neighbours also differ in
            // premultiplication, and no pixel ends up as 0.
            g->setColor(40 * x + 10, 60 * y + 20, 200 - 30 * x, (x + y) % 2 ? 128 : 255);
            g->fillRect(x, y, 1, 1);
        }
    }
}

}  // namespace

TEST(ImageIPhone, NewMutableImageIsTransparentBlack) {
    ReferenceCountedPointer<Image> image(Image::createImage(10, 10));
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->isMutable());
    EXPECT_EQ(image->getWidth(), 10);
    EXPECT_EQ(image->getHeight(), 10);
    EXPECT_EQ(testsupport::countPixels(*image, [](uint32_t p) { return p != 0; }), 0);
    ReferenceCountedPointer<midp::Class> cls(image->getClass());
    ReferenceCountedPointer<midp::String> name(cls->getName());
    EXPECT_EQ(name->toUTF8(), "javax.microedition.lcdui.Image");
}

TEST(ImageIPhone, SizesThatCannotBeMadeGiveNull) {
    // Zero and negative sides, sides one past the limit of 8192, and sizes whose product does not
    // fit a 32-bit int: 65536 x 65536 wraps to 0 and 46341 x 46341 is 2147488281, just over
    // INT_MAX, so a check on the product alone could be fooled.
    struct Case {
        int w, h;
    } const cases[] = {{0, 10},   {10, 0},        {-1, 5},      {8193, 1},
                       {1, 8193}, {65536, 65536}, {INT_MAX, 2}, {46341, 46341}};
    for (auto const& c : cases) {
        EXPECT_EQ(Image::createImage(c.w, c.h), nullptr) << c.w << "x" << c.h;
    }
    ReferenceCountedPointer<Image> widest(Image::createImage(8192, 1));
    EXPECT_TRUE(widest);
}

TEST(ImageIPhone, GetRgbReadsBufferRowsIntoTheScan) {
    ReferenceCountedPointer<Image> image(Image::createImage(4, 3));
    paintDistinct(*image);
    midp::array<int> out(20);
    // Offset 2, scan 5, then the rectangle at (1, 0) of 3 by 2: row 0 goes to out[2..4] and row 1
    // to out[7..9].
    image->getRGB(out, 2, 5, 1, 0, 3, 2);
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Buffer row r is context row height - 1 - r.
            EXPECT_EQ(static_cast<uint32_t>(out[2 + r * 5 + c]),
                      testsupport::pixelAt(*image, 1 + c, 2 - r));
        }
    }
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[5], 0);
}

TEST(ImageIPhone, GetRgbWritesNothingForEmptyOrOutsideRectangles) {
    ReferenceCountedPointer<Image> image(Image::createImage(4, 4));
    paintDistinct(*image);
    // Row by row: no height, no width and x before the image; a rectangle past the right edge,
    // past the bottom edge and wider than the image; a last index of 10 + 4 + 3 = 17 in an array
    // of 12, a negative offset, and a negative scan that would put row 1 at -4.
    struct Case {
        int offset, scan, x, y, w, h;
    } const cases[] = {
        {0, 4, 0, 0, 4, 0},  {0, 4, 0, 0, 0, 4},  {0, 4, -1, 0, 2, 2},
        {0, 4, 3, 0, 2, 2},  {0, 4, 0, 3, 2, 2},  {0, 4, 0, 0, 5, 1},
        {10, 4, 0, 0, 4, 2}, {-1, 4, 0, 0, 2, 1}, {0, -4, 0, 0, 2, 2},
    };
    for (auto const& c : cases) {
        // A fresh array for each case; no painted pixel is 0, so a single stray write would show.
        midp::array<int> out(12);
        image->getRGB(out, c.offset, c.scan, c.x, c.y, c.w, c.h);
        for (int i = 0; i < out.length; ++i)
            EXPECT_EQ(out[i], 0) << c.x << "," << c.y;
    }
}

TEST(ImageIPhone, PngStreamDecodesUpsideDownAndPremultiplied) {
    auto const picture = gradientPicture(7, 5, true);
    ReferenceCountedPointer<ImageIPhone> image(decoded(testsupport::encodePng(picture)));
    ASSERT_EQ(image->getWidth(), 7);
    ASSERT_EQ(image->getHeight(), 5);
    EXPECT_FALSE(image->isMutable());
    midp::array<int> out(35);
    image->getRGB(out, 0, 7, 0, 0, 7, 5);
    for (int row = 0; row < 5; ++row) {
        for (int x = 0; x < 7; ++x) {
            // The buffer's first row is the picture's bottom row.
            EXPECT_EQ(static_cast<uint32_t>(out[row * 7 + x]),
                      testsupport::premultiplied(picture.argb(x, 4 - row)));
        }
    }
}

TEST(ImageIPhone, WidePngStreamDecodes) {
    auto const picture = gradientPicture(3000, 10, false);
    ReferenceCountedPointer<ImageIPhone> image(decoded(testsupport::encodePng(picture)));
    EXPECT_EQ(image->getWidth(), 3000);
    // The top of the context holds the picture's bottom row.
    EXPECT_EQ(testsupport::pixelAt(*image, 2999, 9), picture.argb(2999, 9));
    EXPECT_EQ(testsupport::pixelAt(*image, 0, 0), picture.argb(0, 0));
}

TEST(ImageIPhone, StreamsThatAreNotWholePngFilesGiveAnEmptyImage) {
    auto png = testsupport::encodePng(gradientPicture(8, 8, true));
    auto cut = png;
    // The closing IEND chunk takes 12 bytes, so losing 20 also damages the chunk before it.
    cut.resize(png.size() - 20);
    // Nothing at all, a truncated PNG, a whole JPEG and four bytes of text: a valid picture in
    // another format counts as a failure too.
    std::vector<std::vector<uint8_t>> const files = {
        {}, cut, testsupport::encodeJpeg(gradientPicture(8, 8, false)), {'n', 'o', 'p', 'e'}};
    for (auto const& file : files) {
        ReferenceCountedPointer<ImageIPhone> image(decoded(file));
        EXPECT_EQ(image->getWidth(), 0);
        EXPECT_EQ(image->getHeight(), 0);
        EXPECT_FALSE(image->getContext());
        EXPECT_FALSE(image->getCGImageRef());
    }
    ReferenceCountedPointer<ImageIPhone> none(
        new ImageIPhone(static_cast<midp::InputStream*>(nullptr)));
    EXPECT_EQ(none->getWidth(), 0);
}

TEST(ImageIPhone, DecodingLetsGoOfAHeldStream) {
    ReferenceCountedPointer<midp::InputStream> stream(
        testsupport::byteStream(testsupport::encodePng(gradientPicture(2, 2, false))));
    ReferenceCountedPointer<Image> image(Image::createImage(stream.get()));
    EXPECT_EQ(image->getWidth(), 2);
    // Only the test's own reference is left; a count of 2 would mean that the image kept the
    // stream after decoding.
    EXPECT_EQ(stream->getRefCount(), 1);
}

TEST(ImageIPhone, SnapshotIsTakenOnceUntilTheImageChanges) {
    ReferenceCountedPointer<Image> image(Image::createImage(3, 3));
    auto* const device = static_cast<ImageIPhone*>(image.get());
    auto const first = device->getCGImageRef();
    EXPECT_EQ(device->getCGImageRef(), first);
    paintDistinct(*image);
    auto const second = device->getCGImageRef();
    EXPECT_NE(second, first);
    // The old snapshot still holds the blank pixels, so it is a copy and not a view of the live
    // buffer.
    EXPECT_EQ(first->pixels[0], 0u);
    EXPECT_NE(second->pixels[0], 0u);
}

TEST(ImageIPhone, TextureSidesArePaddedToPowersOfTwoUpTo2048) {
    // Each side is padded on its own: 100 becomes 128 and 30 becomes 32, but 3000 is past 2048 and
    // stays while its 10 still grows to 16.
    struct Case {
        int w, h, tw, th;
    } const cases[] = {
        {100, 30, 128, 32}, {1, 1, 1, 1}, {2048, 2048, 2048, 2048}, {3000, 10, 3000, 16}};
    for (auto const& c : cases) {
        RecordedGl<midp::CacheGLES20> r;
        ReferenceCountedPointer<Image> image(Image::createImage(c.w, c.h));
        auto* const device = static_cast<ImageIPhone*>(image.get());
        device->bindTexture();
        EXPECT_EQ(r.gl.names(),
                  (std::vector<std::string>{"glGenTextures", "glBindTexture", "glTexImage2D",
                                            "glPixelStorei", "glTexSubImage2D", "glBindTexture"}));
        auto const create = r.gl.callsTo("glTexImage2D").at(0);
        EXPECT_EQ(create.ints, (std::vector<long long>{GL_TEXTURE_2D, 0, GL_RGBA, c.tw, c.th, 0,
                                                       GL_RGBA, GL_UNSIGNED_BYTE}));
        // Null data reserves the padded storage; the pixels follow in glTexSubImage2D at the
        // image's own size.
        EXPECT_EQ(create.pointers.at(0), nullptr);
        auto const unpack = r.gl.callsTo("glPixelStorei").at(0);
        EXPECT_EQ(unpack.ints, (std::vector<long long>{GL_UNPACK_ALIGNMENT, 1}));
        auto const sub = r.gl.callsTo("glTexSubImage2D").at(0);
        EXPECT_EQ(sub.ints, (std::vector<long long>{GL_TEXTURE_2D, 0, 0, 0, c.w, c.h, GL_RGBA,
                                                    GL_UNSIGNED_BYTE}));
        // Offset and size together flip the image: for 100x30 a row y reads at (30 - y) / 32, so
        // the top edge is at 30/32 and the bottom edge at 0, since buffer row 0 is the picture's
        // bottom.
        EXPECT_EQ(device->getTextureOffsetX(), 0);
        EXPECT_EQ(device->getTextureOffsetY(), c.h);
        EXPECT_EQ(device->getTextureWidth(), c.tw);
        EXPECT_EQ(device->getTextureHeight(), -c.th);
        EXPECT_FALSE(device->isInvalid());
    }
}

TEST(ImageIPhone, UploadSendsRgbaBytesInBufferRowOrder) {
    RecordedGl<midp::CacheGLES20> r;
    ReferenceCountedPointer<Image> image(Image::createImage(3, 2));
    paintDistinct(*image);
    std::vector<uint8_t> sent;
    // The pixels are copied inside the call, because the recorded pointer need not stay valid once
    // it returns.
    r.gl.onCall([&sent](testsupport::GlCall const& call) {
        if (call.name == "glTexSubImage2D") {
            auto const* bytes = static_cast<uint8_t const*>(call.pointers.at(0));
            sent.assign(bytes, bytes + 3 * 2 * 4);
        }
    });
    static_cast<ImageIPhone*>(image.get())->bindTexture();
    ASSERT_EQ(sent.size(), 24u);
    midp::array<int> words(6);
    image->getRGB(words, 0, 3, 0, 0, 3, 2);
    for (int i = 0; i < 6; ++i) {
        uint32_t const w = static_cast<uint32_t>(words[i]);
        // The words are ARGB and the bytes go out as R, G, B, A: 0xFF0A14C8 is sent as 0A 14 C8
        // FF.
        EXPECT_EQ(sent[4 * i], (w >> 16) & 255);
        EXPECT_EQ(sent[4 * i + 1], (w >> 8) & 255);
        EXPECT_EQ(sent[4 * i + 2], w & 255);
        EXPECT_EQ(sent[4 * i + 3], w >> 24);
    }
}

TEST(ImageIPhone, TextureIsUploadedAgainOnlyAfterAChange) {
    RecordedGl<midp::CacheGLES20> r;
    ReferenceCountedPointer<Image> image(Image::createImage(5, 5));
    auto* const device = static_cast<ImageIPhone*>(image.get());
    device->bindTexture();
    r.gl.clear();
    device->bindTexture();
    EXPECT_EQ(r.gl.names(), (std::vector<std::string>{"glBindTexture"}));
    // Asking for a Graphics is enough to mark the image changed, even if nothing is drawn with it.
    ReferenceCountedPointer<midp::Graphics> g(image->getGraphics());
    EXPECT_TRUE(device->isInvalid());
    r.gl.clear();
    device->bindTexture();
    // The storage stays; only the image area is replaced.
    EXPECT_EQ(r.gl.count("glTexImage2D"), 0);
    EXPECT_EQ(r.gl.count("glGenTextures"), 0);
    EXPECT_EQ(r.gl.count("glTexSubImage2D"), 1);
}

TEST(ImageIPhone, DyingImageQueuesItsTextureForTheNextFlush) {
    for (int version : {1, 2}) {
        RecordingGl gl;
        std::unique_ptr<midp::GLES> cache;
        if (version == 2) {
            cache = std::make_unique<midp::CacheGLES20>();
        } else {
            cache = std::make_unique<midp::CacheGLES11>();
        }
        OpenGLESManager::setGLES(cache.get());
        OpenGLESManager::flushDeletedTextures();  // whatever earlier images queued
        unsigned int name = 0;
        {
            ReferenceCountedPointer<Image> image(Image::createImage(4, 4));
            static_cast<ImageIPhone*>(image.get())->bindTexture();
            // The name is read while the image lives, as the block's end destroys it; the record
            // is cleared last so that only calls from its death count.
            name = static_cast<ImageIPhone*>(image.get())->getTexture();
            ASSERT_NE(name, 0u);
            gl.clear();
        }
        EXPECT_EQ(gl.count("glDeleteTextures"), 0);  // deferred, not deleted on the spot
        OpenGLESManager::flushDeletedTextures();
        auto const deletions = gl.callsTo("glDeleteTextures");
        ASSERT_EQ(deletions.size(), 1u) << "ES " << version;
        // glDeleteTextures takes a count and then the names, so the last integer is the texture.
        EXPECT_EQ(deletions[0].ints.back(), static_cast<long long>(name));
        OpenGLESManager::setGLES(nullptr);
    }
}

// Relies on no GL interface being registered, which holds because the tests above reset it to null
// when they end.
TEST(ImageIPhone, WithoutGlNothingIsUploaded) {
    ReferenceCountedPointer<Image> image(Image::createImage(4, 4));
    auto* const device = static_cast<ImageIPhone*>(image.get());
    device->bindTexture();
    EXPECT_EQ(device->getTexture(), 0u);
    // The image stays marked as changed, so the upload is still owed.
    EXPECT_TRUE(device->isInvalid());
}

TEST(ImageIPhoneOnMesa, UploadedTextureHoldsTheBufferAsRgba) {
    auto context = testsupport::makeCurrentContext(platform::GlesApi::ES2_0);
    ASSERT_TRUE(context);
    std::unique_ptr<midp::GLES20> cache(midp::GLES::InstanceCachedGLES20());
    OpenGLESManager::setGLES(cache.get());
    ReferenceCountedPointer<Image> image(Image::createImage(3, 2));
    paintDistinct(*image);
    auto* const device = static_cast<ImageIPhone*>(image.get());
    device->bindTexture();
    auto const& gl = platform::gl();
    EXPECT_EQ(gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Read the texture back through a framebuffer: texture row 0 is buffer row 0.
    GLuint framebuffer = 0;
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                              device->getTexture(), 0);
    // Reading from an incomplete framebuffer is an error in GL, so the comparisons below would
    // mean nothing without this.
    ASSERT_EQ(gl.glCheckFramebufferStatus(GL_FRAMEBUFFER),
              static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    std::vector<uint8_t> rgba(4 * 2 * 4);
    gl.glReadPixels(0, 0, 4, 2, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    midp::array<int> words(6);
    image->getRGB(words, 0, 3, 0, 0, 3, 2);
    for (int row = 0; row < 2; ++row) {
        for (int x = 0; x < 3; ++x) {
            uint32_t const w = static_cast<uint32_t>(words[row * 3 + x]);
            // The padded texture has 4 texels to a row and the words 3: for row 1, x 2 the texel
            // starts at byte 24 and the word is number 5. The padding column is not checked.
            uint8_t const* texel = &rgba[static_cast<size_t>(row * 4 + x) * 4];
            EXPECT_EQ(texel[0], (w >> 16) & 255);
            EXPECT_EQ(texel[1], (w >> 8) & 255);
            EXPECT_EQ(texel[2], w & 255);
            EXPECT_EQ(texel[3], w >> 24);
        }
    }
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.glDeleteFramebuffers(1, &framebuffer);
    // The image has to go first to queue its texture, then the flush deletes it while the context
    // and the interface are still there; resetting the interface earlier would leave the flush
    // nothing to call.
    image = nullptr;
    OpenGLESManager::flushDeletedTextures();
    OpenGLESManager::setGLES(nullptr);
}

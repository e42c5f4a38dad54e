// Images becoming GL textures on the recording GL: layouts by format, mip levels above 1024
// pixels, compressed chains, formats the GL cannot take, parameters set only when they change,
// pixels dropped after the upload, and the flushes of both GL versions.
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/m3g/renderer/opengles/OpenGLES20ShaderSupport.h"
#include "microedition/m3g/renderer/opengles/TextureDestructors.h"
#include "microedition/m3g/renderer/opengles/TextureUpload.h"
#include "platform/gl/HeadlessDrawable.h"
#include "support/Geometry.h"
#include "support/MesaGl.h"

#include <gtest/gtest.h>

using m3g::Image2D;
using midp::ReferenceCountedPointer;
using testsupport::GlCall;
using testsupport::RecordingGlContext;

namespace {

// The cast is unchecked, so call this only while the current GL is the ES 2.0 one, as after
// RecordingGlContext context(true).
midp::GLES20* es20() {
    return static_cast<midp::GLES20*>(midp::OpenGLESManager::getGLES());
}

// The ES 1.1 counterpart, also unchecked: the test must have made its context with false.
midp::GLES11* es11() {
    return static_cast<midp::GLES11*>(midp::OpenGLESManager::getGLES());
}

// Returns a raw new image, which each caller puts straight into a ReferenceCountedPointer. The
// format may carry the NO_MIPMAPS flag, which leaves the image with a single level.
Image2D* makeImage(int format, int width, int height) {
    auto* image = new Image2D();
    image->set(format, width, height);
    return image;
}

// Filters and the S wrap are fixed, so a test that passes another wrapT changes exactly one
// texture parameter between two binds.
void bindLinear(Image2D* image, int wrapT = GL_REPEAT) {
    m3g::Image2DBindGLES20(es20(), image, GL_TEXTURE_2D, GL_LINEAR, GL_LINEAR, GL_REPEAT, wrapT);
}

// The (parameter, value) pairs of the recorded glTexParameteri calls.
std::vector<std::pair<long long, long long>> parameters(testsupport::RecordingGl& gl,
                                                        char const* call = "glTexParameteri") {
    // Integer 0 of a recorded call is the texture target, so the parameter sits at 1 and its value
    // at 2. ES 1.1 tests pass glTexParameterx as the call name, since its arguments have the same
    // order.
    std::vector<std::pair<long long, long long>> out;
    for (GlCall const& c : gl.callsTo(call))
        out.emplace_back(c.ints.at(1), c.ints.at(2));
    return out;
}

}  // namespace

TEST(TextureUpload, EachFormatUploadsWithItsAlignmentFormatAndType) {
    struct Case {
        int format;
        long long alignment;
        long long glFormat;
        long long glType;
    };
    // The alignment has to suit the row length, as GL assumes each row is padded up to it. RGB
    // rows of three-byte pixels can have any length: a width of 2 gives 6 bytes, which an
    // alignment of 4 would read as 8. Two-byte pixels always fill a multiple of 2, and four-byte
    // pixels a multiple of 4.
    Case const cases[] = {
        {Image2D::RGB, 1, GL_RGB, GL_UNSIGNED_BYTE},
        {Image2D::RGBA, 4, GL_RGBA, GL_UNSIGNED_BYTE},
        {Image2D::RGB565, 2, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
        {Image2D::RGBA5551, 2, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
        {Image2D::RGBA4444, 2, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    };
    for (Case const& c : cases) {
        RecordingGlContext context(true);
        // NO_MIPMAPS keeps the image to one level, so exactly one alignment call and one upload
        // are expected.
        ReferenceCountedPointer<Image2D> image(makeImage(c.format | Image2D::NO_MIPMAPS, 4, 2));
        bindLinear(image);
        std::vector<GlCall> const stores = context.gl.callsTo("glPixelStorei");
        ASSERT_EQ(stores.size(), 1u) << c.format;
        EXPECT_EQ(stores[0].ints, (std::vector<long long>{GL_UNPACK_ALIGNMENT, c.alignment}));
        std::vector<GlCall> const uploads = context.gl.callsTo("glTexImage2D");
        ASSERT_EQ(uploads.size(), 1u);
        // The integers are target, level, internal format, width, height, border, format and type.
        // ES wants the internal format to equal the format, so c.glFormat appears twice.
        EXPECT_EQ(uploads[0].ints, (std::vector<long long>{GL_TEXTURE_2D, 0, c.glFormat, 4, 2, 0,
                                                           c.glFormat, c.glType}));
        // GL is handed the image's own level 0 memory, not a converted copy.
        EXPECT_EQ(uploads[0].pointers.at(0), image->getMipMapData(0));
    }
}

// A full chain from width 2048 down to 1 has 12 levels. The 2048 level is skipped, so 11 are
// uploaded, and the 1024 level becomes GL level 0. Without the renumbering the texture would have
// no level 0 and be incomplete.
TEST(TextureUpload, LevelsAbove1024PixelsAreSkippedAndTheRestNumberedFromZero) {
    RecordingGlContext context(true);
    ReferenceCountedPointer<Image2D> image(makeImage(Image2D::RGB, 2048, 4));
    bindLinear(image);
    std::vector<GlCall> const uploads = context.gl.callsTo("glTexImage2D");
    ASSERT_EQ(uploads.size(), static_cast<size_t>(image->getNumMipMapLevels() - 1));
    for (size_t i = 0; i < uploads.size(); ++i) {
        EXPECT_EQ(uploads[i].ints[1], static_cast<long long>(i));
        // Width by GL level: 1024 at 0, 512 at 1, down to 1 at 10.
        EXPECT_EQ(uploads[i].ints[3], std::max(1, 1024 >> i));
    }
}

// Three binds of one image: the first creates the texture and sets all four parameters, the second
// repeats the same values, and the third changes only the T wrap. The record is cleared in
// between, so each check sees one bind.
TEST(TextureUpload, FreshTextureGetsAllParametersThenOnlyTheChangedOnes) {
    RecordingGlContext context(true);
    ReferenceCountedPointer<Image2D> image(makeImage(Image2D::RGB, 4, 4));
    bindLinear(image);
    using Pair = std::pair<long long, long long>;
    EXPECT_EQ(parameters(context.gl), (std::vector<Pair>{{GL_TEXTURE_MAG_FILTER, GL_LINEAR},
                                                         {GL_TEXTURE_MIN_FILTER, GL_LINEAR},
                                                         {GL_TEXTURE_WRAP_S, GL_REPEAT},
                                                         {GL_TEXTURE_WRAP_T, GL_REPEAT}}));
    int const name = image->getPlatformData()->textureName;
    EXPECT_NE(name, 0);
    // The upload also installs the hook that matches the GL version, which later queues this name
    // for deletion when the image dies.
    EXPECT_EQ(image->getPlatformData()->destructor, &m3g::gles20TextureDestructor);
    context.gl.clear();
    bindLinear(image);
    // With pixels and parameters unchanged, the bind must cost one GL call. An extra parameter
    // call here would mean the values remembered in the platform data are not being compared.
    EXPECT_EQ(context.gl.names(), std::vector<std::string>{"glBindTexture"});
    EXPECT_EQ(context.gl.callsTo("glBindTexture")[0].ints,
              (std::vector<long long>{GL_TEXTURE_2D, name}));
    context.gl.clear();
    bindLinear(image, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(parameters(context.gl), (std::vector<Pair>{{GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE}}));
    // The remembered value has to follow the GL one, or a later bind would compare against a stale
    // wrap mode.
    EXPECT_EQ(image->getPlatformData()->wrapT, GL_CLAMP_TO_EDGE);
}

// The commit is the only difference between the two images. After the bind the committed one has
// given up its level 0 memory, while the other can still be read and changed.
TEST(TextureUpload, ImmutableImageDropsItsPixelsAndAMutableOneKeepsThem) {
    RecordingGlContext context(true);
    ReferenceCountedPointer<Image2D> fixed(makeImage(Image2D::RGB, 2, 2));
    // 2 x 2 pixels of 3 bytes each make the 12 bytes that the commit is given.
    std::vector<unsigned char> const pixels(12, 0x80);
    ASSERT_TRUE(fixed->commit(pixels.data(), static_cast<int>(pixels.size())));
    ReferenceCountedPointer<Image2D> open(makeImage(Image2D::RGB, 2, 2));
    bindLinear(fixed);
    bindLinear(open);
    EXPECT_EQ(fixed->getMipMapData(0), nullptr);
    EXPECT_NE(open->getMipMapData(0), nullptr);
}

// Here the commit comes after the first bind, so a texture already exists and its contents are out
// of date. The next bind must refill that texture instead of making another.
TEST(TextureUpload, ChangedPixelsAreUploadedInPlaceOnTheSameTexture) {
    RecordingGlContext context(true);
    ReferenceCountedPointer<Image2D> image(makeImage(Image2D::RGB, 2, 2));
    bindLinear(image);
    int const name = image->getPlatformData()->textureName;
    std::vector<unsigned char> const pixels(12, 0x40);
    ASSERT_TRUE(image->commit(pixels.data(), static_cast<int>(pixels.size())));
    context.gl.clear();
    bindLinear(image, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(context.gl.count("glGenTextures"), 0);
    EXPECT_EQ(context.gl.count("glTexImage2D"), 0);
    // Two updates because the 2 x 2 image has a chain of two levels, 2 x 2 and 1 x 1. Both must be
    // refreshed, or the smaller level would keep showing the old pixels.
    EXPECT_EQ(context.gl.count("glTexSubImage2D"), 2);
    // The texture keeps its parameters through the update; only the changed one is set.
    using Pair = std::pair<long long, long long>;
    EXPECT_EQ(parameters(context.gl), (std::vector<Pair>{{GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE}}));
    EXPECT_EQ(image->getPlatformData()->textureName, name);
    // The flag must be cleared by the upload, otherwise each later bind would send the same pixels
    // again.
    EXPECT_FALSE(image->getPlatformData()->dirty);
}

// The image is made with NO_MIPMAPS, yet its single block of data holds a whole compressed chain.
// The upload has to cut that block into GL levels by itself.
TEST(TextureUpload, CompressedChainInOneLevelUploadsQuarteringLevelsDownToWidthOne) {
    RecordingGlContext context(true);
    // The recording GL must list 0x8C02 among its compressed formats, or the upload would be
    // refused as in the test of unsupported formats below.
    context.gl.setInteger(GL_NUM_COMPRESSED_TEXTURE_FORMATS, {2});
    context.gl.setInteger(GL_COMPRESSED_TEXTURE_FORMATS, {0x8C92, 0x8C02});
    ReferenceCountedPointer<Image2D> image(
        makeImage(Image2D::PVRTC_RGBA_4BPP | Image2D::NO_MIPMAPS, 256, 256));
    bindLinear(image);
    std::vector<long long> sizes;
    std::vector<long long> widths;
    unsigned char const* expected = nullptr;
    for (GlCall const& call : context.gl.callsTo("glCompressedTexImage2D")) {
        EXPECT_EQ(call.ints[2], 0x8C02);
        sizes.push_back(call.ints[6]);
        widths.push_back(call.ints[3]);
        auto const* data = static_cast<unsigned char const*>(call.pointers.at(0));
        // Each level's data must start right where the previous one ended. The first level has no
        // predecessor, so there is nothing to compare it with.
        if (expected) {
            EXPECT_EQ(data, expected);
        }
        expected = data + call.ints[6];
    }
    // At half a byte per pixel, 256 x 256 takes 32768 bytes, and each halving of the sides
    // quarters that: 8192, 2048, 512, 128, 32. The 8 x 8 level reaches 32 bytes, and the 4, 2 and
    // 1 wide levels stay at that minimum instead of shrinking further.
    EXPECT_EQ(sizes, (std::vector<long long>{32768, 8192, 2048, 512, 128, 32, 32, 32, 32}));
    EXPECT_EQ(widths, (std::vector<long long>{256, 128, 64, 32, 16, 8, 4, 2, 1}));
    EXPECT_EQ(context.gl.callsTo("glPixelStorei")[0].ints[1], 1);
}

// A format can fail in two ways: it has no GL upload at all, or it is a compressed format that the
// GL does not list. No list of compressed formats is set up here, unlike in the chain test above.
TEST(TextureUpload, FormatsTheGlCannotTakeAreRefusedWithOneLogLine) {
    struct Case {
        int format;
        char const* log;
    };
    Case const cases[] = {
        {Image2D::LUMINANCE, "Image2D: pixel format 97 has no GL upload; texture left empty\n"},
        {Image2D::ALPHA, "Image2D: pixel format 96 has no GL upload; texture left empty\n"},
        {Image2D::PVRTC_RGB_2BPP,
         "Image2D: the GL does not offer compressed format 0x8C01; texture left empty\n"},
        {Image2D::ATC_RGB,
         "Image2D: the GL does not offer compressed format 0x8C92; texture left empty\n"},
    };
    for (Case const& c : cases) {
        RecordingGlContext context(true);
        ReferenceCountedPointer<Image2D> image(makeImage(c.format, 8, 8));
        // The capture spans both binds, and the comparison is with one whole line. A second bind
        // that logged again, as a renderer would do on each draw, would fail the test.
        testing::internal::CaptureStderr();
        bindLinear(image);
        bindLinear(image);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.log);
        EXPECT_EQ(context.gl.count("glTexImage2D"), 0);
        EXPECT_EQ(context.gl.count("glCompressedTexImage2D"), 0);
        // The empty texture is still made and bound, so it is deleted with the image.
        EXPECT_NE(image->getPlatformData()->textureName, 0);
        // One name for two binds: the second bind reuses the empty texture, so a refused image
        // does not take a new name each time it is used.
        EXPECT_EQ(context.gl.count("glGenTextures"), 1);
    }
}

// ES 1.1 goes through glTexParameterx and installs its own destructor hook, while the upload call
// is the same as in ES 2.0.
TEST(TextureUpload, OpenGLES11SetsParametersWithItsOwnEntryPoint) {
    RecordingGlContext context(false);
    ReferenceCountedPointer<Image2D> image(makeImage(Image2D::RGBA, 4, 4));
    m3g::Image2DBindGLES(es11(), image, GL_TEXTURE_2D, GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST,
                         GL_CLAMP_TO_EDGE, GL_REPEAT);
    EXPECT_EQ(context.gl.count("glTexParameteri"), 0);
    EXPECT_EQ(parameters(context.gl, "glTexParameterx").size(), 4u);
    // A 4 x 4 image has levels of 4, 2 and 1 pixels, hence three uploads.
    EXPECT_EQ(context.gl.count("glTexImage2D"), 3);
    EXPECT_EQ(image->getPlatformData()->destructor, &m3g::glesTextureDestructor);
}

// The flush uploads the image and then draws with it through the stock texture shader. The draw
// only has to reference the texture; it does not have to put a pixel on the screen.
TEST(TextureUpload, OpenGLES20FlushDrawsOneDegenerateTexturedVertex) {
    RecordingGlContext context(true);
    ReferenceCountedPointer<Image2D> image(makeImage(Image2D::RGB, 2, 2));
    m3g::Image2DFlushGLES20(es20(), image);
    m3g::ShaderBinding* stock =
        m3g::OpenGLES20ShaderSupport::getInstance()->getStockShader(m3g::STOCK_2D_TEXTURE);
    EXPECT_NE(image->getPlatformData()->textureName, 0);
    std::vector<GlCall> const uses = context.gl.callsTo("glUseProgram");
    ASSERT_FALSE(uses.empty());
    // The last program selected is the one that counts, since other programs may be used earlier
    // while the shaders are set up.
    EXPECT_EQ(uses.back().ints[0], stock->program);
    std::vector<GlCall> const pointers = context.gl.callsTo("glVertexAttribPointer");
    // The stock program's warm-up, then the flush's own two arrays.
    ASSERT_EQ(pointers.size(), 3u);
    // Index 0 is the warm-up, so the flush's arrays are at 1 and 2. Attribute 0 takes three shorts
    // per vertex and attribute 5 two floats, both unnormalised and tightly packed with stride 0.
    EXPECT_EQ(pointers[1].ints, (std::vector<long long>{0, 3, GL_SHORT, GL_FALSE, 0}));
    EXPECT_EQ(pointers[2].ints, (std::vector<long long>{5, 2, GL_FLOAT, GL_FALSE, 0}));
    // One vertex is too few for a triangle, so this draw rasterises nothing. It is looked up with
    // back() because the warm-up draws before it.
    EXPECT_EQ(context.gl.callsTo("glDrawArrays").back().ints,
              (std::vector<long long>{GL_TRIANGLES, 0, 1}));
    // The flush ends by disabling a vertex array, not on the draw, so the array state it turned on
    // is taken down again.
    EXPECT_EQ(context.gl.names().back(), "glDisableVertexAttribArray");
}

// The fixed-function flush has no shader to warm up, so the first recorded call of each kind
// already belongs to the flush.
TEST(TextureUpload, OpenGLES11FlushDrawsAStripOfFourAtTheOrigin) {
    RecordingGlContext context(false);
    ReferenceCountedPointer<Image2D> image(makeImage(Image2D::RGB, 2, 2));
    m3g::Image2DFlushGLES(es11(), image);
    EXPECT_EQ(context.gl.callsTo("glVertexPointer")[0].ints,
              (std::vector<long long>{2, GL_SHORT, 0}));
    EXPECT_EQ(context.gl.callsTo("glTexCoordPointer")[0].ints,
              (std::vector<long long>{2, GL_FLOAT, 0}));
    EXPECT_EQ(context.gl.callsTo("glDrawArrays")[0].ints,
              (std::vector<long long>{GL_TRIANGLE_STRIP, 0, 4}));
}

// uploadImage goes through the uploader installed on the class. That function asks which GL is
// current and takes the ES 2.0 or ES 1.1 path, which shows in the name of the parameter call.
TEST(TextureUpload, UploadImageUsesTheCurrentGlVersion) {
    for (bool es20 : {true, false}) {
        RecordingGlContext context(es20);
        Image2D::setUploader(m3g::uploadImageWithCurrentGL);
        ReferenceCountedPointer<Image2D> image(makeImage(Image2D::RGB, 2, 2));
        image->uploadImage();
        EXPECT_NE(image->getPlatformData()->textureName, 0);
        EXPECT_EQ(context.gl.count(es20 ? "glTexParameteri" : "glTexParameterx"), 4);
        // ES 2.0 records two draws, the stock program's warm-up and the flush. ES 1.1 records only
        // its flush.
        EXPECT_EQ(context.gl.count("glDrawArrays"), es20 ? 2 : 1) << es20;
        // The uploader is static and would outlive this test, so it is taken out again before the
        // next round or test.
        Image2D::setUploader(nullptr);
    }
}

// The image filter gives the magnification filter and the within-level half of the minification
// filter. The level filter adds the choice between mipmap levels, and FILTER_BASE_LEVEL leaves
// that half out. With an image filter of 0 both results are GL_NEAREST, whatever the level filter
// asks for.
TEST(TextureUpload, FiltersFollowTheImageAndLevelFilters) {
    struct Case {
        int imageFilter;
        int levelFilter;
        int mag;
        int min;
    };
    using m3g::Texture2D;
    Case const cases[] = {
        {Texture2D::FILTER_LINEAR, Texture2D::FILTER_LINEAR, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR},
        {Texture2D::FILTER_LINEAR, Texture2D::FILTER_NEAREST, GL_LINEAR, GL_LINEAR_MIPMAP_NEAREST},
        {Texture2D::FILTER_LINEAR, Texture2D::FILTER_BASE_LEVEL, GL_LINEAR, GL_LINEAR},
        {Texture2D::FILTER_NEAREST, Texture2D::FILTER_LINEAR, GL_NEAREST, GL_NEAREST_MIPMAP_LINEAR},
        {Texture2D::FILTER_NEAREST, Texture2D::FILTER_NEAREST, GL_NEAREST,
         GL_NEAREST_MIPMAP_NEAREST},
        {Texture2D::FILTER_NEAREST, Texture2D::FILTER_BASE_LEVEL, GL_NEAREST, GL_NEAREST},
        {0, Texture2D::FILTER_LINEAR, GL_NEAREST, GL_NEAREST},
    };
    // All the cases share one image with a full chain, so the mipmapped filters are allowed to
    // appear.
    ReferenceCountedPointer<Image2D> chained(makeImage(Image2D::RGB, 4, 4));
    for (Case const& c : cases) {
        int mag = 0;
        int min = 0;
        m3g::textureFilters(c.imageFilter, c.levelFilter, chained, &mag, &min);
        EXPECT_EQ(mag, c.mag) << c.imageFilter << "/" << c.levelFilter;
        EXPECT_EQ(min, c.min) << c.imageFilter << "/" << c.levelFilter;
    }
    // An image without a chain would leave a mipmapped texture incomplete.
    ReferenceCountedPointer<Image2D> single(makeImage(Image2D::RGB | Image2D::NO_MIPMAPS, 4, 4));
    int mag = 0;
    int min = 0;
    // The same two filters gave GL_LINEAR_MIPMAP_LINEAR for the chained image. Without a chain the
    // mipmap half is dropped, as GL samples an incomplete texture as black.
    m3g::textureFilters(Texture2D::FILTER_LINEAR, Texture2D::FILTER_LINEAR, single, &mag, &min);
    EXPECT_EQ(min, GL_LINEAR);
    EXPECT_EQ(m3g::textureWrap(Texture2D::WRAP_CLAMP), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(m3g::textureWrap(Texture2D::WRAP_REPEAT), GL_REPEAT);
}

// Runs the same upload and flush on a real driver, which can reject what the recording GL merely
// writes down.
TEST(TextureUploadMesa, BothVersionsUploadAndFlushWithoutGlErrors) {
    for (platform::GlesApi api : {platform::GlesApi::ES2_0, platform::GlesApi::ES1_1}) {
        auto context = testsupport::makeCurrentContext(api);
        ASSERT_NE(context, nullptr);
        std::unique_ptr<midp::GLES> cache;
        if (api == platform::GlesApi::ES2_0)
            cache = std::make_unique<midp::CacheGLES20>();
        else
            cache = std::make_unique<midp::CacheGLES11>();
        // The manager gets a raw pointer while this loop owns the cache. It must be set back to
        // null before the cache is destroyed at the end of the round.
        midp::OpenGLESManager::setGLES(cache.get());
        platform::HeadlessDrawable drawable(api, platform::ColorFormat::RGBA8);
        // The flush draws, and a draw without a complete framebuffer raises a GL error, which
        // would fail the error check at the end of the round.
        ASSERT_NE(testsupport::makeViewFramebuffer(*cache, drawable), 0u);
        ReferenceCountedPointer<Image2D> image(makeImage(Image2D::RGBA, 8, 8));
        std::vector<unsigned char> const pixels(8 * 8 * 4, 0x7F);
        ASSERT_TRUE(image->commit(pixels.data(), static_cast<int>(pixels.size())));
        m3g::uploadImageWithCurrentGL(image);
        // glIsTexture is true only once a name has been bound, so this shows that the texture was
        // really created, not just that a number was stored.
        EXPECT_EQ(
            platform::gl().glIsTexture(static_cast<GLuint>(image->getPlatformData()->textureName)),
            GL_TRUE);
        // Mesa offers no PVRTC: refused, and GL is not handed a format it would reject.
        ReferenceCountedPointer<Image2D> compressed(
            makeImage(Image2D::PVRTC_RGB_4BPP | Image2D::NO_MIPMAPS, 8, 8));
        testing::internal::CaptureStderr();
        m3g::uploadImageWithCurrentGL(compressed);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("0x8C00"), std::string::npos);
        // GL keeps an error until it is asked for, so this one check covers both uploads and their
        // flushes.
        EXPECT_EQ(platform::gl().glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        midp::OpenGLESManager::setGLES(nullptr);
    }
}

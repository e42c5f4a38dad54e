/*
 * Creates, fills and binds the GL texture of an image and keeps its filters and wrapping in step
 * with the image's record. Both GL versions run through bindImage, with an UploadApi supplying the
 * parameter setter and destructor callback that differ between them. A bind uploads when the
 * record has no texture name or is marked dirty; otherwise it only binds and sends changed
 * parameters. The flush functions follow a bind with a draw that covers no pixels, and
 * uploadImageWithCurrentGL does both with the current interface. GL calls are made directly, so
 * the context must be current on the calling thread.
 */
#include "microedition/m3g/renderer/opengles/TextureUpload.h"

#include "microedition/System.h"
#include "microedition/iphone/GLES11.h"
#include "microedition/iphone/GLES20.h"
#include "microedition/iphone/OpenGLESManager.h"
#include "microedition/iphone/UncachedGL.h"
#include "microedition/m3g/Image2D.h"
#include "microedition/m3g/Texture2D.h"
#include "microedition/m3g/renderer/opengles/OpenGLES20ShaderSupport.h"
#include "microedition/m3g/renderer/opengles/TextureDestructors.h"

#include <algorithm>
#include <vector>

namespace m3g {

using midp::uncachedGL;

namespace {

constexpr int MAX_TEXTURE_SIZE = 1024;
// Far more formats than any driver lists; a larger answer is not believed.
constexpr int MAX_COMPRESSED_FORMATS = 256;

// How one pixel format goes to GL: unpack alignment and format and type, or the compressed
// format. Unknown formats have no layout.
struct UploadLayout {
    int alignment = 0;
    int format = 0;
    int type = 0;
    int compressedFormat = 0;
};

// A non-zero compressedFormat is what tells the upload code to take the compressed path; format
// and type stay 0 there. On false the layout must not be used.
bool layoutOf(int pixelFormat, UploadLayout& layout) {
    switch (pixelFormat) {
        case Image2D::RGB:
            // Rows of three-byte pixels follow each other without padding: a row 5 pixels wide is
            // 15 bytes, and an alignment of 4 would make GL step 16 and skew the image.
            layout = {1, GL_RGB, GL_UNSIGNED_BYTE, 0};
            return true;
        case Image2D::RGBA:
            layout = {4, GL_RGBA, GL_UNSIGNED_BYTE, 0};
            return true;
        case Image2D::RGB565:
            // Two-byte pixels make rows of even length, 10 bytes for a width of 5, so 2 is the
            // largest alignment that fits every width.
            layout = {2, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0};
            return true;
        case Image2D::RGBA5551:
            layout = {2, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 0};
            return true;
        case Image2D::RGBA4444:
            layout = {2, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0};
            return true;
        case Image2D::ATC_RGB:
            layout = {1, 0, 0, 0x8C92};
            return true;
        case Image2D::ATC_RGBA_EXPLICIT_ALPHA:
            layout = {1, 0, 0, 0x8C93};
            return true;
        case Image2D::PVRTC_RGB_2BPP:
            layout = {1, 0, 0, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG};
            return true;
        case Image2D::PVRTC_RGBA_2BPP:
            layout = {1, 0, 0, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG};
            return true;
        case Image2D::PVRTC_RGB_4BPP:
            layout = {1, 0, 0, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG};
            return true;
        case Image2D::PVRTC_RGBA_4BPP:
            layout = {1, 0, 0, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG};
            return true;
        default:
            // Alpha and luminance images among them: their buffers hold fewer bytes per pixel
            // than an RGB upload would read.
            return false;
    }
}

// Whether the context lists the compressed format. Asked only when a compressed image is
// uploaded, which happens once per image.
bool offersCompressedFormat(midp::GLES* gl, int format) {
    // Starts at 0 so that a query which writes nothing reads as no formats. The count is checked
    // before it sizes the vector that the second query fills.
    int count = 0;
    gl->glGetIntegerv(GL_NUM_COMPRESSED_TEXTURE_FORMATS, &count);
    if (count <= 0 || count > MAX_COMPRESSED_FORMATS)
        return false;
    std::vector<int> formats(static_cast<size_t>(count), 0);
    gl->glGetIntegerv(GL_COMPRESSED_TEXTURE_FORMATS, formats.data());
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

using ParameterSetter = void (*)(int target, int pname, int value);

void setParameterES20(int target, int pname, int value) {
    uncachedGL().glTexParameteri(static_cast<GLenum>(target), static_cast<GLenum>(pname), value);
}

// The fixed-point call takes enum values as they are, without the 16.16 scaling of real numbers,
// so both setters can be given the same constants.
void setParameterES11(int target, int pname, int value) {
    uncachedGL().glTexParameterx(static_cast<GLenum>(target), static_cast<GLenum>(pname), value);
}

// What differs between the two GL versions when binding an image. The destructor is stored in the
// image's record, so the texture is later released through the renderer that made it.
struct UploadApi {
    ParameterSetter setParameter;
    void (*destructor)(Image2DPlatformData*);
};

constexpr UploadApi ES20_UPLOAD = {setParameterES20, gles20TextureDestructor};
constexpr UploadApi ES11_UPLOAD = {setParameterES11, glesTextureDestructor};

// A compressed image holding its whole chain in its one level: GL levels from the top down,
// each a quarter of the previous size but at least 32 bytes, until the width reaches 1.
void uploadCompressedChain(midp::GLES* gl, Image2D* image, int target, int format) {
    unsigned char const* data = image->getMipMapData(0);
    int const total = image->getCompressedChainSize();
    if (!data || total <= 0)
        return;
    int width = image->getMipMapWidth(0);
    int height = image->getMipMapHeight(0);
    int size = image->getMipMapDataSize(0);
    int offset = 0;
    // A level is sent only if it lies wholly within the chain. For a 256 by 256 image of 32768
    // bytes the sizes run 32768, 8192, 2048, 512, 128 and then four times 32, ending at width 1
    // after 43776 bytes.
    for (int level = 0; offset + size <= total; ++level) {
        gl->glCompressedTexImage2D(target, level, format, width, height, 0, size, data + offset);
        if (width <= 1)
            break;
        offset += size;
        width /= 2;
        // A wide image reaches height 1 before width 1, and without the clamp its remaining levels
        // would have height 0. Width needs no clamp, since the loop ends at 1.
        height = std::max(1, height / 2);
        size = std::max(size / 4, 32);
    }
}

void uploadLevels(midp::GLES* gl, Image2D* image, int target, UploadLayout const& layout,
                  bool inPlace) {
    int glLevel = 0;
    for (int level = 0; level < image->getNumMipMapLevels(); ++level) {
        int const width = image->getMipMapWidth(level);
        int const height = image->getMipMapHeight(level);
        // Oversized levels are skipped without using up a GL level number. A 2048 image with
        // mipmaps thus starts at its 1024 level, which becomes GL level 0; keeping the image's own
        // numbers would leave level 0 undefined.
        if (width > MAX_TEXTURE_SIZE || height > MAX_TEXTURE_SIZE)
            continue;
        unsigned char const* data = image->getMipMapData(level);
        if (layout.compressedFormat != 0) {
            // A changed compressed image is given its levels anew: GL offers no in-place
            // update of compressed data in this layout.
            if (data)
                gl->glCompressedTexImage2D(target, glLevel, layout.compressedFormat, width, height,
                                           0, image->getMipMapDataSize(level), data);
        } else if (inPlace) {
            // Rewrites the existing storage, so the level sizes and format must be those of the
            // first upload.
            gl->glTexSubImage2D(target, glLevel, 0, 0, width, height, layout.format, layout.type,
                                data);
        } else {
            // OpenGL ES does not convert between formats here: the internal format must equal the
            // data format, hence layout.format twice.
            gl->glTexImage2D(target, glLevel, layout.format, width, height, 0, layout.format,
                             layout.type, data);
        }
        ++glLevel;
    }
}

// Makes the image's texture current on the active unit, uploading first when needed. The record
// must describe what GL holds at every exit, because later binds decide from it alone what to
// send.
void bindImage(midp::GLES* gl, UploadApi const& api, Image2D* image, int target, int magFilter,
               int minFilter, int wrapS, int wrapT) {
    if (!gl || !image)
        return;
    Image2DPlatformData* record = image->getPlatformData();
    if (record->textureName == 0 || record->dirty) {
        // Decided before the dirty mark is cleared. A dirty image that never had a texture takes
        // the creation path, as there is no storage to update.
        bool const inPlace = record->dirty && record->textureName != 0;
        record->dirty = false;
        int name = record->textureName;
        if (inPlace) {
            gl->glBindTexture(target, name);
        } else {
            unsigned int made = 0;
            gl->glGenTextures(1, &made);
            name = static_cast<int>(made);
            gl->glBindTexture(target, name);
            // A new texture has GL's default parameters, whatever the record says, so all four are
            // sent without comparing.
            api.setParameter(target, GL_TEXTURE_MAG_FILTER, magFilter);
            api.setParameter(target, GL_TEXTURE_MIN_FILTER, minFilter);
            api.setParameter(target, GL_TEXTURE_WRAP_S, wrapS);
            api.setParameter(target, GL_TEXTURE_WRAP_T, wrapT);
        }
        // The low byte is the pixel format; the bits above it carry flags such as NO_MIPMAPS.
        int const pixelFormat = image->getFormat() & 0xFF;
        UploadLayout layout;
        // After either failure the name is still recorded below and the dirty mark is already
        // cleared, so the message appears once per upload attempt and not at every bind.
        if (!layoutOf(pixelFormat, layout)) {
            midp::System::printf("Image2D: pixel format %d has no GL upload; texture left empty",
                                 pixelFormat);
        } else if (layout.compressedFormat != 0 &&
                   !offersCompressedFormat(gl, layout.compressedFormat)) {
            midp::System::printf(
                "Image2D: the GL does not offer compressed format 0x%X; texture left empty",
                layout.compressedFormat);
        } else {
            // The alignment is GL state shared by all uploads, so it is set each time rather than
            // relied on from the last image.
            gl->glPixelStorei(GL_UNPACK_ALIGNMENT, layout.alignment);
            if (layout.compressedFormat != 0 && (image->getFormat() & Image2D::NO_MIPMAPS))
                uploadCompressedChain(gl, image, target, layout.compressedFormat);
            else
                uploadLevels(gl, image, target, layout, inPlace);
            // Reached only after the upload branch, so an image whose format was refused is not
            // discarded. Mutable images are kept because a later dirty mark reads their levels
            // again.
            if (!image->isMutable())
                image->discard();
        }
        record->destructor = api.destructor;
        record->textureName = name;
        // An update in place keeps the texture's parameters: the record must go on saying what
        // GL holds, so that the changes below reach it.
        if (!inPlace) {
            record->magFilter = magFilter;
            record->minFilter = minFilter;
            record->wrapS = wrapS;
            record->wrapT = wrapT;
        }
    }
    // Serves the common case where the upload was skipped. The texture has to be bound before the
    // comparisons below, since parameter calls act on the bound texture.
    gl->glBindTexture(target, record->textureName);
    // Filters and wrapping belong to the texture, so an image used with other settings gets only
    // the changed values, and the record follows each one.
    if (record->magFilter != magFilter) {
        api.setParameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
        record->magFilter = magFilter;
    }
    if (record->minFilter != minFilter) {
        api.setParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
        record->minFilter = minFilter;
    }
    if (record->wrapS != wrapS) {
        api.setParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS);
        record->wrapS = wrapS;
    }
    if (record->wrapT != wrapT) {
        api.setParameter(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT);
        record->wrapT = wrapT;
    }
}

// Eight values serve both flushes: one vertex of three shorts, or four vertices of two.
GLshort const ZERO_SHORTS[8] = {0, 0, 0, 0, 0, 0, 0, 0};

}  // namespace

void Image2DBindGLES20(midp::GLES20* gl, Image2D* image, int target, int magFilter, int minFilter,
                       int wrapS, int wrapT) {
    bindImage(gl, ES20_UPLOAD, image, target, magFilter, minFilter, wrapS, wrapT);
}

void Image2DBindGLES(midp::GLES11* gl, Image2D* image, int target, int magFilter, int minFilter,
                     int wrapS, int wrapT) {
    bindImage(gl, ES11_UPLOAD, image, target, magFilter, minFilter, wrapS, wrapT);
}

// Binds the image on unit 0 and issues a draw that samples it. Unit 0 stays active and the image
// stays bound to it afterwards.
void Image2DFlushGLES20(midp::GLES20* gl, Image2D* image) {
    if (!gl || !image)
        return;
    static GLfloat const ZERO_TEXCOORD[2] = {0, 0};
    gl->glActiveTexture(GL_TEXTURE0);
    Image2DBindGLES20(gl, image, GL_TEXTURE_2D, GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT);
    // Asking for the stock program also makes the next bindProgram select again, which is needed
    // because glUseProgram below replaces the current program. Without a usable program the
    // texture is still uploaded and only the draw is left out.
    ShaderBinding* stock = OpenGLES20ShaderSupport::getInstance()->getStockShader(STOCK_2D_TEXTURE);
    if (!stock || stock->program == 0)
        return;
    gl->glUseProgram(stock->program);
    // A uniform goes to the program in use, so this must follow glUseProgram. The value is the
    // unit number, not the texture name.
    gl->glUniform1i(stock->samplerLocation(0), 0);
    // Arrays left on by an earlier draw would still be fetched from their old pointers, so those
    // this draw does not supply are switched off.
    gl->glDisableVertexAttribArray(AttributeSlot::TEXCOORD_0 + 1);
    gl->glDisableVertexAttribArray(AttributeSlot::COLOUR);
    gl->glDisableVertexAttribArray(AttributeSlot::NORMAL);
    gl->glEnableVertexAttribArray(AttributeSlot::POSITION);
    gl->glEnableVertexAttribArray(AttributeSlot::TEXCOORD_0);
    // The pointers are addresses in memory, so no GL_ARRAY_BUFFER may be bound, or GL would take
    // them as offsets.
    uncachedGL().glVertexAttribPointer(AttributeSlot::POSITION, 3, GL_SHORT, GL_FALSE, 0,
                                       ZERO_SHORTS);
    uncachedGL().glVertexAttribPointer(AttributeSlot::TEXCOORD_0, 2, GL_FLOAT, GL_FALSE, 0,
                                       ZERO_TEXCOORD);
    // One vertex cannot form a triangle, so nothing reaches the screen.
    uncachedGL().glDrawArrays(GL_TRIANGLES, 0, 1);
    // The arrays are left off, so the next draw has to enable and point its own.
    gl->glDisableVertexAttribArray(AttributeSlot::POSITION);
    gl->glDisableVertexAttribArray(AttributeSlot::TEXCOORD_0);
}

void Image2DFlushGLES(midp::GLES11* gl, Image2D* image) {
    if (!gl || !image)
        return;
    static GLfloat const TEXCOORDS[8] = {0, 0, 1, 0, 1, 1, 0, 0};
    gl->glActiveTexture(GL_TEXTURE0);
    // Texture coordinate pointers and their enable switch apply to the client unit, which is
    // separate from the unit chosen by glActiveTexture.
    gl->glClientActiveTexture(GL_TEXTURE0);
    Image2DBindGLES(gl, image, GL_TEXTURE_2D, GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT);
    gl->glDisableClientState(GL_COLOR_ARRAY);
    gl->glDisableClientState(GL_NORMAL_ARRAY);
    gl->glEnableClientState(GL_VERTEX_ARRAY);
    uncachedGL().glVertexPointer(2, GL_SHORT, 0, ZERO_SHORTS);
    uncachedGL().glTexCoordPointer(2, GL_FLOAT, 0, TEXCOORDS);
    gl->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // All four positions are the same point, so both triangles of the strip have no area and
    // change no pixel.
    uncachedGL().glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl->glDisableClientState(GL_VERTEX_ARRAY);
    gl->glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

// The image filter decides sampling within a level and the level filter the choice between levels,
// which only minification uses. A linear image filter with a nearest level filter gives GL_LINEAR
// and GL_LINEAR_MIPMAP_NEAREST. An image filter that is neither linear nor nearest gives
// GL_NEAREST for both.
void textureFilters(int imageFilter, int levelFilter, Image2D const* image, int* magFilter,
                    int* minFilter) {
    int mag = GL_NEAREST;
    int min = GL_NEAREST;
    if (imageFilter == Texture2D::FILTER_LINEAR) {
        mag = GL_LINEAR;
        min = levelFilter == Texture2D::FILTER_LINEAR    ? GL_LINEAR_MIPMAP_LINEAR
              : levelFilter == Texture2D::FILTER_NEAREST ? GL_LINEAR_MIPMAP_NEAREST
                                                         : GL_LINEAR;
    } else if (imageFilter == Texture2D::FILTER_NEAREST) {
        min = levelFilter == Texture2D::FILTER_LINEAR    ? GL_NEAREST_MIPMAP_LINEAR
              : levelFilter == Texture2D::FILTER_NEAREST ? GL_NEAREST_MIPMAP_NEAREST
                                                         : GL_NEAREST;
    }
    // Uncompressed images with the no-mipmaps flag have their top level only; compressed ones
    // keep their chain in it.
    bool const topLevelOnly = image && (image->getFormat() & Image2D::NO_MIPMAPS) &&
                              (image->getFormat() & 0xFF) < Image2D::ATC_RGB;
    // GL treats a texture as incomplete when its filter needs mipmaps it lacks, so
    // GL_LINEAR_MIPMAP_LINEAR falls back to GL_LINEAR here. The test above relies on the
    // compressed formats being numbered from ATC_RGB upwards.
    if (topLevelOnly && min != GL_LINEAR && min != GL_NEAREST)
        min = mag;
    *magFilter = mag;
    *minFilter = min;
}

int textureWrap(int wrapping) {
    return wrapping == Texture2D::WRAP_CLAMP ? GL_CLAMP_TO_EDGE : GL_REPEAT;
}

// Uploads ahead of the first real draw. The linear and repeat settings are only a start: a later
// bind with others finds them different from the record and sends them.
void uploadImageWithCurrentGL(Image2D* image) {
    midp::GLES* gl = midp::OpenGLESManager::getGLES();
    if (!gl || !image)
        return;
    // The version decides which cast is valid; anything other than 2 is taken as OpenGL ES 1.1.
    if (gl->getGLESVersion() == 2) {
        auto* es20 = static_cast<midp::GLES20*>(gl);
        Image2DBindGLES20(es20, image, GL_TEXTURE_2D, GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT);
        Image2DFlushGLES20(es20, image);
    } else {
        auto* es11 = static_cast<midp::GLES11*>(gl);
        Image2DBindGLES(es11, image, GL_TEXTURE_2D, GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT);
        Image2DFlushGLES(es11, image);
    }
}

}  // namespace m3g

// Turns an Image2D into a GL texture: the upload and bind routine of each renderer (they
// differ only in the entry point that sets texture parameters), the flush that makes the
// driver take a texture at once, and the uploader behind Image2D::uploadImage.
#pragma once

namespace midp {
class GLES11;
class GLES20;
}  // namespace midp

namespace m3g {

class Image2D;

// Uploads the image when it has no texture yet or its pixels changed, then binds the texture
// to the active unit and sets the filters and wrapping that differ from those it has. Formats
// the upload does not know, and compressed formats the GL does not offer, are refused with a
// log line: the texture then stays empty instead of being read from a buffer of the wrong
// size.
void Image2DBindGLES20(midp::GLES20* gl, Image2D* image, int target, int magFilter, int minFilter,
                       int wrapS, int wrapT);
void Image2DBindGLES(midp::GLES11* gl, Image2D* image, int target, int magFilter, int minFilter,
                     int wrapS, int wrapT);

// Binds the image on unit 0 with linear filters and repeat wrapping and draws one empty
// primitive with it, so the driver does its upload work now rather than at the first draw.
void Image2DFlushGLES20(midp::GLES20* gl, Image2D* image);
void Image2DFlushGLES(midp::GLES11* gl, Image2D* image);

// The GL filters for a texture's image filter and level filter. An image without a mipmap
// chain gets the base-level form of a mipmap minification filter, which would otherwise leave
// its texture incomplete (sampled as black).
void textureFilters(int imageFilter, int levelFilter, Image2D const* image, int* magFilter,
                    int* minFilter);
// GL_CLAMP_TO_EDGE for clamping, GL_REPEAT for anything else.
int textureWrap(int wrapping);

// Bind and flush through the GL layer's current interface, of whichever version it is; the
// uploader the GL view installs for Image2D::uploadImage. Does nothing without an interface.
void uploadImageWithCurrentGL(Image2D* image);

}  // namespace m3g

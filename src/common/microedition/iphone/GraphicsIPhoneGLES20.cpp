/*
 * Draws 2D shapes and images with two stock shader programs, one for plain colour and one for
 * textures. Colour and matrix are kept on the CPU and sent as uniforms, because each program has
 * its own copy and a 3D pass may have another program in use. setUp2DState() clears the shared
 * invalid flag, selects the colour program and rebuilds the transform; enableTexture() and
 * disableTextures() then switch programs. Between a 3D pass and the next setup, setColor() and
 * translate() only update the stored values.
 */
#include "microedition/iphone/GraphicsIPhoneGLES20.h"

#include "microedition/iphone/GLES20.h"
#include "microedition/iphone/GraphicsIPhoneShaderState.h"
#include "microedition/iphone/UncachedGL.h"
#include "microedition/m3g/renderer/opengles/OpenGLES20Renderer.h"
#include "microedition/m3g/renderer/opengles/OpenGLES20ShaderSupport.h"
#include "microedition/m3g/renderer/opengles/TransformStack.h"
#include "platform/gl/Screen.h"

namespace midp {

using platform::SURFACE_HEIGHT;
using platform::SURFACE_WIDTH;

using m3g::AttributeSlot::POSITION;
using m3g::AttributeSlot::TEXCOORD_0;

GraphicsIPhoneGLES20::GraphicsIPhoneGLES20(DisplayIPhone* display, GLES20* gl)
    : GraphicsIPhoneGLES(display, gl), m_gl(gl) {}

GraphicsIPhoneGLES20::~GraphicsIPhoneGLES20() = default;

m3g::Renderer* GraphicsIPhoneGLES20::createRenderer() {
    return new m3g::OpenGLES20Renderer(4, m_gl);
}

// Before the first setup m_binding is null, so the answer is false and setColor() and translate()
// make no GL calls.
bool GraphicsIPhoneGLES20::ownsProgram() const {
    return m_binding && !g_invalidProgramState.load();
}

void GraphicsIPhoneGLES20::setColor(int red, int green, int blue, int alpha) {
    Graphics::setColor(red, green, blue, alpha);
    // Scales 0..255 to the 0..1 that the shader takes, so 51 becomes 0.2. The stored value
    // outlives a skipped upload, and disableTextures() sends it when it selects the colour
    // program.
    m_colour[0] = static_cast<float>(m_red) / 255.0f;
    m_colour[1] = static_cast<float>(m_green) / 255.0f;
    m_colour[2] = static_cast<float>(m_blue) / 255.0f;
    m_colour[3] = static_cast<float>(m_alpha) / 255.0f;
    if (ownsProgram())
        uploadColour();
}

void GraphicsIPhoneGLES20::translate(int dx, int dy) {
    // Swaps the old offset for the new one at the right-hand end of the product, where it acts on
    // drawing coordinates before the projection does.
    m_worldViewProjectionTransform.postTranslate(static_cast<float>(-m_translateX),
                                                 static_cast<float>(-m_translateY), 0);
    Graphics::translate(dx, dy);
    m_worldViewProjectionTransform.postTranslate(static_cast<float>(m_translateX),
                                                 static_cast<float>(m_translateY), 0);
    m_worldViewProjectionTransform.get(m_worldViewProjection);
    // The transform is kept in row order, as ORTHO below is. GL wants column order, and ES 2.0
    // does not let glUniformMatrix4fv transpose for it.
    m3g::transpose(m_worldViewProjection);
    // During a 3D pass the program in use is the renderer's; the next setup sends the matrix.
    if (ownsProgram())
        uploadWorldViewProjection();
}

// glUniform calls act on the program in use, so m_binding must be non-null and current here. A
// negative location means the program has no such uniform.
void GraphicsIPhoneGLES20::uploadColour() {
    if (m_binding->uniformColourLocation >= 0)
        m_gl->glUniform4fv(m_binding->uniformColourLocation, 1, m_colour);
}

void GraphicsIPhoneGLES20::uploadWorldViewProjection() {
    if (m_binding->worldViewProjectionLocation >= 0)
        m_gl->glUniformMatrix4fv(m_binding->worldViewProjectionLocation, 1, 0,
                                 m_worldViewProjection);
}

void GraphicsIPhoneGLES20::setUp2DState() {
    if (m_firstSetup)
        init();
    // From here ownsProgram() depends on m_binding alone, which disableTextures() below sets.
    g_invalidProgramState.store(false);
    m_gl->glViewport(0, 0, SURFACE_WIDTH, SURFACE_HEIGHT);
    m_lastImage = nullptr;
    // Set so that disableTextures() selects the colour program instead of returning early; after a
    // 3D pass the flag says nothing about the real program.
    m_textureProgram = true;
    disableTextures();
    m_gl->glDisable(GL_CULL_FACE);
    m_gl->glDisable(GL_DEPTH_TEST);
    m_gl->glDepthMask(0);
    m_gl->glColorMask(1, 1, 1, 1);
    m_gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    m_gl->glEnable(GL_BLEND);
    m_gl->glDisable(GL_POLYGON_OFFSET_FILL);

    // x 0..width and y 0..height onto the surface, y up.
    static float const ORTHO[16] = {
        2.0f / SURFACE_WIDTH, 0, 0, -1, 0, 2.0f / SURFACE_HEIGHT, 0, -1, 0, 0, -1, 0, 0, 0, 0, 1,
    };
    m3g::Transform& projection = m_worldViewProjectionTransform;
    // Replaces the whole transform, including any earlier offset, which is why the current
    // translation is added again at the end.
    projection.set(ORTHO);
    // On a 320 x 480 surface, landscape (0, 0) lands at surface (320, 480), which ORTHO turns into
    // clip (1, 1).
    if (isLandscape()) {
        // Landscape (x, y), y down, lands at surface (width - y, height - x).
        projection.postTranslate(SURFACE_WIDTH / 2, SURFACE_HEIGHT / 2, 0);
        projection.postRotate(-90, 0, 0, 1);
        projection.postScale(1, -1, 1);
        projection.postTranslate(-SURFACE_HEIGHT / 2, -SURFACE_WIDTH / 2, 0);
    } else {
        // Turns y into height - y, so y = 0 reaches clip 1 at the top and y = height reaches -1 at
        // the bottom.
        projection.postTranslate(0, SURFACE_HEIGHT, 0);
        projection.postScale(1, -1, 1);
    }
    projection.postTranslate(static_cast<float>(m_translateX), static_cast<float>(m_translateY), 0);
}

void GraphicsIPhoneGLES20::disableTextures() {
    if (!m_textureProgram)
        return;
    m_binding = m3g::OpenGLES20ShaderSupport::getInstance()->getStockShader(m3g::STOCK_2D_COLOUR);
    // Cleared before the null check, so a missing shader is not looked up again until
    // enableTexture() or a new setup sets the flag.
    m_textureProgram = false;
    if (!m_binding)
        return;
    m_gl->glUseProgram(m_binding->program);
    uploadColour();
    uploadWorldViewProjection();
}

void GraphicsIPhoneGLES20::enableTexture(ImageIPhone const* image) {
    m_binding = m3g::OpenGLES20ShaderSupport::getInstance()->getStockShader(m3g::STOCK_2D_TEXTURE);
    m_textureProgram = true;
    if (!m_binding)
        return;
    m_gl->glUseProgram(m_binding->program);
    // A translate() made under the colour program updated only that program's matrix, so this one
    // is sent again at each switch.
    uploadWorldViewProjection();
    m_gl->glActiveTexture(GL_TEXTURE0);
    // Image pixels are premultiplied.
    m_gl->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Changed pixels are sent again even for the image drawn last.
    if (image == m_lastImage && !image->isInvalid())
        return;
    m_lastImage = image;
    // Binds to unit 0, made active above, which is the unit the sampler is pointed at below.
    image->bindTexture();
    uncachedGL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    uncachedGL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    // ES 2.0 samples a texture whose sides are not powers of two only with edge clamping and no
    // mipmaps. Image sides above 2048 are not padded and can be such sizes.
    uncachedGL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    uncachedGL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The sampler and texture matrix are stored in the program and survive a switch to the colour
    // program and back, so the early return above can skip them.
    m_gl->glUniform1i(m_binding->samplerLocation(0), 0);
    float matrix[16];
    texelMatrix(image, matrix);
    m_gl->glUniformMatrix4fv(m_binding->textureTransformLocation(0), 1, 0, matrix);
}

void GraphicsIPhoneGLES20::drawShape(int mode, float const* vertices, int count) {
    m_gl->glEnableVertexAttribArray(POSITION);
    uncachedGL().glVertexAttribPointer(POSITION, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    uncachedGL().glDrawArrays(static_cast<GLenum>(mode), 0, count);
}

void GraphicsIPhoneGLES20::drawTexturedQuad(int16_t const* corners) {
    GLsizei const stride = 4 * sizeof(int16_t);
    m_gl->glEnableVertexAttribArray(POSITION);
    m_gl->glEnableVertexAttribArray(TEXCOORD_0);
    // Without normalising, a short of 100 reaches the shader as 100.0, not as a fraction of 32767.
    uncachedGL().glVertexAttribPointer(POSITION, 2, GL_SHORT, GL_FALSE, stride, corners);
    uncachedGL().glVertexAttribPointer(TEXCOORD_0, 2, GL_SHORT, GL_FALSE, stride, corners + 2);
    uncachedGL().glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // drawShape() sets only the position pointer, so an enabled texture coordinate array would be
    // fetched from this call's old pointer.
    m_gl->glDisableVertexAttribArray(TEXCOORD_0);
}

}  // namespace midp

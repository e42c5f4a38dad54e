/*
 * Draws 2D shapes and images through the fixed-function pipeline, holding position in the
 * model-view matrix, colour in the GL current colour and image scaling in the texture matrix.
 * setUp2DState() puts all of that back to a known state, since 3D drawing on the same context
 * changes it. After that, enableTexture() and disableTextures() switch between image and plain
 * drawing, and drawShape() and drawTexturedQuad() send the vertices. m_textured and m_lastImage
 * remember what GL already holds so that repeated switches can be skipped, and they are only right
 * while nothing else touches the texture state.
 */
#include "microedition/iphone/GraphicsIPhoneGLES11.h"

#include "microedition/iphone/GLES11.h"
#include "microedition/iphone/UncachedGL.h"
#include "microedition/m3g/renderer/opengles/OpenGLES11Renderer.h"
#include "platform/gl/Screen.h"

namespace midp {

using platform::SURFACE_HEIGHT;
using platform::SURFACE_WIDTH;

GraphicsIPhoneGLES11::GraphicsIPhoneGLES11(DisplayIPhone* display, GLES11* gl)
    : GraphicsIPhoneGLES(display, gl), m_gl(gl) {}

GraphicsIPhoneGLES11::~GraphicsIPhoneGLES11() = default;

// The base call comes first because the components are read back from its members, not from the
// arguments. The casts keep the low eight bits, so 300 would turn into 44.
void GraphicsIPhoneGLES11::setColor(int red, int green, int blue, int alpha) {
    Graphics::setColor(red, green, blue, alpha);
    uncachedGL().glColor4ub(static_cast<GLubyte>(m_red), static_cast<GLubyte>(m_green),
                            static_cast<GLubyte>(m_blue), static_cast<GLubyte>(m_alpha));
}

void GraphicsIPhoneGLES11::translate(int dx, int dy) {
    // A 3D pass may have left another matrix current.
    m_gl->glMatrixMode(GL_MODELVIEW);
    // Takes the old offset out before the base changes it, then puts the new one in. If the offset
    // goes from 10 to 15, the matrix moves by -10 and then +15, a net 5.
    uncachedGL().glTranslatef(static_cast<float>(-m_translateX), static_cast<float>(-m_translateY),
                              0);
    Graphics::translate(dx, dy);
    uncachedGL().glTranslatef(static_cast<float>(m_translateX), static_cast<float>(m_translateY),
                              0);
}

m3g::Renderer* GraphicsIPhoneGLES11::createRenderer() {
    return new m3g::OpenGLES11Renderer(2, m_gl);
}

void GraphicsIPhoneGLES11::setUp2DState() {
    m_gl->glViewport(0, 0, SURFACE_WIDTH, SURFACE_HEIGHT);
    // A normal or colour array left on would still be read by glDrawArrays through its old
    // pointer, and a colour array would override the current colour.
    m_gl->glDisableClientState(GL_NORMAL_ARRAY);
    m_gl->glDisableClientState(GL_COLOR_ARRAY);
    m_gl->glEnableClientState(GL_VERTEX_ARRAY);
    // Forgetting the last image makes the next enableTexture() bind again and reload the texture
    // matrix, which is reset to identity below.
    m_lastImage = nullptr;
    // Claiming that textures are on keeps disableTextures() from returning early, whatever the
    // flag said before.
    m_textured = true;
    disableTextures();
    m_gl->glDisable(GL_LIGHTING);
    // Both projections below mirror the picture, which reverses the winding of triangles, so
    // culling could drop them.
    m_gl->glDisable(GL_CULL_FACE);
    m_gl->glDisable(GL_DEPTH_TEST);
    m_gl->glDepthMask(0);
    m_gl->glColorMask(1, 1, 1, 1);
    m_gl->glDisable(GL_ALPHA_TEST);
    m_gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    m_gl->glEnable(GL_BLEND);
    m_gl->glDisable(GL_POLYGON_OFFSET_FILL);

    m_gl->glMatrixMode(GL_PROJECTION);
    uncachedGL().glLoadIdentity();
    if (isLandscape()) {
        // Landscape (x, y), y down, lands at surface (width - y, height - x), y up.
        uncachedGL().glOrthof(0, SURFACE_WIDTH, 0, SURFACE_HEIGHT, -1, 1);
        // GL applies these to a point from the last call to the first. On a 320 x 480 surface,
        // (10, 20) becomes (-230, -140), flips to (-230, 140), turns to (140, 230) and ends at
        // (300, 470).
        uncachedGL().glTranslatef(SURFACE_WIDTH / 2, SURFACE_HEIGHT / 2, 0);
        uncachedGL().glRotatef(-90, 0, 0, 1);
        uncachedGL().glScalef(1, -1, 1);
        uncachedGL().glTranslatef(-SURFACE_HEIGHT / 2, -SURFACE_WIDTH / 2, 0);
    } else {
        uncachedGL().glOrthof(0, SURFACE_WIDTH, SURFACE_HEIGHT, 0, -1, 1);
    }
    m_gl->glMatrixMode(GL_TEXTURE);
    // The texture matrix belongs to the active unit, which is unit 0 because disableTextures()
    // ends on it.
    uncachedGL().glLoadIdentity();
    m_gl->glMatrixMode(GL_MODELVIEW);
    uncachedGL().glLoadIdentity();
    // translate() starts by undoing the current offset, so the fresh matrix must already contain
    // it.
    uncachedGL().glTranslatef(static_cast<float>(m_translateX), static_cast<float>(m_translateY),
                              0);
    // A 3D pass leaves its last mesh's colour current; 2D drawing goes on in its own.
    uncachedGL().glColor4ub(static_cast<GLubyte>(m_red), static_cast<GLubyte>(m_green),
                            static_cast<GLubyte>(m_blue), static_cast<GLubyte>(m_alpha));
}

void GraphicsIPhoneGLES11::disableTextures() {
    if (!m_textured)
        return;
    // Unit 0 comes last so that it stays the active unit for the calls that follow.
    for (int unit : {1, 0}) {
        m_gl->glActiveTexture(GL_TEXTURE0 + unit);
        m_gl->glClientActiveTexture(GL_TEXTURE0 + unit);
        m_gl->glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        m_gl->glDisable(GL_TEXTURE_2D);
    }
    m_textured = false;
}

void GraphicsIPhoneGLES11::enableTexture(ImageIPhone const* image) {
    m_gl->glActiveTexture(GL_TEXTURE0);
    m_gl->glClientActiveTexture(GL_TEXTURE0);
    m_gl->glEnable(GL_TEXTURE_2D);
    // Image pixels are premultiplied.
    m_gl->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // For the same image with unchanged pixels, the binding, parameters and texture matrix are
    // still in place from last time.
    if (image != m_lastImage || image->isInvalid()) {
        m_lastImage = image;
        image->bindTexture();
        // Replace mode takes the texel as it is, so the colour from setColor() does not tint
        // images.
        uncachedGL().glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        uncachedGL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // Only level 0 is ever uploaded. The default minifying filter wants mipmaps and would
        // leave the texture incomplete.
        uncachedGL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        uncachedGL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        uncachedGL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        float matrix[16];
        // The upload inside bindTexture() fills in the image's texture size and offset, so the
        // image is bound before it is passed here.
        texelMatrix(image, matrix);
        m_gl->glMatrixMode(GL_TEXTURE);
        uncachedGL().glLoadMatrixf(matrix);
        m_gl->glMatrixMode(GL_MODELVIEW);
    }
    m_textured = true;
}

// The vertices are tightly packed x, y pairs, count of them. With no buffer object bound, GL reads
// them during glDrawArrays, so the array must last until then.
void GraphicsIPhoneGLES11::drawShape(int mode, float const* vertices, int count) {
    uncachedGL().glVertexPointer(2, GL_FLOAT, 0, vertices);
    uncachedGL().glDrawArrays(static_cast<GLenum>(mode), 0, count);
}

// Takes four corners of four shorts each: x, y, then the two texture coordinates. The strip forms
// triangles from corners 0, 1, 2 and 1, 2, 3, so the corners must run in zigzag order, not around
// the edge.
void GraphicsIPhoneGLES11::drawTexturedQuad(int16_t const* corners) {
    uncachedGL().glVertexPointer(2, GL_SHORT, 4 * sizeof(int16_t), corners);
    uncachedGL().glTexCoordPointer(2, GL_SHORT, 4 * sizeof(int16_t), corners + 2);
    m_gl->glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    uncachedGL().glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

}  // namespace midp

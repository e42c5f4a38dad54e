// The engine's image: a size and the pixels behind getRGB. The device image
// (midp::ImageIPhone) is the only implementation; the factories make one.
#pragma once

#include "microedition/InputStream.h"
#include "microedition/JString.h"

namespace midp {

class Graphics;

class Image : public Object {
public:
    explicit Image(bool isMutable) : m_mutable(isMutable) {}

    Class* getClass() const override;

    // (destination, offset, scan length, x, y, w, h); pixels as 0xAARRGGBB.
    virtual void getRGB(array<int>& out, int offset, int scanLength, int x, int y, int w,
                        int h) const = 0;
    virtual void getRGB(int* out, int offset, int scanLength, int x, int y, int w,
                        int h) const = 0;

    // A new mutable image, all pixels transparent black (count 0); null for a size that
    // cannot be made (either side outside 1..8192).
    static Image* createImage(int width, int height);
    // A new immutable image decoded from the stream's PNG data (count 0); 0 x 0 when the
    // stream does not hold a whole PNG file of an allowed size.
    static Image* createImage(InputStream* stream);

    // A new drawing context into this image (count 0); its texture is refreshed at next use.
    // Defined with the device image, which owns the bitmap.
    Graphics* getGraphics();

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    void setSize(int width, int height) {
        m_width = width;
        m_height = height;
    }
    bool isMutable() const { return m_mutable; }

protected:
    int m_width = 0;
    int m_height = 0;
    bool m_mutable;
};

MIDP_CLASS_COMPANION(ImageClass, "javax.microedition.lcdui.Image");

}  // namespace midp

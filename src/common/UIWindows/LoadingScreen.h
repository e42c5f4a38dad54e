// The text pages shown while a level loads and at the end of the story: a 256-pixel-wide
// page of wrapped texts and pictures laid out top to bottom from the loading-screen file
// (resource 201). The application engine reads every page at start-up, draws one into an
// image that becomes the scrolling texture of its loading model, and picks the model's colour
// with getColour.
//
// The file: an i32 page count; per page a u8 colour (0 to 2) and an i32 element count; per
// element a u8 kind (0 text, 1 picture), four i16 (text: text index, -, font index, flags;
// picture: -, image index, -, flags) and four i32 (x, y, width, height; a text's are replaced
// by the layout). Indices go through the resource manager's loading lookups. A file that breaks
// these rules gives no pages.
#pragma once

#include "UIWindows/Toolkit.h"
#include "UIWindows/WindowElement.h"
#include "text/WrappedString.h"

#include <memory>
#include <vector>

namespace midp {
class DataInputStream;
class InputStream;
}  // namespace midp

namespace UI {

// One wrapped text of a page.
class LoadingScreenStringElement : public WindowElement {
public:
    static constexpr int X = 25;
    static constexpr int WIDTH = 222;
    static constexpr int CENTRED_WIDTH = 206;

    // Reads the element and places it at the running height y.
    LoadingScreenStringElement(midp::DataInputStream& in, int y);

    void render(midp::Graphics* g, int top, int left) override;

    // Fonts 22, 24 and 26.
    bool usesLargeFont() const;
    bool isCentered() const { return (m_flags & 2) != 0; }
    bool isValid() const { return m_valid; }
    int getTextId() const { return m_textId; }
    int getFont() const { return m_font; }
    int getFlags() const { return m_flags; }

private:
    int m_textId = 0;
    int m_font = 0;
    int m_flags = 0;
    WrappedString m_text{textManager()};
    bool m_valid = false;
};

// One picture of a page, at the rectangle the file gives.
class LoadingScreenImageElement : public WindowElement {
public:
    explicit LoadingScreenImageElement(midp::DataInputStream& in);

    void render(midp::Graphics* g, int top, int left) override;

    bool isValid() const { return m_valid; }
    int getImageId() const { return m_imageId; }
    int getFlags() const { return m_flags; }

private:
    int m_imageId = 0;
    int m_flags = 0;
    bool m_valid = false;
};

class LoadingScreen : public WindowElement {
public:
    // "loading_screen_data.bin".
    static constexpr int RESOURCE_ID = 201;
    static constexpr int WIDTH = 256;
    static constexpr int TALL_HEIGHT = 1024;
    static constexpr int SHORT_HEIGHT = 512;
    // Background pictures of the tall and the short page.
    static constexpr int TALL_BACKGROUND = 236;
    static constexpr int SHORT_BACKGROUND = 237;
    // At most this many pages per file and elements per page are read.
    static constexpr int MAX_SCREENS = 256;
    static constexpr int MAX_ELEMENTS = 256;

    // Reads one page.
    explicit LoadingScreen(midp::DataInputStream& in);
    ~LoadingScreen() override;

    // Every page of a loading-screen file, in order; empty when the stream is null or the file
    // breaks its rules. Closes the stream.
    static std::vector<std::unique_ptr<LoadingScreen>> loadScreens(midp::InputStream* in);

    // Draws the page at its own position (top and left are not used): the background of its
    // height, then every element.
    void render(midp::Graphics* g, int top, int left) override;

    int getTotalHeight() const { return m_totalHeight; }
    int getColour() const { return m_colour; }
    bool isValid() const { return m_valid; }
    int getElementCount() const { return static_cast<int>(m_elements.size()); }
    WindowElement* getElement(int index) const;

private:
    void loadScreen(midp::DataInputStream& in);

    int m_totalHeight = 0;
    int m_colour = 0;
    std::vector<WindowElement*> m_elements;
    bool m_valid = false;
};

}  // namespace UI

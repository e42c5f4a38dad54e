// One illustrated page of "loading_screen_data.bin": texts and pictures laid out down a
// 256-pixel-wide column, drawn by the application engine into an image that becomes the
// scrolling texture of the loading scene.
// Stand-in until the widget toolkit lands (where it becomes a window element): it reads and
// lays out a page as the file defines and draws it, and nothing more.
#pragma once

#include "text/WrappedString.h"

#include <memory>
#include <vector>

namespace midp {
class DataInputStream;
class Graphics;
}  // namespace midp

namespace UI {

class LoadingScreen {
public:
    static constexpr int WIDTH = 256;
    static constexpr int TALL_HEIGHT = 1024;
    static constexpr int SHORT_HEIGHT = 512;
    static constexpr int TALL_BACKGROUND = 236;
    static constexpr int SHORT_BACKGROUND = 237;
    static constexpr int KIND_STRING = 0;
    static constexpr int KIND_IMAGE = 1;

    // One text or picture of the page, placed in page pixels.
    struct Element {
        int kind = KIND_STRING;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        int flags = 0;
        int textId = 0;
        int font = 0;
        int imageId = 0;
        WrappedString text;
    };

    // Reads one page; isValid() says whether it read whole.
    explicit LoadingScreen(midp::DataInputStream& in);

    // False when the page was cut short or named an element kind or an index outside the
    // lookup tables: the reader keeps only the pages before it.
    bool isValid() const { return m_valid; }
    int getTotalHeight() const { return m_totalHeight; }
    // 0 white, 1 red, 2 blue: which page model shows it.
    int getColour() const { return m_colour; }
    // The height of the image the page is drawn into.
    int getImageHeight() const { return m_totalHeight < SHORT_HEIGHT ? SHORT_HEIGHT : TALL_HEIGHT; }
    std::vector<Element> const& getElements() const { return m_elements; }

    // Draws the page's background and elements at their own positions (top and left are not
    // used, as the file places everything).
    void render(midp::Graphics* g, int top, int left) const;

private:
    bool loadScreen(midp::DataInputStream& in);

    bool m_valid = false;
    int m_colour = 0;
    int m_totalHeight = 0;
    std::vector<Element> m_elements;
};

}  // namespace UI

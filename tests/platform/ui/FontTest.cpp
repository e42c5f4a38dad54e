/*
 * Checks how fonts are found by name and how text is measured with them, in a box of several lines
 * or on one line that may shrink. The measuring tests compare against the font's own line height
 * or natural width, so they hold no fixed glyph sizes. Two label tests then follow the same fonts
 * into a view's size and its drawn colour.
 */
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "support/UiScreen.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Label;
using platform::ui::LineBreakMode;
using platform::ui::measureOneLine;
using platform::ui::measureText;
using platform::ui::OneLineMeasure;
using platform::ui::Rect;
using platform::ui::Size;
using platform::ui::textFontOf;

namespace {

class FontNames : public testing::TestWithParam<Font> {};

TEST_P(FontNames, TheScreensFontsAreFound) {
    EXPECT_NE(textFontOf(GetParam()), nullptr);
    EXPECT_GT(lineHeightOf(GetParam()), 0);
}

INSTANTIATE_TEST_SUITE_P(Named, FontNames,
                         testing::Values(Font::named("Arial", 11), Font::named("Helvetica", 14),
                                         Font::named("Helvetica-Bold", 14), Font::system(17),
                                         Font::boldSystem(17)));

TEST(Font, AnUnknownNameMeasuresNothing) {
    // An unknown name gets no substitute face: the lookup gives null and both measuring calls
    // return an empty size.
    Font const font = Font::named("NoSuchFace", 12);
    EXPECT_EQ(textFontOf(font), nullptr);
    EXPECT_EQ(measureText("abc", font, {100, 100}, LineBreakMode::WordWrap), (Size{}));
    EXPECT_EQ(measureOneLine("abc", font, 8, 100, LineBreakMode::TailTruncation).size, (Size{}));
}

// One text and box, with the expected height counted in lines so that the row does not depend on
// the font's metrics.
struct BoxCase {
    char const* name;
    char const* text;
    Size box;
    int lines;       // lines of the result's height
    bool fullWidth;  // as wide as the box
};

class FontBox : public testing::TestWithParam<BoxCase> {};

TEST_P(FontBox, TextIsMeasuredInWholeLinesWithinTheBox) {
    BoxCase const& c = GetParam();
    Font const font = Font::named("Helvetica", 14);
    float const line = lineHeightOf(font);
    Size const size = measureText(c.text, font, c.box, LineBreakMode::WordWrap);
    // A height of 40 cuts three paragraphs to the two whole lines that fit, while a height of 1
    // still yields one line.
    EXPECT_EQ(size.height, line * static_cast<float>(c.lines));
    EXPECT_LE(size.width, c.box.width);
    if (c.fullWidth)
        EXPECT_EQ(size.width, c.box.width);
    else
        EXPECT_LT(size.width, c.box.width);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, FontBox,
    testing::Values(BoxCase{"OneLine", "short", {300, 1000}, 1, false},
                    BoxCase{"Paragraphs", "a\nb\nc", {300, 1000}, 3, false},
                    BoxCase{"CutToTheBoxHeight", "a\nb\nc", {300, 40}, 2, false},
                    BoxCase{"AtLeastOneLine", "a\nb\nc", {300, 1}, 1, false},
                    BoxCase{
                        "WideWordStaysInTheBox", "Incomprehensibilities", {30, 1000}, 1, false}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(Font, OneLineShrinksDownToTheMinimumOnly) {
    Font const font = Font::named("Arial", 20);
    std::string const text = "A line that is far too wide";
    // With 10000 to spare nothing shrinks, so this is the full width at size 20.
    float const natural = measureOneLine(text, font, 20, 10000, LineBreakMode::Clip).size.width;
    OneLineMeasure const shrunk =
        measureOneLine(text, font, 8, natural * 0.75f, LineBreakMode::Clip);
    EXPECT_LT(shrunk.fontSize, 20);
    // Three quarters of the width needs about 20 * 0.75 = 15 points; the bound leaves half a point
    // for rounding.
    EXPECT_GE(shrunk.fontSize, 14.5f);
    EXPECT_LE(shrunk.size.width, std::ceil(natural * 0.75f));  // whole points
    EXPECT_EQ(shrunk.size.height, lineHeightOf(font.withSize(shrunk.fontSize)));
    // The minimum wins over the width: the size stops at 18 although the text is far wider than
    // 10.
    EXPECT_EQ(measureOneLine(text, font, 18, 10, LineBreakMode::Clip).fontSize, 18);
    // No minimum keeps the size.
    EXPECT_EQ(measureOneLine(text, font, 0, 10, LineBreakMode::Clip).fontSize, 20);
}

TEST(Font, ALabelSizesItselfToItsText) {
    Label label({5, 5, 10, 10}, "two\nlines");
    label.setFont(Font::named("Helvetica", 14));
    label.sizeToFit();
    // The label starts with a limit of one line, so the second paragraph adds no height yet.
    EXPECT_EQ(label.frame().height, lineHeightOf(label.font()));
    label.setNumberOfLines(0);
    // Widened first, so that the two lines come from the new line character and not from wrapping
    // at a narrow frame.
    label.setFrame({5, 5, 200, 10});
    label.sizeToFit();
    EXPECT_EQ(label.frame().height, 2 * lineHeightOf(label.font()));
    EXPECT_LT(label.frame().width, 200);
    EXPECT_EQ(label.frame().x, 5);
}

TEST(Font, AHighlightedLabelDrawsInItsHighlightedColour) {
    testsupport::UiScreen screen;
    // The text is two full block characters, which give solid areas where a pixel has the pure
    // text colour.
    auto label = std::make_shared<Label>(Rect{0, 0, 300, 60}, "\xE2\x96\x88\xE2\x96\x88");
    label->setFont(Font::system(40));
    label->setTextColor(Color::rgb(255, 0, 0));
    label->setHighlightedTextColor(Color::rgb(0, 0, 255));
    screen.window->addSubview(label);
    screen.driver->settle();
    // Reads the same pixel afresh at each call, so it returns blue once the highlighted label has
    // been drawn again.
    auto const red = [&] { return screen.overlayPixel(12, 30); };
    EXPECT_EQ(red(), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    label->setHighlighted(true);
    screen.driver->settle();
    EXPECT_EQ(red(), (std::array<uint8_t, 4>{0, 0, 255, 255}));
}

}  // namespace

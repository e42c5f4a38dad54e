/*
 * Checks how a label's frame and line count follow its text, and where an underlined label draws
 * its line. The sizing cases give the label its delegate, line limit and width flag before its
 * text, because setting the text is what resizes the label and tells the delegate. Two further
 * tests cover an absent text and a changed initial frame. The drawing test puts its label in a
 * window and reads the pixels back.
 */
#include "sdk/screens/TESSEL_AutoSizeLabel.h"
#include "sdk/screens/UnderlinedLabel.h"

#include "support/UiScreen.h"

#include <gtest/gtest.h>

using platform::ui::LineBreakMode;
using platform::ui::measureText;
using platform::ui::Rect;

namespace {

class CountingDelegate : public TESSEL_AutoSizeLabelDelegate {
public:
    void autoLabelChangedSize(TESSEL_AutoSizeLabel* label) override {
        ++calls;
        // Frame and text are copied during the call, so a test can tell what the label held at
        // that moment and not just at the end.
        lastFrame = label->frame();
        textThen = label->text();
    }
    int calls = 0;
    Rect lastFrame;
    std::string textThen;
};

constexpr Rect INITIAL{10, 20, 100, 30};

struct AutoSizeCase {
    char const* name;
    char const* text;
    int maxLines;
    bool preserveWidth;
    int lines;        // lines of the label afterwards
    int heightLines;  // height in lines of the font; 0: the initial height
};

class AutoSizeLabel : public testing::TestWithParam<AutoSizeCase> {};

TEST_P(AutoSizeLabel, HeightFollowsTheTextWithinTheLimitAndNeverBelowTheStart) {
    AutoSizeCase const& c = GetParam();
    TESSEL_AutoSizeLabel label(INITIAL);
    CountingDelegate delegate;
    label.setAutoSizeDelegate(&delegate);
    label.setMaxNumLines(c.maxLines);
    label.setPreserveOriginalWidth(c.preserveWidth);
    label.setFrame({50, 60, 100, 30});  // the origin moves with the owner's layout
    label.setText(c.text);

    float const line = lineHeightOf(label.font());
    ASSERT_GT(line, 0);
    EXPECT_EQ(label.numberOfLines(), c.lines);
    Rect const frame = label.frame();
    EXPECT_EQ(frame.x, 50);
    EXPECT_EQ(frame.y, 60);
    EXPECT_EQ(frame.width, 100);
    // With "a\nb\nc\nd" and a limit of 2 the height is two font lines; "hi" needs less than the
    // start, so it keeps 30.
    EXPECT_EQ(frame.height, c.heightLines ? line * static_cast<float>(c.heightLines) : 30);
    EXPECT_EQ(label.text(), c.text);
    // Told once, after the resize and before the text is shown.
    EXPECT_EQ(delegate.calls, 1);
    EXPECT_EQ(delegate.lastFrame, frame);
    EXPECT_EQ(delegate.textThen, "");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AutoSizeLabel,
    testing::Values(AutoSizeCase{"Short", "hi", 0, false, 1, 0},
                    AutoSizeCase{"FourLines", "a\nb\nc\nd", 0, false, 4, 4},
                    AutoSizeCase{"FourLinesLimitedToTwo", "a\nb\nc\nd", 2, false, 2, 2},
                    AutoSizeCase{"LimitAboveNeed", "a\nb\nc\nd", 6, true, 4, 4},
                    AutoSizeCase{"WrappedWords", "word word word word word word word word", 0, true,
                                 4, 4}),
    [](auto const& info) { return std::string(info.param.name); });

TEST(AutoSizeLabelNil, NoTextBringsBackTheInitialFrameOnOneLine) {
    TESSEL_AutoSizeLabel label(INITIAL);
    CountingDelegate delegate;
    label.setAutoSizeDelegate(&delegate);
    label.setText("a\nb\nc\nd");
    label.setFrame({50, 60, 100, 200});
    label.setText(std::nullopt);
    EXPECT_EQ(label.frame(), INITIAL);
    EXPECT_EQ(label.numberOfLines(), 1);
    EXPECT_EQ(label.text(), "");
    // One call for the four-line text and one for the absent text, so going back to the initial
    // frame is told as well.
    EXPECT_EQ(delegate.calls, 2);
    // Without a delegate nothing is told, and nothing breaks.
    label.setAutoSizeDelegate(nullptr);
    label.setText("x");
    EXPECT_EQ(delegate.calls, 2);
}

TEST(AutoSizeLabelNil, AMovedAnchorIsTheNewMinimum) {
    TESSEL_AutoSizeLabel label(INITIAL);
    label.setInitialFrame({0, 0, 60, 50});
    label.setText("hi");
    // The size comes from the new anchor, 60 by 50, while the origin stays at the 10, 20 the label
    // was made with.
    EXPECT_EQ(label.frame(), (Rect{10, 20, 60, 50}));
}

TEST(UnderlinedLabelDrawing, TheLineSpansOnlyWhereCentredTextWouldStand) {
    testsupport::UiScreen screen;
    auto label = std::make_shared<UnderlinedLabel>(Rect{0, 0, 200, 30}, "ab");
    screen.window->addSubview(label);
    screen.driver->settle();
    float const textWidth = measureText("ab", label->font(), {200, 30}, LineBreakMode::Clip).width;
    ASSERT_GT(textWidth, 4);
    ASSERT_LT(textWidth, 100);
    auto const alphaAt = [&](int x) {
        // Taking the stronger of two neighbouring rows lets the line fall on either of them.
        return std::max(screen.overlayPixel(x, 26)[3], screen.overlayPixel(x, 27)[3]);
    };
    EXPECT_GT(alphaAt(100), 0);
    // The label's centre is x 100, so a text 20 wide would be underlined from 90 to 110: 91 must
    // be drawn, 88 and 112 must not.
    EXPECT_GT(alphaAt(static_cast<int>(100 - textWidth / 2) + 1), 0);
    EXPECT_EQ(alphaAt(static_cast<int>(100 - textWidth / 2) - 2), 0);
    EXPECT_EQ(alphaAt(static_cast<int>(100 + textWidth / 2) + 2), 0);
    EXPECT_EQ(alphaAt(5), 0);
}

}  // namespace

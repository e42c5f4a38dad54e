// The base behaviour of the 2D interface: colours, translation, the font and the class name,
// seen through the bitmap back end.
#include "microedition/Graphics.h"
#include "microedition/iphone/FontIPhone.h"
#include "microedition/iphone/GraphicsIPhoneCG.h"
#include "support/Strings.h"

#include <gtest/gtest.h>

#include <vector>

using midp::ReferenceCountedPointer;

namespace {

// Records every four-component colour change that reaches the back end.
class RecordingGraphics : public midp::GraphicsIPhoneCG {
public:
    // The recorder passes null to the base constructor, since these tests read colour state and do
    // not draw.
    RecordingGraphics() : GraphicsIPhoneCG(nullptr) {}
    using Graphics::setColor;
    // Declaring this override would hide the other setColor overloads, so the using declaration
    // above brings them back for the tests. The arguments are stored before they are forwarded, so
    // the record shows them as they arrived, while the forwarded call keeps getColor working.
    void setColor(int r, int g, int b, int a) override {
        seen.push_back({r, g, b, a});
        GraphicsIPhoneCG::setColor(r, g, b, a);
    }
    std::vector<std::vector<int>> seen;
};

}  // namespace

TEST(Graphics, StartsOpaqueWhiteUntranslatedWithTheDefaultFont) {
    ReferenceCountedPointer<midp::Graphics> g(new midp::GraphicsIPhoneCG(nullptr));
    // The four components are 255 each. The cast is needed because the same bits read as a signed
    // int are -1.
    EXPECT_EQ(static_cast<uint32_t>(g->getColor()), 0xFFFFFFFFu);
    EXPECT_EQ(g->getTranslateX(), 0);
    EXPECT_EQ(g->getTranslateY(), 0);
    EXPECT_TRUE(g->getFont());
    // getClass hands back a descriptor without an owner, so the holder takes it and deletes it at
    // the end. The name is that of the interface, not of the back-end class.
    ReferenceCountedPointer<midp::Class> cls(g->getClass());
    EXPECT_EQ(testsupport::text(cls->getName()), "javax.microedition.lcdui.Graphics");
}

TEST(Graphics, RgbColourIgnoresTheTopByte) {
    ReferenceCountedPointer<midp::Graphics> g(new midp::GraphicsIPhoneCG(nullptr));
    // The 0x80 on top is dropped and alpha becomes 255, so 0x80FF0000 reads back as 0xFFFF0000.
    g->setColor(static_cast<int>(0x80FF0000u));
    EXPECT_EQ(g->getRedComponent(), 255);
    EXPECT_EQ(g->getGreenComponent(), 0);
    EXPECT_EQ(g->getBlueComponent(), 0);
    EXPECT_EQ(g->getAlphaComponent(), 255);
    EXPECT_EQ(static_cast<uint32_t>(g->getColor()), 0xFFFF0000u);
}

TEST(Graphics, EveryColourSetterReachesTheBackEndsFourComponentForm) {
    ReferenceCountedPointer<RecordingGraphics> g(new RecordingGraphics());
    g->setColor(0x123456);
    g->setColor(1, 2, 3);
    g->setGrayScale(77);
    // Out-of-range values pass through unchanged and are cut only when packed: 300 is 0x12C and
    // keeps 0x2C, -1 gives 0xFF, 256 gives 0 and alpha 511 gives 0xFF.
    g->setColor(300, -1, 256, 511);
    EXPECT_EQ(
        g->seen,
        (std::vector<std::vector<int>>{
            {0x12, 0x34, 0x56, 255}, {1, 2, 3, 255}, {77, 77, 77, 255}, {300, -1, 256, 511}}));
    // Each component is kept to 8 bits.
    EXPECT_EQ(static_cast<uint32_t>(g->getColor()), 0xFF2CFF00u);
}

TEST(Graphics, TranslateAddsUp) {
    ReferenceCountedPointer<midp::Graphics> g(new midp::GraphicsIPhoneCG(nullptr));
    // Offsets accumulate rather than replace each other: 5 + 2 and -3 + 10 both end at 7.
    g->translate(5, -3);
    g->translate(2, 10);
    EXPECT_EQ(g->getTranslateX(), 7);
    EXPECT_EQ(g->getTranslateY(), 7);
}

TEST(Graphics, SetFontHoldsTheNewFontAndNullMeansTheDefault) {
    ReferenceCountedPointer<midp::Graphics> g(new midp::GraphicsIPhoneCG(nullptr));
    ReferenceCountedPointer<midp::FontIPhone> font(new midp::FontIPhone(30));
    g->setFont(font);
    EXPECT_EQ(g->getFont(), font.get());
    // One count belongs to the local holder and one to the graphics object.
    EXPECT_EQ(font->getRefCount(), 2);
    // Null releases the held font and puts the default in its place, so getFont still has
    // something to return.
    g->setFont(nullptr);
    EXPECT_EQ(font->getRefCount(), 1);
    ASSERT_TRUE(g->getFont());
    EXPECT_FLOAT_EQ(static_cast<midp::FontIPhone*>(g->getFont())->getSize(),
                    midp::FontIPhone::DEFAULT_SIZE);
}

// The legibility check of the content tool: the contrast ratio, the demo's fonts on every
// panel they are drawn on, and a build that fails on a font that cannot be read.
#include "content/demo/Legibility.h"
#include "support/BuildPaths.h"

#include "content/BundleBuilder.h"
#include "content/demo/Fonts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using content::BundleBuilder;
using content::FontEntry;
using content::demo::Colour;
using content::demo::rgb;
using content::demo::TextPanel;

// A file that does not open gives an empty string and no error, so the callers guard against it:
// one asserts that fonts were read, the other that the text it looks for was found.
std::string demoFontsJson() {
    std::ifstream in(std::string(testsupport::demoSourcesFolder()) + "/fonts.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

FontEntry font(uint32_t colour) {
    FontEntry entry;
    entry.systemName = "Helvetica";
    entry.color = colour;
    return entry;
}

}  // namespace

TEST(Legibility, ContrastRatiosAreTheUsualOnes) {
    // The expected values follow from (lighter + 0.05) / (darker + 0.05) over relative luminance:
    // black and white give 1.05 / 0.05 = 21, and two equal colours give 1.
    struct Case {
        Colour a, b;
        double ratio;
    } const cases[] = {
        {rgb(0x000000), rgb(0xFFFFFF), 21.0},
        {rgb(0xFFFFFF), rgb(0x000000), 21.0},  // either way round
        {rgb(0x777777), rgb(0x777777), 1.0},
        {rgb(0x767676), rgb(0xFFFFFF), 4.54},  // the lightest grey that reads on white
        {rgb(0xFFFFFF), rgb(0xF4F1EA), 1.13},  // white on cream
    };
    for (Case const& c : cases)
        EXPECT_NEAR(content::demo::contrastRatio(c.a, c.b), c.ratio, 0.01) << c.ratio;
}

TEST(Legibility, EveryDemoTextReadsOnEveryPanelItIsDrawnOn) {
    testsupport::TempDir out;
    BundleBuilder bundle(testsupport::demoSourcesFolder(), out.path());
    std::vector<FontEntry> const fonts = content::demo::readFontEntries(bundle, demoFontsJson());
    ASSERT_FALSE(fonts.empty());
    std::vector<TextPanel> const panels = content::demo::demoTextPanels();
    // A short panel list, or a panel without colours, could pass simply because there was nothing
    // to compare, so both are ruled out before the faults are looked at.
    EXPECT_GE(panels.size(), 10u);
    for (TextPanel const& panel : panels)
        EXPECT_FALSE(panel.colours.empty()) << panel.name;
    std::vector<std::string> const faults = content::demo::legibilityFaults(fonts, panels);
    EXPECT_TRUE(faults.empty()) << faults.front();
}

TEST(Legibility, TextsThatFallShortAndFontsThatAreMissingAreNamed) {
    std::vector<FontEntry> const fonts = {font(0xFFFFFF), font(0x1B2A4A)};
    // Each panel gives its name, its background colours, the indices of the fonts drawn on it and
    // the colours of its labels. Font 1, dark on cream, yields no fault, which leaves one fault
    // per panel in panel order. The white label on the button reaches only about 1.78:1.
    std::vector<TextPanel> const panels = {
        {"a cream panel", {rgb(0xF4F1EA)}, {0, 1}, {}},
        {"a missing font's panel", {rgb(0x000000)}, {2}, {}},
        {"a button", {rgb(0xFFB347)}, {}, {rgb(0xFFFFFF)}},
    };
    std::vector<std::string> const faults = content::demo::legibilityFaults(fonts, panels);
    ASSERT_EQ(faults.size(), 3u);
    EXPECT_NE(faults[0].find("font 0 (FFFFFF) on a cream panel (F4F1EA) reads at 1.13:1"),
              std::string::npos)
        << faults[0];
    EXPECT_NE(faults[1].find("font 2, which the font table lacks"), std::string::npos);
    EXPECT_NE(faults[2].find("its label (FFFFFF) on a button"), std::string::npos);
}

TEST(Legibility, ABundleWithAFontThatCannotBeReadFailsToBuild) {
    testsupport::TempDir sources;
    testsupport::TempDir out;
    std::string json = demoFontsJson();
    // The first font turned as dark as the panels.
    std::string const first = "{\"system\": \"Helvetica\", \"size\": 18}";
    // The search needs this exact text in fonts.json, spacing and key order included. Without the
    // assertion, replace would throw on npos.
    size_t const at = json.find(first);
    ASSERT_NE(at, std::string::npos);
    json.replace(at, first.size(), R"({"system": "Helvetica", "size": 18, "color": "202020"})");
    // The temporary stream closes at the end of this statement, so the whole file is written
    // before the bundle reads it.
    std::ofstream(sources.file("fonts.json")) << json;
    BundleBuilder bundle(sources.path(), out.path());
    content::demo::checkLegibility(bundle);
    ASSERT_FALSE(bundle.errors().empty());
    EXPECT_NE(bundle.errors().front().find("legibility: font 0 (202020) on the window panel"),
              std::string::npos)
        << bundle.errors().front();
}

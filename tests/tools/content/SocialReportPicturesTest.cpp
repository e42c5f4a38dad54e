// The report popup's pictures: the panel and the text box at the popup layout's sizes, with
// the white texts reading on every colour inside their edges.
#include "content/demo/Legibility.h"
#include "content/demo/SocialPictures.h"
#include "content/demo/SocialReportPictures.h"
#include "platform/graphics/ImageDecoder.h"
#include "support/BuildPaths.h"
#include "support/TempDir.h"
#include "support/WrittenPictures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using content::demo::Colour;
using content::demo::extremesOf;
using content::demo::hexOf;
using content::demo::MIN_CONTRAST;
using content::demo::Picture;
using content::demo::social::TEXT;
using content::demo::social::writeSocialReportPictures;

TEST(SocialReportPictures, EachFaceHasItsLayoutsSizeAndTheWhiteTextsReadOnIt) {
    testsupport::TempDir out;
    content::BundleBuilder bundle(testsupport::demoSourcesFolder(), out.path());
    writeSocialReportPictures(bundle);
    ASSERT_TRUE(bundle.errors().empty()) << bundle.errors().front();
    struct Case {
        char const* name;
        int width;
        int height;
    };
    // The sizes are written out here rather than taken from the drawing code, so a change to the
    // layout has to be made in this list as well.
    for (Case const& c :
         {Case{"popup_report_panel.png", 280, 260}, Case{"popup_report_text.png", 250, 110}}) {
        SCOPED_TRACE(c.name);
        Picture const picture = testsupport::pictureOf(platform::decodeImageFile(out.file(c.name)));
        // A wrong size ends the test before the area below, which is worked out from the expected
        // size, is read from the picture.
        ASSERT_EQ(picture.width(), c.width);
        ASSERT_EQ(picture.height(), c.height);
        // Both pictures get an inset of 10, since 260 / 4 = 65 and 110 / 4 = 27 are over the cap.
        // That leaves 260 by 240 of the panel and 230 by 90 of the text box; the quarter only
        // counts for heights below 40.
        int const inset = std::min(c.height / 4, 10);
        for (Colour face :
             extremesOf(picture, inset, inset, c.width - 2 * inset, c.height - 2 * inset))
            EXPECT_GE(contrastRatio(TEXT, face), MIN_CONTRAST) << std::hex << hexOf(face);
    }
}

}  // namespace

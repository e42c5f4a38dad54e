/*
 * Draws and checks one page at a time in the same window: place the rows, let the screen settle,
 * save the picture, check the content, take the rows out.
 */
#include "support/RowGallery.h"

#include "support/BuildPaths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace testsupport {

void drawRowPages(UiScreen& screen, RowPages const& pages, std::string const& prefix) {
    std::filesystem::path const folder =
        std::filesystem::path(demoBundleFolder()).parent_path() / "social_screenshots";
    std::filesystem::create_directories(folder);
    for (size_t page = 0; page < pages.size(); ++page) {
        float y = 0;
        for (std::shared_ptr<platform::ui::View> const& row : pages[page]) {
            platform::ui::Rect const frame = row->frame();
            // Rows keep their own size and stack without gaps: heights 60 and 80 put them at y 0
            // and 60.
            row->setFrame({40, y, frame.width, frame.height});
            y += frame.height;
            screen.window->addSubview(row);
        }
        screen.driver->settle();
        std::string const file = prefix + std::to_string(page + 1) + ".png";
        EXPECT_TRUE(screen.driver->writePng((folder / file).string()));
        EXPECT_EQ(screen.driver->contentProblems(), std::vector<std::string>{}) << file;
        // The checks above do not stop the test when they fail, so this clearing still runs and
        // the next page starts without these rows.
        for (std::shared_ptr<platform::ui::View> const& row : pages[page])
            row->removeFromSuperview();
    }
}

}  // namespace testsupport

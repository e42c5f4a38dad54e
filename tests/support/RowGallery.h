// The rows' galleries: each page of rows stacked down the window from its top, 40 points in,
// drawn into the build tree's "social_screenshots" folder as <prefix><page number>.png, and
// checked to show real content (every shown label with text, every shown picture loaded).
#pragma once

#include "platform/ui/View.h"
#include "support/UiScreen.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

using RowPages = std::vector<std::vector<std::shared_ptr<platform::ui::View>>>;

// The rows leave the window again after their page is drawn.
void drawRowPages(UiScreen& screen, RowPages const& pages, std::string const& prefix);

}  // namespace testsupport

// Whether the texts a view tree shows fit the boxes they are drawn in, as the screens' layouts
// promise: labels at their smallest allowed size or in their lines, button titles, and text
// fields' placeholders.
#pragma once

#include "platform/ui/View.h"

#include <string>
#include <vector>

namespace testsupport {

// Every label and button title under the view that does not fit its box: one line at its
// smallest allowed size, or the lines of its width within its height.
void collectMisfits(platform::ui::View const& view, std::vector<std::string>& misfits);

}  // namespace testsupport

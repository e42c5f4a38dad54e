// The social screens' texts: one property list per language at the bundle's top ("English
// Text.plist" and its seven siblings), from content/demo/social_texts/<code>.json. English
// holds every text; another language's file takes its own wording where it has one and the
// English wording for the rest, so no language shows an empty label where English has text.
#pragma once

#include "content/BundleBuilder.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace content::demo::social {

using TextList = std::vector<std::pair<std::string, std::string>>;

// The English texts overlaid with the translation, in the English order. Nothing, with the
// reason in `bad`, when either is not an object of non-empty texts or the translation has a key
// English lacks.
std::optional<TextList> mergedTexts(nlohmann::ordered_json const& english,
                                    nlohmann::ordered_json const& translation, std::string& bad);

void writeSocialTexts(BundleBuilder& bundle);

}  // namespace content::demo::social

// JSON text to and from platform::Value, on nlohmann-json: the SDK's request bodies and the
// backend's replies.
// Limits: text above the size limit or nested deeper than the depth limit reads as no JSON;
// texts must be strict UTF-8; an object's repeated key keeps its last value in the first
// key's place; integers beyond 64 bits read as reals. Writing refuses data, dates and
// non-finite reals (JSON has none), replaces ill-formed UTF-8 in texts by U+FFFD and keeps
// dictionary order.
#pragma once

#include "platform/foundation/Value.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct JsonLimits {
    size_t maxBytes = size_t{8} << 20;
    int maxDepth = 64;
};

// Nothing when the text is not one whole JSON value within the limits.
std::optional<Value> parseJson(std::string_view text, JsonLimits const& limits = {});

// Compact JSON text; nothing when the value holds something JSON cannot carry or nests
// deeper than the depth limit.
std::optional<std::string> writeJson(Value const& value, JsonLimits const& limits = {});

}  // namespace platform

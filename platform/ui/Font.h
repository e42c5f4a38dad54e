// Stands in for the device's fonts as the screens name them (Arial, Helvetica,
// Helvetica-Bold, the system face and its bold) and its two ways of measuring text: within a
// box with a line-break mode, and on one line that may shrink the font down to a minimum size.
// Limits: character wrapping breaks at spaces as word wrapping does; the truncation modes all
// cut at the tail when drawn.
#pragma once

#include "platform/graphics/TextFont.h"
#include "platform/ui/Geometry.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform::ui {

enum class LineBreakMode {
    WordWrap,
    CharacterWrap,
    Clip,
    HeadTruncation,
    TailTruncation,
    MiddleTruncation,
};

struct Font {
    // A platform font name (PlatformFonts.h), or one of the two system names below.
    std::string name = SYSTEM;
    float size = 17;

    static constexpr char SYSTEM[] = ".System";
    static constexpr char BOLD_SYSTEM[] = ".System-Bold";

    bool operator==(Font const&) const = default;
    static Font system(float size) { return {SYSTEM, size}; }
    static Font boldSystem(float size) { return {BOLD_SYSTEM, size}; }
    static Font named(std::string name, float size) { return {std::move(name), size}; }
    Font withSize(float other) const { return {name, other}; }
};

// The face of the font at its size, kept for the process; null for a name the platform does
// not know or a size no face takes.
std::shared_ptr<TextFont> textFontOf(Font const& font);
// The face text of the font is drawn in: a name the platform lacks draws in the system face
// of the size, as the device's labels and buttons fall back.
std::shared_ptr<TextFont> drawnFaceOf(Font const& font);
// The height of one line of the font in whole points; 0 without a face.
float lineHeightOf(Font const& font);

// The size text takes broken into lines no wider than the box, as many whole lines as the box
// is high (at least one), each side rounded up to whole points; zero without a face.
Size measureText(std::string_view utf8, Font const& font, Size box, LineBreakMode mode);

// Text on one line of the width: the font shrinks in half-point steps, down to the minimum
// size (none when it is 0 or less), until the text fits; the size it took and the size it was
// measured at.
struct OneLineMeasure {
    Size size;
    float fontSize = 0;
};
OneLineMeasure measureOneLine(std::string_view utf8, Font const& font, float minimumSize,
                              float width, LineBreakMode mode);

}  // namespace platform::ui

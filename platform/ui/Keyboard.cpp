/*
 * Places the keyboard at the bottom of the screen, packs that frame into a notification's user
 * info and reads it back. Writer and reader must agree on an array of four reals in the order x,
 * y, width, height.
 */
#include "platform/ui/Keyboard.h"

namespace platform::ui {

Rect keyboardFrame() {
    return {0, SCREEN_HEIGHT - KEYBOARD_HEIGHT, SCREEN_WIDTH, KEYBOARD_HEIGHT};
}

Value keyboardUserInfo() {
    Rect const frame = keyboardFrame();
    Value info = Value::dictionary();
    info.set(KEYBOARD_FRAME_END_KEY,
             Value(Value::Array{Value(double{frame.x}), Value(double{frame.y}),
                                Value(double{frame.width}), Value(double{frame.height})}));
    return info;
}

std::optional<Rect> keyboardFrameOf(Value const& userInfo) {
    Value const* const frame = userInfo.find(KEYBOARD_FRAME_END_KEY);
    Value::Array const* const parts = frame ? frame->asArray() : nullptr;
    if (!parts || parts->size() != 4)
        return std::nullopt;
    float numbers[4];
    for (size_t i = 0; i < 4; ++i) {
        // One part that yields no real rejects the whole frame, so a caller gets four numbers or
        // nothing.
        double const* const real = (*parts)[i].asReal();
        if (!real)
            return std::nullopt;
        numbers[i] = static_cast<float>(*real);
    }
    return Rect{numbers[0], numbers[1], numbers[2], numbers[3]};
}

}  // namespace platform::ui

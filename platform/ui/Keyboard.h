// The on-screen keyboard as the screens see it: nothing is drawn (the desktop's keys type),
// but while a field edits the window posts the device's keyboard notifications with a
// 352-point frame at the bottom of the screen, so forms shift as they do on the device.
#pragma once

#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"

#include <optional>

namespace platform::ui {

inline constexpr char KEYBOARD_WILL_SHOW[] = "UIKeyboardWillShowNotification";
inline constexpr char KEYBOARD_WILL_HIDE[] = "UIKeyboardWillHideNotification";
inline constexpr char KEYBOARD_DID_HIDE[] = "UIKeyboardDidHideNotification";
// The user-info key of the keyboard's frame in screen points: x, y, width and height.
inline constexpr char KEYBOARD_FRAME_END_KEY[] = "UIKeyboardFrameEndUserInfoKey";
inline constexpr float KEYBOARD_HEIGHT = 352;

Rect keyboardFrame();
Value keyboardUserInfo();
// The frame a keyboard notification carries; nothing when it carries none.
std::optional<Rect> keyboardFrameOf(Value const& userInfo);

}  // namespace platform::ui

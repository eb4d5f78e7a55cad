#pragma once

#include <Qt>
#include <cstdint>
#include <optional>

#include "ui/Control.h"

namespace lumbrel::qt {

// The virtual-key code of a Qt key: letters and digits as their upper-case ASCII codes, F1-F24
// as 112-135, the editing and cursor keys, the keypad and the punctuation keys of a US layout
// as the desktop names them. A key without a code of its own gets VK_OEM_8 (223), so that
// every key a person presses still reaches the key events; 0 for no key.
std::uint16_t VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);
// Modifier keys and mouse buttons held, as TShiftState bits.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = {});
// The model's name for a mouse button; nothing for buttons it does not know.
std::optional<TMouseButton> MouseButtonOf(Qt::MouseButton button);

}  // namespace lumbrel::qt

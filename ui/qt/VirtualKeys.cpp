/*
 * Translates Qt key codes, modifiers and mouse buttons into the model's own values. VirtualKeyOf
 * tries the narrowest rule first: keypad codes, then letters and digits, then function keys, then
 * the NamedKeys table, and last the fallback kOem8. The functions keep no state apart from that
 * table, which is built at its first use.
 */
#include "ui/qt/VirtualKeys.h"

#include <unordered_map>

namespace lumbrel::qt {
namespace {

constexpr std::uint16_t kOem8 = 223;

// The punctuation rows map the character Qt reports back to the key that types it, so '?' and '/'
// both give 191. Qt reports Shift+Tab as Key_Backtab, hence the second 9.
const std::unordered_map<int, std::uint16_t>& NamedKeys() {
  static const std::unordered_map<int, std::uint16_t> keys = {
      {Qt::Key_Backspace, 8},
      {Qt::Key_Tab, 9},
      {Qt::Key_Backtab, 9},
      {Qt::Key_Clear, 12},
      {Qt::Key_Return, 13},
      {Qt::Key_Enter, 13},
      {Qt::Key_Shift, 16},
      {Qt::Key_Control, 17},
      {Qt::Key_Alt, 18},
      {Qt::Key_AltGr, 18},
      {Qt::Key_Pause, 19},
      {Qt::Key_CapsLock, 20},
      {Qt::Key_Escape, 27},
      {Qt::Key_Space, 32},
      {Qt::Key_PageUp, 33},
      {Qt::Key_PageDown, 34},
      {Qt::Key_End, 35},
      {Qt::Key_Home, 36},
      {Qt::Key_Left, 37},
      {Qt::Key_Up, 38},
      {Qt::Key_Right, 39},
      {Qt::Key_Down, 40},
      {Qt::Key_Print, 44},
      {Qt::Key_Insert, 45},
      {Qt::Key_Delete, 46},
      {Qt::Key_Help, 47},
      {Qt::Key_Meta, 91},
      {Qt::Key_Menu, 93},
      {Qt::Key_NumLock, 144},
      {Qt::Key_ScrollLock, 145},
      // Punctuation, shifted or not, as on a US keyboard.
      {Qt::Key_Semicolon, 186},
      {Qt::Key_Colon, 186},
      {Qt::Key_Equal, 187},
      {Qt::Key_Plus, 187},
      {Qt::Key_Comma, 188},
      {Qt::Key_Less, 188},
      {Qt::Key_Minus, 189},
      {Qt::Key_Underscore, 189},
      {Qt::Key_Period, 190},
      {Qt::Key_Greater, 190},
      {Qt::Key_Slash, 191},
      {Qt::Key_Question, 191},
      {Qt::Key_QuoteLeft, 192},
      {Qt::Key_AsciiTilde, 192},
      {Qt::Key_BracketLeft, 219},
      {Qt::Key_BraceLeft, 219},
      {Qt::Key_Backslash, 220},
      {Qt::Key_Bar, 220},
      {Qt::Key_BracketRight, 221},
      {Qt::Key_BraceRight, 221},
      {Qt::Key_Apostrophe, 222},
      {Qt::Key_QuoteDbl, 222},
      // Shifted digits.
      {Qt::Key_Exclam, '1'},
      {Qt::Key_At, '2'},
      {Qt::Key_NumberSign, '3'},
      {Qt::Key_Dollar, '4'},
      {Qt::Key_Percent, '5'},
      {Qt::Key_AsciiCircum, '6'},
      {Qt::Key_Ampersand, '7'},
      {Qt::Key_Asterisk, '8'},
      {Qt::Key_ParenLeft, '9'},
      {Qt::Key_ParenRight, '0'},
  };
  return keys;
}

// The keypad's own codes.
std::uint16_t KeypadKeyOf(int qtKey) {
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
    return static_cast<std::uint16_t>(96 + (qtKey - Qt::Key_0));
  }
  switch (qtKey) {
    case Qt::Key_Asterisk:
      return 106;
    case Qt::Key_Plus:
      return 107;
    case Qt::Key_Minus:
      return 109;
    case Qt::Key_Period:
    case Qt::Key_Comma:
      return 110;
    case Qt::Key_Slash:
      return 111;
    default:
      // Zero sends the caller on to the general rules, so the keypad's Enter still becomes 13 and
      // its arrows 37 to 40.
      return 0;
  }
}

}  // namespace

std::uint16_t VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers) {
  if (qtKey == 0) {
    return 0;
  }
  // Has to come before the other rules, which know nothing of the keypad: '5' there is 101 rather
  // than 53, and '*' is 106 rather than the 56 of the '8' key.
  if (modifiers.testFlag(Qt::KeypadModifier)) {
    if (std::uint16_t code = KeypadKeyOf(qtKey)) {
      return code;
    }
  }
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) {
    return static_cast<std::uint16_t>(qtKey);  // Qt's codes for these are their ASCII codes
  }
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
    // F5 gives 112 + 4 = 116; this relies on Qt numbering F1 to F24 without gaps.
    return static_cast<std::uint16_t>(112 + (qtKey - Qt::Key_F1));
  }
  auto found = NamedKeys().find(qtKey);
  return found != NamedKeys().end() ? found->second : kOem8;
}

// Two sources share one bit set; a middle button or a Meta key held leaves no trace in it.
TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  TShiftState shift = 0;
  if (modifiers.testFlag(Qt::ShiftModifier)) {
    shift |= ssShift;
  }
  if (modifiers.testFlag(Qt::AltModifier)) {
    shift |= ssAlt;
  }
  if (modifiers.testFlag(Qt::ControlModifier)) {
    shift |= ssCtrl;
  }
  if (buttons.testFlag(Qt::LeftButton)) {
    shift |= ssLeft;
  }
  if (buttons.testFlag(Qt::RightButton)) {
    shift |= ssRight;
  }
  return shift;
}

std::optional<TMouseButton> MouseButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return TMouseButton::mbLeft;
    case Qt::RightButton:
      return TMouseButton::mbRight;
    case Qt::MiddleButton:
      return TMouseButton::mbMiddle;
    // Extra buttons such as back and forward come out empty, so a caller has to test the result
    // before use.
    default:
      return std::nullopt;
  }
}

}  // namespace lumbrel::qt

#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/Control.h"

namespace lumbrel {

// A key and the modifier keys (Shift, Ctrl, Alt) held with it, exactly.
struct TShortCut {
  std::uint16_t Key = 0;
  TShiftState Shift = 0;
};

// How the key is written in tooltips and help: "Ctrl+N", "Alt+O", "Escape", "F1".
std::string ShortCutText(TShortCut shortCut);

// A form's keyboard shortcuts. The form hands every key going down to KeyDown and every key
// going up to KeyUp (with its key preview on, before the focused control sees them).
class TShortCutList {
 public:
  // keys run action; their text is shown after the hint of shownOn (when given).
  void Add(std::vector<TShortCut> keys, TControl* shownOn, std::function<void()> action);

  // Runs the action of a matching shortcut and takes the key (sets it to 0).
  void KeyDown(std::uint16_t& key, TShiftState shift);
  // Takes the releases of the key whose press ran an action and of the modifier keys held
  // with it, in any order, so the focused control does not take them for typing.
  void KeyUp(std::uint16_t& key);

 private:
  struct Entry {
    std::vector<TShortCut> keys;
    std::function<void()> action;
  };
  std::vector<Entry> entries_;
  std::vector<std::uint16_t> taken_;
};

}  // namespace lumbrel

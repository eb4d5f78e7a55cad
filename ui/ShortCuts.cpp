/*
 * Matches key presses against a form's registered shortcuts and runs the action of the first match
 * in the order they were added. KeyDown notes the matched key and its held modifiers in taken_,
 * and KeyUp consumes those releases, so both must see the same stream of keys.
 */
#include "ui/ShortCuts.h"

#include <algorithm>
#include <utility>

namespace lumbrel {
namespace {

constexpr TShiftState kModifiers = ssShift | ssAlt | ssCtrl;

std::string KeyName(std::uint16_t key) {
  switch (key) {
    case VK_RETURN:
      return "Return";
    case VK_ESCAPE:
      return "Escape";
    case VK_SPACE:
      return "Space";
    case VK_TAB:
      return "Tab";
    case VK_DELETE:
      return "Delete";
    default:
      break;
  }
  // Function keys have consecutive codes: VK_F1 + 4 gives 'F' and "5", so "F5".
  if (key >= VK_F1 && key < VK_F1 + 24) {
    return 'F' + std::to_string(key - VK_F1 + 1);
  }
  return std::string(1, static_cast<char>(key));
}

}  // namespace

std::string ShortCutText(TShortCut shortCut) {
  std::string text;
  if (shortCut.Shift & ssCtrl) {
    text += "Ctrl+";
  }
  if (shortCut.Shift & ssAlt) {
    text += "Alt+";
  }
  if (shortCut.Shift & ssShift) {
    text += "Shift+";
  }
  return text + KeyName(shortCut.Key);
}

void TShortCutList::Add(std::vector<TShortCut> keys, TControl* shownOn,
                        std::function<void()> action) {
  if (shownOn != nullptr) {
    std::string text;
    for (const TShortCut& key : keys) {
      text += (text.empty() ? "" : ", ") + ShortCutText(key);
    }
    shownOn->SetShortCutText(text);
  }
  entries_.push_back({std::move(keys), std::move(action)});
}

void TShortCutList::KeyDown(std::uint16_t& key, TShiftState shift) {
  for (const Entry& entry : entries_) {
    for (const TShortCut& shortCut : entry.keys) {
      // Masking with kModifiers drops other state bits, while Shift, Alt and Ctrl must agree
      // exactly: Ctrl+Shift+N does not run a Ctrl+N entry.
      if (shortCut.Key == key && shortCut.Shift == (shift & kModifiers)) {
        taken_ = {key};
        for (auto [modifier, code] : {std::pair{ssShift, VK_SHIFT}, std::pair{ssCtrl, VK_CONTROL},
                                      std::pair{ssAlt, VK_MENU}}) {
          if (shift & modifier) {
            taken_.push_back(code);
          }
        }
        // Cleared before the action runs, so the key stays taken even if the action throws.
        key = 0;
        entry.action();
        return;
      }
    }
  }
}

void TShortCutList::KeyUp(std::uint16_t& key) {
  if (auto found = std::find(taken_.begin(), taken_.end(), key);
      key != 0 && found != taken_.end()) {
    taken_.erase(found);
    key = 0;
  }
}

}  // namespace lumbrel

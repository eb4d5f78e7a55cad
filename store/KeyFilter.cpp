/*
 * Strips the markers from the ends of the pattern and searches for what remains from the back of
 * the key, so the last occurrence alone decides.
 */
#include "store/KeyFilter.h"

namespace lumbrel {
namespace {

constexpr char kStartMarker = '<';
constexpr char kEndMarker = '>';

}  // namespace

bool KeyMatches(std::string_view key, std::string_view pattern) {
  std::string_view text = pattern;
  const bool startFree = text.find(kStartMarker) != std::string_view::npos;
  if (!text.empty() && text.front() == kStartMarker) {
    text.remove_prefix(1);
  }
  const std::size_t end = text.find(kEndMarker);
  const bool endFree = end != std::string_view::npos;
  if (endFree && end == text.size() - 1) {
    text.remove_suffix(1);
  }
  if (text.empty()) {
    return true;
  }
  const std::size_t place = key.rfind(text);
  if (place == std::string_view::npos) {
    return false;
  }
  if (!startFree && place != 0) {
    return false;
  }
  // The text was found, so the subtraction cannot wrap. "<son" on "Johnson" is found at 4, and 7 -
  // 3 is 4.
  return endFree || place == key.size() - text.size();
}

}  // namespace lumbrel

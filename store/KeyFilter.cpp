#include "store/KeyFilter.h"

namespace lumbrel {
namespace {

constexpr char kStartMarker = '<';
constexpr char kEndMarker = '>';

}  // namespace

bool KeyMatches(const std::string& key, const std::string& pattern) {
  std::string text = pattern;
  const bool startFree = text.find(kStartMarker) != std::string::npos;
  if (!text.empty() && text.front() == kStartMarker) {
    text.erase(0, 1);
  }
  const std::size_t end = text.find(kEndMarker);
  const bool endFree = end != std::string::npos;
  if (endFree && end == text.size() - 1) {
    text.pop_back();
  }
  if (text.empty()) {
    return true;
  }
  const std::size_t place = key.rfind(text);
  if (place == std::string::npos) {
    return false;
  }
  if (!startFree && place != 0) {
    return false;
  }
  return endFree || place == key.size() - text.size();
}

}  // namespace lumbrel

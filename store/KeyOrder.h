#pragma once

#include <atomic>
#include <cstddef>

#include "platform/Collation.h"
#include "platform/Parallel.h"

namespace lumbrel {

// Pairs of keys below this are not worth a thread of their own.
inline constexpr std::size_t kLeastKeyPairsPerPart = 8192;

// Whether the count keys keyAt(0) to keyAt(count - 1), stored in codePage, stand greatest first:
// each greater than or equal to the next by CompareKeys. A long list is checked in parts on
// several threads at once, so keyAt must be safe to call from any thread.
template <class KeyAt>
bool KeysDescend(std::size_t count, KeyAt keyAt, int codePage) {
  const std::size_t pairs = count > 0 ? count - 1 : 0;
  const unsigned parts = PartsFor(pairs, kLeastKeyPairsPerPart);
  if (parts > 1) {
    PrepareKeyComparison();
  }
  std::atomic<bool> ascending{false};
  RunInParts(parts, [&](unsigned part) {
    const auto [first, last] = PartRange(pairs, part, parts);
    for (std::size_t i = first; i < last && !ascending.load(std::memory_order_relaxed); ++i) {
      if (CompareKeys(keyAt(i), keyAt(i + 1), codePage) < 0) {
        ascending.store(true, std::memory_order_relaxed);
      }
    }
  });
  return !ascending.load();
}

}  // namespace lumbrel

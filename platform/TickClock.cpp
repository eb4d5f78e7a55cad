/*
 * Gives a millisecond count from a replaceable source, held in one static function object that
 * ScopedTickSource swaps and later restores.
 */
#include "platform/TickClock.h"

#include <chrono>

namespace lumbrel {
namespace {

std::int32_t SteadyMilliseconds() {
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
  // Keeps the low 32 bits, so the count wraps: 2147483647 is followed by -2147483648, and the
  // whole cycle takes about 49.7 days.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
}

std::function<std::int32_t()>& Source() {
  static std::function<std::int32_t()> source = SteadyMilliseconds;
  return source;
}

}  // namespace

std::int32_t TickCount() {
  return Source()();
}

ScopedTickSource::ScopedTickSource(std::function<std::int32_t()> source)
    : previous_(std::move(Source())) {
  Source() = std::move(source);
}

ScopedTickSource::~ScopedTickSource() {
  Source() = std::move(previous_);
}

}  // namespace lumbrel

#pragma once

#include <cstdint>
#include <functional>

namespace lumbrel {

// Milliseconds since an arbitrary start, from a monotonic clock, as a signed 32-bit count.
std::int32_t TickCount();

// Replaces the clock (tests give it a counter of their own) until the guard goes.
class ScopedTickSource {
 public:
  explicit ScopedTickSource(std::function<std::int32_t()> source);
  ~ScopedTickSource();
  ScopedTickSource(const ScopedTickSource&) = delete;
  ScopedTickSource& operator=(const ScopedTickSource&) = delete;

 private:
  std::function<std::int32_t()> previous_;
};

}  // namespace lumbrel

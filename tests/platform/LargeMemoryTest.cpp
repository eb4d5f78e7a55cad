// Memory asked for in huge pages.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/LargeMemory.h"

#if defined(__SANITIZE_ADDRESS__)
#define LUMBREL_SANITIZER_MALLOC 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMBREL_SANITIZER_MALLOC 1
#endif
#endif

namespace lumbrel {
namespace {

// Whether the mapping that holds address is advised for huge pages ("hg" in its flags).
bool InAdvisedMapping(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream maps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(maps, line)) {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> start >> dash >> end && dash == '-') {
      inside = start <= at && at < end;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return (line + " ").find(" hg ") != std::string::npos;
    }
  }
  return false;
}

TEST(LargeMemory, BlocksTheLibrariesTakeFromMallocLieInMemoryAdvisedForHugePages) {
#if defined(LUMBREL_SANITIZER_MALLOC)
  GTEST_SKIP() << "the sanitizer's malloc is not the C library's";
#endif
  if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage/enabled")) {
    GTEST_SKIP() << "this system has no huge pages for programs";
  }
  // As large as a list view's layout of a million rows.
  constexpr std::size_t kBlock = std::size_t{4} << 20;
  void* volatile before = std::malloc(kBlock);
  EXPECT_FALSE(InAdvisedMapping(before)) << "a block in a mapping of its own, in small pages";
  std::free(before);

  PreferHugePagesInTheHeap();
  void* volatile after = std::malloc(kBlock);
  EXPECT_TRUE(InAdvisedMapping(after));
  std::free(after);
}

}  // namespace
}  // namespace lumbrel

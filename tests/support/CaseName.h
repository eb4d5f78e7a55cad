#pragma once

#include <string>
#include <string_view>

namespace lumbrel {

// A table case's name as a test name: its `what` text with letters and digits kept and every
// other character made '_' ("no title" becomes "no_title").
std::string CaseName(std::string_view what);

// Names the cases of a parameterised suite after their `what` texts:
//   INSTANTIATE_TEST_SUITE_P(Table, Suite, testing::Values(…), TableCaseName());
// Each case struct also has a PrintTo that prints its `what`, so a failure names the case.
struct TableCaseName {
  template <class Info>
  std::string operator()(const Info& info) const {
    return CaseName(info.param.what);
  }
};

}  // namespace lumbrel

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumbrel {

// What a look at a store file's bytes found.
struct TCheckReport {
  std::vector<std::string> Problems;  // one line each, UTF-8
  // Whether the index section could be found; the counts below are meaningful only then.
  bool Counted = false;
  int Items = 0;
  long long DataBytes = 0;  // the length of the data section
  long long DeadBytes = 0;  // bytes of the data section that no index entry points at
  int CodePage = 0;         // how the book keeps its text (see TItemStore::CodePage)
};

// Checks the layout of a store file held whole in file: both magics and lengths, nothing after
// the index section, every index entry whole inside the section, the entry count, keys of 1 to
// 255 bytes, descending key order under the key comparison with no two keys equal, and
// every block inside the data section. Looks at nothing but file.
TCheckReport CheckStoreFile(std::string_view file);

}  // namespace lumbrel

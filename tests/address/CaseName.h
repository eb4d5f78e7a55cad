#pragma once

#include <cctype>
#include <string>

namespace lumbrel {

// Names a case of a table test after its `what` text, letters and digits kept, the rest '_'.
struct TableCaseName {
  template <class Info>
  std::string operator()(const Info& info) const {
    std::string name = info.param.what;
    for (char& c : name) {
      if (!std::isalnum(static_cast<unsigned char>(c))) {
        c = '_';
      }
    }
    return name;
  }
};

}  // namespace lumbrel

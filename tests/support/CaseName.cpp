/*
 * Turns a table case's text into a name GoogleTest accepts, byte for byte, keeping its length.
 */
#include "tests/support/CaseName.h"

#include <cctype>

namespace lumbrel {

std::string CaseName(std::string_view what) {
  std::string name(what);
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) {
      c = '_';
    }
  }
  return name;
}

}  // namespace lumbrel

#include <iostream>

#include "Book.h"
#include "Commands.h"
#include "TerminalText.h"

namespace lumbrel {

int RunList(const TArguments& arguments) {
  const std::string filter = FromTerminal(arguments.Value("filter"), "The filter");
  TBook book(BookFileName(arguments.Operands[0]), TBookAccess::kRead);
  // A book can hold a million names: they go out in large writes.
  std::string out;
  for (const std::string& key : book.Keys(filter)) {
    out += ToTerminal(key);
    out += '\n';
  }
  std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
  return 0;
}

}  // namespace lumbrel

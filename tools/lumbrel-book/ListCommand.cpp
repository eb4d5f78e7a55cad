#include <iostream>

#include "Book.h"
#include "Commands.h"
#include "TerminalText.h"

namespace lumbrel {

int RunList(const TArguments& arguments) {
  const std::string filter = ToStored(arguments.Value("filter"), "The filter");
  TBook book(BookFileName(arguments.Operands[0]), TBookAccess::kRead);
  for (const std::string& key : book.Keys(filter)) {
    std::cout << ToTerminal(key) << '\n';
  }
  return 0;
}

}  // namespace lumbrel

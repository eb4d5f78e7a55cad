#include "Book.h"
#include "Commands.h"
#include "TerminalText.h"

namespace lumbrel {

int RunList(const TArguments& arguments) {
  const std::string filter = FromTerminal(arguments.Value("filter"), "The filter");
  TBook book(BookFileName(arguments.Operands[0]), TBookAccess::kRead);
  TTerminalLines lines;
  book.ForEachKey(filter, [&](std::string_view key) { lines.Add(key); });
  lines.Flush();
  return 0;
}

}  // namespace lumbrel

/*
 * Deletes one person: Select comes first because Delete takes no name, and Commit follows to
 * finish the change.
 */
#include "Book.h"
#include "Commands.h"
#include "TerminalText.h"

namespace lumbrel {

int RunDelete(const TArguments& arguments) {
  const std::string name = FromTerminal(arguments.Operands[1], "The name");
  TBook book(BookFileName(arguments.Operands[0]), TBookAccess::kChange);
  book.Select(name);
  book.Delete();
  book.Commit();
  return 0;
}

}  // namespace lumbrel

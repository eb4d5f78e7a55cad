/*
 * Opens the book for changes and commits it without making any.
 */
#include "Book.h"
#include "Commands.h"

namespace lumbrel {

int RunPack(const TArguments& arguments) {
  TBook book(BookFileName(arguments.Operands[0]), TBookAccess::kChange);
  book.Commit();
  return 0;
}

}  // namespace lumbrel

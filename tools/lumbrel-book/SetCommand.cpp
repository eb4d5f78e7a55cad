/*
 * Changes the given fields of one person. The options become checked values before the book is
 * opened, so a bad one leaves it untouched.
 */
#include "Book.h"
#include "Commands.h"
#include "FieldValues.h"
#include "TerminalText.h"
#include "ToolErrors.h"

namespace lumbrel {

int RunSet(const TArguments& arguments) {
  if (arguments.Values.empty()) {
    throw EUsageError("no field to set", "set");
  }
  const std::string name = FromTerminal(arguments.Operands[1], "The name");
  const TFieldValues values = StoredFieldValues(arguments.Values);
  TBook book(BookFileName(arguments.Operands[0]), TBookAccess::kChange);
  book.Select(name);
  TAddressRecord record = book.Record();
  ApplyFieldValues(values, record);
  // The whole record goes back, so fields without an option keep the text they had.
  book.Change(record);
  book.Commit();
  return 0;
}

}  // namespace lumbrel

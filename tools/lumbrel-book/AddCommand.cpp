/*
 * Adds one person to the book named by the first operand, creating a missing book; an empty name
 * is refused before the book is opened.
 */
#include "Book.h"
#include "Commands.h"
#include "FieldValues.h"
#include "ToolErrors.h"

namespace lumbrel {

int RunAdd(const TArguments& arguments) {
  TAddressRecord record;
  record.Name = StoredFieldValue(kAddressFields[0], arguments.Operands[1]);
  if (record.Name.empty()) {
    throw EBookError("No address to add");
  }
  ApplyFieldValues(StoredFieldValues(arguments.Values), record);
  TBook book(BookFileName(arguments.Operands[0]), TBookAccess::kCreate);
  book.Add(record);
  book.Commit();
  return 0;
}

}  // namespace lumbrel

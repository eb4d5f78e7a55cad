/*
 * Prints one person as labelled lines or, with the json flag, as a JSON object; Select has to come
 * before Record, which takes no name.
 */
#include "Book.h"
#include "Commands.h"
#include "RecordOutput.h"
#include "TerminalText.h"
#include "ToolOutput.h"

namespace lumbrel {

int RunShow(const TArguments& arguments) {
  const std::string name = FromTerminal(arguments.Operands[1], "The name");
  TBook book(BookFileName(arguments.Operands[0]), TBookAccess::kRead);
  book.Select(name);
  const TAddressRecord record = book.Record();
  Print(arguments.Flags.contains("json") ? RecordAsJson(record) : RecordAsText(record));
  return 0;
}

}  // namespace lumbrel

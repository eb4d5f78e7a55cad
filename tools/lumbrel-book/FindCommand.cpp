/*
 * Prints the people who match the words after the book operand, one key a line or, with the json
 * flag, an array of whole records.
 */
#include "Book.h"
#include "BookPeople.h"
#include "Commands.h"
#include "RecordOutput.h"
#include "TerminalText.h"
#include "ToolOutput.h"
#include "address/PeopleFinder.h"

namespace lumbrel {

int RunFind(const TArguments& arguments) {
  std::string words;
  for (std::size_t i = 1; i < arguments.Operands.size(); ++i) {
    // The blank keeps the words apart: "ann" and "lee" become "ann lee ".
    words += arguments.Operands[i] + " ";
  }
  const TFindQuery query(words);
  const bool json = arguments.Flags.contains("json");
  TBook book(BookFileName(arguments.Operands[0]), TBookAccess::kRead);
  std::string out = json ? "[" : "";
  bool first = true;
  for (int position : FindPeople(book, query)) {
    if (json) {
      std::string object = RecordAsJson(book.RecordAt(position));
      object.pop_back();  // its line break
      out += (first ? "\n" : ",\n") + object;
    } else {
      AppendTerminal(out, book.KeyAt(position));
      out += '\n';
    }
    first = false;
  }
  Print(out);
  // Without a match the array closes at once as "[]"; otherwise the last object first gets back
  // the line break taken from it.
  Print(json ? (first ? "]\n" : "\n]\n") : "");
  return 0;
}

}  // namespace lumbrel

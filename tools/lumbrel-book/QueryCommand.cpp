/*
 * Looks people up by the words after the book operand and prints their e-mail addresses, a count
 * first and then one tab-separated line per address. The lines are gathered before anything is
 * printed, since the count has to come first.
 */
#include <string>

#include "Book.h"
#include "BookPeople.h"
#include "Commands.h"
#include "TerminalText.h"
#include "ToolOutput.h"
#include "address/PeopleFinder.h"

namespace lumbrel {
namespace {

// A field as one column of a query line: a tab would start the next column.
std::string Column(std::string text) {
  for (char& c : text) {
    // ToTerminal lets tabs through, so they have to go here.
    c = c == '\t' ? ' ' : c;
  }
  return ToTerminal(text);
}

}  // namespace

int RunQuery(const TArguments& arguments) {
  std::string words;
  for (std::size_t i = 1; i < arguments.Operands.size(); ++i) {
    words += arguments.Operands[i] + " ";
  }
  const TFindQuery query(words);
  TBook book(BookFileName(arguments.Operands[0]), TBookAccess::kRead);
  std::string lines;
  int addresses = 0;
  for (int position : FindPeople(book, query)) {
    const TAddressRecord person = book.RecordAt(position);
    // A person with both addresses gives two lines, one with neither gives none.
    for (const auto& [address, place] :
         {std::pair{&person.HomeEMail, "Home"}, std::pair{&person.BusinessEMail, "Business"}}) {
      if (!address->empty()) {
        lines += Column(*address) + "\t" + Column(person.Name) + "\t" + place + "\n";
        ++addresses;
      }
    }
  }
  // People may have matched and still have no address; that too ends with status 1.
  if (addresses == 0) {
    Print("No matches\n");
    return 1;
  }
  Print(std::to_string(addresses) + (addresses == 1 ? " address" : " addresses") + " found\n");
  Print(lines);
  return 0;
}

}  // namespace lumbrel

#pragma once

#include <string>
#include <vector>

#include "address/AddressRecord.h"
#include "interchange/ContactFiles.h"

namespace lumbrel {

// What an import does with a person whose name the book already has (in any letter case).
enum class TOnDuplicate {
  kSkip,     // keeps the book's person
  kReplace,  // puts the imported record in its place
  kNumber,   // adds the imported one as "Name (2)", or the first free number
};

// The book that people are imported into; names and records are UTF-8.
class TImportTarget {
 public:
  virtual ~TImportTarget() = default;
  virtual bool Has(const std::string& name) = 0;
  // Adds record, or replaces the person of its name; returns why the book cannot take it, or
  // an empty text when done.
  virtual std::string Store(const TAddressRecord& record, bool replace) = 0;
};

struct TImportSummary {
  int Added = 0;
  int Replaced = 0;
  int Skipped = 0;   // duplicates kept out, people without a name, people the book refused
  int Numbered = 0;  // added under a numbered name (also counted as added)
  std::vector<std::string> Notices;     // one line for each person skipped, saying why
  std::vector<std::string> LongFields;  // "Ann: Notes has 1200 characters (the window shows 1000)"
};

// Notes what file (named source in the notices) holds that the import cannot take: the cards
// or rows without a name.
void CountUnnamed(const TContactFile& file, const std::string& source, TImportSummary& summary);

// Imports people into target in order, each decided against the book as it stands by then.
void ImportPeople(const std::vector<TReadPerson>& people, const std::string& source,
                  TOnDuplicate onDuplicate, TImportTarget& target, TImportSummary& summary);

// The summary for a person to read: a line of counts, then the notices and the long fields.
std::string SummaryText(const TImportSummary& summary);

}  // namespace lumbrel

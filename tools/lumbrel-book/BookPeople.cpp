#include "BookPeople.h"

#include "ToolErrors.h"

namespace lumbrel {

std::vector<TAddressRecord> StoredPeople(TBook& book) {
  std::vector<TAddressRecord> people;
  const int codePage = book.CodePage();
  book.ForEachBlock([&](std::span<const char> block) {
    people.push_back(UnpackRecord(block.data(), static_cast<int>(block.size()), codePage));
  });
  return people;
}

std::vector<int> FindPeople(TBook& book, const TFindQuery& query) {
  TPeopleFinder people;
  const int codePage = book.CodePage();
  book.ForEachBlock([&](std::span<const char> block) { people.Add(block, codePage); });
  return people.Find(query);
}

bool TBookImportTarget::Has(const std::string& name) {
  return book_.Find(name);  // false too for a name the book cannot hold
}

std::string TBookImportTarget::Store(const TAddressRecord& record, bool replace) {
  // A person with a character the book cannot hold is refused; the others go on.
  if (std::string refused = RecordRefusal(record, book_.CodePage(), book_.FileName());
      !refused.empty()) {
    return refused;
  }
  // A failing store is no refusal of this person: it ends the import. The key takes the letter
  // case of the imported name.
  if (replace) {
    book_.Select(record.Name);
    book_.Replace(record);
  } else {
    book_.Add(record);
  }
  return "";
}

}  // namespace lumbrel

#include "BookPeople.h"

#include "TerminalText.h"
#include "ToolErrors.h"
#include "interchange/BookText.h"

namespace lumbrel {

std::vector<TAddressRecord> StoredPeople(TBook& book) {
  std::vector<TAddressRecord> people;
  for (std::string_view key : book.Keys("")) {
    book.Select(std::string(key));
    people.push_back(book.Record());
  }
  return people;
}

TAddressRecord RecordAsUtf8(const TAddressRecord& stored) {
  return StoredRecordAsUtf8(stored);
}

TAddressRecord RecordAsStored(const TAddressRecord& utf8) {
  TAddressRecord stored;
  if (std::string refused = Utf8RecordAsStored(utf8, stored); !refused.empty()) {
    throw EBookError(refused);
  }
  return stored;
}

bool TBookImportTarget::Has(const std::string& name) {
  try {
    return book_.Find(ToStored(name, "The name"));
  } catch (const EBookError&) {
    return false;  // a name the book cannot hold is not in it
  }
}

std::string TBookImportTarget::Store(const TAddressRecord& record, bool replace) {
  TAddressRecord stored;
  try {
    stored = RecordAsStored(record);
  } catch (const EBookError& error) {
    return error.Message();
  }
  // A failing store is no refusal of this person: it ends the import. The replaced person
  // goes and the new one comes, so that the key takes the letter case of the imported name.
  if (replace) {
    book_.Select(stored.Name);
    book_.Delete();
  }
  book_.Add(stored);
  return "";
}

}  // namespace lumbrel

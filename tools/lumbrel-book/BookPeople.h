#pragma once

#include <string>
#include <vector>

#include "Book.h"
#include "interchange/Import.h"

namespace lumbrel {

// Every person of book (opened to read) in key order, as the book stores them.
std::vector<TAddressRecord> StoredPeople(TBook& book);

// A stored record as UTF-8 and back; EBookError when a character has no place in the book.
TAddressRecord RecordAsUtf8(const TAddressRecord& stored);
TAddressRecord RecordAsStored(const TAddressRecord& utf8);

// Imports into an open book; committing it is the caller's.
class TBookImportTarget : public TImportTarget {
 public:
  explicit TBookImportTarget(TBook& book) : book_(book) {}
  bool Has(const std::string& name) override;
  std::string Store(const TAddressRecord& record, bool replace) override;

 private:
  TBook& book_;
};

}  // namespace lumbrel

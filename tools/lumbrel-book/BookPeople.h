#pragma once

#include <string>
#include <vector>

#include "Book.h"
#include "interchange/Import.h"

namespace lumbrel {

// Every person of book (opened to read) in key order.
std::vector<TAddressRecord> StoredPeople(TBook& book);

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

#pragma once

#include <string>
#include <vector>

#include "Book.h"
#include "address/PeopleFinder.h"
#include "interchange/Import.h"

namespace lumbrel {

// Every person of book (opened to read) in key order.
std::vector<TAddressRecord> StoredPeople(TBook& book);
// The positions in key order of the people of book (opened to read) who match query.
std::vector<int> FindPeople(TBook& book, const TFindQuery& query);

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

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "address/AddressRecord.h"

namespace lumbrel {

// What someone typed to find people: its words, each as a collation key at primary strength
// (letter case and accents ignored) and, when it is a number, as its digits.
class TFindQuery {
 public:
  // Words are the runs of letters, digits and marks; everything else parts them. A word of
  // digits and dashes is also a number.
  explicit TFindQuery(std::string_view text);

  // No words: the query matches everybody.
  bool Empty() const { return words_.empty(); }

 private:
  friend class TFindEntry;
  struct TWord {
    std::string key;
    std::string digits;  // empty unless the word is a number
  };
  std::vector<TWord> words_;
};

// The texts a person is found by, prepared once: the keys of the words of the name, the e-mail
// addresses, the company (the first business line) and the notes, and the digits of the
// telephone and fax numbers (blanks, dashes and any other sign dropped).
class TFindEntry {
 public:
  explicit TFindEntry(const TAddressRecord& record);

  // True when every word of query begins a word of the person's texts or, for a number, stands
  // in one of the person's numbers.
  bool Matches(const TFindQuery& query) const;

 private:
  std::string keys_;    // each word's key after a byte holding its length
  std::string digits_;  // the numbers' digits, each number ended by a blank
};

// The people of one book, read once and then found in memory.
class TPeopleFinder {
 public:
  void Clear() { entries_.clear(); }
  // Adds a person; positions count from 0 in the order added.
  void Add(const TAddressRecord& record) { entries_.emplace_back(record); }
  int Count() const { return static_cast<int>(entries_.size()); }

  // The positions of the people who match query, in ascending order.
  std::vector<int> Find(const TFindQuery& query) const;
  // The same among the positions within (a previous result), for a query that narrows it.
  std::vector<int> Find(const TFindQuery& query, const std::vector<int>& within) const;

 private:
  std::vector<TFindEntry> entries_;
};

}  // namespace lumbrel

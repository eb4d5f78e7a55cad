#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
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
  friend class TPeopleFinder;
  struct TWord {
    std::string key;
    std::string digits;  // empty unless the word is a number
  };
  // Whether a person's texts, prepared as TPeopleFinder keeps them, match.
  bool MatchesTexts(std::string_view texts) const;
  std::vector<TWord> words_;
};

// The people of one book, read once and then found in memory. A person matches when every word
// of the query begins a word of their texts or, for a number, stands in one of their numbers.
// The texts are prepared once: the keys of the words of the name, the e-mail addresses, the
// company (the first business line) and the notes, and the digits of the telephone and fax
// numbers (blanks, dashes and any other sign dropped). Each person's are kept, one after the
// other in one buffer, as the count of the bytes of the numbers, then the numbers' digits, each
// number ended by a blank, two to a byte; then each word's key after a byte holding its length.
class TPeopleFinder {
 public:
  // Forgets every person and gives back the memory they took.
  void Clear();
  // Adds a person; positions count from 0 in the order added.
  void Add(const TAddressRecord& record);
  // The same for the person a data block holds, in a book whose text is in codePage; read as
  // UnpackRecord reads it.
  void Add(std::span<const char> block, int codePage);
  // Gives back the room the people's texts grew into and did not fill: for when every person
  // is added.
  void Trim();
  int Count() const { return static_cast<int>(ends_.size()); }
  // The bytes the people's prepared texts take.
  std::size_t Bytes() const { return texts_.Size() + ends_.size() * sizeof(std::uint32_t); }

  // The positions of the people who match query, in ascending order.
  std::vector<int> Find(const TFindQuery& query) const;
  // The same among the positions within (a previous result), for a query that narrows it.
  std::vector<int> Find(const TFindQuery& query, const std::vector<int>& within) const;

 private:
  std::string_view Texts(int position) const;
  // Adds the person whose texts are person.
  void AddTexts(std::string_view person);

  // Bytes appended one after the other. They grow in place where the allocator can (a big
  // buffer is remapped, not copied), so that growing to a million people's texts neither copies
  // them nor touches fresh memory for each doubling.
  class TBytes {
   public:
    void Append(std::string_view bytes);
    void Trim();
    std::string_view View() const { return {data_.get(), size_}; }
    std::size_t Size() const { return size_; }

   private:
    struct TFree {
      void operator()(char* bytes) const;
    };
    std::unique_ptr<char, TFree> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
  };

  TBytes texts_;                     // every person's texts
  std::vector<std::uint32_t> ends_;  // where each person's texts end in texts_
};

}  // namespace lumbrel

#include "address/PeopleFinder.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>

#include "platform/Collation.h"

namespace lumbrel {
namespace {

bool IsWordCharacter(UChar32 c) {
  return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK | U_GC_M_MASK)) != 0;
}

// Calls take(word) for each run of word characters in text.
template <typename Take>
void ForEachWord(std::string_view text, Take&& take) {
  const auto length = static_cast<int32_t>(text.size());
  int32_t start = -1;
  int32_t i = 0;
  while (i < length) {
    const int32_t at = i;
    UChar32 c = 0;
    U8_NEXT(text.data(), i, length, c);
    const bool inWord = c >= 0 && IsWordCharacter(c);
    if (inWord && start < 0) {
      start = at;
    } else if (!inWord && start >= 0) {
      take(text.substr(start, at - start));
      start = -1;
    }
  }
  if (start >= 0) {
    take(text.substr(start));
  }
}

// The decimal digits of text, in ASCII, everything else dropped.
std::string DigitsOf(std::string_view text) {
  std::string digits;
  const auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    UChar32 c = 0;
    U8_NEXT(text.data(), i, length, c);
    if (c >= 0 && u_isdigit(c)) {
      digits.push_back(static_cast<char>('0' + u_charDigitValue(c)));
    }
  }
  return digits;
}

// A typed word of digits and dashes, with a digit at least.
bool IsNumber(std::string_view word) {
  bool digit = false;
  for (char c : word) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c != '-') {
      return false;
    }
  }
  return digit;
}

// Keys stand one after the other, each after a byte holding its length.
constexpr std::size_t kLongestKey = 255;

void AppendKey(std::string& keys, std::string_view word) {
  std::string key = PrimaryKey(word);
  key.resize(std::min(key.size(), kLongestKey));
  keys.push_back(static_cast<char>(key.size()));
  keys += key;
}

}  // namespace

TFindQuery::TFindQuery(std::string_view text) {
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t end = std::min(text.find_first_of(" \t\r\n", position), text.size());
    const std::string_view token = text.substr(position, end - position);
    if (IsNumber(token)) {
      std::string digits = DigitsOf(token);
      words_.push_back({PrimaryKey(digits), std::move(digits)});
    } else {
      ForEachWord(token, [&](std::string_view word) { words_.push_back({PrimaryKey(word), {}}); });
    }
    position = end + 1;
  }
}

TFindEntry::TFindEntry(const TAddressRecord& record) {
  for (const std::string* text : {&record.Name, &record.HomeEMail, &record.BusinessEMail,
                                  &record.BusinessAddress1, &record.Notes}) {
    ForEachWord(*text, [&](std::string_view word) { AppendKey(keys_, word); });
  }
  for (const std::string* number :
       {&record.HomePhone, &record.HomeFax, &record.BusinessPhone, &record.BusinessFax}) {
    if (std::string digits = DigitsOf(*number); !digits.empty()) {
      digits_ += digits + ' ';
    }
  }
}

bool TFindEntry::Matches(const TFindQuery& query) const {
  for (const TFindQuery::TWord& word : query.words_) {
    bool found = !word.digits.empty() && digits_.find(word.digits) != std::string::npos;
    for (std::size_t at = 0; !found && at < keys_.size();) {
      const std::size_t length = static_cast<unsigned char>(keys_[at]);
      found = length >= word.key.size() && keys_.compare(at + 1, word.key.size(), word.key) == 0;
      at += 1 + length;
    }
    if (!found) {
      return false;
    }
  }
  return true;
}

std::vector<int> TPeopleFinder::Find(const TFindQuery& query) const {
  std::vector<int> found;
  for (int i = 0; i < Count(); ++i) {
    if (entries_[static_cast<std::size_t>(i)].Matches(query)) {
      found.push_back(i);
    }
  }
  return found;
}

std::vector<int> TPeopleFinder::Find(const TFindQuery& query,
                                     const std::vector<int>& within) const {
  std::vector<int> found;
  for (int i : within) {
    if (i >= 0 && i < Count() && entries_[static_cast<std::size_t>(i)].Matches(query)) {
      found.push_back(i);
    }
  }
  return found;
}

}  // namespace lumbrel

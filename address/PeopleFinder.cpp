#include "address/PeopleFinder.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "platform/Charsets.h"
#include "platform/CodePage.h"
#include "platform/Collation.h"

namespace lumbrel {
namespace {

bool IsWordCharacter(UChar32 c) {
  if (c < 0x80) {
    return IsAsciiLetterOrDigit(static_cast<unsigned char>(c));
  }
  return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK | U_GC_M_MASK)) != 0;
}

// The character of text at i, which then moves past it; below 0 for a byte that begins no
// well-formed character.
UChar32 NextCharacter(std::string_view text, int32_t& i) {
  UChar32 c = static_cast<unsigned char>(text[static_cast<std::size_t>(i)]);
  if (c < 0x80) {
    ++i;
  } else {
    U8_NEXT(text.data(), i, static_cast<int32_t>(text.size()), c);
  }
  return c;
}

// Calls take(word) for each run of word characters in text.
template <typename Take>
void ForEachWord(std::string_view text, Take&& take) {
  const auto length = static_cast<int32_t>(text.size());
  int32_t start = -1;
  int32_t i = 0;
  while (i < length) {
    // Runs of ASCII letters and digits, most of most texts, pass in a loop of their own.
    const int32_t run = i;
    while (i < length && IsAsciiLetterOrDigit(static_cast<unsigned char>(text[i]))) {
      ++i;
    }
    if (i > run && start < 0) {
      start = run;
    }
    if (i == length) {
      break;
    }
    const int32_t at = i;
    const UChar32 c = NextCharacter(text, i);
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

// Appends the decimal digits of text to digits, in ASCII, everything else dropped; false when
// text has none.
bool AppendDigits(std::string_view text, std::string& digits) {
  // A digit takes one byte, its character one or more: room for every byte is room enough.
  const std::size_t before = digits.size();
  digits.resize(before + text.size());
  char* end = digits.data() + before;
  const auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    const UChar32 c = NextCharacter(text, i);
    if (c >= '0' && c <= '9') {
      *end++ = static_cast<char>(c);
    } else if (c >= 0x80 && u_isdigit(c)) {
      *end++ = static_cast<char>('0' + u_charDigitValue(c));
    }
  }
  digits.resize(static_cast<std::size_t>(end - digits.data()));
  return digits.size() > before;
}

// A count as it stands before the bytes it counts: seven bits to a byte, the lowest first, each
// byte but the last with its high bit set.
std::string CountBytes(std::size_t count) {
  std::string bytes;
  for (; count >= 0x80; count >>= 7) {
    bytes.push_back(static_cast<char>(0x80 | (count & 0x7F)));
  }
  bytes.push_back(static_cast<char>(count));
  return bytes;
}

// The count that stands at at in bytes; at moves past it.
std::size_t TakeCount(std::string_view bytes, std::size_t& at) {
  std::size_t count = 0;
  for (int shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(bytes[at++]);
    count |= static_cast<std::size_t>(byte & 0x7F) << shift;
    if (byte < 0x80) {
      return count;
    }
  }
}

// Numbers are kept two characters to a byte, the first in the high half: a digit as its value,
// the blank that ends a number as 10, and 15 filling the low half of the last byte when the
// characters are odd in number.
constexpr unsigned kBlankHalf = 10;
constexpr unsigned kFillHalf = 15;

// Packs the digits and blanks of texts from from on.
void PackDigits(std::string& texts, std::size_t from) {
  auto half = [](char c) { return c == ' ' ? kBlankHalf : static_cast<unsigned>(c - '0'); };
  std::size_t to = from;
  for (std::size_t i = from; i < texts.size(); i += 2) {
    const unsigned low = i + 1 < texts.size() ? half(texts[i + 1]) : kFillHalf;
    texts[to++] = static_cast<char>(half(texts[i]) << 4 | low);
  }
  texts.resize(to);
}

// The digits and blanks packed, as they were, in buffer.
std::string_view UnpackDigits(std::string_view packed, std::string& buffer) {
  buffer.resize(2 * packed.size());
  char* end = buffer.data();
  for (char byte : packed) {
    const unsigned both = static_cast<unsigned char>(byte);
    for (const unsigned half : {both >> 4u, both & 15u}) {
      *end = half == kBlankHalf ? ' ' : static_cast<char>('0' + half);
      end += half != kFillHalf ? 1 : 0;
    }
  }
  return std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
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

// The room the people's texts take at first: enough for a small book.
constexpr std::size_t kFirstCapacity = 64 * 1024;

// Keys stand one after the other, each after a byte holding its length.
constexpr std::size_t kLongestKey = 255;

void AppendKey(std::string& keys, std::string_view word) {
  const std::size_t at = keys.size();
  keys.push_back('\0');
  AppendPrimaryKey(word, keys);
  keys.resize(std::min(keys.size(), at + 1 + kLongestKey));
  keys[at] = static_cast<char>(keys.size() - at - 1);
}

// Whether key begins one of keys, each after a byte holding its length. Their first bytes are
// compared before the rest: most keys differ there.
bool BeginsAKey(std::string_view keys, std::string_view key) {
  const char* at = keys.data();
  const char* const end = at + keys.size();
  if (key.empty()) {
    return at != end;
  }
  for (; at < end; at += 1 + static_cast<unsigned char>(*at)) {
    if (static_cast<unsigned char>(*at) >= key.size() && at[1] == key[0] &&
        std::memcmp(at + 1, key.data(), key.size()) == 0) {
      return true;
    }
  }
  return false;
}

// The place of member among the record's fields.
int FieldIndex(std::string TAddressRecord::*member) {
  const auto found =
      std::find_if(kAddressFields.begin(), kAddressFields.end(),
                   [&](const TAddressField& field) { return field.Member == member; });
  return static_cast<int>(found - kAddressFields.begin());
}

// The fields of the words a person is found by, and of the numbers.
struct TFoundFields {
  std::array<int, 5> words;
  std::array<int, 4> numbers;
};

const TFoundFields& FoundFields() {
  using R = TAddressRecord;
  static const TFoundFields fields = {
      {FieldIndex(&R::Name), FieldIndex(&R::HomeEMail), FieldIndex(&R::BusinessEMail),
       FieldIndex(&R::BusinessAddress1), FieldIndex(&R::Notes)},
      {FieldIndex(&R::HomePhone), FieldIndex(&R::HomeFax), FieldIndex(&R::BusinessPhone),
       FieldIndex(&R::BusinessFax)}};
  return fields;
}

// Appends a person's texts, as TPeopleFinder keeps them, to texts; textOf(field) gives the UTF-8
// text of a field (by its place), which need live only until the next call.
template <typename TextOf>
void AppendFindTexts(TextOf&& textOf, std::string& texts) {
  const TFoundFields& fields = FoundFields();
  const std::size_t at = texts.size();
  texts.push_back('\0');  // room for the digits' length, enough but for a long one
  for (int field : fields.numbers) {
    if (AppendDigits(textOf(field), texts)) {
      texts.push_back(' ');
    }
  }
  PackDigits(texts, at + 1);
  texts.replace(at, 1, CountBytes(texts.size() - at - 1));
  for (int field : fields.words) {
    ForEachWord(textOf(field), [&](std::string_view word) { AppendKey(texts, word); });
  }
}

void AppendFindTexts(const TAddressRecord& record, std::string& texts) {
  AppendFindTexts(
      [&](int field) -> std::string_view { return record.*kAddressFields[field].Member; }, texts);
}

}  // namespace

TFindQuery::TFindQuery(std::string_view text) {
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t end = std::min(text.find_first_of(" \t\r\n", position), text.size());
    const std::string_view token = text.substr(position, end - position);
    if (IsNumber(token)) {
      std::string digits;
      AppendDigits(token, digits);
      words_.push_back({PrimaryKey(digits), std::move(digits)});
    } else {
      ForEachWord(token, [&](std::string_view word) { words_.push_back({PrimaryKey(word), {}}); });
    }
    position = end + 1;
  }
}

bool TFindQuery::MatchesTexts(std::string_view texts) const {
  std::size_t at = 0;
  const std::size_t length = TakeCount(texts, at);
  const std::string_view packed = texts.substr(at, length);
  const std::string_view keys = texts.substr(at + length);
  // The numbers are unpacked for the first number typed, if any.
  std::string_view digits;
  bool digitsUnpacked = false;
  for (const TWord& word : words_) {
    if (!word.digits.empty() && !digitsUnpacked) {
      thread_local std::string unpacked;
      digits = UnpackDigits(packed, unpacked);
      digitsUnpacked = true;
    }
    const bool found =
        (!word.digits.empty() && digits.find(word.digits) != std::string_view::npos) ||
        BeginsAKey(keys, word.key);
    if (!found) {
      return false;
    }
  }
  return true;
}

void TPeopleFinder::Clear() {
  texts_ = {};
  ends_ = {};
}

void TPeopleFinder::Add(const TAddressRecord& record) {
  thread_local std::string person;
  person.clear();
  AppendFindTexts(record, person);
  AddTexts(person);
}

void TPeopleFinder::Add(std::span<const char> block, int codePage) {
  const std::array<std::string_view, kAddressFieldCount> fields =
      RecordFields(block.data(), static_cast<int>(block.size()));
  // The person's texts, and a field decoded from a code page, are made in buffers that stay.
  thread_local std::string person;
  thread_local std::string decoded;
  person.clear();
  AppendFindTexts([&](int field) { return DecodeText(fields[field], codePage, decoded); }, person);
  AddTexts(person);
}

void TPeopleFinder::AddTexts(std::string_view person) {
  if (texts_.Size() + person.size() > std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("too many people to find among");
  }
  texts_.Append(person);
  ends_.push_back(static_cast<std::uint32_t>(texts_.Size()));
}

void TPeopleFinder::Trim() {
  texts_.Trim();
  ends_.shrink_to_fit();
}

void TPeopleFinder::TBytes::TFree::operator()(char* bytes) const {
  std::free(bytes);
}

void TPeopleFinder::TBytes::Append(std::string_view bytes) {
  if (bytes.size() > capacity_ - size_) {
    const std::size_t capacity = std::max({2 * capacity_, size_ + bytes.size(), kFirstCapacity});
    void* grown = std::realloc(data_.get(), capacity);
    if (grown == nullptr) {
      throw std::bad_alloc();
    }
    (void)data_.release();
    data_.reset(static_cast<char*>(grown));
    capacity_ = capacity;
  }
  std::memcpy(data_.get() + size_, bytes.data(), bytes.size());
  size_ += bytes.size();
}

void TPeopleFinder::TBytes::Trim() {
  // Shrinking gives the pages past the end back without moving the bytes before it.
  if (size_ > 0 && size_ < capacity_) {
    if (void* trimmed = std::realloc(data_.get(), size_)) {
      (void)data_.release();
      data_.reset(static_cast<char*>(trimmed));
      capacity_ = size_;
    }
  }
}

std::string_view TPeopleFinder::Texts(int position) const {
  const auto i = static_cast<std::size_t>(position);
  const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
  return texts_.View().substr(begin, ends_[i] - begin);
}

std::vector<int> TPeopleFinder::Find(const TFindQuery& query) const {
  std::vector<int> found;
  for (int i = 0; i < Count(); ++i) {
    if (query.MatchesTexts(Texts(i))) {
      found.push_back(i);
    }
  }
  return found;
}

std::vector<int> TPeopleFinder::Find(const TFindQuery& query,
                                     const std::vector<int>& within) const {
  std::vector<int> found;
  for (int i : within) {
    if (i >= 0 && i < Count() && query.MatchesTexts(Texts(i))) {
      found.push_back(i);
    }
  }
  return found;
}

}  // namespace lumbrel

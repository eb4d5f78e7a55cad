#include "platform/Collation.h"

#include <unicode/ucol.h>
#include <unicode/uset.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/Charsets.h"
#include "platform/CodePage.h"

namespace lumbrel {
namespace {

struct CollatorCloser {
  void operator()(UCollator* collator) const { ucol_close(collator); }
};

std::string& ChosenLocale() {
  static std::string locale;
  return locale;
}

using TCollator = std::unique_ptr<UCollator, CollatorCloser>;

TCollator& Collator() {
  static TCollator collator;
  return collator;
}

TCollator& PrimaryCollator() {
  static TCollator collator;
  return collator;
}

// "de_DE.UTF-8@euro" → "de_DE"; "C" and "POSIX" → the root collation.
std::string IcuLocaleName(std::string locale) {
  locale = locale.substr(0, locale.find_first_of(".@"));
  if (locale == "C" || locale == "POSIX") {
    return "";
  }
  return locale;
}

std::string LocaleFromEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      return value;
    }
  }
  return "C";
}

// The collator of the chosen locale at strength, opened on first use.
UCollator* OpenCollator(TCollator& collator, UCollationStrength strength) {
  if (!collator) {
    std::string locale = ChosenLocale().empty() ? LocaleFromEnvironment() : ChosenLocale();
    UErrorCode status = U_ZERO_ERROR;
    collator.reset(ucol_open(IcuLocaleName(locale).c_str(), &status));
    if (U_FAILURE(status)) {
      throw std::runtime_error("no collation for the locale " + locale);
    }
    ucol_setStrength(collator.get(), strength);
  }
  return collator.get();
}

UCollator* CurrentCollator() {
  return OpenCollator(Collator(), UCOL_SECONDARY);
}

// The collator's weights of the ASCII characters, for comparing keys without the collator
// where ASCII characters decide. They serve only where the collator itself compares ASCII
// character by character: every character one collation element (no contraction, expansion or
// ignorable character among them), primaries first, then secondaries, no French or case level.
// Where a character does not qualify, keys holding it there go to the collator.
struct AsciiWeights {
  bool usable = false;
  std::array<std::uint32_t, 256> primary{};  // 0: the byte is no character that qualifies
  std::array<std::uint32_t, 256> secondary{};
};

// Whether two ASCII characters stand side by side in text.
bool HoldsAsciiPair(const UChar* text, int32_t length) {
  return std::adjacent_find(text, text + length,
                            [](UChar a, UChar b) { return a < 0x80 && b < 0x80; }) != text + length;
}

// Whether a string of the tailored set (a contraction or a context) holds two ASCII characters
// side by side.
bool JoinsAsciiPair(const USet* tailored) {
  UErrorCode status = U_ZERO_ERROR;
  for (int32_t i = 0; i < uset_getItemCount(tailored); ++i) {
    UChar32 start = 0;
    UChar32 end = 0;
    UChar text[64];
    const int32_t length = uset_getItem(tailored, i, &start, &end, text, 64, &status);
    if (length > 1 && HoldsAsciiPair(text, length)) {
      return true;
    }
  }
  return false;
}

// Fills weights, as made (unusable, every character 0), with the collator's. In place: the
// table is too big to pass around on the way of every comparison.
void FillAsciiWeights(const UCollator* collator, AsciiWeights& weights) {
  UErrorCode status = U_ZERO_ERROR;
  for (UColAttribute attribute :
       {UCOL_FRENCH_COLLATION, UCOL_CASE_LEVEL, UCOL_NUMERIC_COLLATION, UCOL_NORMALIZATION_MODE}) {
    if (ucol_getAttribute(collator, attribute, &status) != UCOL_OFF) {
      return;
    }
  }
  if (ucol_getAttribute(collator, UCOL_ALTERNATE_HANDLING, &status) != UCOL_NON_IGNORABLE ||
      U_FAILURE(status)) {
    return;
  }
  // A tailoring that joins two ASCII characters side by side into one collation element or a
  // context (Czech "ch", Danish "aa", Hungarian "ccs") orders ASCII text in a way the table
  // cannot follow. The tailored set holds every contraction and context the tailoring adds;
  // those of the root collation join no two ASCII characters.
  USet* tailored = ucol_getTailoredSet(collator, &status);
  if (U_FAILURE(status)) {
    return;
  }
  bool joined = JoinsAsciiPair(tailored);
  // The root collation gives each printable ASCII character one collation element, and its
  // sort key is that element's primary weight, 01, its secondary weight. A character the
  // tailoring changes may expand, and stays out of the table.
  for (UChar c = 0x20; c < 0x7f && !joined; ++c) {
    if (uset_contains(tailored, c)) {
      continue;
    }
    std::uint8_t key[32];
    const int32_t length = ucol_getSortKey(collator, &c, 1, key, sizeof key);
    std::uint8_t* const keyEnd = key + std::clamp<int32_t>(length, 0, sizeof key);
    std::uint8_t* const separator = std::find(key, keyEnd, std::uint8_t{1});
    std::uint8_t* const stop = std::find(std::min(separator + 1, keyEnd), keyEnd, std::uint8_t{0});
    const auto primaryBytes = separator - key;
    const auto secondaryBytes = stop - (separator + 1);
    if (primaryBytes < 1 || primaryBytes > 4 || secondaryBytes < 1 || secondaryBytes > 2) {
      continue;
    }
    for (std::uint8_t* byte = key; byte < separator; ++byte) {
      weights.primary[c] = (weights.primary[c] << 8) | *byte;
    }
    weights.primary[c] <<= 8 * (4 - primaryBytes);
    for (std::uint8_t* byte = separator + 1; byte < stop; ++byte) {
      weights.secondary[c] = (weights.secondary[c] << 8) | *byte;
    }
    weights.secondary[c] <<= 8 * (2 - secondaryBytes);
  }
  uset_close(tailored);
  weights.usable = !joined;
}

std::optional<AsciiWeights>& CachedAsciiWeights() {
  static std::optional<AsciiWeights> weights;
  return weights;
}

const AsciiWeights& CurrentAsciiWeights() {
  auto& weights = CachedAsciiWeights();
  if (!weights) {
    FillAsciiWeights(CurrentCollator(), weights.emplace());
  }
  return *weights;
}

// The length of the longest beginning a and b share, in bytes.
std::size_t SharedLength(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  std::size_t i = 0;
  for (; i + 8 <= common; i += 8) {
    if (const std::uint64_t differ = WordAt(a, i) ^ WordAt(b, i)) {
      return i + FirstNonzeroByte(differ);
    }
  }
  while (i < common && a[i] == b[i]) {
    ++i;
  }
  return i;
}

// Whether the byte at position is ASCII, or the text ends before it.
bool AsciiOrEnd(std::string_view text, std::size_t position) {
  return position >= text.size() || static_cast<unsigned char>(text[position]) < 0x80;
}

// Compares two keys by the table; false when it cannot tell. The keys are UTF-8 or of a
// single-byte code page: an ASCII byte is an ASCII character, and the bytes both keys begin
// with are the same characters, weighed the same in both. From the first byte that differs,
// ASCII characters that qualify are compared up to the first primary difference. Nothing
// joins the characters compared with those around them where those are ASCII too (no
// tailoring joins two ASCII characters) or absent; other characters around them send the keys
// to the collator. So do keys holding other characters whose primaries are equal to the end
// of one, which secondaries of those characters may decide. A character of ASCII keys after
// the first primary difference cannot change the answer: among ASCII characters only
// ignorable ones fail to qualify, and they join nothing.
bool CompareByTable(const AsciiWeights& weights, std::string_view a, std::string_view b,
                    int& result) {
  const std::size_t common = std::min(a.size(), b.size());
  const std::size_t first = SharedLength(a, b);
  if (first > 0 && !AsciiOrEnd(a, first - 1)) {
    return false;
  }
  for (std::size_t i = first; i < common; ++i) {
    const std::uint32_t left = weights.primary[static_cast<unsigned char>(a[i])];
    const std::uint32_t right = weights.primary[static_cast<unsigned char>(b[i])];
    if (left == 0 || right == 0) {
      return false;
    }
    if (left != right) {
      result = left < right ? -1 : 1;
      return AsciiOrEnd(a, i + 1) && AsciiOrEnd(b, i + 1);
    }
  }
  if (!IsAscii(a) || !IsAscii(b)) {
    return false;
  }
  if (a.size() != b.size()) {
    const std::string_view longer = a.size() > b.size() ? a : b;
    if (weights.primary[static_cast<unsigned char>(longer[common])] == 0) {
      return false;
    }
    result = a.size() < b.size() ? -1 : 1;
    return true;
  }
  for (std::size_t i = first; i < common; ++i) {
    const std::uint32_t left = weights.secondary[static_cast<unsigned char>(a[i])];
    const std::uint32_t right = weights.secondary[static_cast<unsigned char>(b[i])];
    if (left != right) {
      result = left < right ? -1 : 1;
      return true;
    }
  }
  result = 0;
  return true;
}

// The collator's own comparison of a and b. Kept apart from CompareKeys, so that a comparison
// the table decides does not prepare for it.
[[gnu::noinline]] int CompareByCollator(std::string_view a, std::string_view b, int codePage) {
  UCollationResult result = UCOL_EQUAL;
  if (codePage == kUtf8CodePage || (IsAscii(a) && IsAscii(b))) {
    // ASCII text is its own UTF-8: the collator reads it as it stands.
    UErrorCode status = U_ZERO_ERROR;
    result = ucol_strcollUTF8(CurrentCollator(), a.data(), static_cast<int32_t>(a.size()), b.data(),
                              static_cast<int32_t>(b.size()), &status);
  } else {
    // Comparisons run in every lookup: the decoded keys reuse their buffers.
    thread_local std::u16string left;
    thread_local std::u16string right;
    DecodeText(a, codePage, left);
    DecodeText(b, codePage, right);
    result = ucol_strcoll(CurrentCollator(), reinterpret_cast<const UChar*>(left.data()),
                          static_cast<int32_t>(left.size()),
                          reinterpret_cast<const UChar*>(right.data()),
                          static_cast<int32_t>(right.size()));
  }
  return result == UCOL_LESS ? -1 : (result == UCOL_EQUAL ? 0 : 1);
}

// The primary keys of words of ASCII letters and digits without the collator, where it allows.
// A key's primary level is each character's primary weight in turn, where the collator
// compresses a run of weights with the same lead byte by writing that byte once: so what a
// character adds to a key depends on that character and the one before it, and a table made
// from the keys of single characters and of pairs gives the key of every such word. The table
// serves only where each letter and digit has a primary weight and no two ASCII characters join
// into one collation element or a context (Czech "ch"), and where digits are not read as numbers.
struct AsciiPrimaryKeys {
  // The bytes a character adds to the key after the character before it (0 at the start): up
  // to seven, in the order of memory, and their number in the eighth byte.
  using Piece = std::array<char, 8>;
  static constexpr std::size_t kLongestPiece = 7;
  bool usable = false;
  std::array<std::array<Piece, 128>, 128> pieces{};
};

// Sets piece to the bytes of from, which must be no longer than a piece holds.
void SetPiece(AsciiPrimaryKeys::Piece& piece, std::string_view from) {
  std::copy(from.begin(), from.end(), piece.begin());
  piece.back() = static_cast<char>(from.size());
}

// The collator's key of text (UTF-16) up to its primary level's end, appended to key.
void AppendCollatorKey(const UCollator* collator, const UChar* text, int32_t length,
                       std::string& key) {
  const std::size_t at = key.size();
  // Most keys fit at the first call; a longer one is asked for again with room for it.
  key.resize(at + 16 + 4 * static_cast<std::size_t>(length));
  const auto room = static_cast<int32_t>(key.size() - at);
  const int32_t size =
      ucol_getSortKey(collator, text, length, reinterpret_cast<uint8_t*>(key.data() + at), room);
  if (size > room) {
    key.resize(at + static_cast<std::size_t>(size));
    ucol_getSortKey(collator, text, length, reinterpret_cast<uint8_t*>(key.data() + at), size);
  }
  // Primary weights never hold the bytes 0 (the terminator) or 1 (the level separator).
  key.resize(std::min(key.find_first_of(std::string_view("\0\1", 2), at), key.size()));
}

void FillAsciiPrimaryKeys(const UCollator* collator, AsciiPrimaryKeys& keys) {
  UErrorCode status = U_ZERO_ERROR;
  if (ucol_getAttribute(collator, UCOL_NUMERIC_COLLATION, &status) != UCOL_OFF ||
      U_FAILURE(status)) {
    return;
  }
  USet* tailored = ucol_getTailoredSet(collator, &status);
  if (U_FAILURE(status)) {
    return;
  }
  const bool joined = JoinsAsciiPair(tailored);
  uset_close(tailored);
  if (joined) {
    return;
  }
  std::array<std::string, 128> single;
  for (UChar c = 0; c < 128; ++c) {
    if (IsAsciiLetterOrDigit(c)) {
      AppendCollatorKey(collator, &c, 1, single[c]);
      if (single[c].empty() || single[c].size() > AsciiPrimaryKeys::kLongestPiece) {
        return;
      }
      SetPiece(keys.pieces[0][c], single[c]);
    }
  }
  std::string pair;
  for (UChar before = 0; before < 128; ++before) {
    for (UChar c = 0; c < 128 && IsAsciiLetterOrDigit(before); ++c) {
      if (!IsAsciiLetterOrDigit(c)) {
        continue;
      }
      const UChar text[] = {before, c};
      pair.clear();
      AppendCollatorKey(collator, text, 2, pair);
      const std::string_view added = std::string_view(pair).substr(single[before].size());
      if (!pair.starts_with(single[before]) || added.size() > AsciiPrimaryKeys::kLongestPiece) {
        return;
      }
      SetPiece(keys.pieces[before][c], added);
    }
  }
  keys.usable = true;
}

std::unique_ptr<AsciiPrimaryKeys>& CachedAsciiPrimaryKeys() {
  static std::unique_ptr<AsciiPrimaryKeys> keys;
  return keys;
}

const AsciiPrimaryKeys& CurrentAsciiPrimaryKeys() {
  auto& keys = CachedAsciiPrimaryKeys();
  if (!keys) {
    auto made = std::make_unique<AsciiPrimaryKeys>();
    FillAsciiPrimaryKeys(OpenCollator(PrimaryCollator(), UCOL_PRIMARY), *made);
    keys = std::move(made);
  }
  return *keys;
}

// How often the locale was chosen: the keys made before the latest choice are out of date.
std::atomic<unsigned>& LocaleChoices() {
  static std::atomic<unsigned> choices{0};
  return choices;
}

// The keys the collator gave the words it keyed last, each word in a place its hash picks:
// names repeat through a book, and a word keyed before costs a look instead of the collator.
// Each thread keeps its own.
struct RecentKeys {
  struct Entry {
    std::string word;
    std::string key;
  };
  static constexpr std::size_t kPlaces = 1024;
  unsigned locale = 0;  // the choice of locale the keys were made in
  std::array<Entry, kPlaces> entries;
};

// The place of word in this thread's recent keys, emptied first if the locale changed since.
RecentKeys::Entry& RecentKey(std::string_view word) {
  thread_local RecentKeys recent;
  if (const unsigned choices = LocaleChoices().load(std::memory_order_relaxed);
      recent.locale != choices) {
    // An empty place stands for the empty word, whose key is empty.
    for (RecentKeys::Entry& entry : recent.entries) {
      entry.word.clear();
      entry.key.clear();
    }
    recent.locale = choices;
  }
  return recent.entries[std::hash<std::string_view>{}(word) % RecentKeys::kPlaces];
}

// Whether text is a word the table gives the key of, as far as its characters go.
bool IsAsciiWord(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return IsAsciiLetterOrDigit(static_cast<unsigned char>(c)); });
}

}  // namespace

int CompareKeys(std::string_view a, std::string_view b, int codePage) {
  const AsciiWeights& weights = CurrentAsciiWeights();
  if (int order = 0; weights.usable && CompareByTable(weights, a, b, order)) {
    return order;
  }
  return CompareByCollator(a, b, codePage);
}

int CompareKeys(std::string_view a, std::string_view b) {
  return CompareKeys(a, b, kUtf8CodePage);
}

void PrepareKeyComparison() {
  CurrentCollator();
  CurrentAsciiWeights();
}

void SetCollationLocale(std::string_view locale) {
  ChosenLocale() = std::string(locale);
  Collator().reset();
  CachedAsciiWeights().reset();
  PrimaryCollator().reset();
  CachedAsciiPrimaryKeys().reset();
  LocaleChoices().fetch_add(1, std::memory_order_relaxed);
}

void AppendPrimaryKey(std::string_view utf8, std::string& key) {
  if (const AsciiPrimaryKeys& table = CurrentAsciiPrimaryKeys();
      table.usable && IsAsciiWord(utf8)) {
    // Each piece is copied whole and the key moves on by its size, over room made beforehand.
    const std::size_t at = key.size();
    key.resize(at + utf8.size() * sizeof(AsciiPrimaryKeys::Piece));
    char* end = key.data() + at;
    unsigned char before = 0;
    for (char character : utf8) {
      const auto c = static_cast<unsigned char>(character);
      const AsciiPrimaryKeys::Piece& piece = table.pieces[before][c];
      std::memcpy(end, piece.data(), piece.size());
      end += static_cast<unsigned char>(piece.back());
      before = c;
    }
    key.resize(static_cast<std::size_t>(end - key.data()));
    return;
  }
  RecentKeys::Entry& recent = RecentKey(utf8);
  if (recent.word != utf8) {
    recent.word = utf8;
    recent.key.clear();
    thread_local std::u16string text;
    text.resize(utf8.size());
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8Lenient(reinterpret_cast<UChar*>(text.data()), static_cast<int32_t>(text.size()),
                         &length, utf8.data(), static_cast<int32_t>(utf8.size()), &status);
    if (U_SUCCESS(status)) {
      AppendCollatorKey(OpenCollator(PrimaryCollator(), UCOL_PRIMARY),
                        reinterpret_cast<const UChar*>(text.data()), length, recent.key);
    }
  }
  key += recent.key;
}

std::string PrimaryKey(std::string_view utf8) {
  std::string key;
  AppendPrimaryKey(utf8, key);
  return key;
}

}  // namespace lumbrel

/*
 * Keeps lists of strings, each with an object pointer beside it, and turns text into lines and
 * back. TStrings builds its searching, bulk adding and text conversion on a few primitives such as
 * Get, Insert and Count, and TStringList supplies those over one vector of items. A sorted
 * TStringList is kept in the order of compare_, which lets Find search it by order; the methods
 * that would place a string at a chosen index therefore throw while it is sorted.
 */
#include "platform/Strings.h"

#include <algorithm>

#include "platform/Collation.h"

namespace lumbrel {

int TStrings::Add(const std::string& s) {
  int index = Count();
  Insert(index, s);
  return index;
}

// The object goes to whatever index Add returns. In a sorted list that ignores duplicates this is
// the string already there, whose object is then replaced.
int TStrings::AddObject(const std::string& s, TObject* object) {
  int index = Add(s);
  PutObject(index, object);
  return index;
}

int TStrings::IndexOf(const std::string& s) const {
  for (int i = 0; i < Count(); ++i) {
    if (CompareStrings(Get(i), s) == 0) {
      return i;
    }
  }
  return -1;
}

void TStrings::AddStrings(const std::vector<std::string>& strings) {
  BeginUpdate();
  for (const std::string& s : strings) {
    Add(s);
  }
  EndUpdate();
}

void TStrings::BeginUpdate() {
  ++updateCount_;
}

// Pairs may nest: Changed is called only when the outermost one ends. A call without a matching
// BeginUpdate does nothing, so the count never falls below zero.
void TStrings::EndUpdate() {
  if (updateCount_ > 0 && --updateCount_ == 0) {
    Changed();
  }
}

std::string TStrings::Text() const {
  std::string text;
  for (int i = 0; i < Count(); ++i) {
    text += Get(i);
    text += "\r\n";
  }
  return text;
}

// Breaks end lines rather than separate them, so "a\r\n" gives one string and empty text none.
// This lets Text, which ends every string with a break, be read back to the same strings as long
// as none holds a break itself.
void TStrings::SetText(std::string_view text) {
  BeginUpdate();
  Clear();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      Add(std::string(text.substr(start)));
      break;
    }
    Add(std::string(text.substr(start, end - start)));
    start = end + 1;
    // A "\r\n" pair is one break: in "a\r\nb" end is 1, start becomes 2 and then 3, where "b"
    // begins. Otherwise an empty string would be added between the two.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') {
      ++start;
    }
  }
  EndUpdate();
}

std::string Joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) {
      text += separator;
    }
    text += parts[i];
  }
  return text;
}

std::string Trimmed(std::string_view text) {
  constexpr const char* kSpace = " \t\r\n\v\f";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) {
    return {};
  }
  // The second search cannot fail, as first has found a character to keep. For " ab " first is 1
  // and the last is 2, giving a length of 2.
  return std::string(text.substr(first, text.find_last_not_of(kSpace) - first + 1));
}

// Unlike SetText, breaks separate lines here: empty text gives one empty line, and "a\n" gives "a"
// and an empty line.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
      }
      lines.emplace_back();
    } else {
      lines.back() += text[i];
    }
  }
  return lines;
}

std::vector<std::string> TStrings::ToVector() const {
  std::vector<std::string> strings;
  strings.reserve(Count());
  for (int i = 0; i < Count(); ++i) {
    strings.push_back(Get(i));
  }
  return strings;
}

int TStrings::CompareStrings(const std::string& a, const std::string& b) const {
  return a.compare(b);
}

TStringList::TStringList()
    : TStringList([](const std::string& a, const std::string& b) { return CompareKeys(a, b); }) {}

TStringList::TStringList(Comparison compare) : compare_(std::move(compare)) {}

void TStringList::CheckIndex(int index, int limit) const {
  if (index < 0 || index >= limit) {
    throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
  }
}

std::string TStringList::Get(int index) const {
  CheckIndex(index, Count());
  return items_[index].text;
}

TObject* TStringList::GetObject(int index) const {
  CheckIndex(index, Count());
  return items_[index].object;
}

void TStringList::Put(int index, const std::string& s) {
  if (sorted_) {
    throw EStringListError("Operation not allowed on sorted list");
  }
  CheckIndex(index, Count());
  items_[index].text = s;
}

// Allowed on a sorted list too, since objects take no part in the order.
void TStringList::PutObject(int index, TObject* object) {
  CheckIndex(index, Count());
  items_[index].object = object;
}

void TStringList::Insert(int index, const std::string& s) {
  if (sorted_) {
    throw EStringListError("Operation not allowed on sorted list");
  }
  // One past the last index is valid here, and appends.
  CheckIndex(index, Count() + 1);
  items_.insert(items_.begin() + index, Item{s, nullptr});
}

void TStringList::Delete(int index) {
  CheckIndex(index, Count());
  items_.erase(items_.begin() + index);
}

void TStringList::Clear() {
  items_.clear();
}

int TStringList::Add(const std::string& s) {
  if (!sorted_) {
    items_.push_back(Item{s, nullptr});
    return Count() - 1;
  }
  // Find sets index even when it fails, to the place where s keeps the order; accepted duplicates
  // go in at the index of the match.
  int index = 0;
  if (Find(s, index)) {
    switch (duplicates_) {
      case TDuplicates::dupIgnore:
        return index;
      case TDuplicates::dupError:
        throw EStringListError("String list does not allow duplicates");
      case TDuplicates::dupAccept:
        break;
    }
  }
  items_.insert(items_.begin() + index, Item{s, nullptr});
  return index;
}

int TStringList::IndexOf(const std::string& s) const {
  if (!sorted_) {
    return TStrings::IndexOf(s);
  }
  int index = 0;
  return Find(s, index) ? index : -1;
}

// Relies on the items being in compare_'s order, so callers check sorted_ first.
bool TStringList::Find(const std::string& s, int& index) const {
  return FindSorted(
      Count(), [&](int i) { return compare_(items_[i].text, s); }, duplicates_, index);
}

void TStringList::SetSorted(bool sorted) {
  if (sorted == sorted_) {
    return;
  }
  // Sorting comes before the flag is set, because Add and IndexOf trust the order once sorted_
  // holds. Turning the flag off leaves the items as they stand.
  if (sorted) {
    Sort();
  }
  sorted_ = sorted;
}

void TStringList::Sort() {
  auto less = [this](const Item& a, const Item& b) { return compare_(a.text, b.text) < 0; };
  // Lists filled in order (a store's keys) are common; checking costs far less than sorting.
  if (!std::is_sorted(items_.begin(), items_.end(), less)) {
    // Stable, so strings that compare equal keep their relative order, each with its object.
    std::stable_sort(items_.begin(), items_.end(), less);
  }
}

// Gives the linear search of an unsorted list the same notion of equal strings as Find has.
int TStringList::CompareStrings(const std::string& a, const std::string& b) const {
  return compare_(a, b);
}

}  // namespace lumbrel

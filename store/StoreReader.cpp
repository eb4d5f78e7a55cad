#include "store/StoreReader.h"

#include <algorithm>
#include <cstring>

#include "platform/Parallel.h"
#include "store/BlockReads.h"
#include "store/BookEncoding.h"
#include "store/BookText.h"
#include "store/FileFormat.h"
#include "store/IndexSection.h"
#include "store/KeyOrder.h"
#include "store/Sections.h"
#include "store/StoreErrors.h"
#include "store/Transfer.h"

namespace lumbrel {
namespace {

// Less of an index section than this (some 8,000 names) is not worth a thread of its own.
constexpr std::size_t kLeastSectionPerPart = std::size_t{1} << 18;

// Of the keys equal to key, met in file order, the one a lookup chooses. In key order equal keys
// stand in the reverse of their file order, so it is the last spelled exactly as key, else the
// last of them.
class TEqualKeyChoice {
 public:
  // Whether stored, equal to key and met after those before, becomes the choice.
  bool Takes(std::string_view stored, std::string_view key) {
    if (exact_ && stored != key) {
      return false;
    }
    exact_ = stored == key;
    return true;
  }

 private:
  bool exact_ = false;  // the choice is spelled exactly as key
};

}  // namespace

TStoreReader::TStoreReader(std::string fileName, OpenMode mode) : fileName_(std::move(fileName)) {
  if (int cause = file_.Open(fileName_, mode)) {
    RaiseFileError(cause, 0);
  }
  ReadIndexSection();
}

const TEntryPlaces& TStoreReader::Entries() const {
  if (!parsed_) {
    entries_.clear();
    const unsigned parts = PartsFor(sectionLength_, kLeastSectionPerPart);
    StartPartThreads(parts);  // meanwhile the section is read in
    mappedSection_.ReadInWhole();
    TEncodingDecision encoding;
    if (!FindEntries(section_, sectionLength_, dataLength_, parts, entries_, encoding)) {
      RaiseIndexError(kNotAStoreFile);  // a key cut by the section's end
    }
    if (encoding.Decide(file_, codePage_)) {
      RaiseIndexError(kNotAStoreFile);
    }
    parsed_ = true;
  }
  return entries_;
}

void TStoreReader::ReadIndexSection() {
  const FileResult<long long> size = file_.Size();
  if (size.cause != 0) {
    RaiseFileError(size.cause, 0);
  }
  fileLength_ = size.value;
  TSectionLengths lengths;
  if (ReadSectionLengths(file_, fileLength_, lengths)) {
    RaiseFileError(0, kNotAStoreFile);
  }
  dataLength_ = lengths.data;
  const long long indexLength = lengths.index;
  if (indexLength < 4) {
    RaiseIndexError(kNotAStoreFile);
  }
  sectionLength_ = static_cast<std::size_t>(indexLength);
  // Mapped, the section is read straight from the page cache; where the file cannot be mapped it
  // is read into memory.
  const long long at = lengths.IndexStart();
  if (FileResult<TMappedBytes> mapped = file_.Map(at, sectionLength_); mapped.cause == 0) {
    mappedSection_ = std::move(mapped.value);
    section_ = mappedSection_.Data();
    return;
  }
  readSection_ = MakeLargeBuffer(sectionLength_);
  if (file_.Seek(at) != 0 || ReadExactly(file_, readSection_.get(), sectionLength_)) {
    RaiseIndexError(kNotAStoreFile);
  }
  section_ = readSection_.get();
}

void TStoreReader::PutInKeyOrder() const {
  if (ordered_) {
    return;
  }
  ordered_ = true;
  descending_ = KeysDescend(
      entries_.size(), [&](std::size_t i) { return KeyOf(entries_[i]); }, codePage_);
  std::reverse(entries_.begin(), entries_.end());
  if (!descending_) {
    std::stable_sort(entries_.begin(), entries_.end(),
                     [&](const TEntryPlace& a, const TEntryPlace& b) {
                       return CompareKeys(KeyOf(a), KeyOf(b), codePage_) < 0;
                     });
  }
}

bool TStoreReader::InWrittenForm() const {
  Entries();
  PutInKeyOrder();
  if (!descending_ || fileLength_ != 16 + dataLength_ + static_cast<long long>(sectionLength_) ||
      GetInt32(section_) != Count()) {
    return false;
  }
  long long packedLength = 0;
  std::size_t indexLength = 4;
  for (const TEntryPlace& entry : entries_) {
    const std::size_t keyLength = entry.zeroAt - entry.keyAt;
    if (keyLength > kMaxKeyLength || entry.zeroAt + kEntryOverhead > sectionLength_) {
      return false;
    }
    const char* const zero = section_ + entry.zeroAt;
    const EntryFields fields = EntryFieldsAfter(zero);
    const bool unmarked = GetInt32(zero + 9) == 0;
    if (fields.offset != packedLength || fields.size < 0 ||
        !(codePage_ == kUtf8CodePage ? fields.utf8 : unmarked)) {
      return false;
    }
    packedLength += fields.size;
    indexLength += keyLength + kEntryOverhead;
  }
  return packedLength == dataLength_ && indexLength == sectionLength_;
}

const TEntryPlace& TStoreReader::EntryAt(int position) const {
  if (position < 0 || position >= Count()) {
    throw EStoreListError(kListIndexOutOfBounds);
  }
  if (!ordered_ && position == found_.position) {
    return entries_[found_.index];
  }
  PutInKeyOrder();
  return entries_[position];
}

std::string_view TStoreReader::Key(int position) const {
  return KeyOf(EntryAt(position));
}

bool TStoreReader::Find(std::string_view text, int& position) const {
  Entries();
  const std::optional<std::string> key = SoughtKey(text, codePage_);
  if (!key) {
    return false;
  }
  if (ordered_) {
    return FindEqualKey(
        Count(), [&](int i) { return KeyOf(entries_[i]); }, *key, codePage_, position);
  }
  // A store writes the index greatest key first, so a binary search over the entries as they
  // stand in the file finds the key without putting them in order.
  const int last = Count() - 1;
  if (FindEqualKey(
          Count(), [&](int i) { return KeyOf(entries_[last - i]); }, *key, codePage_, position)) {
    found_ = {position, last - position};
    return true;
  }
  // An index out of order can hide the key from the search: then the entries are scanned once,
  // choosing as FindEqualKey would.
  int below = 0;       // entries whose key comes before key
  int equal = 0;       // entries whose key equals key
  int chosen = -1;     // the chosen equal entry, in file order
  int upToChosen = 0;  // equal entries up to and including the chosen one
  TEqualKeyChoice choice;
  for (int i = 0; i < Count(); ++i) {
    const std::string_view stored = KeyOf(entries_[i]);
    const int order = CompareKeys(stored, *key, codePage_);
    if (order < 0) {
      ++below;
    } else if (order == 0) {
      ++equal;
      if (choice.Takes(stored, *key)) {
        chosen = i;
        upToChosen = equal;
      }
    }
  }
  if (chosen < 0) {
    return false;
  }
  position = below + equal - upToChosen;
  found_ = {position, chosen};
  return true;
}

TStoreReader::TBlockPlace TStoreReader::Place(int position) const {
  const EntryFields fields =
      ReadEntryFields(section_ + EntryAt(position).zeroAt, section_ + sectionLength_);
  return {fields.offset, fields.size};
}

std::optional<TStoreReader::TFound> TStoreReader::Lookup(std::string_view key) {
  if (!parsed_) {
    if (std::optional<TFound> found = LookupInSection(key)) {
      return found;
    }
  }
  int position = 0;
  if (!Find(key, position)) {
    return std::nullopt;
  }
  return TFound{Place(position), codePage_};
}

// The search keeps lo at the start of an entry whose key is greater than key (or at the first
// entry) and hi at the start of one whose key is not (or at the section's end), probing halfway
// between them, until no entry can be told apart there; the few entries from lo on are then read
// in turn. In a book a store wrote this finds what Find finds. Anything else (an entry without
// the mark, a key not found so) leaves the answer to Find.
std::optional<TStoreReader::TFound> TStoreReader::LookupInSection(std::string_view text) const {
  // A section a store wrote ends with its last entry's mark, not with an end marker.
  if (dataLength_ >= kMarkFree || sectionLength_ < 4 + kEntryOverhead ||
      std::string_view(section_ + sectionLength_ - kUtf8Mark.size(), kUtf8Mark.size()) !=
          kUtf8Mark) {
    return std::nullopt;
  }
  const std::optional<std::string> key = SoughtKey(text, kUtf8CodePage);
  if (!key) {
    return std::nullopt;
  }
  const char* const end = section_ + sectionLength_;
  auto zeroAfter = [&](const char* place) {
    return static_cast<const char*>(std::memchr(place, 0, end - place));
  };
  const char* lo = section_ + 4;
  const char* hi = end;
  while (const char* probe = MarkedEntryAfter(section_, lo + (hi - lo) / 2, hi)) {
    const char* zero = zeroAfter(probe);
    if (zero == nullptr) {
      return std::nullopt;  // a key cut by the section's end
    }
    if (CompareKeys(KeyEndingAt(probe, zero, kUtf8CodePage), *key, kUtf8CodePage) > 0) {
      lo = probe;
    } else {
      hi = probe;
    }
  }
  // Equal keys stand together.
  std::optional<TFound> chosen;
  TEqualKeyChoice choice;
  for (const char* place = lo; place < end && *place != 0;) {
    const char* zero = zeroAfter(place);
    if (zero == nullptr) {
      return std::nullopt;
    }
    const EntryFields fields = ReadEntryFields(zero, end);
    if (!fields.utf8) {
      return std::nullopt;
    }
    const std::string_view stored = KeyEndingAt(place, zero, kUtf8CodePage);
    const int order = CompareKeys(stored, *key, kUtf8CodePage);
    if (order < 0) {
      break;
    }
    if (order == 0 && choice.Takes(stored, *key)) {
      chosen = TFound{{fields.offset, fields.size}, kUtf8CodePage};
    }
    place = zero + kEntryOverhead;
  }
  return chosen;
}

std::vector<char> TStoreReader::Read(TBlockPlace place) {
  if (!Inside(place)) {
    RaiseIndexError(kNotAStoreFile);
  }
  std::vector<char> block(static_cast<std::size_t>(place.size));
  const long long at = kDataSectionStart + place.offset;
  if (file_.Seek(at) != 0 || ReadExactly(file_, block.data(), block.size())) {
    RaiseIndexError(kNotAStoreFile);
  }
  return block;
}

void TStoreReader::ForEachItem(const std::function<void(int, std::span<const char>)>& each) {
  TBlockReads blocks(dataLength_, [this](long long offset, char* into, std::size_t size) {
    return file_.Seek(kDataSectionStart + offset) == 0 && !ReadExactly(file_, into, size);
  });
  for (int position = 0; position < Count(); ++position) {
    const TBlockPlace place = Place(position);
    const auto block = blocks.Block(place.offset, place.size);
    if (!block) {
      RaiseIndexError(kNotAStoreFile);
    }
    each(position, *block);
  }
}

void TStoreReader::RaiseFileError(int cause, int number) const {
  throw EStoreFileError(FileErrorMessage(cause, number), FileErrorText(cause, number, fileName_));
}

void TStoreReader::RaiseIndexError(int number) const {
  throw EStoreIndexError(number, StoreMessageText(number, fileName_));
}

}  // namespace lumbrel

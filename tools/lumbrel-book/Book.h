#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "address/AddressRecord.h"
#include "platform/CodePage.h"
#include "store/RIR.h"

namespace lumbrel {

// The full name under which the store opens the book named on the command line (its
// StoreFileName); EBookError when it names a folder.
std::string BookFileName(const std::string& argument);

enum class TBookAccess {
  kRead,    // an existing book, which is never written
  kChange,  // an existing book, written by Commit
  kCreate,  // as kChange, but a missing book is created
};

// A book opened for one command. Every failure comes out as EBookError carrying the store's
// message about the book.
//
// A book opened to read is read in place (TStoreReader): no working files, nothing written, so
// a book the address window has open is never rewritten behind its back. A book opened to
// change is changed in memory and written once, whole, by Commit (TStoreEditor).
class TBook {
 public:
  // EBookError when the book cannot be opened, or is missing and access is not kCreate.
  TBook(std::string fileName, TBookAccess access);

  const std::string& FileName() const { return fileName_; }
  // How the book keeps its text (see TItemStore::CodePage).
  int CodePage() const;

  // Calls take(key) with each key (UTF-8) in key order, those passing the filter pattern (see
  // KeyMatches) only; a key lives until take returns. Only for a book opened to read.
  template <typename Take>
  void ForEachKey(std::string_view filter, Take&& take) const;
  // The same, calling take(part, key) with the keys split into parts runs in key order, the runs
  // on several threads at once (see TStoreReader::ForEachKeyInParts).
  template <typename Take>
  void ForEachKeyInParts(std::string_view filter, unsigned parts, Take&& take) const;
  // How many people the book holds. Only for a book opened to read.
  int Count() const;
  // Only for a book opened to read: calls take(block) with each person's record as the book
  // stores it (UnpackRecord reads it in CodePage()), in key order, read in one pass; a block
  // lives until take returns.
  void ForEachBlock(const std::function<void(std::span<const char> block)>& take);
  // Only for a book opened to read: the key (UTF-8) and the record of the person at position
  // in key order.
  std::string KeyAt(int position) const;
  TAddressRecord RecordAt(int position);
  // Makes the person called name (letter case ignored) current; EBookError when there is none.
  void Select(const std::string& name);
  // The same, false when there is none.
  bool Find(const std::string& name);
  // The current person's record.
  TAddressRecord Record();
  // Adds record under the key record.Name, or under key. EBookError when the book cannot hold
  // a character of the record.
  void Add(const TAddressRecord& record) { Add(record, record.Name); }
  void Add(const TAddressRecord& record, const std::string& key);
  // Replaces the current person's record; the key stays.
  void Change(const TAddressRecord& record);
  // Replaces the current person by record under the key record.Name (see
  // TStoreEditor::Replace), which becomes current.
  void Replace(const TAddressRecord& record);
  // Deletes the current person.
  void Delete();
  // Writes the book's file once, packed, with the changes made. Without Commit nothing is
  // written.
  void Commit();

 private:
  template <typename Work>
  static auto Guarded(Work&& work);
  // record as the book stores it.
  std::vector<char> Block(const TAddressRecord& record) const;

  std::string fileName_;
  std::optional<TStoreReader> reader_;  // a book opened to read
  std::optional<TStoreEditor> editor_;  // a book opened to change
  int current_ = 0;                     // the selected person's position, in a book to change
  std::optional<TStoreReader::TFound> found_;  // the selected person, in a book to read
};

template <typename Take>
void TBook::ForEachKey(std::string_view filter, Take&& take) const {
  ForEachKeyInParts(filter, 1, [&](unsigned, std::string_view key) { take(key); });
}

template <typename Take>
void TBook::ForEachKeyInParts(std::string_view filter, unsigned parts, Take&& take) const {
  filter = CutText(filter, kMaxKeyLength, kUtf8CodePage);
  std::vector<std::string> decoded(parts);  // a key of a legacy code page, in UTF-8
  const int codePage = reader_->CodePage();
  reader_->ForEachKeyInParts(parts, [&](unsigned part, std::string_view stored) {
    const std::string_view key = DecodeText(stored, codePage, decoded[part]);
    if (filter.empty() || KeyMatches(key, filter)) {
      take(part, key);
    }
  });
}

}  // namespace lumbrel

#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ChunkedList.h"
#include "store/BookLock.h"
#include "store/StoreReader.h"

namespace lumbrel {

// A store file changed in one go and written once. The index is read from the file itself (as
// TStoreReader reads it), the file is held exclusively while it is changed, changes are made in
// memory, and Commit writes the whole new file through the atomic replace: the live blocks
// packed in ascending key order, runs of unchanged blocks copied inside the kernel, then the
// index. No working files; nothing is written before Commit. The book's writer lock (TBookLock)
// is held from the opening, which reads the book's time stamp, to the editor's end, so no other
// writer can change the book between the reading and the Commit.
class TStoreEditor {
 public:
  // Takes the book's lock, waiting up to lockWait for another writer to finish (then
  // EStoreFileError 6), and opens fileName; when it does not exist and create is set, starts an
  // empty store that Commit creates. Errors as TStoreReader's; a missing file without create is
  // EStoreFileError 1, a file this user may not write (read-only) EStoreFileError 6, as a store
  // gives them.
  TStoreEditor(std::string fileName, bool create,
               std::chrono::milliseconds lockWait = kBookLockWait);

  const std::string& FileName() const { return fileName_; }
  int Count() const { return static_cast<int>(items_.Count()); }
  // How the book keeps its text: as the file had it (see TStoreReader), UTF-8 for a new book.
  int CodePage() const { return old_ ? old_->CodePage() : kUtf8CodePage; }
  // The key at position as the book stores it.
  std::string_view Key(int position) const {
    return items_.At(static_cast<std::size_t>(position)).key;
  }
  // As TStoreReader::Find.
  bool Find(std::string_view key, int& position) const;
  // The item's data. EStoreIndexError 2 when its block lies outside the data section or cannot
  // be read.
  std::vector<char> Read(int position);
  // Adds an item and gives its position. The stored key is cut to 255 bytes at a character's
  // end; a character the book cannot hold is EStoreIndexError 19, an empty key or one with a
  // zero byte EStoreIndexError 17, a key already present (in any letter case)
  // EStoreIndexError 12.
  int Add(std::string_view key, std::vector<char> data);
  void Change(int position, std::vector<char> data);
  void Delete(int position);
  // Replaces the item at position by data under key, and gives its position: in place when the
  // book stores key as the item's key already, byte for byte; else as Delete, then Add (so the
  // key takes key's letter case). In place, no other item moves: an import that replaces every
  // person of a large book takes a time in step with the book.
  int Replace(int position, std::string_view key, std::vector<char> data);
  // Writes the new store file and gives the name written: the file's own (and nothing written
  // when nothing changed and the file is as a store writes it already), or, when the file
  // changed on disk since it was opened, "1." + its name ("1." again for as long as that is
  // taken), as a store closing its file does. EStoreIndexError 2, and nothing written, when a
  // block to keep lies outside the data section; EStoreFileError when writing fails, the old
  // file then being whole.
  std::string Commit();

 private:
  struct Item {
    std::string_view key;
    TStoreReader::TBlockPlace place;  // the block in the old file, unless data is set
    int data = -1;                    // the block in newData_
  };

  // text as the book stores it as a key: in its text, cut to 255 bytes at a character's end.
  std::string KeyOf(std::string_view text) const;
  // The size of the item's block.
  long long SizeOf(const Item& item) const;
  int WriteStore(TFile& out);
  bool FindStored(std::string_view key, int& position) const;
  [[noreturn]] void RaiseFileError(int cause, int number) const;
  [[noreturn]] void RaiseIndexError(int number) const;

  std::string fileName_;
  TBookLock lock_;
  std::int64_t stamp_ = 0;
  std::optional<TStoreReader> old_;
  // In key order. Chunked: an import of many people in random order moves little per person.
  TChunkedList<Item> items_;
  std::deque<std::string> addedKeys_;  // the keys of added items, which items_ points into
  std::vector<std::vector<char>> newData_;
  bool changed_ = false;
};

}  // namespace lumbrel

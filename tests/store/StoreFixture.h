#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Collation.h"
#include "store/IndexSection.h"
#include "store/RIR.h"
#include "tests/platform/TestFiles.h"

namespace lumbrel::testing {

// The two-item example book: Ann (block 61 62 00) and Bob (block 63 00), packed, 57 bytes.
inline const std::string kExampleBook = Bytes({
    0x52, 0x49, 0x52, 0x00,                          // data magic
    0x05, 0x00, 0x00, 0x00,                          // D = 5
    0x61, 0x62, 0x00,                                // block of Ann (offset 0, size 3)
    0x63, 0x00,                                      // block of Bob (offset 3, size 2)
    0x44, 0x55, 0x44, 0x00,                          // index magic
    0x24, 0x00, 0x00, 0x00,                          // X = 36
    0x02, 0x00, 0x00, 0x00,                          // N = 2
    0x42, 0x6F, 0x62, 0x00, 0x03, 0x00, 0x00, 0x00,  // Bob, offset 3
    0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //   size 2, reserved
    0x41, 0x6E, 0x6E, 0x00, 0x00, 0x00, 0x00, 0x00,  // Ann, offset 0
    0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //   size 3, reserved
});

// A store file put together from its parts; entries are (key, offset, size, UTF-8 mark) in file
// order. Without the mark an entry is as the old program wrote it.
struct BookEntry {
  std::string key;
  std::int32_t offset;
  std::int32_t size;
  bool utf8 = false;
};
inline std::string BookBytes(const std::string& data, const std::vector<BookEntry>& entries) {
  std::string index(4, '\0');
  PutInt32(index.data(), static_cast<std::int32_t>(entries.size()));
  for (const BookEntry& entry : entries) {
    AppendIndexEntry(index, entry.key, entry.offset, entry.size, entry.utf8);
  }
  std::string book(kDataMagic);
  book.append(4, '\0');
  PutInt32(book.data() + 4, static_cast<std::int32_t>(data.size()));
  book += data;
  book += kIndexMagic;
  book.append(4, '\0');
  PutInt32(book.data() + book.size() - 4, static_cast<std::int32_t>(index.size()));
  return book + index;
}

// A book as a store writes it: every entry of a UTF-8 book carries the UTF-8 mark.
inline std::string StoredBookBytes(const std::string& data, std::vector<BookEntry> entries) {
  for (BookEntry& entry : entries) {
    entry.utf8 = true;
  }
  return BookBytes(data, entries);
}
inline const std::string kStoredExampleBook =
    StoredBookBytes(std::string("ab\0c\0", 5), {{"Bob", 3, 2}, {"Ann", 0, 3}});

// text count times over.
inline std::string Repeated(const std::string& text, int count) {
  std::string result;
  for (int i = 0; i < count; ++i) {
    result += text;
  }
  return result;
}
// "é" in UTF-8, two bytes.
inline const std::string kAcuteE = "\xC3\xA9";

// One test's books, in a fresh folder; the store's working files go to its work folder.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLegacyCodePage(1252);
    SetCollationLocale("en_US");
  }
  // Handlers that point into a finished test must not hear the store close.
  void TearDown() override {
    store_.OnNavigate = store_.OnAdded = store_.OnDeleted = store_.OnChanged = store_.OnFound =
        store_.OnFileAssigned = store_.WarnOutOfBounds = store_.WarnNoData = store_.WarnReadOnly =
            store_.WarnCannotCache = nullptr;
    store_.ProgressUpdate = nullptr;
    store_.BeforeOverWrite = nullptr;
    SetCollationLocale("");
  }

  std::string Book(const std::string& name = "book.rir") const { return folder_ / name; }
  // Writes bytes as a book file and opens it in store_.
  void OpenBook(const std::string& bytes, const std::string& name = "book.rir") {
    WriteBytes(Book(name), bytes);
    store_.SetFileName(Book(name));
    ASSERT_EQ(store_.FileName(), Book(name)) << store_.LastOpenError();
  }
  void Add(const std::string& key, const std::string& data) {
    store_.AddItem(data.data(), static_cast<int>(data.size()), key);
  }
  void Change(const std::string& data) {
    store_.ChangeItem(data.data(), static_cast<int>(data.size()));
  }
  // The current item's data.
  std::string Data() {
    const std::vector<char> data = store_.GetItem();
    return std::string(data.begin(), data.end());
  }
  // The length of the working file whose name begins with prefix ("RIR" or "DUD").
  std::uintmax_t WorkFileSize(const std::string& prefix) const {
    for (const std::string& name : folder_.WorkFiles()) {
      if (name.rfind(prefix, 0) == 0) {
        return std::filesystem::file_size(folder_.WorkFolder() + name);
      }
    }
    ADD_FAILURE() << "no working file " << prefix;
    return 0;
  }
  // The files beside the books, sorted; the writers' lock files, which stay, are left out.
  std::vector<std::string> BookFolderFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
      const std::string name = entry.path().filename().string();
      if (entry.is_regular_file() && !(name.starts_with('.') && name.ends_with(".lock"))) {
        names.push_back(name);
      }
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // Sets a file's modification time an hour back, so a rewrite shows as a change.
  static void Age(const std::string& path) {
    std::filesystem::last_write_time(
        path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  }
  std::vector<std::string> Keys() {
    TStringList list;
    store_.FillKeyList(list);
    return list.ToVector();
  }
  // From now on notes the store's notify events in events_, by name and in order.
  void Record() {
    events_.clear();
    auto note = [this](const char* name) {
      return [this, name](TObject*) { events_.push_back(name); };
    };
    store_.OnNavigate = note("OnNavigate");
    store_.OnAdded = note("OnAdded");
    store_.OnDeleted = note("OnDeleted");
    store_.OnChanged = note("OnChanged");
    store_.OnFound = note("OnFound");
    store_.OnFileAssigned = note("OnFileAssigned");
    store_.WarnOutOfBounds = note("WarnOutOfBounds");
    store_.WarnNoData = note("WarnNoData");
    store_.WarnReadOnly = note("WarnReadOnly");
    store_.WarnCannotCache = note("WarnCannotCache");
  }

  ScopedTempFolder folder_;
  std::vector<std::string> events_;
  TItemStore store_;
};

// Runs action and returns the store error it raised (its class's name and its number), or
// "none".
template <class Action>
std::string StoreErrorOf(Action action) {
  try {
    action();
  } catch (const EStoreFileError& error) {
    return "EStoreFileError " + std::to_string(error.Number());
  } catch (const EStoreIndexError& error) {
    return "EStoreIndexError " + std::to_string(error.Number());
  } catch (const EStoreListError& error) {
    return "EStoreListError " + std::to_string(error.Number());
  }
  return "none";
}

// The real file system with chosen calls failing.
class FaultyFileSystem : public FileSystemApi {
 public:
  int failWrite = 0;            // the write to fail, counting from 1; 0 for none
  int writeCause = kDriveFull;  // its failure cause, or 0 to write only shortWrite bytes
  std::size_t shortWrite = 0;
  bool failRename = false;     // every rename is refused
  std::string failOpen;        // opens of files whose name begins with this fail...
  int openCause = kDriveFull;  // ...with this cause
  long long fakeEnd = -1;      // when set, the end every SeekEnd reports
  std::string readOnly;        // the file of this name cannot be written
  int writes = 0;

  FileResult<int> Open(const std::string& path, OpenMode mode) override {
    if (!failOpen.empty() && NamePartOf(path).rfind(failOpen, 0) == 0) {
      return {-1, openCause};
    }
    return FileSystemApi::Open(path, mode);
  }
  FileResult<long long> SeekEnd(int fd) override {
    FileResult<long long> end = FileSystemApi::SeekEnd(fd);
    if (fakeEnd >= 0) {
      end.value = fakeEnd;
    }
    return end;
  }
  FileResult<std::size_t> Write(int fd, const void* buffer, std::size_t size) override {
    if (++writes == failWrite) {
      return writeCause != 0 ? FileResult<std::size_t>{0, writeCause}
                             : FileSystemApi::Write(fd, buffer, shortWrite);
    }
    return FileSystemApi::Write(fd, buffer, size);
  }
  bool CanWrite(const std::string& path) override {
    return NamePartOf(path) != readOnly && FileSystemApi::CanWrite(path);
  }
  int Rename(const std::string& from, const std::string& to) override {
    return failRename ? kAccessDenied : FileSystemApi::Rename(from, to);
  }
  // Copies go through Write, so that every byte written can be made to fail.
  FileResult<std::size_t> CopyRange(int, int, std::size_t) override { return {0, kNoKernelCopy}; }
};

}  // namespace lumbrel::testing

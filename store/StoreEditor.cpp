#include "store/StoreEditor.h"

#include <cstring>
#include <limits>

#include "platform/ReplaceFile.h"
#include "store/BookText.h"
#include "store/FileFormat.h"
#include "store/IndexSection.h"
#include "store/Sections.h"
#include "store/StoreErrors.h"
#include "store/Transfer.h"

namespace lumbrel {
namespace {

constexpr std::size_t kIndexWriteBuffer = 65536;

// The name a store writes its file under when the file changed on disk behind its back.
std::string BesideName(std::string fileName) {
  // The prefix is added at least once and repeated while the name is taken: "book.RIR" gives
  // "1.book.RIR", then "1.1.book.RIR".
  do {
    fileName = FolderOf(fileName) + "1." + NamePartOf(fileName);
  } while (FileSystem().Exists(fileName));
  return fileName;
}

}  // namespace

TStoreEditor::TStoreEditor(std::string fileName, bool create, std::chrono::milliseconds lockWait)
    : fileName_(std::move(fileName)), lock_(fileName_, lockWait) {
  lock_.RaiseUnlessHeld(fileName_, lockWait);
  stamp_ = FileSystem().Stamp(fileName_);
  if (create && !FileSystem().Exists(fileName_)) {
    return;
  }
  // The file is replaced by a new one when written; its other names would keep the old one.
  if (FileSystem().NameCount(fileName_) > 1) {
    RaiseFileError(0, kHardLinked);
  }
  // Read shared: other writers are kept out by the lock, readers need not be.
  old_.emplace(fileName_, OpenMode::kReadShared);
  // The replace would put a new file in its place; a store refuses it as it opens it to write.
  if (!FileSystem().CanWrite(fileName_)) {
    RaiseFileError(kAccessDenied, 0);
  }
  for (int i = 0; i < old_->Count(); ++i) {
    items_.Append({old_->Key(i), old_->Place(i)});
  }
}

bool TStoreEditor::Find(std::string_view text, int& position) const {
  const std::optional<std::string> key = SoughtKey(text, CodePage());
  return key && FindStored(*key, position);
}

bool TStoreEditor::FindStored(std::string_view key, int& position) const {
  return FindEqualKey(
      Count(), [&](int i) { return items_.At(static_cast<std::size_t>(i)).key; }, key, CodePage(),
      position);
}

std::vector<char> TStoreEditor::Read(int position) {
  const Item& item = items_.At(static_cast<std::size_t>(position));
  if (item.data >= 0) {
    return newData_[item.data];
  }
  return old_->Read(item.place);
}

std::string TStoreEditor::KeyOf(std::string_view text) const {
  return std::string(CutText(StoredText(text, CodePage(), fileName_), kMaxKeyLength, CodePage()));
}

int TStoreEditor::Add(std::string_view text, std::vector<char> data) {
  const std::string key = KeyOf(text);
  if (key.empty() || key.find('\0') != std::string_view::npos) {
    RaiseIndexError(kEmptyKey);
  }
  int position = 0;
  if (FindStored(key, position)) {
    RaiseIndexError(kDuplicateKeys);
  }
  changed_ = true;
  const std::string& stored = addedKeys_.emplace_back(key);
  newData_.push_back(std::move(data));
  items_.Insert(static_cast<std::size_t>(position),
                {stored, {0, 0}, static_cast<int>(newData_.size()) - 1});
  return position;
}

void TStoreEditor::Change(int position, std::vector<char> data) {
  Item& item = items_.At(static_cast<std::size_t>(position));
  changed_ = true;
  newData_.push_back(std::move(data));
  item.data = static_cast<int>(newData_.size()) - 1;
}

void TStoreEditor::Delete(int position) {
  items_.Erase(static_cast<std::size_t>(position));
  changed_ = true;
}

int TStoreEditor::Replace(int position, std::string_view text, std::vector<char> data) {
  if (KeyOf(text) == Key(position)) {
    Change(position, std::move(data));
    return position;
  }
  Delete(position);
  return Add(text, std::move(data));
}

std::string TStoreEditor::Commit() {
  // The bytes would be the same.
  if (!changed_ && old_ && old_->InWrittenForm()) {
    return fileName_;
  }
  // The blocks kept from the old file must be whole before anything is written.
  long long dataLength = 0;
  items_.ForEach([&](const Item& item) {
    if (item.data < 0 && !old_->Inside(item.place)) {
      RaiseIndexError(kNotAStoreFile);
    }
    dataLength += SizeOf(item);
  });
  if (dataLength > std::numeric_limits<std::int32_t>::max()) {
    RaiseIndexError(kCannotExtend);
  }
  const std::string target =
      FileSystem().Stamp(fileName_) == stamp_ ? fileName_ : BesideName(fileName_);
  const ReplaceResult replaced =
      ReplaceFile(target, [this](TFile& out) { return WriteStore(out); });
  if (replaced.failed == ReplaceStep::kTemporary) {
    RaiseFileError(0, kNoTemporaryFile);
  }
  // A folder that could not be synced leaves the new file in place, but it may not survive a
  // crash: that is a failed write too.
  if (replaced.cause != 0) {
    RaiseFileError(replaced.cause, 0);
  }
  return target;
}

long long TStoreEditor::SizeOf(const Item& item) const {
  return item.data >= 0 ? static_cast<long long>(newData_[item.data].size()) : item.place.size;
}

int TStoreEditor::WriteStore(TFile& out) {
  auto check = [&](TransferFailure failure) {
    if (failure) {
      RaiseFileError(failure.cause, failure.message);
    }
  };
  auto writeHeader = [&](std::string_view magic, long long length) {
    char header[8];
    std::memcpy(header, magic.data(), magic.size());
    PutInt32(header + 4, static_cast<std::int32_t>(length));
    check(WriteExactly(out, header, sizeof header));
  };

  long long dataLength = 0;
  long long indexLength = 4;
  items_.ForEach([&](const Item& item) {
    dataLength += SizeOf(item);
    indexLength += static_cast<long long>(item.key.size()) + kEntryOverhead;
  });
  if (indexLength > std::numeric_limits<std::int32_t>::max()) {
    RaiseIndexError(kCannotExtend);
  }

  // Blocks in key order; old blocks that already lie back to back go as one run.
  writeHeader(kDataMagic, dataLength);
  std::vector<std::int32_t> offsets;
  offsets.reserve(items_.Count());
  TransferBuffer buffer;
  long long runStart = 0;
  long long runLength = 0;
  auto copyRun = [&] {
    if (runLength == 0) {
      return;
    }
    if (old_->File().Seek(kDataSectionStart + runStart) != 0) {
      RaiseIndexError(kNotAStoreFile);
    }
    if (!buffer.data) {
      buffer = AllocTransferBuffer(runLength);
    }
    check(CopyBytes(old_->File(), out, runLength, buffer));
    runLength = 0;
  };
  long long end = 0;
  items_.ForEach([&](const Item& item) {
    offsets.push_back(static_cast<std::int32_t>(end));
    end += SizeOf(item);
    if (item.data >= 0) {
      copyRun();
      const std::vector<char>& data = newData_[item.data];
      check(WriteExactly(out, data.data(), data.size()));
      return;
    }
    if (item.place.offset != runStart + runLength) {
      copyRun();
      runStart = item.place.offset;
    }
    runLength += item.place.size;
  });
  copyRun();

  // The index, greatest key first.
  writeHeader(kIndexMagic, indexLength);
  IndexSectionWriter writer(out, kIndexWriteBuffer, CodePage());
  writer.Begin(static_cast<std::int32_t>(items_.Count()));
  std::size_t position = items_.Count();
  items_.ForEachBackward([&](const Item& item) {
    writer.Add(item.key, offsets[--position], static_cast<std::int32_t>(SizeOf(item)));
  });
  check(writer.Finish());
  return 0;
}

void TStoreEditor::RaiseFileError(int cause, int number) const {
  throw EStoreFileError(FileErrorMessage(cause, number), FileErrorText(cause, number, fileName_));
}

void TStoreEditor::RaiseIndexError(int number) const {
  throw EStoreIndexError(number, StoreMessageText(number, fileName_));
}

}  // namespace lumbrel

// Opening, saving, packing and closing a TItemStore: everything that touches its files whole.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/Collation.h"
#include "platform/ReplaceFile.h"
#include "store/BookEncoding.h"
#include "store/BookLock.h"
#include "store/FileFormat.h"
#include "store/IndexSection.h"
#include "store/ItemStore.h"
#include "store/KeyOrder.h"
#include "store/StoreErrors.h"
#include "store/StoreFileName.h"
#include "store/Transfer.h"

namespace lumbrel {
namespace {

constexpr std::size_t kIndexWriteBuffer = 65536;
// The index is read in pieces of this size: a buffer that stays in the processor's cache, rather
// than fresh memory as large as the section.
constexpr long long kIndexReadBuffer = 256 * 1024;
// The smallest index entry: a one-character key.
constexpr int kMinEntrySize = 1 + kEntryOverhead;
// How often a new pair of working names is tried when the "DUD" twin of a fresh "RIR" name is
// taken (left behind by a store that crashed).
constexpr int kWorkNameAttempts = 20;

std::string MessageOf(const std::exception& error) {
  if (const auto* own = dynamic_cast<const Exception*>(&error)) {
    return own->Message();
  }
  return error.what();
}

}  // namespace

void TItemStore::SetFileName(std::string name) {
  try {
    // Compared before the default extension is added, so "book" after "book.RIR" reopens.
    if (ExpandFileName(name) == fileName_) {
      return;
    }
    lastOpenError_.clear();
    if (!fileName_.empty()) {
      CloseStore();
    }
    fileName_ = StoreFileName(name);
    if (!fileName_.empty()) {
      OpenStore();
    }
    Fire(OnFileAssigned, this);
  } catch (const std::exception& error) {
    lastOpenError_ = MessageOf(error);
    if (dataHandle_.IsOpen()) {
      // Opened, but a handler failed: nothing was changed, so the working files can go.
      ForgetStore();
      RemoveWorkFiles();
    }
    fileName_.clear();
  }
}

void TItemStore::OpenStore() {
  // A writer that is replacing the book (lumbrel-book, which holds it for its whole run) is
  // waited for, so the open reads the book whole instead of failing on a book in use. Without
  // a lock file (a folder that cannot be written) the book is read all the same.
  const TBookLock writers(fileName_, kBookLockWait);
  if (!FileSystem().Exists(fileName_)) {
    CreateEmptyStore();
  }
  // The file is replaced by a new one when written; its other names would keep the old one.
  if (FileSystem().NameCount(fileName_) > 1) {
    RaiseFileError(0, kHardLinked);
  }
  LoadIndex();
}

void TItemStore::CloseStore() {
  try {
    SaveAndRelease();
  } catch (...) {
    // The old store file is whole; the working files, which hold the changes, are left where
    // they are.
    ForgetStore();
    dataWorkName_.clear();
    indexWorkName_.clear();
    readOnly_ = false;
    throw;
  }
  ForgetStore();
  readOnly_ = false;
}

void TItemStore::CreateEmptyStore() {
  TFile file;
  if (int cause = file.Open(fileName_, OpenMode::kCreatePrivate)) {
    RaiseFileError(cause);
  }
  TransferFailure failure = WriteExactly(file, kEmptyStore.data(), kEmptyStore.size());
  if (int cause = file.Close(); !failure) {
    failure.cause = cause;
  }
  if (failure) {
    FileSystem().Remove(fileName_);
    RaiseFileError(failure.cause, failure.message);
  }
}

void TItemStore::MakeWorkFiles() {
  if (!dataWorkName_.empty()) {
    return;
  }
  for (int attempt = 0; attempt < kWorkNameAttempts; ++attempt) {
    const auto [data, failure] = FileSystem().MakeTempName(std::string(kDataWorkPrefix));
    if (failure != 0) {
      RaiseFileError(0, kNoTemporaryFile);
    }
    std::string index = FolderOf(data) + std::string(kIndexWorkPrefix) +
                        NamePartOf(data).substr(kDataWorkPrefix.size());
    TFile twin;
    int cause = twin.Open(index, OpenMode::kCreatePrivate);
    if (cause == 0) {
      dataWorkName_ = data;
      indexWorkName_ = index;
      return;
    }
    FileSystem().Remove(data);
    if (cause != EEXIST) {
      RaiseFileError(cause);
    }
  }
  RaiseFileError(0, kNoTemporaryFile);
}

TSectionLengths TItemStore::OpenSections() {
  fileVersion_ = FileSystem().Version(fileName_);
  // Every writer of a book replaces it by a rename, so the open file keeps what was read here
  // for as long as the store reads its blocks from it, and other writers need not wait.
  if (int cause = dataHandle_.Open(fileName_, OpenMode::kReadSnapshot)) {
    RaiseFileError(cause);
  }
  const FileResult<long long> size = dataHandle_.Size();
  if (size.cause != 0) {
    RaiseFileError(size.cause);
  }
  TSectionLengths lengths;
  if (TransferFailure failure = ReadSectionLengths(dataHandle_, size.value, lengths)) {
    RaiseFileError(failure.cause, failure.message);
  }
  readsStoreFile_ = true;
  bookDataLength_ = lengths.data;
  return lengths;
}

void TItemStore::UseWorkingData() {
  if (!readsStoreFile_) {
    return;
  }
  MakeWorkFiles();
  TFile work;
  TransferFailure failure{work.Open(dataWorkName_, OpenMode::kCreate)};
  if (!failure) {
    failure.cause = dataHandle_.Seek(kDataSectionStart);
  }
  if (!failure) {
    TransferBuffer buffer = AllocTransferBuffer(bookDataLength_);
    failure = CopyBytes(dataHandle_, work, bookDataLength_, buffer);
  }
  if (failure) {
    // The working index file holds nothing yet that the next write would not write again.
    work.Close();
    RemoveWorkFiles();
    RaiseFileError(failure.cause, failure.message);
  }
  dataHandle_ = std::move(work);
  readsStoreFile_ = false;
}

void TItemStore::LoadIndex() {
  try {
    ReadIndex(OpenSections());
  } catch (const std::exception& error) {
    ForgetStore();
    RemoveWorkFiles();
    // The store's file and index errors pass on; anything else means the index was unreadable.
    if (dynamic_cast<const EStoreFileError*>(&error) != nullptr ||
        dynamic_cast<const EStoreIndexError*>(&error) != nullptr) {
      throw;
    }
    RaiseIndexError(kNotAStoreFile);
  }
  readOnly_ = false;
  unsaved_ = false;
  itemIndex_ = 0;
  currentKey_ = ItemCount() > 0 ? index_.Key(0) : std::string();
  itemSize_ = ItemCount() > 0 ? DeliverableSize(index_.Entry(0)) : 0;
}

void TItemStore::ReadIndex(const TSectionLengths& sections) {
  const long long length = sections.index;
  TransferBuffer buffer = AllocTransferBuffer(std::min(length + kIndexHeadroom, kIndexReadBuffer));
  IndexSectionReader reader(dataHandle_, sections.IndexStart(), length, buffer.data.get(),
                            buffer.size);
  std::int32_t count = 0;
  if (!reader.ReadCount(count)) {
    RaiseIndexError(kNotAStoreFile);
  }
  // The count is only a hint: a damaged one must not reserve more than the section can hold.
  const int expected = std::clamp<long long>(count, 0, (length - 4) / kMinEntrySize);
  const int step = std::max(count, 0) / 10 + 1;
  const long long dataLength = bookDataLength_;
  index_.SetSorted(false);
  index_.SetCapacity(expected);
  TEncodingDecision encoding;
  // Keys longer than a key may be (a damaged book), by position: cut where the book's encoding
  // allows once it is known.
  std::vector<std::pair<int, std::string>> overlong;
  const bool whole = reader.ReadEntries([&](std::string_view key, const EntryFields& fields) {
    const bool inside = InsideData(fields.offset, fields.size, dataLength);
    encoding.Add(JudgedKey(key), {kDataSectionStart + fields.offset, fields.size}, inside,
                 fields.utf8);
    try {
      if (key.size() > kMaxKeyLength) {
        overlong.emplace_back(index_.Count(), JudgedKey(key));
        key = key.substr(0, kMaxKeyLength);
      }
      index_.AddEntry(key, TIndex(fields.offset, fields.size, !inside));
    } catch (const std::exception&) {
      RaiseIndexError(kIndexOutOfMemory);
    }
    if (index_.Count() % step == 0) {
      Progress(index_.Count() * 10 / step, poOpen);
    }
  });
  if (!whole) {
    RaiseIndexError(kNotAStoreFile);
  }
  int codePage = kUtf8CodePage;
  if (encoding.Decide(dataHandle_, codePage)) {
    RaiseIndexError(kNotAStoreFile);
  }
  for (const auto& [position, key] : overlong) {
    index_.Put(position, std::string(KeptKey(key, codePage)));
  }
  index_.SetCodePage(codePage);
  cache_.SetCodePage(codePage);
  // The section stands in descending order when it was written by a store; anything else is
  // sorted rather than trusted, so that lookups work. No entry is dropped.
  const bool descending = KeysDescend(
      static_cast<std::size_t>(index_.Count()),
      [&](std::size_t i) { return index_.Key(static_cast<int>(i)); }, codePage);
  if (descending) {
    index_.Reverse();
    index_.MarkSorted();
  } else {
    index_.SetSorted(true);
  }
  Progress(0, poOpen);
}

void TItemStore::WriteIndexFile(TProgressOrigin kind, bool release) {
  MakeWorkFiles();
  TFile file;
  if (int cause = file.Open(indexWorkName_, OpenMode::kCreate)) {
    RaiseFileError(cause);
  }
  const int count = index_.Count();
  const int step = count / 10 + 1;
  IndexSectionWriter writer(file, kIndexWriteBuffer, CodePage());
  writer.Begin(count);
  for (int i = 0; i < count; ++i) {
    if (i % step == 0) {
      Progress(i / step * 10, kind);
    }
    const int position = count - 1 - i;
    const TIndex& entry = index_.Entry(position);
    writer.Add(index_.Key(position), entry.Offset, entry.Size);
    if (release) {
      index_.Remove(position);
    }
  }
  TransferFailure failure = writer.Finish();
  if (int cause = file.Close(); !failure) {
    failure.cause = cause;
  }
  if (failure) {
    RaiseFileError(failure.cause, failure.message);
  }
}

void TItemStore::SaveIndex() {
  if (fileName_.empty() || !unsaved_) {
    return;
  }
  WriteIndexFile(poSaveIndex, false);
  Progress(0, poSaveIndex);
}

void TItemStore::Pack() {
  if (!PackUnlessDamaged()) {
    RaiseIndexError(kNotAStoreFile);
  }
}

bool TItemStore::PackUnlessDamaged() {
  if (fileName_.empty()) {
    return true;
  }
  const int remembered = itemIndex_;
  std::vector<std::int32_t> offsets;
  std::vector<TRun> runs;
  if (!PlanPack(offsets, runs)) {
    return false;
  }
  // Data that is one run from its first byte to its last is packed already.
  const long long dataLength = DataLength().value;
  const bool packed = runs.empty()
                          ? dataLength == 0
                          : runs.size() == 1 && runs[0].start == 0 && runs[0].length == dataLength;
  if (!packed) {
    MakeWorkFiles();
    const auto [name, failure] = FileSystem().MakeTempName(std::string(kDataWorkPrefix));
    TFile packedFile;
    if (failure != 0 || packedFile.Open(name, OpenMode::kCreate) != 0) {
      if (failure == 0) {
        FileSystem().Remove(name);
      }
      RaiseIndexError(kNoTemporaryFile);
    }
    if (!CopyRuns(packedFile, runs)) {
      packedFile.Close();
      FileSystem().Remove(name);
      RaiseIndexError(kNotAStoreFile);
    }
    // Renaming over the working data file swaps the new data in at once; until then the index
    // and the old data still agree.
    if (int cause = FileSystem().Rename(name, dataWorkName_)) {
      packedFile.Close();
      FileSystem().Remove(name);
      RaiseFileError(cause);
    }
    for (int i = 0; i < index_.Count(); ++i) {
      index_.Entry(i).Offset = offsets[i];
    }
    dataHandle_ = std::move(packedFile);
    readsStoreFile_ = false;
  }
  GoToItem(remembered);
  Progress(0, poPack);
  return true;
}

bool TItemStore::PlanPack(std::vector<std::int32_t>& offsets, std::vector<TRun>& runs) {
  const auto [length, failure] = DataLength();
  if (failure != 0) {
    return false;
  }
  const int count = index_.Count();
  const int step = count / 10 + 1;
  offsets.assign(count, 0);
  long long end = 0;
  for (int n = 1; n <= count; ++n) {
    if (n % step == 0) {
      Progress(n * 10 / step, poPack);
    }
    const TIndex& entry = index_.Entry(n - 1);
    if (entry.Damaged || !InsideData(entry.Offset, entry.Size, length)) {
      return false;
    }
    // Blocks that already lie back to back are copied as one run.
    if (runs.empty() || entry.Offset != runs.back().start + runs.back().length) {
      runs.push_back({entry.Offset, 0});
    }
    runs.back().length += entry.Size;
    offsets[n - 1] = static_cast<std::int32_t>(end);
    end += entry.Size;
  }
  return true;
}

bool TItemStore::CopyRuns(TFile& packed, const std::vector<TRun>& runs) {
  try {
    TransferBuffer buffer = AllocTransferBuffer(DataLength().value);
    for (const TRun& run : runs) {
      if (dataHandle_.Seek(DataStart() + run.start) != 0 ||
          CopyBytes(dataHandle_, packed, run.length, buffer)) {
        return false;
      }
    }
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

void TItemStore::SaveAndRelease() {
  // A store that nothing changed leaves its file as it is.
  if (unsaved_) {
    WriteIndexFile(poClose, true);
  }
  Progress(0, poClose);
  const int unsynced = unsaved_ ? JoinFile() : 0;
  dataHandle_.Close();
  RemoveWorkFiles();
  // The new file is in place, but may not survive a crash: that is a failed write too.
  if (unsynced != 0) {
    RaiseFileError(unsynced);
  }
  Progress(0, poClose);
}

void TItemStore::Commit() {
  if (fileName_.empty() || !unsaved_) {
    return;
  }
  WriteIndexFile(poSaveIndex, false);
  const int unsynced = JoinFile();
  if (unsynced != 0) {
    RaiseFileError(unsynced);
  }
}

bool TItemStore::ChangedOnDisk() const {
  return !fileName_.empty() && FileSystem().Version(fileName_) != fileVersion_;
}

void TItemStore::Reload() {
  if (unsaved_ || !ChangedOnDisk()) {
    return;
  }
  try {
    lastOpenError_.clear();
    ForgetStore();
    RemoveWorkFiles();
    OpenStore();
  } catch (const std::exception& error) {
    lastOpenError_ = MessageOf(error);
    fileName_.clear();
  }
}

int TItemStore::JoinFile() {
  // From the stamp check to the rename no other writer may replace the book.
  TBookLock lock(fileName_, kBookLockWait);
  lock.RaiseUnlessHeld(fileName_, kBookLockWait);
  std::string target = fileName_;
  if (fileVersion_.stamp != 0 && FileSystem().Version(fileName_) != fileVersion_) {
    bool ok = false;
    Fire(BeforeOverWrite, this, ok);
    if (!ok) {
      do {
        target = FolderOf(target) + "1." + NamePartOf(target);
      } while (FileSystem().Exists(target));
    }
  }
  // Holding the old file keeps its place for as long as it is replaced, and refuses, as
  // rewriting it in place would, a file that is read-only or in use elsewhere.
  TFile old;
  if (FileSystem().Exists(target)) {
    if (int cause = OpenPastReaders(old, target, kBookLockWait)) {
      RaiseFileError(cause);
    }
  }
  const ReplaceResult replaced = ReplaceFile(target, [this](TFile& file) {
    WriteStoreFile(file);
    return 0;
  });
  if (replaced.failed == ReplaceStep::kTemporary) {
    RaiseFileError(0, kNoTemporaryFile);
  }
  if (replaced.cause != 0 && replaced.failed != ReplaceStep::kFolderSync) {
    RaiseFileError(replaced.cause);
  }
  unsaved_ = false;
  if (target == fileName_) {
    fileVersion_ = FileSystem().Version(fileName_);
  }
  lock.Release();
  // The book keeps the other writer's version, which ChangedOnDisk now reports. Other writers
  // need not wait while the user reads about it.
  if (target != fileName_) {
    Fire(AfterWrittenBeside, this, target);
  }
  return replaced.cause;
}

// The data section comes from the held working data file, the index from the working index
// file.
void TItemStore::WriteStoreFile(TFile& out) {
  auto appendSection = [&](std::string_view magic, TFile& work) {
    const auto [length, failure] = work.Size();
    if (failure != 0) {
      RaiseFileError(failure);
    }
    if (length > std::numeric_limits<std::int32_t>::max()) {
      RaiseFileError(0, kCannotExtend);
    }
    if (int cause = work.Seek(0)) {
      RaiseFileError(cause);
    }
    char header[8];
    std::memcpy(header, magic.data(), magic.size());
    PutInt32(header + 4, static_cast<std::int32_t>(length));
    if (TransferFailure failure = WriteExactly(out, header, sizeof header)) {
      RaiseFileError(failure.cause, failure.message);
    }
    TransferBuffer buffer = AllocTransferBuffer(length);
    if (TransferFailure failure = CopyBytes(work, out, length, buffer)) {
      RaiseFileError(failure.cause, failure.message);
    }
  };
  appendSection(kDataMagic, dataHandle_);
  TFile index;
  if (int cause = index.Open(indexWorkName_, OpenMode::kRead)) {
    RaiseFileError(cause);
  }
  appendSection(kIndexMagic, index);
}

void TItemStore::ForgetStore() {
  dataHandle_.Close();
  readsStoreFile_ = false;
  bookDataLength_ = 0;
  unsaved_ = false;
  index_.DestroyAll();
  index_.SetSorted(true);
  cache_.Release();
  index_.SetCodePage(kUtf8CodePage);
  cache_.SetCodePage(kUtf8CodePage);
  itemIndex_ = 0;
  currentKey_.clear();
  itemSize_ = 0;
}

void TItemStore::RemoveWorkFiles() {
  for (const std::string* name : {&dataWorkName_, &indexWorkName_}) {
    if (!name->empty()) {
      FileSystem().Remove(*name);
    }
  }
  dataWorkName_.clear();
  indexWorkName_.clear();
}

}  // namespace lumbrel

#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Component.h"
#include "platform/Files.h"
#include "platform/Strings.h"
#include "store/IndexList.h"
#include "store/ItemCache.h"
#include "store/Sections.h"

namespace lumbrel {

// What a progress report is about.
enum TProgressOrigin { poOpen, poClose, poSaveIndex, poPack, poFillList };
// A whole-number percentage; the store reports multiples of 10 from 0 to 90.
using TPercentage = int;
using TProgressEvent =
    std::function<void(TObject* Sender, TPercentage Percent, TProgressOrigin Kind)>;
using TConfirmEvent = std::function<void(TObject* Sender, bool& OK)>;
using TWrittenBesideEvent = std::function<void(TObject* Sender, const std::string& FileName)>;

// A keyed collection of items in one item store file: each item is a key of at most 255 bytes
// and a data block the store does not look into. Keys go in and come out as UTF-8; the book
// stores them in its own encoding (see CodePage). The store reads the index when it opens and
// the blocks from the store file itself as they are asked for; its first change copies the data
// section into working files in the temporary folder, from which Commit, or closing with a change
// not yet written, writes the store file. A store that nothing changed makes and writes no file.
// One item is current at a time.
class TItemStore : public TComponent {
 public:
  explicit TItemStore(TComponent* owner = nullptr);
  // Closes the open store, which writes its file.
  ~TItemStore() override;

  // The full name of the open store file; empty when none is open.
  const std::string& FileName() const { return fileName_; }
  // Closes the open store (writing its file) and opens the named one (its StoreFileName),
  // creating an empty store when no such file exists. Assigning the name already open does
  // nothing. Errors do not escape: the store is left closed with FileName()
  // empty and LastOpenError() saying why.
  void SetFileName(std::string name);
  // Why the last assignment of FileName left the store closed; empty after one that worked.
  const std::string& LastOpenError() const { return lastOpenError_; }

  // How the open book stores its text, decided when it opens: in the legacy code page when a
  // key or a data block holds a byte of 0x80 or more that is not UTF-8, else (a new book, an
  // ASCII one, one in UTF-8) kUtf8CodePage. A book keeps its encoding.
  int CodePage() const { return index_.CodePage(); }
  // Text of the open book as UTF-8.
  std::string FromStored(std::string_view stored) const { return DecodeText(stored, CodePage()); }

  // While set, AddItem, ChangeItem and DeleteItem change nothing and fire WarnReadOnly.
  // Opening and closing a store clear it.
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  // The pattern FillKeyList applies (see KeyMatches); empty lists every key.
  const std::string& Filter() const { return filter_; }
  void SetFilter(std::string filter);
  // The cache's budget in bytes; a different value empties the cache and its counters.
  std::int32_t CacheSize() const { return cache_.Size(); }
  void SetCacheSize(std::int32_t size) { cache_.SetSize(size); }
  // The percentage of GetItem calls served from the cache; writing any value resets the count.
  int CacheFrequency() const { return cache_.Frequency(); }
  void SetCacheFrequency(int) { cache_.ResetCounters(); }

  // The current item: its position in key order, its key and the length of the data GetItem
  // delivers (0 for an item whose block lies outside the data section). On an empty store they
  // are not meaningful.
  int ItemIndex() const { return itemIndex_; }
  std::string CurrentKey() const { return FromStored(currentKey_); }
  int ItemSize() const { return itemSize_; }
  int ItemCount() const { return index_.Count(); }
  // The keys in ascending order, as the book stores them (FromStored gives their text); empty
  // while no store is open. TStoreKeys shows them as a list of names.
  const TMyStringList& Keys() const { return index_; }

  // Makes the item whose key equals key (letter case ignored) current; false, and nothing
  // changes, when there is none (also when the book cannot hold key). Of several equal keys in
  // a damaged book, the one spelled exactly as key wins.
  bool FindKey(const std::string& key);
  // The current item's data, ItemSize() bytes; nothing (after WarnNoData) on an empty store.
  // EStoreIndexError 2 when the data cannot be read.
  std::vector<char> GetItem();
  // Hands every item's data to each, in key order, with its position: the bytes GetItem gives
  // for it, read with one read for blocks that lie back to back rather than one each. The
  // current item, the cache and its counts stay as they were; each must not change the store.
  // EStoreIndexError 2 when a block cannot be read.
  void ForEachItem(const std::function<void(int position, std::span<const char> data)>& each);
  // Adds an item and makes it current. The stored key is cut to 255 bytes at a character's end;
  // a character the book cannot hold is EStoreIndexError 19, an empty key or one with a zero
  // byte EStoreIndexError 17, a key already present (in any letter case)
  // EStoreIndexError 12, data that would take the data section past 2 GiB EStoreIndexError 11;
  // after an error nothing has changed.
  void AddItem(const void* buffer, int size, const std::string& key);
  // Adds the items as AddItem would one after another, the last becoming current, but with one
  // pass over the index however their keys interleave with the book's: an import of many people
  // in random order takes a time in step with the book and the people together. Errors as
  // AddItem's, a key equal to another of items being EStoreIndexError 12 too; after an error
  // nothing has changed. OnAdded and OnNavigate fire once.
  struct TNewItem {
    std::string key;
    std::vector<std::uint8_t> data;
  };
  void AddItems(std::span<const TNewItem> items);
  // Replaces the current item's data; key and position stay. EStoreFileError 11, and nothing
  // changed, when the data cannot be appended.
  void ChangeItem(const void* buffer, int size);
  // Removes the current item; the one before it becomes current (the new first one when the
  // first was removed).
  void DeleteItem();
  // Clears list and fills it with the keys in ascending order, those passing Filter() only.
  void FillKeyList(TStrings& list);
  // Writes the key index to the working index file when the store holds a change its file does
  // not have yet (see Changed); the store stays open. Otherwise the store file holds the index
  // already, and nothing is written.
  void SaveIndex();
  // Writes the store file now, as closing does, when an item was added, changed or deleted since
  // it was last written; the store stays open. Raises the store's file error when the file
  // cannot be written, the change then staying in the working files for the next write.
  void Commit();
  // Whether the store holds a change its file does not have yet.
  bool Changed() const { return unsaved_; }
  // Whether the store file is another version (FileVersion) than the one last read or written:
  // another program changed, replaced or removed it.
  bool ChangedOnDisk() const;
  // Opens the store file again when ChangedOnDisk, unless the store holds a change of its own:
  // the store then shows what is on disk. A failure leaves the store closed, as assigning
  // FileName does.
  void Reload();
  // Rewrites the working data file with the live blocks only, contiguous in key order.
  // EStoreIndexError 15 without a temporary file, 2 when a block cannot be copied.
  void Pack();
  // Pack, but a store holding a block it cannot copy (damaged, or past the data) is left as it
  // is: false then. Other failures raise as Pack's do.
  bool PackUnlessDamaged();

  TNotifyEvent OnNavigate;
  TNotifyEvent OnAdded;
  TNotifyEvent OnDeleted;
  TNotifyEvent OnChanged;
  TNotifyEvent OnFound;
  TNotifyEvent OnFileAssigned;
  TNotifyEvent WarnOutOfBounds;
  TNotifyEvent WarnNoData;
  TNotifyEvent WarnReadOnly;
  TNotifyEvent WarnCannotCache;
  TProgressEvent ProgressUpdate;
  // The store file changed on disk while open and is about to be rewritten; leave OK false to
  // have the store written beside it as "1." + its name instead.
  TConfirmEvent BeforeOverWrite;
  // The store was written beside its file under the name given, since the file had changed. The
  // handler runs inside the write: it must not use the store.
  TWrittenBesideEvent AfterWrittenBeside;

 private:
  // Engine.
  void GoToItem(int position);
  void CachePut(const void* block, int length);
  // Reads entry's block; false when it lies outside the data section or cannot be read whole.
  bool ReadBlock(const TIndex& entry, std::vector<char>& block);
  // Where the data section begins in dataHandle_, its length, and size bytes of it from offset.
  long long DataStart() const;
  FileResult<long long> DataLength();
  TransferFailure ReadData(long long offset, void* data, std::size_t size);
  // Before the first change: copies the blocks into the working data file, which then takes
  // new blocks at its end, so that every change lives in the working files, whatever another
  // program does to the store file. Raises the store's file error, nothing changed, when it
  // cannot.
  void UseWorkingData();
  // What GetItem can deliver of entry: nothing of a block that lay outside the data section.
  static int DeliverableSize(const TIndex& entry) { return entry.Damaged ? 0 : entry.Size; }
  // Writes buffer at end, the end of the working data file, where the file position stands; a
  // block not written whole is cut off again, so that no part of it stays behind.
  bool AppendBlock(long long end, const void* buffer, int size);
  // key as the book stores it; EStoreIndexError 19 or 17 as AddItem says.
  std::string KeyToStore(const std::string& key) const;
  // Makes the item just added at position current, with its data.
  void CurrentAdded(int position, const std::string& stored, const void* buffer, int size);
  void Progress(int percent, TProgressOrigin kind);
  // Raises the file error for a failure cause, or with cause 0 the message number.
  std::string NameInMessages() const;
  [[noreturn]] void RaiseFileError(int cause, int number = 0) const;
  [[noreturn]] void RaiseIndexError(int number) const;

  // Persistence.
  void OpenStore();
  void CloseStore();
  void CreateEmptyStore();
  // Names and creates the pair of working files, unless the store has them already.
  void MakeWorkFiles();
  // Opens the store file to read its blocks from and gives its sections' lengths.
  TSectionLengths OpenSections();
  void LoadIndex();
  void ReadIndex(const TSectionLengths& sections);
  // The encoding of the book just read (see CodePage).
  void WriteIndexFile(TProgressOrigin kind, bool release);
  void SaveAndRelease();
  // Rebuilds the store file from the working files, under the book's writer lock. Gives the failure
  // cause of syncing its folder once the new file is in place, else 0.
  int JoinFile();
  // Puts the store file together into file from the two working files; raises on failure.
  void WriteStoreFile(TFile& file);
  // Where the live blocks go when packed, in key order; false when one lies outside the data.
  // The runs are the stretches of the working data file to copy, back to back.
  struct TRun {
    long long start;
    long long length;
  };
  bool PlanPack(std::vector<std::int32_t>& offsets, std::vector<TRun>& runs);
  bool CopyRuns(TFile& packed, const std::vector<TRun>& runs);
  // An item was added, changed or deleted: the store file no longer holds what the store holds.
  void MarkChanged() { unsaved_ = true; }
  // Drops the index, the cache and the working data handle and goes back to the closed state.
  void ForgetStore();
  // Deletes the working files and forgets their names.
  void RemoveWorkFiles();

  std::string fileName_;
  std::string lastOpenError_;
  bool readOnly_ = false;
  std::string filter_;
  int itemIndex_ = 0;
  std::string currentKey_;
  int itemSize_ = 0;

  TIndexList index_;
  TItemCache cache_;
  FileVersion fileVersion_;
  std::string dataWorkName_;
  std::string indexWorkName_;
  // Where the blocks are read from: the store file, whose data section begins at
  // kDataSectionStart and is bookDataLength_ long, until the first change; then the working data
  // file, which is the data section.
  TFile dataHandle_;
  bool readsStoreFile_ = false;
  long long bookDataLength_ = 0;
  // Changes not yet in the store file: closing a store without any writes nothing.
  bool unsaved_ = false;
};

}  // namespace lumbrel

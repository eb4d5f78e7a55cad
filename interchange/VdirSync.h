#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "address/AddressRecord.h"
#include "interchange/VCard.h"

namespace lumbrel {

// Keeping a book and a vdir (a folder of vCard files, one person a file) in step both ways.
// Records are UTF-8. The state of a pair after each sync says, for every person, the card's
// identifier and file, the name in the book, and the content hash of each side.

// The version of the cards the sync writes.
inline constexpr TVCardVersion kVdirCardVersion = TVCardVersion::k40;

struct TSyncEntry {
  std::string Uid;
  std::string File;  // the file's name in the folder
  std::string Name;  // the person's name in the book
  std::string BookHash;
  std::string FolderHash;
  bool operator==(const TSyncEntry&) const = default;
};
using TSyncState = std::vector<TSyncEntry>;

// The state as the text of its file, and back; nothing when the text is no state file.
std::string SyncStateText(const TSyncState& state);
std::optional<TSyncState> ParseSyncState(std::string_view text);

// The content hash of a record: equal records, equal hashes.
std::string RecordHash(const TAddressRecord& record);

// A card of the folder as the sync reads it.
struct TFolderCard {
  std::string File;
  std::string Uid;  // its UID without "urn:uuid:", or the file's name without ".vcf"
  TAddressRecord Record;
};

// A file of the folder that gives the sync no card, and why ("holds no card with a name").
struct TUnreadFile {
  std::string File;
  std::string Reason;
};

// A card to write into the folder: file, the identifier it keeps, the record.
struct TFolderWrite {
  std::string File;
  std::string Uid;
  TAddressRecord Record;
};

// A person to put into the book: in place of the one called Replaces (none when empty), for
// the pair of the card Uid.
struct TBookWrite {
  std::string Replaces;
  TAddressRecord Record;
  std::string Uid;
};

// What one sync does on each side, and the state after it.
struct TSyncPlan {
  std::vector<std::string> BookDeletes;  // done before the writes
  std::vector<TBookWrite> BookWrites;
  std::vector<TFolderWrite> FolderWrites;
  std::vector<std::string> FolderDeletes;
  std::vector<std::string> Conflicts;  // one line each, for the person to read
  std::vector<std::string> Notices;    // what was left alone, one line each
  TSyncState State;
};

// Compares two names as the book's keys compare (letter case ignored); less than, equal to or
// greater than zero.
using TNameComparison = std::function<int(const std::string&, const std::string&)>;

// The changes that bring book and folder in step, given the state of the last sync (empty for
// the first): a person changed or added on one side only goes to the other; one deleted on one
// side and unchanged on the other goes from the other; one changed on both sides (or new on
// both sides with different records) stays as the book has it, and the folder's version joins
// both sides as "Name (2)" (the first free number). A person deleted on one side and changed
// on the other is kept with the change. An unread file is neither a deletion nor a change: it
// stays as it is, and so do its person in the book and the state of their pair.
TSyncPlan PlanSync(const std::vector<TAddressRecord>& book, const std::vector<TFolderCard>& folder,
                   const std::vector<TUnreadFile>& unread, const TSyncState& last,
                   const TNameComparison& compareNames);

}  // namespace lumbrel

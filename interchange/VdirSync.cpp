#include "interchange/VdirSync.h"

#include <algorithm>
#include <map>
#include <set>

#include "interchange/ContactMapping.h"
#include "interchange/Sha1.h"
#include "interchange/Uuid.h"

namespace lumbrel {
namespace {

constexpr std::string_view kStateHeader = "lumbrel-sync 1";

// A field of the state file: '%', tabs and line breaks as %XX.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    // The percent sign is escaped too, or a name holding "%09" would be read back with a tab.
    if (c == '%' || c == '\t' || c == '\n' || c == '\r') {
      static const char* hex = "0123456789ABCDEF";
      out += {'%', hex[(c >> 4) & 15], hex[c & 15]};
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<std::string> Unescaped(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) {
      return std::nullopt;
    }
    const std::string digits(text.substr(i + 1, 2));
    // Checked first because std::stoi would throw on other text or take just the leading digits of
    // it.
    if (digits.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos) {
      return std::nullopt;
    }
    out += static_cast<char>(std::stoi(digits, nullptr, 16));
    i += 2;
  }
  return out;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t at = text.find(separator); at != std::string_view::npos;
       at = text.find(separator, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

// The record as the folder gives it back once its card is written.
TAddressRecord AsReadBack(const TAddressRecord& record) {
  // The hash of this, not of record, is stored as the folder's side; anything the card does not
  // carry would otherwise look like a change in the folder at the next sync.
  return RecordFromCard(CardFromRecord(record, kVdirCardVersion));
}

class TSyncPlanner {
 public:
  TSyncPlanner(const std::vector<TAddressRecord>& book, const std::vector<TFolderCard>& folder,
               const std::vector<TUnreadFile>& unread, const TNameComparison& compare)
      : less_{compare}, unread_(unread), bookByName_(less_), bookSeen_(less_), taken_(less_) {
    for (const TAddressRecord& record : book) {
      bookByName_.emplace(record.Name, &record);
      taken_.insert(record.Name);
    }
    for (const TFolderCard& card : folder) {
      folderByFile_.emplace(card.File, &card);
      uidsTaken_.insert(card.Uid);
    }
  }

  TSyncPlan Plan(const std::vector<TFolderCard>& folder, const TSyncState& last) {
    for (const TSyncEntry& entry : last) {
      uidsTaken_.insert(entry.Uid);
    }
    for (const TSyncEntry& entry : last) {
      PlanKnown(entry);
    }
    for (const TFolderCard& card : folder) {
      if (!folderSeen_.contains(card.File)) {
        PlanNewCard(card);
      }
    }
    for (const TUnreadFile& file : unread_) {
      NoteUnread(file);
    }
    for (const auto& [name, record] : bookByName_) {
      if (!bookSeen_.contains(name)) {
        bookSeen_.insert(name);
        WriteNewCard(*record);
      }
    }
    return std::move(plan_);
  }

 private:
  struct TNameLess {
    const TNameComparison& compare;
    bool operator()(const std::string& a, const std::string& b) const { return compare(a, b) < 0; }
  };

  const TAddressRecord* InBook(const std::string& name) {
    auto found = bookByName_.find(name);
    if (found == bookByName_.end()) {
      return nullptr;
    }
    bookSeen_.insert(found->first);
    return found->second;
  }

  // The book's person called name when no card is paired with them yet, else none.
  const TAddressRecord* Unpaired(const std::string& name) const {
    auto found = bookByName_.find(name);
    return found == bookByName_.end() || bookSeen_.contains(found->first) ? nullptr : found->second;
  }

  const TFolderCard* InFolder(const std::string& file) {
    auto found = folderByFile_.find(file);
    if (found == folderByFile_.end()) {
      return nullptr;
    }
    folderSeen_.insert(file);
    return found->second;
  }

  // The name itself when the book has no such name yet, else the first free "Name (n)".
  std::string FreeName(const std::string& name) {
    std::string free = name;
    // Names given out earlier in this plan count as well: with "Ann" and "Ann (2)" taken, "Ann"
    // becomes "Ann (3)".
    for (int number = 2; taken_.contains(free); ++number) {
      free = name + " (" + std::to_string(number) + ")";
    }
    taken_.insert(free);
    return free;
  }

  bool FileTaken(const std::string& file) const {
    return folderByFile_.contains(file) || written_.contains(file) || Unread(file);
  }

  bool Unread(const std::string& file) const {
    return std::any_of(unread_.begin(), unread_.end(),
                       [&](const TUnreadFile& unread) { return unread.File == file; });
  }

  void NoteUnread(const TUnreadFile& file) {
    std::string notice = file.File + " " + file.Reason + "; left alone";
    if (auto kept = keptForUnread_.find(file.File); kept != keptForUnread_.end()) {
      notice += ", and " + kept->second + " stays in the book as is";
    }
    plan_.Notices.push_back(notice);
  }

  // The pair of an unread file keeps its state, so the next sync that can read the file takes
  // up from the last one; the person is no new card either.
  void KeepUnreadPair(const TSyncEntry& entry) {
    InBook(entry.Name);
    keptForUnread_.emplace(entry.File, entry.Name);
    plan_.State.push_back(entry);
  }

  // The person's own identifier unless a card of the folder holds it already (one renamed since
  // it was written, say), else a numbered one: the folder's identifiers stay unique.
  std::string NewUid(const std::string& name) {
    std::string uid = PersonUid(name);
    for (int number = 2; uidsTaken_.contains(uid); ++number) {
      uid = PersonUid(name + "\n" + std::to_string(number));
    }
    uidsTaken_.insert(uid);
    return uid;
  }

  std::string NewFileName(const std::string& uid) {
    std::string file = uid + ".vcf";
    for (int number = 2; FileTaken(file); ++number) {
      file = uid + "-" + std::to_string(number) + ".vcf";
    }
    return file;
  }

  // Writes record into file and notes the pair; bookHash is the book's side of it.
  void WriteCard(const std::string& file, const std::string& uid, const TAddressRecord& record,
                 const std::string& bookHash) {
    written_.insert(file);
    plan_.FolderWrites.push_back({file, uid, record});
    plan_.State.push_back({uid, file, record.Name, bookHash, RecordHash(AsReadBack(record))});
  }

  // Writes record as a new card of the folder, and gives its identifier.
  std::string WriteNewCard(const TAddressRecord& record) {
    const std::string uid = NewUid(record.Name);
    WriteCard(NewFileName(uid), uid, record, RecordHash(record));
    return uid;
  }

  // Adds the folder's record to the book under a free name; a record renamed for that is
  // written back to its file, so that both sides hold the same people.
  void AddToBook(const TFolderCard& card, const std::string& folderHash) {
    if (const TAddressRecord* same = Unpaired(card.Record.Name);
        same && RecordHash(*same) == folderHash) {
      // Already there, as after a sync that stopped before it kept its state.
      bookSeen_.insert(same->Name);
      plan_.State.push_back({card.Uid, card.File, same->Name, folderHash, folderHash});
      return;
    }
    TAddressRecord record = card.Record;
    record.Name = FreeName(card.Record.Name);
    plan_.BookWrites.push_back({"", record, card.Uid});
    if (record.Name != card.Record.Name) {
      WriteCard(card.File, card.Uid, record, RecordHash(record));
      plan_.Notices.push_back(card.Record.Name + " is in the book as \"" + record.Name +
                              "\": the book holds a \"" + card.Record.Name + "\" already");
    } else {
      plan_.State.push_back({card.Uid, card.File, record.Name, RecordHash(record), folderHash});
    }
  }

  // Changed on both sides, or new on both: the book's version stays in both, the folder's
  // joins both under a numbered name.
  void KeepBoth(const TAddressRecord& book, const TFolderCard& card, const std::string& uid) {
    TAddressRecord theirs = card.Record;
    theirs.Name = FreeName(book.Name);
    WriteCard(card.File, uid, book, RecordHash(book));
    plan_.BookWrites.push_back({"", theirs, WriteNewCard(theirs)});
    plan_.Conflicts.push_back(book.Name +
                              ": changed in the book and in the folder; the folder's "
                              "version is kept as \"" +
                              theirs.Name + "\"");
  }

  void PlanKnown(const TSyncEntry& entry) {
    if (Unread(entry.File)) {
      KeepUnreadPair(entry);
      return;
    }
    const TAddressRecord* book = InBook(entry.Name);
    const TFolderCard* card = InFolder(entry.File);
    const std::string bookHash = book ? RecordHash(*book) : "";
    const std::string folderHash = card ? RecordHash(card->Record) : "";
    const bool bookChanged = book && bookHash != entry.BookHash;
    const bool folderChanged = card && folderHash != entry.FolderHash;
    if (book && card) {
      if (!bookChanged && !folderChanged) {
        plan_.State.push_back(entry);
      } else if (!folderChanged) {
        WriteCard(entry.File, entry.Uid, *book, bookHash);
      } else if (!bookChanged) {
        ChangeInBook(entry, *card, folderHash);
      } else if (bookHash == RecordHash(card->Record)) {
        plan_.State.push_back({entry.Uid, entry.File, book->Name, bookHash, folderHash});
      } else {
        KeepBoth(*book, *card, entry.Uid);
      }
    } else if (book) {
      if (bookChanged) {
        WriteCard(entry.File, entry.Uid, *book, bookHash);
      } else {
        plan_.BookDeletes.push_back(book->Name);
        taken_.erase(book->Name);
      }
    } else if (card) {
      if (folderChanged) {
        AddToBook(*card, folderHash);
      } else {
        plan_.FolderDeletes.push_back(entry.File);
      }
    }
  }

  void ChangeInBook(const TSyncEntry& entry, const TFolderCard& card,
                    const std::string& folderHash) {
    // A name that differs only in what compare ignores, such as letter case, is no rename, and the
    // record is replaced in place. From "Ann" to "Anna" is one: "Ann" is deleted and "Anna" added,
    // with a number if that name is taken.
    if (less_.compare(card.Record.Name, entry.Name) == 0) {
      plan_.BookWrites.push_back({entry.Name, card.Record, entry.Uid});
      plan_.State.push_back(
          {entry.Uid, entry.File, card.Record.Name, RecordHash(card.Record), folderHash});
      return;
    }
    // Renamed in the folder: the old name goes, the new one comes.
    plan_.BookDeletes.push_back(entry.Name);
    taken_.erase(entry.Name);
    AddToBook(card, folderHash);
  }

  void PlanNewCard(const TFolderCard& card) {
    folderSeen_.insert(card.File);
    const std::string folderHash = RecordHash(card.Record);
    if (const TAddressRecord* same = Unpaired(card.Record.Name);
        same && RecordHash(*same) != folderHash) {
      bookSeen_.insert(same->Name);
      KeepBoth(*same, card, card.Uid);
      return;
    }
    AddToBook(card, folderHash);
  }

  TNameLess less_;
  const std::vector<TUnreadFile>& unread_;
  std::map<std::string, std::string> keptForUnread_;  // file → the person it was paired with
  std::map<std::string, const TAddressRecord*, TNameLess> bookByName_;
  std::set<std::string, TNameLess> bookSeen_;
  std::set<std::string, TNameLess> taken_;  // the book's names once the plan is carried out
  std::map<std::string, const TFolderCard*> folderByFile_;
  std::set<std::string> folderSeen_;
  std::set<std::string> written_;
  std::set<std::string> uidsTaken_;
  TSyncPlan plan_;
};

}  // namespace

std::string SyncStateText(const TSyncState& state) {
  std::string text = std::string(kStateHeader) + "\n";
  for (const TSyncEntry& entry : state) {
    text += Escaped(entry.Uid) + "\t" + Escaped(entry.File) + "\t" + Escaped(entry.Name) + "\t" +
            entry.BookHash + "\t" + entry.FolderHash + "\n";
  }
  return text;
}

std::optional<TSyncState> ParseSyncState(std::string_view text) {
  std::vector<std::string_view> lines = Split(text, '\n');
  if (lines.empty() || lines[0] != kStateHeader) {
    return std::nullopt;
  }
  TSyncState state;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // The line end after the last entry leaves one empty piece here.
    if (lines[i].empty()) {
      continue;
    }
    const std::vector<std::string_view> fields = Split(lines[i], '\t');
    // One bad line rejects the whole text, so a damaged state is not used in part.
    if (fields.size() != 5) {
      return std::nullopt;
    }
    std::optional<std::string> uid = Unescaped(fields[0]);
    std::optional<std::string> file = Unescaped(fields[1]);
    std::optional<std::string> name = Unescaped(fields[2]);
    if (!uid || !file || !name) {
      return std::nullopt;
    }
    state.push_back({*uid, *file, *name, std::string(fields[3]), std::string(fields[4])});
  }
  return state;
}

std::string RecordHash(const TAddressRecord& record) {
  std::string text;
  for (const TAddressField& field : kAddressFields) {
    // The zero byte after each field keeps "ab", "c" apart from "a", "bc". A change to the list or
    // order of kAddressFields changes the hashes, and pairs from an older state then look changed
    // on both sides.
    text += record.*field.Member;
    text += '\0';
  }
  return Sha1Hex(text);
}

TSyncPlan PlanSync(const std::vector<TAddressRecord>& book, const std::vector<TFolderCard>& folder,
                   const std::vector<TUnreadFile>& unread, const TSyncState& last,
                   const TNameComparison& compareNames) {
  return TSyncPlanner(book, folder, unread, compareNames).Plan(folder, last);
}

}  // namespace lumbrel

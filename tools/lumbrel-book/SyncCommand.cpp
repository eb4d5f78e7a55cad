#include <algorithm>
#include <filesystem>
#include <string>

#include "Book.h"
#include "BookPeople.h"
#include "Commands.h"
#include "TerminalText.h"
#include "ToolErrors.h"
#include "ToolFiles.h"
#include "ToolOutput.h"
#include "address/UserFolders.h"
#include "interchange/ContactMapping.h"
#include "interchange/Sha1.h"
#include "interchange/VdirSync.h"
#include "platform/Collation.h"

namespace lumbrel {
namespace {

// Where the state of the pair of bookFile and folder is kept.
std::string StateFile(const std::string& bookFile, const std::string& folder) {
  // The hash makes one file name of fixed length from both paths. The line break between them
  // keeps pairs apart that would otherwise join to the same text, as "a" with "bc" and "ab" with
  // "c" do.
  return LumbrelUserFolder("XDG_DATA_HOME", ".local/share") + "sync/" +
         Sha1Hex(bookFile + "\n" + folder) + ".state";
}

TSyncState ReadState(const std::string& path) {
  // No state file means that this pair has not been synced yet, which is an empty state and not an
  // error.
  if (!FileSystem().Exists(path)) {
    return {};
  }
  std::optional<TSyncState> state = ParseSyncState(ReadToolFile(path));
  if (!state) {
    throw EBookError("The sync state " + path + " is damaged; remove it to sync afresh");
  }
  return *state;
}

std::string UidOf(const TVCard& card, const std::string& file) {
  for (const TVCardProperty& property : card.Properties) {
    if (property.Name == "UID") {
      std::string uid = TextOf(property);
      // The prefix is nine characters long: "urn:uuid:ab12" gives "ab12", and a UID without it is
      // taken whole.
      return uid.compare(0, 9, "urn:uuid:") == 0 ? uid.substr(9) : uid;
    }
  }
  // A card without a UID goes by its file name: "ann.vcf" gives "ann". Cutting four characters
  // relies on ReadFolder asking for ".vcf" files only.
  return file.substr(0, file.size() - 4);
}

// The cards of the folder, one a file; a file without a card or a name, or with several cards
// (which a write of one would lose), goes into unread.
std::vector<TFolderCard> ReadFolder(const std::string& folder, std::vector<TUnreadFile>& unread) {
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    throw EBookError(folder + " is not a folder");
  }
  std::vector<TFolderCard> cards;
  for (const std::string& file : FilesInFolder(folder, {".vcf"})) {
    const std::vector<TVCard> read = ReadVCards(ReadToolFile(folder + file));
    if (read.size() > 1) {
      unread.push_back({file, "holds " + std::to_string(read.size()) +
                                  " cards, where a folder to sync keeps one a file"});
      continue;
    }
    TAddressRecord record = read.empty() ? TAddressRecord{} : RecordFromCard(read[0].Properties);
    if (record.Name.empty()) {
      unread.push_back({file, "holds no card with a name"});
      continue;
    }
    cards.push_back({file, UidOf(read[0], file), std::move(record)});
  }
  return cards;
}

std::vector<TAddressRecord> ReadPeople(const std::string& bookFile) {
  std::vector<TAddressRecord> people;
  // A missing book counts as one without people, so a first sync can fill it from the folder;
  // ApplyToBook creates it when there is something to write.
  if (FileSystem().Exists(bookFile)) {
    TBook book(bookFile, TBookAccess::kRead);
    people = StoredPeople(book);
  }
  return people;
}

// A write the book refused leaves the pair as the last sync had it, so the next sync tries
// again instead of taking the person for deleted.
void KeepLastEntry(const std::string& uid, const TSyncState& last, TSyncState& state) {
  auto current = std::find_if(state.begin(), state.end(),
                              [&](const TSyncEntry& entry) { return entry.Uid == uid; });
  auto before = std::find_if(last.begin(), last.end(),
                             [&](const TSyncEntry& entry) { return entry.Uid == uid; });
  // An entry the last sync knew gets its old content back; one that is new in this run is dropped,
  // as if the person had not been seen.
  if (current != state.end()) {
    if (before != last.end()) {
      *current = *before;
    } else {
      state.erase(current);
    }
  }
}

// The people the book took of a plan.
struct TBookCounts {
  int Added = 0;
  int Changed = 0;
  int Deleted = 0;
};

TBookCounts ApplyToBook(const std::string& bookFile, const TSyncState& last, TSyncPlan& plan,
                        std::vector<std::string>& notices) {
  TBookCounts counts;
  if (plan.BookDeletes.empty() && plan.BookWrites.empty()) {
    return counts;
  }
  TBook book(bookFile, TBookAccess::kCreate);
  for (const std::string& name : plan.BookDeletes) {
    if (book.Find(name)) {
      book.Delete();
      ++counts.Deleted;
    }
  }
  for (const TBookWrite& write : plan.BookWrites) {
    if (std::string refused = RecordRefusal(write.Record, book.CodePage(), book.FileName());
        !refused.empty()) {
      notices.push_back(write.Record.Name + ": " + refused + "; left in the folder");
      KeepLastEntry(write.Uid, last, plan.State);
      continue;
    }
    if (!write.Replaces.empty() && book.Find(write.Replaces)) {
      book.Replace(write.Record);
      ++counts.Changed;
    } else {
      book.Add(write.Record);
      ++counts.Added;
    }
  }
  book.Commit();
  return counts;
}

// The card to write for write into path: a card already there with the record's changes
// merged in, in the card's own version; else a new card.
std::string CardText(const std::string& path, const TFolderWrite& write) {
  const std::vector<TVCard> old =
      FileSystem().Exists(path) ? ReadVCards(ReadToolFile(path)) : std::vector<TVCard>{};
  if (old.empty()) {
    return WriteVCard(CardFromRecord(write.Record, kVdirCardVersion, write.Uid), kVdirCardVersion);
  }
  const TVCardVersion version = WrittenVersion(old[0].Version);
  return WriteVCard(MergedCard(old[0].Properties, write.Record, version, write.Uid), version);
}

}  // namespace

int RunSync(const TArguments& arguments) {
  const std::string bookFile = BookFileName(arguments.Operands[0]);
  std::string folder = ExpandFileName(arguments.Operands[1]);
  if (!folder.ends_with("/")) {
    folder += "/";
  }
  const std::string stateFile = StateFile(bookFile, folder);
  const TSyncState last = ReadState(stateFile);
  std::vector<std::string> notices;
  std::vector<TUnreadFile> unread;
  const std::vector<TFolderCard> cards = ReadFolder(folder, unread);
  const std::vector<TAddressRecord> people = ReadPeople(bookFile);
  const TNameComparison compare = [](const std::string& a, const std::string& b) {
    return CompareKeys(a, b);
  };
  TSyncPlan plan = PlanSync(people, cards, unread, last, compare);

  // The folder first: should the book then fail, the next sync finds the same people there.
  std::vector<TNewFile> cardFiles;
  cardFiles.reserve(plan.FolderWrites.size());
  for (const TFolderWrite& write : plan.FolderWrites) {
    cardFiles.push_back({folder + write.File, CardText(folder + write.File, write)});
  }
  WriteToolFiles(cardFiles);
  for (const std::string& file : plan.FolderDeletes) {
    RemoveToolFile(folder + file);
  }
  const TBookCounts counts = ApplyToBook(bookFile, last, plan, notices);
  MakeToolFolder(FolderOf(stateFile));
  WriteToolFile(stateFile, SyncStateText(plan.State));

  Print("Book: " + std::to_string(counts.Added) + " added, " + std::to_string(counts.Changed) +
        " changed, " + std::to_string(counts.Deleted) +
        " deleted; folder: " + std::to_string(plan.FolderWrites.size()) + " written, " +
        std::to_string(plan.FolderDeletes.size()) + " deleted\n");
  for (const std::vector<std::string>* lines : {&plan.Conflicts, &plan.Notices, &notices}) {
    for (const std::string& line : *lines) {
      Print(ToTerminal(line) + '\n');
    }
  }
  return 0;
}

}  // namespace lumbrel

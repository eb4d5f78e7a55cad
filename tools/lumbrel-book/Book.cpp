#include "Book.h"

#include <filesystem>

#include "TerminalText.h"
#include "ToolErrors.h"
#include "store/Transfer.h"

namespace lumbrel {
namespace {

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The name under which a store that found its file changed on disk saved it instead: the last
// of "1." + name, "1.1." + name, … that exists.
std::string SavedBeside(const std::string& fileName) {
  auto prefixed = [](const std::string& name) { return FolderOf(name) + "1." + NamePartOf(name); };
  std::string saved = prefixed(fileName);
  while (FileSystem().Exists(prefixed(saved))) {
    saved = prefixed(saved);
  }
  return saved;
}

}  // namespace

std::string BookFileName(const std::string& argument) {
  const std::string name = StoreFileName(argument);
  // "DIR/" would otherwise become the hidden book "DIR/.RIR".
  for (const std::string& path : {ExpandFileName(argument), name}) {
    std::error_code error;
    if (path.ends_with('/') || std::filesystem::is_directory(path, error)) {
      throw EBookError(path + " is a folder, not a book");
    }
  }
  return name;
}

TBook::TTemporaryFile::~TTemporaryFile() {
  if (!name.empty()) {
    FileSystem().Remove(name);
  }
}

TBook::TBook(std::string fileName, TBookAccess access) : fileName_(std::move(fileName)) {
  if (access != TBookAccess::kCreate && !FileSystem().Exists(fileName_)) {
    throw EBookError(StoreMessageText(kFileNotFound, fileName_));
  }
  const std::string openName = access == TBookAccess::kRead ? CopyOfBook() : fileName_;
  store_.BeforeOverWrite = [this](TObject*, bool&) { changedOnDisk_ = true; };
  store_.SetFileName(openName);
  if (store_.FileName().empty()) {
    throw EBookError(AboutBook(store_.LastOpenError()));
  }
}

std::string TBook::CopyOfBook() {
  // The '.' in the name keeps the store from adding ".RIR" to it.
  FileResult<std::string> temporary = FileSystem().MakeTempName("lumbrel-book.");
  if (temporary.cause != 0) {
    throw EBookError(StoreMessageText(kNoTemporaryFile));
  }
  copy_.name = std::move(temporary.value);
  TFile from;
  if (int cause = from.Open(fileName_, OpenMode::kRead)) {
    throw EBookError(FileErrorText(cause, 0, fileName_));
  }
  TFile to;
  if (int cause = to.Open(copy_.name, OpenMode::kCreate)) {
    throw EBookError(FileErrorText(cause, 0, copy_.name));
  }
  const auto [length, failure] = from.Size();
  TransferBuffer buffer = AllocTransferBuffer(length);
  if (failure != 0 || CopyBytes(from, to, length, buffer) || to.Close() != 0) {
    throw EBookError(StoreMessageText(kCannotCopy, fileName_));
  }
  return copy_.name;
}

std::string TBook::AboutBook(const std::string& message) const {
  return copy_.name.empty() ? message : Replaced(message, copy_.name, fileName_);
}

template <typename Work>
auto TBook::Guarded(Work&& work) {
  try {
    return work();
  } catch (const EStoreError& error) {
    throw EBookError(AboutBook(error.Message()));
  }
}

std::vector<std::string> TBook::Keys(const std::string& filter) {
  return Guarded([&] {
    store_.SetFilter(filter);
    TStringList keys;
    store_.FillKeyList(keys);
    return keys.ToVector();
  });
}

void TBook::Select(const std::string& name) {
  if (!Guarded([&] { return store_.FindKey(name); })) {
    throw EBookError("No entry for \"" + ToTerminal(name) + "\" in " + fileName_);
  }
}

TAddressRecord TBook::Record() {
  return Guarded([&] {
    const std::vector<char> block = store_.GetItem();
    return UnpackRecord(block.data(), static_cast<int>(block.size()));
  });
}

void TBook::Add(const TAddressRecord& record) {
  Guarded([&] {
    std::vector<std::uint8_t> block = PackRecord(record);
    store_.AddItem(block.data(), static_cast<int>(block.size()), record.Name);
  });
}

void TBook::Change(const TAddressRecord& record) {
  Guarded([&] {
    std::vector<std::uint8_t> block = PackRecord(record);
    store_.ChangeItem(block.data(), static_cast<int>(block.size()));
  });
}

void TBook::Delete() {
  Guarded([&] { store_.DeleteItem(); });
}

void TBook::Commit() {
  std::string notPacked;
  try {
    store_.SaveIndex();
    store_.Pack();
  } catch (const EStoreError& error) {
    notPacked = AboutBook(error.Message());
  }
  Close();
  if (!notPacked.empty()) {
    throw EBookError("Saved, but not packed: " + notPacked);
  }
}

void TBook::Close() {
  store_.SetFileName("");
  if (!store_.LastOpenError().empty()) {
    throw EBookError("The book was not saved: " + AboutBook(store_.LastOpenError()));
  }
  if (changedOnDisk_) {
    throw EBookError("The book " + fileName_ +
                     " changed on disk while it was open; it was saved as " +
                     SavedBeside(fileName_));
  }
}

}  // namespace lumbrel

#include "Book.h"

#include <filesystem>

#include "TerminalText.h"
#include "ToolErrors.h"

namespace lumbrel {
namespace {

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

template <typename Work>
auto TBook::Guarded(Work&& work) {
  try {
    return work();
  } catch (const EStoreError& error) {
    throw EBookError(error.Message());
  }
}

TBook::TBook(std::string fileName, TBookAccess access) : fileName_(std::move(fileName)) {
  if (access != TBookAccess::kCreate && !FileSystem().Exists(fileName_)) {
    throw EBookError(StoreMessageText(kFileNotFound, fileName_));
  }
  if (access == TBookAccess::kRead) {
    Guarded([&] { reader_.emplace(fileName_); });
    return;
  }
  store_.BeforeOverWrite = [this](TObject*, bool&) { changedOnDisk_ = true; };
  store_.SetFileName(fileName_);
  if (store_.FileName().empty()) {
    throw EBookError(store_.LastOpenError());
  }
}

std::vector<std::string_view> TBook::Keys(std::string_view filter) const {
  filter = filter.substr(0, kMaxKeyLength);
  std::vector<std::string_view> keys;
  keys.reserve(static_cast<std::size_t>(reader_->Count()));
  for (int i = 0; i < reader_->Count(); ++i) {
    const std::string_view key = reader_->Key(i);
    if (filter.empty() || KeyMatches(key, filter)) {
      keys.push_back(key);
    }
  }
  return keys;
}

void TBook::Select(const std::string& name) {
  if (!Find(name)) {
    throw EBookError("No entry for \"" + ToTerminal(name) + "\" in " + fileName_);
  }
}

bool TBook::Find(const std::string& name) {
  return Guarded([&] { return reader_ ? reader_->Find(name, current_) : store_.FindKey(name); });
}

TAddressRecord TBook::Record() {
  return Guarded([&] {
    const std::vector<char> block = reader_ ? reader_->Read(current_) : store_.GetItem();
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
    notPacked = error.Message();
  }
  Close();
  if (!notPacked.empty()) {
    throw EBookError("Saved, but not packed: " + notPacked);
  }
}

void TBook::Close() {
  store_.SetFileName("");
  if (!store_.LastOpenError().empty()) {
    throw EBookError("The book was not saved: " + store_.LastOpenError());
  }
  if (changedOnDisk_) {
    throw EBookError("The book " + fileName_ +
                     " changed on disk while it was open; it was saved as " +
                     SavedBeside(fileName_));
  }
}

}  // namespace lumbrel

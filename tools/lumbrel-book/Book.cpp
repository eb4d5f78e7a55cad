/*
 * Serves one address book through either a reader or an editor, chosen once in the constructor.
 * Find, or Select on top of it, makes a person current: found_ holds the choice when reading,
 * current_ when changing. Record, Change, Replace and Delete then act on that person, so a
 * selection must come first. Store calls run inside Guarded, which turns EStoreError into
 * EBookError, and changes stay in the editor until Commit.
 */
#include "Book.h"

#include <filesystem>

#include "TerminalText.h"
#include "ToolErrors.h"

namespace lumbrel {

std::string BookFileName(const std::string& argument) {
  const std::string name = StoreFileName(argument);
  // "DIR/" would otherwise become the hidden book "DIR/.RIR".
  for (const std::string& path : {ExpandFileName(argument), name}) {
    // With an error_code the test does not throw: a path that cannot be examined counts as no
    // folder here.
    std::error_code error;
    if (path.ends_with('/') || std::filesystem::is_directory(path, error)) {
      throw EBookError(path + " is a folder, not a book");
    }
  }
  return name;
}

template <typename Work>
auto TBook::Guarded(Work&& work) {
  // Only EStoreError is translated; other exceptions pass through unchanged. The result comes back
  // by value, and work may also return nothing.
  try {
    return work();
  } catch (const EStoreError& error) {
    throw EBookError(error.Message());
  }
}

TBook::TBook(std::string fileName, TBookAccess access) : fileName_(std::move(fileName)) {
  // Before the editor takes the book's lock, which would make a lock file beside a missing book.
  // The open tells a missing book from a missing folder on its path, as the store does.
  if (access != TBookAccess::kCreate) {
    TFile file;
    if (int cause = file.Open(fileName_, OpenMode::kReadSnapshot)) {
      throw EBookError(FileErrorText(cause, 0, fileName_));
    }
  }
  Guarded([&] {
    if (access == TBookAccess::kRead) {
      reader_.emplace(fileName_);
    } else {
      editor_.emplace(fileName_, access == TBookAccess::kCreate);
    }
  });
}

int TBook::CodePage() const {
  return reader_ ? reader_->CodePage() : editor_->CodePage();
}

void TBook::Select(const std::string& name) {
  if (!Find(name)) {
    throw EBookError("No entry for \"" + ShownArgument(name) + "\" in " + fileName_);
  }
}

bool TBook::Find(const std::string& name) {
  return Guarded([&] {
    if (reader_) {
      // A failed lookup empties found_, so Record may not be called again until another name is
      // found.
      found_ = reader_->Lookup(name);
      return found_.has_value();
    }
    return editor_->Find(name, current_);
  });
}

TAddressRecord TBook::Record() {
  return Guarded([&] {
    const std::vector<char> block =
        reader_ ? reader_->Read(found_->place) : editor_->Read(current_);
    const int codePage = reader_ ? found_->codePage : CodePage();
    return UnpackRecord(block.data(), static_cast<int>(block.size()), codePage);
  });
}

void TBook::ForEachBlock(const std::function<void(std::span<const char>)>& take) {
  // take runs inside Guarded too, so an EStoreError thrown by the callback also comes out as
  // EBookError.
  Guarded([&] { reader_->ForEachItem([&](int, std::span<const char> block) { take(block); }); });
}

int TBook::Count() const {
  return Guarded([&] { return reader_->Count(); });
}

std::string TBook::KeyAt(int position) const {
  return Guarded([&] { return DecodeText(reader_->Key(position), reader_->CodePage()); });
}

TAddressRecord TBook::RecordAt(int position) {
  return Guarded([&] {
    const std::vector<char> block = reader_->Read(position);
    return UnpackRecord(block.data(), static_cast<int>(block.size()), reader_->CodePage());
  });
}

std::vector<char> TBook::Block(const TAddressRecord& record) const {
  const std::vector<std::uint8_t> packed = PackRecord(record, CodePage(), fileName_);
  return std::vector<char>(packed.begin(), packed.end());
}

void TBook::Add(const TAddressRecord& record, const std::string& key) {
  // Block packs the record before the editor is called, so a record that cannot be packed leaves
  // the editor untouched.
  Guarded([&] { current_ = editor_->Add(key, Block(record)); });
}

void TBook::Change(const TAddressRecord& record) {
  Guarded([&] { editor_->Change(current_, Block(record)); });
}

void TBook::Replace(const TAddressRecord& record) {
  // The key may change with the name, so the position is taken anew from the editor; Change keeps
  // both.
  Guarded([&] { current_ = editor_->Replace(current_, record.Name, Block(record)); });
}

void TBook::Delete() {
  Guarded([&] { editor_->Delete(current_); });
}

void TBook::Commit() {
  const std::string written = Guarded([&] { return editor_->Commit(); });
  // The changes have been saved by now, but under another name, and the caller still gets an
  // exception for the book it asked for.
  if (written != fileName_) {
    throw EBookError("The book " + fileName_ +
                     " changed on disk while it was open; it was saved as " + written);
  }
}

}  // namespace lumbrel

#pragma once

#include <string>
#include <vector>

#include "address/AddressRecord.h"
#include "store/RIR.h"

namespace lumbrel {

// The full name under which the store opens the book named on the command line (its
// StoreFileName); EBookError when it names a folder.
std::string BookFileName(const std::string& argument);

enum class TBookAccess {
  kRead,    // an existing book, which is never written
  kChange,  // an existing book, written by Commit
  kCreate,  // as kChange, but a missing book is created
};

// A book opened through the item store for one command. Every failure comes out as EBookError
// carrying the store's message about the book.
//
// To read, the store opens a private copy of the book in the temporary folder: a store writes
// the file it has open whenever it closes, and rewriting a book that the address window has
// open would make the window save its own changes beside it instead.
class TBook {
 public:
  // EBookError when the book cannot be opened, or is missing and access is not kCreate.
  TBook(std::string fileName, TBookAccess access);

  const std::string& FileName() const { return fileName_; }

  // The keys in the store's order, those passing the store's filter pattern only.
  std::vector<std::string> Keys(const std::string& filter);
  // Makes the person called name (letter case ignored) current; EBookError when there is none.
  void Select(const std::string& name);
  // The current person's record.
  TAddressRecord Record();
  // Adds record under the key record.Name.
  void Add(const TAddressRecord& record);
  // Replaces the current person's record; the key stays.
  void Change(const TAddressRecord& record);
  // Deletes the current person.
  void Delete();
  // Saves the index, packs the data and closes the book, which writes its file. When only the
  // packing fails the book is still written, and EBookError says so. Without Commit a store
  // opened to change still writes what it holds when it goes; the commands change nothing on
  // their error paths, so that rewrites the book as it was.
  void Commit();

 private:
  // A file in the temporary folder, removed when the object goes.
  struct TTemporaryFile {
    std::string name;
    ~TTemporaryFile();
  };

  std::string CopyOfBook();
  void Close();
  // The store's message, naming the book where the store names the private copy.
  std::string AboutBook(const std::string& message) const;
  template <typename Work>
  auto Guarded(Work&& work);

  std::string fileName_;
  bool changedOnDisk_ = false;
  TTemporaryFile copy_;  // declared before the store, which must close before the copy goes
  TItemStore store_;
};

}  // namespace lumbrel

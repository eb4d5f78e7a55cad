// A book file made of arbitrary bytes: read in place as lumbrel-book reads it, then opened,
// listed, every item read, packed, closed and opened again. Both readers must find the same
// entries, a book the store wrote must open again with every entry it held, and nothing may
// read or write outside its memory.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/CodePage.h"
#include "platform/Collation.h"
#include "store/RIR.h"
#include "store/StoreReader.h"

namespace lumbrel::fuzzing {
namespace {

// The keys of the open book, each with whether its data could be read.
std::vector<std::string> ReadEverything(TItemStore& store) {
  TStringList keys;
  store.FillKeyList(keys);
  FUZZ_CHECK(keys.Count() == store.ItemCount());
  for (int i = 0; i < keys.Count(); ++i) {
    FUZZ_CHECK(store.FindKey(keys.Get(i)));
    try {
      const std::vector<char> data = store.GetItem();
      FUZZ_CHECK(static_cast<int>(data.size()) == store.ItemSize());
    } catch (const EStoreError&) {
      // A damaged entry is reported, not read.
    }
  }
  return keys.ToVector();
}

// The number of entries the in-place reader finds, each read; -1 when it refuses the file.
int ReadInPlace(const std::string& book) {
  try {
    TStoreReader reader(book);
    for (int i = 0; i < reader.Count(); ++i) {
      int position = -1;
      const std::string key = DecodeText(reader.Key(i), reader.CodePage());
      FUZZ_CHECK(reader.Find(key, position));
      // A lookup in the index section alone, as a fresh reader makes it, stays inside the file.
      TStoreReader looking(book);
      if (const std::optional<TStoreReader::TFound> found = looking.Lookup(key)) {
        try {
          looking.Read(found->place);
        } catch (const EStoreError&) {
          // A damaged entry is reported, not read.
        }
      }
      try {
        reader.Read(i);
      } catch (const EStoreError&) {
        // A damaged entry is reported, not read.
      }
    }
    return reader.Count();
  } catch (const EStoreError&) {
    return -1;
  }
}

}  // namespace
}  // namespace lumbrel::fuzzing

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  lumbrel::SetLegacyCodePage(1252);
  lumbrel::SetCollationLocale("en_US");
  lumbrel::fuzzing::Scratch::Get();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  using namespace lumbrel;
  const std::string book = fuzzing::Scratch::Get().Folder() + "/book.rir";
  std::ofstream(book, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  const int inPlace = fuzzing::ReadInPlace(book);
  TItemStore store;
  store.SetFileName(book);
  if (store.FileName().empty()) {
    return 0;  // not a book; refused with a message
  }
  const std::vector<std::string> keys = fuzzing::ReadEverything(store);
  FUZZ_CHECK(inPlace < 0 || inPlace == static_cast<int>(keys.size()));
  try {
    store.SaveIndex();
    store.Pack();
  } catch (const EStoreError&) {
    // A damaged block cannot be packed; the book is closed as it is.
  }
  store.SetFileName("");
  FUZZ_CHECK(store.LastOpenError().empty());
  store.SetFileName(book);
  FUZZ_CHECK(!store.FileName().empty());
  FUZZ_CHECK(fuzzing::ReadEverything(store) == keys);
  store.SetFileName("");
  return 0;
}

// Writes and reads the book files of the end-to-end tests.
//   e2e_book write FILE NAME=PHONE…   a new book holding these people (name, home telephone)
//   e2e_book dump FILE                one line "NAME=PHONE" per person, in the book's order
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "address/AddressRecord.h"
#include "platform/Strings.h"
#include "store/RIR.h"

namespace {

int Write(const std::string& file, int count, char** people) {
  // Starts from nothing, so people from an earlier run do not remain. Removing a file that does
  // not exist is not an error.
  std::filesystem::remove(file);
  lumbrel::TItemStore store;
  store.SetFileName(file);
  for (int i = 0; i < count; ++i) {
    const std::string person = people[i];
    // Only the first '=' separates: "Ann=12=3" gives name "Ann" and telephone "12=3". Without one,
    // substr takes the whole argument as the name and the telephone is left unset.
    const std::size_t equals = person.find('=');
    lumbrel::TAddressRecord record;
    record.Name = person.substr(0, equals);
    if (equals != std::string::npos) {
      record.HomePhone = person.substr(equals + 1);
    }
    std::vector<std::uint8_t> data = lumbrel::PackRecord(record);
    // The name is also the item's key, by which Dump finds the record again.
    store.AddItem(data.data(), static_cast<int>(data.size()), record.Name);
  }
  store.SetFileName("");
  return 0;
}

int Dump(const std::string& file) {
  lumbrel::TItemStore store;
  store.SetFileName(file);
  lumbrel::TStringList names;
  store.FillKeyList(names);
  for (int i = 0; i < names.Count(); ++i) {
    // FindKey selects the item that GetItem then returns, so the two calls belong together in this
    // order.
    if (!store.FindKey(names.Get(i))) {
      return 1;
    }
    const std::vector<char> data = store.GetItem();
    lumbrel::TAddressRecord record =
        lumbrel::UnpackRecord(data.data(), static_cast<int>(data.size()));
    std::cout << names.Get(i) << '=' << record.HomePhone << '\n';
  }
  store.SetFileName("");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // With fewer than two arguments the command stays empty and falls through to the usage text,
    // so argv[2] is not touched. "write FILE" alone has a count of 0 and adds nobody.
    const std::string command = argc > 2 ? argv[1] : "";
    if (command == "write") {
      return Write(argv[2], argc - 3, argv + 3);
    }
    if (command == "dump" && argc == 3) {
      return Dump(argv[2]);
    }
  } catch (const std::exception& error) {
    std::cerr << "e2e_book: " << error.what() << '\n';
    return 1;
  }
  std::cerr << "usage: e2e_book write FILE NAME=PHONE… | e2e_book dump FILE\n";
  return 2;
}

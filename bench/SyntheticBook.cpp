/*
 * Makes up people from plain numbers and writes them as a book file. The same number always gives
 * the same key and record, so people are passed around as ints. SyntheticPeopleInKeyOrder sorts
 * those numbers by key, and WriteSyntheticBook relies on that order, since it does not sort. The
 * file holds the records back to back in a data section, then an index section giving each key its
 * offset and length.
 */
#include "bench/SyntheticBook.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <numeric>

#include "platform/Collation.h"
#include "store/FileFormat.h"
#include "store/IndexSection.h"

namespace lumbrel::bench {
namespace {

const char* const kSurnames[] = {
    "Smith", "Jones", "M\u00fcller", "Garc\u00eda", "Brown",    "Taylor", "Wilson",  "Dubois",
    "Rossi", "Novak", "Lind",        "O'Neill",     "Kowalski", "Evans",  "Fischer", "Moreau"};
const char* const kGivenNames[] = {"Anna", "Ben",  "Chlo\u00e9", "David", "Eva",   "Frank",
                                   "Gina", "Hugo", "Iris",       "Jonas", "Karin", "Liam"};

}  // namespace

// The number at the end makes each key unique, as the names repeat every 192 people: 0 is "Smith,
// Anna 0" and 192 is "Smith, Anna 192". i must not be negative, since it picks array elements.
std::string SyntheticKey(int i) {
  return std::string(kSurnames[i % 16]) + ", " + kGivenNames[(i / 16) % 12] + " " +
         std::to_string(i);
}

std::string SyntheticRecord(int i) {
  // Adding 100000 gives at least six digits, so the telephone numbers can drop leading ones:
  // person 7 has "100007", cut to "0007" at home and "00007" at work.
  const std::string number = std::to_string(100000 + i);
  const std::string key = SyntheticKey(i);
  // In the record's field order: name, home address (5 lines), telephone, fax, title, e-mail,
  // web page, business address (5 lines), telephone, fax, e-mail, web page, notes. Like most
  // people in a real book, most fields are empty.
  const std::string fields[21] = {key,
                                  number + " High Street",
                                  "Springfield",
                                  "SP" + number,
                                  "",
                                  "",
                                  "+44 20 7946 " + number.substr(2),
                                  "",
                                  i % 3 == 0 ? "Dr." : "",
                                  key.substr(0, 4) + number + "@example.org",
                                  "",
                                  "Acme Widgets Ltd.",
                                  "",
                                  "",
                                  "",
                                  "",
                                  "+44 20 7946 " + number.substr(1),
                                  "",
                                  "",
                                  "https://example.org/~" + number,
                                  i % 8 == 0 ? "Met at the conference; prefers e-mail." : ""};
  std::string record;
  for (const std::string& field : fields) {
    record += field;
    record += '\0';
  }
  // Each field already ends with a zero byte; this extra one ends the record.
  return record + '\0';
}

std::vector<int> SyntheticPeopleInKeyOrder(int n) {
  // The keys are built once here, as the sort compares each of them many times.
  std::vector<std::string> keys(n);
  for (int i = 0; i < n; ++i) {
    keys[i] = SyntheticKey(i);
  }
  std::vector<int> people(n);
  std::iota(people.begin(), people.end(), 0);
  std::sort(people.begin(), people.end(),
            [&](int a, int b) { return CompareKeys(keys[a], keys[b]) < 0; });
  return people;
}

bool WriteSyntheticBook(const std::string& fileName, const std::vector<int>& peopleInKeyOrder,
                        int deadBytes) {
  // The dead bytes come first and no index entry covers them: with 4096 of them, the first
  // record's offset is 4096.
  std::string data(static_cast<std::size_t>(deadBytes), '-');
  std::vector<std::int32_t> offsets;
  for (int person : peopleInKeyOrder) {
    // Taken before the record is appended, so it is where the record starts. Offsets are 32-bit,
    // so the data must stay below 2 GiB.
    offsets.push_back(static_cast<std::int32_t>(data.size()));
    data += SyntheticRecord(person);
  }
  // Four bytes reserved for the entry count, which the next line fills in.
  std::string index(4, '\0');
  PutInt32(index.data(), static_cast<std::int32_t>(peopleInKeyOrder.size()));
  // Entries go in from the last key to the first. Testing before the decrement lets the unsigned i
  // reach 0 and skips an empty book.
  for (std::size_t i = peopleInKeyOrder.size(); i-- > 0;) {
    // A record ends where the next one starts, the last one at the end of the data: offsets 0 and
    // 200 in 410 bytes give lengths 200 and 210.
    const std::int32_t next =
        i + 1 < offsets.size() ? offsets[i + 1] : static_cast<std::int32_t>(data.size());
    AppendIndexEntry(index, SyntheticKey(peopleInKeyOrder[i]), offsets[i], next - offsets[i], true);
  }
  char length[4];
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  out.write(kDataMagic.data(), kDataMagic.size());
  PutInt32(length, static_cast<std::int32_t>(data.size()));
  out.write(length, sizeof length);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  out.write(kIndexMagic.data(), kIndexMagic.size());
  PutInt32(length, static_cast<std::int32_t>(index.size()));
  out.write(length, sizeof length);
  out.write(index.data(), static_cast<std::streamsize>(index.size()));
  out.close();
  // A failed open, write or close leaves the stream in a failed state, so this one test after
  // closing covers them all.
  return static_cast<bool>(out);
}

}  // namespace lumbrel::bench

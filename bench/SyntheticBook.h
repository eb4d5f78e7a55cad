#pragma once

#include <string>
#include <vector>

// The people of the benchmarks' synthetic address books: realistic names (some with accented
// letters, in UTF-8) and records of about 170 bytes, the same for every run.

namespace lumbrel::bench {

// The name of person i: "Smith, Anna 0", "Jones, Anna 1", …
std::string SyntheticKey(int i);
// Person i's record as the address book stores it: 21 zero-ended fields and a final zero.
std::string SyntheticRecord(int i);
// The persons 0 to n-1 in ascending key order.
std::vector<int> SyntheticPeopleInKeyOrder(int n);
// Writes a packed book of persons 0 to n-1 straight in the store file's layout: blocks in
// ascending key order, index entries from the greatest key down, each with the UTF-8 mark as a
// store writes a UTF-8 book; deadBytes bytes of dead space stand before the first block. False
// when the file cannot be written.
bool WriteSyntheticBook(const std::string& fileName, const std::vector<int>& peopleInKeyOrder,
                        int deadBytes = 0);

}  // namespace lumbrel::bench

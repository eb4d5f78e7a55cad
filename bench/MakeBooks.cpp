// bench_books N FOLDER: writes the synthetic book of N people as FOLDER/book.rir, the same book
// with some dead space (which packing drops) as FOLDER/unpacked.rir, and the same people as
// FOLDER/people.db, an SQLite table people(name, data) keyed by name without letter case, for
// side-by-side timing. Prints the name of one person in the middle of the book.

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/SyntheticBook.h"

namespace lumbrel::bench {
namespace {

bool Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "bench_books: %s\n", error);
    sqlite3_free(error);
    return false;
  }
  return true;
}

bool WritePeopleDatabase(const std::string& fileName, const std::vector<int>& people) {
  std::remove(fileName.c_str());
  sqlite3* db = nullptr;
  bool ok = sqlite3_open(fileName.c_str(), &db) == SQLITE_OK &&
            Exec(db,
                 "CREATE TABLE people(name TEXT PRIMARY KEY COLLATE NOCASE, data BLOB) "
                 "WITHOUT ROWID;"
                 "BEGIN;");
  sqlite3_stmt* insert = nullptr;
  ok = ok &&
       sqlite3_prepare_v2(db, "INSERT INTO people VALUES(?, ?)", -1, &insert, nullptr) == SQLITE_OK;
  for (std::size_t i = 0; ok && i < people.size(); ++i) {
    const std::string name = SyntheticKey(people[i]);
    const std::string record = SyntheticRecord(people[i]);
    sqlite3_bind_text(insert, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert, 2, record.data(), static_cast<int>(record.size()), SQLITE_TRANSIENT);
    ok = sqlite3_step(insert) == SQLITE_DONE && sqlite3_reset(insert) == SQLITE_OK;
  }
  sqlite3_finalize(insert);
  ok = ok && Exec(db, "COMMIT;");
  sqlite3_close(db);
  return ok;
}

}  // namespace
}  // namespace lumbrel::bench

int main(int argc, char** argv) {
  using namespace lumbrel::bench;
  if (argc != 3 || std::atoi(argv[1]) < 0) {
    std::fprintf(stderr, "usage: bench_books N FOLDER\n");
    return 2;
  }
  const int n = std::atoi(argv[1]);
  const std::string folder = argv[2];
  const std::vector<int> people = SyntheticPeopleInKeyOrder(n);
  if (!WriteSyntheticBook(folder + "/book.rir", people) ||
      !WriteSyntheticBook(folder + "/unpacked.rir", people, 4096) ||
      !WritePeopleDatabase(folder + "/people.db", people)) {
    std::fprintf(stderr, "bench_books: cannot write the books in %s\n", folder.c_str());
    return 1;
  }
  // Person 16 × 12 × k is a Smith called Anna: a name in plain ASCII, easy to pass on.
  if (n > 0) {
    const int middle = n / 2 / 192 * 192;
    std::printf("%s\n", SyntheticKey(middle).c_str());
  }
  return 0;
}

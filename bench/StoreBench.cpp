// Times the item store on synthetic address books of 1,000, 10,000 and 100,000 entries: opening
// a book and listing its names, looking a name up and reading it, one accepted edit (add, save
// the index, pack) and closing a book; and the address window's start and end with an empty
// book and with 100,000 and 1,000,000 names.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/SyntheticBook.h"
#include "platform/CodePage.h"
#include "platform/Collation.h"
#include "store/RIR.h"

namespace lumbrel {
namespace {

using bench::SyntheticKey;
using bench::SyntheticPeopleInKeyOrder;
using bench::SyntheticRecord;
using bench::WriteSyntheticBook;

// The store's scratch files and the books, in one folder that goes at the end.
class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "lumbrel-bench-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
    ::setenv("TMPDIR", path_.c_str(), 1);
  }
  ~BenchFolder() { std::filesystem::remove_all(path_); }
  std::string Book(int entries) const { return path_ + "/book" + std::to_string(entries) + ".rir"; }

 private:
  std::string path_;
};

BenchFolder* folder = nullptr;

// The keys of a book of n entries, in ascending key order.
const std::vector<std::string>& Keys(int n) {
  static std::map<int, std::vector<std::string>> keys;
  auto& list = keys[n];
  if (list.empty()) {
    for (int person : SyntheticPeopleInKeyOrder(n)) {
      list.push_back(SyntheticKey(person));
    }
  }
  return list;
}

// The file of a packed book of n entries, made on first use.
std::string Book(int n) {
  const std::string name = folder->Book(n);
  if (!std::filesystem::exists(name)) {
    WriteSyntheticBook(name, SyntheticPeopleInKeyOrder(n));
  }
  return name;
}

// Times opening book and filling an empty name list from it; closing the book and emptying the
// list again stay outside the timing. Returns how many names the list held.
int TimeOpenAndFill(benchmark::State& state, const std::string& book) {
  TItemStore store;
  TStringList names;
  int listed = 0;
  for (auto _ : state) {
    store.SetFileName(book);
    store.FillKeyList(names);
    state.PauseTiming();
    listed = names.Count();
    store.SetFileName("");
    names.Clear();
    state.ResumeTiming();
  }
  return listed;
}

void OpenAndFillKeyList(benchmark::State& state) {
  const int listed = TimeOpenAndFill(state, Book(static_cast<int>(state.range(0))));
  state.counters["names"] = listed;
}

void FindAndGetItem(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  TItemStore store;
  store.SetFileName(Book(n));
  std::mt19937 random(42);
  std::uniform_int_distribution<int> pick(0, n - 1);
  std::vector<char> buffer;
  for (auto _ : state) {
    const std::string& key = Keys(n)[pick(random)];
    if (!store.FindKey(key)) {
      state.SkipWithError("a name was not found");
      break;
    }
    buffer = store.GetItem();
    benchmark::DoNotOptimize(buffer.data());
  }
  state.counters["cache hits %"] = store.CacheFrequency();
}

void AcceptCycle(benchmark::State& state) {
  TItemStore store;
  store.SetFileName(Book(static_cast<int>(state.range(0))));
  const std::string record = SyntheticRecord(7);
  int added = 0;
  for (auto _ : state) {
    const std::string key = "Miller, New " + std::to_string(added++);
    store.AddItem(record.data(), static_cast<int>(record.size()), key);
    store.SaveIndex();
    store.Pack();
    state.PauseTiming();
    store.DeleteItem();
    state.ResumeTiming();
  }
}

// Adding n people in random order to an empty book in one go, as the window's import of n cards
// does; closing the book stays outside the timing.
void AddInRandomOrder(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<std::string> keys = Keys(n);
  std::shuffle(keys.begin(), keys.end(), std::mt19937(42));
  const std::string record = SyntheticRecord(7);
  std::vector<TItemStore::TNewItem> items;
  for (const std::string& key : keys) {
    items.push_back({key, std::vector<std::uint8_t>(record.begin(), record.end())});
  }
  const std::string book = folder->Book(0) + ".import";
  TItemStore store;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(book);
    store.SetFileName(book);
    state.ResumeTiming();
    store.AddItems(items);
    state.PauseTiming();
    store.SetFileName("");
    state.ResumeTiming();
  }
}

// The bytes of memory the process holds resident that no file backs: the heap and other mapped
// memory, huge pages included.
double ResidentAnonymousBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("RssAnon:", 0) == 0) {
      return std::stod(line.substr(8)) * 1024;
    }
  }
  return 0;
}

// The address window's start with a book of n names: the book opened (its index read from the
// book); the name list reads the store's keys, so nothing fills it. Before timing, the resident
// memory the open book takes is counted, per name.
void WindowOpen(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string book = Book(n);
  {
    const double before = ResidentAnonymousBytes();
    TItemStore store;
    store.SetFileName(book);
    const TStoreKeys names(store);
    benchmark::DoNotOptimize(names.Count());
    state.counters["bytes/name"] = n > 0 ? (ResidentAnonymousBytes() - before) / n : 0;
  }
  TItemStore store;
  for (auto _ : state) {
    store.SetFileName(book);
    state.PauseTiming();
    store.SetFileName("");
    state.ResumeTiming();
  }
}

// Closing a book of n names that nothing changed, as the address window does at its end.
void WindowQuit(benchmark::State& state) {
  const std::string book = Book(static_cast<int>(state.range(0)));
  TItemStore store;
  for (auto _ : state) {
    state.PauseTiming();
    store.SetFileName(book);
    state.ResumeTiming();
    store.SetFileName("");
  }
}

BENCHMARK(WindowOpen)->Arg(0)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(WindowQuit)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(OpenAndFillKeyList)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(FindAndGetItem)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(AddInRandomOrder)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(AcceptCycle)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumbrel

int main(int argc, char** argv) {
  lumbrel::BenchFolder books;
  lumbrel::folder = &books;
  lumbrel::SetLegacyCodePage(1252);
  lumbrel::SetCollationLocale("en_US");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

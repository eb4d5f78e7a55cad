// Times finding as you type in a book of 100,000 people: preparing the book's people once, and
// the narrowing each keystroke makes, over the whole book and within the previous result. And
// the first search in the synthetic book of a million people the other benchmarks use: its
// people prepared from their data blocks, in UTF-8 and in code page 1252, with the heap bytes
// per person they take; the first keystroke over them; and the whole first search of the book
// opened from a file, reading its blocks as the window does.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "address/PeopleFinder.h"
#include "bench/SyntheticBook.h"
#include "platform/CodePage.h"
#include "platform/Collation.h"
#include "store/RIR.h"

namespace lumbrel {
namespace {

const char* const kSurnames[] = {"Smith",
                                 "Jones",
                                 "M\u00fcller",
                                 "Garc\u00eda",
                                 "Brown",
                                 "Taylor",
                                 "Novak",
                                 "\u0141ukasiewicz",
                                 "O'Neill",
                                 "Dubois",
                                 "Rossi",
                                 "Lind",
                                 "\u0418\u0432\u0430\u043d\u043e\u0432"};
const char* const kGivenNames[] = {"Anna", "Ben",  "Chlo\u00e9", "David", "Eva",   "Frank",
                                   "Gina", "Hugo", "Iris",       "Jonas", "Karin", "Zofia"};
const char* const kCompanies[] = {"Acme Tools", "Baker & Sons", "City Hospital", "Nordic Freight"};

constexpr int kPeople = 100000;

TAddressRecord Person(int i) {
  TAddressRecord record;
  record.Name =
      std::string(kGivenNames[i % 12]) + " " + kSurnames[(i / 12) % 13] + " " + std::to_string(i);
  record.HomePhone = '0' + std::to_string(100 + i % 900) + " " + std::to_string(200000 + i);
  record.BusinessPhone = "+44 20-" + std::to_string(7000000 + i);
  record.HomeEMail = "person" + std::to_string(i) + "@example.org";
  record.BusinessAddress1 = kCompanies[i % 4];
  record.Notes = i % 3 == 0 ? "Met at the conference\r\nprefers calls after noon" : "";
  return record;
}

const TPeopleFinder& Book() {
  static const TPeopleFinder finder = [] {
    TPeopleFinder people;
    for (int i = 0; i < kPeople; ++i) {
      people.Add(Person(i));
    }
    return people;
  }();
  return finder;
}

void PrepareBook(benchmark::State& state) {
  std::vector<TAddressRecord> records;
  for (int i = 0; i < kPeople; ++i) {
    records.push_back(Person(i));
  }
  for (auto _ : state) {
    TPeopleFinder people;
    for (const TAddressRecord& record : records) {
      people.Add(record);
    }
    benchmark::DoNotOptimize(people.Count());
  }
}

// The texts after each keystroke of one search.
const char* const kKeystrokes[] = {"j", "jo", "jon", "jona", "jonas", "jonas s", "jonas sm"};

void KeystrokeOverTheWholeBook(benchmark::State& state) {
  const TPeopleFinder& people = Book();
  const char* typed = kKeystrokes[state.range(0)];
  for (auto _ : state) {
    benchmark::DoNotOptimize(people.Find(TFindQuery(typed)).size());
  }
  state.SetLabel(typed);
}

void KeystrokeWithinThePreviousResult(benchmark::State& state) {
  const TPeopleFinder& people = Book();
  const int n = static_cast<int>(state.range(0));
  const std::vector<int> previous = people.Find(TFindQuery(kKeystrokes[n - 1]));
  for (auto _ : state) {
    benchmark::DoNotOptimize(people.Find(TFindQuery(kKeystrokes[n]), previous).size());
  }
  state.SetLabel(kKeystrokes[n]);
}

void KeystrokeOfADigit(benchmark::State& state) {
  const TPeopleFinder& people = Book();
  for (auto _ : state) {
    benchmark::DoNotOptimize(people.Find(TFindQuery("7012")).size());
  }
}

// The synthetic book's first n people as the data section of a book in codePage holds them,
// their blocks back to back, and where each block ends.
struct TBookData {
  std::string data;
  std::vector<std::size_t> ends;
};

TBookData SyntheticData(int n, int codePage) {
  TBookData book;
  for (int i = 0; i < n; ++i) {
    book.data += EncodeText(bench::SyntheticRecord(i), codePage).value();
    book.ends.push_back(book.data.size());
  }
  return book;
}

// The people of book prepared for finding, each from its block, as the first search reads them.
TPeopleFinder Prepared(const TBookData& book, int codePage) {
  TPeopleFinder people;
  std::size_t begin = 0;
  for (std::size_t end : book.ends) {
    people.Add(std::span<const char>(book.data).subspan(begin, end - begin), codePage);
    begin = end;
  }
  people.Trim();
  return people;
}

constexpr int kMillion = 1000000;

// The bytes the heap holds for the program.
double HeapInUse() {
  const struct mallinfo2 heap = ::mallinfo2();
  return static_cast<double>(heap.uordblks + heap.hblkhd);
}

// Prepares the book's people for the first search; counts the heap bytes per person they hold.
void FirstSearchPreparesTheBook(benchmark::State& state) {
  const auto codePage = static_cast<int>(state.range(0));
  const TBookData book = SyntheticData(kMillion, codePage);
  for (auto _ : state) {
    const double before = HeapInUse();
    TPeopleFinder people = Prepared(book, codePage);
    state.PauseTiming();
    state.counters["heap/person"] = (HeapInUse() - before) / people.Count();
    people.Clear();
    state.ResumeTiming();
  }
}

void FirstKeystrokeInTheBook(benchmark::State& state) {
  static const TPeopleFinder people =
      Prepared(SyntheticData(kMillion, kUtf8CodePage), kUtf8CodePage);
  const char* typed = kKeystrokes[state.range(0)];
  for (auto _ : state) {
    benchmark::DoNotOptimize(people.Find(TFindQuery(typed)).size());
  }
  state.SetLabel(typed);
}

// The window's first search in the synthetic book of a million people as a file: the open
// book's blocks read in one pass, each person prepared from its block, and the first keystroke
// matched. The book and the store's working files live in a folder of their own that goes at
// the end.
void FirstSearchInTheOpenBook(benchmark::State& state) {
  std::string folder = (std::filesystem::temp_directory_path() / "lumbrel-find-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  ::setenv("TMPDIR", folder.c_str(), 1);
  const std::string book = folder + "/book.rir";
  bench::WriteSyntheticBook(book, bench::SyntheticPeopleInKeyOrder(kMillion));
  {
    TItemStore store;
    store.SetFileName(book);
    for (auto _ : state) {
      TPeopleFinder people;
      store.ForEachItem(
          [&](int, std::span<const char> data) { people.Add(data, store.CodePage()); });
      people.Trim();
      benchmark::DoNotOptimize(people.Find(TFindQuery(kKeystrokes[0])).size());
      state.PauseTiming();
      people.Clear();
      state.ResumeTiming();
    }
  }
  std::filesystem::remove_all(folder);
}

BENCHMARK(PrepareBook)->Unit(benchmark::kMillisecond);
BENCHMARK(KeystrokeOverTheWholeBook)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);
BENCHMARK(KeystrokeWithinThePreviousResult)->DenseRange(1, 6)->Unit(benchmark::kMillisecond);
BENCHMARK(KeystrokeOfADigit)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstSearchPreparesTheBook)
    ->Arg(kUtf8CodePage)
    ->Arg(1252)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(FirstSearchInTheOpenBook)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FirstKeystrokeInTheBook)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumbrel

int main(int argc, char** argv) {
  lumbrel::SetCollationLocale("en_US");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// Times finding as you type in a book of 100,000 people: preparing the book's people once, and
// the narrowing each keystroke makes, over the whole book and within the previous result.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "address/PeopleFinder.h"
#include "platform/Collation.h"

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

BENCHMARK(PrepareBook)->Unit(benchmark::kMillisecond);
BENCHMARK(KeystrokeOverTheWholeBook)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);
BENCHMARK(KeystrokeWithinThePreviousResult)->DenseRange(1, 6)->Unit(benchmark::kMillisecond);
BENCHMARK(KeystrokeOfADigit)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumbrel

int main(int argc, char** argv) {
  lumbrel::SetCollationLocale("en_US");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

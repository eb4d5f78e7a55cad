// What a killed program left behind is removed at the next start; what a running one holds
// stays.

#include <gtest/gtest.h>

#include <filesystem>

#include "store/BookLock.h"
#include "store/StaleFiles.h"
#include "tests/store/StoreFixture.h"

namespace lumbrel::testing {
namespace {

using Strings = std::vector<std::string>;

class StaleFilesTest : public StoreTest {
 protected:
  std::string Work(const std::string& name) const { return folder_.WorkFolder() + name; }
  void Leave(const std::string& path, bool aged = true) {
    WriteBytes(path, "left");
    if (aged) {
      Age(path);
    }
  }
  static Strings Sorted(Strings names) {
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(StaleFilesTest, WorkingFilesNoStoreHoldsGoOnceOldAndHeldOnesStay) {
  OpenBook(kExampleBook);
  Add("Cy", "c");  // its first change made its pair, which it holds
  const Strings held = folder_.WorkFiles();
  ASSERT_EQ(held.size(), 2u);
  for (const std::string& name : held) {
    Age(Work(name));
  }
  Leave(Work("RIRaaaaaa"));  // a killed store's pair
  Leave(Work("DUDaaaaaa"));
  Leave(Work("DUDbbbbbb"));         // an index whose data file is gone
  Leave(Work("RIRcccccc"), false);  // just made: its store may be about to open it
  Leave(Work("DUDcccccc"), false);
  Leave(Work("RIRdddddd"));  // a data file another process holds
  TFile other;
  ASSERT_EQ(other.Open(Work("RIRdddddd"), OpenMode::kReadWrite), 0);
  Leave(Work("RIR.not.ours"));
  Leave(Work("DUDeeeeeeee"));

  EXPECT_EQ(Sorted(RemoveStaleFiles({})),
            (Strings{Work("DUDaaaaaa"), Work("DUDbbbbbb"), Work("RIRaaaaaa")}));
  Strings kept = held;
  kept.insert(kept.end(), {"DUDcccccc", "DUDeeeeeeee", "RIR.not.ours", "RIRcccccc", "RIRdddddd"});
  EXPECT_EQ(folder_.WorkFiles(), Sorted(kept));

  // The open store goes on working on its files.
  Add("Dan", "d");
  store_.Commit();
  EXPECT_EQ(Keys(), (Strings{"Ann", "Bob", "Cy", "Dan"}));
}

TEST_F(StaleFilesTest, ReplaceTemporariesBesideABookGoWhileNoWriterHoldsItsLock) {
  WriteBytes(Book(), kExampleBook);
  WriteBytes(Book("other.rir"), kExampleBook);
  Leave(folder_ / ".book.rir.Ab12Cd", false);
  Leave(folder_ / ".book.rir.x", false);        // not a temporary's name
  Leave(folder_ / ".other.rir.Ab12Cd", false);  // beside a book not asked about
  {
    TBookLock writer(Book(), std::chrono::milliseconds(0));
    ASSERT_TRUE(writer.Held());
    EXPECT_EQ(RemoveStaleFiles({Book()}), Strings{});
  }
  EXPECT_EQ(RemoveStaleFiles({Book()}), Strings{folder_ / ".book.rir.Ab12Cd"});
  EXPECT_TRUE(std::filesystem::exists(BookLockName(Book())));
  EXPECT_TRUE(std::filesystem::exists(folder_ / ".book.rir.x"));
  EXPECT_TRUE(std::filesystem::exists(folder_ / ".other.rir.Ab12Cd"));
  EXPECT_EQ(ReadBytes(Book()), kExampleBook);
}

}  // namespace
}  // namespace lumbrel::testing

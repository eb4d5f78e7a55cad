/*
 * These tests pin down TStoreKeys as a live string list over a store's keys: one list object is
 * built once, and each later check reads the store's current state through it. The store is
 * changed only through the store itself, while narrowing affects just the list.
 */
#include "tests/store/StoreFixture.h"

namespace lumbrel {
namespace {

using testing::BookBytes;
using testing::kExampleBook;

using Names = std::vector<std::string>;

class StoreKeys : public testing::StoreTest {};

TEST_F(StoreKeys, ListTheStoresKeysAsTheyStandAfterEachChange) {
  const TStoreKeys names(store_);
  EXPECT_EQ(names.Count(), 0);  // no store open
  OpenBook(kExampleBook);
  EXPECT_EQ(names.ToVector(), (Names{"Ann", "Bob"}));
  Add("Al", "x");
  EXPECT_EQ(names.ToVector(), (Names{"Al", "Ann", "Bob"}));
  ASSERT_TRUE(store_.FindKey("Ann"));
  store_.DeleteItem();
  EXPECT_EQ(names.ToVector(), (Names{"Al", "Bob"}));
  store_.SetFileName("");
  EXPECT_EQ(names.Count(), 0);
}

TEST_F(StoreKeys, ShowALegacyBooksNamesInUtf8AndFindThemSpelledExactly) {
  // The first block takes 6 bytes, the single byte C9, "mile" and a zero, so the second starts at
  // offset 6.
  const std::string data("\xC9mile\0E\0", 8);
  OpenBook(BookBytes(data, {{"\xC9mile", 0, 6}, {"Emile", 6, 2}}));
  ASSERT_EQ(store_.CodePage(), 1252);
  const TStoreKeys names(store_);
  EXPECT_EQ(names.ToVector(), (Names{"Emile", "\u00c9mile"}));
  const struct {
    const char* key;
    // The last case is the key's raw form in the file, which doesn't match because names are
    // compared in UTF-8.
    int index;
  } cases[] = {
      {"\u00c9mile", 1}, {"Emile", 0}, {"\u00e9mile", -1}, {"EMILE", -1}, {"\xC9mile", -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(names.IndexOf(c.key), c.index) << c.key;
  }
}

TEST_F(StoreKeys, NarrowedShowOnlyTheGivenPositionsAndCannotBeChanged) {
  OpenBook(kExampleBook);
  Add("Cy", "x");
  TStoreKeys names(store_);
  // Positions count in the store's key order, Ann 0, Bob 1, Cy 2, and the given order is kept, so
  // Ann moves to index 1.
  names.Narrow({2, 0});
  EXPECT_EQ(names.ToVector(), (Names{"Cy", "Ann"}));
  EXPECT_EQ(names.IndexOf("Ann"), 1);
  EXPECT_EQ(names.IndexOf("Bob"), -1);
  EXPECT_THROW(names.Get(2), EStringListError);
  EXPECT_THROW(names.Add("Dan"), EStringListError);
  EXPECT_THROW(names.Put(0, "Dan"), EStringListError);
  EXPECT_THROW(names.Delete(0), EStringListError);
  EXPECT_EQ(store_.ItemCount(), 3);
  // Clear empties the list but leaves the store's items, so ShowAll can bring back all three.
  names.Clear();
  EXPECT_EQ(names.Count(), 0);
  names.ShowAll();
  EXPECT_EQ(names.ToVector(), (Names{"Ann", "Bob", "Cy"}));
}

}  // namespace
}  // namespace lumbrel

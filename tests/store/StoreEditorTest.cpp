// Changing a book in one go: changes in memory, the new book written once, packed in key order.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <numeric>
#include <random>

#include "tests/store/StoreFixture.h"

namespace lumbrel::testing {
namespace {

// Runs TStoreEditor on real files in the fixture's fresh folder and mostly compares the resulting
// book, byte for byte, with one built by StoredBookBytes or BookBytes. The usual path is
// WriteBytes, an editor on that book, edits at positions found by key, then Commit, whose return
// value names the file written. Edits are expected to stay in memory until Commit, so the tests
// check the old bytes before it and after each failure. Failing writes, renames and read-only
// books come from a FaultyFileSystem, which acts for as long as its ScopedFileSystem lives.
std::vector<char> Block(const std::string& text) {
  return std::vector<char>(text.begin(), text.end());
}

using StoreEditorTest = StoreTest;

// Each change to the example book (Ann "ab\0", Bob "c\0") and the whole book written for it.
struct ChangeCase {
  // Also becomes the last part of the test's name, where GoogleTest takes only letters, digits and
  // underscores.
  const char* name;
  std::function<void(TStoreEditor&)> change;
  // The whole file expected after Commit, with index entries in descending key order while the
  // blocks lie in ascending order.
  std::string book;
};

class StoreEditorChangeTest : public StoreEditorTest,
                              public ::testing::WithParamInterface<ChangeCase> {};

// The editor is still alive at the last two checks, so they show that a commit leaves neither a
// temporary beside the book nor a working file, without help from the destructor. BookFolderFiles
// leaves out the writers' lock file, which may stay.
TEST_P(StoreEditorChangeTest, WritesThePackedBookInKeyOrderOnlyOnCommit) {
  WriteBytes(Book(), kExampleBook);
  TStoreEditor editor(Book(), false);
  GetParam().change(editor);
  EXPECT_EQ(ReadBytes(Book()), kExampleBook) << "nothing is written before Commit";
  EXPECT_EQ(editor.Commit(), Book());
  EXPECT_EQ(ReadBytes(Book()), GetParam().book);
  EXPECT_EQ(BookFolderFiles(), std::vector<std::string>{"book.rir"});
  EXPECT_TRUE(folder_.WorkFiles().empty());
}

// Looks a position up just before it is used, so no case relies on one outliving an add or a
// delete. A missing key fails the test but does not stop it, since ASSERT macros cannot be used in
// a function that returns a value; the caller then goes on with whatever Find left in position, -1
// if it was not touched.
int At(TStoreEditor& editor, const std::string& key) {
  int position = -1;
  EXPECT_TRUE(editor.Find(key, position)) << key;
  return position;
}

// Offsets follow from packing in key order. In add_first the data is Al's "x" at 0, Ann's three
// bytes at 1 and Bob's two at 4, and the index lists Bob, Ann, Al. Data strings are given their
// length because the blocks hold zero bytes, at which a plain literal would end.
INSTANTIATE_TEST_SUITE_P(
    Changes, StoreEditorChangeTest,
    ::testing::Values(
        ChangeCase{"nothing", [](TStoreEditor&) {}, kStoredExampleBook},
        ChangeCase{"add_first", [](TStoreEditor& e) { e.Add("Al", Block("x")); },
                   StoredBookBytes(std::string("xab\0c\0", 6),
                             {{"Bob", 4, 2}, {"Ann", 1, 3}, {"Al", 0, 1}})},
        ChangeCase{"add_between", [](TStoreEditor& e) { e.Add("Ben", Block("yy")); },
                   StoredBookBytes(std::string("ab\0yyc\0", 7), {{"Bob", 5, 2}, {"Ben", 3, 2}, {"Ann", 0, 3}})},
        ChangeCase{"add_last", [](TStoreEditor& e) { e.Add("Cy", Block("")); },
                   StoredBookBytes(std::string("ab\0c\0", 5), {{"Cy", 5, 0}, {"Bob", 3, 2}, {"Ann", 0, 3}})},
        ChangeCase{"change", [](TStoreEditor& e) { e.Change(At(e, "ann"), Block("long")); },
                   StoredBookBytes(std::string("longc\0", 6), {{"Bob", 4, 2}, {"Ann", 0, 4}})},
        ChangeCase{"replace_same_key",
                   [](TStoreEditor& e) { e.Replace(At(e, "Ann"), "Ann", Block("long")); },
                   StoredBookBytes(std::string("longc\0", 6), {{"Bob", 4, 2}, {"Ann", 0, 4}})},
        ChangeCase{"replace_in_other_letter_case",
                   [](TStoreEditor& e) { e.Replace(At(e, "Ann"), "ANN", Block("z")); },
                   StoredBookBytes(std::string("zc\0", 3), {{"Bob", 1, 2}, {"ANN", 0, 1}})},
        ChangeCase{"replace_under_a_new_name",
                   [](TStoreEditor& e) { e.Replace(At(e, "Ann"), "Cy", Block("z")); },
                   StoredBookBytes(std::string("c\0z", 3), {{"Cy", 2, 1}, {"Bob", 0, 2}})},
        ChangeCase{"delete_first", [](TStoreEditor& e) { e.Delete(At(e, "ANN")); },
                   StoredBookBytes(std::string("c\0", 2), {{"Bob", 0, 2}})},
        ChangeCase{"delete_all",
                   [](TStoreEditor& e) {
                     e.Delete(At(e, "Bob"));
                     e.Delete(At(e, "Ann"));
                   },
                   StoredBookBytes("", {})}),
    [](const auto& info) { return info.param.name; });

TEST_F(StoreEditorTest, PackingDropsDeadSpaceAndPutsBlocksInKeyOrder) {
  // Bob's block before Ann's, with dead bytes around them.
  WriteBytes(Book(), BookBytes(std::string("--c\0--ab\0-", 10), {{"Bob", 2, 2}, {"Ann", 6, 3}}));
  // No edit is made, so the rewrite comes from the layout alone: Ann's block moves from offset 6
  // to 0 and Bob's from 2 to 3, and the five dead bytes go.
  TStoreEditor editor(Book(), false);
  EXPECT_EQ(editor.Commit(), Book());
  EXPECT_EQ(ReadBytes(Book()), kStoredExampleBook);
}

// With nothing changed, a book already as a store writes it is left alone (its bytes would be
// the same); a book that differs from that form in any way is written in it.
TEST_F(StoreEditorTest, ACommitOfNothingRewritesOnlyABookNotInTheFormAStoreWrites) {
  // The byte C9 followed by "m" is not valid UTF-8, so this book counts as legacy, and a store
  // writes such a book without the marks.
  const std::string legacy = BookBytes(std::string("\xC9\0", 2), {{"\xC9mile", 0, 2}});
  const std::string unmarkedLegacy = legacy;
  std::string markedLegacy = legacy;
  // The last four bytes are the end of the only entry, where the mark stands.
  markedLegacy.replace(markedLegacy.size() - 4, 4, "UTF8");
  std::string countOff = kStoredExampleBook;
  // The entry count stands at 21: 8 bytes of data header, 5 of data, then 8 of index header. It
  // now says 3 where two entries follow.
  PutInt32(countOff.data() + 21, 3);
  std::string withEndMarker = kStoredExampleBook + '\0';
  // The index length, at 17, grows by one so that the added zero byte lies inside the section. The
  // "byte after the index" case leaves the length alone, so its extra byte lies outside.
  PutInt32(withEndMarker.data() + 17, GetInt32(withEndMarker.data() + 17) + 1);
  const struct {
    const char* what;
    std::string book;
    std::string written;  // what the commit leaves
  } cases[] = {
      {"as a store writes it", kStoredExampleBook, kStoredExampleBook},
      {"a legacy book as a store writes it", unmarkedLegacy, unmarkedLegacy},
      {"without the marks", kExampleBook, kStoredExampleBook},
      {"a legacy book with a mark", markedLegacy, unmarkedLegacy},
      {"a count that is not the entries'", countOff, kStoredExampleBook},
      {"an end marker", withEndMarker, kStoredExampleBook},
      {"a byte after the index", kStoredExampleBook + 'x', kStoredExampleBook},
      {"dead space", StoredBookBytes(std::string("ab\0c\0--", 7), {{"Bob", 3, 2}, {"Ann", 0, 3}}),
       kStoredExampleBook},
      {"blocks out of key order",
       StoredBookBytes(std::string("c\0ab\0", 5), {{"Bob", 0, 2}, {"Ann", 2, 3}}),
       kStoredExampleBook},
      {"entries out of order",
       StoredBookBytes(std::string("ab\0c\0", 5), {{"Ann", 0, 3}, {"Bob", 3, 2}}),
       kStoredExampleBook},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(Book(), c.book);
    // Ten seconds back is enough for a rewrite to show as a newer time even where the file system
    // keeps coarse times.
    const std::filesystem::file_time_type before =
        std::filesystem::last_write_time(Book()) - std::chrono::seconds(10);
    // Must come before the editor opens the book: a book that changes after that is left alone and
    // the new one is written beside it, as a later test shows.
    std::filesystem::last_write_time(Book(), before);
    TStoreEditor editor(Book(), false);
    EXPECT_EQ(editor.Commit(), Book());
    EXPECT_EQ(ReadBytes(Book()), c.written);
    // Compares two truths: the time is unchanged exactly when the expected bytes equal the
    // original ones. A needless rewrite with the same bytes fails here, though the check on the
    // bytes passes.
    EXPECT_EQ(std::filesystem::last_write_time(Book()) == before, c.book == c.written)
        << "written only when the bytes change";
  }
}

// A UTF-8 book holding a key longer than the limit is packed in UTF-8, the key cut at a
// character's end, so that the book reads as UTF-8 again.
TEST_F(StoreEditorTest, PackingAKeyLongerThanTheLimitKeepsTheBookUtf8) {
  const std::string zoe = "Zo\xC3\xAB";
  // The long key is 150 two-byte characters, 300 bytes against a limit of 255. Byte 255 would
  // split a character, so 127 of them, 254 bytes, are kept. This key sorts before "Zoë", so its
  // block "b" moves to offset 0.
  WriteBytes(Book(), StoredBookBytes("ab", {{Repeated(kAcuteE, 150), 1, 1}, {zoe, 0, 1}}));
  TStoreEditor editor(Book(), false);
  EXPECT_EQ(editor.Commit(), Book());
  EXPECT_EQ(ReadBytes(Book()),
            StoredBookBytes("ba", {{zoe, 1, 1}, {Repeated(kAcuteE, 127), 0, 1}}));
}

TEST_F(StoreEditorTest, ReadsOldAndNewDataAndRefusesKeysAStoreRefuses) {
  WriteBytes(Book(), kExampleBook);
  TStoreEditor editor(Book(), false);
  editor.Add("Cy", Block("new"));
  EXPECT_EQ(editor.Read(At(editor, "cy")), Block("new"));
  EXPECT_EQ(editor.Read(At(editor, "bob")), Block(std::string("c\0", 2)));
  // Refused because it equals Ann but for letter case. The final count of 3 (Ann, Bob, Cy) shows
  // that none of the refused adds left an entry behind.
  EXPECT_EQ(StoreErrorOf([&] { editor.Add("ANN", Block("")); }), "EStoreIndexError 12");
  EXPECT_EQ(StoreErrorOf([&] { editor.Add("", Block("")); }), "EStoreIndexError 17");
  // The length is needed: without it the string would end at the zero byte and be the acceptable
  // key "a".
  EXPECT_EQ(StoreErrorOf([&] { editor.Add(std::string("a\0b", 3), Block("")); }),
            "EStoreIndexError 17");
  EXPECT_EQ(editor.Count(), 3);
}

// A book of several thousand people changed in random order: adds into it, changes and
// deletes at random places, the new book written in key order with each block under its key.
TEST_F(StoreEditorTest, ABigBookChangedInRandomOrderIsWrittenInKeyOrderWithEveryBlockInPlace) {
  // A fixed seed gives the same sequence on every run, so a failure can be repeated.
  std::mt19937 random(3);
  std::vector<int> numbers(5000);
  // The numbers run from 10000 to 14999, all five digits long, so the byte order of the map below
  // is also the key order of the book. Numbers of mixed length could make the two differ.
  std::iota(numbers.begin(), numbers.end(), 10000);
  std::shuffle(numbers.begin(), numbers.end(), random);
  auto key = [](int number) { return "P" + std::to_string(number); };
  std::map<std::string, std::string> expected;
  {
    // The first half of the shuffled numbers makes the starting book. The inner scope closes this
    // editor before the next one opens the same book.
    TStoreEditor editor(Book(), true);
    for (std::size_t i = 0; i < numbers.size() / 2; ++i) {
      editor.Add(key(numbers[i]), Block("first " + key(numbers[i])));
    }
    editor.Commit();
  }
  TStoreEditor editor(Book(), false);
  for (std::size_t i = numbers.size() / 2; i < numbers.size(); ++i) {
    editor.Add(key(numbers[i]), Block("added " + key(numbers[i])));
    expected[key(numbers[i])] = "added " + key(numbers[i]);
  }
  // Of the 2500 starting entries, 834 are deleted, 833 changed and 833 kept. With the 2500 added
  // above, 4166 remain.
  for (std::size_t i = 0; i < numbers.size() / 2; ++i) {
    const std::string name = key(numbers[i]);
    if (i % 3 == 0) {
      editor.Delete(At(editor, name));
    } else if (i % 3 == 1) {
      editor.Change(At(editor, name), Block("changed " + name));
      expected[name] = "changed " + name;
    } else {
      expected[name] = "first " + name;
    }
  }
  editor.Commit();

  TStoreReader book(Book());
  // Stops the test on a wrong count, since the loop below would otherwise ask for positions the
  // book may not have.
  ASSERT_EQ(book.Count(), static_cast<int>(expected.size()));
  int position = 0;
  for (const auto& [name, data] : expected) {
    EXPECT_EQ(book.Key(position), name);
    EXPECT_EQ(book.Read(position), Block(data)) << name;
    ++position;
  }
}

TEST_F(StoreEditorTest, AMissingBookIsCreatedOnlyWhenAskedAndOnlyOnCommit) {
  EXPECT_EQ(StoreErrorOf([&] { TStoreEditor editor(Book(), false); }), "EStoreFileError 1");
  TStoreEditor editor(Book(), true);
  EXPECT_FALSE(std::filesystem::exists(Book()));
  // Bob is added before Ann on purpose: the result must still equal the example book, whose blocks
  // lie in key order.
  editor.Add("Bob", Block(std::string("c\0", 2)));
  editor.Add("Ann", Block(std::string("ab\0", 3)));
  editor.Commit();
  EXPECT_EQ(ReadBytes(Book()), kStoredExampleBook);
}

// A read-only book is refused as the window's store refuses it, before anything is changed or
// written; where there is no book yet, one is made.
TEST_F(StoreEditorTest, AReadOnlyBookIsRefusedAndLeftAsItWas) {
  testing::FaultyFileSystem files;
  // Only CanWrite answers by this name. The file's real permissions stay as they are, so the test
  // does not depend on the rights of the user running it.
  files.readOnly = "book.rir";
  ScopedFileSystem seam(files);
  WriteBytes(Book(), kExampleBook);
  for (const bool create : {false, true}) {
    SCOPED_TRACE(create ? "create" : "change");
    try {
      TStoreEditor editor(Book(), create);
      // Reached only if the constructor did not throw; without it, an editor that opened the book
      // would pass unnoticed.
      ADD_FAILURE() << "opened";
    } catch (const EStoreFileError& error) {
      EXPECT_EQ(error.Number(), kFileInUse);
      EXPECT_EQ(error.Message(), "The file " + Book() + " seems to be in use by another program");
    }
    EXPECT_EQ(ReadBytes(Book()), kExampleBook);
    EXPECT_EQ(BookFolderFiles(), std::vector<std::string>{"book.rir"});
  }
  // CanWrite goes on refusing this name after the file is gone, so making the book works only if
  // that answer does not count for a missing one.
  std::filesystem::remove(Book());
  TStoreEditor editor(Book(), true);
  editor.Add("Bob", Block(std::string("c\0", 2)));
  editor.Add("Ann", Block(std::string("ab\0", 3)));
  EXPECT_EQ(editor.Commit(), Book());
  EXPECT_EQ(ReadBytes(Book()), kStoredExampleBook);
}

TEST_F(StoreEditorTest, ABookChangedOnDiskMeanwhileIsLeftAloneAndTheNewOneWrittenBeside) {
  WriteBytes(Book(), kExampleBook);
  TStoreEditor editor(Book(), false);
  editor.Delete(At(editor, "Bob"));
  // Another program replaces the book while this one holds it.
  const std::string other = BookBytes(std::string("z", 1), {{"Zed", 0, 1}});
  WriteBytes(folder_ / "other", other);
  // Read while the old book is still in place. The extra second keeps the two times apart however
  // soon the files were written.
  std::filesystem::last_write_time(
      folder_ / "other", std::filesystem::last_write_time(Book()) + std::chrono::seconds(1));
  std::filesystem::rename(folder_ / "other", Book());
  // The commit reports the path it really wrote, not the one asked for. The new book holds the
  // edit made on the old contents, Ann without Bob, and nothing of Zed.
  EXPECT_EQ(editor.Commit(), folder_ / "1.book.rir");
  EXPECT_EQ(ReadBytes(Book()), other);
  EXPECT_EQ(ReadBytes(folder_ / "1.book.rir"),
            StoredBookBytes(std::string("ab\0", 3), {{"Ann", 0, 3}}));
}

TEST_F(StoreEditorTest, ABlockOutsideTheDataStopsTheCommitBeforeAnythingIsWritten) {
  // Bob's block would run from 3 to 12 in 5 bytes of data. Opening the book and adding to it still
  // work; the damage is reported when the commit needs the block.
  const std::string damaged = BookBytes(std::string("ab\0c\0", 5), {{"Bob", 3, 9}, {"Ann", 0, 3}});
  WriteBytes(Book(), damaged);
  TStoreEditor editor(Book(), false);
  editor.Add("Cy", Block("x"));
  EXPECT_EQ(StoreErrorOf([&] { editor.Commit(); }), "EStoreIndexError 2");
  EXPECT_EQ(ReadBytes(Book()), damaged);
  EXPECT_EQ(BookFolderFiles(), std::vector<std::string>{"book.rir"});
}

// Every write of a commit, and the rename, is made to fail in turn: the old book must stay
// exactly as it was and nothing may be left beside it.
TEST_F(StoreEditorTest, AFailedCommitLeavesTheOldBookWhole) {
  WriteBytes(Book(), kExampleBook);
  // Has no upper bound because the number of writes is not fixed here: it ends at the first n the
  // commit does not reach. Each round uses a new editor and a new FaultyFileSystem, so counting
  // starts at zero.
  for (int n = 1;; ++n) {
    TStoreEditor editor(Book(), false);
    editor.Add("Cy", Block(std::string(5000, 'c')));
    testing::FaultyFileSystem files;
    files.failWrite = n;
    std::string error;
    {
      // Covers the commit alone, so writes made while opening or editing are not counted, and the
      // checks below use the real file system again.
      ScopedFileSystem seam(files);
      error = StoreErrorOf([&] { editor.Commit(); });
    }
    // Fewer writes than n means that nothing was made to fail, so this commit must have succeeded.
    // It made n - 1 writes, hence at least four.
    if (files.writes < n) {
      EXPECT_EQ(error, "none");
      EXPECT_GT(n, 4) << "a commit writes both headers, the blocks and the index";
      break;
    }
    EXPECT_EQ(error, "EStoreFileError 7") << "write " << n;
    EXPECT_EQ(ReadBytes(Book()), kExampleBook) << "write " << n;
    EXPECT_EQ(BookFolderFiles(), std::vector<std::string>{"book.rir"}) << "write " << n;
  }
  // The added item takes 5000 bytes of data and a 15-byte index entry: "Cy", its zero byte and 12
  // bytes of fields. With the 57 of the example book that is 5072.
  EXPECT_EQ(ReadBytes(Book()).size(), kExampleBook.size() + 5000 + 2 + 13);

  // The last round of the loop did commit, so the example book has to be put back first.
  WriteBytes(Book(), kExampleBook);
  TStoreEditor editor(Book(), false);
  editor.Delete(0);
  testing::FaultyFileSystem files;
  // By the time of the rename the new book has been written in full under another name, so this
  // checks that the finished temporary is removed too.
  files.failRename = true;
  ScopedFileSystem seam(files);
  EXPECT_EQ(StoreErrorOf([&] { editor.Commit(); }), "EStoreFileError 6");
  EXPECT_EQ(ReadBytes(Book()), kExampleBook);
  EXPECT_EQ(BookFolderFiles(), std::vector<std::string>{"book.rir"});
}

}  // namespace
}  // namespace lumbrel::testing

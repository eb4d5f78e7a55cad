/*
 * Checks that a memo's lines and its text stay two views of the same content: line edits show up
 * in Text, and SetText is read back as lines.
 */
#include "tests/ui/ModelFixture.h"

namespace lumbrel::testing {
namespace {

class MemoLines : public ModelTest {
 protected:
  TMemo memo{nullptr};
};

TEST_F(MemoLines, AddedLinesEachEndWithCrLf) {
  memo.Lines().Add("Ann");
  memo.Lines().Add("");
  memo.Lines().Add("Bob");
  EXPECT_EQ(memo.Text(), "Ann\r\n\r\nBob\r\n");
  EXPECT_EQ(memo.Lines().Count(), 3);
  EXPECT_EQ(memo.Lines().Get(2), "Bob");
}

TEST_F(MemoLines, TextIsCutIntoLinesAtCrLf) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  // CR LF ends a line rather than starting one, so a final break adds no empty line, while two in
  // a row do.
  const Case cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\r\n", {"one"}},
      {"one\r\ntwo", {"one", "two"}},
      {"one\r\n\r\n", {"one", ""}},
  };
  for (const Case& c : cases) {
    memo.SetText(c.text);
    EXPECT_EQ(memo.Lines().ToVector(), c.lines) << c.text;
  }
}

TEST_F(MemoLines, LinesCanBeChangedInPlace) {
  memo.SetText("a\r\nb\r\nc");
  memo.Lines().Put(1, "B");
  memo.Lines().Delete(0);
  memo.Lines().Insert(0, "first");
  // The last line had no break before the edits and gains one.
  EXPECT_EQ(memo.Text(), "first\r\nB\r\nc\r\n");
  memo.Lines().Clear();
  EXPECT_EQ(memo.Text(), "");
}

TEST_F(MemoLines, BadLinePositionIsAnError) {
  memo.SetText("a\r\n");
  EXPECT_THROW(memo.Lines().Delete(1), EStringListError);
  // With one line, position 3 lies past the end.
  EXPECT_THROW(memo.Lines().Insert(3, "x"), EStringListError);
  EXPECT_EQ(memo.Text(), "a\r\n");
}

TEST_F(MemoLines, LimitCountsTheLineBreaks) {
  TSampleForm& form = ShownForm();
  form.memo->SetMaxLength(5);
  form.memo->UserSetText("ab\r\ncdef");
  // "ab" and CR LF use 4 of the 5 characters, leaving room for "c".
  EXPECT_EQ(form.memo->Text(), "ab\r\nc");
}

}  // namespace
}  // namespace lumbrel::testing

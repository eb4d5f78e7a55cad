#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "platform/Collation.h"

namespace lumbrel {
namespace {

class Text : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAnsiCodePage(1252);
    SetCollationLocale("en_US");
  }
  void TearDown() override { SetCollationLocale(""); }
};

TEST_F(Text, WesternTextRoundTripsThroughTheCodePage) {
  std::string utf8 = "Zo\u00eb M\u00fcller \u20ac5";
  std::optional<std::string> ansi = Utf8ToAnsi(utf8);
  ASSERT_TRUE(ansi.has_value());
  EXPECT_EQ(*ansi,
            "Zo\xeb M\xfcller \x80"
            "5");
  EXPECT_EQ(AnsiToUtf8(*ansi), utf8);
  EXPECT_EQ(AnsiToUtf16(*ansi), u"Zo\u00eb M\u00fcller \u20ac5");
}

TEST_F(Text, ACharacterOutsideTheCodePageIsRefused) {
  EXPECT_FALSE(Utf8ToAnsi("Anna \u65e5\u672c").has_value());
  EXPECT_FALSE(Utf8ToAnsi("\xff\xfe").has_value());  // not UTF-8 at all
  SetAnsiCodePage(1251);
  EXPECT_EQ(Utf8ToAnsi("\u0418\u0432\u0430\u043d"), "\xc8\xe2\xe0\xed");
  EXPECT_FALSE(Utf8ToAnsi("Zo\u00eb").has_value());
}

TEST_F(Text, TheCodePageFollowsTheLanguageOfTheLocale) {
  struct Case {
    const char* locale;
    int codePage;
  } cases[] = {
      {"cs_CZ.UTF-8", 1250}, {"ru_RU.UTF-8", 1251}, {"el_GR", 1253},       {"tr_TR.UTF-8", 1254},
      {"th_TH", 874},        {"sr_RS@latin", 1250}, {"de_DE.UTF-8", 1252}, {"C", 1252}};
  for (const Case& c : cases) {
    EXPECT_EQ(CodePageForLocale(c.locale), c.codePage) << c.locale;
  }
}

TEST_F(Text, KeysCompareWithoutRegardToLetterCase) {
  EXPECT_EQ(CompareKeys("smith", "Smith"), 0);
  EXPECT_EQ(CompareKeys("M\xdcLLER", "m\xfcller"), 0);  // MÜLLER, müller
  EXPECT_LT(CompareKeys("ann", "Bob"), 0);
  EXPECT_GT(CompareKeys("bob", "Ann"), 0);
  EXPECT_LT(CompareKeys("Ann", "Anna"), 0);
}

TEST_F(Text, KeysFollowTheLocaleNotTheByteOrder) {
  EXPECT_LT(CompareKeys("\xc9mile", "Fred"), 0);   // Émile sorts with E, before F
  EXPECT_NE(CompareKeys("\xc9mile", "Emile"), 0);  // accents still count
  EXPECT_LT(CompareKeys("\xc5sa", "zoe"), 0);      // Åsa sorts with A here
  SetCollationLocale("sv_SE");
  EXPECT_GT(CompareKeys("\xc5sa", "zoe"), 0);  // Swedish puts Å after Z
}

}  // namespace
}  // namespace lumbrel

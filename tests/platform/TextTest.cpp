#include <gtest/gtest.h>
#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uset.h>

#include <random>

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

// ASCII keys are compared by a table of the collator's weights; the answer must be the
// collator's own, in every locale, also where contractions ("ch" in Czech, "aa" in Danish,
// "cs" in Hungarian) make the table step aside.
TEST_F(Text, AsciiKeysCompareAsTheCollatorComparesThem) {
  const std::string alphabet = "aAbBcChHsSzZ dDlLyY01234 9,.'-&/()+@_!";
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> letter(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 7);
  auto word = [&] {
    std::string text;
    for (int i = length(random); i > 0; --i) {
      text += alphabet[letter(random)];
    }
    return text;
  };
  for (const char* locale : {"", "en_US", "de_DE", "sv_SE", "da_DK", "cs_CZ", "hu_HU", "es_ES",
                             "lt_LT", "tr_TR", "pl_PL", "fr_CA", "cy_GB", "et_EE"}) {
    SCOPED_TRACE(locale);
    SetCollationLocale(*locale == '\0' ? "C" : locale);
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(locale, &status);
    ucol_setStrength(collator, UCOL_SECONDARY);
    for (int n = 0; n < 4000; ++n) {
      const std::string a = word();
      // Half the pairs share a beginning, so that later characters decide.
      const std::string b = n % 2 == 0 ? word() : a.substr(0, a.size() / 2) + word();
      const UCollationResult expected =
          ucol_strcollUTF8(collator, a.data(), static_cast<int32_t>(a.size()), b.data(),
                           static_cast<int32_t>(b.size()), &status);
      const int sign = expected == UCOL_LESS ? -1 : (expected == UCOL_EQUAL ? 0 : 1);
      ASSERT_EQ(CompareKeys(a, b), sign) << "\"" << a << "\" and \"" << b << "\"";
    }
    ucol_close(collator);
  }
}

// The table relies on the root collation giving each printable ASCII character one collation
// element and joining no two ASCII characters into one.
TEST_F(Text, TheRootCollationGivesAsciiCharactersOneElementEachAndNoContraction) {
  UErrorCode status = U_ZERO_ERROR;
  UCollator* root = ucol_open("", &status);
  for (UChar c = 0x20; c < 0x7f; ++c) {
    UCollationElements* elements = ucol_openElements(root, &c, 1, &status);
    int count = 0;
    while (ucol_next(elements, &status) != UCOL_NULLORDER) {
      ++count;
    }
    ucol_closeElements(elements);
    EXPECT_EQ(count, 1) << "character " << static_cast<int>(c);
  }
  USet* contractions = uset_openEmpty();
  ucol_getContractionsAndExpansions(root, contractions, nullptr, true, &status);
  ASSERT_TRUE(U_SUCCESS(status));
  for (int32_t i = 0; i < uset_getItemCount(contractions); ++i) {
    UChar32 start = 0;
    UChar32 end = 0;
    UChar text[64];
    const int32_t length = uset_getItem(contractions, i, &start, &end, text, 64, &status);
    bool ascii = length > 0;
    for (int32_t k = 0; k < length; ++k) {
      ascii = ascii && text[k] < 0x80;
    }
    EXPECT_FALSE(ascii) << "contraction " << i;
  }
  uset_close(contractions);
  ucol_close(root);
}

}  // namespace
}  // namespace lumbrel

#include <gtest/gtest.h>
#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uset.h>

#include <random>

#include "platform/CodePage.h"
#include "platform/Collation.h"
#include "tests/support/CollatorKeys.h"

namespace lumbrel {
namespace {

class Text : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLegacyCodePage(1252);
    SetCollationLocale("en_US");
  }
  void TearDown() override { SetCollationLocale(""); }
};

TEST_F(Text, WesternTextRoundTripsThroughTheCodePage) {
  std::string utf8 = "Zo\u00eb M\u00fcller \u20ac5";
  std::optional<std::string> stored = EncodeText(utf8, 1252);
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(*stored,
            "Zo\xeb M\xfcller \x80"
            "5");
  EXPECT_EQ(DecodeText(*stored, 1252), utf8);
  std::u16string units;
  DecodeText(*stored, 1252, units);
  EXPECT_EQ(units, u"Zo\u00eb M\u00fcller \u20ac5");
}

TEST_F(Text, EveryByteOfALegacyCodePageComesBackAsItWas) {
  for (int codePage : {1252, 1251, 1253, 874}) {
    std::string bytes;
    for (int byte = 1; byte < 256; ++byte) {
      bytes.push_back(static_cast<char>(byte));
    }
    EXPECT_EQ(EncodeText(DecodeText(bytes, codePage), codePage), bytes) << codePage;
  }
}

TEST_F(Text, ACharacterOutsideTheCodePageIsRefusedAndNamed) {
  EXPECT_FALSE(EncodeText("Anna \u65e5\u672c", 1252).has_value());
  EXPECT_EQ(RefusedCharacter("Anna \u65e5\u672c", 1252), "\u65e5");
  EXPECT_EQ(RefusedCharacter("Zofia \u0141ukasiewicz", 1252), "\u0141");
  EXPECT_EQ(RefusedCharacter("Zo\u00eb", 1252), "");
  EXPECT_EQ(EncodeText("\u0418\u0432\u0430\u043d", 1251), "\xc8\xe2\xe0\xed");
  EXPECT_EQ(RefusedCharacter("Zo\u00eb", 1251), "\u00eb");
  EXPECT_EQ(EncodeText("\u674e\u5c0f\u9f8d", kUtf8CodePage), "\u674e\u5c0f\u9f8d");
  EXPECT_FALSE(EncodeText("\xff\xfe", kUtf8CodePage).has_value());  // not UTF-8 at all
}

// Runs of ASCII are passed over eight bytes at a time: a character is told the same wherever it
// falls among those words, straddling one's end or cut off by the end of the text.
TEST_F(Text, Utf8IsToldTheSameAtEveryPlaceInARunOfAscii) {
  struct Case {
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"\xc3\xa9", true},
      {"\xe6\x9d\x8e", true},
      {"\xf0\x9f\x98\x80", true},
      {"\xc0\xaf", false},
      {"\xe0\x80\xaf", false},
      {"\xed\xa0\x80", false},
      {"\xf4\x90\x80\x80", false},
      {"\xf0\x9f\x98", false},
      {"\x80", false},
      {"\xff", false},
  };
  for (const Case& c : cases) {
    for (std::size_t before = 0; before <= 17; ++before) {
      for (std::size_t after : {0, 1, 8, 13}) {
        const std::string text = std::string(before, 'a') + c.bytes + std::string(after, 'z');
        EXPECT_EQ(IsUtf8(text), c.utf8) << ::testing::PrintToString(text);
      }
    }
  }
  EXPECT_EQ(AsciiEnd("Smith, Anna M\xc3\xbcller"), 13u);
  EXPECT_EQ(AsciiEnd("Smith, Anna M\xc3\xbcller", 14), 14u);
  EXPECT_EQ(AsciiEnd("Smith, Anna M\xc3\xbcller", 15), 19u);
  EXPECT_EQ(AsciiEnd("Smith, Anna Miller"), 18u);
  EXPECT_EQ(AsciiEnd("Anna Maria M\xc3\xbc"), 12u);  // in the word that ends the text
}

TEST_F(Text, Utf8IsToldFromOtherBytesEvenInPieces) {
  struct Case {
    const char* bytes;
    bool utf8;
  } cases[] = {
      {"plain", true},
      {"\xc3\x89mile", true},
      {"\xe6\x9d\x8e", true},
      {"\xf0\x9f\x98\x80", true},
      {"\xc9mile", false},
      {"\xc3", false},
      {"\xc0\xaf", false},
      {"\xe0\x80\xaf", false},
      {"\xed\xa0\x80", false},
      {"\xf4\x90\x80\x80", false},
      {"\x80", false},
      // Long runs of ASCII around a character, and one cut at the end.
      {"Smith, Anna \xc3\xa9 and more text here", true},
      {"Smith, Anna \xe9 and more text here", false},
      {"twelve bytes\xc3", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsUtf8(c.bytes), c.utf8) << ::testing::PrintToString(std::string(c.bytes));
  }
  TUtf8Check check;
  check.Add("Zo\xc3");
  EXPECT_FALSE(check.Valid());  // a character cut off so far
  check.Add("\xab and \xe6\x9d");
  check.Add("\x8e");
  EXPECT_TRUE(check.Valid());
}

TEST_F(Text, TextIsCutAtTheEndOfACharacter) {
  const std::string name = "\u674e\u5c0f\u9f8d";  // three bytes a character
  EXPECT_EQ(CutText(name, 7, kUtf8CodePage), "\u674e\u5c0f");
  EXPECT_EQ(CutText(name, 6, kUtf8CodePage), "\u674e\u5c0f");
  EXPECT_EQ(CutText(name, 2, kUtf8CodePage), "");
  EXPECT_EQ(CutText(name, 20, kUtf8CodePage), name);
  EXPECT_EQ(CutText("\xc9mile", 2, 1252), "\xc9m");
  EXPECT_EQ(CharacterCount(name), 3u);
  EXPECT_EQ(CharacterOffset(name, 1), 3u);
  EXPECT_EQ(CharacterOffset(name, 5), name.size());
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
  EXPECT_EQ(CompareKeys("M\xdcLLER", "m\xfcller", 1252), 0);  // MÜLLER, müller
  EXPECT_EQ(CompareKeys("M\u00dcLLER", "m\u00fcller"), 0);    // the same in UTF-8
  EXPECT_NE(CompareKeys("\xc9mile", "\xc8mile", 1252), 0);    // Émile, Èmile
  EXPECT_LT(CompareKeys("ann", "Bob"), 0);
  EXPECT_GT(CompareKeys("bob", "Ann"), 0);
  EXPECT_LT(CompareKeys("Ann", "Anna"), 0);
}

TEST_F(Text, KeysFollowTheLocaleNotTheByteOrder) {
  EXPECT_LT(CompareKeys("\xc9mile", "Fred", 1252), 0);   // Émile sorts with E, before F
  EXPECT_NE(CompareKeys("\xc9mile", "Emile", 1252), 0);  // accents still count
  EXPECT_LT(CompareKeys("\u00c5sa", "zoe"), 0);          // Åsa sorts with A here
  SetCollationLocale("sv_SE");
  EXPECT_GT(CompareKeys("\xc5sa", "zoe", 1252), 0);  // Swedish puts Å after Z
  EXPECT_GT(CompareKeys("\u00c5sa", "zoe"), 0);
}

// Keys are compared by a table of the collator's weights where ASCII characters decide, also
// after a beginning both keys share that holds other letters; the answer must be the
// collator's own, in every locale, also where contractions ("ch" in Czech, "aa" in Danish, "cs"
// in Hungarian, "l·l" in Catalan) or tailored letters ("å" in Swedish) make the table step aside.
TEST_F(Text, KeysCompareAsTheCollatorComparesThem) {
  const std::string alphabet = "aAbBcChHsSzZ dDlLyY01234 9,.'-&/()+@_!";
  // Beginnings the keys share, and letters that stand now and then among the ASCII ones.
  const std::vector<std::string> shared = {"M\u00fcller, ",
                                           "\u00c6r\u00f8",
                                           "\u0414\u043c\u0438\u0442\u0440\u0438\u0439 ",
                                           "\u674e\u5c0f\u9f8d",
                                           "Zoe\u0308",
                                           "l\u00b7",
                                           "\ufdd1",
                                           "\u00c5sa ",
                                           "\u0141ukasz ",
                                           "\u0e40",
                                           "\u30ab\u30fc",
                                           "c\u030c"};
  const std::vector<std::string> others = {"\u00e9", "\u00fc", "\u00c5", "\u00df",
                                           "\u00b7", "\u0301", "\u0141", "\u0308"};
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> letter(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 7);
  auto word = [&](bool onlyAscii) {
    std::string text;
    for (int i = length(random); i > 0; --i) {
      if (!onlyAscii && letter(random) < 4) {
        text += others[letter(random) % others.size()];
      } else {
        text += alphabet[letter(random)];
      }
    }
    return text;
  };
  for (const char* locale : {"",      "en_US", "de_DE", "sv_SE", "da_DK", "cs_CZ", "hu_HU", "es_ES",
                             "lt_LT", "tr_TR", "pl_PL", "fr_CA", "cy_GB", "et_EE", "ca_ES", "hr_HR",
                             "sk_SK", "vi_VN", "ru_RU", "ja_JP", "zh_CN", "th_TH"}) {
    SCOPED_TRACE(locale);
    SetCollationLocale(*locale == '\0' ? "C" : locale);
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(locale, &status);
    ucol_setStrength(collator, UCOL_SECONDARY);
    for (int n = 0; n < 8000; ++n) {
      // Half the keys are ASCII alone; the others share a beginning of other letters, or
      // hold some.
      const bool onlyAscii = n % 2 == 0;
      const std::string beginning = onlyAscii || n % 4 == 1 ? "" : shared[n / 4 % shared.size()];
      const std::string a = beginning + word(onlyAscii);
      // Half the pairs share a beginning, so that later characters decide.
      const std::string b =
          n % 3 == 0
              ? beginning + word(onlyAscii)
              : a.substr(0, beginning.size() + (a.size() - beginning.size()) / 2) + word(onlyAscii);
      const UCollationResult expected =
          ucol_strcollUTF8(collator, a.data(), static_cast<int32_t>(a.size()), b.data(),
                           static_cast<int32_t>(b.size()), &status);
      const int sign = expected == UCOL_LESS ? -1 : (expected == UCOL_EQUAL ? 0 : 1);
      ASSERT_EQ(CompareKeys(a, b), sign)
          << ::testing::PrintToString(a) << " and " << ::testing::PrintToString(b);
      // The same keys as a book of code page 1252 stores them, where it can.
      const std::optional<std::string> storedA = EncodeText(a, 1252);
      const std::optional<std::string> storedB = EncodeText(b, 1252);
      if (storedA && storedB) {
        ASSERT_EQ(CompareKeys(*storedA, *storedB, 1252), sign)
            << ::testing::PrintToString(a) << " and " << ::testing::PrintToString(b);
      }
    }
    ucol_close(collator);
  }
}

// Words of ASCII letters and digits get their primary keys from a table of the collator's keys
// of single characters and pairs; the keys must be the collator's own, in every locale: where
// lead bytes repeat and change, where a tailoring moves letters (Lithuanian "y", Turkish dotless
// "i") or joins them (Czech "ch", Danish "aa", Hungarian "dzs"), and for words that also hold
// other letters, which the collator keys.
TEST_F(Text, PrimaryKeysAreTheCollatorsOwn) {
  const std::string alphabet = "aAbBcChHsSzZdDlLyYiIwWvVkKqQ0123456789eEoOnNrRtTuU";
  const std::vector<std::string> others = {"\u00e9", "\u00fc", "\u00c5", "\u00df", "\u0301",
                                           "\u0141", "\u0131", "\u0130", "\u0434", "\u674e",
                                           "\u30ab", "\u0e40", "\uff21", "\ufb01", "\u0663"};
  std::mt19937 random(11);
  std::uniform_int_distribution<std::size_t> letter(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(1, 12);
  for (const char* locale :
       {"",      "en_US", "de_DE", "sv_SE", "da_DK", "cs_CZ", "hu_HU", "es_ES", "lt_LT",
        "tr_TR", "pl_PL", "fr_CA", "cy_GB", "et_EE", "ca_ES", "hr_HR", "sk_SK", "vi_VN",
        "ru_RU", "ja_JP", "zh_CN", "th_TH", "ko_KR", "el_GR", "ar_SA", "he_IL", "fi_FI"}) {
    SCOPED_TRACE(locale);
    SetCollationLocale(*locale == '\0' ? "C" : locale);
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(locale, &status);
    ucol_setStrength(collator, UCOL_PRIMARY);
    for (int n = 0; n < 4000; ++n) {
      std::string word;
      for (int i = length(random); i > 0; --i) {
        word += n % 4 == 3 && letter(random) < 3 ? others[letter(random) % others.size()]
                                                 : std::string(1, alphabet[letter(random)]);
      }
      ASSERT_EQ(PrimaryKey(word), CollatorPrimaryKey(collator, word))
          << ::testing::PrintToString(word);
    }
    std::string key = "before";
    AppendPrimaryKey("Zola", key);
    EXPECT_EQ(key, "before" + CollatorPrimaryKey(collator, "Zola"));
    ucol_close(collator);
  }
}

// The table relies on the root collation giving each printable ASCII character one collation
// element and joining no two ASCII characters side by side, in a contraction or a context
// (it joins U+FDD1 with "L" and "4", and "L" with the middle dot).
TEST_F(Text, TheRootCollationGivesAsciiCharactersOneElementEachAndJoinsNoTwo) {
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
    for (int32_t k = 1; k < length; ++k) {
      EXPECT_FALSE(text[k - 1] < 0x80 && text[k] < 0x80) << "contraction " << i;
    }
  }
  uset_close(contractions);
  ucol_close(root);
}

}  // namespace
}  // namespace lumbrel

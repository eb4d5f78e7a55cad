// Finding people prepares their texts with shortcuts (ASCII read a byte at a time, ASCII words
// keyed from a table, fields read in place from the book's blocks). The people found must be
// those a plain reading finds: every record unpacked and decoded, every character looked up,
// every word keyed by the collator itself. That reading is written out here as the measure.

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <numeric>
#include <span>
#include <string>
#include <vector>

#include "address/PeopleFinder.h"
#include "platform/CodePage.h"
#include "platform/Collation.h"
#include "tests/support/CollatorKeys.h"

namespace lumbrel {
namespace {

using namespace std::string_literals;

// The plain reading.
class TReference {
 public:
  // Primary strength makes keys that differ only where the locale sees different letters. Case
  // never shows in them, and an accent shows only where the locale makes the accented letter one
  // of its own, as Swedish does with å.
  explicit TReference(const char* locale) {
    UErrorCode status = U_ZERO_ERROR;
    collator_ = ucol_open(locale, &status);
    ucol_setStrength(collator_, UCOL_PRIMARY);
  }
  ~TReference() { ucol_close(collator_); }
  // The destructor closes the collator, so a copy holding the same pointer would close it a second
  // time.
  TReference(const TReference&) = delete;
  TReference& operator=(const TReference&) = delete;

  // Reduces a record to sort keys of its words and digit strings of its numbers. The order of
  // calls matters: an entry's index is the position Find returns, so records must be added here in
  // the same order as to the finders compared with it.
  void Add(const TAddressRecord& record) {
    TEntry entry;
    for (const std::string* text : {&record.Name, &record.HomeEMail, &record.BusinessEMail,
                                    &record.BusinessAddress1, &record.Notes}) {
      for (const std::string& word : Words(*text)) {
        // Find does not cut the keys of typed words. A typed word whose key is longer than 255
        // bytes therefore begins no stored key.
        entry.keys.push_back(Key(word).substr(0, 255));  // a key stored is cut
      }
    }
    // Each number keeps a string of its own, so typed digits cannot match across the end of one
    // number and the start of the next. An empty number gives an empty string, in which no typed
    // digits are found.
    for (const std::string* number :
         {&record.HomePhone, &record.HomeFax, &record.BusinessPhone, &record.BusinessFax}) {
      entry.numbers.push_back(Digits(*number));
    }
    entries_.push_back(std::move(entry));
  }

  // The positions of the people added whom typed finds.
  std::vector<int> Find(const std::string& typed) const {
    // Typed text is parted at blanks first, and only then is each token judged as a number or as
    // words. The dash would otherwise be lost as a word break before "4479-46" could be taken as
    // one number.
    std::vector<TWord> query;
    std::size_t position = 0;
    while (position < typed.size()) {
      // For the last token find_first_of gives npos, and min turns that into the end of the text.
      // Two blanks in a row give an empty token, which is no number and holds no words, so it adds
      // nothing to the query.
      const std::size_t end = std::min(typed.find_first_of(" \t\r\n", position), typed.size());
      const std::string token = typed.substr(position, end - position);
      // A number is made of ASCII digits and dashes with at least one digit. "4479-46" is one,
      // "4ever" is a word, and "-" alone is neither and narrows nothing. Typed digits of other
      // scripts go the way of words.
      const bool number = token.find_first_not_of("0123456789-") == std::string::npos &&
                          token.find_first_of("0123456789") != std::string::npos;
      if (number) {
        // A number carries a key as well as its digits, so "4" finds a phone number with a 4 in it
        // and also the word "4ever". Dashes are gone from both: "4479-46" is sought as 447946.
        query.push_back({Key(Digits(token)), Digits(token)});
      } else {
        // One token may give several words, and each of them must then be found. "o'n" becomes "o"
        // and "n", which O'Neill meets with its own two words "O" and "Neill".
        for (const std::string& word : Words(token)) {
          query.push_back({Key(word), ""});
        }
      }
      position = end + 1;
    }
    // Positions come out in ascending order, and the vectors are later compared element by
    // element, so the finders must give theirs in that order too.
    std::vector<int> found;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (Matches(entries_[i], query)) {
        found.push_back(static_cast<int>(i));
      }
    }
    return found;
  }

 private:
  // One thing sought. The digits are empty for a word, which tells Matches to leave the numbers
  // alone.
  struct TWord {
    std::string key;
    std::string digits;
  };
  struct TEntry {
    std::vector<std::string> keys;
    std::vector<std::string> numbers;
  };

  static std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    int32_t i = 0;
    while (i < static_cast<int32_t>(text.size())) {
      const int32_t at = i;
      UChar32 c = 0;
      // U8_NEXT moves i past the character it reads, so the bytes from at up to i are that
      // character. On ill-formed bytes it sets c below zero, and the test below then treats them
      // as a word break.
      U8_NEXT(text.data(), i, static_cast<int32_t>(text.size()), c);
      if (c >= 0 && (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK | U_GC_M_MASK)) != 0) {
        word += text.substr(at, i - at);
      } else if (!word.empty()) {
        words.push_back(word);
        word.clear();
      }
    }
    // A word that runs to the end of the text has no break after it to store it.
    if (!word.empty()) {
      words.push_back(word);
    }
    return words;
  }

  // Keeps decimal digits of any script and writes them as ASCII, dropping everything else. "+33
  // 1-99-88" becomes 3319988, and the Arabic-Indic digits of one person's phone become 01234.
  static std::string Digits(const std::string& text) {
    std::string digits;
    int32_t i = 0;
    while (i < static_cast<int32_t>(text.size())) {
      UChar32 c = 0;
      U8_NEXT(text.data(), i, static_cast<int32_t>(text.size()), c);
      if (c >= 0 && u_isdigit(c)) {
        digits.push_back(static_cast<char>('0' + u_charDigitValue(c)));
      }
    }
    return digits;
  }

  std::string Key(const std::string& word) const { return CollatorPrimaryKey(collator_, word); }

  // All words of the query must be found, each in any field and in any order; two of them may be
  // met by the same stored word. An empty query finds everybody, even the empty record.
  static bool Matches(const TEntry& entry, const std::vector<TWord>& query) {
    for (const TWord& word : query) {
      bool found = false;
      for (const std::string& number : entry.numbers) {
        // Digits match anywhere inside a number, while words match only at their start. The test
        // for empty digits is needed because find gives 0 for an empty string, which would let a
        // plain word match every number.
        found = found || (!word.digits.empty() && number.find(word.digits) != std::string::npos);
      }
      for (const std::string& key : entry.keys) {
        // Comparing the beginnings of keys stands for comparing the beginnings of words, so a
        // locale that joins two letters into one can refuse a typed beginning that matches byte
        // for byte.
        found = found || key.starts_with(word.key);
      }
      if (!found) {
        return false;
      }
    }
    return true;
  }

  UCollator* collator_ = nullptr;
  std::vector<TEntry> entries_;
};

// The company goes into BusinessAddress1 and the fax into BusinessFax, both of which the reference
// searches. The other fields it searches stay as a new record has them.
TAddressRecord Person(const char* name, const char* email = "", const char* company = "",
                      const char* notes = "", const char* phone = "", const char* fax = "") {
  TAddressRecord record;
  record.Name = name;
  record.HomeEMail = email;
  record.BusinessAddress1 = company;
  record.Notes = notes;
  record.HomePhone = phone;
  record.BusinessFax = fax;
  // Texts that are never searched.
  record.HomeAddress1 = "Searchless Lane 77";
  // If a finder searched titles, typing "d" would bring up everyone made here, and the comparison
  // with the reference would show it.
  record.Title = "Dr";
  return record;
}

// Accents precomposed and combining, letters tailorings move or join, ligatures, other
// scripts, digits of other scripts, fullwidth letters, a word whose key is longer than a key
// may be, empty fields and an empty record.
const std::vector<TAddressRecord>& People() {
  // Built once, at the first call, and shared by the cases of all locales. Book copies the people
  // it takes, so a case can add to its book without changing this list.
  static const std::vector<TAddressRecord> people = {
      Person("\u00c9mile Zola", "emile.zola@example.fr", "Charpentier \u00c9diteur",
             "Met at the salon\r\nlikes C\u00e9zanne", "01 45-26 33", "+33 1-99-88"),
      Person("E\u0301mile Decomposed", "", "", "", "0800 123"),
      Person("\u00c5sa \u00c5ngstr\u00f6m", "asa@example.se", "Aalborg Aase AB"),
      Person("\u00d8re \u00c6r\u00f8", "", "", "\u00e6ble"),
      Person("M\u00fcller-L\u00fcdenscheidt, Hans", "mueller@example.de", "Stra\u00dfe Wei\u00df"),
      Person("Mueller Hans", "", "STRASSE Weiss"),
      Person("Garc\u00eda M\u00e1rquez", "gabo@example.co", "Pe\u00f1a"),
      Person("\u0130stanbul I\u015f\u0131k \u0131l\u0131k", "", "", "Izmir"),
      Person("\ufb01nance \ufb02ow", "", "Finance Flow"),
      Person("Chlo\u00e9 O'Neill-Smith", "chloe@example.ie", "", "", "+353 (0)1 555-0100"),
      Person("Dvo\u0159\u00e1k \u010capek Ch\u00fdlek", "", "Chrudim cihla"),
      Person("\u0414\u043c\u0438\u0442\u0440\u0438\u0439 \u0428\u043e\u0441\u0442\u0430\u043a"
             "\u043e\u0432\u0438\u0447",
             "", "\u0401\u043b\u043a\u0430 \u0415\u043b\u0435\u043d\u0430"),
      Person("\u0395\u03bb\u03ad\u03bd\u03b7 \u03a0\u03b1\u03c0\u03b1\u03b4\u03bf\u03c0\u03bf"
             "\u03cd\u03bb\u03bf\u03c5"),
      Person("\u738b\u5c0f\u660e", "", "\u674e\u5c0f\u9f8d Bruce Lee"),
      Person("\u30ab\u30bf\u30ab\u30ca \u3072\u3089\u304c\u306a", "", "\uae40\ucca0\uc218"),
      Person("\u0645\u062d\u0645\u062f", "", "", "", "\u0660\u0661\u0662\u0663\u0664"),
      Person("\uff21\uff22\uff23 \uff26\uff55\uff4c\uff4c", "", "", "", "\uff10\uff11\uff12"),
      TAddressRecord{},
      Person("X"),
      Person((std::string(300, 'a') + " " + std::string(100, 'e') + "\u00e9").c_str()),
      Person("Zo\u00eb No\u00ebl", "", "", "na\u00efve caf\u00e9 r\u00e9sum\u00e9"),
      Person("Ljubljana Lj Nj D\u017e", "", "Nguy\u1ec5n V\u0103n"),
      Person("R2D2 C3PO 4ever", "r2d2@example.org", "", "first line\r\nsecond\tline", "555 0100",
             "4479-46"),
      Person("van der Berg d'Artagnan", "", "\u0141ukasz \u017b\u00f3\u0142\u0107"),
      Person("Ann Ackermann", "ann@example.com", "Acme Tools", "", "0207 946 0012"),
      // Digits and blanks odd in number.
      Person("Odd Digits", "", "", "", "77"),
      Person("Odd Digits Too", "", "", "", "4", "55"),
      // More digits than one byte counts them in.
      Person("Long Numbers", "", "", "", std::string(100, '7').c_str(),
             (std::string(60, '8') + "-0123").c_str()),
  };
  return people;
}

// Beside the beginnings of words, some texts try the edges of numbers. "778" would be found only
// if the sevens of Long Numbers' phone ran on into the eights of the fax, so it must find nobody.
// "88880123" must be found across the dash in that fax. The long runs of "a" reach the length at
// which stored keys are cut.
const std::string kTyped[] = {"",
                              "e",
                              "em",
                              "\u00e9",
                              "E\u0301",
                              "emi",
                              "zo",
                              "cez",
                              "ed",
                              "a",
                              "\u00e5",
                              "aa",
                              "ang",
                              "mu",
                              "m\u00fc",
                              "mue",
                              "lud",
                              "gar",
                              "pen",
                              "pe",
                              "stra",
                              "strass",
                              "ss",
                              "weis",
                              "i",
                              "\u0131",
                              "\u0130",
                              "ist",
                              "is",
                              "fi",
                              "fin",
                              "fl",
                              "ch",
                              "chl",
                              "c",
                              "o'n",
                              "neill",
                              "dvo",
                              "dvor",
                              "cap",
                              "\u010d",
                              "dmi",
                              "\u0434\u043c\u0438",
                              "\u0451",
                              "\u0435",
                              "\u0435\u043b",
                              "\u03b5\u03bb",
                              "\u03b5\u03bb\u03ad",
                              "\u738b",
                              "\u738b\u5c0f",
                              "\u674e",
                              "bruce",
                              "\u30ab",
                              "\u3072",
                              "\uae40",
                              "\u0645\u062d",
                              "\u0660\u0661",
                              "0123",
                              "012",
                              "\uff41\uff42",
                              "ab",
                              "full",
                              "x",
                              "aaaa",
                              "\u00e9\u00e9\u00e9",
                              "eee",
                              "4479",
                              "4479-46",
                              "5550100",
                              "12",
                              "line",
                              "sec",
                              "zoe",
                              "noel",
                              "naive",
                              "cafe",
                              "lj",
                              "ljub",
                              "nj",
                              "dz",
                              "nguy",
                              "van",
                              "r2",
                              "r2d2",
                              "c3",
                              "4",
                              "4ever",
                              "d",
                              "art",
                              "luk",
                              "zol",
                              "\u00e6",
                              "ae",
                              "\u00f8",
                              "o",
                              "emile zola",
                              "hans mu",
                              "zzz",
                              "a b",
                              "ann acme 0207",
                              "y",
                              "\u00ff",
                              "\u00df",
                              "s",
                              "w",
                              "v",
                              "h",
                              "l",
                              "-",
                              "0-",
                              "long num",
                              "778",
                              "88880123",
                              "7777777777 numb",
                              std::string(300, 'a'),
                              std::string(255, 'a'),
                              std::string(255, 'a') + "b"};

// The same people as the blocks of a book in codePage; people the code page cannot hold are
// left out, in both.
struct TBook {
  // The two lists run in step: records[i] and blocks[i] are the same person, and i is the position
  // a finder reports.
  std::vector<TAddressRecord> records;
  std::vector<std::vector<std::uint8_t>> blocks;
};

TBook Book(int codePage) {
  TBook book;
  for (const TAddressRecord& person : People()) {
    if (RecordRefusal(person, codePage, "book").empty()) {
      // The record and its block are added together, so someone left out shifts both lists alike.
      // Positions count within the book, not within People().
      book.records.push_back(person);
      book.blocks.push_back(PackRecord(person, codePage, "book"));
    }
  }
  return book;
}

// Adds a block as it stands, with the record a plain reading makes of it.
void AddBlock(TBook& book, const std::string& block, int codePage) {
  // The record is unpacked from the very bytes of the block, so the reference judges what the
  // block holds even where no packed record would give such bytes.
  book.records.push_back(UnpackRecord(block.data(), static_cast<int>(block.size()), codePage));
  book.blocks.emplace_back(block.begin(), block.end());
}

// Compares three searches over the same people: a finder fed with packed blocks, one fed with
// records, and the reference. Only the reference is given the locale here. The finders depend on
// the one set by SetCollationLocale, so the caller must have set the same locale before.
void ExpectTheSamePeopleFound(const TBook& book, int codePage, const char* locale) {
  TReference reference(locale);
  TPeopleFinder fromBlocks;
  TPeopleFinder fromRecords;
  for (std::size_t i = 0; i < book.blocks.size(); ++i) {
    const std::vector<std::uint8_t>& block = book.blocks[i];
    fromBlocks.Add(std::span(reinterpret_cast<const char*>(block.data()), block.size()), codePage);
    fromRecords.Add(book.records[i]);
    reference.Add(book.records[i]);
  }
  std::vector<std::string> typed(std::begin(kTyped), std::end(kTyped));
  // And the beginnings of every word of the names, a character or two long.
  for (const TAddressRecord& person : book.records) {
    // The step is one byte, not one character, so some of these texts start in the middle of a
    // character. For "É", two bytes long, the second start is a lone continuation byte, and
    // finders and reference must agree on such ill-formed input too.
    for (std::size_t at = 0; at < person.Name.size(); ++at) {
      const std::size_t one = CharacterOffset(person.Name.substr(at), 1);
      const std::size_t two = CharacterOffset(person.Name.substr(at), 2);
      typed.push_back(person.Name.substr(at, one));
      typed.push_back(person.Name.substr(at, two));
    }
  }
  for (const std::string& text : typed) {
    const std::vector<int> expected = reference.Find(text);
    const TFindQuery query(text);
    // An assertion that ends the function keeps one fault from being reported again for hundreds
    // of texts. PrintToString makes bytes that are no printable text visible in the message.
    ASSERT_EQ(fromBlocks.Find(query), expected) << ::testing::PrintToString(text);
    ASSERT_EQ(fromRecords.Find(query), expected) << ::testing::PrintToString(text);
    // Find can also search only among given positions. Given everybody's, it must find the same
    // people as a search of the whole book.
    std::vector<int> everybody(book.records.size());
    std::iota(everybody.begin(), everybody.end(), 0);
    ASSERT_EQ(fromBlocks.Find(query, everybody), expected) << ::testing::PrintToString(text);
  }
}

// Several of these locales order letters in ways the typed texts try out: Danish takes "aa" as å,
// Czech "ch" and Croatian "lj" as single letters, Lithuanian puts y with i, and Turkish keeps ı
// apart from i.
const char* const kLocales[] = {"en_US", "fr_FR", "de_DE", "sv_SE", "da_DK", "tr_TR", "cs_CZ",
                                "hr_HR", "lt_LT", "ru_RU", "el_GR", "ja_JP", "zh_CN", "ko_KR"};

class FindingAsThePlainReadingFinds : public testing::TestWithParam<const char*> {
 protected:
  // The locale must be set before the test body makes its finders and queries. TearDown sets it
  // again, so that one case's locale does not stay in force for tests run later in the process.
  void SetUp() override { SetCollationLocale(GetParam()); }
  void TearDown() override { SetCollationLocale(""); }
};

TEST_P(FindingAsThePlainReadingFinds, InAUtf8Book) {
  // Nobody need be left out for want of letters here, so this case covers the scripts that the
  // test of code page 1252 cannot.
  TBook book = Book(kUtf8CodePage);
  // Bytes that are no UTF-8 part the words around them.
  AddBlock(book, "Bj\xf6rk Gu\xf0mundsd\xf3ttir"s + std::string(22, '\0'), kUtf8CodePage);
  ExpectTheSamePeopleFound(book, kUtf8CodePage, GetParam());
}

TEST_P(FindingAsThePlainReadingFinds, InABookOfCodePage1252) {
  // This book is smaller, as names in Greek, Cyrillic or Japanese script have no place in the code
  // page. Below, the s suffix keeps the NUL bytes, at the first of which a plain C string would
  // end. Some letters are written as \x65 or \x62 because a bare e or b would be read as part of
  // the hex escape before it.
  TBook book = Book(1252);
  // The euro sign, a byte the code page leaves undefined, and letters only Western code pages
  // hold, as the old program stored them; a block cut inside its fields.
  AddBlock(
      book,
      "\x80uro \x81nd \x9f\x65 Stra\xdf\x65 \xe6\x62le\0\0\0\0\0\0\0\0\0b\xe9\x62\xe9@example.org"s,
      1252);
  ExpectTheSamePeopleFound(book, 1252, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Locales, FindingAsThePlainReadingFinds, testing::ValuesIn(kLocales),
                         [](const testing::TestParamInfo<const char*>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, which locale names such as en_US satisfy.
                           return std::string(info.param);
                         });

}  // namespace
}  // namespace lumbrel

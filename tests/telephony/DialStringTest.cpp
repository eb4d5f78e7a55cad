#include "telephony/DialString.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace lumbrel {
namespace {

struct DialCase {
  const char* number;
  std::optional<std::string> dialled;
};

TEST(DialString, OnlyDialCharactersReachTheDevice) {
  const DialCase cases[] = {
      {"5551234", "5551234"},
      {"(0123) 456-78.90", "01234567890"},
      {"[030] 12 34", "0301234"},
      {"+44 20 7946 0000", "+442079460000"},
      {"*31#,,9W123P45T6!@ABCD", "*31#,,9W123P45T6!@ABCD"},
      {"123456789012345678901234567890", "123456789012345678901234567890"},
  };
  for (const DialCase& c : cases) {
    EXPECT_EQ(DialString(c.number), c.dialled) << c.number;
  }
}

TEST(DialString, NumbersThatCouldCommandTheModemOrBeCutAreRefused) {
  const char* refused[] = {
      "555;ATZ",                          // the voice suffix and a command
      "555\rATH",                         // a line end
      "555/1234",                         // any other character
      "555 ext 12",                       // letters that are not dial characters
      "abcd",                             // lower case is not a dial character
      "",                                 // nothing to dial
      " - . ( ) ",                        // only separators
      "1234567890123456789012345678901",  // 31 characters
      "(012) 345-678 90 12 34 56 78 90",  // over 30 with separators
  };
  for (const char* number : refused) {
    EXPECT_EQ(DialString(number), std::nullopt) << number;
  }
}

}  // namespace
}  // namespace lumbrel

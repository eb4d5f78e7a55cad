/*
 * Fixes which strings may be handed to the shell and in what form. ShellOpenTarget accepts or
 * refuses a target, MailToTarget builds a mail link with encoded addresses, and WebPageTarget
 * gives mail links typed as web pages the same encoding. The last test goes through ShellOpen
 * itself and reads what the services recorded.
 */
#include "tests/ui/ModelFixture.h"

namespace lumbrel::testing {
namespace {

TEST(ShellTarget, OnlyWebAndMailTargetsReachTheShell) {
  struct Case {
    const char* target;
    std::optional<std::string> opened;
  };
  const Case cases[] = {
      {"http://example.com/a", "http://example.com/a"},
      {"HTTPS://Example.com", "HTTPS://Example.com"},
      {"Ftp://files.example.com/x", "Ftp://files.example.com/x"},
      {"MailTo:ann@example.com", "MailTo:ann@example.com"},
      {"  www.example.com  ", "http://www.example.com"},
      {"www.example.com/path?q=1", "http://www.example.com/path?q=1"},
      {"host:8080", "http://host:8080"},
      {"host:8080/index.html", "http://host:8080/index.html"},
      {"file:///etc/passwd", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"JavaScript:alert(1)", std::nullopt},
      {"smb://server/share", std::nullopt},
      {"/etc/passwd", std::nullopt},
      {"~/x", std::nullopt},
      {"./run.sh", std::nullopt},
      {"C:\\x", std::nullopt},
      {"\\\\server\\share", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"\t\r\nfile:///etc/passwd", std::nullopt},
      {"\r\n www.example.com\t", "http://www.example.com"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShellOpenTarget(c.target), c.opened) << c.target;
  }
}

TEST(ShellTarget, MailAddressCannotAddHeadersOrAttachments) {
  std::string target = MailToTarget("a@b.c?subject=x&attach=/etc/passwd");
  EXPECT_EQ(target, "MailTo:a@b.c%3Fsubject%3Dx%26attach%3D%2Fetc%2Fpasswd");
  // Searches the whole target, prefix included: none of these characters may remain, or the mail
  // program could read a header out of the address.
  for (char c : std::string("?&=/\r\n")) {
    EXPECT_EQ(target.find(c), std::string::npos) << c;
  }
  EXPECT_EQ(MailToTarget("x@y.z\r\nBcc: all@y.z"), "MailTo:x@y.z%0D%0ABcc%3A%20all@y.z");
}

TEST(ShellTarget, AMailLinkInTheWebFieldIsEncodedAsTheMailFieldsAddressIs) {
  struct Case {
    const char* text;
    std::string target;
  } cases[] = {
      {"mailto:a@b.c?attach=/etc/passwd&cc=e@f.g",
       "MailTo:a@b.c%3Fattach%3D%2Fetc%2Fpasswd%26cc%3De@f.g"},
      {"\t\r\n MAILTO:a@b.c&cc=e@f.g", "MailTo:a@b.c%26cc%3De@f.g"},
      {"https://example.com/?mailto:x", "https://example.com/?mailto:x"},
      {"www.example.com", "www.example.com"},
  };
  // Text that does not begin with mailto:, leading blanks aside, comes back unchanged, even with
  // mailto: further inside.
  for (const Case& c : cases) {
    EXPECT_EQ(WebPageTarget(c.text), c.target) << c.text;
  }
}

TEST(ShellTarget, SeveralAddressesAreJoinedWithCommas) {
  // The joining comma stays literal, while ö is encoded as its two UTF-8 bytes, C3 and B6.
  EXPECT_EQ(MailToTarget(std::vector<std::string>{"a@b.c", "J\u00f6rg@d.e"}),
            "MailTo:a@b.c,J%C3%B6rg@d.e");
}

class ShellOpening : public ModelTest {};

TEST_F(ShellOpening, ShellReceivesUtf8AndNothingRefused) {
  ShellOpen("www.m\u00fcller.de");
  ShellOpen("/bin/sh");
  EXPECT_EQ(services.openedUrls, std::vector<std::string>{"http://www.m\xC3\xBCller.de"});
}

}  // namespace
}  // namespace lumbrel::testing

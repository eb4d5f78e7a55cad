/*
 * Checks what a click on a URL label opens: the URL when it is not blank, otherwise the caption,
 * and nothing when the text so chosen is blank or refused. Each row sets both texts, clicks once
 * from code and compares the whole list of opened addresses, so an extra opening fails as well as
 * a missing one.
 */
#include "window/UrlLabel.h"

#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "tests/support/CaseName.h"
#include "ui/testing/FakeServices.h"

namespace lumbrel::testing {
namespace {

using Strings = std::vector<std::string>;

struct ClickCase {
  const char* what;
  std::string url;
  std::string caption;
  Strings opened;
};

void PrintTo(const ClickCase& c, std::ostream* out) {
  *out << c.what;
}

class UrlLabelTest : public ::testing::TestWithParam<ClickCase> {
 protected:
  UrlLabelTest() { SetLegacyCodePage(1252); }
  FakeServices services_;
};

TEST_P(UrlLabelTest, AClickOpensTheUrlOrElseTheCaption) {
  TUrlLabel label(nullptr);
  label.SetVisible(false);  // clicked from code, as on the address window
  label.SetURL(GetParam().url);
  label.SetCaption(GetParam().caption);
  int clicks = 0;
  label.OnClick = [&](TObject*) {
    ++clicks;
    EXPECT_TRUE(services_.openedUrls.empty()) << "the label's own click comes first";
  };
  label.Click();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(services_.openedUrls, GetParam().opened);
}

// The Refused row expects no opening although its caption d.example could be opened: a refused URL
// does not fall back to the caption.
INSTANTIATE_TEST_SUITE_P(
    Targets, UrlLabelTest,
    ::testing::Values(
        ClickCase{"Url", "https://a.example", "caption.example", {"https://a.example"}},
        ClickCase{"BlankUrl", "  ", "b.example", {"http://b.example"}},
        ClickCase{"NoUrl", "", "mailto:c@example.org", {"mailto:c@example.org"}},
        ClickCase{"AllBlank", " ", "\t ", {}},
        ClickCase{"Refused", "file:///etc/passwd", "d.example", {}},
        ClickCase{"RefusedCaption", "", "/usr/bin/xterm", {}}),
    TableCaseName());

}  // namespace
}  // namespace lumbrel::testing

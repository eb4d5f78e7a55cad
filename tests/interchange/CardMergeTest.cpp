// A person's card written back after the book changed them: what the change does not touch
// stays as the card had it.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "interchange/ContactMapping.h"
#include "tests/interchange/RecordFields.h"

namespace lumbrel::testing {
namespace {

// The lines of a card, each ended with CR LF.
std::string Card(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    // The break follows the last line too, as in the text WriteVCard is compared with; without it
    // every comparison would fail at the end.
    text += line + "\r\n";
  }
  return text;
}

// A phone's card with a second mobile (kept in Notes), properties no field reads and a REV.
const std::vector<std::string> kErin = {
    "BEGIN:VCARD",
    "VERSION:3.0",
    "UID:erin-1234@example.com",
    "FN:Erin Walsh",
    "N:Walsh;Erin;Marie;Dr.;PhD",
    "ORG:Acme Corp;Research",
    "ROLE:Manager",
    "TEL;TYPE=CELL:+1 555 0102",
    "ADR;TYPE=WORK:;Suite 5;1 Acme Way;Shelbyville;IL;62565;USA",
    "CATEGORIES:Friends,Work",
    "PHOTO;VALUE=URI:https://example.com/erin.jpg",
    "NOTE:Met at the fair",
    "TEL;TYPE=CELL:+1 555 0199",
    "REV:2024-01-02T03:04:05Z",
    "X-SOCIALPROFILE;TYPE=TWITTER:https://twitter.com/erin",
    "END:VCARD",
};

// Erin's card without its REV, each line of replaced given as (old, new) replaced by the new
// one, or left out when that is empty; the lines of added before END.
std::string ErinWith(const std::vector<std::pair<std::string, std::string>>& replaced,
                     const std::vector<std::string>& added = {}) {
  std::vector<std::string> lines;
  for (const std::string& line : kErin) {
    // A line is matched whole, so the old text must repeat the card's line exactly. One that
    // matches nothing is passed over silently, and the case then fails on the merged text.
    auto found = std::find_if(replaced.begin(), replaced.end(),
                              [&](const auto& pair) { return pair.first == line; });
    const std::string now = found == replaced.end() ? line : found->second;
    // Checked before the line itself is stored, which puts the added lines last but still inside
    // the card.
    if (now == "END:VCARD") {
      lines.insert(lines.end(), added.begin(), added.end());
    }
    // An empty replacement removes the line. REV goes in every case, since it dates a state of the
    // card that the merge has just changed.
    if (!now.empty() && !now.starts_with("REV:")) {
      lines.push_back(now);
    }
  }
  return Card(lines);
}

// One change made in the book: the card as it was, an edit of the record read from it, and the
// exact text the merged card must have.
struct MergeCase {
  const char* what;
  std::string card;
  // Works on the record already read from the card, so a case states only what differs.
  std::function<void(TAddressRecord&)> change;
  std::string merged;
  friend void PrintTo(const MergeCase& c, std::ostream* out) { *out << c.what; }
};

// Empty, there to give the parameterised test and its cases a common name.
class CardMergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(CardMergeTest, TheCardKeepsAllButTheChangedFieldsAndReadsBackAsTheRecord) {
  const std::vector<TVCard> old = ReadVCards(GetParam().card);
  // Fatal, as old[0] is used from here on.
  ASSERT_EQ(old.size(), 1u);
  // The starting point is the card's own reading, so a field the change leaves alone equals what
  // the card says. That is how the merge can tell touched from untouched: it is given the old
  // properties and the new record, not the change.
  TAddressRecord record = RecordFromCard(old[0].Properties);
  GetParam().change(record);
  // 3.0 and 4.0 cards keep their version; a 2.1 card is written as 3.0. The same value goes to
  // both the merge and the writer, which have to agree on it.
  const TVCardVersion version = WrittenVersion(old[0].Version);
  // "file-uid" is a fallback: it appears only in the case whose card has no UID, while the others
  // keep their own.
  const std::vector<TVCardProperty> merged =
      MergedCard(old[0].Properties, record, version, "file-uid");
  // Compares the whole text, so the order of lines and properties that no field reads are covered
  // as well.
  EXPECT_EQ(WriteVCard(merged, version), GetParam().merged);
  // The text alone could look right and still read differently, for instance when a kept property
  // fills a field that was just emptied.
  EXPECT_EQ(FilledFields(RecordFromCard(merged)), FilledFields(record));
}

// The emptied home phone shows such a case. Erin's card has two mobiles: the first was read as
// HomePhone, the second as a "Mobile:" line in Notes. With the first gone, the second would be
// read as HomePhone, so its TEL line is dropped and the number is written into NOTE instead.
INSTANTIATE_TEST_SUITE_P(
    Changes, CardMergeTest,
    ::testing::Values(
        MergeCase{"an added e-mail address joins the end; only REV goes", Card(kErin),
                  [](TAddressRecord& r) { r.BusinessEMail = "erin@acme.example"; },
                  ErinWith({}, {"EMAIL;TYPE=WORK:erin@acme.example"})},
        MergeCase{"a changed phone and an emptied organisation change their lines only",
                  Card(kErin),
                  [](TAddressRecord& r) {
                    // The number came from a CELL line, for want of a home one. Its replacement
                    // takes that line's place but is typed HOME,VOICE, after the field; the second
                    // mobile stays as it was.
                    r.HomePhone = "+1 555 0111";
                    // The field is read from the whole ORG value, so emptying it removes the line,
                    // department included.
                    r.BusinessAddress1.clear();
                  },
                  ErinWith({{"TEL;TYPE=CELL:+1 555 0102", "TEL;TYPE=HOME,VOICE:+1 555 0111"},
                            {"ORG:Acme Corp;Research", ""}})},
        MergeCase{
            "a new name and postal code rewrite FN, N and the address", Card(kErin),
            [](TAddressRecord& r) {
              // N is built anew from the new name and the title: the last word becomes the family
              // name and "Dr." stays, but "Marie" and "PhD", which the record's name never held,
              // are lost.
              r.Name = "Erin O'Neil";
              r.BusinessAddress5 = "62566";
            },
            ErinWith({{"FN:Erin Walsh", "FN:Erin O'Neil"},
                      {"N:Walsh;Erin;Marie;Dr.;PhD", "N:O'Neil;Erin;;Dr.;"},
                      {"ADR;TYPE=WORK:;Suite 5;1 Acme Way;Shelbyville;IL;62565;USA",
                       "ADR;TYPE=WORK:;;1 Acme Way;Suite 5;Shelbyville\\, IL\\, USA;62566;"}})},
        MergeCase{"an emptied home phone, which the kept mobile would fill, rewrites the notes",
                  Card(kErin), [](TAddressRecord& r) { r.HomePhone.clear(); },
                  ErinWith({{"TEL;TYPE=CELL:+1 555 0102", ""},
                            {"NOTE:Met at the fair", "NOTE:Met at the fair\\nMobile: +1 555 0199"},
                            {"TEL;TYPE=CELL:+1 555 0199", ""}})},
        MergeCase{"a photo in the card itself stays",
                  Card({
                      "BEGIN:VCARD",
                      "VERSION:3.0",
                      "UID:pia",
                      "FN:Pia Berg",
                      "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD",
                      "END:VCARD",
                  }),
                  [](TAddressRecord& r) { r.HomePhone = "555 0100"; },
                  Card({
                      "BEGIN:VCARD",
                      "VERSION:3.0",
                      "UID:pia",
                      "FN:Pia Berg",
                      "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD",
                      "TEL;TYPE=HOME,VOICE:555 0100",
                      "END:VCARD",
                  })},
        MergeCase{"a 4.0 card stays 4.0 with its URN and its phone as a URI",
                  Card({
                      "BEGIN:VCARD",
                      "VERSION:4.0",
                      "UID:urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1",
                      "FN:Ann Lee",
                      "TEL;VALUE=uri;TYPE=cell:tel:+1-555-0100",
                      "KIND:individual",
                      "END:VCARD",
                  }),
                  [](TAddressRecord& r) { r.HomeWeb = "https://ann.example"; },
                  Card({
                      "BEGIN:VCARD",
                      "VERSION:4.0",
                      "UID:urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1",
                      "FN:Ann Lee",
                      "TEL;VALUE=uri;TYPE=cell:tel:+1-555-0100",
                      "KIND:individual",
                      "URL;TYPE=home:https://ann.example",
                      "END:VCARD",
                  })},
        MergeCase{"a 2.1 card without a UID becomes 3.0 text with its file's UID",
                  Card({
                      "BEGIN:VCARD",
                      "VERSION:2.1",
                      "N:Lund;Bo",
                      "X-NICK;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Bo=C3=AB",
                      "TEL;WORK:555 0101",
                      "END:VCARD",
                  }),
                  [](TAddressRecord& r) { r.Title = "Mr"; },
                  Card({
                      "BEGIN:VCARD",
                      "VERSION:3.0",
                      "UID:file-uid",
                      "FN:Bo Lund",
                      "N:Lund;Bo;;Mr;",
                      "X-NICK:Bo\xC3\xAB",
                      "TEL;TYPE=WORK:555 0101",
                      "END:VCARD",
                  })}));

}  // namespace
}  // namespace lumbrel::testing

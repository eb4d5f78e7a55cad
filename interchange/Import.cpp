/*
 * Adds people read from a file to a book and keeps account of what became of each. ImportPeople
 * settles a name clash first, then stores the record, then counts it; CountUnnamed adds the
 * entries that had no name to the same summary. One TImportSummary can be passed through several
 * calls, since they only add to it, and SummaryText turns it into text at the end.
 */
#include "interchange/Import.h"

#include "store/FileFormat.h"

namespace lumbrel {
namespace {

// Characters, not bytes, of UTF-8 text.
int CharacterCount(const std::string& text) {
  int count = 0;
  for (unsigned char byte : text) {
    // Continuation bytes of UTF-8 have the form 10xxxxxx and are not counted, so a two-byte letter
    // counts once.
    count += (byte & 0xC0) != 0x80;
  }
  return count;
}

// Only reports; the record is stored at full length.
void NoteLongFields(const TAddressRecord& record, TImportSummary& summary) {
  for (const TAddressField& field : kAddressFields) {
    const int length = CharacterCount(record.*field.Member);
    if (length > field.Limit) {
      summary.LongFields.push_back(record.Name + ": " + field.Name + " has " +
                                   std::to_string(length) + " characters (the window shows " +
                                   std::to_string(field.Limit) + ")");
    }
  }
}

}  // namespace

void CountUnnamed(const TContactFile& file, const std::string& source, TImportSummary& summary) {
  for (const std::string& where : file.Unnamed) {
    ++summary.Skipped;
    summary.Notices.push_back(source + ", " + where + ": no name, skipped");
  }
}

void ImportPeople(const std::vector<TReadPerson>& people, const std::string& source,
                  TOnDuplicate onDuplicate, TImportTarget& target, TImportSummary& summary) {
  for (const TReadPerson& person : people) {
    TAddressRecord record = person.Record;
    bool replace = false;
    // Asked anew for each person, so the second of two people named Ann in one file meets the
    // first as a duplicate.
    if (target.Has(record.Name)) {
      if (onDuplicate == TOnDuplicate::kSkip) {
        ++summary.Skipped;
        summary.Notices.push_back(source + ", " + person.Where + " (" + record.Name +
                                  "): already in the book, skipped");
        continue;
      }
      replace = onDuplicate == TOnDuplicate::kReplace;
      // Each try starts from the original name: with "Ann" and "Ann (2)" taken, the result is "Ann
      // (3)", not "Ann (2) (3)".
      for (int number = 2; !replace && target.Has(record.Name); ++number) {
        record.Name = person.Record.Name + " (" + std::to_string(number) + ")";
      }
    }
    // UTF-8 takes at least as many bytes as the book's text, so a name that fits here fits
    // the key.
    std::string refused = record.Name.size() > static_cast<std::size_t>(kMaxKeyLength)
                              ? "the name is longer than a book's key can be"
                              : target.Store(record, replace);
    // The length is checked after numbering, because the suffix makes the name longer; a name over
    // the limit never reaches Store.
    if (!refused.empty()) {
      ++summary.Skipped;
      summary.Notices.push_back(source + ", " + person.Where + " (" + record.Name +
                                "): " + refused + ", skipped");
      continue;
    }
    NoteLongFields(record, summary);
    if (replace) {
      ++summary.Replaced;
    } else {
      ++summary.Added;
      // Adds one when the name was changed above.
      summary.Numbered += record.Name != person.Record.Name;
    }
  }
}

std::string SummaryText(const TImportSummary& summary) {
  std::string text = "Added " + std::to_string(summary.Added) + ", replaced " +
                     std::to_string(summary.Replaced) + ", skipped " +
                     std::to_string(summary.Skipped) + ", numbered " +
                     std::to_string(summary.Numbered) + "\n";
  for (const std::string& notice : summary.Notices) {
    text += notice + "\n";
  }
  // The heading appears only when there are lines to put under it.
  if (!summary.LongFields.empty()) {
    text += "Longer than the window shows (stored whole):\n";
    for (const std::string& line : summary.LongFields) {
      text += "  " + line + "\n";
    }
  }
  return text;
}

}  // namespace lumbrel

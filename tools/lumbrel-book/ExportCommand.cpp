/*
 * Writes a whole book as vCards, CSV or JSON to standard output or one file, or as a folder with
 * one vCard file per person. RunExport checks the options before it opens the book, so a usage
 * error is reported without touching a file. Standard output and the single file share
 * WriteBookText, which converts one person at a time; the folder output first collects all people
 * and their cards in memory.
 */
#include "Book.h"
#include "BookPeople.h"
#include "Commands.h"
#include "RecordOutput.h"
#include "TerminalText.h"
#include "ToolErrors.h"
#include "ToolFiles.h"
#include "ToolOutput.h"
#include "interchange/ContactFiles.h"
#include "interchange/Csv.h"
#include "interchange/CsvContacts.h"
#include "platform/WholeFiles.h"
#include "store/StoreErrors.h"

namespace lumbrel {
namespace {

// Every person of book in format (vcard, csv or json), in key order, added to text as read: a
// big book is never held as text whole.
void WriteBookText(TBook& book, const std::string& format, TVCardVersion version,
                   TTextPieces& text) {
  if (format == "csv") {
    text.Add(CsvLine(CsvHeader()));
  } else if (format == "json") {
    text.Add("[\n");
  }
  // JSON needs a comma between objects but none after the last, so it goes before each person
  // except the first. An empty book still gives a whole array, "[\n]\n".
  bool first = true;
  const int codePage = book.CodePage();
  book.ForEachBlock([&](std::span<const char> block) {
    const TAddressRecord person =
        UnpackRecord(block.data(), static_cast<int>(block.size()), codePage);
    if (format == "json") {
      text.Add(first ? "" : ",\n");
      text.Add(RecordAsJson(person));
    } else if (format == "csv") {
      text.Add(CsvLine(CsvFromRecord(person)));
    } else {
      text.Add(VCardText(person, version));
    }
    first = false;
  });
  if (format == "json") {
    text.Add("]\n");
  }
}

// An empty value means 4.0. RunExport calls this for every format, so --vcard 2.1 is refused even
// with --format csv.
TVCardVersion VersionOption(const TArguments& arguments) {
  const std::string version = arguments.Value("vcard");
  if (version.empty() || version == "4.0") {
    return TVCardVersion::k40;
  }
  if (version == "3.0") {
    return TVCardVersion::k30;
  }
  throw EUsageError("--vcard is 3.0 or 4.0, not " + ShownArgument(version), "export");
}

void WriteVdir(const std::string& folder, const std::vector<TAddressRecord>& people,
               TVCardVersion version) {
  MakeToolFolder(folder);
  // Every card's text is made before the first is written, so that WriteToolFiles can replace them
  // together.
  std::vector<TNewFile> cards;
  cards.reserve(people.size());
  for (const TAddressRecord& person : people) {
    cards.push_back({folder + "/" + VCardFileName(person), VCardText(person, version)});
  }
  WriteToolFiles(cards);
}

}  // namespace

int RunExport(const TArguments& arguments) {
  const std::string format =
      arguments.Value("format").empty() ? "vcard" : arguments.Value("format");
  if (format != "vcard" && format != "csv" && format != "json") {
    throw EUsageError("--format is vcard, csv or json, not " + ShownArgument(format), "export");
  }
  const TVCardVersion version = VersionOption(arguments);
  const std::string vdir = arguments.Value("vdir");
  // The test is for the presence of --output, not its value, so even an empty one conflicts with
  // --vdir.
  if (!vdir.empty() && (format != "vcard" || arguments.Values.contains("output"))) {
    throw EUsageError("--vdir writes vCards, without --output", "export");
  }
  TBook book(BookFileName(arguments.Operands[0]), TBookAccess::kRead);
  if (!vdir.empty()) {
    WriteVdir(vdir, StoredPeople(book), version);
    return 0;
  }
  if (!arguments.Values.contains("output")) {
    TTextPieces text(Print);
    WriteBookText(book, format, version, text);
    text.Finish();
    return 0;
  }
  const std::string output = arguments.Value("output");
  // The cause is 0 on success, so the throw is reached only when the write failed.
  if (int cause = WriteFileInPieces(
          output, [&](TTextPieces& text) { WriteBookText(book, format, version, text); })) {
    throw ToolFileError(cause, output);
  }
  return 0;
}

}  // namespace lumbrel

#include "Book.h"
#include "BookPeople.h"
#include "Commands.h"
#include "RecordOutput.h"
#include "TerminalText.h"
#include "ToolErrors.h"
#include "ToolFiles.h"
#include "ToolOutput.h"
#include "interchange/ContactFiles.h"

namespace lumbrel {
namespace {

std::string JsonArray(const std::vector<TAddressRecord>& stored) {
  std::string text = "[\n";
  for (std::size_t i = 0; i < stored.size(); ++i) {
    text += (i > 0 ? ",\n" : "") + RecordAsJson(stored[i]);
  }
  return text + "]\n";
}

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
  std::vector<TNewFile> cards;
  cards.reserve(people.size());
  for (const TAddressRecord& person : people) {
    cards.push_back({folder + "/" + VCardFileName(person), VCardFile({person}, version)});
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
  if (!vdir.empty() && (format != "vcard" || arguments.Values.contains("output"))) {
    throw EUsageError("--vdir writes vCards, without --output", "export");
  }
  TBook book(BookFileName(arguments.Operands[0]), TBookAccess::kRead);
  const std::vector<TAddressRecord> people = StoredPeople(book);
  if (!vdir.empty()) {
    WriteVdir(vdir, people, version);
    return 0;
  }
  const std::string text = format == "json"  ? JsonArray(people)
                           : format == "csv" ? CsvFile(people)
                                             : VCardFile(people, version);
  if (arguments.Values.contains("output")) {
    WriteToolFile(arguments.Value("output"), text);
  } else {
    Print(text);
  }
  return 0;
}

}  // namespace lumbrel

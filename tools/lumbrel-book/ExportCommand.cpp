#include "Book.h"
#include "BookPeople.h"
#include "Commands.h"
#include "RecordOutput.h"
#include "TerminalText.h"
#include "ToolErrors.h"
#include "ToolFiles.h"
#include "ToolOutput.h"
#include "interchange/ContactFiles.h"
#include "interchange/ContactMapping.h"
#include "interchange/Csv.h"
#include "interchange/CsvContacts.h"
#include "platform/ReplaceFile.h"
#include "store/StoreErrors.h"

namespace lumbrel {
namespace {

// Pieces of the export handed out at a time: a big book is never held as text whole.
constexpr std::size_t kPieceSize = 64 * 1024;

// Every person of book in format (vcard, csv or json), in key order, handed to put in pieces.
void WriteBookText(TBook& book, const std::string& format, TVCardVersion version,
                   const std::function<void(std::string_view)>& put) {
  std::string piece;
  auto add = [&](std::string_view text) {
    piece += text;
    if (piece.size() >= kPieceSize) {
      put(piece);
      piece.clear();
    }
  };
  if (format == "csv") {
    add(CsvLine(CsvHeader()));
  } else if (format == "json") {
    add("[\n");
  }
  bool first = true;
  const int codePage = book.CodePage();
  book.ForEachBlock([&](std::span<const char> block) {
    const TAddressRecord person =
        UnpackRecord(block.data(), static_cast<int>(block.size()), codePage);
    if (format == "json") {
      add(first ? "" : ",\n");
      add(RecordAsJson(person));
    } else if (format == "csv") {
      add(CsvLine(CsvFromRecord(person)));
    } else {
      add(WriteVCard(CardFromRecord(person, version), version));
    }
    first = false;
  });
  if (format == "json") {
    add("]\n");
  }
  put(piece);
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
  if (!vdir.empty()) {
    WriteVdir(vdir, StoredPeople(book), version);
    return 0;
  }
  if (!arguments.Values.contains("output")) {
    WriteBookText(book, format, version, Print);
    return 0;
  }
  const std::string output = arguments.Value("output");
  const ReplaceResult written = ReplaceFile(output, [&](TFile& file) {
    int failure = 0;
    WriteBookText(book, format, version, [&](std::string_view piece) {
      if (failure == 0) {
        failure = WriteAll(file, piece);
      }
    });
    return failure;
  });
  if (written.cause != 0) {
    throw EBookError(FileErrorText(written.cause, 0, output));
  }
  return 0;
}

}  // namespace lumbrel

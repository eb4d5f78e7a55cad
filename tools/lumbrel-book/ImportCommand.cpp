/*
 * Brings contact files into a book in one go. RunImport parses the files first, then passes their
 * people on file by file, with one target and one summary shared by all of them, and commits once
 * at the end. The summary is printed only after the commit, so it does not report an import that
 * failed on the way.
 */
#include <algorithm>
#include <filesystem>

#include "Book.h"
#include "BookPeople.h"
#include "Commands.h"
#include "TerminalText.h"
#include "ToolErrors.h"
#include "ToolFiles.h"
#include "ToolOutput.h"
#include "interchange/ContactFiles.h"
#include "interchange/Import.h"
#include "platform/Strings.h"

namespace lumbrel {
namespace {

TOnDuplicate DuplicateOption(const TArguments& arguments) {
  const std::string choice = arguments.Value("on-duplicate");
  if (choice.empty() || choice == "skip") {
    return TOnDuplicate::kSkip;
  }
  if (choice == "replace") {
    return TOnDuplicate::kReplace;
  }
  if (choice == "number") {
    return TOnDuplicate::kNumber;
  }
  throw EUsageError("--on-duplicate is skip, replace or number, not " + ShownArgument(choice),
                    "import");
}

// The files an operand names: itself, or a folder's vCard and CSV files in name order.
std::vector<std::string> FilesOf(const std::string& operand) {
  std::error_code error;
  // With an error code the test answers false for a missing path instead of throwing, so the path
  // is taken for a file and ReadToolFile reports what is wrong with it.
  if (!std::filesystem::is_directory(operand, error)) {
    return {operand};
  }
  std::vector<std::string> files;
  for (const std::string& name : FilesInFolder(operand, {".vcf", ".vcard", ".csv"})) {
    files.push_back((std::filesystem::path(operand) / name).string());
  }
  return files;
}

}  // namespace

int RunImport(const TArguments& arguments) {
  const TOnDuplicate onDuplicate = DuplicateOption(arguments);
  // Every file is read before the book is opened, so that nothing is written when one fails.
  std::vector<std::pair<std::string, TContactFile>> files;
  for (std::size_t i = 1; i < arguments.Operands.size(); ++i) {
    for (const std::string& name : FilesOf(arguments.Operands[i])) {
      TContactFile file = ReadContactFile(ReadToolFile(name));
      if (!file.Understood) {
        throw EBookError(name + " holds neither vCards nor CSV with a known header row");
      }
      files.emplace_back(name, std::move(file));
    }
  }
  TBook book(BookFileName(arguments.Operands[0]), TBookAccess::kCreate);
  TBookImportTarget target(book);
  TImportSummary summary;
  // Files go in by the order of the operands, a folder's own files by name. An exception in this
  // loop skips the commit below.
  for (const auto& [name, file] : files) {
    CountUnnamed(file, name, summary);
    ImportPeople(file.People, name, onDuplicate, target, summary);
  }
  book.Commit();
  // Split before escaping, because ToTerminal would turn the line breaks themselves into a visible
  // \x0a.
  for (const std::string& line : SplitLines(SummaryText(summary))) {
    if (!line.empty()) {
      Print(ToTerminal(line) + '\n');
    }
  }
  return 0;
}

}  // namespace lumbrel

#include "Book.h"
#include "Commands.h"
#include "TerminalText.h"
#include "platform/Parallel.h"

namespace lumbrel {
namespace {

// Fewer names than this are not worth a thread of their own.
constexpr std::size_t kLeastNamesPerPart = 16384;

}  // namespace

int RunList(const TArguments& arguments) {
  const std::string filter = FromTerminal(arguments.Value("filter"), "The filter");
  TBook book(BookFileName(arguments.Operands[0]), TBookAccess::kRead);
  // A long list is made in parts at once: the first part's lines are written as they come, the
  // others' gathered meanwhile and written after it.
  const unsigned parts = PartsFor(static_cast<std::size_t>(book.Count()), kLeastNamesPerPart);
  std::vector<TTerminalLines> lines;
  lines.emplace_back();
  while (lines.size() < parts) {
    lines.emplace_back(TTerminalLines::TOutput::kGathered);
  }
  book.ForEachKeyInParts(filter, parts,
                         [&](unsigned part, std::string_view key) { lines[part].Add(key); });
  for (TTerminalLines& part : lines) {
    part.Flush();
  }
  return 0;
}

}  // namespace lumbrel

#include <iostream>

#include "Book.h"
#include "Commands.h"
#include "TerminalText.h"

namespace lumbrel {
namespace {

// A book can hold a million names: they go out in writes of this size or a name more.
constexpr std::size_t kWriteSize = std::size_t{1} << 20;

void Write(std::string& out) {
  std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
  out.clear();
}

}  // namespace

int RunList(const TArguments& arguments) {
  const std::string filter = FromTerminal(arguments.Value("filter"), "The filter");
  TBook book(BookFileName(arguments.Operands[0]), TBookAccess::kRead);
  std::string out;
  out.reserve(2 * kWriteSize);
  book.ForEachKey(filter, [&](std::string_view key) {
    AppendTerminal(out, key);
    out += '\n';
    if (out.size() >= kWriteSize) {
      Write(out);
    }
  });
  Write(out);
  return 0;
}

}  // namespace lumbrel

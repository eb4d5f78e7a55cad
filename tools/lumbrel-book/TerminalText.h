#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumbrel {

// Text typed at the terminal, which must be UTF-8; EBookError naming what when it is not.
std::string FromTerminal(std::string_view typed, std::string_view what);

// Text (UTF-8) as the terminal shows it, with control characters but the tab (C0, DEL, C1)
// written as visible escapes such as \x1b, so that a book or a file cannot drive the terminal.
std::string ToTerminal(std::string_view text);
// The same, appended to out.
void AppendTerminal(std::string& out, std::string_view text);

// Lines of text (UTF-8) for standard output, each escaped as ToTerminal escapes it, gathered
// and written in pieces of 64 KiB: few writes, and a buffer that stays in the processor's cache
// and needs few pages of memory (a list of 100,000 names touched 240 pages more with a MiB).
class TTerminalLines {
 public:
  // Lines are written as each piece fills, or, gathered, kept until Flush: so that the lines of
  // one part of a list, made meanwhile on a thread of their own, can follow those of the part
  // before.
  enum class TOutput { kAsTheyCome, kGathered };

  explicit TTerminalLines(TOutput output = TOutput::kAsTheyCome);
  // Adds text and a line break.
  void Add(std::string_view text);
  // Writes the lines added since the last write. Lines not flushed are never written.
  void Flush();

 private:
  static constexpr std::size_t kSize = std::size_t{1} << 16;

  // The piece in buffer_ is full: written, or kept when the lines are gathered.
  void PieceFull();

  TOutput output_;
  std::vector<std::unique_ptr<char[]>> kept_;  // full pieces gathered, in order
  std::unique_ptr<char[]> buffer_;  // kSize bytes; the first used_ of them are still to write
  std::size_t used_ = 0;
  std::string escaped_;  // a line going in by way of AppendTerminal
};

// A command-line argument as an error line shows it: its first 80 characters, escaped as
// ToTerminal escapes them and each byte that is not UTF-8 as \xNN, then "..." when cut.
std::string ShownArgument(std::string_view argument);

}  // namespace lumbrel

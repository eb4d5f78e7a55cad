#include "TerminalText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "ToolErrors.h"
#include "ToolOutput.h"
#include "platform/Charsets.h"
#include "platform/CodePage.h"

namespace lumbrel {

namespace {

constexpr std::size_t kMostShownCharacters = 80;

void Escape(unsigned char code, std::string& shown) {
  static const char* hex = "0123456789abcdef";
  shown += {'\\', 'x', hex[code >> 4], hex[code & 15]};
}

// The length of the well-formed UTF-8 character text begins with, or 0.
std::size_t CharacterLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
  return length <= text.size() && IsUtf8(text.substr(0, length)) ? length : 0;
}

// Whether byte may begin a character shown as an escape: C0 but the tab, DEL, and the lead
// byte of C1.
bool MayEscape(unsigned char byte) {
  return (byte < 0x20 && byte != '\t') || byte == 0x7f || byte == 0xc2;
}

// The bytes of word below 0x20, 0x7f or 0xc2, each as its high bit: zero when the word holds
// nothing MayEscape takes.
std::uint64_t MayEscapeBits(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighBits = 0x80 * kOnes;
  // A byte of x below n (n at most 0x80) leaves its high bit set in (x - n) & ~x.
  const auto below = [](std::uint64_t x, std::uint64_t n) {
    return (x - n * kOnes) & ~x & kHighBits;
  };
  return below(word, 0x20) | below(word ^ (0x7f * kOnes), 1) | below(word ^ (0xc2 * kOnes), 1);
}

// The MayEscapeBits of text's words together, each word passed to take(place, word) on the
// way: the words from the start, then the one that ends the text. text must be eight bytes or
// more.
template <typename Take>
std::uint64_t EscapeBits(std::string_view text, Take&& take) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i + 8 <= text.size(); i += 8) {
    const std::uint64_t word = WordAt(text, i);
    take(i, word);
    bits |= MayEscapeBits(word);
  }
  const std::uint64_t last = WordAt(text, text.size() - 8);
  take(text.size() - 8, last);
  return bits | MayEscapeBits(last);
}

// Whether text holds a byte MayEscape takes.
bool MayHoldEscape(std::string_view text) {
  if (text.size() < 8) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return MayEscape(static_cast<unsigned char>(c)); });
  }
  return EscapeBits(text, [](std::size_t, std::uint64_t) {}) != 0;
}

// Copies text, eight bytes or more, to to, which has room for it, looking at it on the way;
// whether it holds no byte MayEscape takes.
bool CopyPrintable(std::string_view text, char* to) {
  return EscapeBits(text, [to](std::size_t at, std::uint64_t word) {
           std::memcpy(to + at, &word, sizeof word);
         }) == 0;
}

}  // namespace

std::string FromTerminal(std::string_view typed, std::string_view what) {
  if (!IsUtf8(typed)) {
    throw EBookError(std::string(what) + " is not valid UTF-8");
  }
  return std::string(typed);
}

void AppendTerminal(std::string& out, std::string_view utf8) {
  // Printable text, most of any name, goes over in one piece.
  if (!MayHoldEscape(utf8)) {
    out.append(utf8);
    return;
  }
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
    if (!MayEscape(byte)) {
      out += static_cast<char>(byte);
    } else if (byte != 0xc2) {
      Escape(byte, out);
    } else if (next >= 0x80 && next < 0xa0) {  // U+0080 to U+009F
      Escape(next, out);
      ++i;
    } else {
      out += static_cast<char>(byte);
    }
  }
}

std::string ToTerminal(std::string_view utf8) {
  std::string shown;
  AppendTerminal(shown, utf8);
  return shown;
}

TTerminalLines::TTerminalLines(TOutput output) : output_(output), buffer_(new char[kSize]) {}

void TTerminalLines::Add(std::string_view text) {
  // A printable line, most of any list, is copied into place as it is looked at; one that
  // needs escaping, is short or reaches past the buffer's end goes by way of escaped_.
  if (text.size() >= 8 && kSize - used_ > text.size() &&
      CopyPrintable(text, buffer_.get() + used_)) {
    used_ += text.size();
    buffer_[used_++] = '\n';
    return;
  }
  escaped_.clear();
  AppendTerminal(escaped_, text);
  escaped_ += '\n';
  for (std::string_view rest = escaped_; !rest.empty();) {
    const std::size_t part = std::min(rest.size(), kSize - used_);
    std::memcpy(buffer_.get() + used_, rest.data(), part);
    used_ += part;
    rest.remove_prefix(part);
    if (used_ == kSize) {
      PieceFull();
    }
  }
}

void TTerminalLines::PieceFull() {
  if (output_ == TOutput::kAsTheyCome) {
    Flush();
    return;
  }
  kept_.push_back(std::move(buffer_));
  buffer_.reset(new char[kSize]);
  used_ = 0;
}

void TTerminalLines::Flush() {
  for (const std::unique_ptr<char[]>& piece : kept_) {
    Print({piece.get(), kSize});
  }
  kept_.clear();
  Print({buffer_.get(), used_});
  used_ = 0;
}

std::string ShownArgument(std::string_view argument) {
  std::string shown;
  std::size_t characters = 0;
  std::size_t i = 0;
  for (; i < argument.size() && characters < kMostShownCharacters; ++characters) {
    if (const std::size_t length = CharacterLength(argument.substr(i))) {
      shown += ToTerminal(argument.substr(i, length));
      i += length;
    } else {
      Escape(static_cast<unsigned char>(argument[i]), shown);
      ++i;
    }
  }
  return i < argument.size() ? shown + "..." : shown;
}

}  // namespace lumbrel

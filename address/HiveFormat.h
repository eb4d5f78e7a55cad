#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumbrel {

// Registry value types.
inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;
inline constexpr std::uint32_t REG_MULTI_SZ = 7;

// Key and value names are compared ignoring the case of ASCII letters; other bytes must match.
bool SameHiveName(std::string_view a, std::string_view b);

// Comment lines (";…") of a hand-edited file stay with the key or value they stand before.
struct THiveValue {
  std::string Name;  // empty: the key's unnamed value
  std::uint32_t Type = REG_NONE;
  std::vector<std::uint8_t> Data;
  std::vector<std::string> Comments;
};

struct THiveKey {
  std::string Name;
  std::vector<THiveValue> Values;
  std::vector<THiveKey> SubKeys;
  std::vector<std::string> Comments;

  THiveKey* FindSubKey(std::string_view name);
  THiveKey& SubKey(std::string_view name);  // found or added
  THiveValue* FindValue(std::string_view name);
  // Replaces the value of that name in its place, or adds it at the end.
  void SetValue(std::string_view name, std::uint32_t type, std::vector<std::uint8_t> data);
};

// The whole registry: the roots (HKEY_CURRENT_USER, …) are the sub-keys of Top.
struct THive {
  THiveKey Top;
  std::vector<std::string> TrailingComments;
};

// The REGEDIT4 text of a hive file: the line "REGEDIT4", then one section per key,
// "[HKEY_CURRENT_USER\Software\Lumbrel]", followed by its values: "Name"="text" (with \\ and \"
// escapes), @= for the unnamed value, dword:0000001f, hex:01,02 (REG_BINARY), hex(2):…
// (REG_EXPAND_SZ), hex(7):… (REG_MULTI_SZ), hex(N):… for any other type N; a hex list may go
// on over several lines, each but the last ending in a backslash. Text is kept as its bytes.

// Reads text into hive; a UTF-8 byte-order mark before it is skipped. An empty or blank text is
// an empty hive. Returns false when the text
// is not a hive file (bad header, a line that is no section, value or comment, a bad value);
// badLine then receives the 1-based number of the first bad line.
bool ParseHive(std::string_view text, THive& hive, int* badLine = nullptr);

// The text of hive. Every key below the roots gets its own section; a root gets one when it
// holds values. Values that the text form cannot carry exactly (a REG_SZ without its single
// final NUL or with a line break, a REG_DWORD not of 4 bytes) are written as hex(N).
std::string FormatHive(const THive& hive);

}  // namespace lumbrel

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumbrel {

using TCsvRow = std::vector<std::string>;

// The rows of a CSV text (UTF-8): fields separated by delimiter, a field in double quotes may
// hold the delimiter, line breaks and "" for a quote; rows end at CR LF, LF or CR. A quote
// inside an unquoted field is kept as it stands, and a quoted field that the text ends inside
// ends there. Never fails.
std::vector<TCsvRow> ReadCsv(std::string_view text, char delimiter);

// The delimiter of a CSV text by its first line: the one of comma, semicolon and tab that
// stands there most often outside quotes (comma when none does).
char CsvDelimiter(std::string_view text);

// One row as a CSV line with comma delimiters and a CR LF end; fields holding a comma, a quote
// or a line break are quoted.
std::string CsvLine(const TCsvRow& row);

}  // namespace lumbrel

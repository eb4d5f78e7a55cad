/*
 * Splits CSV text into rows in one pass over its characters, and writes a row back with quotes
 * where reading it again needs them. Nothing is kept between calls. A caller that does not know
 * the separator can ask CsvDelimiter and pass its answer to ReadCsv; CsvLine writes commas
 * whatever was read.
 */
#include "interchange/Csv.h"

#include <array>

namespace lumbrel {

std::vector<TCsvRow> ReadCsv(std::string_view text, char delimiter) {
  std::vector<TCsvRow> rows;
  TCsvRow row;
  std::string field;
  bool quoted = false;
  bool rowStarted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
      continue;
    }
    // Quoting starts only while the field is empty. Setting rowStarted makes a line holding just
    // "" a row with one empty field.
    if (c == '"' && field.empty()) {
      quoted = true;
      rowStarted = true;
    } else if (c == delimiter) {
      row.push_back(std::move(field));
      field.clear();
      rowStarted = true;
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
      }
      // The last field has no delimiter after it, so it is added here; a blank line gives no row.
      if (rowStarted || !field.empty()) {
        row.push_back(std::move(field));
        rows.push_back(std::move(row));
      }
      field.clear();
      row.clear();
      rowStarted = false;
    } else {
      field += c;
    }
  }
  if (rowStarted || !field.empty()) {
    row.push_back(std::move(field));
    rows.push_back(std::move(row));
  }
  return rows;
}

char CsvDelimiter(std::string_view text) {
  constexpr std::array<char, 3> kCandidates = {',', ';', '\t'};
  std::array<int, 3> counts{};
  bool quoted = false;
  for (char c : text) {
    if (c == '"') {
      // A doubled quote flips this twice, so the text after it still counts as quoted.
      quoted = !quoted;
    } else if (!quoted && (c == '\r' || c == '\n')) {
      break;
    } else if (!quoted) {
      for (std::size_t k = 0; k < kCandidates.size(); ++k) {
        counts[k] += c == kCandidates[k];
      }
    }
  }
  std::size_t best = 0;
  for (std::size_t k = 1; k < kCandidates.size(); ++k) {
    // A tie goes to the earlier candidate: one comma and one semicolon give the comma.
    if (counts[k] > counts[best]) {
      best = k;
    }
  }
  return kCandidates[best];
}

std::string CsvLine(const TCsvRow& row) {
  std::string line;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i > 0) {
      line += ',';
    }
    const std::string& field = row[i];
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
      line += field;
      continue;
    }
    line += '"';
    for (char c : field) {
      line += c == '"' ? "\"\"" : std::string(1, c);
    }
    line += '"';
  }
  return line + "\r\n";
}

}  // namespace lumbrel

#include "interchange/ContactFiles.h"

#include <optional>

#include "interchange/ContactMapping.h"
#include "interchange/Csv.h"
#include "interchange/CsvContacts.h"
#include "interchange/Uuid.h"
#include "platform/Charsets.h"

namespace lumbrel {
namespace {

std::string CsvText(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    return std::string(bytes.substr(3));
  }
  for (const auto& [mark, charset] :
       {std::pair{"\xFF\xFE", "UTF-16LE"}, {"\xFE\xFF", "UTF-16BE"}}) {
    if (bytes.substr(0, 2) == mark) {
      return CharsetToUtf8(bytes.substr(2), charset).value_or(std::string());
    }
  }
  if (IsUtf8(bytes)) {
    return std::string(bytes);
  }
  return CharsetToUtf8(bytes, "windows-1252").value_or(std::string());
}

void Add(TContactFile& file, TAddressRecord record, std::string where) {
  if (record.Name.empty()) {
    file.Unnamed.push_back(std::move(where));
  } else {
    file.People.push_back({std::move(record), std::move(where)});
  }
}

}  // namespace

TContactFile ReadContactFile(std::string_view bytes) {
  TContactFile file;
  if (LooksLikeVCard(bytes)) {
    file.Understood = true;
    int number = 0;
    for (const TVCard& card : ReadVCards(bytes)) {
      Add(file, RecordFromCard(card.Properties),
          "card " + std::to_string(++number) + " at line " + std::to_string(card.Line));
    }
    return file;
  }
  const std::string text = CsvText(bytes);
  std::optional<std::vector<TCsvRecord>> rows = RecordsFromCsv(ReadCsv(text, CsvDelimiter(text)));
  if (rows) {
    file.Understood = true;
    for (TCsvRecord& row : *rows) {
      Add(file, std::move(row.Record), "row " + std::to_string(row.Row));
    }
  }
  return file;
}

std::string VCardFile(const std::vector<TAddressRecord>& records, TVCardVersion version) {
  std::string text;
  for (const TAddressRecord& record : records) {
    text += WriteVCard(CardFromRecord(record, version), version);
  }
  return text;
}

std::string VCardFileName(const TAddressRecord& record) {
  return PersonUid(record.Name) + ".vcf";
}

std::string CsvFile(const std::vector<TAddressRecord>& records) {
  std::string text = CsvLine(CsvHeader());
  for (const TAddressRecord& record : records) {
    text += CsvLine(CsvFromRecord(record));
  }
  return text;
}

}  // namespace lumbrel

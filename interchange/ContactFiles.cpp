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
    bytes.remove_prefix(3);  // and what follows must still be UTF-8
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

// A record's fields never hold a zero byte (it ends a field in the book), and only Notes holds
// line breaks.
void Add(TContactFile& file, TAddressRecord record, std::string where) {
  for (const TAddressField& field : kAddressFields) {
    std::erase(record.*field.Member, '\0');
  }
  KeepFieldsOnOneLine(record);
  if (record.Name.empty()) {
    file.Unnamed.push_back(std::move(where));
  } else {
    file.People.push_back({std::move(record), std::move(where)});
  }
}

// The people of the cards in bytes, each added as soon as its card is read.
void ReadCards(std::string_view bytes, TContactFile& file) {
  file.Understood = true;
  int number = 0;
  ReadVCards(bytes, [&](const TVCard& card) {
    Add(file, RecordFromCard(card.Properties),
        "card " + std::to_string(++number) + " at line " + std::to_string(card.Line));
  });
}

}  // namespace

// A file that begins with a card is cards; else a CSV table with a known header row; else cards
// when there are any after other lines. So a CSV whose notes hold a card's lines stays a table.
TContactFile ReadContactFile(std::string_view bytes) {
  TContactFile file;
  if (BeginsWithVCard(bytes)) {
    ReadCards(bytes, file);
    return file;
  }
  const std::string text = CsvText(bytes);
  std::optional<std::vector<TCsvRecord>> rows = RecordsFromCsv(ReadCsv(text, CsvDelimiter(text)));
  if (rows) {
    file.Understood = true;
    for (TCsvRecord& row : *rows) {
      Add(file, std::move(row.Record), "row " + std::to_string(row.Row));
    }
    return file;
  }
  if (LooksLikeVCard(bytes)) {
    ReadCards(bytes, file);
  }
  return file;  // moved out: returned from a lambda or through ?: it would copy every person
}

std::string VCardText(const TAddressRecord& record, TVCardVersion version) {
  return WriteVCard(CardFromRecord(record, version), version);
}

std::string VCardFile(const std::vector<TAddressRecord>& records, TVCardVersion version) {
  std::string text;
  for (const TAddressRecord& record : records) {
    text += VCardText(record, version);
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

#include "interchange/CsvContacts.h"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>

#include "interchange/ContactMapping.h"
#include "interchange/VCard.h"
#include "platform/Strings.h"

namespace lumbrel {
namespace {

constexpr int kText = -1;  // a column holding a property's whole text

// A column of the common exports, by its name in lower case without blanks and punctuation.
// Where several columns stand for one field, the table's order is the order in which they are
// taken for it, whatever the file's order: the rest become note lines.
struct TColumn {
  const char* Name;
  const char* Property;
  std::vector<std::string> Types;
  // For N, the position in the structured name that the cell fills; several columns thus build one
  // property.
  int Component = kText;
};

const std::vector<TColumn>& Columns() {
  static const std::vector<TColumn> columns = {
      {"name", "FN", {}},
      {"displayname", "FN", {}},
      {"fullname", "FN", {}},
      {"firstname", "N", {}, kGiven},
      {"givenname", "N", {}, kGiven},
      {"middlename", "N", {}, kAdditional},
      {"additionalname", "N", {}, kAdditional},
      {"lastname", "N", {}, kFamily},
      {"familyname", "N", {}, kFamily},
      {"title", "N", {}, kPrefix},
      {"nameprefix", "N", {}, kPrefix},
      {"suffix", "N", {}, kSuffix},
      {"namesuffix", "N", {}, kSuffix},
      {"nickname", "NICKNAME", {}},
      {"company", "ORG", {}},
      {"organization", "ORG", {}},
      {"organizationname", "ORG", {}},
      {"organization1name", "ORG", {}},
      {"jobtitle", "TITLE", {}},
      {"organizationtitle", "TITLE", {}},
      {"organization1title", "TITLE", {}},
      {"birthday", "BDAY", {}},
      {"notes", "NOTE", {}},
      {"homephone", "TEL", {"home", "voice"}},
      {"homephone2", "TEL", {"home", "voice"}},
      {"homefax", "TEL", {"home", "fax"}},
      {"businessphone", "TEL", {"work", "voice"}},
      {"workphone", "TEL", {"work", "voice"}},
      {"businessphone2", "TEL", {"work", "voice"}},
      {"companymainphone", "TEL", {"work", "voice"}},
      {"assistantsphone", "TEL", {"work", "voice"}},
      {"businessfax", "TEL", {"work", "fax"}},
      {"workfax", "TEL", {"work", "fax"}},
      {"mobilephone", "TEL", {"cell"}},
      {"mobilenumber", "TEL", {"cell"}},
      {"pager", "TEL", {"pager"}},
      {"pagernumber", "TEL", {"pager"}},
      {"primaryphone", "TEL", {"voice"}},
      {"otherphone", "TEL", {"voice"}},
      {"carphone", "TEL", {"car", "voice"}},
      {"callback", "TEL", {"voice"}},
      {"radiophone", "TEL", {"voice"}},
      {"isdn", "TEL", {"isdn", "voice"}},
      {"ttytddphone", "TEL", {"textphone", "voice"}},
      {"telex", "TEL", {"voice"}},
      {"faxnumber", "TEL", {"fax"}},
      {"otherfax", "TEL", {"fax"}},
      {"emailaddress", "EMAIL", {}},
      {"email", "EMAIL", {}},
      {"primaryemail", "EMAIL", {}},
      {"email2address", "EMAIL", {}},
      {"email3address", "EMAIL", {}},
      {"secondaryemail", "EMAIL", {}},
      {"webpage", "URL", {}},
      {"webpage1", "URL", {}},
      {"webpage2", "URL", {}},
      {"personalwebpage", "URL", {"home"}},
  };
  return columns;
}

// Columns with no field or property, kept as note lines under a label of their own. Every
// other column that is not known keeps its value as a note line under its header.
const std::map<std::string, const char*, std::less<>>& NoteLabels() {
  static const std::map<std::string, const char*, std::less<>> labels = {
      {"department", "Department"},
      {"organizationdepartment", "Department"},
      {"organization1department", "Department"},
  };
  return labels;
}

// What the exports write that nobody typed: a bookkeeping column (Value nullptr), or a value a
// column holds when left alone ("" for any column). A cell of several values (" ::: ") loses
// the values that are noise.
struct TNoise {
  const char* Column;
  const char* Value;
};

constexpr std::array<TNoise, 17> kNoise = {{
    {"", "0/0/00"},  // an empty date
    {"gender", "Unspecified"},
    {"groupmembership", "* myContacts"},
    {"labels", "* myContacts"},
    {"categories", "* myContacts"},
    {"priority", nullptr},
    {"sensitivity", nullptr},
    {"private", nullptr},
    {"emailtype", nullptr},
    {"email2type", nullptr},
    {"email3type", nullptr},
    {"emaildisplayname", nullptr},
    {"email2displayname", nullptr},
    {"email3displayname", nullptr},
    {"photo", nullptr},
    {"fileas", nullptr},
    {"id", nullptr},
}};

// The address columns: a place ("home", "business", "work", "other") and one of these parts.
const std::map<std::string, int, std::less<>>& AddressParts() {
  static const std::map<std::string, int, std::less<>> parts = {
      {"street", kStreet},         {"street2", kStreet},
      {"street3", kStreet},        {"address", kStreet},
      {"address2", kStreet},       {"city", kLocality},
      {"state", kRegion},          {"region", kRegion},
      {"postalcode", kPostalCode}, {"zipcode", kPostalCode},
      {"zip", kPostalCode},        {"country", kCountry},
      {"countryregion", kCountry}, {"pobox", kPostBox},
      {"addresspobox", kPostBox},  {"extendedaddress", kExtended},
  };
  return parts;
}

// Drops everything but ASCII letters and digits, so "E-mail 1 - Value" becomes "email1value" and
// "Business Country/Region" becomes "businesscountryregion".
std::string Normalized(std::string_view header) {
  std::string name;
  for (char c : header) {
    if (c >= 'A' && c <= 'Z') {
      name += static_cast<char>(c - 'A' + 'a');
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      name += c;
    }
  }
  return name;
}

// The types a webmail label stands for ("* Home", "Work Fax", "Mobile").
std::vector<std::string> LabelTypes(const std::string& label) {
  const std::string name = Normalized(label);
  std::vector<std::string> types;
  for (const auto& [word, type] : std::array<std::pair<const char*, const char*>, 7>{{
           {"home", "home"},
           {"work", "work"},
           {"business", "work"},
           {"mobile", "cell"},
           {"cell", "cell"},
           {"fax", "fax"},
           {"pager", "pager"},
       }}) {
    // The words are sought anywhere in the label and each one found adds its type: "Work Fax"
    // gives work and fax.
    if (name.find(word) != std::string::npos) {
      types.push_back(type);
    }
  }
  // Tested on the label itself, as Normalized has dropped the asterisk from name.
  if (label.compare(0, 1, "*") == 0) {
    types.push_back("pref");
  }
  return types;
}

// The values of a webmail cell: several are separated by " ::: ".
std::vector<std::string> CellValues(const std::string& cell) {
  std::vector<std::string> values;
  std::size_t start = 0;
  for (std::size_t at = cell.find(" ::: "); at != std::string::npos;
       at = cell.find(" ::: ", start)) {
    values.push_back(cell.substr(start, at - start));
    // The separator is five characters long: in "a ::: b" it is found at 1, so the next value
    // starts at 6.
    start = at + 5;
  }
  values.push_back(cell.substr(start));
  return values;
}

bool IsBookkeeping(std::string_view name) {
  return std::any_of(kNoise.begin(), kNoise.end(), [&](const TNoise& noise) {
    return noise.Value == nullptr && name == noise.Column;
  });
}

// The cell of the column called name without the values that are noise there.
std::string WithoutNoise(std::string_view name, const std::string& cell) {
  std::vector<std::string> values = CellValues(cell);
  std::erase_if(values, [&](const std::string& value) {
    return std::any_of(kNoise.begin(), kNoise.end(), [&](const TNoise& noise) {
      return noise.Value != nullptr && value == noise.Value &&
             (*noise.Column == '\0' || name == noise.Column);
    });
  });
  return Joined(values, " ::: ");
}

// What one column of the header stands for.
struct TColumnMeaning {
  std::string Name;                 // the header, normalized
  const TColumn* Column = nullptr;  // a fixed column
  std::string Place;                // an address column: "home", "work", "other"
  int Part = kText;
  std::string Group;  // a numbered webmail column ("E-mail 1 - Value"): "email1"
  std::string Item;   // and its item: "value", "type", "label" or an address part
  std::string NoteLabel;  // a column kept as note lines
};

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

TColumnMeaning MeaningOf(const std::string& header) {
  const std::string name = Normalized(header);
  TColumnMeaning meaning;
  meaning.Name = name;
  for (const TColumn& column : Columns()) {
    if (name == column.Name) {
      meaning.Column = &column;
      return meaning;
    }
  }
  for (const auto& [prefix, place] : std::array<std::pair<const char*, const char*>, 4>{
           {{"home", "home"}, {"business", "work"}, {"work", "work"}, {"other", "other"}}}) {
    if (StartsWith(name, prefix)) {
      auto part =
          AddressParts().find(std::string_view(name).substr(std::string_view(prefix).size()));
      if (part != AddressParts().end()) {
        meaning.Place = place;
        meaning.Part = part->second;
        return meaning;
      }
    }
  }
  for (const char* kind : {"email", "phone", "address", "website"}) {
    if (!StartsWith(name, kind)) {
      continue;
    }
    std::size_t digits = std::string_view(kind).size();
    std::size_t end = name.find_first_not_of("0123456789", digits);
    if (end == digits || end == std::string::npos) {
      continue;
    }
    const std::string item = name.substr(end);
    if (item == "value" || item == "type" || item == "label" || item == "formatted" ||
        (std::string_view(kind) == "address" && AddressParts().contains(item))) {
      meaning.Group = name.substr(0, end);
      meaning.Item = item;
      return meaning;
    }
  }
  if (!IsBookkeeping(name)) {
    auto label = NoteLabels().find(name);
    meaning.NoteLabel = label != NoteLabels().end() ? label->second : Trimmed(header);
  }
  return meaning;
}

// Whether the column maps to the record; a file is a table of people only with such a column.
bool IsKnown(const TColumnMeaning& meaning) {
  return meaning.Column != nullptr || !meaning.Place.empty() || !meaning.Group.empty();
}

bool IsKept(const TColumnMeaning& meaning) {
  return IsKnown(meaning) || !meaning.NoteLabel.empty();
}

// Collects one row's cells into the properties of a card.
class TRowCard {
 public:
  void Add(const TColumnMeaning& meaning, const std::string& cell) {
    if (meaning.Column != nullptr) {
      const TColumn& column = *meaning.Column;
      if (column.Component == kText) {
        properties_.emplace(&column, TextProperty(column.Property, column.Types, cell));
      } else {
        Component(name_, column.Component) = cell;
      }
    } else if (!meaning.Place.empty()) {
      AddAddressPart(addresses_[meaning.Place], meaning.Part, cell);
    } else if (!meaning.NoteLabel.empty()) {
      noteLines_.push_back(meaning.NoteLabel + ": " + cell);
    } else {
      TGroup& group = groups_[meaning.Group];
      group.Kind = meaning.Group.substr(0, meaning.Group.find_first_of("0123456789"));
      if (meaning.Item == "type" || meaning.Item == "label") {
        group.Types = LabelTypes(cell);
      } else if (meaning.Item == "value") {
        group.Values = CellValues(cell);
      } else if (meaning.Item == "formatted") {
        group.Formatted = cell;
      } else {
        AddAddressPart(group.Address, AddressParts().find(meaning.Item)->second, cell);
      }
    }
  }

  std::vector<TVCardProperty> Properties() const {
    std::vector<TVCardProperty> properties;
    for (const auto& [column, property] : properties_) {
      properties.push_back(property);
    }
    if (!name_.empty()) {
      properties.push_back(StructuredProperty("N", {}, name_));
    }
    for (const auto& [place, parts] : addresses_) {
      properties.push_back(StructuredProperty(
          "ADR", place == "other" ? std::vector<std::string>{} : std::vector<std::string>{place},
          parts));
    }
    for (const auto& [key, group] : groups_) {
      static const std::map<std::string, const char*, std::less<>> kNames = {
          {"email", "EMAIL"}, {"phone", "TEL"}, {"website", "URL"}};
      if (group.Kind == "address") {
        std::vector<std::string> parts = group.Address;
        if (parts.empty() && !group.Formatted.empty()) {
          AddAddressPart(parts, kStreet, group.Formatted);
        }
        if (!parts.empty()) {
          properties.push_back(StructuredProperty("ADR", group.Types, parts));
        }
      } else if (auto name = kNames.find(group.Kind); name != kNames.end()) {
        for (const std::string& value : group.Values) {
          properties.push_back(TextProperty(name->second, group.Types, value));
        }
      }
    }
    // After the Notes column, which is the first NOTE.
    for (const std::string& line : noteLines_) {
      properties.push_back(TextProperty("NOTE", {}, line));
    }
    return properties;
  }

 private:
  struct TGroup {
    std::string Kind;
    std::vector<std::string> Types;
    std::vector<std::string> Values;
    std::vector<std::string> Address;
    std::string Formatted;
  };

  // Grows parts as needed so that index exists; the reference holds only until parts is resized
  // again.
  static std::string& Component(std::vector<std::string>& parts, int index) {
    if (static_cast<int>(parts.size()) <= index) {
      parts.resize(index + 1);
    }
    return parts[index];
  }

  // Street columns add lines; other parts take the cell.
  static void AddAddressPart(std::vector<std::string>& parts, int part, const std::string& cell) {
    // Makes room for all seven components at once, so any part can be indexed. Two street cells
    // "12 Elm Road" and "Flat 3" become one component of two lines.
    parts.resize(std::max<std::size_t>(parts.size(), kCountry + 1));
    std::string& component = parts[part];
    component = part == kStreet && !component.empty() ? component + "\n" + cell : cell;
  }

  std::multimap<const TColumn*, TVCardProperty> properties_;  // in the order of Columns()
  std::vector<std::string> name_;
  std::vector<std::string> noteLines_;
  std::map<std::string, std::vector<std::string>> addresses_;
  std::map<std::string, TGroup> groups_;
};

// A row of the record's own field names.
TAddressRecord RecordFromOwnColumns(const TCsvRow& header, const TCsvRow& row) {
  TAddressRecord record;
  for (std::size_t i = 0; i < header.size() && i < row.size(); ++i) {
    if (const TAddressField* field = FindAddressField(header[i])) {
      record.*field->Member = row[i];
    }
  }
  record.Notes = WithCrLf(record.Notes);
  return record;
}

bool IsEmptyRow(const TCsvRow& row) {
  for (const std::string& cell : row) {
    if (!cell.empty()) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<std::vector<TCsvRecord>> RecordsFromCsv(const std::vector<TCsvRow>& rows) {
  if (rows.empty()) {
    return std::nullopt;
  }
  const TCsvRow& header = rows[0];
  bool own = false;
  bool known = false;
  std::vector<TColumnMeaning> meanings;
  for (const std::string& name : header) {
    own = own || name == "HomeAddress1";
    meanings.push_back(MeaningOf(name));
    known = known || IsKnown(meanings.back());
  }
  if (!own && !known) {
    return std::nullopt;
  }
  std::vector<TCsvRecord> records;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    if (IsEmptyRow(rows[r])) {
      continue;
    }
    TCsvRecord read{{}, static_cast<int>(r) + 1};
    if (own) {
      read.Record = RecordFromOwnColumns(header, rows[r]);
    } else {
      TRowCard card;
      for (std::size_t i = 0; i < rows[r].size() && i < meanings.size(); ++i) {
        if (!IsKept(meanings[i])) {
          continue;
        }
        if (const std::string cell = WithoutNoise(meanings[i].Name, rows[r][i]); !cell.empty()) {
          card.Add(meanings[i], cell);
        }
      }
      read.Record = RecordFromCard(card.Properties());
    }
    records.push_back(std::move(read));
  }
  return records;
}

TCsvRow CsvHeader() {
  TCsvRow header;
  for (const TAddressField& field : kAddressFields) {
    header.emplace_back(field.Name);
  }
  return header;
}

// Walks the same table as CsvHeader, so each value stands under its own name; an empty field still
// takes its place.
TCsvRow CsvFromRecord(const TAddressRecord& record) {
  TCsvRow row;
  for (const TAddressField& field : kAddressFields) {
    row.push_back(record.*field.Member);
  }
  return row;
}

}  // namespace lumbrel

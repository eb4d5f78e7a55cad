#include "interchange/ContactMapping.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "interchange/Uuid.h"
#include "platform/Strings.h"

namespace lumbrel {
namespace {

using TField = std::string TAddressRecord::*;

// Which properties a rule stands for.
enum class TContext { kHome, kWork, kNotWork, kAny };

struct TPropertyKind {
  const char* Name;
  TContext Context = TContext::kAny;
  const char* Sort = nullptr;  // TEL only: "voice", "fax", "cell" or "pager"; nullptr: any
};

// A field filled by one property: import looks for Written first, then for the fallbacks in
// order; export writes Written.
struct TFieldSlot {
  TField Field;
  TPropertyKind Written;
  std::vector<TPropertyKind> Fallbacks;
};

// The order counts, because a property taken by one slot is gone for the next. A lone cell number
// fills HomePhone through its fallback; beside a home voice number it stays untaken and ends in
// Notes as "Mobile: …". A work cell number fits no slot, so it goes to Notes too.
const std::vector<TFieldSlot>& FieldSlots() {
  static const std::vector<TFieldSlot> slots = {
      {&TAddressRecord::HomePhone,
       {"TEL", TContext::kHome, "voice"},
       {{"TEL", TContext::kNotWork, "cell"}, {"TEL", TContext::kNotWork, "voice"}}},
      {&TAddressRecord::HomeFax, {"TEL", TContext::kHome, "fax"}, {}},
      {&TAddressRecord::HomeEMail, {"EMAIL", TContext::kHome}, {{"EMAIL", TContext::kNotWork}}},
      {&TAddressRecord::HomeWeb, {"URL", TContext::kHome}, {}},
      {&TAddressRecord::BusinessPhone, {"TEL", TContext::kWork, "voice"}, {}},
      {&TAddressRecord::BusinessFax, {"TEL", TContext::kWork, "fax"}, {}},
      {&TAddressRecord::BusinessEMail, {"EMAIL", TContext::kWork}, {}},
      {&TAddressRecord::BusinessWeb, {"URL", TContext::kWork}, {}},
  };
  return slots;
}

// A property with no field of its own, kept in Notes as "Label: value".
struct TNoteLabel {
  const char* Label;
  TPropertyKind Kind;
};

// The labels are both written into Notes and recognised there on export, so after a change to one,
// lines already stored under the old label go out as plain notes. Home and work are not kept: a
// work pager comes back from its line as a pager only.
constexpr std::array<TNoteLabel, 10> kNoteLabels = {{
    {"Mobile", {"TEL", TContext::kAny, "cell"}},
    {"Fax", {"TEL", TContext::kAny, "fax"}},
    {"Pager", {"TEL", TContext::kAny, "pager"}},
    {"Phone", {"TEL", TContext::kAny, "voice"}},
    {"E-mail", {"EMAIL"}},
    {"Web page", {"URL"}},
    {"Address", {"ADR"}},
    {"Birthday", {"BDAY"}},
    {"Nickname", {"NICKNAME"}},
    {"Job title", {"TITLE"}},
}};

// In an address's layout: the region and the country, joined.
constexpr int kRegionAndCountry = -1;

// An address kept in lines of the record: Layout names the ADR part of each line; a part left
// out of the layout is written empty and read into the lines only when the parts do not fit
// one a line.
struct TAddressSlot {
  TPropertyKind Kind;
  std::vector<TField> Lines;
  // Needs one entry for each entry of Lines, since both directions index the two together.
  std::vector<int> Layout;
  TField PostalCode;
  std::vector<TPropertyKind> Fallbacks;
};

// The business address has one line less and no place for the extended part, because
// BusinessAddress1 holds the organisation. An address marked neither home nor work can only go to
// the home slot; a second one becomes an "Address: …" note.
const std::vector<TAddressSlot>& AddressSlots() {
  static const std::vector<TAddressSlot> slots = {
      {{"ADR", TContext::kHome},
       {&TAddressRecord::HomeAddress1, &TAddressRecord::HomeAddress2, &TAddressRecord::HomeAddress3,
        &TAddressRecord::HomeAddress4},
       {kStreet, kExtended, kLocality, kRegionAndCountry},
       &TAddressRecord::HomeAddress5,
       {{"ADR", TContext::kNotWork}}},
      {{"ADR", TContext::kWork},
       {&TAddressRecord::BusinessAddress2, &TAddressRecord::BusinessAddress3,
        &TAddressRecord::BusinessAddress4},
       {kStreet, kLocality, kRegionAndCountry},
       &TAddressRecord::BusinessAddress5,
       {}},
  };
  return slots;
}

// Properties are read into fields and written from them in groups, in the order a card of a
// record lists them: the name and title (FN and N), the organisation (ORG), each field slot,
// each address slot, the notes (NOTE and the labelled properties).
constexpr int kNotRead = -1;
constexpr int kNameGroup = 0;
constexpr int kOrganisationGroup = 1;

int FieldSlotGroup(std::size_t slot) {
  return 2 + static_cast<int>(slot);
}
int AddressSlotGroup(std::size_t slot) {
  return FieldSlotGroup(FieldSlots().size()) + static_cast<int>(slot);
}
int NotesGroup() {
  return AddressSlotGroup(AddressSlots().size());
}
int GroupCount() {
  return NotesGroup() + 1;
}

std::vector<TField> GroupFields(int group) {
  if (group == kNameGroup) {
    return {&TAddressRecord::Name, &TAddressRecord::Title};
  }
  if (group == kOrganisationGroup) {
    return {&TAddressRecord::BusinessAddress1};
  }
  if (group < AddressSlotGroup(0)) {
    return {FieldSlots()[group - FieldSlotGroup(0)].Field};
  }
  if (group < NotesGroup()) {
    const TAddressSlot& slot = AddressSlots()[group - AddressSlotGroup(0)];
    std::vector<TField> fields = slot.Lines;
    fields.push_back(slot.PostalCode);
    return fields;
  }
  return {&TAddressRecord::Notes};
}

bool GroupDiffers(int group, const TAddressRecord& a, const TAddressRecord& b) {
  const std::vector<TField> fields = GroupFields(group);
  return std::any_of(fields.begin(), fields.end(),
                     [&](TField field) { return a.*field != b.*field; });
}

// The special sorts win over "voice", so a number typed both cell and voice is a cell number. A
// number with none of the three counts as voice, which gives every number exactly one sort.
const char* SortOf(const std::set<std::string>& types) {
  for (const char* sort : {"fax", "cell", "pager"}) {
    if (types.contains(sort)) {
      return sort;
    }
  }
  return "voice";
}

// Whether property, of types, is of kind.
bool Matches(const TVCardProperty& property, const std::set<std::string>& types,
             const TPropertyKind& kind) {
  if (property.Name != kind.Name) {
    return false;
  }
  const bool home = types.contains("home");
  const bool work = types.contains("work");
  switch (kind.Context) {
    case TContext::kHome:
      if (!home)
        return false;
      break;
    case TContext::kWork:
      if (!work)
        return false;
      break;
    case TContext::kNotWork:
      if (work)
        return false;
      break;
    case TContext::kAny:
      break;
  }
  return kind.Sort == nullptr || std::string_view(SortOf(types)) == kind.Sort;
}

// kNotWork and kAny add no type, since they describe what a reader accepts rather than something a
// card can say.
std::vector<std::string> WrittenTypes(const TPropertyKind& kind) {
  std::vector<std::string> types;
  if (kind.Context == TContext::kHome) {
    types.push_back("home");
  } else if (kind.Context == TContext::kWork) {
    types.push_back("work");
  }
  if (kind.Sort != nullptr) {
    types.push_back(kind.Sort);
  }
  return types;
}

// The parts that are not empty, separator between each two.
std::string NonEmptyJoined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string text;
  for (const std::string& part : parts) {
    if (!part.empty()) {
      text += (text.empty() ? "" : std::string(separator)) + part;
    }
  }
  return text;
}

std::string OnOneLine(const std::string& text) {
  return NonEmptyJoined(SplitLines(text), " ");
}

// Components left off the end of a property read as empty. The index must not be negative, so
// kRegionAndCountry has to be resolved before it gets here.
std::string Part(const std::vector<std::string>& components, int index) {
  return index < static_cast<int>(components.size()) ? components[index] : std::string();
}

// The text of a property as a field holds it: an address's parts joined, a telephone number
// without the "tel:" and the parameters of its URI.
std::string FieldText(const TVCardProperty& property) {
  if (property.Name == "ADR") {
    return NonEmptyJoined(ComponentsOf(property), ", ");
  }
  std::string text = TextOf(property);
  if (property.Name == "TEL" && Lowered(std::string_view(text).substr(0, 4)) == "tel:") {
    const std::size_t parameters = text.find(';');
    text = text.substr(4, parameters == std::string::npos ? parameters : parameters - 4);
  }
  return text;
}

// Reading a card: properties are taken by the rules in table order, each once, into a group.
// Each property's types are worked out once, as every rule for its name looks at them.
class TCardReader {
 public:
  explicit TCardReader(const std::vector<TVCardProperty>& properties)
      : properties_(properties), groups_(properties.size(), kNotRead) {
    types_.reserve(properties.size());
    preferences_.reserve(properties.size());
    for (const TVCardProperty& property : properties) {
      types_.push_back(TypesOf(property));
      preferences_.push_back(PreferenceOf(property));
    }
  }

  // The most preferred property of kind not taken yet, the first of equals.
  const TVCardProperty* Take(const TPropertyKind& kind, int group) {
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < properties_.size(); ++i) {
      if (IsFree(i) && Matches(properties_[i], types_[i], kind) &&
          (!found || preferences_[i] < preferences_[*found])) {
        found = i;
      }
    }
    if (!found) {
      return nullptr;
    }
    groups_[*found] = group;
    return &properties_[*found];
  }

  const TVCardProperty* TakeWithFallbacks(const TPropertyKind& kind,
                                          const std::vector<TPropertyKind>& fallbacks, int group) {
    const TVCardProperty* property = Take(kind, group);
    for (std::size_t i = 0; property == nullptr && i < fallbacks.size(); ++i) {
      property = Take(fallbacks[i], group);
    }
    return property;
  }

  // Each property not taken by a field that a note label stands for, as its note line.
  std::vector<std::string> NoteLines(int group) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < properties_.size(); ++i) {
      for (const TNoteLabel& label : kNoteLabels) {
        if (IsFree(i) && Matches(properties_[i], types_[i], label.Kind)) {
          lines.push_back(std::string(label.Label) + ": " + OnOneLine(FieldText(properties_[i])));
          groups_[i] = group;
        }
      }
    }
    return lines;
  }

  // The texts of every property called name not taken yet, taking them.
  std::vector<std::string> TakeAll(const char* name, int group) {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < properties_.size(); ++i) {
      if (IsFree(i) && properties_[i].Name == name) {
        texts.push_back(TextOf(properties_[i]));
        groups_[i] = group;
      }
    }
    return texts;
  }

  // The group each property went into, kNotRead for those no rule took.
  const std::vector<int>& Groups() const { return groups_; }

 private:
  bool IsFree(std::size_t i) const { return groups_[i] == kNotRead; }

  const std::vector<TVCardProperty>& properties_;
  std::vector<std::set<std::string>> types_;
  std::vector<int> preferences_;
  std::vector<int> groups_;
};

void ReadAddress(const TAddressSlot& slot, const std::vector<std::string>& parts,
                 TAddressRecord& record) {
  const std::vector<std::string> street = SplitLines(Part(parts, kStreet));
  auto partText = [&](int part) {
    return part == kRegionAndCountry
               ? NonEmptyJoined({Part(parts, kRegion), Part(parts, kCountry)}, ", ")
               : Part(parts, part);
  };
  bool fits = Part(parts, kPostBox).empty() && street.size() == 1;
  for (int part : {kExtended, kLocality}) {
    if (std::find(slot.Layout.begin(), slot.Layout.end(), part) == slot.Layout.end() &&
        !Part(parts, part).empty()) {
      fits = false;
    }
  }
  if (fits) {
    for (std::size_t line = 0; line < slot.Lines.size(); ++line) {
      record.*slot.Lines[line] = partText(slot.Layout[line]);
    }
  } else {
    // Every part that is not empty, in the order of an address, one a line; what does not
    // fit joins the last line.
    std::vector<std::string> pieces;
    for (const std::vector<std::string>& group :
         {std::vector<std::string>{Part(parts, kPostBox)}, street,
          std::vector<std::string>{Part(parts, kExtended), Part(parts, kLocality),
                                   partText(kRegionAndCountry)}}) {
      for (const std::string& piece : group) {
        if (!piece.empty()) {
          pieces.push_back(piece);
        }
      }
    }
    const std::size_t last = slot.Lines.size() - 1;
    for (std::size_t line = 0; line < slot.Lines.size() && line < pieces.size(); ++line) {
      record.*slot.Lines[line] = pieces[line];
    }
    if (pieces.size() > slot.Lines.size()) {
      record.*slot.Lines[last] =
          NonEmptyJoined(std::vector<std::string>(pieces.begin() + last, pieces.end()), ", ");
    }
  }
  record.*slot.PostalCode = Part(parts, kPostalCode);
}

// Undoes the fixed layout of ReadAddress: the line's place alone decides the part. A joined "NY,
// USA" goes whole into the region with the country left empty, and reads back as the same line.
// The vector is sized by kCountry, which must therefore stay the greatest part index.
TVCardProperty WrittenAddress(const TAddressSlot& slot, const TAddressRecord& record) {
  std::vector<std::string> parts(kCountry + 1);
  for (std::size_t line = 0; line < slot.Lines.size(); ++line) {
    const int part = slot.Layout[line] == kRegionAndCountry ? kRegion : slot.Layout[line];
    parts[part] = record.*slot.Lines[line];
  }
  parts[kPostalCode] = record.*slot.PostalCode;
  return StructuredProperty("ADR", WrittenTypes(slot.Kind), parts);
}

// Looks at characters and length, not at the calendar: "1990-05-17" and "--0517" pass, "May 17"
// does not.
bool IsDate(const std::string& text) {
  return !text.empty() && text.size() <= 10 &&
         text.find_first_not_of("0123456789-") == std::string::npos;
}

// The property a note line stands for, when it is "Label: value" of a label with a property.
std::optional<TVCardProperty> NoteLineProperty(const std::string& line) {
  for (const TNoteLabel& label : kNoteLabels) {
    const std::string prefix = std::string(label.Label) + ": ";
    // A label with nothing after it stays a note, and so does "Phone:123", as the blank after the
    // colon belongs to the prefix.
    if (line.size() <= prefix.size() || line.compare(0, prefix.size(), prefix) != 0) {
      continue;
    }
    const std::string value = line.substr(prefix.size());
    const std::string name = label.Kind.Name;
    if (name == "ADR") {
      // The line no longer shows where one part ends, so the whole text goes into one component.
      // FieldText skips the empty ones and gives the same text back.
      return StructuredProperty(name, {}, {"", "", value, "", "", "", ""});
    }
    if (name == "BDAY" && !IsDate(value)) {
      return std::nullopt;  // a birthday that is no date stays a note
    }
    return TextProperty(name, WrittenTypes(label.Kind), value);
  }
  return std::nullopt;
}

bool IsEmpty(const TAddressSlot& slot, const TAddressRecord& record) {
  return (record.*slot.PostalCode).empty() &&
         std::all_of(slot.Lines.begin(), slot.Lines.end(),
                     [&](TField line) { return (record.*line).empty(); });
}

// Whether reading a card would take property into a field that record leaves empty.
bool FillsAnEmptyField(const TVCardProperty& property, const TAddressRecord& record) {
  const std::set<std::string> types = TypesOf(property);
  auto matchesAny = [&](const std::vector<TPropertyKind>& kinds) {
    return std::any_of(kinds.begin(), kinds.end(),
                       [&](const TPropertyKind& kind) { return Matches(property, types, kind); });
  };
  for (const TFieldSlot& slot : FieldSlots()) {
    if ((record.*slot.Field).empty() && matchesAny(slot.Fallbacks)) {
      return true;
    }
  }
  for (const TAddressSlot& slot : AddressSlots()) {
    if (IsEmpty(slot, record) && matchesAny(slot.Fallbacks)) {
      return true;
    }
  }
  return false;
}

TAddressRecord ReadRecord(TCardReader& card) {
  TAddressRecord record;
  const TVCardProperty* n = card.Take({"N"}, kNameGroup);
  const std::vector<std::string> name = n ? ComponentsOf(*n) : std::vector<std::string>{};
  const TVCardProperty* org = card.Take({"ORG"}, kOrganisationGroup);
  record.BusinessAddress1 = org ? NonEmptyJoined(ComponentsOf(*org), ", ") : "";
  if (const TVCardProperty* fn = card.Take({"FN"}, kNameGroup)) {
    record.Name = TextOf(*fn);
  }
  if (record.Name.empty()) {
    record.Name = NonEmptyJoined(
        {Part(name, kGiven), Part(name, kAdditional), Part(name, kFamily), Part(name, kSuffix)},
        " ");
  }
  if (record.Name.empty()) {
    record.Name = record.BusinessAddress1;
  }
  record.Title = Part(name, kPrefix);
  // Further names and organisations fill no field, but are of the first one's group.
  card.TakeAll("FN", kNameGroup);
  card.TakeAll("N", kNameGroup);
  card.TakeAll("ORG", kOrganisationGroup);
  for (std::size_t i = 0; i < FieldSlots().size(); ++i) {
    const TFieldSlot& slot = FieldSlots()[i];
    if (const TVCardProperty* property =
            card.TakeWithFallbacks(slot.Written, slot.Fallbacks, FieldSlotGroup(i))) {
      record.*slot.Field = FieldText(*property);
    }
  }
  for (std::size_t i = 0; i < AddressSlots().size(); ++i) {
    const TAddressSlot& slot = AddressSlots()[i];
    if (const TVCardProperty* adr =
            card.TakeWithFallbacks(slot.Kind, slot.Fallbacks, AddressSlotGroup(i))) {
      ReadAddress(slot, ComponentsOf(*adr), record);
    }
  }
  std::vector<std::string> notes = {NonEmptyJoined(card.TakeAll("NOTE", NotesGroup()), "\n")};
  for (const std::string& line : card.NoteLines(NotesGroup())) {
    notes.push_back(line);
  }
  record.Notes = WithCrLf(NonEmptyJoined(notes, "\n"));
  KeepFieldsOnOneLine(record);
  return record;
}

TVCardProperty UidProperty(const TAddressRecord& record, TVCardVersion version,
                           const std::string& uid) {
  const std::string id = uid.empty() ? PersonUid(record.Name) : uid;
  return TextProperty("UID", {}, version == TVCardVersion::k40 ? "urn:uuid:" + id : id);
}

void WriteName(const TAddressRecord& record, std::vector<TVCardProperty>& card) {
  card.push_back(TextProperty("FN", {}, record.Name));
  const std::size_t lastBlank = record.Name.find_last_of(' ');
  std::vector<std::string> name(kSuffix + 1);
  name[kFamily] = lastBlank == std::string::npos ? record.Name : record.Name.substr(lastBlank + 1);
  name[kGiven] = lastBlank == std::string::npos ? "" : record.Name.substr(0, lastBlank);
  name[kPrefix] = record.Title;
  card.push_back(StructuredProperty("N", {}, name));
}

// The notes' last lines that stand for properties go out as those properties, as far as the
// card reads back as the record: reading puts such lines after the note, and takes a property
// into a field that is empty.
void WriteNotes(const TAddressRecord& record, std::vector<TVCardProperty>& card) {
  const std::vector<std::string> lines = SplitLines(record.Notes);
  std::size_t noteEnd = lines.size();
  std::vector<TVCardProperty> labelled;
  while (noteEnd > 0) {
    std::optional<TVCardProperty> property = NoteLineProperty(lines[noteEnd - 1]);
    if (!property || FillsAnEmptyField(*property, record)) {
      break;
    }
    labelled.insert(labelled.begin(), std::move(*property));
    --noteEnd;
  }
  std::string note;
  for (std::size_t i = 0; i < noteEnd; ++i) {
    note += (i > 0 ? "\n" : "") + lines[i];
  }
  if (!note.empty()) {
    card.push_back(TextProperty("NOTE", {}, note));
  }
  card.insert(card.end(), labelled.begin(), labelled.end());
}

// Appends the properties of group that stand for record's fields.
void WriteGroup(int group, const TAddressRecord& record, std::vector<TVCardProperty>& card) {
  if (group == kNameGroup) {
    WriteName(record, card);
  } else if (group == kOrganisationGroup) {
    if (!record.BusinessAddress1.empty()) {
      card.push_back(TextProperty("ORG", {}, record.BusinessAddress1));
    }
  } else if (group < AddressSlotGroup(0)) {
    const TFieldSlot& slot = FieldSlots()[group - FieldSlotGroup(0)];
    if (!(record.*slot.Field).empty()) {
      card.push_back(
          TextProperty(slot.Written.Name, WrittenTypes(slot.Written), record.*slot.Field));
    }
  } else if (group < NotesGroup()) {
    const TAddressSlot& slot = AddressSlots()[group - AddressSlotGroup(0)];
    if (!IsEmpty(slot, record)) {
      card.push_back(WrittenAddress(slot, record));
    }
  } else {
    WriteNotes(record, card);
  }
}

// properties, read into groups, with those of each changed group replaced by the group written
// from record: where the group's first property stood, or at the end when it had none.
std::vector<TVCardProperty> WithGroupsReplaced(const std::vector<TVCardProperty>& properties,
                                               const std::vector<int>& groups,
                                               const std::vector<bool>& changed,
                                               const TAddressRecord& record) {
  std::vector<TVCardProperty> merged;
  std::vector<bool> written(GroupCount());
  auto write = [&](int group) {
    if (!written[group]) {
      written[group] = true;
      WriteGroup(group, record, merged);
    }
  };
  for (std::size_t i = 0; i < properties.size(); ++i) {
    if (groups[i] == kNotRead || !changed[groups[i]]) {
      merged.push_back(properties[i]);
    } else {
      write(groups[i]);
    }
  }
  for (int group = 0; group < GroupCount(); ++group) {
    if (changed[group]) {
      write(group);
    }
  }
  return merged;
}

}  // namespace

// Joined would swallow empty lines, so the lines are put together here one by one, with a break
// only between them.
std::string WithCrLf(const std::string& text) {
  std::string result;
  const std::vector<std::string> lines = SplitLines(text);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    result += (i > 0 ? "\r\n" : "") + lines[i];
  }
  return result;
}

TAddressRecord RecordFromCard(const std::vector<TVCardProperty>& properties) {
  TCardReader card(properties);
  return ReadRecord(card);
}

void KeepFieldsOnOneLine(TAddressRecord& record) {
  for (const TAddressField& field : kAddressFields) {
    std::string& text = record.*field.Member;
    // Only a field with a line break is split and joined again; most have none. (Two finds
    // are quicker than find_first_of, which looks up each character in the set.)
    if (field.Member != &TAddressRecord::Notes &&
        (text.find('\n') != std::string::npos || text.find('\r') != std::string::npos)) {
      text = OnOneLine(text);
    }
  }
}

std::vector<TVCardProperty> CardFromRecord(const TAddressRecord& record, TVCardVersion version,
                                           const std::string& uid) {
  std::vector<TVCardProperty> card = {UidProperty(record, version, uid)};
  for (int group = 0; group < GroupCount(); ++group) {
    WriteGroup(group, record, card);
  }
  return card;
}

std::vector<TVCardProperty> MergedCard(const std::vector<TVCardProperty>& oldProperties,
                                       const TAddressRecord& record, TVCardVersion version,
                                       const std::string& uid) {
  TCardReader card(oldProperties);
  const TAddressRecord old = ReadRecord(card);
  const TAddressRecord expected = RecordFromCard(CardFromRecord(record, version));
  std::vector<bool> changed(GroupCount());
  for (int group = 0; group < GroupCount(); ++group) {
    changed[group] = GroupDiffers(group, old, record);
  }
  // A kept property can be read into the field of a group written anew (a second mobile into
  // an emptied home phone); its group is then written anew too, until the card reads back as
  // it should, and when that does not come about, every group is.
  std::vector<TVCardProperty> merged;
  TAddressRecord readBack;
  for (bool widened = true; widened;) {
    merged = WithGroupsReplaced(oldProperties, card.Groups(), changed, record);
    readBack = RecordFromCard(merged);
    widened = false;
    for (int group = 0; group < GroupCount(); ++group) {
      if (!changed[group] && GroupDiffers(group, readBack, expected)) {
        changed[group] = widened = true;
      }
    }
  }
  if (readBack != expected) {
    merged = WithGroupsReplaced(oldProperties, card.Groups(), std::vector<bool>(GroupCount(), true),
                                record);
  }
  // The revision the old card named is not this one's.
  std::erase_if(merged, [](const TVCardProperty& property) { return property.Name == "REV"; });
  if (std::none_of(merged.begin(), merged.end(),
                   [](const TVCardProperty& property) { return property.Name == "UID"; })) {
    merged.insert(merged.begin(), UidProperty(record, version, uid));
  }
  return merged;
}

}  // namespace lumbrel

/*
 * Turns a person's texts into one zero-separated byte block and back. The order of kAddressFields
 * rules both directions: packing walks the table, while RecordFields cuts a block into views that
 * UnpackRecord assigns by index to the member in the same row. The versions taking a code page
 * wrap the plain ones and convert each text before packing or after splitting, so the zero bytes
 * are sought in the stored encoding.
 */
#include "address/AddressRecord.h"

#include <cstring>

#include "platform/Charsets.h"
#include "platform/CodePage.h"
#include "store/BookText.h"
#include "store/StoreErrors.h"

namespace lumbrel {

using R = TAddressRecord;

namespace {

// The first zero byte from begin on, or end. Fields are short: a word of eight bytes at a time
// finds most of them at the first look, without a call.
const char* FindZero(const char* begin, const char* end) {
  // Adding 7F to the low seven bits sets a byte's high bit unless they are all zero, and or-ing in
  // the word covers bytes from 80 up: 00 gives 7F, 01 gives 80, 80 gives FF. The largest sum is
  // FE, so nothing carries into the next byte.
  constexpr std::uint64_t kLow = 0x7F7F7F7F7F7F7F7Fu;
  const char* at = begin;
  for (; end - at >= 8; at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    // The high bit of each zero byte, and of no other.
    if (const std::uint64_t zeros = ~(((word & kLow) + kLow) | word | kLow)) {
      return at + FirstNonzeroByte(zeros);
    }
  }
  while (at < end && *at != '\0') {
    ++at;
  }
  return at;
}

}  // namespace

// A row's place is its field's place in stored blocks, so moving a row changes how existing blocks
// are read.
const std::array<TAddressField, kAddressFieldCount> kAddressFields = {{
    {&R::Name, "Name", "Edit1", 40},
    {&R::HomeAddress1, "HomeAddress1", "Edit2", 40},
    {&R::HomeAddress2, "HomeAddress2", "Edit3", 40},
    {&R::HomeAddress3, "HomeAddress3", "Edit4", 40},
    {&R::HomeAddress4, "HomeAddress4", "Edit5", 40},
    {&R::HomeAddress5, "HomeAddress5", "Edit6", 20},
    {&R::HomePhone, "HomePhone", "Edit7", 18},
    {&R::HomeFax, "HomeFax", "Edit8", 18},
    {&R::Title, "Title", "Edit9", 5},
    {&R::HomeEMail, "HomeEMail", "Edit10", 40},
    {&R::HomeWeb, "HomeWeb", "Edit11", 40},
    {&R::BusinessAddress1, "BusinessAddress1", "Edit12", 40},
    {&R::BusinessAddress2, "BusinessAddress2", "Edit13", 40},
    {&R::BusinessAddress3, "BusinessAddress3", "Edit14", 40},
    {&R::BusinessAddress4, "BusinessAddress4", "Edit15", 40},
    {&R::BusinessAddress5, "BusinessAddress5", "Edit16", 20},
    {&R::BusinessPhone, "BusinessPhone", "Edit17", 18},
    {&R::BusinessFax, "BusinessFax", "Edit18", 18},
    {&R::BusinessEMail, "BusinessEMail", "Edit19", 40},
    {&R::BusinessWeb, "BusinessWeb", "Edit20", 40},
    {&R::Notes, "Notes", "Memo1", 1000},
}};

const TAddressField* FindAddressField(const std::string& name) {
  for (const TAddressField& field : kAddressFields) {
    if (name == field.Name) {
      return &field;
    }
  }
  return nullptr;
}

std::vector<std::uint8_t> PackRecord(const TAddressRecord& record) {
  std::size_t length = kAddressFieldCount + 1;
  for (const TAddressField& field : kAddressFields) {
    length += (record.*field.Member).size();
  }
  std::vector<std::uint8_t> block;
  block.reserve(length);
  for (const TAddressField& field : kAddressFields) {
    const std::string& text = record.*field.Member;
    block.insert(block.end(), text.begin(), text.end());
    block.push_back(0);
  }
  // With only Name set, to Ann, the block has 3 + 22 = 25 bytes: the name and its zero, 20 zeros
  // for the empty fields, and this one.
  block.push_back(0);
  return block;
}

std::vector<std::uint8_t> PackRecord(const TAddressRecord& record, int codePage,
                                     const std::string& fileName) {
  // Converting into a copy leaves record in UTF-8 and lets the block be sized from the converted
  // texts.
  TAddressRecord stored;
  for (const TAddressField& field : kAddressFields) {
    stored.*field.Member = StoredText(record.*field.Member, codePage, fileName);
  }
  return PackRecord(stored);
}

std::string RecordRefusal(const TAddressRecord& record, int codePage, const std::string& fileName) {
  for (const TAddressField& field : kAddressFields) {
    if (std::string refused = RefusedCharacter(record.*field.Member, codePage); !refused.empty()) {
      return CharacterRefusedText(refused, fileName, codePage);
    }
  }
  return "";
}

TAddressRecord UnpackRecord(const void* data, int size, int codePage) {
  TAddressRecord record = UnpackRecord(data, size);
  for (const TAddressField& field : kAddressFields) {
    record.*field.Member = DecodeText(record.*field.Member, codePage);
  }
  return record;
}

std::array<std::string_view, kAddressFieldCount> RecordFields(const void* data, int size) {
  std::array<std::string_view, kAddressFieldCount> fields;
  const char* position = static_cast<const char*>(data);
  const char* end = size > 0 ? position + size : position;
  for (std::string_view& field : fields) {
    if (position == end) {
      break;
    }
    const char* stop = FindZero(position, end);
    field = std::string_view(position, static_cast<std::size_t>(stop - position));
    // A field that ran to the end has no zero to step over. The 6 bytes of Ann, a zero and Ro give
    // those two fields, and the other 19 stay empty.
    position = stop == end ? end : stop + 1;
  }
  return fields;
}

TAddressRecord UnpackRecord(const void* data, int size) {
  TAddressRecord record;
  const std::array<std::string_view, kAddressFieldCount> fields = RecordFields(data, size);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // The assignment copies the characters, so the record does not depend on the block afterwards.
    record.*kAddressFields[i].Member = fields[i];
  }
  return record;
}

}  // namespace lumbrel

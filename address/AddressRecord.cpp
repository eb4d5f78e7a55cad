#include "address/AddressRecord.h"

#include <cstring>

#include "platform/CodePage.h"
#include "store/BookText.h"
#include "store/StoreErrors.h"

namespace lumbrel {

using R = TAddressRecord;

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
  block.push_back(0);
  return block;
}

std::vector<std::uint8_t> PackRecord(const TAddressRecord& record, int codePage,
                                     const std::string& fileName) {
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

TAddressRecord UnpackRecord(const void* data, int size) {
  TAddressRecord record;
  const char* position = static_cast<const char*>(data);
  const char* end = size > 0 ? position + size : position;
  for (const TAddressField& field : kAddressFields) {
    if (position == end) {
      break;
    }
    const void* zero = std::memchr(position, 0, static_cast<std::size_t>(end - position));
    const char* stop = zero != nullptr ? static_cast<const char*>(zero) : end;
    (record.*field.Member).assign(position, stop);
    position = stop == end ? end : stop + 1;
  }
  return record;
}

}  // namespace lumbrel

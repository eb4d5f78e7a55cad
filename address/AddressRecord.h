#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumbrel {

// One person: 21 texts, never containing a zero byte; UTF-8 in the program, and in a data block
// in the encoding of the book that holds it.
// The member order is the order of the fields in the data block (the title is field 9).
struct TAddressRecord {
  std::string Name;
  std::string HomeAddress1;
  std::string HomeAddress2;
  std::string HomeAddress3;
  std::string HomeAddress4;
  std::string HomeAddress5;
  std::string HomePhone;
  std::string HomeFax;
  std::string Title;
  std::string HomeEMail;
  std::string HomeWeb;
  std::string BusinessAddress1;
  std::string BusinessAddress2;
  std::string BusinessAddress3;
  std::string BusinessAddress4;
  std::string BusinessAddress5;
  std::string BusinessPhone;
  std::string BusinessFax;
  std::string BusinessEMail;
  std::string BusinessWeb;
  std::string Notes;

  bool operator==(const TAddressRecord&) const = default;
};

// One field of the record: its member, its name, the control that shows it in the address
// window, and the control's input limit in characters, however many bytes they take (a line
// break in Notes counts two).
struct TAddressField {
  std::string TAddressRecord::*Member;
  const char* Name;
  const char* Control;
  int Limit;
};

inline constexpr int kAddressFieldCount = 21;

// The fields in data-block order; the window and the tools map fields, names and limits by it.
extern const std::array<TAddressField, kAddressFieldCount> kAddressFields;

// The field called name (letter case counts), or nullptr.
const TAddressField* FindAddressField(const std::string& name);

// The fields of the size bytes at data as they stand there, by the rules of UnpackRecord below:
// views of the block, in the book's encoding.
std::array<std::string_view, kAddressFieldCount> RecordFields(const void* data, int size);

// The data block of record: each field's characters followed by a zero byte, then one more
// zero byte. Its size is the sum of the field lengths + 22; the block is sized from the texts,
// so fields longer than their limits are packed whole.
std::vector<std::uint8_t> PackRecord(const TAddressRecord& record);

// The record held by the size bytes at data. Never reads past them: a field cut off by the
// end of the block ends there and the fields after it are empty; bytes after the 21st zero
// byte are ignored. size <= 0 gives an empty record.
TAddressRecord UnpackRecord(const void* data, int size);

// The same between a record in UTF-8 and a block of book, in the book's encoding. Packing
// raises the store's EStoreIndexError kCharacterRefused when the book cannot hold a character.
// The book is named by fileName in that message.
std::vector<std::uint8_t> PackRecord(const TAddressRecord& record, int codePage,
                                     const std::string& fileName);
// Why a book in codePage, the file fileName, cannot hold record: the refusal naming the first
// character the code page lacks and how to convert the book; empty when it can hold it.
std::string RecordRefusal(const TAddressRecord& record, int codePage, const std::string& fileName);
// A block of a book whose text is in codePage (see TItemStore::CodePage), as UTF-8.
TAddressRecord UnpackRecord(const void* data, int size, int codePage);

}  // namespace lumbrel

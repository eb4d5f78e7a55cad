/*
 * Turns variants into typed registry-style values in a hive file and back. A public read or write
 * splits the value name into sub-key and name, records the key's file and path in openKey_, runs
 * its work through OnOpenKey and closes the key again. The open key is a path, not a pointer, so
 * each hive operation finds its key anew. The work tells the hive through its changed flag whether
 * it altered anything. The outcome lands in lastError_, which CheckResult sets before it raises
 * and CloseKey resets to 0.
 */
#include "address/RegFiles.h"

#include <algorithm>
#include <unicode/ustring.h>

#include <bit>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/CodePage.h"
#include "platform/Files.h"

namespace lumbrel {
namespace {

// A record is the variant type in its first two bytes, six zero bytes, then the value from byte 8
// on.
constexpr std::size_t kRecordSize = 16;
constexpr std::size_t kRecordValue = 8;

template <class Number>
void PutLittleEndian(Number value, std::uint8_t* to) {
  // Shifting, rather than copying memory, gives the same file bytes on any host: 0x1234 as 16 bits
  // becomes 34 12.
  for (std::size_t i = 0; i < sizeof(Number); ++i) {
    to[i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

// The names of the roots, in TRootKey's order.
constexpr const char* kRootNames[] = {"HKEY_CLASSES_ROOT",   "HKEY_CURRENT_USER",
                                      "HKEY_LOCAL_MACHINE",  "HKEY_USERS",
                                      "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"};

// A name the hive file can hold: no line break and no zero byte.
bool StorableName(const std::string& name) {
  // The length 3 is needed: built from the literal alone, the string would end at its zero byte
  // and that byte would go unchecked.
  return name.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

// The key at parts (a root always exists), or nullptr.
THiveKey* FindKey(THive& hive, const std::vector<std::string>& parts) {
  // Needs at least one part, the root's name, which OpenKey puts first. The first missing key
  // below it ends the walk with nullptr.
  THiveKey* key = &hive.Top.SubKey(parts.front());
  for (std::size_t i = 1; i < parts.size() && key != nullptr; ++i) {
    key = key->FindSubKey(parts[i]);
  }
  return key;
}

template <class Number>
Number GetLittleEndian(const std::uint8_t* from) {
  Number value = 0;
  // Starts at the highest byte and shifts it up: 34 12 gives 0x12, then 0x1234. The test comes
  // before the decrement because i is unsigned and cannot go below 0.
  for (std::size_t i = sizeof(Number); i-- > 0;) {
    value = static_cast<Number>(value << 8 | from[i]);
  }
  return value;
}

// A text value holds the legacy code page's bytes and one NUL, as the old program wrote it; a
// text that code page cannot hold is kept in UTF-16 (little-endian, two NULs), as newer
// registry files write every text. Only UTF-16 has a NUL before its last byte.
std::vector<std::uint8_t> TextToData(const std::string& text) {
  std::vector<std::uint8_t> data;
  if (std::optional<std::string> stored = EncodeText(text, LegacyCodePage())) {
    data.assign(stored->begin(), stored->end());
    data.push_back(0);
    return data;
  }
  // One unit per UTF-8 byte is room enough: one to three bytes give one unit, four bytes give two.
  std::u16string units(text.size(), u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(units.data()), static_cast<int32_t>(units.size()),
                       &length, text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr,
                       &status);
  units.resize(static_cast<std::size_t>(length));
  for (char16_t unit : units) {
    data.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    data.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  data.insert(data.end(), {0, 0});
  return data;
}

// The place of the first NUL tells the two forms apart. 41 42 00 has it in the last byte, or data
// may have none, and is read in the code page; 41 00 00 00 has it earlier and is UTF-16. A lone 00
// is the empty text.
std::string DataToText(const std::uint8_t* bytes, std::size_t length) {
  const void* nul = std::memchr(bytes, 0, length);
  const std::size_t end = nul != nullptr ? static_cast<const std::uint8_t*>(nul) - bytes : length;
  if (end + 1 >= length) {
    return DecodeText(std::string_view(reinterpret_cast<const char*>(bytes), end),
                      LegacyCodePage());
  }
  std::u16string units;
  // Stops at the first zero unit; an odd byte left at the end is ignored.
  for (std::size_t i = 0; i + 1 < length; i += 2) {
    const auto unit = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
    if (unit == 0) {
      break;
    }
    units.push_back(unit);
  }
  // Three bytes per unit is the most UTF-8 needs: a surrogate pair takes four bytes for its two
  // units, and the replacement character takes three.
  std::string text(units.size() * 3, '\0');
  int32_t size = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(text.data(), static_cast<int32_t>(text.size()), &size,
                     reinterpret_cast<const UChar*>(units.data()),
                     static_cast<int32_t>(units.size()), 0xFFFD, nullptr, &status);
  text.resize(U_SUCCESS(status) ? static_cast<std::size_t>(size) : 0);
  return text;
}

}  // namespace

TRegFile::TRegFile(TComponent* owner) : TComponent(owner) {}

// Reading goes through ReadRawValue, whose null stands for a missing value or one without bytes. A
// stored value of an unreadable type comes back empty, not null, so it does not give way to the
// default.
TVariant TRegFile::ReadValue(const std::string& name, const TVariant& defaultValue) {
  TVariant value = ReadRawValue(name);
  return value.IsNull() ? defaultValue : value;
}

void TRegFile::WriteValue(const std::string& name, const TVariant& value) {
  std::string subKey;
  std::string valueName;
  SplitValuePath(name, subKey, valueName);
  // subKey is empty or starts with a backslash, so plain joining works: Key "A" and name "B\C"
  // open "A\B". The variant is converted once the key is open, so a kind that cannot be stored
  // raises after a missing key was created.
  InOpenKey(key_ + subKey, [&] {
    std::uint32_t regType = REG_NONE;
    std::vector<std::uint8_t> data = VariantToData(value, regType);
    WriteData(valueName, data.data(), regType, static_cast<std::int32_t>(data.size()));
  });
}

bool TRegFile::KeyExists(const std::string& subKey) {
  bool opened = OpenKey(FullKeyPath(subKey), true);
  if (opened) {
    CloseKey();
  }
  return opened;
}

bool TRegFile::OpenKey(const std::string& path, bool openOnly) {
  TOpenKey key{HivePath(), {kRootNames[rootKey_]}};
  std::size_t start = 0;
  while (start <= path.size()) {
    // Without a further backslash the part runs to the end of path, and start then passes the size
    // and ends the loop. "\A\\B" gives the root's name, "A" and "B".
    std::size_t end = std::min(path.find('\\', start), path.size());
    if (end > start) {
      key.parts.push_back(path.substr(start, end - start));
    }
    start = end + 1;
  }
  // Names are checked before the hive is touched, for lookups as well as for creation.
  for (const std::string& part : key.parts) {
    if (!StorableName(part)) {
      CheckResult(kHiveBadName);
    }
  }
  if (openOnly || path.empty() || rootKey_ == hkDynData) {
    int result = RunHiveOperation(key.file, [&key](THive& hive, bool&) -> int {
      return FindKey(hive, key.parts) != nullptr ? 0 : kNotFound;
    });
    if (result == 0) {
      // Set only after success, so a failed open leaves openKey_ as it was.
      openKey_ = std::move(key);
      return true;
    }
    // Only a missing key counts as "not there"; a hive that cannot be read is an error.
    if (result != kNotFound) {
      CheckResult(result);
    }
    // A missing key is an answer here, not a failure: LastError keeps its earlier code.
    if (openOnly) {
      return false;
    }
    throw ERegFileError("Can't open a Key");
  }
  // Walks down from the root and makes what is missing. changed is set once a part had to be made,
  // so opening a path that exists reports no change.
  CheckResult(RunHiveOperation(key.file, [&key](THive& hive, bool& changed) {
    THiveKey* node = &hive.Top.SubKey(key.parts.front());
    for (std::size_t i = 1; i < key.parts.size(); ++i) {
      THiveKey* sub = node->FindSubKey(key.parts[i]);
      changed = changed || sub == nullptr;
      node = sub != nullptr ? sub : &node->SubKey(key.parts[i]);
    }
    return 0;
  }));
  openKey_ = std::move(key);
  return true;
}

void TRegFile::CloseKey() {
  // There is no handle to release: closing forgets the path and sets LastError to 0. With no key
  // open, LastError stays untouched.
  if (openKey_) {
    openKey_.reset();
    CheckResult(0);
  }
}

void TRegFile::CheckResult(std::int32_t code) {
  // Stored before the raise, because OpenToRead and CloseKeyAfter read the code while they handle
  // the exception. Code 5 gives "Reg Error: 00000005".
  lastError_ = code;
  if (code != 0) {
    char message[32];
    std::snprintf(message, sizeof message, "Reg Error: %8.8X", static_cast<std::uint32_t>(code));
    throw ERegFileError(message);
  }
}

int TRegFile::OnOpenKey(const std::function<int(THiveKey& key, bool& changed)>& work) {
  if (!openKey_) {
    return kHiveNoOpenKey;
  }
  return RunHiveOperation(openKey_->file, [&](THive& hive, bool& changed) -> int {
    THiveKey* key = FindKey(hive, openKey_->parts);
    return key != nullptr ? work(*key, changed) : kNotFound;
  });
}

// The operation's result is not passed on: with no open key, a failed operation or a missing value
// the size stays -1 and regType keeps what the caller put there. A value without bytes gives 0.
std::int32_t TRegFile::GetDataSize(const std::string& name, std::uint32_t& regType) {
  std::int32_t size = -1;
  OnOpenKey([&](THiveKey& key, bool&) {
    if (const THiveValue* value = key.FindValue(name)) {
      regType = value->Type;
      size = static_cast<std::int32_t>(value->Data.size());
    }
    return 0;
  });
  return size;
}

std::uint32_t TRegFile::ReadData(const std::string& name, void* buffer, std::int32_t size) {
  std::uint32_t regType = REG_NONE;
  CheckResult(OnOpenKey([&](THiveKey& key, bool&) -> int {
    const THiveValue* value = key.FindValue(name);
    if (value == nullptr) {
      return kNotFound;
    }
    // A value of exactly size bytes fits, and a negative size counts as 0. The check precedes the
    // copy, so a value too large leaves buffer untouched.
    if (value->Data.size() > static_cast<std::size_t>(std::max(size, 0))) {
      return kHiveBufferTooSmall;
    }
    regType = value->Type;
    std::copy(value->Data.begin(), value->Data.end(), static_cast<std::uint8_t*>(buffer));
    return 0;
  }));
  return regType;
}

void TRegFile::WriteData(const std::string& name, const void* buffer, std::uint32_t regType,
                         std::int32_t size) {
  if (!StorableName(name)) {
    CheckResult(kHiveBadName);
  }
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  // A negative size stores a value without bytes, which ReadRawValue later reports as null.
  std::vector<std::uint8_t> data(bytes, bytes + std::max(size, 0));
  CheckResult(OnOpenKey([&](THiveKey& key, bool& changed) {
    const THiveValue* old = key.FindValue(name);
    // Writing the same type and bytes again leaves changed alone, so the hive is not reported as
    // altered.
    if (old == nullptr || old->Type != regType || old->Data != data) {
      key.SetValue(name, regType, data);  // a copy: the work may run twice
      changed = true;
    }
    return 0;
  }));
}

TVariant TRegFile::ReadRawValue(const std::string& name) {
  TVariant value = TVariant::Null();
  std::string subKey;
  std::string valueName;
  SplitValuePath(name, subKey, valueName);
  // False means the key is missing and could not be made; no key is open then, so there is nothing
  // to close.
  if (!OpenToRead(key_ + subKey)) {
    return value;
  }
  CloseKeyAfter([&] {
    // Type and data in one operation, so that a change made in between cannot part them.
    CheckResult(OnOpenKey([&](THiveKey& key, bool&) {
      const THiveValue* stored = key.FindValue(valueName);
      if (stored != nullptr && !stored->Data.empty()) {
        value = DataToVariant(stored->Type, stored->Data.data(),
                              static_cast<std::int32_t>(stored->Data.size()));
      }
      return 0;
    }));
  });
  return value;
}

std::string TRegFile::FullKeyPath(const std::string& subKey) const {
  if (subKey.empty()) {
    return key_;
  }
  return key_.empty() ? subKey : key_ + '\\' + subKey;
}

void TRegFile::SplitValuePath(const std::string& name, std::string& subKey,
                              std::string& valueName) {
  // Scans from the end, stepping over backslashes in pairs. In "A\B\\C" the pair before C is
  // skipped and the split falls after A: subKey is "\A" and valueName is "B\\C", the pair still
  // doubled.
  std::size_t i = name.size();
  while (i > 0) {
    std::size_t at = i - 1;
    if (name[at] != '\\') {
      i = at;
    } else if (at > 0 && name[at - 1] == '\\') {
      i = at - 1;  // a pair belongs to the name
    } else {
      subKey = name.substr(0, at);
      // For "\Name" the part before the backslash is empty and subKey becomes a single backslash,
      // which OpenKey skips: the value lies in Key itself.
      if (subKey.empty() || subKey.front() != '\\') {
        subKey.insert(subKey.begin(), '\\');
      }
      valueName = name.substr(at + 1);
      return;
    }
  }
  subKey.clear();
  valueName = name;
}

TVariant TRegFile::DataToVariant(std::uint32_t regType, const void* data, std::int32_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  auto length = static_cast<std::size_t>(size < 0 ? 0 : size);
  switch (regType) {
    case REG_SZ:
      return TVariant(DataToText(bytes, length));
    case REG_DWORD:
      if (length == 4) {
        // The cast restores the sign: FF FF FF FF reads as -1, the stored form of true. The DWORD
        // does not tell a boolean from a whole number, so both come back as a number.
        return TVariant(static_cast<std::int32_t>(GetLittleEndian<std::uint32_t>(bytes)));
      }
      return TVariant();
    case REG_BINARY: {
      if (length != kRecordSize) {
        return TVariant();
      }
      const std::uint8_t* value = bytes + kRecordValue;
      // The tag decides how the bytes from 8 on are read: a single uses four of them, the other
      // kinds all eight. Bytes 2 to 7 are not looked at.
      switch (GetLittleEndian<std::uint16_t>(bytes)) {
        case varSingle:
          return TVariant(std::bit_cast<float>(GetLittleEndian<std::uint32_t>(value)));
        case varDouble:
          return TVariant(std::bit_cast<double>(GetLittleEndian<std::uint64_t>(value)));
        case varCurrency:
          return TVariant::Currency(
              static_cast<std::int64_t>(GetLittleEndian<std::uint64_t>(value)));
        case varDate:
          return TVariant::Date(std::bit_cast<double>(GetLittleEndian<std::uint64_t>(value)));
        default:
          return TVariant();
      }
    }
    default:
      return TVariant();
  }
}

std::vector<std::uint8_t> TRegFile::VariantToData(const TVariant& value, std::uint32_t& regType) {
  std::vector<std::uint8_t> data;
  switch (value.VarType()) {
    case varSmallint:
    case varInteger:
    case varBoolean:
      regType = REG_DWORD;
      data.resize(4);
      PutLittleEndian(static_cast<std::uint32_t>(value.Whole()), data.data());
      return data;
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate: {
      regType = REG_BINARY;
      // resize fills with zeros, so the bytes no field covers (2 to 7, and 12 to 15 for a single)
      // are fixed. Equal values of one kind thus give equal records, which WriteData's comparison
      // relies on.
      data.resize(kRecordSize);
      PutLittleEndian(static_cast<std::uint16_t>(value.VarType()), data.data());
      std::uint8_t* bits = data.data() + kRecordValue;
      if (value.VarType() == varSingle) {
        PutLittleEndian(std::bit_cast<std::uint32_t>(static_cast<float>(value.Real())), bits);
      } else if (value.VarType() == varCurrency) {
        // Currency is stored as its 64-bit whole number; a double could not hold every such number
        // exactly.
        PutLittleEndian(static_cast<std::uint64_t>(value.Whole()), bits);
      } else {
        PutLittleEndian(std::bit_cast<std::uint64_t>(value.Real()), bits);
      }
      return data;
    }
    case varString:
      regType = REG_SZ;
      return TextToData(value.String());
    default:
      throw ERegFileError("Invalid variant type");
  }
}

void TRegFile::InOpenKey(const std::string& path, const std::function<void()>& body) {
  // The result needs no check: without openOnly, OpenKey returns true or raises. It stands outside
  // CloseKeyAfter because a failed open leaves no key to close.
  OpenKey(path, false);
  CloseKeyAfter(body);
}

bool TRegFile::OpenToRead(const std::string& path) {
  try {
    return OpenKey(path, false);
  } catch (const ERegFileError&) {
    // Only refused access leads to the second try, which creates nothing. Any other failure, such
    // as an unreadable hive, goes on to the caller instead of looking like a missing value.
    if (lastError_ != kAccessDenied) {
      throw;
    }
  }
  return OpenKey(path, true);
}

void TRegFile::CloseKeyAfter(const std::function<void()>& body) {
  try {
    body();
  } catch (...) {
    // The first failure is the one the caller hears of, and LastError keeps its code.
    std::int32_t failure = lastError_;
    // CloseKey sets LastError to 0, so the code saved above is put back afterwards. An error
    // raised while closing is dropped in favour of the one under way.
    try {
      CloseKey();
    } catch (const ERegFileError&) {
    }
    lastError_ = failure;
    throw;
  }
  // Outside the try, so that a failure to close after a successful body reaches the caller and
  // does not start a second close.
  CloseKey();
}

}  // namespace lumbrel

#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "address/Hive.h"
#include "address/Variant.h"
#include "platform/Component.h"
#include "platform/Exception.h"

namespace lumbrel {

// Raised by TRegFile with "Reg Error: %8.8X" (a failed registry call), "Can't open a Key" or
// "Invalid variant type".
class ERegFileError : public Exception {
 public:
  using Exception::Exception;
};

// The predefined roots a settings key can lie under.
enum TRootKey : std::uint8_t {
  hkClassesRoot = 0,
  hkCurrentUser = 1,
  hkLocalMachine = 2,
  hkUsers = 3,
  hkCurrentConfig = 4,
  hkDynData = 5,
};

// Settings kept as named values under one registry key (RootKey, Key). Each operation opens
// the key, reads or writes one value and closes the key again, also when it raises; no key
// stays open between operations. Values travel as variants; the registry type follows the
// variant's kind: whole numbers and booleans REG_DWORD (true as -1), single, double,
// currency and date a 16-byte REG_BINARY record, text REG_SZ with its NUL.
//
// A value name may begin with a sub-key path: "Sub\Name" is the value Name of the key
// Key\Sub; a pair of backslashes belongs to the name. An empty name is the key's unnamed value.
class TRegFile : public TComponent {
 public:
  explicit TRegFile(TComponent* owner = nullptr);

  TRootKey RootKey() const { return rootKey_; }
  void SetRootKey(TRootKey rootKey) { rootKey_ = rootKey; }
  const std::string& Key() const { return key_; }
  void SetKey(std::string key) { key_ = std::move(key); }
  // Whether the running operation has a key open; false between operations.
  bool KeyOpen() const { return openKey_.has_value(); }
  // The last result given to CheckResult; 0 is success.
  std::int32_t LastError() const { return lastError_; }

  // The stored value of name; the default when the value is missing or holds no bytes (an
  // existing empty text is "", a value of a type that cannot be read is empty). A missing
  // key is created.
  TVariant ReadValue(const std::string& name, const TVariant& defaultValue);
  // Stores value under name, replacing a value of any type; creates the key when missing.
  // Empty, null and kinds that cannot be stored raise "Invalid variant type".
  void WriteValue(const std::string& name, const TVariant& value);
  // Whether Key (with "\subKey" for a non-empty sub-key) exists. Never creates a key; a
  // missing key gives false, a hive that cannot be read raises.
  bool KeyExists(const std::string& subKey);

 protected:
  // Opens the key path below the root (backslashes separate its parts; empty parts are
  // skipped). With openOnly, an empty path or the root hkDynData the key must exist: a missing
  // key gives false with openOnly, else raises "Can't open a Key". Otherwise the key and any
  // missing key on its path are created.
  virtual bool OpenKey(const std::string& path, bool openOnly);
  // Closes the open key, if any.
  virtual void CloseKey();

  // Keeps code in LastError; raises "Reg Error: %8.8X" when it is not 0.
  void CheckResult(std::int32_t code);
  // The size in bytes of the value name of the open key, and its type; -1 when missing.
  std::int32_t GetDataSize(const std::string& name, std::uint32_t& regType);
  // Reads the value name of the open key into buffer of size bytes; returns its type. A value
  // of more bytes raises.
  std::uint32_t ReadData(const std::string& name, void* buffer, std::int32_t size);
  // Stores size bytes of buffer as the value name of the open key with type regType.
  void WriteData(const std::string& name, const void* buffer, std::uint32_t regType,
                 std::int32_t size);
  // The stored value of name, or null when it is missing or holds no bytes.
  TVariant ReadRawValue(const std::string& name);
  // Key, then a backslash and subKey when subKey is not empty (no backslash after an empty Key).
  std::string FullKeyPath(const std::string& subKey) const;

  // Splits name at its last backslash that is not one of a pair: subKey receives the part
  // before it with a leading backslash, valueName the part after it. Without such a
  // backslash subKey is empty and valueName is name.
  static void SplitValuePath(const std::string& name, std::string& subKey, std::string& valueName);
  // The variant that size bytes of data stored with regType stand for; empty when the type
  // or size is not one the component writes.
  static TVariant DataToVariant(std::uint32_t regType, const void* data, std::int32_t size);
  // The bytes and registry type that store value; raises "Invalid variant type" for kinds
  // that cannot be stored.
  static std::vector<std::uint8_t> VariantToData(const TVariant& value, std::uint32_t& regType);

 private:
  // An open key: the hive file it lies in and its path from its root's name on.
  struct TOpenKey {
    std::string file;
    std::vector<std::string> parts;
  };

  // Opens path, creating it, runs body and closes the key again, also when body raises.
  void InOpenKey(const std::string& path, const std::function<void()>& body);
  // Opens path for a read: creating it as every operation does, but where it cannot be made (a
  // read-only settings folder) only when it exists. False when it is missing and cannot be made.
  bool OpenToRead(const std::string& path);
  // Runs body on the open key and closes the key, also when body raises.
  void CloseKeyAfter(const std::function<void()>& body);
  // Runs work on the open key in one operation on its hive file; a key gone from the file
  // fails with kNotFound. Returns 0 or the failure code.
  int OnOpenKey(const std::function<int(THiveKey& key, bool& changed)>& work);

  TRootKey rootKey_ = hkCurrentUser;
  std::string key_;
  std::optional<TOpenKey> openKey_;
  std::int32_t lastError_ = 0;
};

}  // namespace lumbrel

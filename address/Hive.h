#pragma once

#include <cstdint>
#include <string>

#include "address/HiveFormat.h"
#include "platform/Files.h"

namespace lumbrel {

// The program's registry: keys holding typed named values under six roots, kept in one hive
// file (HivePath()). Each call below is one operation on the file: it takes an exclusive lock
// on it (waiting for other programs' operations to end), reads the file again when it changed
// on disk, and when it changes something replaces the file with a complete new one (temporary
// file in the same folder, synced, renamed over it). A missing file is an empty hive, created
// by the first change; keys and values the program does not know are kept. A file that cannot
// be read as a hive makes every call fail with kHiveDamaged and is never written.
//
// Results: 0 on success, else a failure code: the file layer's failure cause (kNotFound for a
// missing key or value, kAccessDenied, kDriveFull, …), or an errno value of its own below.

// Key handles: 0 is none; the six roots have fixed handles; opened keys get their own.
using THiveHandle = std::uint32_t;

inline constexpr int kHiveRootCount = 6;
// The root handles, in the order HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE,
// HKEY_USERS, HKEY_CURRENT_CONFIG, HKEY_DYN_DATA.
THiveHandle HiveRoot(int index);

inline constexpr int kHiveDamaged = 74;         // EBADMSG: the file is no hive file
inline constexpr int kHiveBadHandle = 9;        // EBADF: not a handle of an open key
inline constexpr int kHiveBadName = 22;         // EINVAL: a name that cannot be stored
inline constexpr int kHiveBufferTooSmall = 75;  // EOVERFLOW: the value holds more than asked

// The hive file: $LUMBREL_REGISTRY when set, else $XDG_CONFIG_HOME/lumbrel/registry.reg,
// else ~/.config/lumbrel/registry.reg. Looked up again by every call.
std::string HivePath();

// Opens the existing key path below parent (a root or an open key); an empty path opens
// parent itself again. Backslashes separate the parts; empty parts are skipped.
int HiveOpenKey(THiveHandle parent, const std::string& path, THiveHandle& key);
// Opens the key, creating it and any missing key on its path.
int HiveCreateKey(THiveHandle parent, const std::string& path, THiveHandle& key);
// The type and size in bytes of the value name (empty: the unnamed value) of key. When data
// is not null it also receives the bytes; size must then give its capacity, and a smaller
// capacity fails with kHiveBufferTooSmall, setting size to the size needed.
int HiveQueryValue(THiveHandle key, const std::string& name, std::uint32_t* type, void* data,
                   std::uint32_t* size);
// Stores size bytes of data as the value name of key with the given type, replacing any
// value of that name.
int HiveSetValue(THiveHandle key, const std::string& name, std::uint32_t type, const void* data,
                 std::uint32_t size);
// Ends the use of an opened key; closing a root does nothing.
int HiveCloseKey(THiveHandle key);

}  // namespace lumbrel

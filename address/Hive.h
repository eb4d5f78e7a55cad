#pragma once

#include <functional>
#include <string>

#include "address/HiveFormat.h"
#include "platform/Files.h"

namespace lumbrel {

// The program's registry file: keys holding typed named values under six roots, in the
// REGEDIT4 text of HiveFormat.h. Each operation on it takes an exclusive lock (a lock file
// beside it, waiting for other programs' operations to end), reads the file again when it
// changed on disk, and when it changes something replaces the file with a complete new one
// (ReplaceFile: written through a symbolic link, permission bits kept, private to its owner
// when new). A missing file is an empty hive, created by the first change; keys and values
// the program does not know are kept. A file that cannot be read as a hive makes every
// operation fail with kHiveDamaged and is never written.
//
// Results: 0 on success, else a failure code: the file layer's failure cause (kNotFound for a
// missing key or value, kAccessDenied, kDriveFull, …), or an errno value of its own below.
inline constexpr int kHiveDamaged = 74;         // EBADMSG: the file is no hive file
inline constexpr int kHiveNoOpenKey = 9;        // EBADF: no key is open
inline constexpr int kHiveBadName = 22;         // EINVAL: a name that cannot be stored
inline constexpr int kHiveBufferTooSmall = 75;  // EOVERFLOW: the value holds more than asked

// The hive file: $LUMBREL_REGISTRY when set, else $XDG_CONFIG_HOME/lumbrel/registry.reg,
// else ~/.config/lumbrel/registry.reg.
std::string HivePath();

// Works on the hive as file holds it now; sets changed when it changed the hive, which is
// then written to the file unless the work fails. Returns 0 or a failure code.
using THiveWork = std::function<int(THive& hive, bool& changed)>;

// One operation on the hive file: runs work under the file's lock and gives its result, or
// the failure reading the file or writing the change.
int RunHiveOperation(const std::string& file, const THiveWork& work);

}  // namespace lumbrel

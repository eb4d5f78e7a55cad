#pragma once

#include <string>

namespace lumbrel {

// The extension a store file gets when its name has none.
inline constexpr char kStoreExtension[] = ".RIR";

// The full name under which a store opens the file name: expanded to an absolute path, with
// kStoreExtension added when the name part has no '.'. When that file does not exist but one
// whose extension differs from ".rir" only in letter case does ("Address.rir" for "Address"),
// it is that one. An empty name stays empty.
std::string StoreFileName(const std::string& name);

}  // namespace lumbrel

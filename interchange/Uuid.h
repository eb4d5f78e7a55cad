#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumbrel {

using TUuid = std::array<std::uint8_t, 16>;

// The name-based UUID (version 5, SHA-1) of name in namespaceId.
TUuid NameBasedUuid(const TUuid& namespaceId, std::string_view name);

// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", lower case.
std::string UuidText(const TUuid& uuid);

// The identifier of the person called name (UTF-8) in every export: the same name gives the
// same identifier on every machine and every run, so nothing needs to be stored for it.
std::string PersonUid(std::string_view name);

}  // namespace lumbrel

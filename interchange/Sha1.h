#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumbrel {

using TSha1Digest = std::array<std::uint8_t, 20>;

// The SHA-1 digest of bytes. Used for name-based identifiers and change detection, where
// collisions made on purpose do no harm; nothing here relies on it for security.
TSha1Digest Sha1(std::string_view bytes);

// The digest as 40 lower-case hexadecimal digits.
std::string Sha1Hex(std::string_view bytes);

}  // namespace lumbrel

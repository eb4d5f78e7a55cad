/*
 * Derives a fixed identifier from a name: the name is hashed behind a namespace, and sixteen bytes
 * of the digest are marked as a UUID and written as text. Nothing random or stored takes part, so
 * a change to the hashed bytes changes the identifiers already exported.
 */
#include "interchange/Uuid.h"

#include <algorithm>
#include <cstdio>

#include "interchange/Sha1.h"

namespace lumbrel {
namespace {

// The namespace of person names; fixed once, it must never change, or every exported
// identifier would.
constexpr TUuid kPersonNamespace = {0x42, 0x36, 0x40, 0x59, 0x29, 0x3e, 0x46, 0xd8,
                                    0xa7, 0x11, 0x45, 0x6b, 0x98, 0xcd, 0x68, 0x82};

}  // namespace

TUuid NameBasedUuid(const TUuid& namespaceId, std::string_view name) {
  std::string input(namespaceId.begin(), namespaceId.end());
  input += name;
  const TSha1Digest digest = Sha1(input);
  TUuid uuid;
  // The digest has 20 bytes; the first 16 are kept.
  std::copy_n(digest.begin(), uuid.size(), uuid.begin());
  uuid[6] = static_cast<std::uint8_t>((uuid[6] & 0x0F) | 0x50);  // version 5
  uuid[8] = static_cast<std::uint8_t>((uuid[8] & 0x3F) | 0x80);  // the RFC 4122 variant
  return uuid;
}

std::string UuidText(const TUuid& uuid) {
  std::string text;
  for (std::size_t i = 0; i < uuid.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) {
      text += '-';
    }
    // Two digits and the closing zero byte.
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", uuid[i]);
    text += digits;
  }
  return text;
}

std::string PersonUid(std::string_view name) {
  return UuidText(NameBasedUuid(kPersonNamespace, name));
}

}  // namespace lumbrel

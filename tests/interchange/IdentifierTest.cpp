// Name-based identifiers and the digest under them, against published values.

#include <gtest/gtest.h>

#include "interchange/Sha1.h"
#include "interchange/Uuid.h"

namespace lumbrel::testing {
namespace {

TEST(IdentifierTest, TheDigestMatchesThePublishedTestVectors) {
  EXPECT_EQ(Sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(Sha1Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
  EXPECT_EQ(Sha1Hex(std::string(1000000, 'a')), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(IdentifierTest, ANameBasedUuidMatchesTheVersion5OfOtherTools) {
  // The DNS namespace of RFC 4122 and the identifier other libraries give "python.org" in it.
  const TUuid dns = {0x6b, 0xa7, 0xb8, 0x10, 0x9d, 0xad, 0x11, 0xd1,
                     0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};
  EXPECT_EQ(UuidText(NameBasedUuid(dns, "python.org")), "886313e1-3b8a-5372-9b90-0c9aee199e5d");
}

TEST(IdentifierTest, APersonsIdentifierDependsOnTheNameOnly) {
  EXPECT_EQ(PersonUid("Ann Smith"), PersonUid("Ann Smith"));
  EXPECT_NE(PersonUid("Ann Smith"), PersonUid("Ann Smyth"));
  // Fixed for good: every export so far has given Ann Smith this identifier.
  EXPECT_EQ(PersonUid("Ann Smith"), "29d0fdd8-a6ca-527e-aee0-1a6ecd5703e9");
}

}  // namespace
}  // namespace lumbrel::testing

/*
 * Computes the SHA-1 digest of a byte string, as 20 bytes or as 40 lower-case hex digits. Input is
 * gathered in a 64-byte block, and each full block is mixed into five state words, which carry the
 * result from block to block. Finish pads the last block and reads the digest from the state, so a
 * TSha1 object serves for one message.
 */
#include "interchange/Sha1.h"

#include <bit>
#include <cstdio>

namespace lumbrel {
namespace {

class TSha1 {
 public:
  void Update(std::string_view bytes) {
    for (unsigned char byte : bytes) {
      block_[used_++] = byte;
      if (used_ == block_.size()) {
        Compress();
      }
    }
    length_ += bytes.size();
  }

  TSha1Digest Finish() {
    // Taken before the padding, which goes through Update and would otherwise be counted in the
    // length.
    const std::uint64_t bits = length_ * 8;
    Update(std::string_view("\x80", 1));
    // Leaves eight bytes for the length. "abc" uses 4 bytes with its 0x80 and gets 52 zeros; from
    // 60 bytes of input the zeros first fill the block, Update compresses it, and 56 more follow.
    // The explicit length 1 is needed because "\0" alone would make an empty view.
    while (used_ != 56) {
      Update(std::string_view("\0", 1));
    }
    for (int shift = 56; shift >= 0; shift -= 8) {
      block_[used_++] = static_cast<std::uint8_t>(bits >> shift);
    }
    Compress();
    TSha1Digest digest;
    for (std::size_t i = 0; i < digest.size(); ++i) {
      // Takes each word from its highest byte down: digest[5] is state_[1] shifted right by 16.
      digest[i] = static_cast<std::uint8_t>(state_[i / 4] >> (24 - 8 * (i % 4)));
    }
    return digest;
  }

 private:
  void Compress() {
    std::array<std::uint32_t, 80> w;
    for (int i = 0; i < 16; ++i) {
      // Bytes are widened before the shift, since an int could not hold a high byte moved up by
      // 24.
      w[i] = std::uint32_t{block_[4 * i]} << 24 | std::uint32_t{block_[4 * i + 1]} << 16 |
             std::uint32_t{block_[4 * i + 2]} << 8 | block_[4 * i + 3];
    }
    for (int i = 16; i < 80; ++i) {
      w[i] = std::rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    }
    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3], e = state_[4];
    for (int i = 0; i < 80; ++i) {
      std::uint32_t f, k;
      if (i < 20) {
        f = (b & c) | (~b & d), k = 0x5A827999;
      } else if (i < 40) {
        f = b ^ c ^ d, k = 0x6ED9EBA1;
      } else if (i < 60) {
        f = (b & c) | (b & d) | (c & d), k = 0x8F1BBCDC;
      } else {
        f = b ^ c ^ d, k = 0xCA62C1D6;
      }
      const std::uint32_t next = std::rotl(a, 5) + f + e + k + w[i];
      // Runs from e back to a so that each variable takes its neighbour's old value; next is
      // computed before any of them changes.
      e = d, d = c, c = std::rotl(b, 30), b = a, a = next;
    }
    state_[0] += a, state_[1] += b, state_[2] += c, state_[3] += d, state_[4] += e;
    used_ = 0;
  }

  std::array<std::uint32_t, 5> state_{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  std::array<std::uint8_t, 64> block_{};
  std::size_t used_ = 0;
  std::uint64_t length_ = 0;
};

}  // namespace

TSha1Digest Sha1(std::string_view bytes) {
  TSha1 sha;
  sha.Update(bytes);
  return sha.Finish();
}

std::string Sha1Hex(std::string_view bytes) {
  std::string hex;
  for (std::uint8_t byte : Sha1(bytes)) {
    // Two digits and the terminating zero; the padding in the format keeps a byte such as 0x0A as
    // "0a".
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", byte);
    hex += digits;
  }
  return hex;
}

}  // namespace lumbrel

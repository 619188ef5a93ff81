// A 64-bit FNV-1a digest of bytes: small, fast for short texts, and the same on
// every host, so what is made from it (a short alias of a long file name, the
// stamp of a cross-tabulation script) comes out the same on any machine.
#pragma once
#include <cstdint>
#include <string>

inline uint64_t ByteDigest(const std::string& bytes) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// One NAME.PTR entry: the signed 32-bit offset of a record's line in NAME.ANS,
// four bytes, least significant first, whatever byte order the host has. Every
// reader and writer of NAME.PTR goes through these, so a file written on one
// machine reads the same on any other. Header-only: the file-set generator of the
// benchmarks, which links nothing of tavro, writes its tables with it as well.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t kPointerEntryBytes = 4;

constexpr int32_t DecodePointerEntry(const unsigned char* b) {
  return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                              static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
}
inline int32_t DecodePointerEntry(const char* b) {
  return DecodePointerEntry(reinterpret_cast<const unsigned char*>(b));
}

constexpr void EncodePointerEntry(int32_t offset, unsigned char* b) {
  const uint32_t v = static_cast<uint32_t>(offset);
  for (size_t k = 0; k < kPointerEntryBytes; ++k) b[k] = static_cast<unsigned char>(v >> (8 * k));
}
inline void EncodePointerEntry(int32_t offset, char* b) {
  EncodePointerEntry(offset, reinterpret_cast<unsigned char*>(b));
}

// Appends the entry of offset to a table being built in memory.
inline void AppendPointerEntry(std::string& table, int32_t offset) {
  char b[kPointerEntryBytes];
  EncodePointerEntry(offset, b);
  table.append(b, kPointerEntryBytes);
}

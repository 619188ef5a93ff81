#include "core/pointer_entry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The bytes as they lie in NAME.PTR, least significant first. Each value's bytes
// read the other way round give another value, so a reader that took the host's
// order (or the high byte first) would fail these on one kind of machine or the
// other.
struct EntryCase {
  const char* bytes;
  int32_t value;
} const kEntries[] = {
    {"\x00\x00\x00\x00", 0},
    {"\x0B\x00\x00\x00", 11},
    {"\x00\x00\x00\x0B", 0x0B000000},   // 11 written high byte first
    {"\x01\x02\x03\x04", 0x04030201},
    {"\x04\x03\x02\x01", 0x01020304},
    {"\x00\x01\x00\x00", 256},
    {"\x00\x00\x01\x00", 65536},
    {"\xFF\x00\x00\x00", 255},          // a high low byte is not a sign
    {"\xFF\xFF\xFF\x7F", INT32_MAX},
    {"\x00\x00\x00\x80", INT32_MIN},
    {"\xFC\xFF\xFF\xFF", -4},
    {"\xFF\xFF\xFF\xFF", -1},
};

TEST(PointerEntryTest, BytesAndValuesBothWays) {
  for (const EntryCase& c : kEntries) {
    const std::string bytes(c.bytes, kPointerEntryBytes);
    SCOPED_TRACE(c.value);
    EXPECT_EQ(DecodePointerEntry(bytes.data()), c.value);
    EXPECT_EQ(DecodePointerEntry(reinterpret_cast<const unsigned char*>(bytes.data())), c.value);
    char out[kPointerEntryBytes] = {};
    EncodePointerEntry(c.value, out);
    EXPECT_EQ(std::string(out, kPointerEntryBytes), bytes);
  }
}

TEST(PointerEntryTest, TableGrowsEntryByEntry) {
  std::string table;
  AppendPointerEntry(table, 11);
  AppendPointerEntry(table, 0x0B000000);
  EXPECT_EQ(table, std::string("\x0B\x00\x00\x00\x00\x00\x00\x0B", 8));
  EXPECT_EQ(DecodePointerEntry(table.data() + kPointerEntryBytes), 0x0B000000);
}

}  // namespace

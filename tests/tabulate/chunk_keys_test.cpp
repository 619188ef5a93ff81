// The keys of a chunk: a key's tag stands for a short key exactly (two keys of
// up to 7 bytes are equal when their tags are), and the chunk keeps its keys in
// the order first met, with their counts, up to the most it may hold.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>

#include "tabulate/chunk_keys.h"

namespace {

TEST(ChunkKeys, ShortKeysAreTheirTags) {
  // Every key of up to 4 bytes over bytes that a packing could confuse (0, the
  // top bit, the separator-like marks), and random keys of 5 to 7 bytes.
  const std::string alphabet("\x00\x01" "a\x7F\x80\xFD\xFE\xFF", 8);
  std::vector<std::string> keys{""};
  for (size_t from = 0; from < keys.size() && keys.size() < 5000; ++from)
    if (keys[from].size() < 4)
      for (char c : alphabet) keys.push_back(keys[from] + c);
  std::mt19937 random(7);
  for (int k = 0; k < 20000; ++k) {
    std::string key(5 + random() % 3, '\0');
    for (char& c : key) c = alphabet[random() % alphabet.size()];
    keys.push_back(key);
  }
  std::map<uint64_t, std::string> byTag;
  for (const std::string& key : keys) {
    const uint64_t tag = KeyTag(key.data(), key.size());
    ASSERT_TRUE(TagIsTheKey(tag)) << key.size();
    auto [at, added] = byTag.emplace(tag, key);
    if (!added) {
      EXPECT_EQ(at->second, key) << "two keys, one tag";
    }
  }
  // A longer key's tag is only a hash: it is told from the short ones.
  const std::string longKey(8, 'a');
  EXPECT_FALSE(TagIsTheKey(KeyTag(longKey.data(), longKey.size())));
}

TEST(ChunkKeys, KeysInTheOrderFirstMetUpToTheMost) {
  ChunkKeys keys;
  const std::vector<std::string> met = {"b", "a", std::string(80, 'x'), "b", std::string(80, 'x') + "y", "", "a"};
  std::vector<int> numbers;
  for (const std::string& k : met) {
    int n = AddChunkKey(keys, k.data(), k.size(), 5);
    ASSERT_GE(n, 0) << k;
    ++keys.count[static_cast<size_t>(n)];
    numbers.push_back(n);
  }
  EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2, 0, 3, 4, 1}));
  ASSERT_EQ(keys.Used(), 5u);
  EXPECT_EQ(ChunkKey(keys, 2), std::string(80, 'x'));
  EXPECT_EQ(ChunkKey(keys, 4), "");
  EXPECT_EQ(keys.count, (std::vector<int32_t>{2, 2, 1, 1, 1}));
  // Full: a new key is refused, a known one still found.
  EXPECT_EQ(AddChunkKey(keys, "c", 1, 5), -1);
  EXPECT_EQ(AddChunkKey(keys, "a", 1, 5), 1);
  EXPECT_EQ(FindChunkKey(keys, "c", 1), -1);

  // Many keys (the buckets grow), then emptied for the next chunk.
  for (int k = 0; k < 3000; ++k) {
    std::string key = "k" + std::to_string(k);
    ASSERT_EQ(AddChunkKey(keys, key.data(), key.size(), 10000), 5 + k);
  }
  EXPECT_EQ(FindChunkKey(keys, "k2999", 5), 3004);
  ClearChunkKeys(keys);
  EXPECT_EQ(keys.Used(), 0u);
  EXPECT_EQ(FindChunkKey(keys, "a", 1), -1);
  EXPECT_EQ(AddChunkKey(keys, "a", 1, 1), 0);
}

}  // namespace

/*
 * Checks how a text is stored as a linked chain of fixed-size chunks taken from the heap arena,
 * and how those chunks are given back. The tests write with SetChainText, read back with
 * GetChainText, and measure heap use by comparing HeapFreeBytes before and after. Storing the
 * empty text is how a single chain is released. The later tests shrink the arena to a few chunks
 * to reach the failure paths, then cover dropping a whole ChainArray at once.
 */
#include "core/text_chain.h"

#include <gtest/gtest.h>

#include "platform/heap_arena.h"

namespace {

class TextChainTest : public ::testing::Test {
 protected:
  void SetUp() override { HeapInit(1 << 20); }
  void TearDown() override { HeapInit(0); }
  // Chunks the heap gave out since the given free count.
  static size_t ChunksSince(size_t freeBefore) { return (freeBefore - HeapFreeBytes()) / kChunkCost; }
  static Text Bytes(size_t n) {
    // The 26-letter cycle does not line up with the 11-byte chunks, so a lost or swapped chunk
    // changes the text that is read back.
    Text t;
    for (size_t i = 0; i < n; ++i) t += static_cast<char>('a' + i % 26);
    return t;
  }
};

TEST_F(TextChainTest, ChunkCountAndRoundTrip) {
  struct Case { size_t length; size_t chunks; size_t kept; };
  // A chunk holds 11 bytes: 12 bytes need a second one, and 255 = 23 * 11 + 2 needs 24. At 300
  // bytes the text is cut to 255, yet the store still reports success.
  const Case cases[] = {{1, 1, 1}, {11, 1, 11}, {12, 2, 12}, {22, 2, 22}, {23, 3, 23}, {255, 24, 255}, {300, 24, 255}};
  for (const Case& c : cases) {
    TextChain chain;
    size_t before = HeapFreeBytes();
    bool ok = false;
    SetChainText(chain, Bytes(c.length), ok);
    EXPECT_TRUE(ok) << c.length;
    EXPECT_EQ(ChunksSince(before), c.chunks) << c.length;
    EXPECT_EQ(GetChainText(chain), Bytes(c.length).substr(0, c.kept)) << c.length;
    SetChainText(chain, "", ok);
    EXPECT_EQ(chain.head, nullptr);
    EXPECT_EQ(HeapFreeBytes(), before) << c.length;
  }
}

TEST_F(TextChainTest, ShrinkingFreesChunksAndRewritingReusesThem) {
  TextChain chain;
  bool ok;
  size_t before = HeapFreeBytes();
  SetChainText(chain, Bytes(255), ok);
  SetChainText(chain, Bytes(12), ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(ChunksSince(before), 2u);
  EXPECT_EQ(GetChainText(chain), Bytes(12));
  // A text of the same chunk count takes no new chunk.
  size_t held = HeapFreeBytes();
  SetChainText(chain, "ZYXWVUTSRQPO", ok);
  EXPECT_EQ(HeapFreeBytes(), held);
  EXPECT_EQ(GetChainText(chain), "ZYXWVUTSRQPO");
  SetChainText(chain, "", ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(chain.head, nullptr);
  EXPECT_EQ(HeapFreeBytes(), before);
  // The empty text into an empty chain allocates nothing that stays.
  SetChainText(chain, "", ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(chain.head, nullptr);
  EXPECT_EQ(HeapFreeBytes(), before);
}

TEST_F(TextChainTest, DoubleByteCharacterAcrossChunksComesBackWhole) {
  // Ten bytes, then あ (82 A0) at bytes 11 and 12, then い.
  Text t = "0123456789" "\x82\xA0" "\x82\xA2";
  TextChain chain;
  bool ok;
  SetChainText(chain, t, ok);
  ASSERT_TRUE(ok);
  // Chunks are split by bytes, not characters: the ten digits and the lead byte 82 fill the first
  // chunk, and A0 opens the second.
  EXPECT_EQ(chain.head->length, 11);
  EXPECT_EQ(static_cast<unsigned char>(chain.head->bytes[10]), 0x82);
  EXPECT_EQ(GetChainText(chain), t);
}

TEST_F(TextChainTest, TooLongTextIsCutWithoutSplittingACharacter) {
  Text t = Bytes(254) + "\x82\xA0";  // the character would take bytes 255 and 256
  TextChain chain;
  bool ok;
  SetChainText(chain, t, ok);
  EXPECT_EQ(GetChainText(chain), Bytes(254));
}

TEST_F(TextChainTest, LessThanSixteenBytesFreeRefusesEveryStore) {
  HeapInit(48);  // three chunks
  TextChain chain, other;
  bool ok;
  SetChainText(chain, Bytes(33), ok);
  ASSERT_TRUE(ok);
  ASSERT_LT(HeapFreeBytes(), 16u);
  // The empty text and "x" would fit in the chunks already held, but the free-space check comes
  // first, so even these are refused and the old text stays.
  for (const Text& t : {Text(), Text("x"), Bytes(12), Bytes(40)}) {
    SetChainText(chain, t, ok);
    EXPECT_FALSE(ok) << t.size();
    EXPECT_EQ(GetChainText(chain), Bytes(33)) << t.size();
  }
  SetChainText(other, "y", ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(other.head, nullptr);
}

TEST_F(TextChainTest, RunningOutHalfWayKeepsTheLeadingPart) {
  HeapInit(32);  // two chunks
  TextChain chain;
  bool ok;
  // Thirty bytes need three chunks and only two exist, so 2 * 11 = 22 bytes are kept. Unlike a
  // refusal up front, this failure leaves a partial text in the chain.
  SetChainText(chain, Bytes(30), ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(GetChainText(chain), Bytes(22));
}

TEST_F(TextChainTest, ForgetAfterReleaseLeavesHeadsNullAndFreesNothing) {
  ChainArray chains;
  HeapMarkT mark = HeapMark();
  size_t before = HeapFreeBytes();
  bool ok;
  for (int i = 1; i <= kChainSlots; ++i) SetChainText(chains[i], Bytes(static_cast<size_t>(i % 40)), ok);
  // The release already returns every chunk taken since the mark, so the heads now point into
  // freed space. ForgetChains must only null them; freeing them again would raise the free count
  // above its starting value.
  HeapRelease(mark);
  EXPECT_EQ(HeapFreeBytes(), before);
  ForgetChains(chains);
  for (int i = 0; i <= kChainSlots; ++i) EXPECT_EQ(chains[i].head, nullptr);
  EXPECT_EQ(HeapFreeBytes(), before);
}

TEST_F(TextChainTest, FreeChainsReturnsEveryChunk) {
  ChainArray chains;
  size_t before = HeapFreeBytes();
  bool ok;
  for (int i = 1; i <= kChainSlots; ++i) SetChainText(chains[i], Bytes(static_cast<size_t>(i % 70)), ok);
  // Without a mark to release to, each chain's chunks have to be given back here.
  FreeChains(chains);
  for (int i = 1; i <= kChainSlots; ++i) EXPECT_EQ(chains[i].head, nullptr);
  EXPECT_EQ(HeapFreeBytes(), before);
}

}  // namespace

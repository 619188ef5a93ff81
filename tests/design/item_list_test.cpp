// The item list of the item-name editor: deleting and inserting items keeps
// names, rules and sources together, and deciding puts exactly the named items
// into the design.
#include "../core/data_files_fixture.h"
#include "core/rule_line.h"
#include "design/design_state.h"
#include "design/item_list.h"

namespace {

// Drives the list functions on a working copy, apart from the global Definition and SourceItemMap.
// SetUp gives each test a reset design and an empty copy; a test fills the copy with CopyItemList,
// Name or both, changes it, and reads it back through NameOf and RuleOf. CommitItemList then
// carries it into the design. Names and rules are chains on a heap of limited size, which some
// tests exhaust on purpose.
class ItemListTest : public DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    ResetDesign();
    copy = ItemListCopy();
  }
  void TearDown() override {
    FreeItemList(copy);
    DataFilesTest::TearDown();
  }
  void Name(int item, const Text& name, const Text& rule = DefaultRuleLine(false)) {
    bool ok;
    SetChainText(copy.names[item], name, ok);
    SetChainText(copy.rules[item], rule, ok);
  }
  Text NameOf(int item) const { return GetChainText(copy.names[item]); }
  Text RuleOf(int item) const { return GetChainText(copy.rules[item]); }

  ItemListCopy copy;
};

TEST_F(ItemListTest, AFreshDesignHasTheSoundOnItemOneOnlyAndEachItemFedByItself) {
  EXPECT_EQ(Definition.itemCount, 0);
  EXPECT_EQ(Definition.entryRows, 25);
  // The literal is split because B is a hex digit: unsplit, "\x01B" would be read as one escape.
  EXPECT_EQ(GetChainText(Definition.itemRules[1]), "\x01""B\x02N\x06\x07\x08\x09");
  for (int i : {2, 100, 512}) {
    EXPECT_EQ(GetChainText(Definition.itemRules[i]), "\x01 \x02N\x06\x07\x08\x09") << i;
    EXPECT_EQ(SourceItemMap[i], i);
    EXPECT_EQ(GetChainText(Definition.itemNames[i]), "");
  }
}

TEST_F(ItemListTest, ResetWithoutHeapForTheRulesChangesNothing) {
  Definition.title = "kept";
  Definition.itemCount = 3;
  FreeChains(Definition.itemRules);
  // 2000 bytes cannot hold the rules of 512 items. The chains are freed first, so the empty rule
  // checked below shows that the failed reset wrote none.
  HeapInit(2000);
  Keys("<ENTER>");  // the message waits for a key
  ResetDesign();
  EXPECT_EQ(Definition.title, "kept");
  EXPECT_EQ(Definition.itemCount, 3);
  EXPECT_EQ(GetChainText(Definition.itemRules[1]), "");
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back().text, U8(u8"メモリが足りません。"));
}

TEST_F(ItemListTest, DeletingMovesNamesRulesAndSourcesUpTogether) {
  ASSERT_TRUE(CopyItemList(copy));
  // Each rule ends in its item's number, so a name that moved without its rule would show: after
  // the deletion row 2 must hold Q3, a rule ending in 3 and source 3.
  for (int i = 1; i <= 5; ++i) Name(i, "Q" + std::to_string(i), DefaultRuleLine(false) + std::to_string(i));
  DeleteListItem(copy, 2);
  EXPECT_EQ(NameOf(2), "Q3");
  EXPECT_EQ(RuleOf(2), DefaultRuleLine(false) + "3");
  EXPECT_EQ(copy.source[2], 3);
  EXPECT_EQ(NameOf(4), "Q5");
  EXPECT_EQ(copy.source[4], 5);
  EXPECT_EQ(NameOf(5), "");
  EXPECT_EQ(HighestNamedItem(copy), 4);
  EXPECT_EQ(NameOf(512), "");
  EXPECT_EQ(copy.source[512], 0);
}

TEST_F(ItemListTest, InsertingAtOneLosesItem512AndTheNewItemHasNoSource) {
  ASSERT_TRUE(CopyItemList(copy));
  for (int i = 1; i <= 512; ++i) Name(i, "N" + std::to_string(i));
  ASSERT_TRUE(InsertListItem(copy, 1));
  EXPECT_EQ(NameOf(1), "\xA5");
  EXPECT_EQ(RuleOf(1), DefaultRuleLine(false));
  // Source 0 means that no earlier item feeds this one, while N1 keeps source 1 in its new place.
  EXPECT_EQ(copy.source[1], 0);
  EXPECT_EQ(NameOf(2), "N1");
  EXPECT_EQ(copy.source[2], 1);
  EXPECT_EQ(NameOf(512), "N511");
  EXPECT_EQ(copy.source[512], 511);
  // Deleting item 512 leaves 511 items at most.
  DeleteListItem(copy, 512);
  EXPECT_EQ(HighestNamedItem(copy), 511);
}

TEST_F(ItemListTest, InsertingWithoutHeapLeavesTheListAsItWas) {
  Name(1, "A");
  Name(2, "B");
  // The condition does the allocating, taking 16-byte blocks until none is left, so the names have
  // to be stored before it.
  while (HeapFreeBytes() >= 16 && HeapAlloc(16)) {
  }
  EXPECT_FALSE(InsertListItem(copy, 1));
  EXPECT_EQ(NameOf(1), "A");
  EXPECT_EQ(NameOf(2), "B");
  EXPECT_EQ(HighestNamedItem(copy), 2);
}

TEST_F(ItemListTest, ACopyTheHeapCannotHoldLeavesTheDesignAsItWas) {
  bool ok;
  SetChainText(Definition.itemNames[1], "Kept", ok);
  Definition.itemCount = 1;
  // Room for a few chunks only: far from the 512 names and rules.
  while (HeapFreeBytes() >= 16 * 40 && HeapAlloc(16)) {
  }
  EXPECT_FALSE(CopyItemList(copy));
  EXPECT_EQ(GetChainText(Definition.itemNames[1]), "Kept");
  EXPECT_EQ(GetChainText(Definition.itemRules[1]), "\x01""B\x02N\x06\x07\x08\x09");
  EXPECT_EQ(Definition.itemCount, 1);
  EXPECT_EQ(HighestNamedItem(copy), 0);
}

TEST_F(ItemListTest, DecidingTakesTheNamedItemsAndEmptiesTheRest) {
  ASSERT_TRUE(CopyItemList(copy));
  Name(1, "Short");
  Name(2, "");  // an unnamed item between named ones stays an item
  Name(3, "The longest");
  Name(4, "");
  copy.source[3] = 7;
  copy.source[4] = 9;
  CommitItemList(copy);
  EXPECT_EQ(Definition.itemCount, 3);
  // "The longest" has 11 characters, and the width is one more.
  EXPECT_EQ(Definition.nameWidth, 12);
  EXPECT_EQ(GetChainText(Definition.itemNames[3]), "The longest");
  EXPECT_EQ(SourceItemMap[3], 7);
  // Item 3 is the last named one, so item 4 falls outside the count and its source 9 becomes 0.
  EXPECT_EQ(SourceItemMap[4], 0);
  EXPECT_EQ(GetChainText(Definition.itemRules[4]), "");
  EXPECT_EQ(GetChainText(Definition.itemRules[512]), "");
  EXPECT_EQ(SourceItemMap[512], 0);
}

TEST_F(ItemListTest, DecidingWithNoNamesLeavesNoItemsAndNoNameWidth) {
  // Starting from 9 shows that the 0 below comes from deciding.
  Definition.nameWidth = 9;
  ASSERT_TRUE(CopyItemList(copy));
  CommitItemList(copy);
  EXPECT_EQ(Definition.itemCount, 0);
  EXPECT_EQ(Definition.nameWidth, 0);
}

}  // namespace

// The choice of one value per item between two versions of a record: more items
// than the window's rows scroll with the cursor, the keys choose, ESC gives the
// choices back as they came.
#include "entry/item_choice.h"

#include <fstream>
#include <iterator>

#include "core/text_chain.h"
#include "entry_fixture.h"

namespace {

class ItemChoiceTest : public EntryTest {
 protected:
  // Items 1..12 named Q1..Q12; each differs: "a<i>" here, "b<i>" there.
  std::vector<ItemChoice> Twelve() {
    UseDesign(12);
    Definition.nameWidth = 4;
    std::vector<ItemChoice> choices;
    for (int i = 1; i <= 12; ++i) {
      bool ok;
      SetChainText(Definition.itemNames[i], "Q" + std::to_string(i), ok);
      ItemChoice c;
      c.item = i;
      c.first = "a" + std::to_string(i);
      c.second = "b" + std::to_string(i);
      c.takeSecond = i % 2 == 0;
      choices.push_back(c);
    }
    return choices;
  }
  ItemChoiceScreen Screen() const {
    ItemChoiceScreen s;
    s.title = " test ";
    s.heading = "heading";
    s.firstTag = "here";
    s.secondTag = "there";
    s.guide = "guide";
    return s;
  }
  // The screens the script's <DUMP> wrote, one string a screen.
  std::vector<std::string> Dumps() const {
    std::ifstream in(dir + "/dump.txt", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> screens;
    const std::string rule(80, '=');
    for (size_t start = 0, end; (end = all.find(rule, start)) != std::string::npos; start = end + 81)
      screens.push_back(all.substr(start, end - start));
    return screens;
  }
};

TEST_F(ItemChoiceTest, TheWindowFollowsTheCursorAndTheKeysChoose) {
  std::vector<ItemChoice> choices = Twelve();
  PutText(5, 4, "under the window");
  SetScreenDumpPath(dir + "/dump.txt");
  // Down to item 11 (eight items show at a time): → takes its second value;
  // SPACE on item 12 swaps its choice; RETURN confirms.
  std::string keys;
  for (int i = 0; i < 10; ++i) keys += "<DOWN>";
  Keys(keys + "<RIGHT><DOWN><SPACE><DUMP><UP><LEFT><RIGHT><ENTER>");
  EXPECT_TRUE(ChooseItemValues(Screen(), choices));
  for (int i = 0; i < 12; ++i) {
    const bool second = i == 10 ? true : i == 11 ? false : (i + 1) % 2 == 0;
    EXPECT_EQ(choices[static_cast<size_t>(i)].takeSecond, second) << "item " << i + 1;
  }
  const std::vector<std::string> dumps = Dumps();
  ASSERT_EQ(dumps.size(), 1u);
  const std::string& shown = dumps[0];
  // Each item on two rows, this side's value over the other's, the chosen one marked.
  EXPECT_NE(shown.find(U8(u8"11] Q11･ ○ here a11 ")), std::string::npos) << shown;
  EXPECT_NE(shown.find(U8(u8"  ● there b11 ")), std::string::npos) << shown;
  EXPECT_NE(shown.find(U8(u8"12] Q12･ ● here a12 ")), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Q4･"), std::string::npos) << shown;   // scrolled out above
  EXPECT_NE(shown.find(U8(u8"↑")), std::string::npos) << shown;
  EXPECT_NE(shown.find("guide"), std::string::npos) << shown;
  // The screen under the window comes back.
  EXPECT_NE(Row(4).find("under the window"), std::string::npos) << Row(4);
}

TEST_F(ItemChoiceTest, EscGivesTheChoicesBackAsTheyCame) {
  std::vector<ItemChoice> choices = Twelve();
  Keys("<RIGHT><DOWN><LEFT><ESC>");
  EXPECT_FALSE(ChooseItemValues(Screen(), choices));
  for (int i = 0; i < 12; ++i) EXPECT_EQ(choices[static_cast<size_t>(i)].takeSecond, (i + 1) % 2 == 0) << i + 1;
}

}  // namespace

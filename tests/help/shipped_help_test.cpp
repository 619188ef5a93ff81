// The help file the build makes from docs/help/TAVRO.TXT: every page a screen opens
// is there and is the page about that screen, and the index reaches every page.
#include <gtest/gtest.h>

#include <queue>
#include <set>
#include <string>

#include "help/help_file.h"
#include "ui/text_ops.h"

namespace {

struct ShippedHelp : ::testing::Test {
  void SetUp() override { ASSERT_EQ(ReadHelpIndex(SHIPPED_HELP_FILE, index), kHelpReadOk); }
  HelpPage Page(int k) {
    HelpPage page;
    EXPECT_EQ(ReadHelpPage(SHIPPED_HELP_FILE, index, k, page), kHelpReadOk) << k;
    return page;
  }
  static bool IsMenu(const HelpPage& page) { return page.line[1].rfind("/MENU", 0) == 0; }
  // The heading of a page: a menu's title, a text page's first line.
  static std::string Heading(const HelpPage& page) { return IsMenu(page) ? page.line[2] : page.line[1]; }
  HelpIndex index;
};

// Screens set help pages 1 to 51; a page that slid to another number (a page
// inserted in the middle of the text) would open the wrong help on every screen
// after it.
TEST_F(ShippedHelp, EveryScreenPageIsThereAndIsAboutItsScreen) {
  ASSERT_GE(index.pageCount, 51);
  ASSERT_LE(index.pageCount, kHelpMaxPages);
  for (int k = 1; k <= 51; ++k) {
    SCOPED_TRACE(k);
    HelpPage page = Page(k);
    int lines = HelpPageLineCount(page), filled = 0;
    for (int i = 1; i <= lines; ++i) filled += Trim(page.line[i], false).empty() ? 0 : 1;
    EXPECT_GE(filled, IsMenu(page) ? 4 : 5);  // a real page, not a stub
  }
  // Plain literals are Shift-JIS here, as the file is.
  const struct {
    int page;
    const char* word;
  } headings[] = {
      {1, "目 次"},      {2, "メインメニュー"}, {3, "ドライブの選択"}, {7, "データ 入力"},
      {8, "ＩＤ指定"},   {9, "ＩＤ挿入"},       {10, "ＩＤ削除"},      {11, "データ検索"},
      {12, "印刷"},      {13, "保守/管理"},     {14, "バックアップ"},  {15, "戻す"},
      {16, "データの整理"}, {17, "部分出力"},   {18, "取り込み"},      {19, "新規設計"},
      {20, "設計変更"},  {21, "タイトル"},      {22, "ファイル名"},    {23, "項目名"},
      {24, "入力文字種"}, {25, "入力文字の制限"}, {26, "警告音"},      {27, "条件ジャンプ"},
      {28, "行モード"},  {29, "試行入力"},      {30, "対象データファイル"}, {31, "分担入力"},
      {32, "統合"},      {33, "環境設定"},      {34, "データディレクトリ"}, {35, "分離記号"},
      {36, "クッション"}, {37, "一時作業用ファイル"}, {38, "背景"},   {39, "単純集計"},
      {40, "クロス集計"}, {41, "階級化"},       {42, "合計平均"},      {43, "集計範囲"},
      {44, "出力方法"},  {45, "集計項目"},      {46, "オプションジョブ"}, {47, "再構築"},
      {48, "(^Z)"},      {49, "空白/タブ"},     {50, "ＡＮＳ形式"},    {51, "MS-DOS"},
      // The screens added after them open pages at the end.
      {89, "ラベル"},    {90, "環境設定 (2 頁目)"}, {91, "集計結果の表示"},
  };
  for (const auto& h : headings)
    EXPECT_NE(Heading(Page(h.page)).find(h.word), std::string::npos) << "page " << h.page;
}

// Menus must fit the viewer: it shows at most 14 choices at a time, and a menu wider
// than 66 columns would be drawn over the viewer's own frame. Every choice names a
// page of the file, and the index leads to every page.
TEST_F(ShippedHelp, MenusFitTheViewerAndTheIndexReachesEveryPage) {
  std::set<int> reached{1};
  std::queue<int> next;
  next.push(1);
  while (!next.empty()) {
    int k = next.front();
    next.pop();
    SCOPED_TRACE(k);
    HelpPage page = Page(k);
    if (!IsMenu(page)) continue;
    int lines = HelpPageLineCount(page);
    EXPECT_LE(lines - 2, 14);
    for (int i = 2; i <= lines; ++i) {
      EXPECT_LE(page.line[i].size(), 66u) << page.line[i];
      if (i == 2) continue;
      int slash = FindLast("/", page.line[i]);
      ASSERT_GT(slash, 0) << page.line[i];
      int target = IntValue(page.line[i].substr(static_cast<size_t>(slash)), 1);
      ASSERT_TRUE(target >= 1 && target <= index.pageCount) << page.line[i];
      if (reached.insert(target).second) next.push(target);
    }
  }
  for (int k = 1; k <= index.pageCount; ++k) EXPECT_TRUE(reached.count(k)) << "page " << k << " is reached by no menu";
}

}  // namespace

/*
 * Draws the row of function-key labels as coloured segments parted by blanks. A numbered guide is
 * looked up in a fixed table and goes through the same drawing code that a screen's own texts use,
 * so both look alike. The row is counted upwards from the bottom of the screen and wiped before it
 * is drawn.
 */
#include "ui/key_guide.h"

#include <vector>

#include "ui/console.h"
#include "ui/screen.h"

namespace {

struct Guide {
  std::vector<Text> left;   // F1..F5
  int gap;                  // empty segments between the groups
  std::vector<Text> right;  // F6..F10
};

Text Sp(int n) { return Text(static_cast<size_t>(n), ' '); }

// kind must be 2 to 16, which ShowKeyGuide checks first; the table starts at kind 2, so kind 9 is
// kGuides[7]. A new kind needs its row in sequence and a higher limit there.
const Guide& GuideOf(int kind) {
  static const Guide kGuides[] = {
      /* 2 */ {{" 行削除 ", " 行挿入 ", Sp(6), Sp(6), Sp(7)}, 2, {Sp(6), Sp(6), Sp(6), Sp(6), " 決  定 "}},
      /* 3 */ {{"通常入力", "ﾛｰﾏ漢字", "かな漢字", "ﾛｰﾏ>ｶﾅ", Sp(6)}, 2, {Sp(6), Sp(6), Sp(6), Sp(6), " 決  定 "}},
      /* 4 */ {{"  0～9  ", "  A～F  ", "  -*/+=  ", Sp(5), Sp(5)}, 2, {Sp(6), Sp(6), Sp(6), Sp(6), " 決  定 "}},
      /* 5 */ {{" Sound On ", " Sound Off ", Sp(5), Sp(5), Sp(5)}, 1, {Sp(6), Sp(6), Sp(6), Sp(6), " 決  定 "}},
      /* 6 */ {{Sp(7), Sp(7), Sp(7), Sp(7), Sp(7)}, 2, {Sp(6), Sp(6), Sp(6), Sp(6), " 決  定 "}},
      /* 7 */ {{" ﾄﾞﾗｲﾌﾞ ", " ｻﾌﾞﾃﾞｨﾚｸﾄﾘ ", Sp(5), Sp(5), Sp(6)}, 1, {Sp(6), Sp(6), Sp(6), Sp(6), " 決  定 "}},
      /* 8 */ {{" ﾄﾞﾗｲﾌﾞ ", Sp(6), Sp(7), Sp(7), Sp(7)}, 2, {Sp(7), Sp(6), Sp(6), Sp(6), Sp(7)}},
      /* 9 */ {{" 前 ID ", " 次 ID ", " 任意ID ", " 挿 入 ", " 削 除 "}, 2, {" 検 索 ", "再検索", Sp(4), "処理EXE", " 終 了 "}},
      /* 10 */ {{" ○出力 ", " ×非出力 ", Sp(4), " 文字型 ", " 数値型 "}, 1, {" 全 ○ ", " 全 × ", Sp(4), Sp(5), " 決 定 "}},
      /* 11 */ {{" ○集計 ", " ×非集計 ", Sp(5), Sp(5), Sp(5)}, 2, {" 全 ○ ", " 全 × ", Sp(5), Sp(5), " 集計開始 "}},
      /* 12 */ {{Sp(6), Sp(6), Sp(6), Sp(6), " 次 指定 "}, 2, {Sp(6), Sp(6), Sp(6), Sp(6), " 集計開始 "}},
      /* 13 */ {{" ○取込む ", " ×ｷｬﾝｾﾙ ", Sp(5), Sp(5), Sp(6)}, 2, {Sp(6), Sp(6), Sp(6), Sp(6), " 決 定 "}},
      /* 14 */ {{" ○出力 ", " ×ｷｬﾝｾﾙ ", Sp(5), Sp(5), Sp(6)}, 2, {" 全 ○ ", " 全 × ", Sp(6), Sp(6), " 決 定 "}},
      /* 15 */ {{Sp(6), Sp(7), Sp(7), Sp(6), Sp(6)}, 3, {Sp(6), Sp(6), Sp(6), " 既存設計 ", Sp(6)}},
      /* 16 */ {{"ｸﾞﾗﾌ/表", Sp(6), Sp(6), Sp(6), Sp(6)}, 2, {Sp(6), Sp(6), Sp(6), Sp(6), " 終 了 "}},
  };
  return kGuides[kind - 2];
}

}  // namespace

void ClearRows(int row, int count) {
  // With a count of 0 the last row would come out above the first.
  if (count <= 0) return;
  FillChar(1, row, 80, row + count - 1, 32);
  FillAttr(1, row, 80, row + count - 1, colourSlot[0]);
}

void ShowKeyGuide(int kind, int rowOffset) {
  if (kind < 2 || kind > 16) {
    ClearRows(screenRows - rowOffset, 1);
    return;
  }
  const Guide& g = GuideOf(kind);
  ShowKeyGuideTexts(g.left, g.gap, g.right, rowOffset);
}

void ShowKeyGuideTexts(const std::vector<Text>& left, int gap, const std::vector<Text>& right, int rowOffset) {
  int row = screenRows - rowOffset;
  ClearRows(row, 1);
  // The empty first segment still writes its closing blank, so the labels begin in column 2; each
  // empty segment of the gap adds one column in the same way. Kind 2 fills the row: 1 + 40 + 2 +
  // 37 = 80 columns.
  std::vector<Text> segments{""};
  for (const Text& t : left) segments.push_back(t);
  for (int i = 0; i < gap; ++i) segments.push_back("");
  for (const Text& t : right) segments.push_back(t);
  GotoXY(1, row);
  for (const Text& s : segments) {
    SetAttr(colourSlot[0] ^ 0x04);
    ConsoleWrite(s);
    SetAttr(colourSlot[0]);
    ConsoleWrite(" ");
  }
}

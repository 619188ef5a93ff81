/*
 * Prints the design's definition after a y/n question and a prompt to ready the printer. The file
 * name and title come first, then one line per item, then two lists built by the same routine with
 * a different rule reader. A failed print or a waiting ESC ends the lines early, yet control still
 * returns to the caller, which closes the printout and the window.
 */
#include "print/definition_printout.h"

#include "core/definition.h"
#include "core/environment.h"
#include "core/rule_line.h"
#include "entry/item_label.h"
#include "print/print_job.h"
#include "ui/console.h"
#include "ui/printer_output.h"
#include "ui/screen.h"

namespace {

// The items of the design for which field() is not empty, each on a new line
// after the heading, or "なし" beside it. False when the printout was stopped.
bool PrintItemList(const Text& heading, Text (*field)(const Text&)) {
  // The heading gets no line end, so "なし" can stand beside it; each item found starts its own line
  // instead.
  if (!PrintText(heading)) return false;
  bool any = false;
  for (int i = 1; i <= Definition.itemCount; ++i) {
    if (PrintoutStopped()) return false;
    Text value = field(GetChainText(Definition.itemRules[i]));
    if (value.empty()) continue;
    any = true;
    if (!PrintText("\r\n  " + ItemLabel(i) + value)) return false;
  }
  return any || PrintText("なし");
}

void PrintDefinitionLines() {
  if (!PrintLine("ファイル名 = " + Environment.targetPath)) return;
  if (!PrintLine("タイトル   = " + Definition.title)) return;
  for (int i = 1; i <= Definition.itemCount; ++i) {
    if (PrintoutStopped()) return;
    Text rule = GetChainText(Definition.itemRules[i]);
    if (!PrintLine(ItemLabel(i) + InputTypeText(rule) + SoundText(rule))) return;
  }
  if (!PrintLine("")) return;
  if (!PrintItemList("入力制限付き項目  ", AllowedChars)) return;
  // The list leaves its last line open: the first CR LF ends it, the second makes the empty line.
  if (!PrintText("\r\n\r\n")) return;
  PrintItemList("条件分岐設定項目  ", JumpSpec);
}

}  // namespace

Text InputTypeText(const Text& rule) {
  // Each text fills 12 bytes, half-width kana taking one each (3 + 2 + 2 + 4 + 1), so the sound
  // column lines up.
  switch (RuleInputType(rule)) {
    case 'K': return "かな →漢字 ";
    case 'R': return "ﾛｰﾏ字→漢字 ";
    case 'h': return "ﾛｰﾏ字→ｶﾀｶﾅ ";
    default: return Text(12, ' ');
  }
}

Text SoundText(const Text& rule) { return RuleSoundOn(rule) ? Text("Sound On ") : Text(9, ' '); }

void PrintDefinition() {
  OpenPrintWindow(14);
  const Text& path = Environment.targetPath;
  PutText(8, 11, path + " 定義(項目名等)印刷。Ok ? (y/n)");
  // The question starts at column 8 and adds 31 bytes to the path; 40 leaves one blank before the
  // answer.
  const int answerX = static_cast<int>(path.size()) + 40;
  GotoXY(answerX, 11);
  bool esc = false;
  uint8_t ch = ReadPrintKey(esc);
  // Any other key cancels, ESC included, so esc matters only at the second prompt.
  if (ch != 'Y' && ch != 'y') {
    ClosePrintWindow();
    return;
  }
  PutText(answerX, 11, "Y");
  GotoXY(answerX + 1, 11);
  PutText(8, 13, "プリンターを準備して適当なキーを押してください");
  ReadPrintKey(esc);
  if (esc) {
    ClosePrintWindow();
    return;
  }
  if (PrinterCheck()) {
    PutText(8, 13, "印刷中です。中止:[ESC]を押して少し待ってください");
    PrintDefinitionLines();
    EndPrintout();
  } else {
    PrinterClose();
  }
  ClosePrintWindow();
}

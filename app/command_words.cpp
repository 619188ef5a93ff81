/*
 * Handles a command line whose first word asks for a job that needs no screens. RunCommandWord
 * compares that word with the two long options and then with the table behind BatchCommands, runs
 * what matches and hands back an exit status; a false return leaves the command line to the
 * caller. The same table feeds both the dispatch and the command part of the help text, so the two
 * list the same commands. Help comes in Japanese or English as the locale variables decide, while
 * the --version line is the same for both.
 */
#include "app/command_words.h"

#include "app/batch_commands.h"
#include "app/batch_compare.h"
#include "platform/host_process.h"

#include <cstdio>
#include <cstdlib>

#ifndef TAVRO_VERSION
// Applies only when the build has not defined the macro. A definition from the build has to be a
// quoted string literal, because --version joins it to the literals beside it at compile time.
#define TAVRO_VERSION "3.40"
#endif

// Each batch command is one entry here; --help lists them in this order.
const std::vector<BatchCommand>& BatchCommands() {
  // Built on the first call and kept until the program ends, so the returned reference stays good
  // for callers. The English usage comes before the Japanese one in each entry; both have the same
  // type, so the compiler would accept them swapped.
  static const std::vector<BatchCommand> commands = {
      {"export",
       u8"  tavro export FORMAT NAME.DSN OUTFILE [--items LIST] [--range FIRST-LAST]\n"
       u8"             chosen items of a range of records to a file: FORMAT csv (Shift-JIS, as\n"
       u8"             maintenance 4), csv-utf8 (with a BOM and a header row), text (as\n"
       u8"             maintenance 6; --placeholder TEXT for empty values), xlsx, sav (SPSS),\n"
       u8"             dta (Stata); the value labels of NAME.LBL go with xlsx, sav and dta\n",
       u8"  tavro export 形式 NAME.DSN 出力ファイル [--items 項目] [--range 開始-終了]\n"
       u8"             範囲のレコードの項目をファイルに出力: 形式は csv (Shift-JIS、保守 4 と同じ)、\n"
       u8"             csv-utf8 (BOM と項目名の見出し行つき)、text (保守 6 と同じ。--placeholder で\n"
       u8"             空の値の仮データ)、xlsx、sav (SPSS)、dta (Stata)。xlsx, sav, dta には\n"
       u8"             NAME.LBL の値ラベルも入ります\n",
       RunExportCommand},
      {"tabulate",
       u8"  tavro tabulate NAME.DSN --method N --items LIST [--range FIRST-LAST]\n"
       u8"             [--class WIDTH/BASE] [--empty count|skip] [--out FILE] [--print]\n"
       u8"             simple tabulation (main menu S): method 1 characters, 2 ranks, 3 raw\n"
       u8"             values, 4 classes (--class), 5 sum and mean (--empty: an empty value is\n"
       u8"             0, or left out); the result in RESULT.TXT's layout, RESULT.CSV's when\n"
       u8"             FILE ends in .csv (RESULT.TXT by default); --print prints it too\n",
       u8"  tavro tabulate NAME.DSN --method 番号 --items 項目 [--range 開始-終了]\n"
       u8"             [--class 刻み/基点] [--empty count|skip] [--out ファイル] [--print]\n"
       u8"             単純集計 (メインメニュー S): 方法 1 １字分解 2 １字順位 3 無加工 4 階級化\n"
       u8"             (--class) 5 合計平均 (--empty: 空を 0 とするか無効とするか)。結果は\n"
       u8"             RESULT.TXT の形、.csv で終わるファイルなら RESULT.CSV の形 (既定は\n"
       u8"             RESULT.TXT)。--print でプリンターにも\n",
       RunTabulateCommand},
      {"crosstab",
       u8"  tavro crosstab NAME.DSN --script FILE [--range FIRST-LAST] [--out FILE] [--print]\n"
       u8"             cross tabulation (main menu C) of the sets in the script: for each item\n"
       u8"             its number, its method and, for 4 and 5, the class text or the empty\n"
       u8"             handling (1 or 2), a line each; /NEXT after each set, /END at the end\n",
       u8"  tavro crosstab NAME.DSN --script ファイル [--range 開始-終了] [--out ファイル] [--print]\n"
       u8"             スクリプトのセットのクロス集計 (メインメニュー C): 項目ごとに番号、集計方法、\n"
       u8"             方法 4 と 5 では刻みか空の扱い (1 か 2) を 1 行ずつ。セットの後に /NEXT、\n"
       u8"             最後に /END\n",
       RunCrosstabCommand},
      {"compare", kCompareUsage, kCompareUsageJapanese, RunCompareCommand},
  };
  return commands;
}

// The first of the three variables that is set and not empty decides alone. With LC_ALL=C the
// answer is false even when LANG is ja_JP.UTF-8; an empty LC_ALL is passed over and the next name
// is tried.
bool JapaneseMessages() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    std::string v;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test: "ja_JP.UTF-8" passes and "en_US.UTF-8" does not.
    if (HostVariable(name, v) && !v.empty()) return v.rfind("ja", 0) == 0;
  }
  return false;
}

namespace {

// Since C++20 a u8 literal has type char8_t, from which a std::string cannot be built directly.
// The bytes are copied unchanged up to the terminating zero, so s must not be null; each table
// entry therefore needs both usages.
std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// The screen program's options, then the batch commands.
std::string UsageText(bool japanese) {
  std::string text;
  if (japanese) {
    text = Utf8(u8"使い方: tavro [/Bn]\n"
                u8"        tavro /?\n"
                u8"        tavro --help | --version\n"
                u8"        tavro export | tabulate | crosstab | compare ...\n"
                u8"\n"
                u8"tavro は端末で動く全画面のアンケート設計・入力・集計プログラムです。アンケートの\n"
                u8"ファイル (NAME.DSN, NAME.ANS, NAME.PTR) のあるフォルダで起動してください。そのフォルダが\n"
                u8"プログラムの中ではドライブ D: です。\n"
                u8"\n"
                u8"オプション:\n"
                u8"  /Bn        終了時の画面  0:クリア (既定)  1:グラフィックを残す  2:背景色を残す\n"
                u8"             (\"/\" の代わりに \"-\"、小文字でも可: -b2)\n"
                u8"  /?         2 行の説明を表示して終わる\n"
                u8"  --help     この説明を表示して終わる\n"
                u8"  --version  版を表示して終わる\n");
  } else {
    text = Utf8(u8"Usage: tavro [/Bn]\n"
                u8"       tavro /?\n"
                u8"       tavro --help | --version\n"
                u8"       tavro export | tabulate | crosstab | compare ...\n"
                u8"\n"
                u8"tavro is a full-screen questionnaire designer, data entry program and tabulator\n"
                u8"for the terminal. Start it in the folder that holds the survey's files (NAME.DSN,\n"
                u8"NAME.ANS, NAME.PTR): inside the program that folder is drive D:.\n"
                u8"\n"
                u8"Options:\n"
                u8"  /Bn        what the screen keeps at the end: 0 clear (the default),\n"
                u8"             1 keep the graphics, 2 paint the background again\n"
                u8"             (\"-\" may stand for \"/\", in either letter case: -b2)\n"
                u8"  /?         print two help lines and end\n"
                u8"  --help     print this text and end\n"
                u8"  --version  print the version and end\n");
  }
  if (!BatchCommands().empty()) {
    text += japanese ? Utf8(u8"\nバッチコマンド (画面を使わずに実行します):\n")
                     : Utf8(u8"\nBatch commands (run without the screens):\n");
    // Nothing is put between the entries, so a usage without its final newline would run into the
    // first line of the next one.
    for (const BatchCommand& c : BatchCommands()) text += Utf8(japanese ? c.usageJapanese : c.usage);
  }
  text += japanese ? Utf8(u8"\nファイル、設定、環境変数の説明は man tavro にあります。\n")
                   : Utf8(u8"\nFiles, settings and environment variables: man tavro.\n");
  return text;
}

}  // namespace

// status is written only on the paths that return true. Only the first argument is examined here:
// "export --help" does not print the general help but calls RunExportCommand with "--help" as its
// single argument.
bool RunCommandWord(const std::vector<std::string>& arguments, int& status) {
  if (arguments.empty()) return false;
  const std::string& word = arguments[0];
  if (word == "--help") {
    WriteStandardOutput(UsageText(JapaneseMessages()));
    status = 0;
    return true;
  }
  if (word == "--version") {
    WriteStandardOutput("tavro " TAVRO_VERSION "\n");
    status = 0;
    return true;
  }
  for (const BatchCommand& c : BatchCommands()) {
    // Compares the characters, not the pointers, and the match is exact: "Export" or "exp" finds
    // no entry and ends in the false return.
    if (word == c.word) {
      // The command word itself is dropped: "export csv A.DSN out.csv" passes three words on. With
      // the word alone the range is empty, and the command gets an empty vector.
      status = c.run(std::vector<std::string>(arguments.begin() + 1, arguments.end()));
      return true;
    }
  }
  return false;
}

#include "app/command_words.h"

#include "platform/host_process.h"

#include "app/batch_compare.h"

#ifndef TAVRO_VERSION
#define TAVRO_VERSION "3.40"
#endif

// Each batch command is one entry here; --help lists the section only when
// there are any.
const std::vector<BatchCommand>& BatchCommands() {
  static const std::vector<BatchCommand> commands = {
      {"compare", kCompareUsage, kCompareUsageJapanese, RunCompareCommand},
  };
  return commands;
}

bool JapaneseMessages() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    std::string v;
    if (HostVariable(name, v) && !v.empty()) return v.rfind("ja", 0) == 0;
  }
  return false;
}

namespace {

std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// The screen program's options, then the batch commands.
std::string UsageText(bool japanese) {
  std::string text;
  if (japanese) {
    text = Utf8(u8"使い方: tavro [/Bn]\n"
                u8"        tavro /?\n"
                u8"        tavro --help | --version\n"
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
    for (const BatchCommand& c : BatchCommands()) text += Utf8(japanese ? c.usageJapanese : c.usage);
  }
  text += japanese ? Utf8(u8"\nファイル、設定、環境変数の説明は man tavro にあります。\n")
                   : Utf8(u8"\nFiles, settings and environment variables: man tavro.\n");
  return text;
}

}  // namespace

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
    if (word == c.word) {
      status = c.run(std::vector<std::string>(arguments.begin() + 1, arguments.end()));
      return true;
    }
  }
  return false;
}

// tavro tabulate NAME.DSN --method N --items LIST [--range FIRST-LAST]
//                         [--class WIDTH/BASE] [--empty count|skip] [--out FILE] [--print]
// tavro crosstab NAME.DSN --script FILE [--range FIRST-LAST] [--out FILE] [--print]
// Simple and cross tabulation without the screens: the same jobs as main-menu
// entries S and C, writing RESULT.TXT or RESULT.CSV (by the extension of the
// output), or sending the result to the printer as well (--print).
#include "app/batch_commands.h"

#include "app/batch_support.h"
#include "core/definition.h"
#include "core/environment.h"
#include "core/error_report.h"
#include "core/file_ops.h"
#include "core/record_store.h"
#include "core/text_file.h"
#include "platform/dos_files.h"
#include "platform/dos_paths.h"
#include "platform/sjis.h"
#include "tabulate/cross_engine.h"
#include "tabulate/cross_script.h"
#include "tabulate/number_rule.h"
#include "tabulate/record_scan.h"
#include "tabulate/result_labels.h"
#include "tabulate/simple_tabulation.h"
#include "tabulate/tabulation_setup.h"
#include "ui/printer_output.h"

namespace {

BatchProgress* gProgress = nullptr;

void ShowScan(int item, int32_t id) {
  gProgress->Show(Say(u8"tabulating ", u8"集計中 ") + (item > 0 ? std::to_string(item) + "-" : std::string()) +
                  std::to_string(id) + " / " + std::to_string(endId));
}

void ShowCrossScan(int set, int32_t id) {
  gProgress->Show(Say(u8"tabulating set ", u8"集計中 セット ") + std::to_string(set) + ": " + std::to_string(id) +
                  " / " + std::to_string(endId));
}

// The output of a run: the result file (by its extension RESULT.CSV's layout or
// RESULT.TXT's) written under a working name and put in place when the run
// ended without a message, and the printer with --print. The work file of the
// run lies beside the result.
struct BatchResults {
  std::string word;  // the output as typed
  Text out;          // "" with the printer alone
  Text working;
};

bool SetUpResults(const BatchWords& words, BatchResults& r) {
  const bool print = words.Has("print");
  if (words.Has("out") || !print) {
    r.word = words.Has("out") ? words.Get("out") : "RESULT.TXT";
    r.out = BatchPath(r.word);
    if (r.out.empty() || DirExists(r.out) || !DirExists(DirectoryPart(r.out))) {
      BatchFail(Say(u8"no folder for ", u8"出力先のフォルダがありません: ") + words.Get("out"));
      return false;
    }
    if (NamesTargetFile(r.out)) {
      BatchFail(Say(u8"the result would overwrite the survey's own file ", u8"調査のファイルそのものには出力できません: ") +
                ShownPath(r.out));
      return false;
    }
    const Text name = r.out.substr(DirectoryPart(r.out).size());
    const size_t dot = name.rfind('.');
    const bool csv = dot != Text::npos && ChangeCase(name.substr(dot), 0) == ".CSV";
    outputTarget = static_cast<int16_t>(csv ? (print ? 4 : 2) : (print ? 5 : 3));
    r.working = SiblingPath(r.out, ".$$B");
    resultPath = r.working;
  } else {
    outputTarget = 1;
  }
  Environment.tempPath = SiblingPath(r.out.empty() ? Environment.targetPath : r.out, ".$$T");
  return true;
}

// The range of --range, held to the records as the screens hold it.
bool SetRange(const BatchWords& words) {
  if (recordCount < 1) {
    BatchFail(Say(u8"the survey has no records", u8"データがありません"));
    return false;
  }
  startId = 1;
  endId = recordCount;
  std::string error;
  if (words.Has("range") && !ReadRange(words.Get("range"), startId, endId, error)) {
    BatchFail(error);
    return false;
  }
  ClampRange(startId, endId, recordCount);
  return true;
}

// After the run: the result takes its place, or nothing stays of it.
int FinishResults(const BatchResults& r) {
  DosDeleteFile(Environment.tempPath);
  if (OutputToPrinter()) PrinterClose();
  if (r.out.empty()) return BatchMessages() == 0 ? kBatchOk : kBatchError;
  if (BatchMessages() > 0) {
    DosDeleteFile(r.working);
    return kBatchError;
  }
  if (int err = DosReplaceFile(r.working, r.out)) {
    DosDeleteFile(r.working);
    return BatchFail(Say(u8"cannot write ", u8"書き込めません: ") + ShownPath(r.out) + " (DOS " + std::to_string(err) + ")");
  }
  KeepTypedName(r.word, r.out);
  return kBatchOk;
}

bool ReadySetsOut() {
  if (!CheckWorkDrive()) return false;
  return !OutputToPrinter() || PrinterCheck();
}

}  // namespace

int RunTabulateCommand(const std::vector<std::string>& args) {
  BatchWords words;
  std::string error;
  if (!ReadBatchWords(args,
                      {{"method", true}, {"items", true}, {"range", true}, {"class", true}, {"empty", true},
                       {"out", true}, {"print", false}},
                      words, error))
    return BatchFail(error);
  if (words.positional.size() != 1 || !words.Has("method") || !words.Has("items"))
    return BatchFail(Say(u8"usage: tavro tabulate NAME.DSN --method N --items LIST [--range FIRST-LAST] "
                         u8"[--class WIDTH/BASE] [--empty count|skip] [--out FILE] [--print]",
                         u8"使い方: tavro tabulate NAME.DSN --method 番号 --items 項目 [--range 開始-終了] "
                         u8"[--class 刻み/基点] [--empty count|skip] [--out ファイル] [--print]"));
  MethodSettings settings;
  const std::string method = words.Get("method");
  if (method.size() != 1 || method[0] < '1' || method[0] > '5')
    return BatchFail(Say(u8"the method is 1 to 5 (1 characters, 2 ranks, 3 raw values, 4 classes, 5 sum and mean), not ",
                         u8"集計方法は 1～5 です (1 １字分解 2 １字順位 3 無加工 4 階級化 5 合計平均)。誤り: ") + method);
  settings.method = static_cast<int16_t>(method[0] - '0');
  if (settings.method == MethodClass) {
    if (!words.Has("class") || !ReadClassText(sjis::FromUtf8(words.Get("class")), settings.classWidth, settings.classBase))
      return BatchFail(Say(u8"method 4 needs --class WIDTH/BASE with a width other than 0",
                           u8"集計方法 4 には --class 刻み/基点 が要ります (刻みは 0 以外)"));
  } else if (words.Has("class")) {
    return BatchFail(Say(u8"--class belongs to method 4", u8"--class は集計方法 4 のものです"));
  }
  if (words.Has("empty")) {
    if (settings.method != MethodMean)
      return BatchFail(Say(u8"--empty belongs to method 5", u8"--empty は集計方法 5 のものです"));
    const std::string e = words.Get("empty");
    if (e != "count" && e != "skip")
      return BatchFail(Say(u8"--empty is count (an empty value is 0) or skip (it is left out)",
                           u8"--empty は count (空は 0) か skip (空は無効) です"));
    settings.nullHandling = e == "count" ? 2 : 1;
  }

  StartBatch();
  if (!LoadBatchDesign(words.positional[0])) return kBatchError;
  std::vector<int> items;
  if (!ReadItemList(words.Get("items"), Definition.itemCount, items, error)) return BatchFail(error);
  ItemSelection selection;
  for (int i : items) selection.flag[i] = 1;
  if (!SetRange(words)) return kBatchError;
  BatchResults results;
  if (!SetUpResults(words, results)) return kBatchError;
  if (!ReadySetsOut()) return FinishResults(results);
  BatchProgress progress;
  gProgress = &progress;
  SetScanObserver(ShowScan);
  LoadResultLabels();   // LABELS=1 shows them, as on the screens
  RunTabulationMethod(selection, settings);
  SetScanObserver(nullptr);
  progress.End();
  return FinishResults(results);
}

int RunCrosstabCommand(const std::vector<std::string>& args) {
  BatchWords words;
  std::string error;
  if (!ReadBatchWords(args, {{"script", true}, {"range", true}, {"out", true}, {"print", false}}, words, error))
    return BatchFail(error);
  if (words.positional.size() != 1 || !words.Has("script"))
    return BatchFail(Say(u8"usage: tavro crosstab NAME.DSN --script FILE [--range FIRST-LAST] [--out FILE] [--print]",
                         u8"使い方: tavro crosstab NAME.DSN --script ファイル [--range 開始-終了] [--out ファイル] [--print]"));
  StartBatch();
  std::string script;
  const Text scriptPath = BatchPath(words.Get("script"));
  if (scriptPath.empty() || ReadWholeFile(scriptPath, script) != 0)
    return BatchFail(Say(u8"cannot read the script ", u8"スクリプトを読めません: ") + words.Get("script"));
  // A script written by hand may end its lines with LF alone.
  std::string lines;
  for (size_t i = 0; i < script.size(); ++i) {
    if (script[i] == '\n' && (i == 0 || script[i - 1] != '\r')) lines += '\r';
    lines += script[i];
  }
  if (!LoadBatchDesign(words.positional[0])) return kBatchError;
  std::vector<CrossSet> sets;
  if (!ParseCrossScript(lines, Definition.itemCount, sets))
    return BatchFail(Say(u8"the script is no cross tabulation script for this design (item, method, its parameter "
                         u8"line for methods 4 and 5, /NEXT after each set, /END at the end)",
                         u8"この設計のクロス集計のスクリプトになっていません (項目番号、集計方法、方法 4 と 5 の指定の行、"
                         u8"セットの後に /NEXT、最後に /END)"));
  if (!SetRange(words)) return kBatchError;
  BatchResults results;
  if (!SetUpResults(words, results)) return kBatchError;
  if (!ReadySetsOut()) return FinishResults(results);
  // The engine reads the script from the work file, as the set dialogue leaves it.
  ScriptStamp stamp;
  if (WriteFileSafely(Environment.tempPath, lines) != 0 || !TakeScriptStamp(Environment.tempPath, stamp)) {
    DosDeleteFile(Environment.tempPath);
    BatchFail(Say(u8"cannot write the work file ", u8"作業用ファイルを書けません: ") + ShownPath(Environment.tempPath));
    return FinishResults(results);
  }
  BatchProgress progress;
  gProgress = &progress;
  SetCrossScanObserver(ShowCrossScan);
  CrossEngine(stamp);
  SetCrossScanObserver(nullptr);
  progress.End();
  return FinishResults(results);
}

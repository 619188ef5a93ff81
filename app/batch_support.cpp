/*
 * Lets the batch commands run the program without a screen and holds the checks they share.
 * StartBatch sets up the drives, so it comes before a path is converted; LoadBatchDesign then
 * fills the global Environment and the record count on which NamesTargetFile and the commands
 * rely. BatchFail and the message sink both raise gMessages, from which a command tells at its end
 * whether something went wrong. The readers of words, items and ranges print nothing: they return
 * false with an error text for the caller.
 */
#include "app/batch_support.h"

#include <climits>
#include <cstdio>

#include "app/command_words.h"
#include "core/definition.h"
#include "core/design_file.h"
#include "core/environment.h"
#include "core/file_ops.h"
#include "core/record_store.h"
#include "core/set_sharing.h"
#include "core/value_labels.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/dos_drives.h"
#include "platform/dos_paths.h"
#include "platform/heap_arena.h"
#include "platform/host_process.h"
#include "platform/host_spelling.h"
#include "platform/keyboard.h"
#include "platform/sjis.h"
#include "ui/menus.h"
#include "ui/panels.h"
#include "ui/screen_life.h"
#include "ui/settings.h"
#include "ui/window_stack.h"

namespace {

int gMessages = 0;

// Installed as the message sink by StartBatch. The lines of one box are trimmed and joined into a
// single line, and count as one message.
void ToStandardError(const std::vector<Text>& lines) {
  ++gMessages;
  std::string text = "tavro:";
  for (const Text& line : lines) text += " " + sjis::ToUtf8(Trim(line, false));
  std::fprintf(stderr, "%s\n", text.c_str());
}

// A job that waits for a key has nobody to answer it: it ends as an error.
void NoKeys() {
  std::fprintf(stderr, "tavro: %s\n",
               Say(u8"the job waited for a key, which a batch command cannot give",
                   u8"キーを待つ画面になりました。バッチコマンドでは答えられません").c_str());
  // _Exit runs no destructors or exit handlers and need not flush streams, so the message is
  // pushed out first.
  std::fflush(stderr);
  std::_Exit(kBatchError);
}

// The wall clock: the program's own clock only counts while there is no screen.
int64_t WallMs() { return RealMs(); }

}  // namespace

// A missing option and one with an empty value both give ""; Has tells them apart.
std::string BatchWords::Get(const std::string& name) const {
  auto it = options.find(name);
  return it == options.end() ? std::string() : it->second;
}

bool ReadBatchWords(const std::vector<std::string>& args, const std::map<std::string, bool>& known,
                    BatchWords& words, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Words such as "-x" or a bare "--" are positional, not unknown options.
    if (a.size() < 3 || a.compare(0, 2, "--") != 0) {
      words.positional.push_back(a);
      continue;
    }
    std::string name = a.substr(2), value;
    // Split at the first "=", so the value may contain more of them: "--out=a=b.csv" gives the
    // name out and the value a=b.csv.
    const size_t eq = name.find('=');
    const bool inline_ = eq != std::string::npos;
    if (inline_) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    auto it = known.find(name);
    if (it == known.end()) {
      error = Say(u8"unknown option ", u8"知らないオプション ") + a;
      return false;
    }
    if (it->second && !inline_) {
      if (i + 1 >= args.size()) {
        error = Say(u8"the option --", u8"オプション --") + name + Say(u8" needs a value", u8" には値が要ります");
        return false;
      }
      // The next word is the value even if it begins with "--".
      value = args[++i];
    }
    // A repeated option is refused, so neither value silently wins.
    if (words.options.count(name)) {
      error = Say(u8"the option --", u8"オプション --") + name + Say(u8" is given twice", u8" が二度あります");
      return false;
    }
    words.options[name] = value;
  }
  return true;
}

void StartBatch() {
  char cwd[4096];
  InitDrives(getcwd(cwd, sizeof cwd) ? cwd : "/");
  HeapInit(0);
  // Nothing of the screen is shown: the planes live in memory, the clock only
  // counts, and there are no keys to read.
  std::string error;
  UseKeyScript("", &error);
  // With no keys to read, a job that asks for one ends up in NoKeys and stops the process instead
  // of waiting for ever.
  SetScriptExhaustedHandler(NoKeys);
  SetCurrentDisplay(MakeNullDisplay());
  UseVirtualClock(true);
  ScreenStartup("TAVRO");
  ReadInstallSettings();
  ResetSaveStack();
  ClearPanels();
  SetMessageSink(ToStandardError);
}

std::string Say(const char8_t* english, const char8_t* japanese) {
  return reinterpret_cast<const char*>(JapaneseMessages() ? japanese : english);
}

// Counts the message as well as printing it, so BatchMessages is no longer 0 even if the caller
// ignores the returned status.
int BatchFail(const std::string& message) {
  ++gMessages;
  std::fprintf(stderr, "tavro: %s\n", message.c_str());
  return kBatchError;
}

int BatchMessages() { return gMessages; }

namespace {

// "X:..." names a drive; anything else is a host path, absolute or relative to
// the working folder (the folder of drive D:).
bool IsDosWord(const std::string& word) { return word.size() >= 2 && word[1] == ':'; }

}  // namespace

Text BatchPath(const std::string& word) {
  // Only a leading "/" marks a host path here. A relative word and a path with a drive letter both
  // go through FullPath.
  if (!word.empty() && word[0] == '/') return HostToDos(word);
  return FullPath(sjis::FromUtf8(word));
}

void KeepTypedName(const std::string& word, const Text& dosPath) {
  if (IsDosWord(word)) return;
  const size_t slash = word.find_last_of('/');
  // Only the last part is kept: "/tmp/out.csv" passes on "out.csv". A word with a drive letter has
  // returned above, as its DOS name is the one wanted.
  KeepHostSpelling(dosPath, slash == std::string::npos ? word : word.substr(slash + 1));
}

std::string ShownPath(const Text& dosPath) {
  std::string host;
  if (DosToHost(dosPath, host)) return host;
  return sjis::ToUtf8(dosPath);
}

bool LoadBatchDesign(const std::string& word) {
  const Text path = BatchPath(word);
  if (path.empty() || !FileExists(path)) {
    BatchFail(Say(u8"no design file ", u8"設計ファイルがありません: ") + word);
    return false;
  }
  // LoadDesign takes no argument, so the target must stand in Environment before the call.
  Environment.targetPath = CutText(path, 80);
  Environment.dataDirectory = DirectoryPart(Environment.targetPath);
  LoadDesign();
  // LoadDesign has said why when it emptied the target.
  if (Environment.targetPath.empty()) {
    // Adds a general message only when none has been written yet, so the user does not get two for
    // one failure.
    if (BatchMessages() == 0) BatchFail(Say(u8"cannot read the design ", u8"設計ファイルを読めません: ") + word);
    return false;
  }
  // As the screens' reading jobs: another process's whole-set job (a clean-up, a
  // design change) does not run under the command, nor the command under it. The
  // locks go with the process.
  static SetHold hold;
  // The hold is static so that it lasts beyond this function, for as long as the command works on
  // the set.
  if (!BeginSetUse(Environment.targetPath, kSetReading, hold)) return false;
  // Counted only once the set is held, so that another process's whole-set job cannot change the
  // number afterwards.
  CountRecords();
  return true;
}

// Marks the chosen items in a table of flags and reads them back in order, which sorts them and
// drops duplicates: "5-7,3,6" gives 3, 5, 6, 7.
bool ReadItemList(const std::string& text, int itemCount, std::vector<int>& items, std::string& error) {
  std::vector<bool> chosen(static_cast<size_t>(itemCount) + 1, false);
  auto number = [](const std::string& s, int& n) {
    // Six digits at most keep the value within 999999, so stoi cannot overflow and throw.
    if (s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    n = std::stoi(s);
    return true;
  };
  if (text == "all") {
    for (int i = 1; i <= itemCount; ++i) chosen[static_cast<size_t>(i)] = true;
  } else {
    size_t start = 0;
    // The "<=" lets an empty text or a trailing comma produce one more, empty piece, which number
    // then refuses: "1,3," is an error.
    while (start <= text.size()) {
      size_t comma = text.find(',', start);
      if (comma == std::string::npos) comma = text.size();
      const std::string piece = text.substr(start, comma - start);
      const size_t dash = piece.find('-');
      int a, b;
      // A single number is treated as a range of one, so "5" becomes 5 to 5.
      bool ok = dash == std::string::npos ? number(piece, a) && (b = a, true)
                                          : number(piece.substr(0, dash), a) && number(piece.substr(dash + 1), b);
      // ok is tested first, because a and b may be unset when a number could not be read.
      if (!ok || a < 1 || b > itemCount || a > b) {
        error = Say(u8"items are numbers 1 to ", u8"項目は 1 から ") + std::to_string(itemCount) +
                Say(u8" (as 1,3,5-8 or all), not ", u8" の番号です (1,3,5-8 や all)。誤り: ") + piece;
        return false;
      }
      for (int i = a; i <= b; ++i) chosen[static_cast<size_t>(i)] = true;
      start = comma + 1;
    }
  }
  items.clear();
  for (int i = 1; i <= itemCount; ++i)
    if (chosen[static_cast<size_t>(i)]) items.push_back(i);
  // Reached only by "all" on a design without items, since an accepted piece marks at least one.
  if (items.empty()) {
    error = Say(u8"the design has no items", u8"設計に項目がありません");
    return false;
  }
  return true;
}

// "12" sets both ends to 12; "1-2-3" fails because "2-3" is no number. Order and limits are left
// to the caller: the export refuses a bad range, the tabulations pass theirs to ClampRange.
bool ReadRange(const std::string& text, int32_t& first, int32_t& last, std::string& error) {
  const size_t dash = text.find('-');
  const std::string a = text.substr(0, dash), b = dash == std::string::npos ? a : text.substr(dash + 1);
  auto number = [](const std::string& s, int32_t& n) {
    if (s.empty() || s.size() > 10 || s.find_first_not_of("0123456789") != std::string::npos) return false;
    const long long v = std::stoll(s);
    // Ten digits fit a long long but not always an int32_t: 3000000000 passes the length test and
    // is refused here.
    if (v > INT32_MAX) return false;
    n = static_cast<int32_t>(v);
    return true;
  };
  if (!number(a, first) || !number(b, last)) {
    error = Say(u8"a range is FIRST-LAST in RecordIds, not ", u8"範囲は 開始ID-終了ID です。誤り: ") + text;
    return false;
  }
  return true;
}

// Compares host paths, so different DOS spellings that lead to one host path count as the same
// file. The target must be loaded first; a path without a host form matches nothing.
bool NamesTargetFile(const Text& path) {
  std::string host;
  if (!DosToHost(path, host)) return false;
  for (const Text& own : {Environment.targetPath, FileSet.answerPath, FileSet.pointerPath,
                          LabelsPathOf(Environment.targetPath)}) {
    std::string ownHost;
    if (DosToHost(own, ownHost) && ownHost == host) return true;
  }
  return false;
}

BatchProgress::BatchProgress() : terminal_(StandardErrorIsTerminal()) {}

void BatchProgress::Show(const std::string& text) {
  if (!terminal_) return;
  const int64_t now = WallMs();
  // At most five updates a second; texts that come sooner are dropped. last_ starts at -1000, so
  // even a clock beginning at 0 lets the first one through.
  if (now - last_ < 200) return;
  last_ = now;
  // "\r" goes back to the start of the line and the escape sequence clears the rest, so a shorter
  // text leaves nothing of a longer one.
  std::fprintf(stderr, "\r%s\x1b[K", text.c_str());
  std::fflush(stderr);
  shown_ = true;
}

void BatchProgress::End() {
  // Makes a second call harmless: the commands call End themselves and the destructor calls it
  // again.
  if (!shown_) return;
  std::fprintf(stderr, "\r\x1b[K");
  std::fflush(stderr);
  shown_ = false;
}

/*
 * Runs a double-entry comparison from the command line, from the argument words to the exit
 * status. RunCompareCommand splits the words, sets up the drives and hands over to Compare, which
 * turns both names into DOS paths, reads the designs, refuses sets of different structure and only
 * then compares the records. The listing gathers in HeldListing and the CSV goes through OutFile,
 * so standard output gets nothing before the steps ahead of it have succeeded. The drives must be
 * set up before a path is converted.
 */
#include "app/batch_compare.h"


#include <cstdio>
#include <algorithm>
#include <cstdlib>

#include "app/command_words.h"
#include "core/design_format.h"
#include "core/file_ops.h"
#include "entry/item_label.h"
#include "maintain/split_dialogue.h"
#include "maintain/split_files.h"
#include "maintain/verify_compare.h"
#include "maintain/verify_listing.h"
#include "maintain/verify_mark.h"
#include "platform/dos_drives.h"
#include "platform/dos_files.h"
#include "platform/dos_paths.h"
#include "platform/file_locks.h"
#include "platform/sjis.h"

const char8_t kCompareUsage[] =
    u8"  compare A.DSN B.DSN [--key ITEM] [--out FILE]\n"
    u8"             compare two keyings of one design (double-entry verification),\n"
    u8"             records paired by RecordId or by the value of ITEM (its number or\n"
    u8"             name); the listing (Shift-JIS) on standard output, the CSV to FILE;\n"
    u8"             exit status 0 equal, 1 different, 2 error\n";
const char8_t kCompareUsageJapanese[] =
    u8"  compare A.DSN B.DSN [--key 項目] [--out ファイル]\n"
    u8"             同じ設計の二重入力を照合します。データは ID 番号順か、項目 (番号か\n"
    u8"             項目名) の値で対応づけます。結果の一覧 (Shift-JIS) は標準出力に、\n"
    u8"             CSV はファイルに書きます。終了コード 0 同じ、1 違いあり、2 エラー\n";

namespace {

constexpr int kEqual = 0, kDiffer = 1, kError = 2;

// Shift-JIS texts of ours (paths, design names) in a message of the terminal.
std::string Shown(const Text& sjisText) { return sjis::ToUtf8(sjisText); }

// Prints one of the two messages and returns kError, so that a caller can leave with "return
// Fail(...)". Both texts are built before the choice is made.
int Fail(const std::string& english, const std::string& japanese) {
  std::fprintf(stderr, "tavro compare: %s\n", (JapaneseMessages() ? japanese : english).c_str());
  return kError;
}

std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// A path of the command line as a DOS path: one with a drive letter is one
// already; anything else is a host path, from the working folder when relative.
std::string HostOf(const std::string& word) {
  if (!word.empty() && word[0] == '/') return word;
  char cwd[4096];
  // Without a working folder the result is empty. DosPathOf passes that on as an empty Text, which
  // Compare reports as a path no drive holds.
  if (!getcwd(cwd, sizeof cwd)) return {};
  return std::string(cwd) + "/" + word;
}

Text DosPathOf(const std::string& word) {
  // The cast is needed because isalpha is undefined for negative values, and the bytes of a UTF-8
  // name can be negative in a plain char.
  if (word.size() >= 2 && word[1] == ':' && std::isalpha(static_cast<unsigned char>(word[0])))
    return FullPath(sjis::FromUtf8(word));
  const std::string host = HostOf(word);
  return host.empty() ? Text() : HostToDos(host);
}

// The CSV's file. A DOS path is written as any file of tavro; a host path gets
// the very name given (a new file made through DOS names would be upper-cased):
// the CSV is written whole under a working name in its folder and renamed to it.
struct OutFile {
  Text written;   // the DOS path WriteVerifyFiles writes (empty: no CSV)
  Text named;     // the DOS path of the file as named, for the comparison with the sets
  std::string host;   // a host path: the name to rename the written file to

  // Does nothing for a DOS path, which was written under its final name, or when no CSV was asked
  // for. Otherwise the rename replaces an existing file of that name; if it fails, the working
  // file is deleted so that none is left in the user's folder.
  bool PutInPlace() const {
    if (host.empty() || written.empty()) return true;
    std::string from;
    if (DosToHost(written, from) && std::rename(from.c_str(), host.c_str()) == 0) return true;
    DosDeleteFile(written);
    return false;
  }
};

bool ChooseOutFile(const std::string& word, OutFile& out) {
  const bool dos = word.size() >= 2 && word[1] == ':';
  out.named = DosPathOf(word);
  // False also for a name that is itself a folder; the caller has one message for all these cases.
  if (out.named.empty() || DirExists(out.named)) return false;
  if (dos) {
    out.written = out.named;
    return DirExists(DirectoryPart(out.named));
  }
  out.host = word[0] == '/' ? word : HostOf(word);
  // For "/tmp/x.csv" the last slash is at 4 and the folder is "/tmp". For "/x.csv" it is at 0, and
  // the minimum of 1 keeps "/" instead of an empty folder.
  const size_t slash = out.host.rfind('/');
  const Text folder = HostToDos(out.host.substr(0, std::max<size_t>(slash, 1)));
  if (folder.empty() || !DirExists(folder)) return false;
  // A folder that already ends in a backslash gets no second one. The working file lies in the
  // target's own folder, so the later rename need not cross file systems.
  out.written = FullPath(folder + (LastChar(folder) == '\\' ? "" : "\\") + "COMPARE.$$O");
  return true;
}

// The listing for standard output, which gets it only when the whole job has
// succeeded: held in memory, and beyond a few megabytes (a comparison of the
// wrong sets lists millions of lines) in an unnamed temporary file.
struct HeldListing {
  static constexpr size_t kInMemory = 16 << 20;
  std::string bytes;
  std::FILE* spill = nullptr;
  bool failed = false;

  ~HeldListing() {
    // Closing a file made by tmpfile also removes it.
    if (spill) std::fclose(spill);
  }
  void Add(const std::string& b) {
    // The change to the file happens once: the first piece that would take the total over 16 MiB
    // moves everything held so far, and later pieces go straight to the file.
    if (!spill && bytes.size() + b.size() > kInMemory) {
      spill = std::tmpfile();
      // A failure is only remembered here, since Add has no result. Emit then refuses to write and
      // the command ends with status 2.
      if (!spill || std::fwrite(bytes.data(), 1, bytes.size(), spill) != bytes.size()) failed = true;
      bytes.clear();
    }
    if (!spill) bytes += b;
    else if (std::fwrite(b.data(), 1, b.size(), spill) != b.size()) failed = true;
  }
  // To standard output; false on a write error.
  bool Emit() {
    if (failed) return false;
    if (!spill) return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
    // Back to the start, which is also required between writing to a stream and reading from it.
    std::rewind(spill);
    char block[1 << 16];
    for (size_t n; (n = std::fread(block, 1, sizeof block, spill)) > 0;)
      if (std::fwrite(block, 1, n, stdout) != n) return false;
    // fread gives 0 both at the end and on an error, so ferror has to tell them apart. The flush
    // brings out write errors, such as a full disk, that buffering would hide until after the exit
    // status is chosen.
    return !std::ferror(spill) && std::fflush(stdout) == 0;
  }
};

struct Arguments {
  // As typed. An empty key or out counts as not given, so "--key=" is the same as no --key.
  std::string target, second, key, out;
};

// Options may stand before, between or after the two paths, as "--key 5" or "--key=5". When one is
// repeated, the last value wins.
bool ReadArguments(const std::vector<std::string>& words, Arguments& a, std::string& error) {
  std::vector<std::string> paths;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    std::string* value = nullptr;
    std::string given;
    for (auto [name, field] : {std::pair{"--key", &a.key}, std::pair{"--out", &a.out}}) {
      const std::string n = name;
      if (w == n) {
        if (i + 1 >= words.size()) {
          error = JapaneseMessages() ? n + Utf8(u8" の後に値がありません。") : n + " needs a value";
          return false;
        }
        value = field;
        // The next word is taken whatever it looks like, even with a leading dash. w still refers
        // to the option itself, so the second turn of the inner loop does not test the value.
        given = words[++i];
      } else if (w.rfind(n + "=", 0) == 0) {
        value = field;
        given = w.substr(n.size() + 1);
      }
    }
    if (value) {
      *value = given;
    } else if (w.size() > 1 && w[0] == '-') {
      // A lone "-" does not come here; it counts as a path.
      error = JapaneseMessages() ? w + Utf8(u8": このオプションはありません。") : w + ": unknown option";
      return false;
    } else {
      paths.push_back(w);
    }
  }
  if (paths.size() != 2) {
    error = JapaneseMessages() ? Utf8(u8"設計ファイルを 2 つ指定してください。") : "two design files are needed";
    return false;
  }
  a.target = paths[0];
  a.second = paths[1];
  return true;
}

// The help text begins with an indent of two spaces, which substr(2) drops so that "Usage: tavro "
// runs straight on into "compare A.DSN". An empty detail prints the usage alone.
int UsageError(const std::string& detail) {
  const bool japanese = JapaneseMessages();
  // The lines of --help, the first one after "Usage: tavro".
  std::string usage = Utf8(japanese ? kCompareUsageJapanese : kCompareUsage).substr(2);
  if (!detail.empty()) std::fprintf(stderr, "tavro compare: %s\n", detail.c_str());
  std::fprintf(stderr, "%s%s", japanese ? Utf8(u8"使い方: tavro ").c_str() : "Usage: tavro ", usage.c_str());
  return kError;
}

// status is written only on failure, when the message is already out; the caller just returns it.
bool ReadSetDesign(const Text& path, DesignImage& image, int& status) {
  int dosError = 0;
  DesignReadResult read = ReadDesignFile(path, image, dosError);
  if (read == kDesignRead) return true;
  if (read == kDesignMalformed)
    status = Fail(Shown(path) + ": not a design file", Shown(path) + Utf8(u8" の書式が正しくありません。"));
  else
    status = Fail(Shown(path) + ": cannot be read (DOS error " + std::to_string(dosError) + ")",
                  Shown(path) + Utf8(u8" を読み込めません。") + " (" + std::to_string(dosError) + ")");
  return false;
}

// ITEM as a number or as an item's name. 0 when it is neither.
int KeyItemOf(const std::string& word, const DesignImage& image) {
  // A word of digits alone is read as a number and is never looked up as a name. With 40 items
  // "007" gives 7 and "41" gives 0; a number too long for strtol comes back as the largest long
  // and fails the same test.
  if (!word.empty() && word.find_first_not_of("0123456789") == std::string::npos) {
    const long n = std::strtol(word.c_str(), nullptr, 10);
    return n >= 1 && n <= image.itemCount ? static_cast<int>(n) : 0;
  }
  const Text name = sjis::FromUtf8(word);
  // Item numbers start at 1 and the names at index 0. Of two items with the same name the lower
  // number is found.
  for (int i = 1; i <= image.itemCount; ++i)
    if (image.names[static_cast<size_t>(i - 1)] == name) return i;
  return 0;
}

int ReportFault(const VerifyComparison& c) {
  const std::string path = Shown(c.failedPath);
  switch (c.fault) {
    case kVerifyMissingFile: return Fail(path + ": no such file", Utf8(u8"ファイル ") + path + Utf8(u8" がみつかりません。"));
    case kVerifyOpenError:
      return Fail(path + ": cannot be opened (DOS error " + std::to_string(c.dosError) + ")",
                  path + Utf8(u8" をオープンできません。") + " (" + std::to_string(c.dosError) + ")");
    case kVerifyReadError:
      // Code 1 is reported as an answer and pointer file that do not belong together, so both are
      // named; other codes are printed as numbers.
      if (c.dosError == 1)
        return Fail(Shown(c.failedPointer) + " and " + path + " do not match",
                    Shown(c.failedPointer) + Utf8(u8" と ") + path + Utf8(u8" の関係が変です。"));
      return Fail(path + ": read error " + std::to_string(c.dosError),
                  path + Utf8(u8" の読み込みにエラーがありました。") + std::to_string(c.dosError));
    // Neither prints anything, but a call that gets here still returns the error status.
    case kVerifyCompared:
    case kVerifyStopped: break;
  }
  return kError;
}

int Compare(const Arguments& a) {
  const Text target = DosPathOf(a.target), second = DosPathOf(a.second);
  for (const auto& [dos, word] : {std::pair{target, a.target}, std::pair{second, a.second}})
    if (dos.empty()) return Fail(word + ": no drive holds this path", word + Utf8(u8": どのドライブにもないパスです。"));
  if (SameHostPath(target, second))
    return Fail("A.DSN and B.DSN are the same set", Utf8(u8"同じファイルどうしは照合できません。"));
  DesignImage t, s;
  int status = kError;
  // The second design is read only if the first was, so one message at most appears.
  if (!ReadSetDesign(target, t, status) || !ReadSetDesign(second, s, status)) return status;
  // Records of another structure cannot be compared item by item.
  const Text differences = StructureDifferences(s, t.title, t.itemCount, t.separator);
  if (!differences.empty())
    return Fail("the designs differ: " + Shown(differences),
                Shown(second) + Utf8(u8" と ") + Shown(target) + Utf8(u8" の構造が異なります。違い : ") +
                    Shown(differences));
  VerifyComparison c;
  c.target = VerifySetOf(target);
  c.second = VerifySetOf(second);
  // The structures have just been found equal, so the first design's item count and separator
  // serve both sets.
  c.itemCount = t.itemCount;
  c.separator = t.separator;
  if (!a.key.empty()) {
    // 0 stands for "no such item" and ends the command. Without --key, keyItem keeps its initial
    // value.
    c.keyItem = KeyItemOf(a.key, t);
    if (c.keyItem == 0)
      return Fail("--key " + a.key + ": no such item (1-" + std::to_string(t.itemCount) + " or a name)",
                  "--key " + a.key + Utf8(u8": その項目はありません (1～") + std::to_string(t.itemCount) +
                      Utf8(u8" か項目名)"));
  }
  OutFile out;
  if (!a.out.empty()) {
    if (!ChooseOutFile(a.out, out))
      return Fail(a.out + ": no such folder", a.out + Utf8(u8": ディレクトリの指定が誤っています。"));
    // Checks the design, answer and pointer files of both sets, six in all. It compares out.named,
    // because out.written may be just the working name.
    for (const VerifySet& set : {c.target, c.second})
      for (const Text& own : {set.designPath, set.answerPath, set.pointerPath})
        if (SameHostPath(out.named, own))
          return Fail(a.out + ": is a file of a set compared", a.out + Utf8(u8": 照合するデータのファイルです。"));
  }
  // No other tavro puts the sets right while they are read.
  std::vector<Text> held;
  // held lists only the locks that were obtained, so the unlocking below releases no others.
  for (const Text& set : {target, second})
    if (DosLock(set, kLockInUse, kLockShared, true) == 0) held.push_back(set);
  CompareSets(c, [](int64_t, int64_t) { return true; });
  HeldListing listing;
  VerifyFilesOutcome written;
  if (c.fault == kVerifyCompared) {
    VerifyListingNames names;
    names.targetPath = target;
    names.secondPath = second;
    // One entry more than there are items, so that the index is the item number: with 3 items
    // there are 4 entries, entry 0 stays empty and names[3] comes from t.names[2].
    names.labels.assign(static_cast<size_t>(t.itemCount) + 1, "");
    names.names = names.labels;
    for (int i = 1; i <= t.itemCount; ++i) {
      names.names[static_cast<size_t>(i)] = t.names[static_cast<size_t>(i - 1)];
      names.labels[static_cast<size_t>(i)] = ItemLabel(i, t.names[static_cast<size_t>(i - 1)], t.nameWidth);
    }
    written = WriteVerifyFiles(c, names, "", out.written, [&listing](const std::string& bytes) { listing.Add(bytes); });
    // A failed rename is turned into a write error on out.named, so the message shows the file the
    // user asked for and not the working name.
    if (written.end == kVerifyFilesWritten && !out.PutInPlace()) {
      written.end = kVerifyFileWriteError;
      written.path = out.named;
    }
  }
  // Released on success and failure alike, and before the listing goes out, so a slow reader of
  // standard output does not keep the sets locked.
  for (const Text& set : held) DosUnlock(set, kLockInUse);
  // Must come before the switch: after a fault WriteVerifyFiles was not called and written holds
  // no outcome.
  if (c.fault != kVerifyCompared) return ReportFault(c);
  switch (written.end) {
    case kVerifyFilesWritten: break;
    case kVerifyFileNotCreated:
      return Fail(Shown(written.path) + ": cannot be created", Shown(written.path) + Utf8(u8" を作成できません。"));
    case kVerifyFileWriteError:
      return Fail(Shown(written.path) + ": write error", Utf8(u8"ファイル ") + Shown(written.path) +
                                                             Utf8(u8" の書き込みに失敗しました。"));
    case kVerifyFilesStopped:
    case kVerifyRecordUnreadable:
      return Fail(Shown(target) + ": read error " + std::to_string(written.status),
                  Shown(target) + Utf8(u8" の読み込みにエラーがありました。") + std::to_string(written.status));
  }
  // The second set is marked only once the listing is out, whether or not the sets are equal.
  if (!listing.Emit()) return Fail("standard output: write error", Utf8(u8"標準出力に書けません。"));
  // Its records are the target's: a merge of it asks first.
  MarkVerificationCopy(second, target);
  return c.Equal() ? kEqual : kDiffer;
}

}  // namespace

// The words are checked first, so a usage error is reported before the drives are touched. If the
// working folder cannot be found, the drives are set up from "/".
int RunCompareCommand(const std::vector<std::string>& arguments) {
  Arguments a;
  std::string error;
  if (!ReadArguments(arguments, a, error)) return UsageError(error);
  char cwd[4096];
  InitDrives(getcwd(cwd, sizeof cwd) ? cwd : "/");
  return Compare(a);
}

/*
 * Keeps one process-wide scratch folder and brings the program's global state back to a known
 * start between inputs. FuzzFresh runs the one-time set-up itself, so a target may call it first;
 * the file helpers build their paths on the folder's name and need that call before them. Targets
 * then write input files, run the code under test and look at the same globals that FuzzFresh
 * reset.
 */
#include "fuzz/fuzz_support.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/definition.h"
#include "core/environment.h"
#include "core/record_store.h"
#include "core/text_chain.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/dos_drives.h"
#include "platform/heap_arena.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "ui/console.h"
#include "ui/keys.h"
#include "ui/panels.h"
#include "ui/printer_output.h"
#include "ui/program_paths.h"
#include "ui/screen.h"
#include "ui/settings.h"
#include "ui/window_stack.h"

namespace {

std::string gDir;
bool gStarted = false;

// The heap of one input: generous for the files a fuzzer makes, small enough that
// a reader which keeps allocating meets its "not enough memory" path.
constexpr size_t kFuzzHeap = 8u << 20;

// With self false the folder is emptied but stays, which keeps gDir valid from one input to the
// next. lstat does not follow symbolic links, so a link to a directory is unlinked and its target
// left alone.
void RemoveTree(const std::string& path, bool self) {
  if (DIR* d = opendir(path.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      std::string full = path + "/" + name;
      struct stat st;
      if (lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        // A folder whose mode bars its owner could not be listed or emptied, and its rmdir would
        // then fail.
        chmod(full.c_str(), 0755);
        RemoveTree(full, true);
      } else {
        unlink(full.c_str());
      }
    }
    closedir(d);
  }
  if (self) rmdir(path.c_str());
}

void RemoveScratch() {
  if (!gDir.empty()) RemoveTree(gDir, true);
}

// A reader that keeps asking after its keys are spent would hang a real user.
void ScriptRanOut() {
  std::fprintf(stderr, "fuzz: the key script ran out: the screen keeps asking for keys\n");
  std::abort();
}

}  // namespace

void FuzzStart() {
  if (gStarted) return;
  gStarted = true;
  // A folder of its own for every process, so that targets run side by side.
  const char* base = std::getenv("TMPDIR");
  std::string root = base && *base ? base : (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
  std::string tmpl = root + "/tavro-fuzz.XXXXXX";
  if (!mkdtemp(tmpl.data())) {
    std::perror("fuzz: mkdtemp");
    std::abort();
  }
  // mkdtemp replaces the X's in tmpl itself, so the name is copied only after it succeeds.
  gDir = tmpl;
  std::atexit(RemoveScratch);
  unsetenv("TAVRO_DRIVES");
  unsetenv("TAVRO_FREE");
  unsetenv("TAVRO_HEAP");
  unsetenv("TMP");
  unsetenv("TAVRO");
  unsetenv("QZ");
  UseVirtualClock(true);
  SetCurrentDisplay(MakeNullDisplay());
  SetScriptExhaustedHandler(ScriptRanOut);
}

void FuzzFresh(const std::string& keys, size_t heapBytes) {
  FuzzStart();
  // Targets may return early with the store still open, so files are closed before the folder is
  // emptied.
  CloseRecordStore();
  PrinterClose();
  RemoveTree(gDir, false);
  // Emptying the folder also removed the C subfolder, which is made again here.
  FuzzDrives();
  homeDir = "D:\\";
  programDirectory = "D:\\";
  programName = "TAVRO";
  programExtension = ".EXE";

  gScreen = TextScreen{};
  SetConsoleOnScreen(true);
  startAttr = 0xE1;
  ResetInstallSettings();
  SetLineMode(25);
  ResetSaveStack();
  ClearPanels();
  DefineProgramKeys();
  clockOff = true;
  helpPage = kHelp0None;
  insertMode = true;
  FlushKeys();
  SetAttr(colourSlot[0]);
  ClearWorkArea(0);

  HeapInit(heapBytes ? heapBytes : kFuzzHeap);
  Definition = DefinitionRecord{};
  Environment = EnvironmentRecord{};
  FileSet = FileSetRecord{};
  ForgetChains(RecordBuffer);
  recordCount = 0;
  freeSpaceCache = 0;

  std::string error;
  if (!UseKeyScript(keys, &error)) {
    std::fprintf(stderr, "fuzz: bad key script: %s\n", error.c_str());
    std::abort();
  }
}

void FuzzDrives() {
  mkdir((gDir + "/C").c_str(), 0755);
  InitDrives(gDir);
  SetDriveMapping('C', gDir + "/C");
}

const std::string& FuzzDir() { return gDir; }

void FuzzPut(const std::string& name, const std::string& bytes) {
  std::ofstream(gDir + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
}

// A missing file gives an empty string, just as an empty file does.
std::string FuzzGet(const std::string& name) {
  std::ifstream in(gDir + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> FuzzSplit(const uint8_t* data, size_t size, int parts) {
  std::vector<std::string> out;
  const char* p = reinterpret_cast<const char*>(data);
  for (int k = 0; k + 1 < parts; ++k) {
    // Fewer than four bytes cannot hold a length: this piece is empty and the bytes stay for the
    // last one.
    if (size < 4) {
      out.emplace_back();
      continue;
    }
    uint32_t n = static_cast<uint32_t>(data[0]) | static_cast<uint32_t>(data[1]) << 8 |
                 static_cast<uint32_t>(data[2]) << 16 | static_cast<uint32_t>(data[3]) << 24;
    p += 4;
    data += 4;
    size -= 4;
    // The modulus is size + 1 so that a piece may take all that is left. With two parts, 05 00 00
    // 00 "abc" gives 5 % 4 = 1: "a", then "bc".
    n = static_cast<uint32_t>(n % (size + 1));
    out.emplace_back(p, n);
    p += n;
    data += n;
    size -= n;
  }
  out.emplace_back(p, size);
  return out;
}

#include "app/platform_start.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/dos_drives.h"
#include "platform/heap_arena.h"
#include "platform/keyboard.h"
#include "platform/screen_dump.h"
#include "platform/signals.h"

namespace {

std::string Absolute(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  char buf[4096];
  if (!getcwd(buf, sizeof buf)) return path;
  return std::string(buf) + "/" + path;
}

}  // namespace

void PlatformStart() {
  char cwd[4096];
  InitDrives(getcwd(cwd, sizeof cwd) ? cwd : "/");
  HeapInit(0);
  InstallSignalHandlers();

  const char* keys = std::getenv("TAVRO_KEYS");
  bool headless = false;
  if (keys && *keys) {
    std::ifstream in(keys, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "tavro: cannot read the key script %s\n", keys);
      std::exit(2);
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string error;
    if (!UseKeyScript(ss.str(), &error)) {
      std::fprintf(stderr, "tavro: key script %s: %s\n", keys, error.c_str());
      std::exit(2);
    }
    headless = true;
  } else {
    UseTerminalKeys();
  }
  if (const char* d = std::getenv("TAVRO_DISPLAY")) {
    std::string v = d;
    if (v == "none") headless = true;
    else if (v == "terminal") headless = false;
  }
  SetCurrentDisplay(headless ? MakeNullDisplay() : MakeTerminalDisplay());
  UseVirtualClock(headless);
  if (const char* s = std::getenv("TAVRO_SCREEN")) SetScreenDumpPath(Absolute(s));
}

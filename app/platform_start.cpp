/*
 * Prepares the process from environment variables before any screen work. A missing CP932
 * converter, or a key script that can't be read or parsed, ends it with status 2. Otherwise keys
 * come from the script or the terminal, and one headless flag then picks both display and clock.
 */
#include "app/platform_start.h"

#include <cstdlib>
#include <string>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/dos_drives.h"
#include "platform/heap_arena.h"
#include "platform/host_files.h"
#include "platform/host_process.h"
#include "platform/keyboard.h"
#include "platform/screen_dump.h"
#include "platform/signals.h"
#include "platform/sjis.h"

namespace {

// Pins a relative path to the present working directory, so a later directory change can't move
// it; with no known directory it stays relative.
std::string Absolute(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  const std::string cwd = HostWorkingDirectory();
  if (cwd.empty()) return path;
  return cwd + "/" + path;
}

}  // namespace

void PlatformStart() {
  if (!sjis::ConverterPresent()) {
    WriteStandardError(
        "tavro: the C library has no CP932 converter (iconv_open(\"UTF-32LE\", \"CP932\") fails), so no "
        "Japanese text could be shown or typed. Install the C library's character set converters "
        "(glibc: the gconv modules, CP932.so) and start tavro again.\n");
    std::exit(2);
  }
  const std::string cwd = HostWorkingDirectory();
  InitDrives(cwd.empty() ? "/" : cwd);
  HeapInit(0);
  InstallSignalHandlers();

  std::string keys, script;
  bool headless = false;
  if (HostVariable("TAVRO_KEYS", keys) && !keys.empty()) {
    if (!ReadHostFile(keys, script)) {
      WriteStandardError("tavro: cannot read the key script " + keys + "\n");
      std::exit(2);
    }
    std::string error;
    if (!UseKeyScript(script, &error)) {
      WriteStandardError("tavro: key script " + keys + ": " + error + "\n");
      std::exit(2);
    }
    headless = true;
  } else {
    UseTerminalKeys();
  }
  // Overrides the script's default: a script with "terminal" still draws. Other values leave the
  // flag alone.
  if (std::string v; HostVariable("TAVRO_DISPLAY", v)) {
    if (v == "none") headless = true;
    else if (v == "terminal") headless = false;
  }
  SetCurrentDisplay(headless ? MakeNullDisplay() : MakeTerminalDisplay());
  // The clock follows the display, not the key source.
  UseVirtualClock(headless);
  if (std::string s; HostVariable("TAVRO_SCREEN", s)) SetScreenDumpPath(Absolute(s));
}

#include "help/help_viewer.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos_paths.h"
#include "platform/heap_arena.h"
#include "platform/text_screen.h"
#include "ui/console.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/panels.h"
#include "ui/program_paths.h"
#include "ui/screen.h"
#include "ui/window_stack.h"

namespace {

// 101 line slots of a length byte and 78 bytes: what the viewer takes from the
// heap while it is open, so that a tight budget sees the help as it sees any job.
constexpr size_t kPageBufferBytes = 7979;

const char* const kMsgNotFound = "ヘルプファイルがみつかりません。";
const char* const kMsgBroken = "ヘルプファイルが変です。";
const char* const kMsgNoMemory = "メモリーが足りないのでヘルプ機能は使えません";
const char* const kWindowTitle = " ＨＥＬＰ : 使用説明 ";

// The file whose page table OpenHelpIndex read: its pages are read from the same
// file, even should a help file appear in the home directory meanwhile.
std::string gHelpHostPath;

// The window: columns 5 to 76, `top` .. `bottom`; the bottom row carries the key
// line, so text goes on rows top .. bottom - 1 (usable - 1 of them).
struct HelpWindow {
  int top = 5;
  int bottom = 22;
  int usable = 18;
  int LastTextRow() const { return bottom - 1; }
};

HelpWindow WindowForScreen() {
  HelpWindow w;
  if (screenRows <= 20) {
    w.top = 3;
    w.bottom = 17;
    w.usable = 15;
  }
  return w;
}

Text KeyLine() {
  const Text gap(1, '\x01');
  return Text(15, '\x01') + "↑↓:スクロ－ル" + gap + "R.UP:次頁" + gap + "R.DOWN:前頁" + gap + "BS:第１頁" + gap +
         "ESC:終了";
}

void Tell(const char* message) {
  char mode = 'W';
  AskKey(message, mode);
}

bool IsMenuPage(const HelpPage& lines) { return lines.line[1].compare(0, 5, "/MENU") == 0; }

// A text page: its lines with ↑/↓ scrolling. Returns the page to show next (0:
// leave); keys that would not change the page leave it on the screen.
int ShowTextPage(int page, int pageCount, const HelpPage& lines, const HelpWindow& w) {
  const int count = HelpPageLineCount(lines);
  for (int i = 1; i <= count && i < w.usable; ++i) PutText(6, w.top + i - 1, lines.line[i]);
  int first = 1;
  for (;;) {
    int code;
    Text keyText;
    uint8_t ch;
    ReadKeyCode(code, keyText, ch);
    switch (code) {
      case 5:
      case kKeyUp:
        if (first > 1) {
          ScrollDown(5, w.top, 76, w.LastTextRow(), 1);
          PutText(6, w.top, lines.line[first - 1]);
          --first;
        }
        break;
      case 24:
      case kKeyDown:
        if (count >= first + w.usable - 1) {
          ScrollUp(5, w.top, 76, w.LastTextRow(), 1);
          PutText(6, w.LastTextRow(), lines.line[first + w.usable - 1]);
          ++first;
        }
        break;
      case kKeyRollUp:
        if (page < pageCount) return page + 1;
        break;
      case kKeyRollDown:
        if (page > 1) return page - 1;
        break;
      case 8:
        if (page != 1) return 1;
        break;
      case 27:
        return 0;
      default:
        break;  // HELP itself arrives here as 319 while the viewer holds the lock
    }
  }
}

// A menu page: line 2 is the title, the lines after it up to the "/P" line are the
// choices, each naming its page after its last "/". Returns the page to show next.
int ShowMenuPage(int page, int pageCount, const HelpPage& lines, const HelpWindow& w) {
  const int count = HelpPageLineCount(lines);
  const Text& title = lines.line[2];
  MenuItems choices;
  // The menu is as wide as its widest choice as the menu shows it (after the
  // leading space most choices get), so that choice is seen whole.
  size_t width = title.size();
  for (int i = 3; i <= count; ++i) {
    choices.push_back(lines.line[i]);
    width = std::max(width, static_cast<size_t>(MenuItemWidth(lines.line[i])));
  }
  int height = w.usable - 4;
  if (static_cast<int>(choices.size()) < height) height = static_cast<int>(choices.size());
  // A menu page the author left without choices still gets a window to press a key in.
  if (height < 1) height = 1;
  if (width < 1) width = 1;
  int x = (70 - static_cast<int>(width)) / 2 + 5;
  int top = 1, cur = 1;
  Text options;
  const Text exits = KeyText(kKeyRollUp) + KeyText(kKeyRollDown) + KeyText(8) + kMenuNoSave;
  MenuSelect(x, w.top + 2, static_cast<int>(width), height, choices, 1, title, "", top, cur, exits, options);
  RepaintPanels();
  // Keys typed ahead come back behind the key that ended the menu; then it matches
  // none of these and the page is shown again.
  if (options == kEscKeyText) return 0;
  if (options == KeyText(8)) return 1;
  if (options == KeyText(kKeyRollUp)) return page < pageCount ? page + 1 : page;
  if (options == KeyText(kKeyRollDown)) return page > 1 ? page - 1 : page;
  if (options == kEnterKeyText) {
    if (cur < 1 || cur > static_cast<int>(choices.size())) return page;
    const Text& choice = choices[static_cast<size_t>(cur - 1)];
    int slash = FindLast("/", choice);
    int target = IntValue(choice.substr(static_cast<size_t>(slash)), 0);
    // A choice naming a page the file does not hold would read past the page
    // table: the menu stays.
    if (target < 0 || target > pageCount) {
      Beep(1);
      return page;
    }
    return target;
  }
  return page;
}

// The cells under the window, kept by the viewer itself when the save stack has no
// room left for them, so that the screen still comes back.
struct PrivateCopy {
  bool used = false;
  std::vector<uint16_t> chars, attrs;
};

void KeepCells(PrivateCopy& copy) {
  copy.used = true;
  copy.chars.assign(gScreen.chars, gScreen.chars + kScreenCells);
  copy.attrs.assign(gScreen.attrs, gScreen.attrs + kScreenCells);
}

void PutCellsBack(const PrivateCopy& copy, const HelpWindow& w) {
  if (!copy.used) return;
  for (int y = w.top - 1; y <= w.bottom; ++y)
    for (int x = 3; x <= 77; ++x) {
      int i = CellIndex(x, y);
      gScreen.chars[i] = copy.chars[static_cast<size_t>(i)];
      gScreen.attrs[i] = copy.attrs[static_cast<size_t>(i)];
    }
}

}  // namespace

Text HelpFileName() {
  Text name = programName + ".HLP";
  if (FileExists(homeDir + name)) return homeDir + name;
  if (!FileExists(programDirectory + name) && !InstalledFile(name).empty()) return InstalledFile(name);
  return programDirectory + name;
}

bool OpenHelpIndex(HelpIndex& index) {
  Text path = HelpFileName();
  gHelpHostPath.clear();
  std::string host;
  if (!FileExists(path) || !DosToHost(path, host)) {
    Tell(kMsgNotFound);
    RepaintPanels();
    return false;
  }
  HelpReadStatus status = ReadHelpIndex(host, index);
  if (status != kHelpReadOk) {
    Tell(status == kHelpNotFound ? kMsgNotFound : kMsgBroken);
    RepaintPanels();
    return false;
  }
  gHelpHostPath = host;
  return true;
}

bool LoadHelpPage(int page, const HelpIndex& index, HelpPage& lines) {
  if (gHelpHostPath.empty()) {
    lines = HelpPage{};
    return false;
  }
  return ReadHelpPage(gHelpHostPath, index, page, lines) == kHelpReadOk;
}

void ShowOnTitleRow(int row, const Text& text) {
  PutText(34, row, text);
  // The top line keeps the side lines of the windows underneath where they cross
  // it (OpenWindow); under the text the row is the plain top line.
  for (int col = 34; col < 34 + static_cast<int>(text.size()) && col <= kScreenCols; ++col) {
    uint16_t& a = gScreen.attrs[CellIndex(col, row)];
    if (a & kAttrVLine) a = colourSlot[4];
  }
}

void ShowHelp(int page) {
  if (page <= 0) return;
  HelpIndex index;
  if (!OpenHelpIndex(index) || page > index.pageCount) return;
  void* buffer = HeapLargestBlock() >= kPageBufferBytes ? HeapAlloc(kPageBufferBytes) : nullptr;
  if (buffer == nullptr) {
    Tell(kMsgNoMemory);
    return;
  }
  helpLocked = true;
  const int shape = CursorShape();
  const HelpWindow w = WindowForScreen();

  PrivateCopy copy;
  if (!SaveRect(5, w.top, 76, w.bottom)) KeepCells(copy);
  OpenWindow(5, w.top, 76, w.bottom, kWindowTitle, KeyLine(), 1);
  PushPanel(5, w.top, 76, w.bottom);

  HelpPage lines;
  while (page != 0) {
    // The rows above the key line; the key line stays as the window drew it.
    FillChar(5, w.top, 76, w.LastTextRow(), ' ');
    FillAttr(5, w.top, 76, w.LastTextRow(), colourSlot[2]);
    SetCursorShape(0);
    ShowOnTitleRow(w.top - 1, IntToText(page, 2) + " 頁目 読込み中    ");
    if (!LoadHelpPage(page, index, lines)) {
      // The file changed under us since its header was read.
      Tell(kMsgBroken);
      break;
    }
    ShowOnTitleRow(w.top - 1, "Page " + IntToText(page, 3) + " / " + IntToText(index.pageCount, 0) + "        ");
    page = IsMenuPage(lines) ? ShowMenuPage(page, index.pageCount, lines, w)
                             : ShowTextPage(page, index.pageCount, lines, w);
  }

  PopPanel();
  RestoreRect();
  PutCellsBack(copy, w);
  RepaintPanels();
  SetCursorShape(shape);
  HeapFree(buffer, kPageBufferBytes);
  helpLocked = false;
}

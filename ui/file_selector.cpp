#include "ui/file_selector.h"

#include <vector>

#include "platform/dos_drives.h"
#include "platform/dos_paths.h"
#include "platform/sjis.h"
#include "ui/console.h"
#include "ui/key_guide.h"
#include "ui/keys.h"
#include "ui/panels.h"
#include "ui/screen.h"
#include "ui/window_stack.h"

namespace {

const Text kBsKeyText = Text("\0\x08", 2);
const Text kTabKeyText = Text("\0\x09", 2);
const Text kSpaceKeyText = Text("\0\x20", 2);

// Result paths are kept in 80 bytes; a directory deeper than this leaves no room
// for a file name after it, so the selectors do not go there.
constexpr size_t kDeepestDirectory = 67;

// 0-based index of the last "\" that is a character of its own (a trail byte 0x5C
// of a double-byte character does not count), or npos; only bytes before end.
size_t LastSeparatorBefore(const Text& path, size_t end) {
  int at = FindLast("\\", path.substr(0, std::min(end, path.size())));
  return at > 0 ? static_cast<size_t>(at - 1) : Text::npos;
}

Text WithBackslash(const Text& dir) { return LastChar(dir) == '\\' ? dir : dir + "\\"; }

// The parent of a directory ending in "\": cut after its last "\" but one, never
// above the drive's root.
Text ParentDirectory(const Text& dir) {
  if (dir.size() <= 3) return dir;
  size_t last = LastSeparatorBefore(dir, dir.size() - 1);
  if (last == Text::npos || last < 2) return dir.substr(0, 3);
  return dir.substr(0, last + 1);
}

Text PadTo(Text t, size_t n) {
  if (t.size() < n) t.resize(n, ' ');
  return t;
}

Text TwoDigits(int n) {
  n %= 100;
  return Text{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

// Eight columns for the size; what does not fit is shown in kilobytes, then
// megabytes, so the columns after it stay in place.
Text SizeColumn(int64_t size) {
  if (size <= 99999999) return IntToText(size, 8);
  int64_t kb = (size + 1023) / 1024;
  if (kb <= 9999999) return IntToText(kb, 7) + "K";
  return IntToText((kb + 1023) / 1024, 7) + "M";
}

// Up to 39 bytes of the file's first line: cut at its first control character,
// with no lead byte left without its trail byte.
Text FirstLine(const DosDirEntry& entry) {
  if (entry.attr & kAttrDirectory) return {};
  Text dosPath = HostToDos(entry.hostPath);
  if (dosPath.empty()) return {};
  DosFile f;
  if (DosOpen(dosPath, kDosRead, f) != 0) return {};
  char buf[39];
  size_t got = 0;
  DosRead(f, buf, sizeof buf, &got);
  DosClose(f);
  Text line;
  for (size_t i = 0; i < got && static_cast<uint8_t>(buf[i]) >= 0x20; ++i) line += buf[i];
  if (!line.empty() && ByteClass(line, static_cast<int>(line.size())) == 1) line.pop_back();
  return line;
}

bool IsProgramName(const Text& name) {
  Text upper = ChangeCase(name, 0);
  return upper.find(".COM") != Text::npos || upper.find(".EXE") != Text::npos;
}

bool IsDirectoryEntry(const Text& item) { return item.size() >= 13 && item[12] == '\\'; }

struct PatternList {
  std::vector<Text> patterns;  // [0] is "*.*", the directories' pattern
};

PatternList SplitPatterns(const Text& patterns) {
  PatternList list;
  list.patterns.push_back("*.*");
  Text rest = (patterns.empty() ? Text("*.*") : patterns) + ";";
  size_t start = 0;
  for (size_t semi; (semi = rest.find(';', start)) != Text::npos; start = semi + 1) {
    Text p = Trim(rest.substr(start, semi - start), false);
    if (!p.empty()) list.patterns.push_back(CutText(p, 12));
  }
  return list;
}

// Which entries a pattern contributes: pattern 0 and a directories-only listing
// take plain directories alone; the file patterns take everything else (so a
// directory with further attribute bits shows among the files).
bool Taken(const DosDirEntry& e, int pattern, bool directoriesOnly) {
  if (e.name == ".") return false;
  if (pattern == 0 || directoriesOnly) return e.attr == kAttrDirectory;
  return e.attr != kAttrDirectory;
}

// The drive menu and the directory chooser show help page 3; the caller's page
// comes back when they close.
struct HelpPageScope {
  int saved;
  HelpPageScope() : saved(helpPage) { helpPage = kHelp3DriveAndDirectory; }
  ~HelpPageScope() { helpPage = saved; }
};

// The selector's messages are shown for one second, as the caller's table says them.
void Say(SelectorReport report, MessageNumber number, const Text& insert) {
  if (report) report(number, 'W', insert);
}

}  // namespace

Text FormatEntry(const DosDirEntry& entry, bool oneColumn) {
  Text name;
  if (entry.name == "..") {
    name = "..";
  } else {
    size_t dot = entry.name.find('.');
    Text base = dot == Text::npos ? entry.name : entry.name.substr(0, dot);
    name = PadTo(base, 8);
    if (dot != Text::npos) name += "." + entry.name.substr(dot + 1);
  }
  Text t = PadTo(CutText(name, 12), 12);
  uint8_t a = entry.attr;
  char mark = (a & kAttrDirectory) ? '\\' : (a & kAttrVolume) ? 'v' : (a & kAttrSystem) ? 's'
            : (a & kAttrHidden) ? 'h' : (a & kAttrReadOnly) ? 'p' : ' ';
  t += mark;
  t += (a & kAttrDirectory) ? Text(8, ' ') : SizeColumn(entry.size);
  const DosDateTime& d = entry.time;
  t += " " + TwoDigits(d.year) + "-" + TwoDigits(d.month) + "-" + TwoDigits(d.day) + " " + TwoDigits(d.hour) + ":" +
       TwoDigits(d.minute);
  if (oneColumn) {
    Text line = IsProgramName(entry.name) ? Text() : FirstLine(entry);
    if (!line.empty()) t += " " + PadTo(line, 39);
    t = PadTo(t, 76);
  }
  return t;
}

Text EntryFileName(const Text& entry) {
  Text name = entry.substr(0, 12);
  if (name.size() > 8 && name[8] == '.') {
    Text base = Trim(name.substr(0, 8), false), ext = Trim(name.substr(9), false);
    return ext.empty() ? base : base + "." + ext;
  }
  return Trim(name, false);
}

void DirList(const Text& dir, const Text& patterns, int attributes, bool oneColumn, MenuItems& entries,
             DirListResume& resume, int& count) {
  entries.clear();
  count = 0;
  Text d = WithBackslash(FullPath(dir));
  PatternList list = SplitPatterns(patterns);
  int k = static_cast<int>(list.patterns.size());
  bool directoriesOnly = attributes == kListDirectoriesOnly;

  int i;
  int rc;
  DosSearch search;
  DosDirEntry e;
  if (resume.set) {
    // The entry that did not fit last time opens this page.
    i = resume.pattern;
    search = resume.search;
    e = resume.entry;
    rc = 0;
  } else {
    i = directoriesOnly ? 1 : 0;
    if (i >= k) return;
    rc = DosFindFirst(d + list.patterns[i], static_cast<uint8_t>(attributes), search, e);
  }
  resume = DirListResume{};
  for (;;) {
    for (; rc == 0; rc = DosFindNext(search, e)) {
      if (!Taken(e, i, directoriesOnly)) continue;
      if (count == kListPageEntries) {
        resume.set = true;
        resume.pattern = i;
        resume.entry = e;
        resume.search = search;
        return;
      }
      entries.push_back(FormatEntry(e, oneColumn));
      ++count;
    }
    if (rc != 18) {
      entries.clear();
      count = -1;
      return;
    }
    if (++i >= k) return;
    rc = DosFindFirst(d + list.patterns[i], static_cast<uint8_t>(attributes), search, e);
  }
}

void SelectDrive(char& drive, int x, int y, SelectorReport report, bool& ok) {
  ok = false;
  HelpPageScope help;
  MenuItems roots;
  for (int n = 1; n <= LastDrive(); ++n) roots.push_back(Text(1, static_cast<char>('A' + n - 1)) + ":\\");
  int top = 1, cur = CurrentDrive() - 64;
  for (;;) {
    Text options;
    MenuSelect(x, y, 10, 5, roots, 2, " ﾄﾞﾗｲﾌﾞ ", "", top, cur, Text(1, kMenuRestore), options);
    Text key = options.substr(0, 2);
    if (key != kEnterKeyText) return;
    if (cur < 1 || cur > static_cast<int>(roots.size())) continue;
    char letter = static_cast<char>('A' + cur - 1);
    if (DriveStatus(roots[cur - 1]) <= kDrive224WriteProtected) {
      drive = letter;
      ok = true;
      return;
    }
    Say(report, kMsg2DriveNotReady, Text(1, letter));
  }
}

void SelectFile(int y, int columns, const Text& pattern, const Text& startFolder, SelectorReport report,
                Text& result) {
  result.clear();
  // The pattern's own directory part, else the caller's start folder.
  Text dir, patterns;
  size_t cut = LastSeparatorBefore(pattern, pattern.size());
  if (cut != Text::npos) {
    dir = pattern.substr(0, cut + 1);
    patterns = pattern.substr(cut + 1);
  } else if (pattern.size() >= 2 && pattern[1] == ':') {
    dir = pattern.substr(0, 2);
    patterns = pattern.substr(2);
  } else {
    dir = startFolder;
    patterns = pattern;
  }
  dir = WithBackslash(FullPath(dir));
  int status = DriveStatus(dir);
  if (status == kDrive254NotReady || status == kDrive255NotMapped) {
    Say(report, kMsg2DriveNotReady, Text(1, DriveOf(dir)));
    return;
  }
  // A data directory removed since it was set would close the selector at once;
  // the nearest directory above it is listed instead, as the directory chooser does.
  while (!DirExists(dir) && dir.size() > 3) dir = ParentDirectory(dir);
  ShowKeyGuide(8, 1);
  const Text keyLine = Text(36, '\x01') + " [f･1]ﾄﾞﾗｲﾌﾞ切替 " + Text(2, '\x01') + " [TAB]:ｻﾌﾞﾃﾞｨﾚｸﾄﾘ切替 ";
  const Text exitKeys = kFunctionKeyText + kBsKeyText + kTabKeyText + kSpaceKeyText;
  bool oneColumn = columns == 1;
  bool shown = false;
  DirListResume resume;
  for (;;) {
    bool continuation = resume.set;
    DirListResume pageStart = resume;
    MenuItems entries;
    int count = 0;
    DirList(dir, patterns, kListFilesAndDirectories, oneColumn, entries, resume, count);
    if (count < 0) {
      // The directory went away or cannot be read: say so rather than close unseen.
      Say(report, kMsg22BadDirectory, "");
      break;
    }
    if (resume.set) {
      entries.push_back("-- [ space ] next / [BS] top dir. --");
    } else if (continuation) {
      if (count % 2 == 1) entries.push_back(Text(1, '\0'));
      entries.push_back("------------------- [BS] top dir. --");
    }
    int top = 1, cur = 1;
    Text options;
    // The screen under the list is saved once, by the first pass.
    MenuSelect(2, y, 78, screenRows - y - 2, entries, columns, " ファイル選択 " + dir + " ", keyLine, top, cur,
               shown ? exitKeys + kMenuNoSave : exitKeys, options);
    shown = true;
    Text key = options.substr(0, 2);
    const Text* item = cur >= 1 && cur <= count ? &entries[cur - 1] : nullptr;
    if (key == kEscKeyText) break;
    if (key == kBsKeyText) {
      resume = DirListResume{};
      continue;
    }
    if (key == kFunctionKeyText && options.size() >= 3 && options[2] == 'A') {
      char drive = 0;
      bool ok = false;
      SelectDrive(drive, 40, y + 4, report, ok);
      if (ok) dir = Text(1, drive) + ":\\";
      resume = DirListResume{};
      continue;
    }
    if (key == kTabKeyText && item && IsDirectoryEntry(*item)) {
      Text next = (*item)[0] == '.' ? ParentDirectory(dir) : dir + EntryFileName(*item) + "\\";
      if (next.size() > kDeepestDirectory) {
        Beep(50);
      } else {
        dir = next;
        resume = DirListResume{};
        continue;
      }
    }
    if (key == kEnterKeyText && item && !IsDirectoryEntry(*item)) {
      Text path = dir + EntryFileName(*item);
      if (path.size() <= 80) {
        result = path;
        break;
      }
      Beep(50);
    }
    if (key == kSpaceKeyText) continue;
    resume = pageStart;
  }
  if (shown) RestoreRect();
  RepaintPanels();
  ShowKeyGuide(0, 1);
}

void SelectDirectory(Text& dir, int x, int y, SelectorReport report) {
  int status = DriveStatus(dir);
  if (status == kDrive254NotReady || status == kDrive255NotMapped) {
    Say(report, kMsg2DriveNotReady, Text(1, DriveOf(dir)));
    return;
  }
  Text path = WithBackslash(FullPath(WithBackslash(dir)));
  while (!DirExists(path) && path.size() > 3) path = ParentDirectory(path);
  HelpPageScope help;
  const Text keyLine = Text("\x01\x01") + "[TAB]:選択" + "\x01" + "[SHIFT][<" + "\x86\xBA" + "]:決定";
  const Text exitKeys = kFunctionKeyText + kBsKeyText + kTabKeyText + kSpaceKeyText + kShiftEnterKeyText + kMenuRestore;
  DirListResume resume;
  for (;;) {
    MenuItems entries;
    int count = 0;
    DirList(path, "*.*", kListDirectoriesOnly, false, entries, resume, count);
    if (count < 0) return;
    int top = 1, cur = 1;
    Text options;
    MenuSelect(x, y, 30, 8, entries, 2, "DIR " + path, keyLine, top, cur, exitKeys, options);
    Text key = options.substr(0, 2);
    const Text* item = cur >= 1 && cur <= count ? &entries[cur - 1] : nullptr;
    if (key == kEscKeyText) return;
    if (key == kBsKeyText) {
      resume = DirListResume{};
    } else if (key == kFunctionKeyText && options.size() >= 3 && options[2] == 'A') {
      char drive = 0;
      bool ok = false;
      SelectDrive(drive, x + 2, y + 2, report, ok);
      if (ok) path = Text(1, drive) + ":\\";
      resume = DirListResume{};
    } else if (key == kTabKeyText && item && IsDirectoryEntry(*item)) {
      Text next = (*item)[0] == '.' ? ParentDirectory(path) : path + EntryFileName(*item) + "\\";
      if (next.size() > kDeepestDirectory) {
        Beep(50);
      } else {
        path = next;
        resume = DirListResume{};
      }
    } else if (key == kShiftEnterKeyText) {
      if (path.size() <= kDeepestDirectory) {
        dir = path;
        return;
      }
      Beep(50);
    }
    // Space and every other key list again, after the last entry shown when the
    // directory held more than one page.
  }
}

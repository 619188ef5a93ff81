// Choosing a file, a directory or a drive from lists instead of typing names.
#pragma once
#include "platform/dos_files.h"
#include "ui/menus.h"
#include "ui/message_numbers.h"
#include "ui/text_ops.h"

// Search attributes of DirList.
constexpr int kListFilesAndDirectories = 17;
constexpr int kListDirectoriesOnly = 16;
// Entries listed at once; the next entry found becomes the resume point.
constexpr int kListPageEntries = 98;

// Where a listing cut at kListPageEntries goes on: the first entry not shown and
// the state of the directory search it came from.
struct DirListResume {
  bool set = false;
  int pattern = 0;    // the pattern the search was stepping through
  DosDirEntry entry;  // the first entry of the next page
  DosSearch search;   // the search, positioned after that entry
};

// One list entry: name (12), kind mark, size (8), date and time; in the one-column
// view also the first line of the file.
Text FormatEntry(const DosDirEntry& entry, bool oneColumn);
// The entry's name without the filling spaces (SAMPLE.DSN, .., SUB).
Text EntryFileName(const Text& entry);
// Lists dir: first the subdirectories (pattern 0, "*.*"), then the entries of each
// pattern ("*.DSN;*.ANS", empty = "*.*") in turn. At most kListPageEntries entries;
// resume is set when more follow and, when set on entry, is where the listing
// starts. count = number of entries, or -1 on an error of the directory search.
void DirList(const Text& dir, const Text& patterns, int attributes, bool oneColumn, MenuItems& entries,
             DirListResume& resume, int& count);

// How the selector says what went wrong: a numbered message of the program's
// message table (kMsg2DriveNotReady with the drive letter, kMsg22BadDirectory for
// a directory that cannot be listed), for one second ('W'). The table lives above ui, so the
// caller hands the way to it in (ReportError).
using SelectorReport = void (*)(MessageNumber number, char mode, const Text& insert);

// result = the full path of the chosen file, or empty. pattern: an optional
// directory part and the patterns; without a directory part startFolder (the
// data directory of the Environment) is listed.
void SelectFile(int y, int columns, const Text& pattern, const Text& startFolder, SelectorReport report,
                Text& result);
// dir = the chosen directory (SHIFT+RETURN), unchanged otherwise.
void SelectDirectory(Text& dir, int x, int y, SelectorReport report);
// drive = the chosen drive letter when ok.
void SelectDrive(char& drive, int x, int y, SelectorReport report, bool& ok);

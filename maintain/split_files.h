// The files of split input, without any screen: the names proposed for the
// disks, the EnvironmentFile a disk carries, the files of the program it gets,
// and the merge of a disk's records into the target's answer and pointer files.
#pragma once
#include <cstdint>
#include <string>

#include "ui/text_ops.h"

// The name proposed for disk k: the first 5 bytes of the target's base name (6
// when the 6th is the second byte of a double-byte character), then "00000000",
// the digits of k ending at position 8, cut to 8 bytes (SURVEY92, 1 gives
// SURVE001; AB, 12 gives AB000012).
Text DefaultDiskName(const Text& baseName, int k);

// The disk's NAME.DEF: its paths carry no drive letter, so the disk works in
// whichever drive it is used.
std::string DiskEnvironmentText(const Text& name, int cushionLength, int entryBackground, uint8_t separator);

// The running program's file (programDirectory + its DOS name), "" when it
// cannot be found.
Text ProgramFilePath();
// The settings file the program read (or its own NAME.INI) and the help file
// beside it (or in its home directory, or in the installed data folder).
Text SettingsFileSource();
Text HelpFileSource();

// True when the two DOS paths name one host file or folder (two drive letters
// may be mapped onto one folder).
bool SameHostPath(const Text& a, const Text& b);

enum MergeFault {
  kMerged = 0,
  kMergeNoRoom,      // the target's drive cannot take the records
  kMergeBadPointer,  // an entry of the disk's NAME.PTR does not lead to a line start
  kMergeTooLarge,    // the target's NAME.ANS would grow past what NAME.PTR can address
  kMergeReadError,   // the DOS code is in dosError
  kMergeWriteError,  // the DOS code is in dosError
};

struct MergeResult {
  MergeFault fault = kMerged;
  int dosError = 0;
  Text failedPath;       // the target's file that could not be written (kMergeWriteError)
  bool unchanged = true; // after a fault: the target's files are as they were
  int32_t records = 0;   // records appended
  Text newPointer;       // the target's new pointer file, complete, beside the old one
  int64_t oldAnswerSize = 0;   // the target's NAME.ANS before the lines were appended
};

// A line of a disk whose separator is not the target's, for the target (content
// without its CR LF): the pieces between the disk's separators joined by the
// target's, a byte equal to the target's separator inside one stored as the
// stand-in the design change uses (a blank, or the full-width blank when the
// blank is the separator), an item cut at 255 bytes when that made it longer.
std::string ChangeLineSeparator(const std::string& content, uint8_t from, uint8_t to);

// Appends the lines the disk's pointer file points to, in its order, to the end
// of the target's answer file (each whole, up to and including its CR LF; a last
// line without one gets it), and writes the target's new pointer table (the old
// entries and one for each line) complete beside the old one (newPointer), for the
// caller to put in place. The lines are measured first, so nothing is written
// unless all of them can be read and room (the free bytes of the target's drive)
// holds them. The lines are on the disk before the table that points to them; a
// failure part way cuts the answer file back to its old size. The journal of the
// append (append_journal.h) is written before the first line: the caller has
// begun the job and settles it. A disk whose separator (fromSeparator) is not
// the target's has its lines changed to the target's on the way.
MergeResult MergeRecords(const Text& fromAnswer, const Text& fromPointer, const Text& toAnswer,
                         const Text& toPointer, int64_t room, uint8_t fromSeparator = ',',
                         uint8_t toSeparator = ',');

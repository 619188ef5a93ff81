// The fault switch of the DOS layer, for the tests: TAVRO_FAIL_AT makes chosen
// file operations fail with a chosen error, as a full disk, a read-only mount or a
// failing disk would, on any machine (mounting a small or read-only file system
// for the purpose needs rights a test machine seldom gives).
//
//   TAVRO_FAIL_AT="RULE;RULE..."    RULE = [DRIVE:]OP:N[+]:ERROR
//
//   DRIVE  a drive letter: only operations on paths of that drive count
//   OP     open    a create, or an open for writing
//          write   a write (with ENOSPC only one that makes the file longer:
//                  a full disk still takes a record rewritten in its place)
//          fsync   the sync of a file, or of a folder after a rename
//          rename  a rename, or the replacement of a file by another
//          any     each of the four
//   N      the N-th such operation of the run fails; N+ that one and every later
//          one (a disk stays full)
//   ERROR  ENOSPC, EROFS, EIO, EDQUOT or EACCES
//
// A rule "N+:EROFS" in force (N = 1, or its N-th operation reached) also makes
// DriveStatus report its drive (every drive, without one) write-protected, as a
// read-only mount does. "D:write:1+:ENOSPC" is a full D:, "A:any:1+:EROFS" a
// write-protected A:, "fsync:2:EIO" a disk that fails the second sync.
#pragma once

enum class FaultOp { kOpen, kWrite, kFsync, kRename };

// True when TAVRO_FAIL_AT holds a rule (callers skip the work of asking otherwise).
bool FaultSwitchOn();
// Counts the operation; the errno it must fail with, or 0. drive: the path's drive
// letter (0 when unknown); grows: a write that makes the file longer.
int InjectedFault(FaultOp op, char drive, bool grows = true);
// True when a rule in force makes the drive read-only.
bool FaultWriteProtects(char drive);
// For tests in one process: the rules as TAVRO_FAIL_AT would give them, counted
// from now ("" for none).
void SetFaultSwitch(const char* rules);

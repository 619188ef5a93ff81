// Files of the DOS layer: opened by DOS path, read and written as bytes through a
// buffer, with DOS error codes (0 = success) so the callers can report them as the
// original did. Error codes: 2 file not found, 3 path not found, 4 too many open
// files, 5 access denied, 6 file not open, 15 invalid drive, 17 not the same
// device, 18 no more files, 25 seek error (negative position), 100 read error,
// 101 write error (disk full), 150 write-protected, 152 drive not ready.
//
// The read-only attribute (owner write bit off) refuses writing, truncating and
// deleting with 5 for every user, root included, as on DOS.
//
// Crash tests: TAVRO_CRASH_AT=n in the environment ends the program with status
// 137, as a kill -9 would (no buffers written out), just before the n-th call of
// an operation that changes a file or a directory: DosCreate, DosWrite, DosFlush,
// DosFlushBuffers, DosTruncate, DosRenameFile, DosReplaceFile, DosDeleteFile,
// DosMakeDir, DosRemoveDir, DosSetAttr, DosSetFileTime, and DosClose and
// DosMapFile of a file whose last operation was a write (they write the buffer
// out). A test that runs a job once for n = 1, 2, 3 ... until it ends on its own
// has stopped it at every moment its files can be seen in. Failures on demand
// (a full disk, a read-only one) come from the fault switch, dos_fault_switch.h.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// An open file. It owns its handle and buffer: it can be moved (the handle goes
// with it) but not copied, and a file still open when it goes away is closed
// then. That close has no one to tell of a failure, so every path that wrote
// closes its file itself with DosClose and looks at the status; the destructor
// only tidies up after paths that read, or that failed already.
struct DosFile {
  DosFile() = default;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  DosFile(DosFile&& other) noexcept;
  DosFile& operator=(DosFile&& other) noexcept;  // closes the file it held first
  ~DosFile();

  std::FILE* fp = nullptr;
  int lastError = 0;        // first error since open, kept until the file is closed
  bool lastWasWrite = false;  // stdio needs a seek between a write and a read
  std::string hostPath;
  std::unique_ptr<char[]> buffer;  // the stdio buffer (64 KiB), freed by DosClose
  char drive = 0;             // the drive letter of its DOS path
};

enum DosOpenMode { kDosRead = 0, kDosWrite = 1, kDosReadWrite = 2 };

int DosOpen(const std::string& path, DosOpenMode mode, DosFile& f);   // existing file
// Creates the file afresh, read/write. The new file is made under a hidden name of
// our own beside it (exclusively, never through a link) and renamed over whatever
// had the name, so a link planted at a working name, or a file someone else holds
// there, is never written through. A user's own link at any other name that leads
// to a file is followed: the new file takes the place of the file it points to.
int DosCreate(const std::string& path, DosFile& f);
// The explicit close: flushes the buffer, closes, and returns the error of either
// (0 when the file was not open). The file is closed afterwards in every case.
int DosClose(DosFile& f);
int DosRead(DosFile& f, void* buf, size_t n, size_t* got);            // got < n at end of file is no error
int DosWrite(DosFile& f, const void* buf, size_t n);
int DosSeek(DosFile& f, int64_t offset);
int64_t DosTell(DosFile& f);
int64_t DosFileSize(DosFile& f);
int DosTruncate(DosFile& f);   // cut the file at the current position
int DosFlush(DosFile& f);      // flush and fsync: the bytes are on the disk when this returns 0
// Flush the buffer to the operating system only: the bytes survive the program's
// end (even a kill) but not a power cut. For bulk jobs that sync once at the end.
int DosFlushBuffers(DosFile& f);
// One byte; -1 at end of file or on error (f.lastError tells which).
int DosGetByte(DosFile& f);
// The whole file; 0 or the DOS error code.
int DosReadWholeFile(const std::string& path, std::string& bytes);
// The bytes the buffer holds for reading are dropped: the next read sees the
// file as it is now, with what another process wrote meanwhile (a seek alone
// may keep the buffer). A buffer of bytes still to be written is left alone.
void DosDropReadBuffer(DosFile& f);

// A read-only mapping of an open file's bytes, for readers that go over a big file
// record by record: they take the bytes where the system already holds them,
// without a read and a copy for each window. The mapping is shared, so bytes
// written later through any handle show through it at once; bytes beyond its
// length (the file grew) need a new mapping. Another program that cuts the file
// shorter while it is mapped takes the lost pages away under the reader (touching
// them ends the program), so a mapping is held only while a job reads.
// A map owns its mapping as a file owns its handle: moved, never copied, and
// unmapped when it goes away.
struct DosFileMap {
  DosFileMap() = default;
  DosFileMap(const DosFileMap&) = delete;
  DosFileMap& operator=(const DosFileMap&) = delete;
  DosFileMap(DosFileMap&& other) noexcept;
  DosFileMap& operator=(DosFileMap&& other) noexcept;  // unmaps what it held first
  ~DosFileMap();

  const char* bytes = nullptr;
  int64_t length = 0;
};
// Maps the file as it stands, the bytes still buffered for writing written out
// first. An empty file maps as no bytes. 0 or the DOS error code (the map is then
// empty; reading through DosRead still works).
int DosMapFile(DosFile& f, DosFileMap& map);
void DosUnmapFile(DosFileMap& map);

int DosDeleteFile(const std::string& path);
// Refuses with 5 when newPath exists (as DOS does), 17 across drives.
int DosRenameFile(const std::string& oldPath, const std::string& newPath);
// Puts the finished file newFile in the place of target in one step (rename over
// it, then the directory synced): after a crash target is either the old file or
// the new one. newFile's bytes are synced first; a sync or close that fails stops
// the replacement with a write error (101, 150), and so does a failed sync of the
// directory afterwards, which puts the old file back. newFile must be a regular
// file (no link), the very file DosCreate made when it made it. A target that is
// a user's link to a file (not at a working name) keeps pointing at the current
// data: the file it leads to is replaced. target need not exist; 17 across
// drives, 5 when target is a directory or read-only.
int DosReplaceFile(const std::string& newFile, const std::string& target);
int DosMakeDir(const std::string& path);
int DosRemoveDir(const std::string& path);

// Attributes as DOS has them.
enum : uint8_t {
  kAttrReadOnly = 0x01, kAttrHidden = 0x02, kAttrSystem = 0x04,
  kAttrVolume = 0x08, kAttrDirectory = 0x10, kAttrArchive = 0x20,
};
int DosGetAttr(const std::string& path, uint8_t* attr);
int DosSetAttr(const std::string& path, uint8_t attr);
// DOS has no attribute for it: a program copied as plain bytes would lose the
// host's execute permission. Gives copy the execute bits source has.
void DosKeepRunnable(const std::string& source, const std::string& copy);

// Which file is open, as a number that stays the same while that file is
// written in place and differs for another file put in its place (a rename over
// it). 0 or the DOS error code.
int DosFileIdentity(DosFile& f, uint64_t* identity);

struct DosDateTime { int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0; };
int DosGetFileTime(const std::string& path, DosDateTime* t);
// Local time. Set on a file that is open for writing, the time also holds after
// the buffered bytes are written out when it is closed (as DOS keeps it).
int DosSetFileTime(const std::string& path, const DosDateTime& t);

// Directory search, as FindFirst/FindNext: the pattern's directory part is a DOS
// path, its last component a DOS wildcard (*, ?) matched against the 8.3 names.
// Entries come in the order of the sorted host names; a subdirectory (not a drive
// root) starts with "." and "..". Search attributes as on DOS: plain files and
// read-only ones always; hidden, system and directory entries only when asked for.
struct DosDirEntry {
  std::string name;   // 8.3 name or alias, Shift-JIS, e.g. "SAMPLE.DSN", ".."
  uint8_t attr = 0;
  int64_t size = 0;
  DosDateTime time;
  std::string hostPath;
};
struct DosSearch {
  std::vector<DosDirEntry> entries;
  size_t next = 0;
};
int DosFindFirst(const std::string& pattern, uint8_t attributes, DosSearch& s, DosDirEntry& e);  // 0, 18 or another error
int DosFindNext(DosSearch& s, DosDirEntry& e);                                                    // 0 or 18
// DOS wildcard match of an 8.3 name (upper case) against a pattern such as "*.DSN".
bool DosMatchPattern(const std::string& name, const std::string& pattern);

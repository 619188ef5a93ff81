/*
 * Files are read, cut back and replaced through the DOS layer, with 0 for success and the first
 * error kept over later ones. WriteFileSafely builds its new copy under the name SiblingPath gives
 * and only then replaces the target.
 */
#include "core/text_file.h"

#include "platform/dos_files.h"
#include "platform/dos_paths.h"

int ReadWholeFile(const Text& dosPath, std::string& bytes) { return DosReadWholeFile(dosPath, bytes); }

std::vector<std::string> SplitCrLfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      // "a", CR LF, CR LF gives "a" and an empty line, with no third line after the final CR LF.
      if (start < bytes.size()) lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

int CutFileBack(const Text& dosPath, int64_t size) {
  DosFile f;
  int err = DosOpen(dosPath, kDosReadWrite, f);
  if (err) return err;
  if (DosFileSize(f) > size) {
    err = DosSeek(f, size);
    if (!err) err = DosTruncate(f);
    if (!err) err = DosFlush(f);
  }
  // A file already shorter than size is not lengthened; it ends here as error 101.
  if (!err && DosFileSize(f) != size) err = 101;
  int closeErr = DosClose(f);
  return err ? err : closeErr;
}

Text SiblingPath(const Text& dosPath, const Text& extension) {
  Text full = FullPath(dosPath);
  int slash = FindLast("\\", full);
  int dot = FindLast(".", full);
  // Positions count from 1: in C:\DATA\SET.DSN the dot is 12, so 11 bytes stay. A dot before the
  // last backslash belongs to a directory.
  Text stem = dot > slash ? full.substr(0, dot - 1) : full;
  return stem + extension;
}

int WriteFileSafely(const Text& dosPath, const std::string& bytes) {
  Text fresh = SiblingPath(dosPath, ".$$W");
  DosFile f;
  int err = DosCreate(fresh, f);
  if (err) return err;
  err = DosWrite(f, bytes.data(), bytes.size());
  if (!err) err = DosFlush(f);
  // Closed even after a failed write, before the file is renamed or deleted.
  int closeErr = DosClose(f);
  if (!err) err = closeErr;
  if (!err) err = DosReplaceFile(fresh, dosPath);
  if (err) DosDeleteFile(fresh);
  return err;
}

#include "core/file_ops.h"

#include <vector>

#include "core/text_file.h"
#include "platform/dos_drives.h"
#include "platform/dos_files.h"
#include "platform/dos_paths.h"
#include "platform/sjis.h"
#include "ui/menus.h"

CopyBlockTally lastCopyTally;

namespace {

// 0-based index of the last "\" that is a character of its own (not the trail
// byte of a double-byte character such as 表), or npos.
size_t LastSeparator(const Text& path) {
  int at = FindLast("\\", path);
  return at > 0 ? static_cast<size_t>(at - 1) : Text::npos;
}

// Copies exactly n bytes in pieces of the given size; false on any I/O error.
bool CopyPieces(DosFile& from, DosFile& to, std::vector<char>& buffer, int64_t count, size_t piece,
                int64_t& tally) {
  for (int64_t k = 0; k < count; ++k) {
    size_t got = 0;
    if (DosRead(from, buffer.data(), piece, &got) != 0 || got != piece) return false;
    if (DosWrite(to, buffer.data(), piece) != 0) return false;
    ++tally;
  }
  return true;
}

// The working name of the copy: beside the destination, and neither the
// destination nor the source itself.
Text CopyWorkingName(const Text& source, const Text& destination) {
  for (const char* ext : {".$$C", ".$$D", ".$$E"}) {
    Text name = SiblingPath(destination, ext);
    if (name != destination && name != source) return name;
  }
  return SiblingPath(destination, ".$$F");
}

}  // namespace

Text DirectoryPart(const Text& path) {
  size_t cut = LastSeparator(path);
  if (cut != Text::npos) return path.substr(0, cut + 1);
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2);
  return {};
}

Text ReplaceExtension(const Text& path, const Text& extension) {
  size_t cut = LastSeparator(path);
  size_t nameStart = cut == Text::npos ? (path.size() >= 2 && path[1] == ':' ? 2 : 0) : cut + 1;
  // The base name ends at the first dot of the last component (an 8.3 name has one).
  size_t dot = path.find('.', nameStart);
  Text stem = dot == Text::npos ? path : path.substr(0, dot);
  return stem + extension;
}

int64_t ClusterSize(const Text& path) { return DriveClusterSize(FullPath(path)); }

int64_t FileSizeOf(const Text& path) {
  DosFile f;
  if (DosOpen(FullPath(path), kDosRead, f) != 0) return -1;
  int64_t size = DosFileSize(f);
  DosClose(f);
  return size;
}

bool EnsureDirectory(const Text& path) {
  char key = AskKey("ディレクトリ " + path + " がありません。新規作成 ? (y/n) ");
  if (key != 'Y' && key != 'y') return false;
  int errors = 0;
  for (size_t i = 1; i < path.size(); ++i) {
    uint8_t b = static_cast<uint8_t>(path[i]);
    if (sjis::IsLead(b) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    if (b != '\\') continue;
    Text part = path.substr(0, i);
    if (!DirExists(part)) errors += DosMakeDir(part);
  }
  if (errors != 0) {
    char mode = 'W';
    AskKey("ディレクトリを作成できません", mode);
  }
  return DirExists(path);
}

int DeleteFile(const Text& path, bool& success) {
  int err = DosDeleteFile(FullPath(path));
  success = err == 0;
  return err;
}

int RenameFile(const Text& oldPath, const Text& newPath, bool& success) {
  int err = DosRenameFile(FullPath(oldPath), FullPath(newPath));
  success = err == 0;
  return err;
}

void CopyFile(const Text& source, const Text& destination, bool& success) {
  success = false;
  lastCopyTally = {};
  Text from = FullPath(source), to = FullPath(destination);
  if (from == to || DriveStatus(from) > kDrive224WriteProtected || !FileExists(from) ||
      DriveStatus(to) >= kDrive224WriteProtected)
    return;

  uint8_t attr = 0;
  if (DosGetAttr(from, &attr) != 0) return;
  DosDateTime stamp;
  if (DosGetFileTime(from, &stamp) != 0) return;
  // A read-only source is opened as a plain file for the copy; its own attributes
  // are given back below whatever happens.
  DosSetAttr(from, kAttrArchive);

  Text working = CopyWorkingName(from, to);
  DosFile in, out;
  bool ok = DosOpen(from, kDosRead, in) == 0;
  bool created = ok && DosCreate(working, out) == 0;
  ok = created;
  if (ok) {
    int64_t size = DosFileSize(in);
    std::vector<char> buffer(16384);
    int64_t rest = size;
    ok = CopyPieces(in, out, buffer, rest / 16384, 16384, lastCopyTally.blocks16384);
    rest %= 16384;
    ok = ok && CopyPieces(in, out, buffer, rest / 4096, 4096, lastCopyTally.blocks4096);
    rest %= 4096;
    ok = ok && CopyPieces(in, out, buffer, rest / 128, 128, lastCopyTally.blocks128);
    rest %= 128;
    ok = ok && CopyPieces(in, out, buffer, rest, 1, lastCopyTally.singleBytes);
    // The copy must be on the disk before it takes the destination's place.
    ok = ok && DosFlush(out) == 0;
    ok = ok && DosSetFileTime(working, stamp) == 0;
  }
  if (in.fp) DosClose(in);
  if (created && DosClose(out) != 0) ok = false;
  ok = ok && DosReplaceFile(working, to) == 0;
  if (!ok && created) DosDeleteFile(working);
  DosSetAttr(from, attr);
  if (!ok) return;
  DosSetAttr(to, attr);
  success = true;
}

// The file operations of the maintenance jobs: names of a file set, sizes,
// directory creation, delete, rename and a whole-file copy that keeps date, time
// and attributes.
#pragma once
#include <cstdint>

#include "ui/text_ops.h"

// Directory + base name of the path + extension (given with its dot).
Text ReplaceExtension(const Text& path, const Text& extension);
// The directory part of a path, with its trailing "\" (A:\DATA\X.DSN gives A:\DATA\);
// a "\" that is the trail byte of a double-byte character does not count.
Text DirectoryPart(const Text& path);
// Bytes per allocation unit of the path's drive; -1 when the drive is not ready.
int64_t ClusterSize(const Text& path);
// Size of an existing file; -1 when it cannot be opened.
int64_t FileSizeOf(const Text& path);
// Offers to create a missing directory (path ending in "\") with every missing
// parent. True when the directory exists afterwards.
bool EnsureDirectory(const Text& path);
// The DOS error code (0 = success); success is set from it.
int DeleteFile(const Text& path, bool& success);
int RenameFile(const Text& oldPath, const Text& newPath, bool& success);
// Copies source to destination with the source's date, time and attributes. The
// copy is made beside the destination and renamed over it when it is complete, so
// a failed copy leaves the old destination (or none), never half a file.
void CopyFile(const Text& source, const Text& destination, bool& success);

// How the last CopyFile moved its bytes: blocks of 16384, 4096 and 128 bytes, then
// single bytes. Kept for the diagnostics of the copy's tests.
struct CopyBlockTally {
  int64_t blocks16384 = 0, blocks4096 = 0, blocks128 = 0, singleBytes = 0;
};
extern CopyBlockTally lastCopyTally;

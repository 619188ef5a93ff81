// Names of the DOS layer: Shift-JIS DOS names against UTF-8 host names, the 8.3
// rules, short aliases, and the per-directory cache that maps one onto the other.
//
// A directory's host names are read once, sorted by their bytes and given a DOS
// name each: the upper-cased Shift-JIS form when that is a valid 8.3 name not yet
// taken, otherwise an alias such as LONGNA~1.TXT. Aliases are numbered over the
// sorted names, so they come out the same on every run; a new name that sorts
// before others with the same alias stem shifts their numbers, as on a DOS disk
// that is copied in a different order.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// Host name (UTF-8) -> Shift-JIS. False when some character has no Shift-JIS form
// or the result would not convert back to exactly the same host name; out then
// holds the convertible part with "_" for the rest (good enough for an alias).
bool HostNameToSjis(const std::string& hostName, std::string& out);
// Shift-JIS -> host name (UTF-8); bytes without a Unicode form become "_".
std::string SjisToHostName(const std::string& sjisName);

// Single-byte a-z upper-cased; double-byte characters (trail bytes included) untouched.
std::string UpperSjis(const std::string& s);
// True for a valid 8.3 name: base of 1-8 bytes, optional "." and 1-3 bytes of
// extension, only characters DOS allows in names, no double-byte character cut.
// Lower-case letters count as invalid (pass the upper-cased form).
bool IsValidDosName(const std::string& sjisName);
// True when a component may be created: not empty, no wildcard, none of the
// characters DOS refuses in a name (" * + , / : ; < = > ? [ \ ] | and controls),
// and not made of dots alone.
bool IsCreatableName(const std::string& sjisName);
// The alias stem of a host name that needs one: base cut to fit "~n" into 8 bytes,
// extension cut to 3, both upper case. E.g. ("longname.text", 1) -> "LONGNA~1.TEX".
std::string MakeAlias(const std::string& sjisForm, int number);

// The components of a FullPath result after "X:\" (the separators are "\" bytes
// that are not trail bytes). "D:\A\B\" gives {"A", "B"}.
std::vector<std::string> SplitDosPath(const std::string& fullPath);
// True when the last byte is a "\" that is no trail byte of a double-byte character.
bool EndsWithSeparator(const std::string& s);

struct DosNameEntry {
  std::string hostName;  // as the host has it (UTF-8 or any bytes)
  std::string dosName;   // 8.3 name or alias, Shift-JIS, upper case
};
struct DosDirNames {
  std::vector<DosNameEntry> entries;                  // sorted by hostName bytes
  std::unordered_map<std::string, size_t> byDos;      // dosName -> entry
  std::unordered_map<std::string, size_t> byLong;     // upper-cased Shift-JIS host name -> first entry
  std::unordered_map<std::string, size_t> byHost;     // hostName -> entry
};

// The names of a host directory, from the cache while the directory is unchanged.
// nullptr when it cannot be read (missing, no directory, no permission).
std::shared_ptr<const DosDirNames> DirNamesOf(const std::string& hostDir);
// Drops the cached names of a directory (after we changed it ourselves).
void ForgetDirNames(const std::string& hostDir);
// Number of directory scans so far: lets tests see that the cache holds.
uint64_t DirScanCount();
// The entry a DOS name component stands for: its DOS name or alias first, then a
// host name that matches it case-insensitively. nullptr when there is none.
const DosNameEntry* FindDosName(const DosDirNames& names, const std::string& component);

// Names of the DOS layer: Shift-JIS DOS names against UTF-8 host names, the 8.3
// rules, short aliases, and the per-directory cache that maps one onto the other.
//
// A directory's host names are read once, sorted by their bytes and given a DOS
// name each: the upper-cased Shift-JIS form when that is a valid 8.3 name not yet
// taken, otherwise an alias such as LOK3Q7~1.TXT.
//
// A file set is every file of one host stem (the name before its last dot), so
// aliases are given per stem: a stem that is no DOS base name (too long, a blank,
// a character without a Shift-JIS form) gets one alias stem for all its files,
// NAME.DSN, NAME.ANS, NAME.PTR and every file the set makes later. The alias
// stem is made from the stem alone: its first two letters, four characters of a
// hash of its bytes, "~1". Files coming and going beside it never change it.
// Two stems of one folder that meet on the same letters and hash (about one
// pair in a million) both give up ~1 and take ~2, ~3 ... in the order of their
// names, so a path that named one of them before the other came stops resolving
// instead of naming the other; the same happens to a stem whose alias stem a real
// 8.3 name of the folder already holds.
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
// The alias stem of a host stem (the host name before its last dot): the first two
// letters of its Shift-JIS form, four characters of a hash of its bytes and "~n",
// e.g. ("longname", 1) -> "LOK3Q7~1" (the letters and hash cut to fit "~n").
std::string AliasStem(const std::string& hostStem, int number);
// Splits a host name at its last dot that is not a leading one: "a.tar.gz" gives
// "a.tar" and "gz", ".profile" gives ".profile" and "" (hasDot false).
void SplitHostName(const std::string& hostName, std::string& stem, std::string& ext, bool& hasDot);

// True for the names of the program's working files: an extension beginning with
// "$$" (TEMPFILE.$$$, NAME.$$A ... NAME.$$K, RESULT.$$R). A symbolic link at such a
// name is never followed: it can only have been put there by someone else.
bool IsWorkingDosName(const std::string& sjisName);

// The components of a FullPath result after "X:\" (the separators are "\" bytes
// that are not trail bytes). "D:\A\B\" gives {"A", "B"}.
std::vector<std::string> SplitDosPath(const std::string& fullPath);
// True when the last byte is a "\" that is no trail byte of a double-byte character.
bool EndsWithSeparator(const std::string& s);

struct DosNameEntry {
  std::string hostName;  // as the host has it (UTF-8 or any bytes)
  std::string dosName;   // 8.3 name or alias, Shift-JIS, upper case
};
// A host stem that has an alias stem, with what a new file of it is named after.
struct DosAliasedStem {
  std::string hostStem;
  bool lowerExtensions = false;  // its files' extensions are lower case: new ones follow
};
struct DosDirNames {
  std::vector<DosNameEntry> entries;                  // sorted by hostName bytes
  std::unordered_map<std::string, size_t> byDos;      // dosName -> entry
  std::unordered_map<std::string, size_t> byLong;     // upper-cased Shift-JIS host name -> first entry
  std::unordered_map<std::string, size_t> byHost;     // hostName -> entry
  // Alias stem ("LOK3Q7~1") and upper-cased Shift-JIS long stem ("LONGNAME") ->
  // the host stem they stand for.
  std::unordered_map<std::string, DosAliasedStem> stemByAlias;
  std::unordered_map<std::string, DosAliasedStem> stemByLong;
};

// The names of a host directory, from the cache while the directory is unchanged.
// nullptr when it cannot be read (missing, no directory, no permission).
std::shared_ptr<const DosDirNames> DirNamesOf(const std::string& hostDir);
// Drops the cached names of a directory (after we changed it ourselves).
void ForgetDirNames(const std::string& hostDir);
// Exact host names of components in directories that may be passed through but
// not listed (mode 711, common for home folders on shared machines): met when a
// host path (the program's own folder, a host path from the environment) was
// given its DOS name, and tried before any listing when that DOS name is
// resolved again. "" when none is remembered.
void RememberHostName(const std::string& hostDir, const std::string& dosName, const std::string& hostName);
std::string RememberedHostName(const std::string& hostDir, const std::string& dosName);
// Number of directory scans so far: lets tests see that the cache holds.
uint64_t DirScanCount();
// The entry a DOS name component stands for: its DOS name or alias first, then a
// host name that matches it case-insensitively. nullptr when there is none.
const DosNameEntry* FindDosName(const DosDirNames& names, const std::string& component);
// The host name a component that is not in the directory gets: a file of an
// aliased stem, named by its alias stem or its long stem, takes the stem's host
// spelling ("LOK3Q7~1.ANS" -> "longname.ANS"), so a set's new files join it;
// anything else its name as written, in UTF-8.
std::string NewHostName(const DosDirNames& names, const std::string& component);

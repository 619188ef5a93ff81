// Directory search (FindFirst/FindNext) over the cached names of a directory.
#include <sys/stat.h>

#include "platform/dos_files.h"
#include "platform/dos_host.h"
#include "platform/dos_names.h"
#include "platform/dos_paths.h"
#include "platform/sjis.h"

namespace {

size_t CharLength(const std::string& s, size_t i) {
  return (sjis::IsLead(static_cast<uint8_t>(s[i])) && i + 1 < s.size()) ? 2 : 1;
}

// Splits at the first "." (a dot is never a trail byte); "." and ".." are all base.
void SplitName(const std::string& name, std::string& base, std::string& ext) {
  size_t dot = (name == "." || name == "..") ? std::string::npos : name.find('.');
  base = dot == std::string::npos ? name : name.substr(0, dot);
  ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// One part (base or extension) as DOS matches it: "*" fills the rest of the part,
// "?" is any one character or the blank after the end.
bool MatchPart(const std::string& name, const std::string& pattern) {
  size_t j = 0;
  for (size_t i = 0; i < pattern.size();) {
    if (pattern[i] == '*') return true;
    if (pattern[i] == '?') {
      if (j < name.size()) j += CharLength(name, j);
      ++i;
      continue;
    }
    size_t len = CharLength(pattern, i);
    if (j + len > name.size() || name.compare(j, len, pattern, i, len) != 0) return false;
    i += len;
    j += len;
  }
  return j >= name.size();
}

bool Listed(const struct stat& st) { return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode); }

}  // namespace

bool DosMatchPattern(const std::string& name, const std::string& pattern) {
  std::string n = UpperSjis(name), p = UpperSjis(pattern);
  if (p == "." || p == "..") return n == p;
  std::string nb, ne, pb, pe;
  SplitName(n, nb, ne);
  SplitName(p, pb, pe);
  return MatchPart(nb, pb) && MatchPart(ne, pe);
}

int DosFindFirst(const std::string& pattern, uint8_t attributes, DosSearch& s, DosDirEntry& e) {
  s = DosSearch();
  std::string full = FullPath(pattern);
  // The last separator that is no trail byte splits directory and wildcard.
  size_t cut = 2;
  for (size_t i = 0; i < full.size(); i += CharLength(full, i)) {
    if (full[i] == '\\') cut = i;
  }
  std::string dir = full.substr(0, cut + 1);
  std::string wildcard = full.substr(cut + 1);
  if (wildcard.empty()) return 18;
  DosResolved r;
  if (int rc = ResolveDosPath(dir, r)) return rc;
  std::shared_ptr<const DosDirNames> names = DirNamesOf(r.host);
  if (!names) {
    struct stat st;
    return (stat(r.host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ? 5 : 3;
  }
  // No volume labels here; a search for the label alone finds nothing.
  if (attributes == kAttrVolume) return 18;
  const uint8_t special = kAttrHidden | kAttrSystem | kAttrDirectory;
  bool root = dir.size() == 3;
  if (!root && (attributes & kAttrDirectory)) {
    struct stat st;
    if (stat(r.host.c_str(), &st) == 0) {
      for (const char* dot : {".", ".."}) {
        if (!DosMatchPattern(dot, wildcard)) continue;
        DosDirEntry d;
        d.name = dot;
        d.attr = kAttrDirectory;
        d.time = DosTimeOf(st.st_mtim);
        d.hostPath = dot[1] ? HostParent(r.host) : r.host;
        s.entries.push_back(std::move(d));
      }
    }
  }
  for (const DosNameEntry& n : names->entries) {
    if (!DosMatchPattern(n.dosName, wildcard)) continue;
    std::string host = JoinHost(r.host, n.hostName);
    struct stat st;
    // Links count as what they point to; sockets, fifos and broken links are not listed.
    if (stat(host.c_str(), &st) != 0 || !Listed(st)) continue;
    uint8_t attr = DosAttrOf(st, n.hostName);
    if ((attr & special) & ~attributes) continue;
    DosDirEntry d;
    d.name = n.dosName;
    d.attr = attr;
    d.size = S_ISDIR(st.st_mode) ? 0 : static_cast<int64_t>(st.st_size);
    d.time = DosTimeOf(st.st_mtim);
    d.hostPath = std::move(host);
    s.entries.push_back(std::move(d));
  }
  return DosFindNext(s, e);
}

int DosFindNext(DosSearch& s, DosDirEntry& e) {
  if (s.next >= s.entries.size()) return 18;
  e = s.entries[s.next++];
  return 0;
}

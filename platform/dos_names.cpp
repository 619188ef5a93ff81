#include "platform/dos_names.h"

#include <dirent.h>
#include <iconv.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cerrno>

#include "platform/byte_digest.h"
#include "platform/sjis.h"

namespace {

// Bytes of the UTF-8 sequence starting at s (1 for a stray byte), at most left.
size_t Utf8SequenceLength(const char* s, size_t left) {
  size_t n = 1;
  while (n < left && n < 4 && (static_cast<uint8_t>(s[n]) & 0xC0) == 0x80) ++n;
  return n;
}

size_t SjisCharLength(const std::string& s, size_t i) {
  return (sjis::IsLead(static_cast<uint8_t>(s[i])) && i + 1 < s.size()) ? 2 : 1;
}

// glibc's CP932 converters, opened once (the program has a single thread).
iconv_t ToSjis() {
  static iconv_t cd = iconv_open("CP932", "UTF-8");
  return cd;
}
iconv_t FromSjis() {
  static iconv_t cd = iconv_open("UTF-8", "CP932");
  return cd;
}

// Converts in; a character that does not convert becomes "_" and the result is
// marked unclean. Without a converter only ASCII passes.
bool Convert(iconv_t cd, const std::string& in, std::string& out, bool inputIsUtf8) {
  out.clear();
  bool clean = true;
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    for (unsigned char c : in) {
      if (c < 0x80) {
        out += static_cast<char>(c);
      } else {
        out += '_';
        clean = false;
      }
    }
    return clean;
  }
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  char buf[512];
  while (left > 0) {
    char* dst = buf;
    size_t room = sizeof buf;
    size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buf, static_cast<size_t>(dst - buf));
    if (r == static_cast<size_t>(-1)) {
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: skip the character that does not convert.
      clean = false;
      out += '_';
      size_t skip;
      if (inputIsUtf8) {
        skip = Utf8SequenceLength(src, left);
      } else {
        skip = (sjis::IsLead(static_cast<uint8_t>(*src)) && left >= 2) ? 2 : 1;
      }
      src += skip;
      left -= skip;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    } else if (r > 0) {
      clean = false;  // converted, but not reversibly
    }
  }
  char* dst = buf;
  size_t room = sizeof buf;
  iconv(cd, nullptr, nullptr, &dst, &room);
  out.append(buf, static_cast<size_t>(dst - buf));
  return clean;
}

bool IsBadNameByte(uint8_t b) {
  if (b < 0x20 || b == 0x7F) return true;
  switch (b) {
    case '"': case '*': case '+': case ',': case '/': case ':': case ';': case '<':
    case '=': case '>': case '?': case '[': case '\\': case ']': case '|': case ' ':
      return true;
    default:
      return false;
  }
}

// A single byte that may stand in a DOS name: no lower case, no byte of the
// upper half except the half-width katakana.
bool IsDosNameSingle(uint8_t b) {
  if (b >= 0x80) return b >= 0xA1 && b <= 0xDF;
  if (b >= 'a' && b <= 'z') return false;
  return !IsBadNameByte(b) && b != '.';
}

// Part of an alias: spaces and dots dropped, characters DOS refuses become "_",
// cut to at most limit bytes without splitting a double-byte character.
std::string AliasPart(const std::string& s, size_t limit) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    uint8_t b = static_cast<uint8_t>(s[i]);
    if (sjis::IsLead(b) && i + 1 < s.size() && sjis::CanBeTrail(static_cast<uint8_t>(s[i + 1]))) {
      if (out.size() + 2 > limit) break;
      out.append(s, i, 2);
      i += 2;
      continue;
    }
    ++i;
    if (b == ' ' || b == '.') continue;
    if (out.size() + 1 > limit) break;
    out += IsDosNameSingle(b) ? static_cast<char>(b) : '_';
  }
  return out;
}

struct CacheSlot {
  std::shared_ptr<const DosDirNames> names;
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  bool settled = false;
};

std::unordered_map<std::string, CacheSlot>& Cache() {
  static std::unordered_map<std::string, CacheSlot> cache;
  return cache;
}

uint64_t gScans = 0;

// The letters and hash of a stem's alias, before "~n": two letters of the stem
// (one double-byte character) and four of 0-9 A-Z. (Given a whole name, the
// letters and hash of that name.)
std::string AliasLetters(const std::string& hostStem) {
  std::string sjisForm;
  HostNameToSjis(hostStem, sjisForm);
  std::string s = UpperSjis(sjisForm);
  size_t start = s.find_first_not_of('.');
  std::string letters = AliasPart(start == std::string::npos ? std::string() : s.substr(start), 2);
  if (letters.empty()) letters = "_";
  static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  uint64_t h = ByteDigest(hostStem);
  for (int i = 0; i < 4; ++i) {
    letters += kDigits[h % 36];
    h /= 36;
  }
  return letters;
}

std::string AliasWithNumber(const std::string& letters, int number) {
  std::string suffix = "~" + std::to_string(number);
  size_t limit = suffix.size() < 8 ? 8 - suffix.size() : 0;
  return AliasPart(letters, limit) + suffix;
}

// The extension part of an alias: upper case, at most three bytes.
std::string AliasExtension(const std::string& hostExt) {
  std::string sjisForm;
  HostNameToSjis(hostExt, sjisForm);
  return AliasPart(UpperSjis(sjisForm), 3);
}

std::string BaseOf(const std::string& dosName) {
  size_t dot = dosName.find('.');
  return dot == std::string::npos ? dosName : dosName.substr(0, dot);
}

bool HasUpper(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 'A' && c <= 'Z') return true;
  return false;
}
bool HasLower(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 'a' && c <= 'z') return true;
  return false;
}

std::shared_ptr<const DosDirNames> BuildNames(std::vector<std::string> hostNames) {
  auto names = std::make_shared<DosDirNames>();
  std::sort(hostNames.begin(), hostNames.end());
  size_t n = hostNames.size();
  names->entries.resize(n);
  std::vector<std::string> stems(n), exts(n);
  // A stem needs an alias stem when it cannot be a DOS base name itself.
  std::unordered_map<std::string, bool> plainStem;
  for (size_t i = 0; i < n; ++i) {
    DosNameEntry& e = names->entries[i];
    e.hostName = std::move(hostNames[i]);
    names->byHost.emplace(e.hostName, i);
    bool hasDot;
    SplitHostName(e.hostName, stems[i], exts[i], hasDot);
    if (!plainStem.count(stems[i])) {
      std::string sjisStem;
      bool clean = HostNameToSjis(stems[i], sjisStem);
      std::string upper = UpperSjis(sjisStem);
      plainStem[stems[i]] = clean && upper.find('.') == std::string::npos && IsValidDosName(upper);
    }
  }
  // First the names of plain stems that are valid 8.3 names already, so that
  // adding a long name never changes the name of an ordinary file.
  std::unordered_map<std::string, bool> realBases;
  for (size_t i = 0; i < n; ++i) {
    DosNameEntry& e = names->entries[i];
    std::string sjisForm;
    if (!HostNameToSjis(e.hostName, sjisForm)) continue;
    std::string upper = UpperSjis(sjisForm);
    names->byLong.emplace(upper, i);
    if (!plainStem[stems[i]] || !IsValidDosName(upper)) continue;
    if (names->byDos.emplace(upper, i).second) {
      e.dosName = upper;
      realBases[BaseOf(upper)] = true;
    }
  }
  // Then one alias stem per stem that needs one. Stems whose letters and hash
  // meet share no ~1: each takes ~2, ~3 ... in the order of the stems.
  std::vector<std::string> longStems;
  std::unordered_map<std::string, std::vector<size_t>> filesOf;
  for (size_t i = 0; i < n; ++i) {
    if (plainStem[stems[i]]) continue;
    std::vector<size_t>& files = filesOf[stems[i]];
    if (files.empty()) longStems.push_back(stems[i]);
    files.push_back(i);
  }
  std::sort(longStems.begin(), longStems.end());
  std::unordered_map<std::string, std::vector<std::string>> byLetters;
  for (const std::string& stem : longStems) byLetters[AliasLetters(stem)].push_back(stem);
  std::unordered_map<std::string, bool> aliasTaken;
  for (const std::string& stem : longStems) {
    const std::string letters = AliasLetters(stem);
    const std::vector<std::string>& group = byLetters[letters];
    int number = 1;
    if (group.size() > 1) number = 2 + static_cast<int>(std::find(group.begin(), group.end(), stem) - group.begin());
    std::string alias = AliasWithNumber(letters, number);
    while (realBases.count(alias) || aliasTaken.count(alias)) alias = AliasWithNumber(letters, ++number);
    aliasTaken[alias] = true;
    DosAliasedStem info;
    info.hostStem = stem;
    bool anyUpper = false, anyLower = false;
    for (size_t i : filesOf[stem]) {
      anyUpper = anyUpper || HasUpper(exts[i]);
      anyLower = anyLower || HasLower(exts[i]);
      DosNameEntry& e = names->entries[i];
      std::string ext = AliasExtension(exts[i]);
      std::string dosName = alias + (ext.empty() ? std::string() : "." + ext);
      if (names->byDos.emplace(dosName, i).second) e.dosName = dosName;
    }
    info.lowerExtensions = anyLower && !anyUpper;
    names->stemByAlias.emplace(alias, info);
    std::string sjisStem;
    HostNameToSjis(stem, sjisStem);
    names->stemByLong.emplace(UpperSjis(sjisStem), info);
  }
  // Last the names still without one: two files of one long stem whose extensions
  // meet when cut to three bytes, and names of plain stems that are no 8.3 name
  // (REPORT.BACKUP1) or meet another in upper case. Their letters and hash are
  // those of the whole name, so that each keeps its alias whatever else the
  // folder holds (a name numbered by its place among the others would name
  // another file once one is added); only names whose hashes meet are numbered on,
  // in the order of the sorted names.
  std::unordered_map<std::string, int> nextNumber;
  for (size_t i = 0; i < n; ++i) {
    DosNameEntry& e = names->entries[i];
    if (!e.dosName.empty()) continue;
    const std::string letters = AliasLetters(e.hostName);
    const std::string ext = AliasExtension(exts[i]);
    int& number = nextNumber[letters];
    for (;;) {
      ++number;
      std::string alias = AliasWithNumber(letters, number);
      if (realBases.count(alias) || aliasTaken.count(alias) || names->stemByAlias.count(alias)) continue;
      std::string dosName = alias + (ext.empty() ? std::string() : "." + ext);
      if (names->byDos.emplace(dosName, i).second) {
        e.dosName = dosName;
        break;
      }
    }
  }
  return names;
}

}  // namespace

bool HostNameToSjis(const std::string& hostName, std::string& out) {
  // Plain ASCII is the same in both (most names are): no converter needed.
  bool ascii = true;
  for (unsigned char c : hostName) ascii = ascii && c < 0x80;
  if (ascii) {
    out = hostName;
    return true;
  }
  // The round trip catches characters that convert only one way, such as the yen
  // sign that would come out as "\".
  if (!Convert(ToSjis(), hostName, out, true)) return false;
  std::string back;
  return Convert(FromSjis(), out, back, false) && back == hostName;
}

std::string SjisToHostName(const std::string& sjisName) {
  std::string out;
  Convert(FromSjis(), sjisName, out, false);
  return out;
}

std::string UpperSjis(const std::string& s) {
  std::string out = s;
  for (size_t i = 0; i < out.size();) {
    uint8_t b = static_cast<uint8_t>(out[i]);
    size_t len = SjisCharLength(out, i);
    if (len == 1 && b >= 'a' && b <= 'z') out[i] = static_cast<char>(b - 0x20);
    i += len;
  }
  return out;
}

bool IsValidDosName(const std::string& name) {
  size_t base = 0, ext = 0;
  bool dot = false;
  for (size_t i = 0; i < name.size();) {
    uint8_t b = static_cast<uint8_t>(name[i]);
    size_t len = 1;
    if (sjis::IsLead(b)) {
      if (i + 1 >= name.size() || !sjis::CanBeTrail(static_cast<uint8_t>(name[i + 1]))) return false;
      len = 2;
    } else if (b == '.') {
      if (dot) return false;
      dot = true;
      ++i;
      continue;
    } else if (!IsDosNameSingle(b)) {
      return false;
    }
    (dot ? ext : base) += len;
    i += len;
  }
  if (base < 1 || base > 8) return false;
  if (dot && (ext < 1 || ext > 3)) return false;
  return true;
}

bool IsCreatableName(const std::string& name) {
  if (name.empty()) return false;
  bool onlyDots = true;
  for (size_t i = 0; i < name.size();) {
    uint8_t b = static_cast<uint8_t>(name[i]);
    size_t len = SjisCharLength(name, i);
    if (len == 1) {
      if (b < 0x20 || b == 0x7F) return false;
      switch (b) {
        case '"': case '*': case '/': case ':': case '<': case '>': case '?': case '\\': case '|':
          return false;
        default:
          break;
      }
      if (b != '.') onlyDots = false;
    } else {
      onlyDots = false;
    }
    i += len;
  }
  return !onlyDots;
}

std::string AliasStem(const std::string& hostStem, int number) {
  return AliasWithNumber(AliasLetters(hostStem), number);
}

void SplitHostName(const std::string& hostName, std::string& stem, std::string& ext, bool& hasDot) {
  size_t first = hostName.find_first_not_of('.');
  size_t dot = hostName.find_last_of('.');
  hasDot = first != std::string::npos && dot != std::string::npos && dot > first;
  stem = hasDot ? hostName.substr(0, dot) : hostName;
  ext = hasDot ? hostName.substr(dot + 1) : std::string();
}

bool IsWorkingDosName(const std::string& name) {
  // The extension follows the last dot; a dot is never a trail byte.
  size_t dot = name.find_last_of('.');
  return dot != std::string::npos && name.compare(dot + 1, 2, "$$") == 0;
}

std::vector<std::string> SplitDosPath(const std::string& fullPath) {
  std::vector<std::string> parts;
  size_t i = (fullPath.size() >= 2 && fullPath[1] == ':') ? 2 : 0;
  std::string cur;
  while (i < fullPath.size()) {
    size_t len = SjisCharLength(fullPath, i);
    if (len == 1 && fullPath[i] == '\\') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur.append(fullPath, i, len);
    }
    i += len;
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

bool EndsWithSeparator(const std::string& s) {
  bool last = false;
  for (size_t i = 0; i < s.size();) {
    size_t len = SjisCharLength(s, i);
    last = (len == 1 && s[i] == '\\');
    i += len;
  }
  return last;
}

std::shared_ptr<const DosDirNames> DirNamesOf(const std::string& hostDir) {
  auto& cache = Cache();
  struct stat st;
  if (stat(hostDir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    cache.erase(hostDir);
    return nullptr;
  }
  auto it = cache.find(hostDir);
  if (it != cache.end()) {
    const CacheSlot& slot = it->second;
    if (slot.settled && slot.dev == st.st_dev && slot.ino == st.st_ino &&
        slot.mtime.tv_sec == st.st_mtim.tv_sec && slot.mtime.tv_nsec == st.st_mtim.tv_nsec) {
      return slot.names;
    }
  }
  timespec scanStart;
  clock_gettime(CLOCK_REALTIME, &scanStart);
  DIR* d = opendir(hostDir.c_str());
  if (!d) {
    cache.erase(hostDir);
    return nullptr;
  }
  std::vector<std::string> hostNames;
  while (dirent* de = readdir(d)) {
    std::string name = de->d_name;
    if (name == "." || name == "..") continue;
    hostNames.push_back(std::move(name));
  }
  closedir(d);
  ++gScans;
  if (cache.size() >= 512) cache.clear();
  CacheSlot slot;
  slot.names = BuildNames(std::move(hostNames));
  slot.dev = st.st_dev;
  slot.ino = st.st_ino;
  slot.mtime = st.st_mtim;
  // The modification time is only as fine as the file system's clock: a change
  // made in the same tick as the scan would leave it as it was. Trust the scan
  // only once the time stamp lies safely before it; until then every use scans
  // again. File systems that keep no fractions of a second (FAT keeps two-second
  // steps) get a margin of seconds.
  int64_t marginNs = (st.st_mtim.tv_nsec == 0) ? 3000000000LL : 50000000LL;
  int64_t mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  int64_t startNs = static_cast<int64_t>(scanStart.tv_sec) * 1000000000LL + scanStart.tv_nsec;
  slot.settled = mtimeNs + marginNs < startNs;
  std::shared_ptr<const DosDirNames> names = slot.names;
  cache[hostDir] = std::move(slot);
  return names;
}

void ForgetDirNames(const std::string& hostDir) { Cache().erase(hostDir); }

namespace {
std::unordered_map<std::string, std::string>& Remembered() {
  static std::unordered_map<std::string, std::string> names;
  return names;
}
}  // namespace

void RememberHostName(const std::string& hostDir, const std::string& dosName, const std::string& hostName) {
  if (Remembered().size() >= 512) Remembered().clear();
  Remembered()[hostDir + '\0' + dosName] = hostName;
}

std::string RememberedHostName(const std::string& hostDir, const std::string& dosName) {
  auto it = Remembered().find(hostDir + '\0' + dosName);
  return it == Remembered().end() ? std::string() : it->second;
}

uint64_t DirScanCount() { return gScans; }

const DosNameEntry* FindDosName(const DosDirNames& names, const std::string& component) {
  auto it = names.byDos.find(component);
  if (it != names.byDos.end()) return &names.entries[it->second];
  it = names.byLong.find(component);
  if (it != names.byLong.end()) return &names.entries[it->second];
  return nullptr;
}

std::string NewHostName(const DosDirNames& names, const std::string& component) {
  // The extension follows the last dot (a dot is never a trail byte).
  size_t dot = component.find_last_of('.');
  std::string base = dot == std::string::npos ? component : component.substr(0, dot);
  const DosAliasedStem* info = nullptr;
  if (auto it = names.stemByAlias.find(base); it != names.stemByAlias.end()) info = &it->second;
  else if (auto it2 = names.stemByLong.find(base); it2 != names.stemByLong.end()) info = &it2->second;
  if (!info) return SjisToHostName(component);
  if (dot == std::string::npos) return info->hostStem;
  std::string hostExt = SjisToHostName(component.substr(dot + 1));
  if (info->lowerExtensions)
    for (char& c : hostExt)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  return info->hostStem + "." + hostExt;
}

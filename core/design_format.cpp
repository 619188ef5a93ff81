#include "core/design_format.h"

#include "platform/dos_files.h"

namespace {

// A line keeps at most this much; every field is cut to 255 bytes or fewer, and
// the rest of an over-long line is read past rather than held.
constexpr size_t kLineKeep = 300;

// The next line of the file, up to CR LF. False at the end of the file when no
// byte was left. A lone CR or LF stays in the line.
bool NextLine(DosFile& f, std::string& line) {
  line.clear();
  bool any = false;
  int c = DosGetByte(f);
  while (c >= 0) {
    any = true;
    if (c == '\r') {
      int next = DosGetByte(f);
      if (next == '\n') return true;
      if (line.size() < kLineKeep) line += '\r';
      c = next;  // may itself be the CR of CR LF (a separator line CR CR LF)
      continue;
    }
    if (line.size() < kLineKeep) line += static_cast<char>(c);
    c = DosGetByte(f);
  }
  return any;
}

bool Number(const std::string& line, int32_t& value) {
  value = IntValue(line, 2);  // blanks around the digits, as a hand-edited file may have
  return value != kInvalidNumber;
}

}  // namespace

DesignReadResult ReadDesignFile(const Text& path, DesignImage& image, int& dosError) {
  image = DesignImage();
  dosError = 0;
  DosFile f;
  if (int err = DosOpen(path, kDosRead, f)) {
    dosError = err;
    return kDesignUnreadable;
  }
  std::vector<std::string> lines;
  std::string line;
  size_t wanted = 2;  // until the count is known
  while (lines.size() < wanted && NextLine(f, line)) {
    lines.push_back(line);
    if (lines.size() == 2) {
      int32_t n;
      if (!Number(lines[1], n) || n < 0 || n > 512) break;
      wanted = 2 * static_cast<size_t>(n) + 8;
    }
  }
  dosError = f.lastError;
  DosClose(f);
  if (dosError) return kDesignUnreadable;

  int32_t n, width, rows, cushion;
  if (lines.size() < 2 || !Number(lines[1], n) || n < 0 || n > 512) return kDesignMalformed;
  size_t base = 2 + 2 * static_cast<size_t>(n);
  if (lines.size() < base + 4) return kDesignMalformed;
  if (!Number(lines[base], width) || !Number(lines[base + 1], rows) || !Number(lines[base + 2], cushion) ||
      lines[base + 3].empty()) {
    return kDesignMalformed;
  }
  image.title = CutText(lines[0], 80);
  image.itemCount = n;
  for (int i = 0; i < n; ++i) {
    image.names.push_back(CutText(lines[2 + i], 255));
    image.rules.push_back(CutText(lines[2 + n + i], 255));
  }
  image.nameWidth = static_cast<uint8_t>(width & 0xFF);
  image.entryRows = static_cast<int16_t>(rows);
  image.cushionLength = static_cast<int16_t>(cushion);
  image.separator = static_cast<uint8_t>(lines[base + 3][0]);
  if (lines.size() > base + 4) image.backupName = CutText(lines[base + 4], 80);
  if (lines.size() > base + 5) image.lastCsvExchange = CutText(lines[base + 5], 255);
  return kDesignRead;
}

std::string DesignFileBytes(const DefinitionRecord& d) {
  const char* crlf = "\r\n";
  std::string out;
  out += d.title + crlf;
  out += std::to_string(d.itemCount) + crlf;
  for (int i = 1; i <= d.itemCount; ++i) out += GetChainText(d.itemNames[i]) + crlf;
  for (int i = 1; i <= d.itemCount; ++i) out += GetChainText(d.itemRules[i]) + crlf;
  out += std::to_string(d.nameWidth) + crlf;
  out += std::to_string(d.entryRows) + crlf;
  out += std::to_string(d.cushionLength) + crlf;
  out += static_cast<char>(d.separator);
  out += crlf;
  out += d.backupName + crlf;
  out += d.lastCsvExchange + crlf;
  return out;
}

int32_t DesignSpaceEstimate(const DefinitionRecord& d) {
  int32_t total = static_cast<int32_t>(d.title.size() + d.backupName.size() + d.lastCsvExchange.size()) + 31;
  for (int i = 1; i <= d.itemCount; ++i)
    total += static_cast<int32_t>(GetChainText(d.itemNames[i]).size() + GetChainText(d.itemRules[i]).size());
  return total;
}

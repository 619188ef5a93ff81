/*
 * Label files are turned into per-item lists of codes and names, and back into text. Reading
 * checks that the file exists, loads it whole and parses it line by line, counting the lines it
 * refuses. Writing formats the lists and replaces the file, or deletes it when no labels are left.
 * Lookups, comparison and renumbering then work on the lists in memory alone, except that
 * SameLabelFiles reads both files itself.
 */
#include "core/value_labels.h"

#include "core/file_ops.h"
#include "core/text_file.h"
#include "platform/dos_files.h"
#include "platform/dos_paths.h"

namespace {

const char kHeader[] = "TAVRO LABELS 1";

// An item number as a person writes it: digits, blanks around them allowed.
int ItemNumberOf(const std::string& text) {
  Text t = Trim(text, false);
  // Three digits at most keep n within 999; 0 tells the caller that this is no item number.
  if (t.empty() || t.size() > 3) return 0;
  int n = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= kLabelItems ? n : 0;
}

// Lines end at CR LF; a file edited elsewhere may end them with LF alone.
std::vector<std::string> LinesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    // Only one CR is taken off, the one that belongs to the line end.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    // After a last line without LF this passes the end of the bytes, which stops the loop.
    start = end + 1;
  }
  return lines;
}

}  // namespace

bool ValueLabels::Empty() const {
  for (const auto& labels : item)
    if (!labels.empty()) return false;
  return true;
}

Text LabelsPathOf(const Text& designPath) { return ReplaceExtension(designPath, ".LBL"); }

bool ParseValueLabels(const std::string& bytes, ValueLabels& out, int& skipped) {
  out = ValueLabels();
  skipped = 0;
  std::vector<std::string> lines = LinesOf(bytes);
  if (lines.empty() || Trim(lines[0], false) != kHeader) return false;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // Notes and empty lines are passed over without counting as skipped.
    if (line.empty() || line[0] == ';') continue;
    const size_t tab1 = line.find('\t');
    const size_t tab2 = tab1 == std::string::npos ? std::string::npos : line.find('\t', tab1 + 1);
    // Without a second TAB the item becomes 0, which marks the line as refused.
    const int item = tab2 == std::string::npos ? 0 : ItemNumberOf(line.substr(0, tab1));
    const Text code = item ? line.substr(tab1 + 1, tab2 - tab1 - 1) : Text();
    // A refused line refers to the unused element 0, so the index stays valid; the test of item
    // below keeps anything from being stored there.
    std::vector<ValueLabel>& labels = out.item[static_cast<size_t>(item)];
    // A code cut short would be another code; a label cut short is still its name.
    bool fits = item && !code.empty() && code.size() <= kLabelCodeBytes && labels.size() < kLabelsPerItem;
    // The first label given for a code stands; a later line with the same code is skipped.
    for (size_t k = 0; fits && k < labels.size(); ++k) fits = labels[k].code != code;
    if (!fits) {
      ++skipped;
      continue;
    }
    // For 6, TAB, 5, TAB, name the TABs are at 1 and 3: the code is the one byte at 2, the label
    // starts at 4. Further TABs stay in the label.
    labels.push_back({code, CutText(line.substr(tab2 + 1), kLabelTextBytes)});
  }
  out.item[0].clear();
  return true;
}

std::string FormatValueLabels(const ValueLabels& labels) {
  std::string bytes = std::string(kHeader) + "\r\n";
  for (int i = 1; i <= kLabelItems; ++i)
    for (const ValueLabel& l : labels.item[static_cast<size_t>(i)])
      bytes += std::to_string(i) + "\t" + l.code + "\t" + l.label + "\r\n";
  return bytes;
}

LabelsRead ReadValueLabels(const Text& path, ValueLabels& out, int& skipped) {
  // Emptied first, so an absent or unreadable file leaves no labels of an earlier design in out.
  out = ValueLabels();
  skipped = 0;
  if (!FileExists(path)) return kLabelsAbsent;
  std::string bytes;
  if (ReadWholeFile(path, bytes) != 0) return kLabelsUnreadable;
  return ParseValueLabels(bytes, out, skipped) ? kLabelsRead : kLabelsForeign;
}

int WriteValueLabels(const Text& path, const ValueLabels& labels) {
  // Having no labels and no file is already the wanted state, hence 0.
  if (labels.Empty()) return FileExists(path) ? DosDeleteFile(path) : 0;
  return WriteFileSafely(path, FormatValueLabels(labels));
}

const Text* FindValueLabel(const ValueLabels& labels, int item, const Text& code) {
  // Guards the array index, so callers may pass an item number out of range.
  if (item < 1 || item > kLabelItems) return nullptr;
  for (const ValueLabel& l : labels.item[static_cast<size_t>(item)])
    if (l.code == code) return &l.label;
  return nullptr;
}

Text CodeWithLabel(const ValueLabels& labels, int item, const Text& code) {
  const Text* label = FindValueLabel(labels, item, code);
  return label ? code + " " + *label : code;
}

bool SameLabelFiles(const Text& a, const Text& b) {
  ValueLabels la, lb;
  int skipped = 0;
  const LabelsRead ra = ReadValueLabels(a, la, skipped), rb = ReadValueLabels(b, lb, skipped);
  if (ra == kLabelsAbsent && rb == kLabelsAbsent) return true;
  // An unreadable or foreign file on either side makes the sets differ, even if both are so. The
  // order of an item's codes counts; notes and skipped lines do not.
  return ra == kLabelsRead && rb == kLabelsRead && la == lb;
}

// origin is read from index 1, so it needs newCount + 1 elements. With origin[1] = 3 and origin[2]
// = 0, new item 1 gets the labels of old item 3 and item 2 gets none. An old item named twice has
// its labels copied to both.
ValueLabels MapValueLabels(const ValueLabels& old, const uint16_t* origin, int newCount) {
  ValueLabels mapped;
  for (int j = 1; j <= newCount && j <= kLabelItems; ++j)
    if (origin[j] >= 1 && origin[j] <= kLabelItems) mapped.item[static_cast<size_t>(j)] = old.item[origin[j]];
  return mapped;
}

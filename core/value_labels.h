// The value labels of a design (its codebook): for an item, the codes its answers
// use and a name for each (item 1: 1 = 男性, 2 = 女性). They live in NAME.LBL
// beside NAME.DSN, so that the design file keeps its own layout and a set without
// NAME.LBL is what it always was. No screen here: the editors, the tabulation and
// the exports read and write labels through these functions.
//
// NAME.LBL is Shift-JIS text of CR LF lines:
//   TAVRO LABELS 1             the first line: what the file is, and its version
//   1<TAB>1<TAB>男性           one label a line: item number, TAB, code, TAB, label
//   1<TAB>2<TAB>女性
//   6<TAB>5<TAB>とても満足
// Items in ascending order, each item's codes in the order they were given. An
// empty line and a line beginning with ";" (a note of whoever edits it by hand)
// mean nothing. A code is 1 to 20 bytes without a TAB, a label at most 40 bytes;
// an item has at most 198 codes (what a tabulation can list).
#pragma once
#include <array>
#include <string>
#include <vector>

#include "ui/text_ops.h"

constexpr int kLabelItems = 512;
constexpr size_t kLabelCodeBytes = 20;
constexpr size_t kLabelTextBytes = 40;
constexpr size_t kLabelsPerItem = 198;

struct ValueLabel {
  Text code;
  Text label;
  bool operator==(const ValueLabel&) const = default;
};

struct ValueLabels {
  std::array<std::vector<ValueLabel>, kLabelItems + 1> item;   // item i at [i]; [0] unused
  bool Empty() const;
  bool operator==(const ValueLabels&) const = default;
};

// NAME.LBL of the design NAME.DSN, found as NAME.ANS and NAME.PTR are.
Text LabelsPathOf(const Text& designPath);

// The labels of a file's bytes. False when the first line is not the header (not
// a labels file; out stays empty). skipped: lines that break the layout (an item
// number outside 1..512, a missing TAB, an empty or too long code, a code given
// twice for one item, an item's 199th code); the rest is read.
bool ParseValueLabels(const std::string& bytes, ValueLabels& out, int& skipped);
// The file's bytes for the labels (the header alone when there are none).
std::string FormatValueLabels(const ValueLabels& labels);

enum LabelsRead {
  kLabelsRead = 0,      // read (perhaps with lines skipped)
  kLabelsAbsent = 1,    // no such file: no labels, as for every set made before them
  kLabelsUnreadable = 2,
  kLabelsForeign = 3,   // a file of that name that is no labels file
};
LabelsRead ReadValueLabels(const Text& path, ValueLabels& out, int& skipped);
// Writes the labels safely (a new file renamed over the old one); with no labels
// the file is removed. 0 or a DOS error code.
int WriteValueLabels(const Text& path, const ValueLabels& labels);

// The label of a code of an item; null when it has none.
const Text* FindValueLabel(const ValueLabels& labels, int item, const Text& code);
// "code label" where the code has a label, else the code as it is.
Text CodeWithLabel(const ValueLabels& labels, int item, const Text& code);

// True when two sets have the same labels: neither has a NAME.LBL, or both read
// and hold the same codes and labels.
bool SameLabelFiles(const Text& a, const Text& b);

// The labels after the items moved: new item j takes the labels of item origin[j]
// (0 = a new item, no labels), for j = 1..newCount; every other item has none.
ValueLabels MapValueLabels(const ValueLabels& old, const uint16_t* origin, int newCount);

/*
 * Takes a finished listing apart and puts it together again with more columns. WithResultOptions
 * splits the lines into labels and values, finds the header row, widens the label column, adds the
 * base and the percentages, and joins the rows into lines. Labels go first because the percentage
 * step copies the rows as it finds them. A listing without a header row is given back as it came.
 */
#include "tabulate/percentages.h"

#include <algorithm>

#include "tabulate/result_labels.h"
#include "tabulate/result_listing.h"
#include "tabulate/simple_setup.h"
#include "ui/settings.h"

namespace {

constexpr size_t kPercentColumn = 7;   // "  100.0"

Text RightAligned(const Text& text, size_t width) {
  return text.size() < width ? Text(width - text.size(), ' ') + text : text;
}

Text PaddedTo(const Text& text, size_t width) {
  return text.size() < width ? text + Text(width - text.size(), ' ') : text;
}

bool StartsWith(const Text& text, const char* head) { return text.rfind(head, 0) == 0; }

struct Row {
  Text label, value;
  bool isTitle = false;
};

// The code a row of the method stands for: method 1 counts single bytes, methods
// 2 and 3 list keys padded with blanks.
Text RowCode(int method, const Text& label) {
  // The byte counted may itself be a blank, so it is taken by position and not trimmed.
  if (method == MethodSplit) return label.empty() ? Text() : label.substr(0, 1);
  return Trim(label, true);
}

}  // namespace

Text PercentText(int64_t part, int64_t whole) {
  if (whole <= 0) return "0.0";
  // Tenths of a percent, half away from zero, in whole numbers: no binary fraction
  // can tip a half the wrong way.
  const bool negative = part < 0;
  const int64_t p = negative ? -part : part;
  // Half the divisor is added before dividing: 1 of 16 gives (2000 + 16) / 32 = 63 tenths, written
  // 6.3.
  const int64_t tenths = (2000 * p + whole) / (2 * whole);
  // A negative share that rounds to zero tenths loses its sign, so "-0.0" is never written.
  return Text(negative && tenths > 0 ? "-" : "") + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::vector<Text> WithResultOptions(std::vector<Text> lines, int method, int item, int64_t records) {
  const bool percent = InstallSettings.percent;
  const bool labels = InstallSettings.valueLabels && method != MethodClass;
  if ((!percent && !labels) || method < MethodSplit || method > MethodClass) return lines;

  std::vector<Row> rows;
  for (const Text& line : lines) {
    Row r;
    r.isTitle = line.find(kValueMark) == Text::npos;
    SplitListingLine(line, r.label, r.value);
    rows.push_back(r);
  }
  // rows.size() means no header found yet. The search ends at the first header, so the count of
  // empty answers is picked up only from rows above it.
  size_t header = rows.size();
  int64_t empty = 0;
  Text emptyLabel = method == MethodSplit ? "空のデータ数 " : "空のデータ数   ";
  for (size_t i = 2; i < rows.size() && header == rows.size(); ++i) {
    if (rows[i].isTitle) continue;
    if (StartsWith(rows[i].label, "空のデータ数")) {
      empty = IntValue(rows[i].value, 0);
      emptyLabel = rows[i].label;
    }
    if (StartsWith(rows[i].label, "ﾃﾞｰﾀ")) header = i;
  }
  if (header == rows.size()) return lines;

  if (labels) {
    size_t width = rows[header].label.size();
    std::vector<Text> shown(rows.size());
    for (size_t i = header + 1; i < rows.size(); ++i) {
      const Text code = RowCode(method, rows[i].label);
      const Text* label = rows[i].label == "その他 " ? nullptr : ResultLabelOf(item, code, method == MethodRank);
      if (!label) continue;
      shown[i] = code + " " + *label;
      // One byte more than the text, so that at least one blank parts the longest label from its
      // count.
      width = std::max(width, shown[i].size() + 1);
    }
    rows[header].label = PaddedTo(rows[header].label, width);
    for (size_t i = header + 1; i < rows.size(); ++i)
      rows[i].label = PaddedTo(shown[i].empty() ? rows[i].label : shown[i], width);
  }

  std::vector<Row> out(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(header));
  if (percent) {
    const int64_t base = records - empty;
    const bool cumulative = method == MethodRaw || method == MethodClass;
    int64_t sum = 0;
    size_t countWidth = 4;   // ｶｳﾝﾄ
    for (size_t i = header + 1; i < rows.size(); ++i) {
      sum += IntValue(rows[i].value, 0);
      countWidth = std::max(countWidth, rows[i].value.size());
    }
    // Padded to the width of the label for empty answers, so that the two values stand under each
    // other.
    out.push_back({PaddedTo("回答数", emptyLabel.size()), std::to_string(base), false});
    // With a base of 8 and counts of 5 and 6 the sum is 11, and the rows read 62.5 and 75.0.
    // Marked as a title, the line goes out as its label alone.
    if (sum > base) out.push_back({"※ 複数回答：％ は回答数に対する割合で、合計は 100 を超えることがあります", "", true});
    Row head = rows[header];
    // countWidth starts at 4 and only grows, so this unsigned subtraction cannot wrap.
    head.value += kExtraMark + Text(countWidth - 4, ' ') + RightAligned("％", kPercentColumn);
    if (cumulative) head.value += kExtraMark + RightAligned("累積％", kPercentColumn);
    out.push_back(head);
    int64_t running = 0;
    for (size_t i = header + 1; i < rows.size(); ++i) {
      Row r = rows[i];
      const int64_t count = IntValue(r.value, 0);
      running += count;
      // The blanks come after the count, which leaves the count in its place and lines up the
      // percentages.
      r.value += kExtraMark + Text(countWidth - r.value.size(), ' ') + RightAligned(PercentText(count, base), kPercentColumn);
      // Worked out from the running count, not by adding rounded percentages: three rows of 1 out
      // of 3 read 33.3, 66.7 and 100.0.
      if (cumulative) r.value += kExtraMark + RightAligned(PercentText(running, base), kPercentColumn);
      out.push_back(r);
    }
  } else {
    out.insert(out.end(), rows.begin() + static_cast<std::ptrdiff_t>(header), rows.end());
  }

  std::vector<Text> result;
  for (const Row& r : out) result.push_back(r.isTitle ? r.label : ListingRow(r.label, r.value));
  return result;
}

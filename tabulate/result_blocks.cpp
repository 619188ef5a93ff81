/*
 * Reads result files back into blocks of rows that can be drawn as bar charts. ResultFileLines
 * cuts the bytes into lines, and ChartBlocksOf looks for block titles among them, finds the header
 * of each block and hands the lines after it to TextRow or CsvRow. BarLength scales a count to a
 * bar. Blank lines matter on the way, because they end a block.
 */
#include "tabulate/result_blocks.h"

#include <algorithm>

namespace {

bool StartsWith(const Text& text, const char* head) { return text.rfind(head, 0) == 0; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The ends of a number written by RealToText: a label that ends in one of these
// bytes cannot be told from its count.
bool NumberByte(char c) { return IsDigit(c) || c == '.' || c == 'E' || c == '+' || c == '-'; }

std::vector<Text> Words(const Text& text) {
  std::vector<Text> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

bool IsCount(const Text& word) {
  if (word.empty()) return false;
  for (char c : word)
    if (!IsDigit(c)) return false;
  return true;
}

// A code row of RESULT.TXT: the label fills the header's label column (a longer
// class label runs on without blanks and ends where its count begins), then the
// count and the percentage columns.
bool TextRow(const Text& line, size_t labelWidth, ChartRow& row) {
  size_t end = std::min(labelWidth, line.size());
  // A byte other than a blank at the column's edge means the label runs on. With a width of 15,
  // "1234567890.12345～12" is followed past its own digits to the first digit after "～", which
  // gives the count 12.
  if (end > 0 && end < line.size() && line[end - 1] != ' ')
    while (end < line.size() && !(IsDigit(line[end]) && !NumberByte(line[end - 1]))) ++end;
  std::vector<Text> words = Words(line.substr(end));
  if (words.empty() || !IsCount(words[0])) return false;
  row.label = Trim(line.substr(0, end), true);
  // IsCount has let only digits through, and 18 of them fit in 64 bits, so stoll cannot throw; a
  // longer count is cut to its first 18 digits.
  row.count = std::stoll(words[0].substr(0, 18));
  row.percent = words.size() > 1 ? words[1] : Text();
  return true;
}

bool CsvRow(const Text& line, ChartRow& row) {
  std::vector<Text> fields = CsvFieldsOf(line);
  if (fields.size() < 2 || !IsCount(fields[1])) return false;
  row.label = fields[0];
  row.count = std::stoll(fields[1].substr(0, 18));
  row.percent = fields.size() > 2 ? fields[2] : Text();
  return true;
}

}  // namespace

std::vector<Text> ResultFileLines(const std::string& bytes) {
  std::vector<Text> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    Text line = bytes.substr(start, end - start);
    // Were the carriage return left on, a blank line would not be empty and would not end a block.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// Inside quotes a comma is plain text and a doubled quote stands for one: "a,""b""",5 gives a,"b"
// and 5. A comma at the end yields a last empty field, and an empty line yields one empty field,
// so the result is never empty.
std::vector<Text> CsvFieldsOf(const Text& line) {
  std::vector<Text> fields;
  size_t i = 0;
  for (;;) {
    Text field;
    if (i < line.size() && line[i] == '"') {
      for (++i; i < line.size(); ++i) {
        if (line[i] != '"') {
          field += line[i];
        } else if (i + 1 < line.size() && line[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          ++i;
          break;
        }
      }
      while (i < line.size() && line[i] != ',') field += line[i++];
    } else {
      while (i < line.size() && line[i] != ',') field += line[i++];
    }
    fields.push_back(field);
    if (i >= line.size()) break;
    ++i;   // the comma
  }
  return fields;
}

std::vector<ChartBlock> ChartBlocksOf(const std::vector<Text>& lines, bool csv) {
  std::vector<ChartBlock> blocks;
  auto text = [&](size_t i) {
    if (!csv) return lines[i];
    std::vector<Text> f = CsvFieldsOf(lines[i]);
    return f.empty() ? Text() : f[0];
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    const Text title = text(i);
    if (!StartsWith(title, "単純集計：") || StartsWith(title, "単純集計：数値処理")) continue;
    ChartBlock b;
    b.firstLine = i;
    b.title = title;
    if (i + 1 < lines.size()) b.item = text(i + 1);
    size_t j = i + 2, labelWidth = 0;
    for (; j < lines.size() && !lines[j].empty(); ++j) {
      if (StartsWith(text(j), "ﾃﾞｰﾀ")) {
        // The column where the count heading begins is the label width in bytes, so a widened
        // label column is followed without a fixed number. Only TextRow uses it.
        size_t at = lines[j].find("ｶｳﾝﾄ");
        labelWidth = at == Text::npos ? 0 : at;
        break;
      }
    }
    for (++j; j < lines.size() && !lines[j].empty(); ++j) {
      ChartRow row;
      // Lines whose second part is not a plain whole number are passed over and do not end the
      // block.
      if (csv ? CsvRow(lines[j], row) : TextRow(lines[j], labelWidth, row)) b.rows.push_back(row);
    }
    b.lastLine = j > 0 ? j - 1 : 0;
    // The loop's own step then moves on to the line that ended the block, so no row is tested as a
    // title.
    i = b.lastLine;
    blocks.push_back(b);
  }
  return blocks;
}

int BarLength(int64_t count, int64_t maxCount, int width) {
  if (count <= 0 || maxCount <= 0 || width <= 0) return 0;
  // Rounded to the nearest cell: 3 of 8 at width 20 is 7.5 and gives 8. The limits below keep 1 of
  // 100 at width 40 visible as one cell and hold a count above maxCount to the full width.
  const int64_t cells = (2 * count * width + maxCount) / (2 * maxCount);
  return static_cast<int>(std::max<int64_t>(1, std::min<int64_t>(cells, width)));
}
